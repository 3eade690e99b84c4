#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "core/schedule/semi_monthly_pay.h"

namespace cw {

class AppDatabase;
class OnboardingProvider;

// What the income type step stores on Continue.
struct IncomeSetup {
  QString incomeType;
  int monthDay = 1;
  std::optional<QString> schedule;
  QString semiMonthlyPair;
  std::optional<QString> source;                  // trimmed; none when blank
  std::vector<std::pair<double, qint64>> entries;  // (amount, date) of the valid entries, by date
  QString weekday;
};

// In order: the default income type with the step's completion, the pay
// schedule when one is set, then the template of the latest entry when
// there is one. Each write stands alone: a failure propagates and the
// writes before it stay.
void saveIncomeSetup(AppDatabase& db, OnboardingProvider& provider, const IncomeSetup& setup);

// Puts a template of the amount (net = gross) first in the stored list,
// keeping the other stored templates as they are.
void saveIncomeTemplate(AppDatabase& db, const QString& incomeType, const std::optional<QString>& source, double amount);

}  // namespace cw
