/*
 * Reads one bank account's transactions and its balance-snapshot summary from the database. Both
 * are SQL texts assembled from small fragment builders, with the account bound as ?1 throughout,
 * so the table aliases used in a fragment must match the query it is placed in. The list path
 * joins expenses, paychecks and money received into one shape, streams the rows through a cursor
 * and turns each into an AccountTransaction. The summary path runs a single one-row query and then
 * asks the account and balance DAOs for a predicted balance. Each watch method hands db_.watch a
 * table list and a closure that repeats the matching read.
 */
#include "core/database/daos/dashboard_account_tx_mixin.h"

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/balance_rule.h"
#include "core/database/cursor_labels.h"
#include "core/database/query_row.h"
#include "core/database/received_kinds.h"

namespace cw {

namespace {

// The date of the account's latest snapshot when it already holds the row
// (`held`), else NULL.
QString heldColumn(const QString& held) {
  // The CASE has no ELSE, so a condition that is false or NULL gives NULL, which later reads as
  // "not held by a snapshot".
  return QStringLiteral("CASE WHEN ") + held + QStringLiteral(" THEN ") + sql::accountLatestSnapshotWindow().lo +
         QStringLiteral(" END");
}

// The text names the aliases e and cp, so it only works in a select that joins cc_payments as cp.
// A linked payment that is hidden leaves cp all NULL; the COALESCE to 0 then makes the row count
// as not held.
QString expenseHeldSql() {
  using sql::BalanceRow;
  // Both branches are tested against the same window, so an expense and a card payment are judged
  // by the same latest snapshot.
  const sql::BalanceWindow first = sql::accountLatestSnapshotWindow();
  // The bank side of a card payment counts as the payment does.
  return heldColumn(QStringLiteral("(CASE WHEN e.cc_payment_id IS NOT NULL THEN COALESCE(") +
                    sql::balanceHeldSql(BalanceRow::cardPayment, QStringLiteral("cp."), first) +
                    QStringLiteral(", 0) ELSE ") + sql::balanceHeldSql(BalanceRow::expense, QStringLiteral("e."), first) +
                    QStringLiteral(" END) = 1"));
}

// Works only where money_received is aliased mr. Paychecks have no such column and select a plain
// NULL in its place.
QString receivedHeldSql() {
  return heldColumn(
      sql::balanceHeldSql(sql::BalanceRow::moneyReceived, QStringLiteral("mr."), sql::accountLatestSnapshotWindow()));
}

// ?1 is the account; `range` restricts each select by its own date column.
QString accountTxSql(const std::function<QString(const QString&)>& range) {
  // UNION ALL matches columns by position and takes their names from the expense select, so a
  // column added to one select must be added at the same place in the other two, in
  // AccountTxColumn and in the label list of accountTxRows. Expenses are negated, so one of 25
  // lists as -25 while income stays positive. For money received, the transfer_to columns carry
  // the account the money came from. `range` is pasted after a WHERE condition, so it must be
  // empty or start with " AND ". The text ends with its ORDER BY, which lets a caller append a
  // LIMIT.
  return QStringLiteral(
             "SELECT * FROM (\n"
             "SELECT 'expense' AS kind, e.id AS id, e.merchant AS label, -e.amount AS amount, e.date AS date_ms,\n"
             "  e.category_id AS category_id, COALESCE(c.name, e.category_id) AS category_name, c.color AS category_color,\n"
             "  CASE WHEN e.cc_payment_id IS NOT NULL OR e.cc_payment_batch_id IS NOT NULL THEN 1 ELSE 0 END AS is_cc_payment,\n"
             "  CASE WHEN (COALESCE(ta.is_goal_account, 0) = 1 OR COALESCE(e.category_id, '') = 'savings-transfers')\n"
             "        AND COALESCE(e.category_id, '') <> 'investments'\n"
             "        AND e.cc_payment_id IS NULL AND e.cc_payment_batch_id IS NULL THEN 1 ELSE 0 END AS is_savings_transfer,\n"
             "  CASE WHEN e.category_id = 'loan-payments' THEN 1 ELSE 0 END AS is_loan_payment,\n"
             "  CASE WHEN e.category_id = 'investments' THEN 1 ELSE 0 END AS is_investment,\n"
             "  cc.card_color AS cc_card_color, e.cc_payment_id AS cc_payment_id, e.cc_payment_batch_id AS cc_payment_batch_id,\n"
             "  e.investment_account_id AS investment_account_id, lp.loan_id AS loan_id,\n"
             "  CASE WHEN bt.id IS NOT NULL THEN 1 ELSE 0 END AS is_internal_transfer,\n"
             "  bt.to_account_id AS transfer_to_account_id, ta.name AS transfer_to_account_name,\n"
             "  CASE WHEN lp.id IS NULL THEN NULL WHEN l.loan_type = 'student' THEN '#1976D2'\n"
             "       WHEN l.loan_type = 'auto' THEN '#F57C00' WHEN l.loan_type = 'personal' THEN '#7B1FA2'\n"
             "       WHEN l.loan_type = 'mortgage' THEN '#388E3C' ELSE '#616161' END AS loan_color,\n"
             "  e.notes AS notes,\n"
             "  CASE WHEN e.bank_status = 'pending' OR cp.bank_payment_status = 'pending' THEN 1 ELSE 0 END AS is_pending,\n"
             "  0 AS is_interest, COALESCE(e.created_ts, e.last_modified) AS lm, ") +
         expenseHeldSql() +
         QStringLiteral(
             " AS held_snapshot_ms\n"
             "FROM expenses e\n"
             "LEFT JOIN categories c ON c.id = e.category_id\n"
             "LEFT JOIN bank_transfers bt ON bt.expense_id = e.id AND bt.is_hidden = 0\n"
             "LEFT JOIN bank_accounts ta ON ta.id = bt.to_account_id AND ta.is_hidden = 0\n"
             "LEFT JOIN cc_payments cp ON cp.id = e.cc_payment_id AND cp.is_hidden = 0\n"
             "LEFT JOIN credit_cards cc ON cc.id = cp.card_id AND cc.is_hidden = 0\n"
             "LEFT JOIN loan_payments lp ON lp.expense_id = e.id AND lp.is_hidden = 0\n"
             "LEFT JOIN loans l ON l.id = lp.loan_id\n"
             "WHERE e.is_hidden = 0 AND e.bank_account_id = ?1") +
         range(QStringLiteral("e.date")) +
         QStringLiteral(
             "\nUNION ALL\n"
             "SELECT 'income', ip.id, COALESCE(ip.income_source, ip.income_type), ip.net, ip.pay_date,\n"
             "  NULL, 'Income', NULL, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL,\n"
             "  CASE WHEN ip.status = 'pending' THEN 1 ELSE 0 END, 0,\n"
             "  COALESCE(ip.created_ts, ip.last_modified), NULL\n"
             "FROM income_periods ip WHERE ip.is_hidden = 0 AND ip.bank_account_id = ?1") +
         range(QStringLiteral("ip.pay_date")) +
         QStringLiteral(
             "\nUNION ALL\n"
             "SELECT 'money_received', mr.id, mr.source, mr.amount, mr.received_date, NULL, 'Money Received',\n"
             "  CASE mr.source_type WHEN 'person' THEN '#4CAF50' WHEN 'tax_refund' THEN '#2196F3'\n"
             "    WHEN 'cashback' THEN '#FF9800' WHEN 'interest' THEN '#9C27B0' WHEN 'bank_interest' THEN '#9C27B0'\n"
             "    WHEN 'reimbursement' THEN '#00BCD4' WHEN 'sale' THEN '#F44336' ELSE '#9E9E9E' END,\n"
             "  0, 0, 0, 0, NULL, NULL, NULL, mr.investment_account_id, NULL,\n"
             "  CASE WHEN bt.id IS NOT NULL THEN 1 ELSE 0 END, bt.from_account_id, fa.name, NULL, NULL,\n"
             "  CASE WHEN mr.status = 'pending' OR bt.is_pending = 1 THEN 1 ELSE 0 END,\n"
             "  CASE WHEN ") +
         interestKindSql(QStringLiteral("mr.")) +
         QStringLiteral(
             " THEN 1 ELSE 0 END,\n"
             "  COALESCE(mr.created_ts, mr.last_modified), ") +
         receivedHeldSql() +
         QStringLiteral(
             "\n"
             "FROM money_received mr\n"
             "LEFT JOIN bank_transfers bt ON bt.money_received_id = mr.id AND bt.is_hidden = 0\n"
             "LEFT JOIN bank_accounts fa ON fa.id = bt.from_account_id AND fa.is_hidden = 0\n"
             "WHERE mr.is_hidden = 0 AND mr.bank_account_id = ?1") +
         range(QStringLiteral("mr.received_date")) +
         QStringLiteral("\n)\nORDER BY date(date_ms / 1000, 'unixepoch', 'localtime') DESC, lm DESC");
}

// The columns accountTxSql selects, in its order.
namespace tx_col {
// The values are positions counted from 0, from kKind at 0 to kHeldSnapshotMs at 25. Reordering
// them without the select and the label list would put values in the wrong fields.
enum AccountTxColumn : int {
  kKind, kId, kLabel, kAmount, kDateMs, kCategoryId, kCategoryName, kCategoryColor, kIsCcPayment,
  kIsSavingsTransfer, kIsLoanPayment, kIsInvestment, kCcCardColor, kCcPaymentId, kCcPaymentBatchId,
  kInvestmentAccountId, kLoanId, kIsInternalTransfer, kTransferToAccountId, kTransferToAccountName, kLoanColor,
  kNotes, kIsPending, kIsInterest, kLm, kHeldSnapshotMs
};
}  // namespace tx_col

// Turns the cursor's current row into a transaction. Columns that one of the three kinds fills
// with NULL are read with the OrNull forms; kind, id, amount and date are read as present.
AccountTransaction readAccountTx(const CursorLabels& cols, const RowCursor& c) {
  AccountTransaction t;
  const QString kind = cols.text(c, tx_col::kKind);
  // The SQL writes just three kinds, and whatever is not "expense" or "income" becomes
  // moneyReceived. A fourth kind in the union would need its own case here.
  t.txType = kind == QLatin1String("expense")  ? AccountTxType::expense
             : kind == QLatin1String("income") ? AccountTxType::income
                                               : AccountTxType::moneyReceived;
  // A NULL flag compares unequal to 1 and so reads as false.
  auto flag = [&](int k) { return cols.integerOrNull(c, k) == 1; };
  t.id = cols.text(c, tx_col::kId);
  // A row without a merchant or source gets an empty label instead of failing.
  t.label = cols.textOrNull(c, tx_col::kLabel).value_or(QString());
  t.amount = cols.real(c, tx_col::kAmount);
  t.dateMs = cols.integer(c, tx_col::kDateMs);
  t.categoryId = cols.textOrNull(c, tx_col::kCategoryId);
  t.categoryName = cols.textOrNull(c, tx_col::kCategoryName);
  t.categoryColor = cols.textOrNull(c, tx_col::kCategoryColor);
  t.isCcPayment = flag(tx_col::kIsCcPayment);
  t.isSavingsTransfer = flag(tx_col::kIsSavingsTransfer);
  t.isLoanPayment = flag(tx_col::kIsLoanPayment);
  t.isInvestment = flag(tx_col::kIsInvestment);
  t.ccCardColor = cols.textOrNull(c, tx_col::kCcCardColor);
  t.ccPaymentId = cols.textOrNull(c, tx_col::kCcPaymentId);
  t.ccPaymentBatchId = cols.textOrNull(c, tx_col::kCcPaymentBatchId);
  t.investmentAccountId = cols.textOrNull(c, tx_col::kInvestmentAccountId);
  t.loanId = cols.textOrNull(c, tx_col::kLoanId);
  t.isInternalTransfer = flag(tx_col::kIsInternalTransfer);
  // The other account of an internal transfer: the destination for an expense, the origin for
  // money received. The sign of the amount tells the two apart.
  t.transferToAccountId = cols.textOrNull(c, tx_col::kTransferToAccountId);
  t.transferToAccountName = cols.textOrNull(c, tx_col::kTransferToAccountName);
  t.loanColor = cols.textOrNull(c, tx_col::kLoanColor);
  t.notes = cols.textOrNull(c, tx_col::kNotes);
  t.isPending = flag(tx_col::kIsPending);
  // The held date is kept for pending rows only. A posted row leaves it unset even when the SQL
  // found a snapshot holding it. This line depends on isPending having been set just before.
  if (t.isPending) t.heldBySnapshotMs = cols.integerOrNull(c, tx_col::kHeldSnapshotMs);
  t.isInterest = flag(tx_col::kIsInterest);
  // This is the time the row was created, or its last change where no creation time is stored; the
  // SQL uses it to order rows within one day.
  t.lm = cols.integerOrNull(c, tx_col::kLm).value_or(0);
  return t;
}

// The rows of accountTxSql, read straight from the statement.
std::vector<AccountTransaction> accountTxRows(AppDatabase& db, const QString& sql, const SqlParams& params) {
  // Rows are appended in the order the statement yields them, so the sorting is entirely the
  // SQL's.
  std::vector<AccountTransaction> out;
  std::optional<CursorLabels> cols;
  db.customSelectEach(sql, params, [&](const RowCursor& c) {
    // The labels are set up from the first row's cursor and reused for the rest, which spares a
    // name lookup per row; a result with no rows never builds them. Their order must be that of
    // AccountTxColumn, since readAccountTx asks by position.
    if (!cols)
      cols.emplace(c, std::initializer_list<const char*>{
                          "kind", "id", "label", "amount", "date_ms", "category_id", "category_name",
                          "category_color", "is_cc_payment", "is_savings_transfer", "is_loan_payment",
                          "is_investment", "cc_card_color", "cc_payment_id", "cc_payment_batch_id",
                          "investment_account_id", "loan_id", "is_internal_transfer", "transfer_to_account_id",
                          "transfer_to_account_name", "loan_color", "notes", "is_pending", "is_interest", "lm",
                          "held_snapshot_ms"});
    out.push_back(readAccountTx(*cols, c));
  });
  return out;
}

// Posted: paychecks and money received not pending-or-other; expenses not
// pending at the bank and, when they record a card payment, only once that
// visible payment is no longer pending.
QString postedExpenseSql() {
  using sql::BalanceRow;
  // An expense with no bank status counts as posted whatever the pending test yields for it. When
  // it names a card payment, the EXISTS must also find that payment visible and not pending, so an
  // expense whose payment is hidden is left out of the sums. The text expects expenses aliased as
  // e.
  return QStringLiteral("(e.bank_status IS NULL OR NOT (") +
         sql::balancePendingSql(BalanceRow::expense, QStringLiteral("e.")) +
         QStringLiteral(")) AND (e.cc_payment_id IS NULL OR EXISTS (SELECT 1 FROM cc_payments cp WHERE cp.id = "
                        "e.cc_payment_id AND cp.is_hidden = 0 AND NOT (") +
         sql::balancePendingSql(BalanceRow::cardPayment, QStringLiteral("cp.")) + QStringLiteral(")))");
}

}  // namespace

const QStringList& DashboardAccountTxMixin::accountTransactionTables() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid. The
  // joined tables are named too, since a renamed category or a recoloured card changes what a row
  // shows.
  static const QStringList t{"expenses",   "income_periods", "money_received", "bank_accounts", "credit_cards",
                             "categories", "bank_transfers", "cc_payments",    "loan_payments", "loans"};
  return t;
}

const QStringList& DashboardAccountTxMixin::snapshotSummaryTables() {
  // The cards and accounts are here besides the money tables because the summary also draws on the
  // account's own balance estimate.
  static const QStringList t{"bank_snapshots", "income_periods", "money_received", "expenses",
                             "cc_payments",    "credit_cards",   "bank_accounts"};
  return t;
}

// The cut-off has to be a midnight, not the limit-th date itself, because within a day rows sort
// by entry time. With a limit of 3 and rows on the 10th at 09:00 and 08:00 and on the 9th at 15:00
// and 07:00, the third newest is the 9th at 15:00. The cut-off becomes the 9th at 00:00, so the
// 07:00 row still competes and wins the last place if it was entered later.
std::vector<AccountTransaction> DashboardAccountTxMixin::allAccountTransactions(const QString& accountId, int limit) {
  // The rows sort by local day first, so the first `limit` rows all fall on
  // or after the local day of the limit-th newest row: find that midnight on
  // the indexes alone, then join and sort only the rows from there on.
  const QueryRows cut = db_.customSelect(
      QStringLiteral(
          "SELECT CASE WHEN COUNT(*) < ?2 THEN NULL ELSE CAST(strftime('%s', date(MIN(d) / 1000, 'unixepoch', "
          "'localtime'), 'utc') AS INTEGER) * 1000 END AS cutoff FROM (SELECT d FROM (\n"
          "  SELECT date AS d FROM expenses WHERE bank_account_id = ?1 AND is_hidden = 0\n"
          "  UNION ALL SELECT pay_date FROM income_periods WHERE bank_account_id = ?1 AND is_hidden = 0\n"
          "  UNION ALL SELECT received_date FROM money_received WHERE bank_account_id = ?1 AND is_hidden = 0\n"
          ") ORDER BY d DESC LIMIT ?2)"),
      {accountId, qint64(limit)});
  // NULL means the account has fewer rows than the limit, or none at all, and then nothing needs
  // cutting off.
  const std::optional<qint64> cutoff = cut.empty() ? std::nullopt : cut.front().integerOrNull("cutoff");
  // The limit is bound, not written into the text.
  if (!cutoff)
    return accountTxRows(db_, accountTxSql([](const QString&) { return QString(); }) + QStringLiteral(" LIMIT ?2"),
                         {accountId, qint64(limit)});
  // Numbered parameters let ?3 appear in all three selects while being bound once, and let ?2
  // follow it in the text. The comparison includes the cut-off, so a row dated exactly at midnight
  // is kept.
  return accountTxRows(
      db_,
      accountTxSql([](const QString& col) -> QString { return QStringLiteral(" AND ") + col + QStringLiteral(" >= ?3"); }) +
          QStringLiteral(" LIMIT ?2"),
      {accountId, qint64(limit), *cutoff});
}

// The range is half open: a row dated exactly `end` belongs to the next month, so consecutive
// months neither share nor lose a row. The bounds are used as given, and no limit applies.
std::vector<AccountTransaction> DashboardAccountTxMixin::allAccountTransactionsForMonth(const QString& accountId,
                                                                                       qint64 start, qint64 end) {
  // Here ?2 and ?3 are the two bounds, unlike in allAccountTransactions, where ?2 is the limit.
  return accountTxRows(db_, accountTxSql([](const QString& col) -> QString {
                         return QStringLiteral(" AND ") + col + QStringLiteral(" >= ?2 AND ") + col +
                                QStringLiteral(" < ?3");
                       }),
                       {accountId, start, end});
}

// The query selects from a one-row subquery s that holds the dates and balances of the latest,
// prior and first snapshots; the sums and counts around it are bounded by those columns. An
// account without snapshots still gets a row, with a latest date of 0, so its "since" figures
// reach back to the epoch.
AccountSnapshotSummary DashboardAccountTxMixin::snapshotSummary(const QString& accountId) {
  // Of several snapshots with the same date, the one changed last wins. The balance and the
  // recorded time both take the first row of this same text, so they describe the same snapshot.
  const QString snaps = QStringLiteral(
      "SELECT snapshot_date, balance, last_modified FROM bank_snapshots WHERE account_id = ?1 AND is_hidden = 0 "
      "ORDER BY snapshot_date DESC, last_modified DESC");
  // A missing status counts as posted. The column has no alias, so the condition fits both
  // income_periods and money_received as long as each is read alone.
  const QString postedIncome = QStringLiteral("(status IS NULL OR status = 'posted')");
  // Adds paychecks (net) and money received within `range`, where %1 stands for the date column;
  // arg() replaces each occurrence of it, so a two-sided range works. The COALESCE turns the sum
  // of no rows into 0.0.
  auto income = [&](const QString& range) -> QString {
    return QStringLiteral("(SELECT COALESCE(SUM(net), 0.0) FROM income_periods WHERE is_hidden = 0 AND "
                          "bank_account_id = ?1 AND ") +
           postedIncome + QStringLiteral(" AND ") + range.arg(QStringLiteral("pay_date")) +
           QStringLiteral(") + (SELECT COALESCE(SUM(amount), 0.0) FROM money_received WHERE is_hidden = 0 AND "
                          "bank_account_id = ?1 AND ") +
           postedIncome + QStringLiteral(" AND ") + range.arg(QStringLiteral("received_date")) + u')';
  };
  // The total is positive, unlike the negated amounts of the transaction list, so whoever uses it
  // has to subtract it.
  auto expenses = [&](const QString& range) -> QString {
    return QStringLiteral("(SELECT COALESCE(SUM(e.amount), 0.0) FROM expenses e WHERE e.is_hidden = 0 AND "
                          "e.bank_account_id = ?1 AND ") +
           postedExpenseSql() + QStringLiteral(" AND ") + range.arg(QStringLiteral("e.date")) + u')';
  };
  // Includes the snapshot's own instant, whereas the two ranges below stop just before it; a row
  // dated exactly then is counted on the later side only.
  const QString since = QStringLiteral("%1 >= s.latest_date");
  // With a prior snapshot at 100 and the latest at 200 this covers 100 to 199. Without a prior one
  // the COALESCE makes it "from 200 and before 200", which matches nothing, so the sums come out
  // as 0.
  const QString prior = QStringLiteral("%1 >= COALESCE(s.prior_date, s.latest_date) AND %1 < s.latest_date");
  // When the account has a single snapshot, first and latest are the same date and the range is
  // empty.
  const QString fromFirst = QStringLiteral("%1 >= COALESCE(s.first_date, s.latest_date) AND %1 < s.latest_date");
  // Ties on the oldest date go to the row changed earliest, the reverse of `snaps`. The LIMIT is
  // already inside, so the subqueries below need none.
  const QString firsts = QStringLiteral(
      "SELECT snapshot_date, balance FROM bank_snapshots WHERE account_id = ?1 AND is_hidden = 0 "
      "ORDER BY snapshot_date ASC, last_modified ASC LIMIT 1");
  // Since the latest snapshot, income and pending money out as a balance
  // from it counts them (a transfer's incoming side with its outgoing side).
  using sql::BalanceRow;
  // These are column names of the subquery s, not values, so the sums built from this window are
  // valid only inside the query below.
  const sql::BalanceWindow latest{QStringLiteral("s.latest_date"), {}, QStringLiteral("s.latest_recorded"), true};
  const QString account = QStringLiteral("is_hidden = 0 AND bank_account_id = ?1");
  // Paychecks are summed by net and money received by amount, each under its own balance rule.
  // That is why this figure does not use the plain `income` helper, which the earlier periods do.
  const QString incomeSince =
      sql::balanceSumSql(BalanceRow::paycheck, QStringLiteral("income_periods"), {}, QStringLiteral("net"), account,
                         latest) +
      QStringLiteral(" + ") +
      sql::balanceSumSql(BalanceRow::moneyReceived, QStringLiteral("money_received"), {}, QStringLiteral("amount"),
                         account, latest);
  // The pending income total has no date bound, so a pending paycheck from before the snapshot is
  // still in it. The transaction counts take visible rows of any status, pending ones included.
  // The prior balance and date come from the same checkedAgainstSql with only the column changed,
  // and the prior count is forced to 0 when there is no prior date.
  const QString q =
      QStringLiteral("SELECT s.latest_date, s.latest_balance, s.prior_balance, s.prior_date,\n  ") + incomeSince +
      QStringLiteral(" AS income_since,\n  ") + expenses(since) + QStringLiteral(" AS expenses_since,\n  ") +
      sql::accountPendingExpensesSql(latest) + QStringLiteral(" AS pending_expenses,\n  ") +
      sql::accountPendingCardPaymentsSql(latest) +
      QStringLiteral(
          " AS pending_cc,\n"
          "  (SELECT COALESCE(SUM(net), 0.0) FROM income_periods WHERE is_hidden = 0 AND bank_account_id = ?1 "
          "AND status = 'pending') + (SELECT COALESCE(SUM(amount), 0.0) FROM money_received WHERE is_hidden = 0 "
          "AND bank_account_id = ?1 AND status = 'pending') AS pending_income,\n"
          "  (SELECT COUNT(*) FROM income_periods WHERE is_hidden = 0 AND bank_account_id = ?1 AND pay_date >= "
          "s.latest_date)\n"
          "  + (SELECT COUNT(*) FROM money_received WHERE is_hidden = 0 AND bank_account_id = ?1 "
          "AND received_date >= s.latest_date)\n"
          "  + (SELECT COUNT(*) FROM expenses WHERE is_hidden = 0 AND bank_account_id = ?1 AND date >= s.latest_date) "
          "AS tx_count,\n"
          "  CASE WHEN s.prior_date IS NULL THEN 0 ELSE\n"
          "  (SELECT COUNT(*) FROM income_periods WHERE is_hidden = 0 AND bank_account_id = ?1 AND pay_date >= "
          "s.prior_date"
          " AND pay_date < s.latest_date)\n"
          "  + (SELECT COUNT(*) FROM money_received WHERE is_hidden = 0 AND bank_account_id = ?1 "
          "AND received_date >= s.prior_date AND received_date < s.latest_date)\n"
          "  + (SELECT COUNT(*) FROM expenses WHERE is_hidden = 0 AND bank_account_id = ?1 AND date >= s.prior_date"
          " AND date < s.latest_date)\n"
          "  + (SELECT COUNT(*) FROM cc_payments WHERE is_hidden = 0 AND source_bank_account_id = ?1 "
          "AND payment_date >= s.prior_date AND payment_date < s.latest_date) END AS tx_prior,\n  ") +
      income(prior) + QStringLiteral(" AS income_prior,\n  ") + expenses(prior) +
      QStringLiteral(" AS expenses_prior,\n  ") + income(fromFirst) + QStringLiteral(" AS income_first,\n  ") +
      expenses(fromFirst) +
      QStringLiteral(
          " AS expenses_first, s.first_date, s.first_balance\nFROM (SELECT\n"
          "  COALESCE((SELECT MAX(snapshot_date) FROM bank_snapshots WHERE account_id = ?1 AND is_hidden = 0), 0)"
          " AS latest_date,\n"
          "  (SELECT balance FROM (") +
      snaps + QStringLiteral(") LIMIT 1) AS latest_balance,\n  (SELECT last_modified FROM (") + snaps +
      QStringLiteral(") LIMIT 1) AS latest_recorded,\n  ") +
      BankAccountsDao::checkedAgainstSql(QStringLiteral("?1"), QStringLiteral("balance")) +
      QStringLiteral(" AS prior_balance,\n  ") +
      BankAccountsDao::checkedAgainstSql(QStringLiteral("?1"), QStringLiteral("snapshot_date")) +
      QStringLiteral(" AS prior_date,\n  (SELECT snapshot_date FROM (") + firsts +
      QStringLiteral(")) AS first_date,\n  (SELECT balance FROM (") + firsts + QStringLiteral(")) AS first_balance) s");
  // The subquery s has no FROM of its own and so yields exactly one row, which is what front()
  // relies on, even for an unknown account.
  const QueryRow r = db_.customSelect(q, {accountId}).front();
  AccountSnapshotSummary out;
  // An account without a snapshot reports a balance of 0.0; only the date of 0 beside it tells
  // that apart from a real zero balance.
  out.snapshotBalance = r.realOrNull("latest_balance").value_or(0.0);
  out.snapshotDateMs = r.integer("latest_date");
  out.incomeSinceSnapshot = r.real("income_since");
  out.expensesSinceSnapshot = r.real("expenses_since");
  out.pendingExpenses = r.real("pending_expenses");
  out.pendingCcPayments = r.real("pending_cc");
  out.pendingIncome = r.real("pending_income");
  out.txCountSinceSnapshot = int(r.integer("tx_count"));
  out.priorSnapshotDateMs = r.integerOrNull("prior_date").value_or(0);
  // Left unset when there is no prior snapshot, and the prediction below is skipped on that
  // account.
  if (out.priorSnapshotDateMs != 0) out.priorSnapshotBalance = r.realOrNull("prior_balance").value_or(0.0);
  out.incomeSincePrior = r.real("income_prior");
  out.expensesSincePrior = r.real("expenses_prior");
  out.firstSnapshotDateMs = r.integerOrNull("first_date").value_or(0);
  // Unlike the prior balance, a missing value is passed on as absent here and not turned into 0.0.
  if (out.firstSnapshotDateMs != 0) out.firstSnapshotBalance = r.realOrNull("first_balance");
  out.incomeSinceFirst = r.real("income_first");
  out.expensesSinceFirst = r.real("expenses_first");
  out.txCountSincePrior = int(r.integer("tx_prior"));
  if (out.priorSnapshotBalance) {
    // The account's own estimate states the difference; the summary says the same.
    const std::optional<BankAccountWithSnapshot> a = bankAccountsDao(db_).getAccountById(accountId);
    // The account is read separately from the query above, so it may be missing or lack a
    // snapshot. The dereferences below need all four values; if one is absent, the prediction
    // stays unset.
    if (a && a->priorBalance && a->priorSnapshotDate && a->lastBalance && a->lastSnapshotDate) {
      BalanceDao& balances = balanceDao(db_);
      const double fromPrior = balances.balanceFrom(*a, *a->priorBalance, *a->priorSnapshotDate);
      const double fromLatest = balances.balanceFrom(*a, *a->lastBalance, *a->lastSnapshotDate);
      // Both estimates run forward from their snapshot, so what happened after the latest one
      // cancels out and the difference belongs to the time between the two. Say the prior balance
      // was 1000, 200 was spent before the latest snapshot of 790, and 50 since: the estimates are
      // 750 and 740, and the prediction is 790 + 10 = 800, which is 1000 less the 200.
      out.predictedAtSnapshot = *a->lastBalance + (fromPrior - fromLatest);
    }
  }
  return out;
}

Subscription DashboardAccountTxMixin::watchAllAccountTransactions(const QString& accountId, int limit,
                                                                  dao::OnData<std::vector<AccountTransaction>> onData,
                                                                  ErrorFn onError) {
  // The closure copies the account id, the limit and this object, because it runs again after this
  // call has returned; the id arrives as a reference that may be gone by then. It is mutable so
  // that the copied object can call a non-const method.
  return db_.watch<std::vector<AccountTransaction>>(
      accountTransactionTables(), [=, *this]() mutable { return allAccountTransactions(accountId, limit); },
      std::move(onData), std::move(onError));
}

Subscription DashboardAccountTxMixin::watchAllAccountTransactionsForMonth(
    const QString& accountId, qint64 start, qint64 end, dao::OnData<std::vector<AccountTransaction>> onData,
    ErrorFn onError) {
  // The bounds are copied when the watch starts and stay fixed, so showing another month takes a
  // new subscription.
  return db_.watch<std::vector<AccountTransaction>>(
      accountTransactionTables(),
      [=, *this]() mutable { return allAccountTransactionsForMonth(accountId, start, end); }, std::move(onData),
      std::move(onError));
}

Subscription DashboardAccountTxMixin::watchSnapshotSummary(const QString& accountId,
                                                           dao::OnData<AccountSnapshotSummary> onData,
                                                           ErrorFn onError) {
  // Each run recomputes the whole summary, the prediction included, so its figures are read
  // together and none is carried over from an earlier run.
  return db_.watch<AccountSnapshotSummary>(
      snapshotSummaryTables(), [=, *this]() mutable { return snapshotSummary(accountId); }, std::move(onData),
      std::move(onError));
}

}  // namespace cw
