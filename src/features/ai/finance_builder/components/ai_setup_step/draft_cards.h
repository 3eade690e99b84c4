#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "features/ai/finance_builder/components/ai_draft_helpers.h"

namespace cw {

struct InterviewTab;

// The two lines of a draft card.
struct DraftSummary {
  QString title;
  QString subtitle;
};

// Title and subtitle of a draft: every figure the user gave (a loan's
// original amount, balance, APR and monthly payment; a card's limit, APR and
// balance owed and due day), amounts as money with cents.
DraftSummary draftSummary(const AiDraft& draft);
// The heading over the tab's details field: what its drafts still miss of
// what the field is for (bank accounts and cards: balances, last 4 digits;
// loans: balances, monthly payments; investments: values; subscriptions:
// amounts, billing dates), the tab's usual heading while they miss all of it.
QString detailsHeading(int tabIndex, const std::vector<AiDraft>& drafts);

QString bankSubtypeLabel(const std::optional<QString>& subtype);
QString loanTypeLabel(const std::optional<QString>& loanType);
// Empty for "529", a missing and any unlisted type.
QString investmentTypeLabel(const std::optional<QString>& type);

// The add control of a tab: "+ Add Account", "+ Add Card", ...
QString addDraftLabel(int tabIndex);

// What the incomplete drafts of a tab still lack, or none when every draft
// is complete. The noun is "account(s)" on every tab.
std::optional<QString> incompleteReason(int tabIndex, const std::vector<AiDraft>& drafts,
                                        const std::function<bool(const AiDraft&)>& isComplete);

// The banner above the cards: the reason and " -- tap Edit to fix" on an
// error ground, else the count of ready drafts on a green one, else none.
struct DraftBanner {
  bool incomplete = false;
  QString text;
};
std::optional<DraftBanner> draftBanner(int tabIndex, const InterviewTab& tab,
                                       const std::function<bool(const AiDraft&)>& isComplete);

// The credit card tab's row for cards without reward rates; none when no
// card lacks them.
struct RewardsRow {
  QString text;
  QString action;
};
std::optional<RewardsRow> rewardsRow(const InterviewTab& tab);

// The empty draft "+ Add" appends on a tab; none on an index without one.
std::optional<AiDraft> emptyDraft(int tabIndex, const std::function<QString()>& idMaker);

}  // namespace cw
