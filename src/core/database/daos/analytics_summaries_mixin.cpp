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
  return sumOf(QStringLiteral("SELECT COALESCE(SUM(amount), 0.0) FROM savings_entries "
                              "WHERE is_hidden = 0 AND direction = ?3 AND entry_date >= ?1 AND entry_date < ?2"),
               {start, end, QStringLiteral("in")});
}

int AnalyticsDao::getLoanPaymentCount(qint64 start, qint64 end) {
  return int(db_.customSelect(QStringLiteral("SELECT COUNT(*) FROM loan_payments "
                                             "WHERE is_hidden = 0 AND payment_date >= ?1 AND payment_date < ?2"),
                              {start, end})
                 .front()
                 .at(0)
                 .toInteger());
}

FireExpenseData AnalyticsDao::getFireExpenseData() {
  const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs()).date();
  const QDate thisMonth(today.year(), today.month(), 1);
  // Months of the local calendar, so the window never counts a 13th month:
  // the total over the twelve, and whether each month holds a row (a seek
  // each on the recorded-time index, not a local-time conversion per row).
  const QString rows = QStringLiteral("FROM expenses WHERE is_hidden = 0 AND ") + sql::notTransferExpenseSql() +
                       QStringLiteral(" AND COALESCE(created_ts, date) >= ?%1 AND COALESCE(created_ts, date) < ?%2");
  SqlParams bounds;
  for (int m = 12; m >= 0; --m) bounds.push_back(localMidnight(thisMonth.addMonths(-m)).toMSecsSinceEpoch());
  QString sql = QStringLiteral("SELECT (SELECT COALESCE(SUM(amount), 0.0) ") + rows.arg(1).arg(13) +
                QStringLiteral(") AS total, 0");
  for (int m = 1; m <= 12; ++m) sql += QStringLiteral(" + EXISTS(SELECT 1 ") + rows.arg(m).arg(m + 1) + u')';
  const QueryRow r = db_.customSelect(sql + QStringLiteral(" AS months"), bounds).front();
  const int months = int(r.integer("months"));
  if (months == 0) return {};
  return {r.real("total") / months, months};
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
