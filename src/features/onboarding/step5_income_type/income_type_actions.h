#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "features/income/income_form_models.h"
#include "core/utils/day_ms.h"

namespace cw {

// The pure rules of the onboarding income type step.

inline constexpr int kMaxIncomeEntries = 10;

struct PayScheduleOption {
  QString label;
  QString note;  // shown as the chip's tooltip
  QString value;
};

// The schedules a type offers, in chip order; none for "seasonal" or no type.
const std::vector<PayScheduleOption>& payScheduleOptions(const std::optional<QString>& incomeType);
// The schedule a newly chosen type starts with.
QString defaultScheduleFor(const QString& incomeType);

// "weekly" and "bi_weekly": a single entry, the next date predicted from it.
bool isFixedIntervalSchedule(const std::optional<QString>& schedule);
// No schedule, "custom" or "variable": Continue needs only the type.
bool isOptionalSchedule(const std::optional<QString>& schedule);
bool showsSemiMonthlyPicker(const std::optional<QString>& schedule);
// Monthly salary or retirement (a gig's monthly schedule has no pay day).
bool showsMonthDayPicker(const std::optional<QString>& schedule, const std::optional<QString>& incomeType);
// How far before the last entry an added one is dated, in days.
int entryStepDays(const std::optional<QString>& schedule);

// (value, label) of the semi-monthly pay-day pairs, in menu order.
const std::vector<std::pair<QString, QString>>& semiMonthlyPairs();
// The month-day value meaning the last day of the month.
inline constexpr int kLastDayOfMonth = 31;

// The amount of an entry: trimmed, every "," removed, a number above 0.
std::optional<double> validEntryAmount(const QString& text);

// "monday" … "sunday" for the local date of the moment.
QString weekdayKey(qint64 epochMs);

// The average gap between payments and the dates around it.
struct PayPrediction {
  int intervalDays = 0;
  std::vector<qint64> recentDates;     // the latest two, latest first
  std::vector<qint64> predictedDates;  // last + n days, last + 2n days (24-hour days)
  QString intervalLabel() const;
};
// From the valid entries: whole-day gaps (floored) between sorted dates, their
// mean rounded half away from zero. None below two dates or at 0 days.
std::optional<PayPrediction> computePrediction(const std::vector<IncomeEntry>& entries);

// Texts that depend on the type.
QString incomeNoun(const std::optional<QString>& incomeType);        // "paycheck" or "payment"
QString sourceFieldLabel(const std::optional<QString>& incomeType);  // "Employer (optional)", …
// The stored template's name: the source, else the type's label ("Income" for any other type).
QString incomeTemplateName(const QString& incomeType, const std::optional<QString>& source);

// The "income_pay_schedule" text: type, weekday, semiMonthlyPair, monthDay, in that order.
QString payScheduleJson(const QString& schedule, const QString& weekday, const QString& semiMonthlyPair, int monthDay);

}  // namespace cw
