// One record each for income, loans, investments and savings of a period,
// and the long-run expense averages.
#include <QSet>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/analytics_dao.h"
#include "core/database/sql_fragments.h"
#include "core/schedule/schedule_dates.h"

namespace cw {

IncomeAnalyticsSummary AnalyticsDao::getIncomeAnalytics(qint64 start, qint64 end) {
  const SqlParams p{start, end};
  IncomeAnalyticsSummary out;
  const QueryRow pay = db_.customSelect(QStringLiteral("SELECT COUNT(*) AS n, COALESCE(SUM(gross), 0.0) AS gross, "
                                                       "COALESCE(SUM(net), 0.0) AS net FROM income_periods "
                                                       "WHERE is_hidden = 0 AND pay_date >= ?1 AND pay_date < ?2"),
                                        p)
                           .front();
  out.paycheckCount = int(pay.integer("n"));
  out.grossTotal = pay.real("gross");
  out.netTotal = pay.real("net");
  for (const QueryRow& r : db_.customSelect(
           QStringLiteral("SELECT source_type, SUM(amount) AS total FROM money_received WHERE is_hidden = 0 AND ") +
               sql::notTransferIncomeSql() +
               QStringLiteral(" AND received_date >= ?1 AND received_date < ?2 GROUP BY source_type"),
           p)) {
    out.bySourceType[r.text("source_type")] = r.real("total");
    out.moneyReceivedTotal += r.real("total");
  }
  out.cardCreditsTotal =
      sumOf(QStringLiteral("SELECT COALESCE(SUM(amount), 0.0) FROM (") + sql::cardCreditRowsSql() + u')', p);
  return out;
}

LoanAnalyticsSummary AnalyticsDao::getLoanAnalytics(qint64 start, qint64 end) {
  LoanAnalyticsSummary out;
  for (const QueryRow& r : db_.customSelect(QStringLiteral("SELECT name, principal, current_balance FROM loans "
                                                           "WHERE is_hidden = 0 ORDER BY current_balance DESC"))) {
    out.loans.push_back({r.text("name"), r.real("principal"), r.real("current_balance")});
    out.totalBalance += r.real("current_balance");
  }
  out.paymentsTotal = sumOf(QStringLiteral("SELECT COALESCE(SUM(amount), 0.0) FROM loan_payments "
                                           "WHERE is_hidden = 0 AND payment_date >= ?1 AND payment_date < ?2"),
                            {start, end});
  return out;
}

InvestmentAnalyticsSummary AnalyticsDao::getInvestmentAnalytics(qint64 start, qint64 end) {
  InvestmentAnalyticsSummary out;
  const QueryRow r = db_.customSelect(QStringLiteral(
                                          "SELECT COALESCE(SUM(b), 0.0) AS total, COUNT(b) AS n FROM (\n"
                                          "  SELECT (SELECT s.balance FROM investment_snapshots s\n"
                                          "          WHERE s.account_id = a.id AND s.is_hidden = 0\n"
                                          "          ORDER BY s.snapshot_date DESC, s.last_modified DESC LIMIT 1) AS b\n"
                                          "  FROM investment_accounts a WHERE a.is_hidden = 0)"))
                         .front();
  out.totalBalance = r.real("total");
  out.accountCount = int(r.integer("n"));
  out.contributionsTotal =
      sumOf(QStringLiteral("SELECT COALESCE(SUM(employee_contribution + COALESCE(employer_match, 0.0)), 0.0) "
                           "FROM four_oh_one_k_contributions "
                           "WHERE is_hidden = 0 AND period_start >= ?1 AND period_start < ?2"),
            {start, end});
  return out;
}

double AnalyticsDao::getSavingsTotal(qint64 start, qint64 end) {
  // Money put into savings, however it was entered: the savings entries in;
  // a logged transfer into a savings account (a goal account, or of a
  // savings kind) from an account that is not one, as a move between
  // savings accounts saves nothing new and a placeholder for a planned move
  // moved nothing; and, where no transfer joins the two sides (a
  // statement's credit marked as a transfer), the credit on the savings
  // account: the money came in once, so its outgoing side is not counted.
  const auto savingsAccount = [](const QString& a) -> QString {
    return QStringLiteral("COALESCE(") + a + QStringLiteral(".is_goal_account = 1 OR LOWER(TRIM(") + a +
           QStringLiteral(".account_type)) IN ('savings', 'money_market', 'hysa', 'cd'), 0)");
  };
  static const QString sql =
      QStringLiteral("SELECT (SELECT COALESCE(SUM(amount), 0.0) FROM savings_entries "
                     "WHERE is_hidden = 0 AND direction = ?3 AND entry_date >= ?1 AND entry_date < ?2) + "
                     "(SELECT COALESCE(SUM(t.amount), 0.0) FROM bank_transfers t "
                     "JOIN bank_accounts a ON a.id = t.to_account_id "
                     "LEFT JOIN bank_accounts f ON f.id = t.from_account_id "
                     "WHERE t.is_hidden = 0 AND t.expense_id <> '' AND t.money_received_id <> '' "
                     "AND t.transfer_date >= ?1 AND t.transfer_date < ?2 AND ") +
      savingsAccount(QStringLiteral("a")) + QStringLiteral(" AND NOT ") + savingsAccount(QStringLiteral("f")) +
      QStringLiteral(") + (SELECT COALESCE(SUM(r.amount), 0.0) FROM money_received r "
                     "JOIN bank_accounts a ON a.id = r.bank_account_id "
                     "WHERE r.is_hidden = 0 AND r.transfer_id IS NULL AND r.received_date >= ?1 "
                     "AND r.received_date < ?2 AND (r.source_type = 'transfer' OR COALESCE(r.category_id, '') IN (") +
      sql::transferCategoryIdsSql() + QStringLiteral(")) AND ") + savingsAccount(QStringLiteral("a")) +
      QStringLiteral(")");
  return sumOf(sql, {start, end, QStringLiteral("in")});
}

int AnalyticsDao::getLoanPaymentCount(qint64 start, qint64 end) {
  return int(db_.customSelect(QStringLiteral("SELECT COUNT(*) FROM loan_payments "
                                             "WHERE is_hidden = 0 AND payment_date >= ?1 AND payment_date < ?2"),
                              {start, end})
                 .front()
                 .at(0)
                 .toInteger());
}

namespace {

// The FIRE figures' window: the twelve full local months before this one,
// and its rows (for a WHERE; ?first and ?last bound the months asked).
struct FireWindow {
  SqlParams bounds;
  QString rows(int first, int last) const {
    return QStringLiteral("FROM expenses WHERE is_hidden = 0 AND ") + sql::notTransferExpenseSql() +
           QStringLiteral(" AND COALESCE(created_ts, date) >= ?%1 AND COALESCE(created_ts, date) < ?%2")
               .arg(first)
               .arg(last);
  }
  // Whether each month holds a row: a seek each on the recorded-time index.
  QString monthsSql() const {
    QString sql = QStringLiteral("0");
    for (int m = 1; m <= 12; ++m) sql += QStringLiteral(" + EXISTS(SELECT 1 ") + rows(m, m + 1) + u')';
    return sql;
  }
};

FireWindow fireWindow() {
  const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs()).date();
  const QDate thisMonth(today.year(), today.month(), 1);
  FireWindow w;
  for (int m = 12; m >= 0; --m) w.bounds.push_back(localMidnight(thisMonth.addMonths(-m)).toMSecsSinceEpoch());
  return w;
}

}  // namespace

FireExpenseData AnalyticsDao::getFireExpenseData() {
  // Months of the local calendar, so the window never counts a 13th month:
  // the total over the twelve, and whether each month holds a row (a seek
  // each on the recorded-time index, not a local-time conversion per row).
  const FireWindow w = fireWindow();
  const QString sql = QStringLiteral("SELECT (SELECT COALESCE(SUM(amount), 0.0) ") + w.rows(1, 13) +
                      QStringLiteral(") AS total, ") + w.monthsSql();
  const QueryRow r = db_.customSelect(sql + QStringLiteral(" AS months"), w.bounds).front();
  const int months = int(r.integer("months"));
  if (months == 0) return {};
  return {r.real("total") / months, months};
}

FireExpenseData AnalyticsDao::getFireExpenseDataUntil(const std::function<bool(const FireExpenseData&)>& settled) {
  const FireWindow w = fireWindow();
  const int months =
      int(db_.customSelect(QStringLiteral("SELECT ") + w.monthsSql() + QStringLiteral(" AS months"), w.bounds)
              .front()
              .integer("months"));
  if (months == 0) return {};
  // Rows read in another order than the SQL sum's add up with other
  // rounding: scaled by this, a partial total stays under the SQL total of
  // all the rows (the rounding of a sum of n amounts of one sign is under
  // n x 2^-53 of it). Asked now and then whether the rest still matters.
  constexpr double kUnderRounding = 1.0 - 0x1p-30;
  double total = 0.0;
  std::optional<FireExpenseData> decided;
  int unasked = 0;
  db_.connection().forEachRowWhile(QStringLiteral("SELECT amount ") + w.rows(1, 13), w.bounds,
                                   [&](const RowCursor& c) {
                                     total += c.real(0);
                                     if (++unasked < 64) return true;
                                     unasked = 0;
                                     const FireExpenseData partial{total * kUnderRounding / months, months};
                                     if (settled(partial)) decided = partial;
                                     return !decided;
                                   });
  return decided ? *decided : getFireExpenseData();
}

QHash<QString, double> AnalyticsDao::getCategoryMonthlyAverages() {
  const QueryRow span = db_.customSelect(QStringLiteral("SELECT MIN(date) AS lo, MAX(date) AS hi FROM expenses "
                                                        "WHERE is_hidden = 0 AND ") +
                                         sql::notTransferExpenseSql())
                            .front();
  QHash<QString, double> out;
  const auto lo = span.integerOrNull("lo");
  const auto hi = span.integerOrNull("hi");
  if (!lo || !hi) return out;
  const double days = double(*hi - *lo) / 86'400'000.0;
  if (days < 40) return out;
  for (const QueryRow& r : db_.customSelect(QStringLiteral("SELECT category_id, SUM(amount) AS total FROM (") +
                                            sql::spendRowsSql(sql::allTime) +
                                            QStringLiteral(") WHERE amount > 0 AND category_id IS NOT NULL "
                                                           "GROUP BY category_id")))
    out.insert(r.text("category_id"), r.real("total") * 30.0 / days);
  return out;
}

}  // namespace cw
