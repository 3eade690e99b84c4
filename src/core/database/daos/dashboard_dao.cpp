/*
 * Answers the dashboard's questions about accounts, months and categories with aggregate SQL,
 * mostly over half-open millisecond ranges. Each watch method hands its one-shot query to
 * db_.watch with the tables that should rerun it, so a live figure and a direct call share one
 * calculation. The monthly series go through one path: a method supplies rows, monthlySums binds
 * account and window start, and byLocalMonth groups them.
 */
#include "core/database/daos/dashboard_dao.h"

#include <QDateTime>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/balance_dao.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/received_kinds.h"
#include "core/database/sql_fragments.h"
#include "core/schedule/schedule_dates.h"

namespace cw {

namespace {

// Local midnight on the first of the month six months before now's month.
qint64 sixMonthWindowStart() {
  const QDate today = localToday();
  // Moving to day 1 before subtracting keeps the oldest month whole and avoids clamping in short
  // months. On 31 August this gives 1 February, so up to seven calendar months can appear.
  return localMidnight(QDate(today.year(), today.month(), 1).addMonths(-6)).toMSecsSinceEpoch();
}

// Rows (t, amount) grouped by their local calendar month.
QString byLocalMonth(const QString& rows) {
  // The rows must expose columns named t and amount. t is in milliseconds while 'unixepoch' reads
  // seconds, hence the division; 'localtime' matches the local midnight that opens the window.
  return QStringLiteral(
             "SELECT CAST(strftime('%Y', t / 1000, 'unixepoch', 'localtime') AS INTEGER) AS y, "
             "CAST(strftime('%m', t / 1000, 'unixepoch', 'localtime') AS INTEGER) AS m, SUM(amount) AS total "
             "FROM (") +
         rows + QStringLiteral(") GROUP BY y, m ORDER BY y ASC, m ASC");
}

// Paychecks and money received of ?1..?2 that are not transfers.
QString monthEarnedSql() {
  // Without COALESCE an empty table's SUM would be NULL and turn the whole addition NULL. The
  // numbered parameters let both subqueries, and any SQL a caller appends, share the same two
  // bound values.
  return QStringLiteral("(SELECT COALESCE(SUM(net), 0) FROM income_periods WHERE pay_date >= ?1 AND pay_date < ?2 "
                        "AND is_hidden = 0) + (SELECT COALESCE(SUM(amount), 0) FROM money_received "
                        "WHERE received_date >= ?1 AND received_date < ?2 AND is_hidden = 0 AND ") +
         sql::notTransferIncomeSql() + u')';
}

}  // namespace

// COUNT yields a row even for an empty table, so front() is valid. Accounts that are all hidden
// count as no data.
bool DashboardDao::hasAnyData() {
  return db_.customSelect(QStringLiteral("SELECT COUNT(*) FROM bank_accounts WHERE is_hidden = 0"))
             .front()
             .at(0)
             .toInteger() > 0;
}

Subscription DashboardDao::watchHasAnyData(dao::OnData<bool> onData, ErrorHandler onError) {
  // The callback holds a copy of this object, so the DAO itself may go away first, but the copy
  // still refers to the same AppDatabase, which must outlive the subscription.
  return db_.watch<bool>(
      {"bank_accounts"}, [*this]() mutable { return hasAnyData(); }, std::move(onData), std::move(onError));
}

MonthSummary DashboardDao::monthSummary(qint64 startMs, qint64 endMs) {
  // One statement reads both figures, so they come from the same state of the data.
  const QueryRows rows = db_.customSelect(
      QStringLiteral("SELECT ") + monthEarnedSql() +
          QStringLiteral(" AS earned, (SELECT COALESCE(SUM(amount), 0) FROM expenses WHERE date >= ?1 "
                         "AND date < ?2 AND is_hidden = 0 AND ") +
          sql::notTransferExpenseSql() + QStringLiteral(") AS spent"),
      {startMs, endMs});
  return MonthSummary{rows.front().real(QStringLiteral("earned")), rows.front().real(QStringLiteral("spent"))};
}

Subscription DashboardDao::watchMonthSummary(qint64 startMs, qint64 endMs, dao::OnData<MonthSummary> onData,
                                             ErrorHandler onError) {
  // The range is captured once, so following a new month takes a new subscription.
  return db_.watch<MonthSummary>(
      {"income_periods", "money_received", "expenses"},
      [*this, startMs, endMs]() mutable { return monthSummary(startMs, endMs); }, std::move(onData),
      std::move(onError));
}

double DashboardDao::monthEarned(qint64 startMs, qint64 endMs) {
  const QueryRows rows =
      db_.customSelect(QStringLiteral("SELECT ") + monthEarnedSql() + QStringLiteral(" AS earned"), {startMs, endMs});
  return rows.front().real(QStringLiteral("earned"));
}

Subscription DashboardDao::watchMonthEarned(qint64 startMs, qint64 endMs, dao::OnData<double> onData,
                                            ErrorHandler onError) {
  return db_.watch<double>(
      {"income_periods", "money_received"},
      [*this, startMs, endMs]() mutable { return monthEarned(startMs, endMs); }, std::move(onData),
      std::move(onError));
}

int DashboardDao::reconciliationStatus(qint64 startMs, qint64 endMs) {
  const QueryRows rows = db_.customSelect(
      QStringLiteral("SELECT COUNT(*) AS total, COALESCE(SUM(CASE WHEN category_id IS NULL THEN 1 ELSE 0 END), 0) "
                     "AS uncategorised FROM expenses WHERE date >= ?1 AND date < ?2 AND is_hidden = 0 AND ") +
          sql::notTransferExpenseSql(),
      {startMs, endMs});
  const qint64 total = rows.front().integer(QStringLiteral("total"));
  const qint64 open = rows.front().integer(QStringLiteral("uncategorised"));
  // An empty range must stop here: with nothing open it would otherwise reach the next line and
  // read as 2. Of 10 expenses, 10 open gives 0, 3 open gives 1 and none open gives 2.
  if (total == 0 || open == total) return 0;
  return open > 0 ? 1 : 2;
}

int DashboardDao::monthMarkStatus(qint64 startMs, qint64 endMs) {
  const int categorised = reconciliationStatus(startMs, endMs);
  // Drift can only lower a 2, so the balances are read just for that case. They take no range:
  // drift present now affects whichever month is asked about.
  if (categorised != 2) return categorised;
  BalanceDao balances(db_);
  const auto summary = SnapshotHealthSummary::fromBalances(balances.estimatedBalances());
  return summary.hasAnyDrift() ? 1 : 2;
}

// Joins the tables behind the balances with the one the category count reads, adding it only if
// absent. The list is built on first use and then shared.
const QStringList& DashboardDao::monthMarkTables() {
  static const QStringList t = [] {
    QStringList all = BalanceDao::tabTables();
    if (!all.contains(QStringLiteral("expenses"))) all << QStringLiteral("expenses");
    return all;
  }();
  return t;
}

Subscription DashboardDao::watchReconciliationStatus(qint64 startMs, qint64 endMs, dao::OnData<int> onData,
                                                     ErrorHandler onError) {
  return db_.watch<int>(
      {"expenses"}, [*this, startMs, endMs]() mutable { return reconciliationStatus(startMs, endMs); },
      std::move(onData), std::move(onError));
}

// rowsSql must use ?1 for the account and ?2 for the window start. Months without rows are absent
// from the result, so match entries by year and month, not by position.
std::vector<MonthlyNet> DashboardDao::monthlySums(const QString& rowsSql, const QString& accountId) {
  std::vector<MonthlyNet> out;
  for (const QueryRow& r : db_.customSelect(byLocalMonth(rowsSql), {accountId, sixMonthWindowStart()}))
    out.push_back(MonthlyNet{static_cast<int>(r.integer(QStringLiteral("y"))),
                             static_cast<int>(r.integer(QStringLiteral("m"))), r.real(QStringLiteral("total"))});
  return out;
}

// Expenses enter negated, so 500 received and 120 and 80 spent in one month give 300. UNION ALL
// matters: UNION would merge two entries with equal time and amount.
std::vector<MonthlyNet> DashboardDao::getMonthlyNetForAccount(const QString& accountId) {
  // Transfers and every status count: this is the account's own movement.
  return monthlySums(QStringLiteral("SELECT received_date AS t, amount FROM money_received WHERE bank_account_id = ?1 "
                                    "AND is_hidden = 0 AND received_date >= ?2 "
                                    "UNION ALL SELECT date AS t, -amount AS amount FROM expenses "
                                    "WHERE bank_account_id = ?1 AND is_hidden = 0 AND date >= ?2"),
                     accountId);
}

Subscription DashboardDao::watchMonthlyNetForAccount(const QString& accountId,
                                                     dao::OnData<std::vector<MonthlyNet>> onData,
                                                     ErrorHandler onError) {
  // The id is captured by value because the query runs again after this call returns. The window
  // start is worked out on each run, so it moves on with the month.
  return db_.watch<std::vector<MonthlyNet>>(
      {"money_received", "expenses"}, [*this, accountId]() mutable { return getMonthlyNetForAccount(accountId); },
      std::move(onData), std::move(onError));
}

std::vector<MonthlyNet> DashboardDao::getMonthlyInterestForAccount(const QString& accountId) {
  // Interest of every kind the year's interest counts.
  return monthlySums(QStringLiteral("SELECT received_date AS t, amount FROM money_received WHERE bank_account_id = ?1 "
                                    "AND is_hidden = 0 AND received_date >= ?2 AND ") +
                         interestKindSql(),
                     accountId);
}

}  // namespace cw
