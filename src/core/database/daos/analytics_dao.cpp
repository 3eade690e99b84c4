/*
 * Computes income, spending, savings, month totals and category breakdowns for time ranges.
 * Spending comes from a shared walk over the tables, which returns bank sums and the single
 * charges; the helpers then cut those charges to a period or to months in memory, so one read can
 * serve several figures. Ranges are in milliseconds and include their start but not their end. The
 * watch methods run the matching get method again when one of their listed tables is announced.
 */
#include "core/database/daos/analytics_dao.h"

#include "core/database/daos/analytics_months.h"
#include "core/database/daos/analytics_sums.h"
#include "core/database/daos/analytics_walk.h"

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

// Padded to four and two digits, so March 2024 is 2024-03 and keys sort by date as plain text.
QString monthKey(const QDate& d) {
  return QStringLiteral("%1-%2").arg(d.year(), 4, 10, QChar('0')).arg(d.month(), 2, 10, QChar('0'));
}

// Indexed by month number less one.
const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Money received that is income and not one side of a transfer.
QString moneyReceivedIncomeSql() {
  // COALESCE turns the NULL that SUM gives for no rows into 0.0. The start is included and the end
  // is not, so neighbouring ranges do not count a row twice.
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
// visited) and put back in that order.
using DatedAmount = AnalyticsDao::DatedAmount;
std::vector<DatedAmount> spendingCharges(AppDatabase& db, qint64 start, qint64 end) {
  SpendingWalk walk;
  walk.charges = SpendingWalk::Range{start, end};
  return walk.read(db).charges;
}

}  // namespace

QStringList analyticsMonthsInRange(qint64 startMs, qint64 endMs) {
  QStringList out;
  for (const AnalyticsMonth& m : analyticsMonthBounds(startMs, endMs)) out << m.key;
  return out;
}

// Splits a range at local month starts and cuts the outer months to it. From 15 January to 10
// March gives 15 January to 1 February, 1 February to 1 March and 1 March to 10 March. An end
// exactly at a month's first midnight does not add that month.
std::vector<AnalyticsMonth> analyticsMonthBounds(qint64 startMs, qint64 endMs) {
  std::vector<AnalyticsMonth> out;
  const QDate s = QDateTime::fromMSecsSinceEpoch(startMs).date();
  QDate month(s.year(), s.month(), 1);
  qint64 first = localMidnight(month).toMSecsSinceEpoch();
  while (first < endMs) {
    const QDate next = month.addMonths(1);
    // Worked out from the date and not by adding a fixed length, as months differ in days and a
    // clock change alters a day's hours.
    const qint64 nextFirst = localMidnight(next).toMSecsSinceEpoch();
    out.push_back({monthKey(month), month.month(), std::max(startMs, first), std::min(endMs, nextFirst)});
    month = next;
    first = nextFirst;
  }
  return out;
}

// One shared instance, so the reference stays valid for as long as the program runs.
const RadarComparisonData& RadarComparisonData::empty() {
  static const RadarComparisonData none;
  return none;
}

double AnalyticsDao::sumOf(const QString& sqlText, const SqlParams& params) {
  const QueryRows rows = db_.customSelect(sqlText, params);
  // No row and a NULL sum both read as zero; only the first column of the first row is used.
  if (rows.empty() || rows.front().at(0).isNull()) return 0.0;
  return rows.front().at(0).toReal();
}

// The tables whose changes run a watched summary again. A table newly read by the summary has to
// be added here too, or the watched figures go stale when it changes.
const QStringList& AnalyticsDao::monthlySummaryTables() {
  static const QStringList t{"money_received",  "expenses",       "expense_splits", "cc_charges",   "loan_payments",
                             "savings_entries", "income_periods", "bank_transfers", "bank_accounts"};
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
  // The binary search relies on the charges being sorted by day. For days 1, 3, 3, 7 and the range
  // 3 to 7, it starts at the first 3 and stops before 7.
  auto it = std::lower_bound(all.begin(), all.end(), start,
                             [](const DatedAmount& c, qint64 day) { return c.day < day; });
  for (; it != all.end() && it->day < end; ++it) each(*it);
}

}  // namespace

// The charges may cover more than this period, as they are cut to it here; the credits and the
// bank sum must already be for exactly this period.
MonthlySummary AnalyticsDao::summaryWith(qint64 start, qint64 end, double credits, double bankSpending,
                                         const std::vector<DatedAmount>& charges, std::optional<double> paychecks) {
  // One running sum, as SUM over all the rows would add them.
  double spending = bankSpending;
  chargesWithin(charges, start, end, [&](const DatedAmount& c) { spending += c.amount; });
  const double savings = getSavingsTotal(start, end);
  return {incomeWith(start, end, credits, paychecks), spending, savings};
}

double AnalyticsDao::incomeWith(qint64 start, qint64 end, double credits, std::optional<double> paychecks) {
  const SqlParams p{start, end};
  const double received = sumOf(moneyReceivedIncomeSql(), p);
  // Tests whether a value was given, not whether it is zero: paychecks of 0.0 from the caller are
  // used as they are and save the query.
  if (!paychecks)
    paychecks = sumOf(QStringLiteral("SELECT COALESCE(SUM(net), 0.0) FROM income_periods "
                                     "WHERE is_hidden = 0 AND pay_date >= ?1 AND pay_date < ?2"),
                      p);
  return *paychecks + received + credits;
}

double AnalyticsDao::getIncomeTotal(qint64 start, qint64 end) {
  return incomeWith(start, end, cardCreditsTotal(start, end));
}

double AnalyticsDao::cardCreditsTotal(qint64 start, qint64 end) {
  return sumOf(QStringLiteral("SELECT COALESCE(SUM(amount), 0.0) FROM (") + sql::cardCreditRowsSql() + u')',
               {start, end});
}

MonthlySummary AnalyticsDao::getMonthlySummary(qint64 start, qint64 end) {
  return summaryWith(start, end, cardCreditsTotal(start, end), sumOf(bankSpendingSumSql(), {start, end}),
                     spendingCharges(db_, start, end));
}

AnalyticsDao::PeriodFigures AnalyticsDao::getPeriodFigures(qint64 start, qint64 end, qint64 trendStart,
                                                           qint64 trendEnd) {
  return periodFiguresWith(start, end, trendStart, trendEnd, std::nullopt);
}

AnalyticsDao::PeriodFigures AnalyticsDao::getPeriodFigures(qint64 start, qint64 end, qint64 trendStart,
                                                           qint64 trendEnd, qint64 priorStart, qint64 priorEnd) {
  return periodFiguresWith(start, end, trendStart, trendEnd, std::pair{priorStart, priorEnd});
}

AnalyticsDao::PeriodFigures AnalyticsDao::periodFiguresWith(qint64 start, qint64 end, qint64 trendStart,
                                                            qint64 trendEnd,
                                                            std::optional<std::pair<qint64, qint64>> prior) {
  // The period's, the months' and the categories' sums share their rows:
  // one walk of each table for all of them.
  SpendingWalk walk;
  // Each range set here asks the walk for one more result; those left unset are not wanted.
  walk.period = SpendingWalk::Range{start, end};
  walk.months = analyticsMonthBounds(trendStart, trendEnd);
  // One span wide enough for both uses: for a period of March and a trend from January to June it
  // reads January to June, and the summary later takes March out of it.
  walk.charges = SpendingWalk::Range{std::min(start, trendStart), std::max(end, trendEnd)};
  if (prior) {
    walk.current = SpendingWalk::Range{start, end};
    walk.prior = SpendingWalk::Range{prior->first, prior->second};
  }
  SpendingWalk::Sums sums = walk.read(db_);
  PeriodFigures out;
  // Read before the summary, which takes its card credits and paychecks from this record instead
  // of asking for them again.
  out.income = getIncomeAnalytics(start, end);
  // The summary's paychecks are the income record's net total: the same
  // sum of the same rows.
  out.summary = summaryWith(start, end, out.income.cardCreditsTotal, sums.periodBank, sums.charges,
                            out.income.netTotal);
  out.months = monthlyTotalsOf(walk.months, sums.monthBank, sums.charges);
  // Filled only when a prior period was given; otherwise the categories keep their default. Moving
  // is fine because the sums are not used for categories after this.
  if (walk.current) out.categories = std::move(sums.categories);
  return out;
}

AnalyticsDao::SummaryWithMonths AnalyticsDao::getSummaryWithMonths(qint64 start, qint64 end) {
  // The range's total and its months from one walk of each table.
  SpendingWalk walk;
  walk.period = SpendingWalk::Range{start, end};
  walk.months = analyticsMonthBounds(start, end);
  walk.charges = SpendingWalk::Range{start, end};
  SpendingWalk::Sums sums = walk.read(db_);
  // Both results use the same charges, which are passed by reference and not changed by either.
  return {summaryWith(start, end, cardCreditsTotal(start, end), sums.periodBank, sums.charges),
          monthlyTotalsOf(walk.months, sums.monthBank, sums.charges)};
}

Subscription AnalyticsDao::watchMonthlySummary(qint64 start, qint64 end, dao::OnData<MonthlySummary> onData,
                                               ErrorFn onError) {
  return db_.watchEach<MonthlySummary>(
      monthlySummaryTables(), [*this, start, end]() mutable { return getMonthlySummary(start, end); },
      std::move(onData), std::move(onError));
}

std::vector<std::pair<QString, AnalyticsDao::NamedTotal>> AnalyticsDao::categoryTotals(qint64 start, qint64 end) {
  std::vector<std::pair<QString, NamedTotal>> out;
  // The prior period starts and ends at the same moment, as only the current totals are used.
  for (const NamedPeriodTotal& t : namedPeriodTotalsOf(db_, categoryPeriodSums(db_, start, end, end, end)).current)
    out.emplace_back(t.name, NamedTotal{t.total, t.color});
  return out;
}

std::vector<CategoryBreakdown> AnalyticsDao::getAnalyticsBreakdown(qint64 currentStart, qint64 currentEnd,
                                                                   qint64 priorStart, qint64 priorEnd) {
  // Both periods from one pass.
  const NamedPeriodTotals both =
      namedPeriodTotalsOf(db_, categoryPeriodSums(db_, currentStart, currentEnd, priorStart, priorEnd));
  // Points into both.prior, which is const and lives to the end of the method, so the pointers
  // stay valid.
  QHash<QString, const NamedPeriodTotal*> priorByName;
  for (const NamedPeriodTotal& t : both.prior) priorByName.insert(t.name, &t);
  QSet<QString> currentNames;
  std::vector<CategoryBreakdown> out;
  for (const NamedPeriodTotal& t : both.current) {
    currentNames.insert(t.name);
    const NamedPeriodTotal* p = priorByName.value(t.name);
    // The current colour goes first, then the prior period's. A name that is new this period has
    // no prior entry and gets a prior total of zero.
    out.push_back({t.name, t.color ? t.color : (p ? p->color : std::nullopt), t.total, p ? p->total : 0.0});
  }
  // Names with spending only in the prior period are kept with a current total of zero, so a drop
  // to nothing still shows.
  for (const NamedPeriodTotal& t : both.prior)
    if (!currentNames.contains(t.name)) out.push_back({t.name, t.color, 0.0, t.total});
  // Stable, so the names at zero stay in the order of their prior totals.
  std::stable_sort(out.begin(), out.end(),
                   [](const CategoryBreakdown& a, const CategoryBreakdown& b) { return a.total > b.total; });
  return out;
}

// Reads the current period alone first and goes to the prior one only when that could supply a
// missing colour, which spares the second read in the usual case.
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
    // Builds the numbered marks in step with the names: two names give ?1, ?2.
    marks += (marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?")) + QString::number(names.size());
  }
  // The check for no names comes first, so the query never runs with an empty list.
  if (names.empty() || db_.customSelect(QStringLiteral("SELECT 1 FROM categories WHERE is_hidden = 0 AND color IS NOT "
                                                       "NULL AND name IN (") + marks + QStringLiteral(") LIMIT 1"),
                                        names)
                           .empty())
    return out;
  std::vector<CategoryBreakdown> both = getAnalyticsBreakdown(currentStart, currentEnd, priorStart, priorEnd);
  // The second read also brings in names that had spending only in the prior period. They are
  // removed and the prior totals cleared, so the result has the same form as the first read and
  // differs only in colours.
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
  // The prior range is empty, as budget groups use the current sums alone. Income comes from the
  // caller, while savings are read here.
  return budgetGroupTotalsOf(db_, categoryPeriodSums(db_, start, end, end, end), getSavingsTotal(start, end), income);
}

std::vector<MonthlyExpenseTotal> AnalyticsDao::getMonthlyTotals(qint64 start, qint64 end) {
  SpendingWalk walk;
  walk.months = analyticsMonthBounds(start, end);
  walk.charges = SpendingWalk::Range{start, end};
  const SpendingWalk::Sums sums = walk.read(db_);
  return monthlyTotalsOf(walk.months, sums.monthBank, sums.charges);
}

// Each month's total is its own sum, as read alone, over its own bounds:
// its bank rows' sum, then its charges.
std::vector<MonthlyExpenseTotal> AnalyticsDao::monthlyTotalsOf(const std::vector<AnalyticsMonth>& months,
                                                               const std::vector<double>& bank,
                                                               const std::vector<DatedAmount>& charges) {
  // Compared with the year included, so the same month of another year is not marked as current.
  const QString current = monthKey(QDateTime::fromMSecsSinceEpoch(nowMs()).date());
  std::vector<MonthlyExpenseTotal> out;
  // front() and back() below need at least one month.
  if (months.empty()) return out;
  // The bank sums must have one entry per month, in the same order.
  for (std::size_t i = 0; i < months.size(); ++i)
    out.push_back({QString::fromLatin1(kMonthNames[months[i].month - 1]), bank[i], months[i].key == current});
  // The months are contiguous and the charges come by day: one read for all.
  std::size_t i = 0;
  // The index only moves forward, which works because the days do not go back. With months ending
  // at 10 and 20, charges on days 4, 12 and 15 go to the first, second and second month. The bound
  // on i keeps it at the last month.
  chargesWithin(charges, months.front().from, months.back().to, [&](const DatedAmount& c) {
    while (i + 1 < months.size() && c.day >= months[i].to) ++i;
    out[i].total += c.amount;
  });
  return out;
}

}  // namespace cw
