#pragma once

#include <QString>
#include <functional>

namespace cw::sql {

// The shared definitions of spending and income that every total embeds.

// 'internal-transfer', 'savings-transfers'
const QString& transferCategoryIdsSql();

QString notTransferExpenseSql(const QString& prefix = {});
QString notTransferIncomeSql(const QString& prefix = {});
// For expenses aliased `e`: not a transfer and not the bank side of a card payment.
QString spendingExpenseSql(const QString& prefix = QStringLiteral("e."));
// A visible expense that counts as spending (splits aside), as one
// expression: the spending indexes are built on it, so a sum that seeks
// "<it> = 1" tests nothing per row.
QString spendingExpenseFlagSql(const QString& prefix = QStringLiteral("e."));

using PeriodCondition = std::function<QString(const QString& column)>;
// column >= ?1 AND column < ?2
QString inPeriod(const QString& column);
// "1"
QString allTime(const QString& column);

// Columns d, amount, category_id, merchant, source_id, source.
QString spendRowsSql(const PeriodCondition& period);
// The same rows for a read of one category ("category_id = ?"): the
// expenses seek the spending index by category and come in its order.
QString categorySpendRowsSql(const PeriodCondition& period);
// The same rows with only d, amount and category_id: sums over them read
// the covering date indexes and never visit the tables' rows.
QString spendAmountRowsSql(const PeriodCondition& period);
// Their expense and split rows alone (the first two parts of the above).
QString bankSpendAmountRowsSql(const PeriodCondition& period);
// The parts of those rows: an expense row of `e` that counts as spending (its
// visible splits count instead of it), a card charge that counts (columns
// prefixed by `prefix`), and the split rows (same columns as above).
QString spendingExpenseRowSql();
// The same rows of `e` through the spending indexes, in the order of the
// date and category indexes above (their other columns are equal there).
QString spendingExpenseSumRowSql();
QString spendingChargeRowSql(const QString& prefix = {});
// A card charge that counts, as one expression (see spendingExpenseFlagSql).
QString spendingChargeFlagSql(const QString& prefix = {});
// A card's opening balance (the charge written when the card is set up), as
// the condition idx_cc_charges_opening_balance is made of.
QString openingBalanceChargeSql(const QString& prefix = {});
QString splitSpendRowsSql(const PeriodCondition& period);
// Columns d, amount (positive), category_id; period always ?1..?2.
QString cardCreditRowsSql();
// A card charge below zero (a refund, cashback, a payment's credit), as the
// condition idx_cc_charges_credit_date is made of.
QString creditChargeSql();
// A card payment's placement row (of cc_payment_placements, columns
// prefixed by `prefix`) that puts the payment's own money on a charge: no
// credit it spent or counted, no credit it left.
QString paymentOwnMoneyRowSql(const QString& prefix = {});

// An expense amount that could lower a running sum: below zero, or not a
// plain number (a text's leading digits can read as one below zero).
QString expenseLowersSumSql();

// What an open card charge (columns under `prefix`) still counts for on its
// card: its amount less what payments have already placed on it. A credit
// (a refund, or money a payment left over) counts with its negative amount.
QString chargeOpenAmountSql(const QString& prefix = {});
// Not the credit a payment left on its card (money of the payment, not a
// refund or cashback).
QString notPaymentCreditSql(const QString& prefix = {});

}  // namespace cw::sql
