/*
 * Turns the fee sheet's text into fee values, words stored fees for display, and does the date and
 * money arithmetic of the interest and fee monitor. The current time comes in as `now`, and dates
 * are built in local time. On the interest side monthDate feeds statementDates, whose last date
 * interestLookupFor turns into a search window. On the fee side feeDueDate gives a date for
 * feeDueSoon to test. The two sides treat a day missing from a month differently: statements are
 * clamped to the month's end, fees roll into the next month.
 */
#include "features/accounts/bank_fees_logic.h"

#include <algorithm>
#include <cmath>

#include "shared/finance/apy_rate.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/date_formatter.h"

namespace cw {

const std::vector<std::pair<QString, QString>>& bankFeeTypes() {
  static const std::vector<std::pair<QString, QString>> types = {
      {QStringLiteral("monthly_maintenance"), QStringLiteral("Monthly Maintenance")},
      {QStringLiteral("annual"), QStringLiteral("Annual")},
      {QStringLiteral("paper_statement"), QStringLiteral("Paper Statement")},
      {QStringLiteral("inactivity"), QStringLiteral("Inactivity")},
      {QStringLiteral("overdraft_protection"), QStringLiteral("Overdraft Protection")},
      {QStringLiteral("minimum_balance"), QStringLiteral("Minimum Balance")},
  };
  return types;
}

QString bankFeeLabel(const QString& feeType) {
  for (const auto& [type, label] : bankFeeTypes())
    if (type == feeType) return label;
  return feeType;
}

QString billingDescription(const BankAccountFee& fee) {
  if (fee.feeType == QLatin1String("annual")) {
    // The range test also guards the array index below: month 3 reads entry 2, while month 0 would
    // wrap to a huge index.
    const bool monthKnown = fee.billingMonth && *fee.billingMonth >= 1 && *fee.billingMonth <= 12;
    if (monthKnown && fee.billingDay)
      return QStringLiteral("Billed annually on %1 %2")
          .arg(QLatin1String(kShortMonthNames[size_t(*fee.billingMonth - 1)]))
          .arg(*fee.billingDay);
    return QStringLiteral("Billed annually");
  }
  if (fee.billingDay) return QStringLiteral("Billed monthly on day %1").arg(*fee.billingDay);
  return QStringLiteral("Billed monthly");
}

namespace {
// Blank, fractional or non-numeric text gives none, so readFeeForm treats it as a field left empty
// and raises no range message.
std::optional<qint64> wholeNumber(const QString& text) {
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(v) : std::nullopt;
}
}  // namespace

FeeFormResult readFeeForm(const FeeFormInput& in) {
  FeeFormResult out;
  const std::optional<double> amount = tryParseAmount(in.amountText);
  // Written as !(x > 0) so that NaN is refused too; x <= 0 would let it through. Returning here
  // skips the day and month tests, so a bad amount hides their messages.
  if (!amount || !(*amount > 0)) return out;
  const std::optional<qint64> day = wholeNumber(in.dayText);
  const std::optional<qint64> month = wholeNumber(in.monthText);
  if (day && (*day < 1 || *day > 31)) out.dayError = QStringLiteral("Enter a day from 1 to 31");
  // Other fee types pass their month on as parsed; billingDescription and feeDueDate read it for
  // annual fees only.
  if (in.feeType == QLatin1String("annual") && month && (*month < 1 || *month > 12))
    out.monthError = QStringLiteral("Enter a month from 1 to 12");
  // Tested after both checks, so a wrong day and a wrong month are reported together.
  if (out.dayError || out.monthError) return out;
  BankAccountFeeValues v;
  v.feeType = in.feeType;
  v.amount = *amount;
  v.billingDay = day;
  v.billingMonth = month;
  v.waiveMinBalance = in.waiveText.trimmed().isEmpty() ? std::nullopt : tryParseAmount(in.waiveText);
  const QString notes = in.notesText.trimmed();
  if (!notes.isEmpty()) v.notes = notes;
  out.values = v;
  return out;
}

// Day 31 in April gives April 30, and day 0 gives the 1st. Year and month must form a real date:
// an invalid QDate has 0 days in its month, and std::clamp is undefined when its upper bound is
// below its lower.
QDateTime monthDate(int year, int month, int day) {
  const QDate first(year, month, 1);
  const int clamped = std::clamp(day, 1, first.daysInMonth());
  return QDateTime(QDate(year, month, clamped), QTime(0, 0));
}

// With statement day 31 on March 15, 2025, this month's date is March 31, still ahead, so the
// result is February 28 and March 31. On the statement day itself, that day is already the last
// date.
std::pair<QDateTime, QDateTime> statementDates(int statementDay, const QDateTime& now) {
  const QDate today = now.date();
  const QDateTime thisMonth = monthDate(today.year(), today.month(), statementDay);
  // Months are stepped from the 1st and the day is clamped afresh in each, so a short February
  // does not pull March's date down to the 28th.
  const QDate prev = QDate(today.year(), today.month(), 1).addMonths(-1);
  const QDate next = QDate(today.year(), today.month(), 1).addMonths(1);
  if (today.day() < thisMonth.date().day())
    return {monthDate(prev.year(), prev.month(), statementDay), thisMonth};
  return {thisMonth, monthDate(next.year(), next.month(), statementDay)};
}

// Counts elapsed 24-hour spans, not calendar dates. Integer division drops the remainder towards
// zero: 7 days 23 hours gives 7, and minus 5 hours gives 0.
qint64 wholeDaysBetween(const QDateTime& from, const QDateTime& to) {
  return (to.toMSecsSinceEpoch() - from.toMSecsSinceEpoch()) / 86'400'000;
}

// For example 1000 + 500 income - 200 expenses - 50 pending - 100 pending card payments = 1150.
double monitorBalance(const AccountSnapshotSummary& s) {
  return s.snapshotBalance + s.incomeSinceSnapshot - s.expensesSinceSnapshot - s.pendingExpenses -
         s.pendingCcPayments;
}

bool monitorHasEnoughActivity(const AccountSnapshotSummary& s) {
  return s.snapshotDateMs > 0 && s.txCountSinceSnapshot >= 3;
}

double expectedMonthlyInterest(double balance, double apyPercent) { return balance * monthlyRateOf(apyPercent); }

std::optional<InterestLookup> interestLookupFor(std::optional<double> apy, std::optional<int> statementDay,
                                                double balance, const QDateTime& now) {
  if (!apy || !(*apy > 0) || !statementDay) return std::nullopt;
  const QDateTime last = statementDates(*statementDay, now).first;
  const qint64 days = wholeDaysBetween(last, now);
  // Truncation lets the whole tenth day through: 10 days 23 hours still counts as 10.
  if (days < 0 || days > 10) return std::nullopt;
  const qint64 lastMs = last.toMSecsSinceEpoch();
  // The window runs from 3 days before the statement's midnight to 5 days after it. A statement on
  // March 5 is searched from March 2 to March 10.
  return InterestLookup{lastMs - 72LL * 3'600'000, lastMs + 120LL * 3'600'000,
                        expectedMonthlyInterest(balance, *apy)};
}

bool interestDeviates(double received, double expected) {
  const double deviation = expected > 0 ? std::abs(received - expected) / expected : 0.0;
  // The small margin keeps a deviation of exactly 10 % from counting: 1.10 against 1.00 comes out
  // as slightly more than 0.1 in floating point.
  return deviation > 0.1 + 1e-9;
}

double impliedApyPercent(double received, double balance) {
  // Also keeps zero and NaN balances out of the division below.
  if (!(balance > 0)) return 0.0;
  return std::round(apyPercentOf(received / balance) * 100.0) / 100.0;
}

std::optional<QDateTime> feeDueDate(const BankAccountFee& fee, const QDateTime& now) {
  if (!fee.billingDay) return std::nullopt;
  const int day = int(*fee.billingDay);
  // QDate steps days past the month's end into the next month.
  auto at = [day](int year, int month) {
    // Day 31 in April becomes May 1, unlike monthDate, which would give April 30.
    return QDateTime(QDate(year, month, 1).addDays(day - 1), QTime(0, 0));
  };
  const QDate today = now.date();
  if (fee.feeType == QLatin1String("annual")) {
    // A missing month counts as January. A stored month 14 in 2025 gives February 2026.
    const qint64 stored = fee.billingMonth.value_or(1);
    // Months past December roll into the following years likewise.
    const QDate base = QDate(today.year(), 1, 1).addMonths(int(stored) - 1);
    QDateTime candidate = at(base.year(), base.month());
    if (candidate < now) {
      const QDate nextYear = base.addYears(1);
      candidate = at(nextYear.year(), nextYear.month());
    }
    return candidate;
  }
  QDateTime candidate = at(today.year(), today.month());
  // The candidate is a midnight, so later on the billing day itself it already lies in the past:
  // day 15 at 10:00 on March 15 gives April 15.
  if (candidate < now) {
    const QDate next = QDate(today.year(), today.month(), 1).addMonths(1);
    candidate = at(next.year(), next.month());
  }
  return candidate;
}

// Partial days are dropped, so at 10:00 on March 1 a fee due on March 9 (7 days 14 hours away) is
// still soon. There is no lower bound: a due date already past passes as well.
bool feeDueSoon(const QDateTime& due, const QDateTime& now) { return wholeDaysBetween(now, due) <= 7; }

// A fee without a minimum is not waived; a balance exactly at the minimum waives it.
bool feeWaived(const BankAccountFee& fee, double balance) {
  return fee.waiveMinBalance && balance >= *fee.waiveMinBalance;
}

}  // namespace cw
