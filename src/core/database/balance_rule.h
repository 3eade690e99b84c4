#pragma once

#include <QString>

// Which money rows a bank balance counts, stated once. Every balance reads
// its rows through these: the True Available Balance and its bank-only
// figure, each account's estimate and its written-out terms, the
// per-account sums of the snapshot entry, the snapshot summary's pending
// figures and the available-balance breakdown.
//
// - Posted rows count by their date, inside the balance's window.
// - Money out not yet posted at the bank (an expense whose bank status is
//   "pending", a card payment whose bank payment status is "pending") counts
//   at once and whatever its date, as a card's pending charges do: no
//   snapshot can hold it yet, and it is gone from what can be spent.
// - Money in not yet posted (a paycheck or money received in status
//   "pending") counts only once it posts, except the incoming side of a
//   transfer, which moves with its outgoing side.
// - A card payment whose bank side was reverted counts nowhere.
namespace cw::sql {

enum class BalanceRow { expense, cardPayment, paycheck, moneyReceived };

// The row's date column ("date", "payment_date", "pay_date", "received_date").
QString balanceDateColumn(BalanceRow row);
// A row of the kind (columns under `prefix`) that counts when dated in the
// window; "1" when its status does not matter.
QString balanceDatedSql(BalanceRow row, const QString& prefix = {});
// A row that counts whatever its date; "0" for none.
QString balancePendingSql(BalanceRow row, const QString& prefix = {});

// The rows (one column, "amount", from the expression `amount`) of `from`
// that meet `where` (visibility, account, kind) and count in a balance over
// the window [lo, hi], no upper bound when `hi` is empty: those dated in it
// by balanceDatedSql, then those dated outside it by balancePendingSql. Two
// selects, so the dated one keeps to the date indexes and the other reads
// only the few pending rows. Columns of the rows are under `prefix`.
QString balanceRowsSql(BalanceRow row, const QString& from, const QString& prefix, const QString& amount,
                       const QString& where, const QString& lo, const QString& hi = {});
// The sum of those rows, 0.0 for none, as one expression.
QString balanceSumSql(BalanceRow row, const QString& from, const QString& prefix, const QString& amount,
                      const QString& where, const QString& lo, const QString& hi = {});
// The sum of the rows of several balanceRowsSql texts, exact (exact_total).
QString balanceRowsTotalSql(const QString& rows);

// The `column` of the first visible snapshot of the bank account `account`
// (smallest snapshot_date, then smallest last_modified): the anchor the
// balances count from.
QString firstSnapshotSql(const QString& column, const QString& account);

// The pending money out of the bank account ?1, whatever its date, as two
// sums: its expenses not yet posted (not those recording a card payment: the
// payment counts instead), and its card payments not yet posted, on visible
// cards.
QString accountPendingExpensesSql();
QString accountPendingCardPaymentsSql();

}  // namespace cw::sql
