#include "core/database/sql_fragments.h"

#include "core/database/daos/cc_models.h"

namespace cw::sql {

const QString& transferCategoryIdsSql() {
  static const QString ids = QStringLiteral("'internal-transfer', 'savings-transfers'");
  return ids;
}

QString notTransferExpenseSql(const QString& prefix) {
  return prefix + QStringLiteral("transfer_id IS NULL AND COALESCE(") + prefix +
         QStringLiteral("category_id, '') NOT IN (") + transferCategoryIdsSql() + u')';
}

QString notTransferIncomeSql(const QString& prefix) {
  return prefix + QStringLiteral("transfer_id IS NULL AND ") + prefix + QStringLiteral("source_type <> '") +
         QStringLiteral("transfer") + QStringLiteral("' AND COALESCE(") + prefix +
         QStringLiteral("category_id, '') NOT IN (") + transferCategoryIdsSql() + u')';
}

QString spendingExpenseSql(const QString& e) {
  return notTransferExpenseSql(e) + QStringLiteral(" AND ") + e + QStringLiteral("cc_payment_id IS NULL AND ") + e +
         QStringLiteral("cc_payment_batch_id IS NULL AND COALESCE(") + e +
         QStringLiteral("category_id, '') <> 'cc-payments'");
}

QString inPeriod(const QString& column) {
  return column + QStringLiteral(" >= ?1 AND ") + column + QStringLiteral(" < ?2");
}

QString allTime(const QString&) { return QStringLiteral("1"); }

namespace {

// With no visible split (the common case) the test is settled once per
// statement, not looked up row by row.
QString notSplitParentSql() {
  return QStringLiteral(
      "\n      AND (NOT EXISTS (SELECT 1 FROM expense_splits WHERE is_hidden = 0)\n"
      "           OR e.rowid NOT IN (SELECT p.rowid FROM expense_splits xs\n"
      "                              CROSS JOIN expenses p ON p.id = xs.expense_id WHERE xs.is_hidden = 0))");
}

}  // namespace

// The unary plus keeps the planner off the low-selectivity is_hidden indexes
// and, for card charges, off the status index (billed and paid are nearly
// every charge), so the date indexes drive the period scans; the split rows
// are few, so they drive their own branch (CROSS JOIN keeps that order)
// instead of a second walk over the period.
//
// Split parents are left out by row id: every index carries it, so a sum
// over a covering index never has to visit the table for the expense id.
QString spendingExpenseRowSql() {
  return QStringLiteral("+e.is_hidden = 0 AND ") + spendingExpenseSql() + notSplitParentSql();
}

QString spendingExpenseFlagSql(const QString& prefix) {
  return u'(' + prefix + QStringLiteral("is_hidden = 0 AND ") + spendingExpenseSql(prefix) + u')';
}

QString spendingExpenseSumRowSql() { return spendingExpenseFlagSql() + QStringLiteral(" = 1") + notSplitParentSql(); }

// A card's opening balance (written when the card is set up) is debt from
// before, not spending of the day it was entered.
QString openingBalanceChargeSql(const QString& prefix) {
  return prefix + QStringLiteral("merchant = '") + QLatin1String(kOpeningBalanceMerchant) + QStringLiteral("' AND ") +
         prefix + QStringLiteral("category_id IS NULL AND ") + prefix + QStringLiteral("subscription_id IS NULL");
}

QString notOpeningBalanceChargeSql(const QString& prefix) {
  return QStringLiteral("NOT (") + openingBalanceChargeSql(prefix) + u')';
}

QString spendingChargeFlagSql(const QString& p) {
  return u'(' + p + QStringLiteral("is_hidden = 0 AND ") + p + QStringLiteral("status IN ('billed', 'paid') AND ") + p +
         QStringLiteral("amount > 0 AND ") + notOpeningBalanceChargeSql(p) + u')';
}

QString spendingChargeRowSql(const QString& prefix) {
  return u'+' + prefix + QStringLiteral("is_hidden = 0 AND +") + prefix +
         QStringLiteral("status IN ('billed', 'paid') AND ") + prefix + QStringLiteral("amount > 0 AND ") +
         notOpeningBalanceChargeSql(prefix);
}

QString splitSpendRowsSql(const PeriodCondition& period) {
  return QStringLiteral(
             "\n    SELECT e.date AS d, s.amount AS amount, s.category_id AS category_id, e.merchant AS merchant,\n"
             "           e.bank_account_id AS source_id, 'bank' AS source\n"
             "    FROM expense_splits s CROSS JOIN expenses e ON e.id = s.expense_id\n"
             "    WHERE s.is_hidden = 0 AND +e.is_hidden = 0 AND ") +
         spendingExpenseSql() + QStringLiteral(" AND ") + period(QStringLiteral("+e.date")) + u'\n';
}

namespace {

QString spendRowsWith(const QString& expenseRow, const PeriodCondition& period) {
  return QStringLiteral(
             "\n    SELECT e.date AS d, e.amount AS amount, e.category_id AS category_id, e.merchant AS merchant,\n"
             "           e.bank_account_id AS source_id, 'bank' AS source\n"
             "    FROM expenses e\n"
             "    WHERE ") +
         expenseRow + QStringLiteral(" AND ") + period(QStringLiteral("e.date")) +
         QStringLiteral("\n    UNION ALL") + splitSpendRowsSql(period) +
         QStringLiteral(
             "    UNION ALL\n"
             "    SELECT charge_date, amount, category_id, merchant, card_id, 'card'\n"
             "    FROM cc_charges\n"
             "    WHERE ") +
         spendingChargeRowSql() + QStringLiteral(" AND ") + period(QStringLiteral("charge_date")) + u'\n';
}

}  // namespace

QString spendRowsSql(const PeriodCondition& period) { return spendRowsWith(spendingExpenseRowSql(), period); }

QString categorySpendRowsSql(const PeriodCondition& period) {
  return spendRowsWith(spendingExpenseSumRowSql(), period);
}

QString bankSpendAmountRowsSql(const PeriodCondition& period) {
  return QStringLiteral(
             "\n    SELECT e.date AS d, e.amount AS amount, e.category_id AS category_id\n"
             "    FROM expenses e\n"
             "    WHERE ") +
         spendingExpenseSumRowSql() + QStringLiteral(" AND ") + period(QStringLiteral("e.date")) +
         QStringLiteral(
             "\n    UNION ALL\n"
             "    SELECT e.date, s.amount, s.category_id\n"
             "    FROM expense_splits s CROSS JOIN expenses e ON e.id = s.expense_id\n"
             "    WHERE s.is_hidden = 0 AND +e.is_hidden = 0 AND ") +
         spendingExpenseSql() + QStringLiteral(" AND ") + period(QStringLiteral("+e.date"));
}

QString spendAmountRowsSql(const PeriodCondition& period) {
  return bankSpendAmountRowsSql(period) +
         QStringLiteral(
             "\n    UNION ALL\n"
             "    SELECT charge_date, amount, category_id\n"
             "    FROM cc_charges\n"
             "    WHERE ") +
         spendingChargeRowSql() + QStringLiteral(" AND ") + period(QStringLiteral("charge_date")) + u'\n';
}

QString creditChargeSql() { return QStringLiteral("amount < 0"); }

QString paymentOwnMoneyRowSql(const QString& prefix) {
  return prefix + QStringLiteral("kind = 'charge' AND ") + prefix + QStringLiteral("amount > 0 AND ") + prefix +
         QStringLiteral("source_charge_id IS NULL");
}

// Through the credits' own date index: they are few, so only they are
// visited, by day then as written, the order the sum always had.
QString cardCreditRowsSql() {
  return QStringLiteral(
             "\n    SELECT charge_date AS d, -amount AS amount, category_id\n"
             "    FROM cc_charges\n"
             "    WHERE +is_hidden = 0 AND +status IN ('billed', 'paid') AND ") +
         creditChargeSql() + QStringLiteral(" AND ") + notPaymentCreditSql() +
         QStringLiteral("\n      AND charge_date >= ?1 AND charge_date < ?2\n");
}

QString chargeOpenAmountSql(const QString& prefix) {
  return u'(' + prefix + QStringLiteral("amount - COALESCE(") + prefix + QStringLiteral("paid_amount, 0.0))");
}

QString notPaymentCreditSql(const QString& prefix) {
  return QStringLiteral("COALESCE(") + prefix + QStringLiteral("charge_type, '') <> '") +
         QLatin1String(kPaymentCreditType) + u'\'';
}

QString expenseLowersSumSql() {
  return QStringLiteral("NOT (typeof(amount) IN ('integer', 'real') AND amount >= 0)");
}

}  // namespace cw::sql
