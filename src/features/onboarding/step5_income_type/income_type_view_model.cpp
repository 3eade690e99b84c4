/*
 * Holds the state of the income type step and turns it into one IncomeSetup when the user
 * continues. Setters change a field and emit changed(), after which views read the getters and the
 * derived answers again. The chosen schedule steers the rest: it decides whether one entry or
 * several are kept, which prediction applies and what Continue needs. Amounts stay as typed text
 * until save() parses them.
 */
#include "features/onboarding/step5_income_type/income_type_view_model.h"

#include <algorithm>

#include "core/clock.h"
#include "base/errors.h"
#include "features/onboarding/step5_income_type/income_type_handler.h"

namespace cw {

IncomeTypeViewModel::IncomeTypeViewModel(AppDatabase* db, OnboardingProvider* provider, QObject* parent)
    : QObject(parent), db_(db), provider_(provider) {
  // The list starts with one blank row dated now, so the form has an entry to show and addEntry()
  // has a date to step back from.
  entries_.push_back({nowMs(), QString()});
}

// One valid amount is enough here; blank or unreadable rows don't count against it, and save()
// leaves them out.
bool IncomeTypeViewModel::hasValidAmount() const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [](const IncomeEntry& e) { return validEntryAmount(e.amount).has_value(); });
}

bool IncomeTypeViewModel::canContinue() const {
  if (saving_ || !incomeType_) return false;
  if (isOptionalSchedule(scheduleType_)) return true;
  return !source_.trimmed().isEmpty() && hasValidAmount();
}

std::optional<PayPrediction> IncomeTypeViewModel::prediction() const {
  if (isSingleEntrySchedule()) return std::nullopt;
  return computePrediction(entries_);
}

std::optional<qint64> IncomeTypeViewModel::predictedNextDate() const {
  if (!isSingleEntrySchedule() || entries_.empty()) return std::nullopt;
  // Whatever fixed interval is not weekly counts as 14 days: an entry of 3 June gives 10 June for
  // "weekly" and 17 June for "bi_weekly".
  const int days = scheduleType_ == QLatin1String("weekly") ? 7 : 14;
  return entries_.front().date + days * kDayMs;
}

void IncomeTypeViewModel::selectIncomeType(const QString& type) {
  incomeType_ = type;
  scheduleType_ = defaultScheduleFor(type);
  Q_EMIT changed();
}

void IncomeTypeViewModel::setScheduleType(const QString& schedule) {
  scheduleType_ = schedule;
  // The first row in list order survives, whatever its date. The size check also keeps resize(1)
  // from adding a default row to an empty list.
  if (isFixedIntervalSchedule(scheduleType_) && entries_.size() > 1) entries_.resize(1);
  Q_EMIT changed();
}

void IncomeTypeViewModel::setSemiMonthlyPair(const QString& pair) {
  semiMonthlyPair_ = pair;
  Q_EMIT changed();
}

void IncomeTypeViewModel::setMonthDay(int day) {
  monthDay_ = day;
  Q_EMIT changed();
}

void IncomeTypeViewModel::setSource(const QString& text) {
  if (text == source_) return;
  source_ = text;
  Q_EMIT changed();
}

void IncomeTypeViewModel::setEntryDate(int index, qint64 date) {
  if (index < 0 || index >= entryCount()) return;
  entries_[size_t(index)].date = date;
  if (index == 0 && isSingleEntrySchedule()) weekday_ = weekdayKey(date);
  Q_EMIT changed();
}

void IncomeTypeViewModel::setEntryAmount(int index, const QString& text) {
  // An unchanged text ends here without a signal, so a field that writes its text back on
  // changed() does not start a loop.
  if (index < 0 || index >= entryCount() || entries_[size_t(index)].amount == text) return;
  entries_[size_t(index)].amount = text;
  Q_EMIT changed();
}

void IncomeTypeViewModel::addEntry() {
  if (entryCount() >= kMaxIncomeEntries || isSingleEntrySchedule()) return;
  // The step counts from the last row of the list, not from the oldest date: with a step of 7
  // days, a last row of 15 June gives 8 June.
  entries_.push_back({entries_.back().date - entryStepDays(scheduleType_) * kDayMs, QString()});
  Q_EMIT changed();
}

void IncomeTypeViewModel::removeEntry(int index) {
  if (index < 0 || index >= entryCount()) return;
  entries_.erase(entries_.begin() + index);
  Q_EMIT changed();
}

void IncomeTypeViewModel::save() {
  // Checked before the busy flag is raised, so this failure leaves the flag and the views
  // untouched.
  if (!db_ || !provider_) throw StateError(QStringLiteral("No open session"));
  saving_ = true;
  Q_EMIT changed();
  IncomeSetup setup;
  setup.incomeType = incomeType_.value_or(QString());
  setup.monthDay = monthDay_;
  setup.schedule = scheduleType_;
  setup.semiMonthlyPair = semiMonthlyPair_;
  const QString source = source_.trimmed();
  if (!source.isEmpty()) setup.source = source;
  // Works on a copy, so the rows on screen keep their order and the invalid ones. The filter also
  // guarantees that the dereferenced amount in the loop below has a value.
  std::vector<IncomeEntry> valid;
  std::copy_if(entries_.begin(), entries_.end(), std::back_inserter(valid),
               [](const IncomeEntry& e) { return validEntryAmount(e.amount).has_value(); });
  // Stable, so rows of equal date keep their list order and the lower one ends up last, which
  // makes it the source of the template.
  std::stable_sort(valid.begin(), valid.end(), [](const IncomeEntry& a, const IncomeEntry& b) { return a.date < b.date; });
  for (const IncomeEntry& e : valid) setup.entries.emplace_back(*validEntryAmount(e.amount), e.date);
  setup.weekday = weekday_;
  try {
    saveIncomeSetup(*db_, *provider_, setup);
  } catch (...) {
    saving_ = false;
    Q_EMIT changed();
    throw;
  }
  saving_ = false;
  Q_EMIT changed();
}

}  // namespace cw
