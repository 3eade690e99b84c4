#include "core/database/balance_rule.h"

namespace cw::sql {

QString balanceDateColumn(BalanceRow row) {
  switch (row) {
    case BalanceRow::expense: return QStringLiteral("date");
    case BalanceRow::cardPayment: return QStringLiteral("payment_date");
    case BalanceRow::paycheck: return QStringLiteral("pay_date");
    case BalanceRow::moneyReceived: return QStringLiteral("received_date");
  }
  return {};
}

QString balanceDatedSql(BalanceRow row, const QString& p) {
  switch (row) {
    case BalanceRow::expense: return QStringLiteral("1");
    case BalanceRow::cardPayment: return p + QStringLiteral("bank_payment_status != 'reverted'");
    case BalanceRow::paycheck: return u'(' + p + QStringLiteral("status IS NULL OR ") + p + QStringLiteral("status = 'posted')");
    case BalanceRow::moneyReceived:
      return u'(' + p + QStringLiteral("status IS NULL OR ") + p + QStringLiteral("status = 'posted' OR ") + p +
             QStringLiteral("transfer_id IS NOT NULL)");
  }
  return QStringLiteral("0");
}

QString balancePendingSql(BalanceRow row, const QString& p) {
  switch (row) {
    case BalanceRow::expense: return p + QStringLiteral("bank_status = 'pending'");
    case BalanceRow::cardPayment: return p + QStringLiteral("bank_payment_status = 'pending'");
    case BalanceRow::paycheck: return QStringLiteral("0");
    case BalanceRow::moneyReceived:
      return p + QStringLiteral("transfer_id IS NOT NULL AND ") + p + QStringLiteral("status = 'pending'");
  }
  return QStringLiteral("0");
}

QString balanceRowsSql(BalanceRow row, const QString& from, const QString& p, const QString& amount,
                       const QString& where, const QString& lo, const QString& hi) {
  const QString date = p + balanceDateColumn(row);
  const QString head = QStringLiteral("SELECT ") + amount + QStringLiteral(" AS amount FROM ") + from +
                       QStringLiteral(" WHERE ") + where + QStringLiteral(" AND ");
  QString dated = head + date + QStringLiteral(" >= ") + lo;
  if (!hi.isEmpty()) dated += QStringLiteral(" AND ") + date + QStringLiteral(" <= ") + hi;
  if (const QString status = balanceDatedSql(row, p); status != u"1") dated += QStringLiteral(" AND ") + status;
  const QString pending = balancePendingSql(row, p);
  if (pending == u"0") return dated;
  // A window without a start (no snapshot yet) takes no row at all.
  QString outside = date + QStringLiteral(" < ") + lo;
  if (!hi.isEmpty()) outside = u'(' + outside + QStringLiteral(" OR ") + date + QStringLiteral(" > ") + hi + u')';
  return dated + QStringLiteral(" UNION ALL ") + head + pending + QStringLiteral(" AND ") + outside;
}

// Exact, so the sum read from the rows equals the one kept in memory.
QString balanceRowsTotalSql(const QString& rows) {
  return QStringLiteral("(SELECT COALESCE(exact_total(amount), 0.0) FROM (") + rows + QStringLiteral("))");
}

QString balanceSumSql(BalanceRow row, const QString& from, const QString& p, const QString& amount,
                      const QString& where, const QString& lo, const QString& hi) {
  return balanceRowsTotalSql(balanceRowsSql(row, from, p, amount, where, lo, hi));
}

QString firstSnapshotSql(const QString& column, const QString& account) {
  return QStringLiteral(
             "(SELECT s.%1 FROM bank_snapshots s WHERE s.account_id = %2 AND s.is_hidden = 0 "
             "ORDER BY s.snapshot_date ASC, s.last_modified ASC LIMIT 1)")
      .arg(column, account);
}

QString accountPendingExpensesSql() {
  return QStringLiteral(
             "(SELECT COALESCE(SUM(amount), 0.0) FROM expenses WHERE is_hidden = 0 AND bank_account_id = ?1 AND ") +
         balancePendingSql(BalanceRow::expense) + QStringLiteral(" AND cc_payment_id IS NULL)");
}

QString accountPendingCardPaymentsSql() {
  return QStringLiteral(
             "(SELECT COALESCE(SUM(p.amount), 0.0) FROM cc_payments p JOIN credit_cards c ON c.id = p.card_id "
             "AND c.is_hidden = 0 WHERE p.is_hidden = 0 AND p.source_bank_account_id = ?1 AND ") +
         balancePendingSql(BalanceRow::cardPayment, QStringLiteral("p.")) + u')';
}

}  // namespace cw::sql
