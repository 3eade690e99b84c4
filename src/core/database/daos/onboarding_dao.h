#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/database/tables/onboarding_state_table.h"

namespace cw {

class AppDatabase;

// Which first-run steps are done. Step reads ignore the hidden state.
class OnboardingDao {
 public:
  // The ordered steps, "welcome" to "sync_folder_setup".
  static const QStringList& orderedSteps();

  explicit OnboardingDao(AppDatabase& db) : db_(db) {}

  std::optional<OnboardingStateData> getStep(const QString& stepKey);
  // Done now; a done step moves its completed_at. The row keeps its id.
  void markComplete(const QString& stepKey);
  void markAllComplete();
  // Reopens "pin_setup" (after a restore the user sets a new PIN).
  void markIncomplete();
  // Reopens a step, so the flow no longer passes over it.
  void markIncomplete(const QString& stepKey);
  // The step keys marked done, one read.
  QSet<QString> completedSteps();
  std::optional<QString> getFirstIncompleteStep();

 private:
  AppDatabase& db_;
};

}  // namespace cw
