/*
 * Supplies the rules behind the income step: which pay schedules an income type offers, which
 * extra pickers a schedule needs, and how the result is named and stored. From the amounts and
 * dates entered it also estimates the pay interval and the next two pay dates. The functions keep
 * no state between calls; they share the schedule and income type keys declared at the top, which
 * also end up in the stored JSON.
 */
#include "features/onboarding/step5_income_type/income_type_actions.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "shared/utils/amount_parser.h"
#include "core/utils/ordered_json.h"

namespace cw {

namespace {
const QString kWeekly = QStringLiteral("weekly");
const QString kBiWeekly = QStringLiteral("bi_weekly");
const QString kSemiMonthly = QStringLiteral("semi_monthly");
const QString kMonthly = QStringLiteral("monthly");
const QString kCustom = QStringLiteral("custom");
const QString kVariable = QStringLiteral("variable");
const QString kSalary = QStringLiteral("salary");
const QString kGig = QStringLiteral("gig");
const QString kRetirement = QStringLiteral("retirement");
const QString kDetected = QStringLiteral("Pattern detected automatically from your history");
}  // namespace

// An absent or unknown income type gets the empty list. The references point at static tables, so
// they stay valid after the call.
const std::vector<PayScheduleOption>& payScheduleOptions(const std::optional<QString>& incomeType) {
  static const std::vector<PayScheduleOption> salary{
      {QStringLiteral("Bi-weekly"), QStringLiteral("Every other week - 26 paychecks/yr (most common)"), kBiWeekly},
      {QStringLiteral("Semi-monthly"), QStringLiteral("Twice a month on fixed dates - 24 paychecks/yr"), kSemiMonthly},
      {QStringLiteral("Weekly"), QStringLiteral("Every week - 52 paychecks/yr"), kWeekly},
      {QStringLiteral("Monthly"), QStringLiteral("Once a month - 12 paychecks/yr"), kMonthly},
      {QStringLiteral("Custom"), kDetected, kCustom}};
  static const std::vector<PayScheduleOption> gig{
      {QStringLiteral("Variable"), QStringLiteral("Irregular - no fixed schedule"), kVariable},
      {QStringLiteral("Weekly"), QStringLiteral("Platform pays every week (Uber, DoorDash, etc.)"), kWeekly},
      {QStringLiteral("Bi-weekly"), QStringLiteral("Every other week"), kBiWeekly},
      {QStringLiteral("Monthly"), QStringLiteral("Monthly invoices or retainers"), kMonthly},
      {QStringLiteral("Custom"), kDetected, kCustom}};
  static const std::vector<PayScheduleOption> retirement{
      {QStringLiteral("Monthly"), QStringLiteral("Pension or Social Security"), kMonthly},
      {QStringLiteral("Bi-weekly"), QStringLiteral("Some pension plans"), kBiWeekly},
      {QStringLiteral("Custom"), kDetected, kCustom}};
  static const std::vector<PayScheduleOption> none;
  if (incomeType == kSalary) return salary;
  if (incomeType == kGig) return gig;
  if (incomeType == kRetirement) return retirement;
  return none;
}

// For the three known types the default is also the first option payScheduleOptions() lists, so a
// change here should keep to a value offered there. Gig and unknown types share the last return.
QString defaultScheduleFor(const QString& incomeType) {
  if (incomeType == kSalary) return kBiWeekly;
  if (incomeType == kRetirement) return kMonthly;
  return kVariable;
}

bool isFixedIntervalSchedule(const std::optional<QString>& schedule) {
  return schedule == kWeekly || schedule == kBiWeekly;
}

// The null test has to come first, since the comparisons after it dereference the schedule.
bool isOptionalSchedule(const std::optional<QString>& schedule) {
  return !schedule || *schedule == kCustom || *schedule == kVariable;
}

bool showsSemiMonthlyPicker(const std::optional<QString>& schedule) { return schedule == kSemiMonthly; }

// Monthly gig income gets no day picker, although the gig list offers that schedule.
bool showsMonthDayPicker(const std::optional<QString>& schedule, const std::optional<QString>& incomeType) {
  return schedule == kMonthly && (incomeType == kSalary || incomeType == kRetirement);
}

int entryStepDays(const std::optional<QString>& schedule) {
  if (schedule == kSemiMonthly) return 15;
  if (schedule == kMonthly) return 30;
  return 14;
}

// The first text of each pair is the key, the second its label. "15_last" and "15_30" are separate
// choices because the last day of a month is often not the 30th.
const std::vector<std::pair<QString, QString>>& semiMonthlyPairs() {
  static const std::vector<std::pair<QString, QString>> pairs{
      {QStringLiteral("1_15"), QStringLiteral("1st & 15th")},     {QStringLiteral("1_16"), QStringLiteral("1st & 16th")},
      {QStringLiteral("15_last"), QStringLiteral("15th & last day")}, {QStringLiteral("15_30"), QStringLiteral("15th & 30th")},
      {QStringLiteral("10_25"), QStringLiteral("10th & 25th")},   {QStringLiteral("5_20"), QStringLiteral("5th & 20th")}};
  return pairs;
}

std::optional<double> validEntryAmount(const QString& text) {
  const std::optional<double> v = tryParseAmount(text.trimmed());
  // Written as a negated comparison so that NaN is refused along with zero and negative amounts.
  if (!v || !(*v > 0)) return std::nullopt;
  return v;
}

QString weekdayKey(qint64 epochMs) {
  static const char* const kKeys[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
  // The date is taken in local time, so one instant can fall on different weekdays in different
  // time zones.
  const int day = QDateTime::fromMSecsSinceEpoch(epochMs).date().dayOfWeek();  // 1 = Monday
  // An invalid date reports day 0; the clamp turns it into 1, "monday", instead of indexing before
  // the array.
  return QLatin1String(kKeys[std::clamp(day, 1, 7) - 1]);
}

// The tests run upwards and each relies on the ones before it: 30 days passes the first three and
// becomes "Monthly (~30 days)", while 33 and more get the general wording.
QString PayPrediction::intervalLabel() const {
  const QString n = QString::number(intervalDays);
  if (intervalDays <= 8) return QStringLiteral("Weekly (~%1 days)").arg(n);
  if (intervalDays <= 16) return QStringLiteral("Bi-weekly (~%1 days)").arg(n);
  if (intervalDays == 17) return QStringLiteral("Semi-monthly (~%1 days)").arg(n);
  if (intervalDays <= 32) return QStringLiteral("Monthly (~%1 days)").arg(n);
  return QStringLiteral("Every ~%1 days").arg(n);
}

// Averages the gaps between paid dates and projects that interval forward from the latest one.
// Gaps of 14 and 15 days average 14.5, which rounds to 15, so the predictions fall 15 and 30 days
// after the last entry. Entries without a valid amount are ignored, and fewer than two remaining
// dates give no prediction.
std::optional<PayPrediction> computePrediction(const std::vector<IncomeEntry>& entries) {
  std::vector<qint64> dates;
  for (const IncomeEntry& e : entries)
    if (validEntryAmount(e.amount)) dates.push_back(e.date);
  if (dates.size() < 2) return std::nullopt;
  // Entries may come in any order; sorting keeps the gaps from being negative and puts the latest
  // date at the back.
  std::sort(dates.begin(), dates.end());
  qint64 sum = 0;
  for (size_t i = 1; i < dates.size(); ++i) sum += (dates[i] - dates[i - 1]) / kDayMs;
  const auto interval = qint64(std::llround(double(sum) / double(dates.size() - 1)));
  // Two entries with the same date average to 0, and projecting that would only repeat the last
  // date.
  if (interval <= 0) return std::nullopt;
  PayPrediction p;
  p.intervalDays = int(interval);
  const qint64 last = dates.back();
  // Newest first, while the predictions run from the nearest to the furthest. The size check above
  // guarantees the second-last element.
  p.recentDates = {last, dates[dates.size() - 2]};
  p.predictedDates = {last + interval * kDayMs, last + 2 * interval * kDayMs};
  return p;
}

QString incomeNoun(const std::optional<QString>& incomeType) {
  return incomeType == kSalary ? QStringLiteral("paycheck") : QStringLiteral("payment");
}

QString sourceFieldLabel(const std::optional<QString>& incomeType) {
  if (incomeType == kSalary) return QStringLiteral("Employer (optional)");
  if (incomeType == kGig) return QStringLiteral("Client / Platform (optional)");
  if (incomeType == kRetirement) return QStringLiteral("Pension / Social Security (optional)");
  return QStringLiteral("Source (optional)");
}

// A non-empty source is used exactly as given, without trimming. The label lookup is reached only
// for the three known types.
QString incomeTemplateName(const QString& incomeType, const std::optional<QString>& source) {
  if (source && !source->isEmpty()) return *source;
  if (incomeType == kSalary || incomeType == kGig || incomeType == kRetirement) return paycheckIncomeTypeLabel(incomeType);
  return QStringLiteral("Income");
}

// All four members are written whatever the schedule is, so a "monthly" entry still carries a
// weekday and a pair; a reader has to look at "type" to know which of them applies.
QString payScheduleJson(const QString& schedule, const QString& weekday, const QString& semiMonthlyPair, int monthDay) {
  return OrderedJsonObject()
      .add(QStringLiteral("type"), schedule)
      .add(QStringLiteral("weekday"), weekday)
      .add(QStringLiteral("semiMonthlyPair"), semiMonthlyPair)
      .add(QStringLiteral("monthDay"), monthDay)
      .text();
}

}  // namespace cw
