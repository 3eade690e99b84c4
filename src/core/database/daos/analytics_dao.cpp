#include "core/database/daos/analytics_dao.h"

#include "core/database/daos/analytics_months.h"

#include <QLocale>
#include <algorithm>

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

MonthlySummary AnalyticsDao::getMonthlySummary(qint64 start, qint64 end) {
  const SqlParams p{start, end};
  const double received = sumOf(moneyReceivedIncomeSql(), p);
  const double credits =
      sumOf(QStringLiteral("SELECT COALESCE(SUM(amount), 0.0) FROM (") + sql::cardCreditRowsSql() + u')', p);
  const double spending =
      sumOf(QStringLiteral("SELECT COALESCE(SUM(amount), 0.0) FROM (") + sql::spendAmountRowsSql(sql::inPeriod) + u')', p);
  const double savings = getSavingsTotal(start, end);
  const double paychecks = sumOf(QStringLiteral("SELECT COALESCE(SUM(net), 0.0) FROM income_periods "
                                                "WHERE is_hidden = 0 AND pay_date >= ?1 AND pay_date < ?2"),
                                 p);
  return {paychecks + received + credits, spending, savings};
}

Subscription AnalyticsDao::watchMonthlySummary(qint64 start, qint64 end, dao::OnData<MonthlySummary> onData,
                                               ErrorFn onError) {
  return db_.watchEach<MonthlySummary>(
      monthlySummaryTables(), [*this, start, end]() mutable { return getMonthlySummary(start, end); },
      std::move(onData), std::move(onError));
}

std::vector<std::pair<QString, AnalyticsDao::NamedTotal>> AnalyticsDao::categoryTotals(qint64 start, qint64 end) {
  // Summed per category id first, so the names are joined once per category
  // rather than once per row.
  const QString q = QStringLiteral(
                        "SELECT COALESCE(c.name, 'Uncategorized') AS name, MAX(c.color) AS color, SUM(r.total) AS total\n"
                        "FROM (SELECT category_id, SUM(amount) AS total FROM (") +
                    sql::spendAmountRowsSql(sql::inPeriod) +
                    QStringLiteral(
                        ") GROUP BY category_id) r\nLEFT JOIN categories c ON c.id = r.category_id AND c.is_hidden = 0\n"
                        "GROUP BY COALESCE(c.name, 'Uncategorized')\n"
                        "HAVING SUM(r.total) > 0\nORDER BY total DESC");
  std::vector<std::pair<QString, NamedTotal>> out;
  for (const QueryRow& r : db_.customSelect(q, {start, end})) {
    const QString name = r.text("name");
    NamedTotal t{r.real("total"), name == kAnalyticsUncategorized ? std::nullopt : r.textOrNull("color")};
    out.emplace_back(name, t);
  }
  return out;
}

std::vector<CategoryBreakdown> AnalyticsDao::getAnalyticsBreakdown(qint64 currentStart, qint64 currentEnd,
                                                                   qint64 priorStart, qint64 priorEnd) {
  const auto current = categoryTotals(currentStart, currentEnd);
  const auto prior = categoryTotals(priorStart, priorEnd);
  QHash<QString, NamedTotal> priorByName;
  for (const auto& [name, t] : prior) priorByName.insert(name, t);
  QHash<QString, NamedTotal> currentByName;
  std::vector<CategoryBreakdown> out;
  for (const auto& [name, t] : current) {
    currentByName.insert(name, t);
    const auto p = priorByName.constFind(name);
    out.push_back({name, t.color ? t.color : (p != priorByName.cend() ? p->color : std::nullopt), t.total,
                   p != priorByName.cend() ? p->total : 0.0});
  }
  for (const auto& [name, t] : prior)
    if (!currentByName.contains(name)) out.push_back({name, t.color, 0.0, t.total});
  std::stable_sort(out.begin(), out.end(),
                   [](const CategoryBreakdown& a, const CategoryBreakdown& b) { return a.total > b.total; });
  return out;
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
  // Summed per category id first, so the join sees one row per category.
  const QString q = QStringLiteral("SELECT COALESCE(c.budget_group, 'discretionary') AS grp, SUM(r.amount) AS total\n"
                                   "FROM (SELECT category_id, SUM(amount) AS amount FROM (") +
                    sql::spendAmountRowsSql(sql::inPeriod) +
                    QStringLiteral(") GROUP BY category_id) r\nLEFT JOIN categories c ON c.id = r.category_id\n"
                                   "GROUP BY COALESCE(c.budget_group, 'discretionary')");
  BudgetGroupTotals out;
  for (const QueryRow& r : db_.customSelect(q, {start, end})) {
    if (r.text("grp") == QLatin1String("needs"))
      out.needs += r.real("total");
    else
      out.wants += r.real("total");
  }
  out.savings = getSavingsTotal(start, end);
  out.income = income;
  return out;
}

std::vector<MonthlyExpenseTotal> AnalyticsDao::getMonthlyTotals(qint64 start, qint64 end) {
  const QString q = QStringLiteral("SELECT COALESCE(SUM(amount), 0.0) FROM (") + sql::spendAmountRowsSql(sql::inPeriod) + u')';
  const QString current = monthKey(QDateTime::fromMSecsSinceEpoch(nowMs()).date());
  std::vector<MonthlyExpenseTotal> out;
  for (const AnalyticsMonth& m : analyticsMonthBounds(start, end))
    out.push_back({QString::fromLatin1(kMonthNames[m.month - 1]), sumOf(q, {m.from, m.to}), m.key == current});
  return out;
}

}  // namespace cw
