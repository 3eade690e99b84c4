#pragma once

#include <QString>
#include <exception>
#include <optional>
#include <vector>

#include "features/onboarding/step8_subscriptions/sub_draft.h"

namespace cw {

class AppDatabase;
class OnboardingProvider;

// The subscriptions step's reads and writes. An update writes only the
// draft's columns, so a subscription made elsewhere keeps its category,
// state, reminder, currency and its linked rows' categories. Errors propagate.
struct SubscriptionsHandler {
  // Every visible subscription (paused ones too), by name, carrying its id.
  static std::vector<SubDraft> loadOnboardingSubs(AppDatabase& db);
  static QString presaveSub(AppDatabase& db, const SubDraft& draft);
  static void updatePresavedSub(AppDatabase& db, const SubDraft& draft);
  static void archivePresavedSub(AppDatabase& db, const QString& id);
  // Writes every draft in order (inserted without an id, else updated),
  // then marks the step done; the first failure ends the walk.
  static void saveAndComplete(AppDatabase& db, OnboardingProvider& provider, const std::vector<SubDraft>& drafts);
  static void logError(const std::exception& e);
};

}  // namespace cw
