#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace cw {

class AppDatabase;
class OnboardingProvider;

// The data-entry steps of the setup walk, in walk order.
enum class DataEntryStep {
  incomeType,
  bankAccounts,
  creditCards,
  subscriptions,
  savingsGoals,
  loans,
  investmentAccounts,
  categories
};

// What every data-entry step screen takes from one table: where it lives,
// where Continue goes, and the texts of its failures.
struct DataEntryStepInfo {
  DataEntryStep step;
  QString route;
  QString stepKey;
  QString title;
  QString nextRoute;
  QVariantMap nextArguments;          // only the categories step passes any
  QString skipLabel;                  // empty: no skip button
  bool replacesWhenComplete = false;  // a finished step goes straight on (replace, not push)
  QString addErrorPrefix;             // "<prefix>: <error>" when an add's presave fails
  QString editFailureText;            // said before the error when an edit's write fails
  QString editLogContext;             // empty: the edit failure is not logged
  QString saveLogContext;             // logged when Continue fails
  // Marks the step done; null for the income type step, which saves its choice instead.
  void (OnboardingProvider::*complete)() = nullptr;
};

const std::vector<DataEntryStepInfo>& dataEntrySteps();
const DataEntryStepInfo& dataEntryStep(DataEntryStep step);

// The snack prefix of a failed Continue or skip.
inline const QString kDataStepSaveError = QStringLiteral("Error saving");

// True when the step's onboarding row exists and is marked complete.
bool isOnboardingStepComplete(AppDatabase& db, const QString& stepKey);

// Where a finished step leads: its next route, except that the AI consent
// page is passed over (to its skip route) once the AI step is settled, that
// is turned off on "Your Situation" or declined at the welcome quiz: a user
// who refused AI is never asked to pick a sending level.
struct DataEntryNext {
  QString route;
  QVariant arguments;  // invalid: none
};
DataEntryNext dataEntryNext(AppDatabase* db, const DataEntryStepInfo& info);

}  // namespace cw
