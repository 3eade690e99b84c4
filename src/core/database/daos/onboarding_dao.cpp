/*
 * Tracks first-run progress as one row per step key and finds where to resume by comparing the
 * completed keys with a fixed order. A step without a row counts as not done, so the table needs
 * no seeding. Marking a step inserts or updates its row, and reopening one clears it.
 */
#include "core/database/daos/onboarding_dao.h"

#include <QUuid>

#include "core/clock.h"
#include "core/database/app_database.h"

namespace cw {

const QStringList& OnboardingDao::orderedSteps() {
  // The order decides where the flow resumes, and the strings are the stored keys: renaming one
  // makes its completed row stop counting. The list is built once, on the first call.
  static const QStringList steps{
      QStringLiteral("welcome"),           QStringLiteral("recovery_key_shown"),
      QStringLiteral("pin_setup"),         QStringLiteral("financial_situation"),
      QStringLiteral("first_bank_account"), QStringLiteral("credit_cards_setup"),
      QStringLiteral("subscriptions_setup"), QStringLiteral("savings_goals_setup"),
      QStringLiteral("loans_setup"),       QStringLiteral("investment_accounts_setup"),
      QStringLiteral("categories_setup"),  QStringLiteral("ai_setup"),
      QStringLiteral("sync_folder_setup")};
  return steps;
}

std::optional<OnboardingStateData> OnboardingDao::getStep(const QString& stepKey) {
  return db_.selectOne<OnboardingStateData>(QStringLiteral("WHERE step_key = ?1"), {stepKey});
}

void OnboardingDao::markComplete(const QString& stepKey) {
  const qint64 now = nowMs();
  OnboardingStateCompanion row;
  // This id is used only when the step has no row yet; the conflict on step_key updates the
  // existing row.
  row.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  row.stepKey = stepKey;
  row.completed = qint64{1};
  row.completedAt = std::optional<qint64>(now);
  row.lastModified = now;
  db_.insertOnConflictUpdate(row, {QStringLiteral("step_key")});
}

void OnboardingDao::markAllComplete() {
  // One transaction, so a failure cannot leave only some steps marked.
  db_.transaction([&] {
    for (const QString& step : orderedSteps()) markComplete(step);
  });
}

QSet<QString> OnboardingDao::completedSteps() {
  QSet<QString> out;
  for (const QueryRow& r :
       db_.customSelect(QStringLiteral("SELECT step_key FROM onboarding_state WHERE completed = 1")))
    out.insert(r.text(QStringLiteral("step_key")));
  return out;
}

void OnboardingDao::markIncomplete() { markIncomplete(QStringLiteral("pin_setup")); }

void OnboardingDao::markIncomplete(const QString& stepKey) {
  OnboardingStateCompanion change;
  change.completed = qint64{0};
  // An assigned empty optional writes null, whereas a field left unset keeps its stored value.
  change.completedAt = std::optional<qint64>();
  change.lastModified = nowMs();
  // An update only: a step that has no row gets none, and it already counts as incomplete.
  db_.update(change, QStringLiteral("step_key = ?1"), {stepKey});
}

std::optional<QString> OnboardingDao::getFirstIncompleteStep() {
  // Reads all completed keys once, then walks the order. With "welcome" and "pin_setup" done the
  // result is "recovery_key_shown", so a gap is found even when later steps are complete. Nothing
  // is returned once all are done.
  const QSet<QString> completed = completedSteps();
  for (const QString& step : orderedSteps())
    if (!completed.contains(step)) return step;
  return std::nullopt;
}

}  // namespace cw
