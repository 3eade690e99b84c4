#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

#include "features/income/income_form_models.h"
#include "features/onboarding/step5_income_type/income_type_actions.h"

namespace cw {

class AppDatabase;
class OnboardingProvider;

// Everything the income type step holds until Continue: the type, the pay
// schedule and its days, the payer and the recent payments. Emits changed()
// after every change, typing included.
class IncomeTypeViewModel : public QObject {
  Q_OBJECT
 public:
  // Without a database or provider save() fails with "No open session".
  IncomeTypeViewModel(AppDatabase* db, OnboardingProvider* provider, QObject* parent = nullptr);

  const std::optional<QString>& incomeType() const { return incomeType_; }
  const std::optional<QString>& scheduleType() const { return scheduleType_; }
  const QString& weekday() const { return weekday_; }
  const QString& semiMonthlyPair() const { return semiMonthlyPair_; }
  int monthDay() const { return monthDay_; }
  const QString& source() const { return source_; }
  // A copy: entries change only through the operations below.
  std::vector<IncomeEntry> entries() const { return entries_; }
  int entryCount() const { return int(entries_.size()); }
  bool isSaving() const { return saving_; }

  bool canContinue() const;
  const std::vector<PayScheduleOption>& schedulesForCurrentType() const { return payScheduleOptions(incomeType_); }
  bool isSingleEntrySchedule() const { return isFixedIntervalSchedule(scheduleType_); }
  // For a schedule that is not fixed-interval.
  std::optional<PayPrediction> prediction() const;
  // For a fixed interval: the first entry's date plus 7 or 14 days.
  std::optional<qint64> predictedNextDate() const;

  // The type's default schedule comes with it; entries, source and days stay.
  void selectIncomeType(const QString& type);
  // A fixed interval keeps only the first entry.
  void setScheduleType(const QString& schedule);
  void setSemiMonthlyPair(const QString& pair);
  void setMonthDay(int day);
  void setSource(const QString& text);
  // Only a date set on the first entry under a fixed interval moves the weekday.
  void setEntryDate(int index, qint64 date);
  void setEntryAmount(int index, const QString& text);
  // Ignored at ten entries or under a fixed interval; dated one schedule
  // step before the last entry.
  void addEntry();
  void removeEntry(int index);

  // Stores the setup; the busy flag is set meanwhile and cleared either way.
  // A failure propagates with every field kept.
  void save();

 Q_SIGNALS:
  void changed();

 private:
  bool hasValidAmount() const;
  AppDatabase* db_;
  OnboardingProvider* provider_;
  std::optional<QString> incomeType_;
  std::optional<QString> scheduleType_;
  QString weekday_ = QStringLiteral("friday");
  QString semiMonthlyPair_ = QStringLiteral("1_15");
  int monthDay_ = 1;
  QString source_;
  std::vector<IncomeEntry> entries_;
  bool saving_ = false;
};

}  // namespace cw
