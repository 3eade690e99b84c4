#include "core/database/daos/analytics_dao.h"

#include "core/database/daos/analytics_months.h"
#include "core/database/daos/analytics_sums.h"

#include <QLocale>
#include <QSet>
#include <algorithm>
#include <tuple>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/sql_fragments.h"
#include "core/schedule/schedule_dates.h"

namespace cw {

namespace {

const QString kAnalyticsUncategorized = QStringLiteral("Uncategorized");

QString monthKey(const QDate& d) {
  return QStringLiteral("%1-%2").arg(d.year(), 4, 10, QChar('0')).arg(d.month(), 2, 10, QChar('0'));
}

const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Money received that is income and not one side of a transfer.
QString moneyReceivedIncomeSql() {
  return QStringLiteral("SELECT COALESCE(SUM(amount), 0.0) FROM money_received WHERE is_hidden = 0 AND ") +
         sql::notTransferIncomeSql() + QStringLiteral(" AND received_date >= ?1 AND received_date < ?2");
}

// Spending of the expense and split rows of ?1..?2.
QString bankSpendingSumSql() {
  return QStringLiteral("SELECT COALESCE(SUM(amount), 0.0) FROM (") + sql::bankSpendAmountRowsSql(sql::inPeriod) + u')';
}

// The card charges that count, in the order the spending sums add them
// after the bank rows: by day, then as written (the plain date index's
// order). Read from the charge spending index (no row tested, no table row
// visited) and put back in that order here.
using DatedAmount = AnalyticsDao::DatedAmount;
std::vector<DatedAmount> spendingCharges(AppDatabase& db, qint64 start, qint64 end) {
  std::vector<DatedAmount> out;
  // Row by row from the cursor: a stored row each would cost more than the read.
  db.connection().forEachRow(
      QStringLiteral("SELECT charge_date, rowid, amount FROM cc_charges WHERE ") + sql::spendingChargeFlagSql() +
          QStringLiteral(" = 1 AND ") + sql::inPeriod(QStringLiteral("charge_date")),
      {start, end}, [&](const RowCursor& c) { out.push_back({c.integer(0), c.integer(1), c.real(2)}); });
  std::sort(out.begin(), out.end(),
            [](const DatedAmount& a, const DatedAmount& b) { return std::tie(a.day, a.row) < std::tie(b.day, b.row); });
  return out;
}

}  // namespace

QStringList analyticsMonthsInRange(qint64 startMs, qint64 endMs) {
  QStringList out;
  for (const AnalyticsMonth& m : analyticsMonthBounds(startMs, endMs)) out << m.key;
  return out;
}

std::vector<AnalyticsMonth> analyticsMonthBounds(qint64 startMs, qint64 endMs) {
  std::vector<AnalyticsMonth> out;
  const QDate s = QDateTime::fromMSecsSinceEpoch(startMs).date();
  QDate month(s.year(), s.month(), 1);
  qint64 first = localMidnight(month).toMSecsSinceEpoch();
  while (first < endMs) {
    const QDate next = month.addMonths(1);
    const qint64 nextFirst = localMidnight(next).toMSecsSinceEpoch();
    out.push_back({monthKey(month), month.month(), std::max(startMs, first), std::min(endMs, nextFirst)});
    month = next;
    first = nextFirst;
  }
  return out;
}

const RadarComparisonData& RadarComparisonData::empty() {
  static const RadarComparisonData none;
  return none;
}

double AnalyticsDao::sumOf(const QString& sqlText, const SqlParams& params) {
  const QueryRows rows = db_.customSelect(sqlText, params);
  if (rows.empty() || rows.front().at(0).isNull()) return 0.0;
  return rows.front().at(0).toReal();
}

const QStringList& AnalyticsDao::monthlySummaryTables() {
  static const QStringList t{"money_received",  "expenses",        "expense_splits", "cc_charges",
                             "loan_payments",   "savings_entries", "income_periods"};
  return t;
}
const QStringList& AnalyticsDao::breakdownTables() {
  static const QStringList t{"expenses", "cc_charges", "loan_payments", "categories"};
  return t;
}

namespace {

// The charges of `all` (by day, then as written) within [start, end), in
// that order: a read over a wider range holds each narrower one's rows in
// the same order.
template <class Each>
void chargesWithin(const std::vector<DatedAmount>& all, qint64 start, qint64 end, Each each) {
  auto it = std::lower_bound(all.begin(), all.end(), start,
                             [](const DatedAmount& c, qint64 day) { return c.day < day; });
  for (; it != all.end() && it->day < end; ++it) each(*it);
}

}  // namespace

MonthlySummary AnalyticsDao::summaryWith(qint64 start, qint64 end, double credits,
                                         const std::vector<DatedAmount>& charges) {
  const SqlParams p{start, end};
  // One running sum, as SUM over all the rows would add them.
  double spending = sumOf(bankSpendingSumSql(), p);
  chargesWithin(charges, start, end, [&](const DatedAmount& c) { spending += c.amount; });
  const double savings = getSavingsTotal(start, end);
  return {incomeWith(start, end, credits), spending, savings};
}

double AnalyticsDao::incomeWith(qint64 start, qint64 end, double credits) {
  const SqlParams p{start, end};
  const double received = sumOf(moneyReceivedIncomeSql(), p);
  const double paychecks = sumOf(QStringLiteral("SELECT COALESCE(SUM(net), 0.0) FROM income_periods "
                                                "WHERE is_hidden = 0 AND pay_date >= ?1 AND pay_date < ?2"),
                                 p);
  return paychecks + received + credits;
}

double AnalyticsDao::getIncomeTotal(qint64 start, qint64 end) {
  return incomeWith(start, end, cardCreditsTotal(start, end));
}

double AnalyticsDao::cardCreditsTotal(qint64 start, qint64 end) {
  return sumOf(QStringLiteral("SELECT COALESCE(SUM(amount), 0.0) FROM (") + sql::cardCreditRowsSql() + u')',
               {start, end});
}

MonthlySummary AnalyticsDao::getMonthlySummary(qint64 start, qint64 end) {
  return summaryWith(start, end, cardCreditsTotal(start, end), spendingCharges(db_, start, end));
}

AnalyticsDao::PeriodFigures AnalyticsDao::getPeriodFigures(qint64 start, qint64 end, qint64 trendStart,
                                                           qint64 trendEnd) {
  const std::vector<DatedAmount> charges =
      spendingCharges(db_, std::min(start, trendStart), std::max(end, trendEnd));
  PeriodFigures out;
  out.income = getIncomeAnalytics(start, end);
  out.summary = summaryWith(start, end, out.income.cardCreditsTotal, charges);
  out.months = monthlyTotalsWith(trendStart, trendEnd, charges);
  return out;
}

AnalyticsDao::SummaryWithMonths AnalyticsDao::getSummaryWithMonths(qint64 start, qint64 end) {
  const std::vector<DatedAmount> charges = spendingCharges(db_, start, end);
  return {summaryWith(start, end, cardCreditsTotal(start, end), charges), monthlyTotalsWith(start, end, charges)};
}

Subscription AnalyticsDao::watchMonthlySummary(qint64 start, qint64 end, dao::OnData<MonthlySummary> onData,
                                               ErrorFn onError) {
  return db_.watchEach<MonthlySummary>(
      monthlySummaryTables(), [*this, start, end]() mutable { return getMonthlySummary(start, end); },
      std::move(onData), std::move(onError));
}

std::vector<std::pair<QString, AnalyticsDao::NamedTotal>> AnalyticsDao::categoryTotals(qint64 start, qint64 end) {
  std::vector<std::pair<QString, NamedTotal>> out;
  for (const NamedPeriodTotal& t : namedPeriodTotalsOf(db_, categoryPeriodSums(db_, start, end, end, end)).current)
    out.emplace_back(t.name, NamedTotal{t.total, t.color});
  return out;
}

std::vector<CategoryBreakdown> AnalyticsDao::getAnalyticsBreakdown(qint64 currentStart, qint64 currentEnd,
                                                                   qint64 priorStart, qint64 priorEnd) {
  // Both periods from one pass.
  const NamedPeriodTotals both =
      namedPeriodTotalsOf(db_, categoryPeriodSums(db_, currentStart, currentEnd, priorStart, priorEnd));
  QHash<QString, const NamedPeriodTotal*> priorByName;
  for (const NamedPeriodTotal& t : both.prior) priorByName.insert(t.name, &t);
  QSet<QString> currentNames;
  std::vector<CategoryBreakdown> out;
  for (const NamedPeriodTotal& t : both.current) {
    currentNames.insert(t.name);
    const NamedPeriodTotal* p = priorByName.value(t.name);
    out.push_back({t.name, t.color ? t.color : (p ? p->color : std::nullopt), t.total, p ? p->total : 0.0});
  }
  for (const NamedPeriodTotal& t : both.prior)
    if (!currentNames.contains(t.name)) out.push_back({t.name, t.color, 0.0, t.total});
  std::stable_sort(out.begin(), out.end(),
                   [](const CategoryBreakdown& a, const CategoryBreakdown& b) { return a.total > b.total; });
  return out;
}

std::vector<CategoryBreakdown> AnalyticsDao::getCurrentBreakdown(qint64 currentStart, qint64 currentEnd,
                                                                 qint64 priorStart, qint64 priorEnd) {
  std::vector<CategoryBreakdown> out = getAnalyticsBreakdown(currentStart, currentEnd, currentEnd, currentEnd);
  // A name's colour comes from its visible categories; one without any
  // this period takes the prior period's, which only a coloured visible
  // category of that name can give.
  SqlParams names;
  QString marks;
  for (const CategoryBreakdown& b : out) {
    if (b.catColor || b.catName == kAnalyticsUncategorized) continue;
    names.push_back(b.catName);
    marks += (marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?")) + QString::number(names.size());
  }
  if (names.empty() || db_.customSelect(QStringLiteral("SELECT 1 FROM categories WHERE is_hidden = 0 AND color IS NOT "
                                                       "NULL AND name IN (") + marks + QStringLiteral(") LIMIT 1"),
                                        names)
                           .empty())
    return out;
  std::vector<CategoryBreakdown> both = getAnalyticsBreakdown(currentStart, currentEnd, priorStart, priorEnd);
  std::erase_if(both, [](const CategoryBreakdown& b) { return !(b.total > 0); });
  for (CategoryBreakdown& b : both) b.priorTotal = 0;
  return both;
}

Subscription AnalyticsDao::watchAnalyticsBreakdown(qint64 currentStart, qint64 currentEnd, qint64 priorStart,
                                                   qint64 priorEnd, dao::OnData<std::vector<CategoryBreakdown>> onData,
                                                   ErrorFn onError) {
  return db_.watchEach<std::vector<CategoryBreakdown>>(
      breakdownTables(),
      [=, *this]() mutable { return getAnalyticsBreakdown(currentStart, currentEnd, priorStart, priorEnd); },
      std::move(onData), std::move(onError));
}

BudgetGroupTotals AnalyticsDao::getBudgetGroupTotals(qint64 start, qint64 end, double income) {
  return budgetGroupTotalsOf(db_, categoryPeriodSums(db_, start, end, end, end), getSavingsTotal(start, end), income);
}

std::vector<MonthlyExpenseTotal> AnalyticsDao::getMonthlyTotals(qint64 start, qint64 end) {
  return monthlyTotalsWith(start, end, spendingCharges(db_, start, end));
}

std::vector<MonthlyExpenseTotal> AnalyticsDao::monthlyTotalsWith(qint64 start, qint64 end,
                                                                 const std::vector<DatedAmount>& charges) {
  const QString current = monthKey(QDateTime::fromMSecsSinceEpoch(nowMs()).date());
  const std::vector<AnalyticsMonth> months = analyticsMonthBounds(start, end);
  std::vector<MonthlyExpenseTotal> out;
  if (months.empty()) return out;
  // One statement for every month: each month's total is its own sum, as
  // read alone, over its own bounds.
  QString sql = QStringLiteral("SELECT ");
  SqlParams bounds;
  for (const AnalyticsMonth& m : months) {
    const int from = int(bounds.size()) + 1;
    bounds.push_back(m.from);
    bounds.push_back(m.to);
    const auto inMonth = [from](const QString& column) -> QString {
      return column + QStringLiteral(" >= ?%1 AND ").arg(from) + column + QStringLiteral(" < ?%1").arg(from + 1);
    };
    if (from > 1) sql += QStringLiteral(", ");
    sql += QStringLiteral("(SELECT COALESCE(SUM(amount), 0.0) FROM (") + sql::bankSpendAmountRowsSql(inMonth) +
           QStringLiteral("))");
  }
  const QueryRow sums = db_.customSelect(sql, bounds).front();
  for (std::size_t i = 0; i < months.size(); ++i)
    out.push_back({QString::fromLatin1(kMonthNames[months[i].month - 1]), sums.at(int(i)).toReal(),
                   months[i].key == current});
  // The months are contiguous and the charges come by day: one read for all.
  std::size_t i = 0;
  chargesWithin(charges, start, end, [&](const DatedAmount& c) {
    while (i + 1 < months.size() && c.day >= months[i].to) ++i;
    out[i].total += c.amount;
  });
  return out;
}

}  // namespace cw
