/*
 * Merges paychecks and other received money into one sorted list, does the month arithmetic, words
 * the type labels and prepares the prediction card. The accessors hide which kind an entry holds,
 * and both the sort and the total are built on them. The prediction finds the most frequent
 * paycheck type and passes only that type's dates to IncomePredictionService.
 */
#include "features/income/income_entry.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <algorithm>

namespace cw::income {

namespace {
// Works in the local time zone, so a month with a clock change is not an exact multiple of 24
// hours long.
qint64 localMidnightMs(int year, int month) {
  return QDateTime(QDate(year, month, 1), QTime(0, 0)).toMSecsSinceEpoch();
}
}  // namespace

QString incomeEntryKey(const IncomeEntry& entry) {
  if (const auto* p = std::get_if<PeriodEntry>(&entry)) return QStringLiteral("period-") + p->period.id;
  // With two alternatives, an entry that is no paycheck must be a received row. A third
  // alternative would make std::get throw here and in the accessors below.
  return QStringLiteral("received-") + std::get<ReceivedEntry>(entry).received.id;
}

qint64 incomeEntryDate(const IncomeEntry& entry) {
  if (const auto* p = std::get_if<PeriodEntry>(&entry)) return p->period.payDate;
  return std::get<ReceivedEntry>(entry).received.receivedDate;
}

double incomeEntryAmount(const IncomeEntry& entry) {
  if (const auto* p = std::get_if<PeriodEntry>(&entry)) return p->period.net;
  return std::get<ReceivedEntry>(entry).received.amount;
}

std::optional<QString> incomeEntryAccountId(const IncomeEntry& entry) {
  if (const auto* p = std::get_if<PeriodEntry>(&entry)) return p->period.bankAccountId;
  return std::get<ReceivedEntry>(entry).received.bankAccountId;
}

std::vector<IncomeEntry> mergeIncomeEntries(const std::vector<IncomePeriod>& periods,
                                            const std::vector<MoneyReceivedData>& received) {
  std::vector<IncomeEntry> out;
  out.reserve(periods.size() + received.size());
  for (const IncomePeriod& p : periods) out.emplace_back(PeriodEntry{p});
  for (const MoneyReceivedData& r : received) out.emplace_back(ReceivedEntry{r});
  std::stable_sort(out.begin(), out.end(), [](const IncomeEntry& a, const IncomeEntry& b) {
    const qint64 da = incomeEntryDate(a), db = incomeEntryDate(b);
    if (da != db) return da > db;
    // The index follows the order of the variant's alternatives, PeriodEntry 0 and ReceivedEntry
    // 1, so swapping them in IncomeEntry would change the list order.
    if (a.index() != b.index()) return a.index() < b.index();
    // Keys compare as text, so "received-10" comes before "received-9".
    return incomeEntryKey(a) < incomeEntryKey(b);
  });
  return out;
}

double incomeEntriesTotal(const std::vector<IncomeEntry>& entries) {
  double total = 0;
  for (const IncomeEntry& e : entries) total += incomeEntryAmount(e);
  return total;
}

// Reads the timestamp in local time, matching the zone used by fromMs and toMs.
IncomeMonth IncomeMonth::containing(qint64 ms) {
  const QDate d = QDateTime::fromMSecsSinceEpoch(ms).date();
  return {d.year(), d.month()};
}

qint64 IncomeMonth::fromMs() const { return localMidnightMs(year, month); }
// This is already the first instant of the following month: December 2024 ends at midnight on 1
// January 2025.
qint64 IncomeMonth::toMs() const {
  const IncomeMonth n = next();
  return localMidnightMs(n.year, n.month);
}
IncomeMonth IncomeMonth::previous() const { return month == 1 ? IncomeMonth{year - 1, 12} : IncomeMonth{year, month - 1}; }
IncomeMonth IncomeMonth::next() const { return month == 12 ? IncomeMonth{year + 1, 1} : IncomeMonth{year, month + 1}; }

QString IncomeMonth::label() const {
  // The month name is English whatever the system locale, like the fixed labels below.
  return QLocale(QLocale::English).standaloneMonthName(month, QLocale::LongFormat) + QLatin1Char(' ') +
         QString::number(year);
}

QString incomeTypeBadgeLabel(const QString& incomeType) {
  if (incomeType == QLatin1String("salary")) return QStringLiteral("Salary");
  if (incomeType == QLatin1String("gig")) return QStringLiteral("Gig");
  if (incomeType == QLatin1String("retirement")) return QStringLiteral("Retirement");
  if (incomeType == QLatin1String("seasonal")) return QStringLiteral("Seasonal");
  return QStringLiteral("Income");
}

QString moneyReceivedSourceTypeLabel(const QString& sourceType) {
  static const std::pair<const char*, const char*> labels[] = {
      {"person", "From a Person"}, {"tax_refund", "Tax Refund"},       {"cashback", "Cashback"},
      {"interest", "Interest"},    {"reimbursement", "Reimbursement"}, {"sale", "Sale"},
      {"transfer", "Transfer (own account)"}};
  for (const auto& [code, label] : labels)
    if (sourceType == QLatin1String(code)) return QString::fromLatin1(label);
  return QStringLiteral("Other");
}

IncomePredictionView incomePredictionFor(const std::vector<PaycheckTypeAndDate>& periods) {
  IncomePredictionView view;
  // This counts paychecks of all types, so the winning type may still have a single date: one
  // salary and one gig pass, and salary is predicted from one date.
  if (periods.size() < 2) return view;
  view.showCard = true;
  // A vector rather than a sorted map, because the tie-break below depends on this order: gig,
  // salary, salary, gig counts 2 each and gig wins.
  std::vector<std::pair<QString, int>> counts;  // in order of first occurrence
  for (const PaycheckTypeAndDate& p : periods) {
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == p.incomeType; });
    if (it == counts.end()) counts.emplace_back(p.incomeType, 1);
    else ++it->second;
  }
  // At least two paychecks got this far, so counts is not empty and best can be dereferenced.
  const auto best = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  const QString type = best->first;  // max_element keeps the first of equal counts
  std::vector<qint64> dates;
  dates.reserve(best->second);
  // Filtering keeps the order of the input, so the dates stay ascending.
  for (const PaycheckTypeAndDate& p : periods)
    if (p.incomeType == type) dates.push_back(p.payDate);
  view.incomeType = type;
  const auto result = IncomePredictionService::predictFromMs(type, std::move(dates));
  // When this fails, showCard and incomeType stay set, so the caller can tell "no usable
  // prediction" from "no card".
  if (result && result->predictedDate.isValid() && result->confidence >= 0.5) view.result = result;
  return view;
}

IncomePredictionView incomePredictionFor(const std::vector<IncomePeriod>& periods) {
  std::vector<PaycheckTypeAndDate> slim;
  slim.reserve(periods.size());
  for (const IncomePeriod& p : periods) slim.push_back({p.incomeType, p.payDate});
  return incomePredictionFor(slim);
}

}  // namespace cw::income
