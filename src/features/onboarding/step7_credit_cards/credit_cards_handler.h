#pragma once

#include <QSet>
#include <QString>
#include <optional>
#include <vector>

#include "features/onboarding/step7_credit_cards/cc_draft.h"

namespace cw {

class AppDatabase;
class OnboardingProvider;

// The credit cards step's reads and writes. In every card write a fee or
// auto-pay type of "none" is stored as no value, the auto-pay amount only
// for "fixed" and the fee amount only with a fee type. A bank typed under
// "Other" is stored as the card's issuer text. Errors propagate.

// The visible cards, by sort order then name, as drafts carrying their ids
// (no bank name, no opening balance).
std::vector<CcDraft> loadOnboardingCards(AppDatabase& db);
// The ids of the stored cards among the drafts that have reward rates.
QSet<QString> cardsWithRewardRates(AppDatabase& db, const std::vector<CcDraft>& drafts);
QString presaveCard(AppDatabase& db, const CcDraft& draft);
void updatePresavedCard(AppDatabase& db, const QString& cardId, const CcDraft& draft);
void archivePresavedCard(AppDatabase& db, const QString& cardId);

// Writes every draft in order (inserted without an id, else updated), each
// with its "Opening Balance" charge when it owes more than 0, then marks the
// step done. The first failure ends the walk: nothing after it is written.
// The drafts are updated as they are written (new ids, opening balances
// cleared once charged), so a second run never charges a card twice.
void saveDraftsAndComplete(AppDatabase& db, OnboardingProvider& provider, std::vector<CcDraft>& drafts);
// The same; a failure is logged under "Error saving cards" and its text given.
std::optional<QString> trySaveDrafts(AppDatabase& db, OnboardingProvider& provider, std::vector<CcDraft>& drafts);

}  // namespace cw
