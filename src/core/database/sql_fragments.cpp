#include "core/database/sql_fragments.h"

namespace cw::sql {

const QString& transferCategoryIdsSql() {
  static const QString ids = QStringLiteral("'internal-transfer', 'savings-transfers'");
  return ids;
}

QString notTransferExpenseSql(const QString& prefix) {
  return prefix + QStringLiteral("transfer_id IS NULL AND COALESCE(") + prefix + QStringLiteral("category_id, '') NOT IN (") +
         transferCategoryIdsSql() + u')';
}

QString notTransferIncomeSql(const QString& prefix) {
  return prefix + QStringLiteral("transfer_id IS NULL AND ") + prefix + QStringLiteral("source_type <> '") +
         QStringLiteral("transfer") + QStringLiteral("' AND COALESCE(") + prefix +
         QStringLiteral("category_id, '') NOT IN (") + transferCategoryIdsSql() + u')';
}

QString spendingExpenseSql() {
  const QString e = QStringLiteral("e.");
  return notTransferExpenseSql(e) + QStringLiteral(" AND ") + e + QStringLiteral("cc_payment_id IS NULL AND ") + e +
         QStringLiteral("cc_payment_batch_id IS NULL AND COALESCE(") + e + QStringLiteral("category_id, '') <> 'cc-payments'");
}

QString inPeriod(const QString& column) { return column + QStringLiteral(" >= ?1 AND ") + column + QStringLiteral(" < ?2"); }

QString allTime(const QString&) { return QStringLiteral("1"); }

// The unary plus keeps the planner off the low-selectivity is_hidden indexes
// and, for card charges, off the status index (billed and paid are nearly
// every charge), so the date indexes drive the period scans; the split rows
// are few, so they drive their own branch (CROSS JOIN keeps that order)
// instead of a second walk over the period.
QString spendRowsSql(const PeriodCondition& period) {
  return QStringLiteral(
             "\n    SELECT e.date AS d, e.amount AS amount, e.category_id AS category_id, e.merchant AS merchant,\n"
             "           e.bank_account_id AS source_id, 'bank' AS source\n"
             "    FROM expenses e\n"
             "    WHERE +e.is_hidden = 0 AND ") +
         spendingExpenseSql() + QStringLiteral(" AND ") + period(QStringLiteral("e.date")) +
         QStringLiteral(
             "\n      AND e.id NOT IN (SELECT xs.expense_id FROM expense_splits xs\n"
             "                       WHERE xs.is_hidden = 0 AND xs.expense_id IS NOT NULL)\n"
             "    UNION ALL\n"
             "    SELECT e.date, s.amount, s.category_id, e.merchant, e.bank_account_id, 'bank'\n"
             "    FROM expense_splits s CROSS JOIN expenses e ON e.id = s.expense_id\n"
             "    WHERE s.is_hidden = 0 AND +e.is_hidden = 0 AND ") +
         spendingExpenseSql() + QStringLiteral(" AND ") + period(QStringLiteral("+e.date")) +
         QStringLiteral(
             "\n    UNION ALL\n"
             "    SELECT charge_date, amount, category_id, merchant, card_id, 'card'\n"
             "    FROM cc_charges\n"
             "    WHERE +is_hidden = 0 AND +status IN ('billed', 'paid') AND amount > 0 AND ") +
         period(QStringLiteral("charge_date")) + u'\n';
}

QString cardCreditRowsSql() {
  return QStringLiteral(
      "\n    SELECT charge_date AS d, -amount AS amount, category_id\n"
      "    FROM cc_charges\n"
      "    WHERE is_hidden = 0 AND +status IN ('billed', 'paid') AND amount < 0\n"
      "      AND charge_date >= ?1 AND charge_date < ?2\n");
}

}  // namespace cw::sql
