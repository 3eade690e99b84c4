#pragma once

#include <QString>
#include <optional>

// Which money rows a bank balance counts, stated once. Every balance reads
// its rows through these: the True Available Balance and its bank-only
// figure, each account's estimate and its written-out terms, the
// per-account sums of the snapshot entry, the snapshot summary's income
// and pending figures and the available-balance breakdown.
//
// - Posted rows count by their date, inside the balance's window, which for
//   them opens when its snapshot was recorded if that came within the day
//   before the snapshot's own date (a check-in, stamped late in its day,
//   holds what happened before it was taken, not what was entered after it).
// - Money out not yet posted at the bank (an expense whose bank status is
//   "pending", a card payment whose bank payment status is "pending") counts
//   at once and whatever its date, as a card's pending charges do, when it
//   was recorded no earlier than the snapshot the balance starts from: that
//   snapshot cannot hold it, and it is gone from what can be spent. One
//   recorded before is held by the snapshot (a check-in at the balance
//   shown), unless the snapshot was recorded after its own date (a
//   statement's) and the row is dated from that date on.
// - Each account's balance starts from its own latest snapshot, in the True
//   Available Balance too; rows of no account start from the earliest one.
// - Money in not yet posted (a paycheck or money received in status
//   "pending") counts only once it posts, except the incoming side of a
//   transfer, which moves with its outgoing side.
// - A card payment whose bank side was reverted counts nowhere.
// - Money that never passed through the user's bank accounts counts nowhere:
//   a row of no account that stands for a loan payment made, or a repayment
//   received, outside them, or for money put into or taken out of an
//   investment account from outside them (a paycheck's 401(k) parts).
namespace cw::sql {

enum class BalanceRow { expense, cardPayment, paycheck, moneyReceived };

// Where a balance's window over posted rows opens: at the snapshot's date
// `lo`, or when it was recorded if that came within the day before.
inline qint64 windowOpensAt(qint64 lo, std::optional<qint64> recorded) {
  return recorded && *recorded < lo && *recorded >= lo - 86'400'000 ? *recorded : lo;
}

// A balance's window: from `lo` to `hi` (no upper bound when empty), started
// by a snapshot recorded at `recorded`; all three are SQL expressions.
// `late`: the window starts at a latest snapshot, so nearly every row is
// dated before it; the rows outside it are then found by their status, not
// by a walk of their dates.
struct BalanceWindow {
  QString lo, hi, recorded;
  bool late = false;
};

// The row's date column ("date", "payment_date", "pay_date", "received_date").
QString balanceDateColumn(BalanceRow row);
// A row of the kind (columns under `prefix`) that counts when dated in the
// window; "1" when its status does not matter.
QString balanceDatedSql(BalanceRow row, const QString& prefix = {});
// A row that counts whatever its date; "0" for none.
QString balancePendingSql(BalanceRow row, const QString& prefix = {});

// A row of the kind that counts nowhere as money from outside the accounts;
// "0" for a kind that has none. Columns under `prefix`; without one, the
// kind's own table names the row.
QString balanceOutsideSql(BalanceRow row, const QString& prefix = {});

// When a row was recorded (its creation, else its last change).
QString balanceRecordedSql(BalanceRow row, const QString& prefix = {});

// A row of the kind, not yet posted, that a balance over the window leaves
// to the snapshot starting it: recorded before that snapshot was, and not
// counted by its date. "0" for a kind that never counts before it posts.
QString balanceHeldSql(BalanceRow row, const QString& prefix, const BalanceWindow& window);

// The window of bank account ?1 from its latest snapshot on, with no upper
// bound: the window its estimate counts in.
BalanceWindow accountLatestSnapshotWindow();

// The window [?2, ?3] of bank account ?1, started by its snapshot dated ?2
// (the last recorded of those that day), or by the figure today's snapshot
// replaced, kept hidden and dated ?2 (BankAccountsDao).
BalanceWindow accountBalanceWindow();
// A figure a same-day save replaced, kept hidden (columns under `prefix`):
// hidden after it was recorded, where a deleted snapshot is hidden as it is
// last written.
QString replacedFigureSql(const QString& prefix);
// When the window of the account `account` from `date` was started, as
// accountBalanceWindow reads it (SQL expressions).
QString windowStartedAtSql(const QString& account, const QString& date);

// Common table expressions, for a WITH: `anchor` (id, balance,
// snapshot_date, recorded), the latest snapshot of each visible bank account
// with include_in_tab = 1 that has one, and `start` (s, recorded), the
// earliest of them.
QString countedAnchorsSql();

// The rows (one column, "amount", from the expression `amount`) of `from`
// that meet `where` (visibility, account, kind) and count in a balance over
// the window: those dated in it by balanceDatedSql, those posted dated
// before it but no earlier than its snapshot was recorded, then
// those dated outside it by balancePendingSql and recorded no earlier than
// its snapshot. Separate selects, so
// the dated one keeps to the date indexes and the other reads only the few
// pending rows. Columns of the rows are under `prefix`.
QString balanceRowsSql(BalanceRow row, const QString& from, const QString& prefix, const QString& amount,
                       const QString& where, const BalanceWindow& window);
// The sum of those rows, 0.0 for none, as one expression.
QString balanceSumSql(BalanceRow row, const QString& from, const QString& prefix, const QString& amount,
                      const QString& where, const BalanceWindow& window);
// The sum of the rows of several balanceRowsSql texts, exact (exact_total).
QString balanceRowsTotalSql(const QString& rows);

// The pending money out of the bank account ?1 that a balance over the
// window counts, as two sums: its expenses not yet posted (not those
// recording a card payment: the payment counts instead), and its card
// payments not yet posted, on visible cards.
QString accountPendingExpensesSql(const BalanceWindow& window);
QString accountPendingCardPaymentsSql(const BalanceWindow& window);

}  // namespace cw::sql
