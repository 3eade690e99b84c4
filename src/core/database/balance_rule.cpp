/*
 * Builds the SQL text that decides which money rows a bank balance counts; nothing is executed
 * here. Small functions give each kind of row its date column and its status conditions, the
 * window functions give the start, end and recording time as SQL expressions, and balanceRowsSql
 * joins both into selects that the sum functions wrap. The pieces are spliced in as text, so
 * arguments must be SQL expressions or column prefixes such as "p.", never raw user values. The
 * texts "0" and "1" double as signals: callers compare against them to leave out a condition or a
 * whole select.
 */
#include "core/database/balance_rule.h"

namespace cw::sql {

// Gives the bare column name; callers put the table prefix in front themselves.
QString balanceDateColumn(BalanceRow row) {
  switch (row) {
    case BalanceRow::expense: return QStringLiteral("date");
    case BalanceRow::cardPayment: return QStringLiteral("payment_date");
    case BalanceRow::paycheck: return QStringLiteral("pay_date");
    case BalanceRow::moneyReceived: return QStringLiteral("received_date");
  }
  return {};
}

// The conditions holding OR carry their own parentheses, because callers append them after AND.
// Money received passes with any status once transfer_id is set, so the incoming side of a
// transfer is not held back while pending.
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

// The money received text is a bare AND chain, so a caller that negates or compares it must add
// parentheses, as balanceRowsSql does before IS NOT 1.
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

QString balanceOutsideSql(BalanceRow row, const QString& p) {
  // A loan's payment row names the money row it stands for.
  const auto outside = [&p](const char* table, const char* payments, const char* link) -> QString {
    // Without a prefix the id is qualified with the table name, giving for example "x.expense_id =
    // expenses.id". A bare id inside the subquery would be looked up in the payments table first,
    // and would no longer name the outer row if that table has an id column.
    const QString id = (p.isEmpty() ? QLatin1String(table) + u'.' : p) + QStringLiteral("id");
    return u'(' + p + QStringLiteral("bank_account_id IS NULL AND (") + p +
           QStringLiteral("investment_account_id IS NOT NULL OR EXISTS (SELECT 1 FROM ") + QLatin1String(payments) +
           QStringLiteral(" x WHERE x.") + QLatin1String(link) + QStringLiteral(" = ") + id + QStringLiteral(")))");
  };
  switch (row) {
    case BalanceRow::expense: return outside("expenses", "loan_payments", "expense_id");
    case BalanceRow::moneyReceived: return outside("money_received", "loan_given_payments", "money_received_id");
    case BalanceRow::cardPayment:
    case BalanceRow::paycheck: break;
  }
  return QStringLiteral("0");
}

QString balanceRecordedSql(BalanceRow row, const QString& p) {
  // Card payments keep no creation time.
  if (row == BalanceRow::cardPayment) return p + QStringLiteral("last_modified");
  return QStringLiteral("COALESCE(") + p + QStringLiteral("created_ts, ") + p + QStringLiteral("last_modified)");
}

// Mirror of the pending select in balanceRowsSql: a pending row meeting the caller's filter is
// either counted there or held here. With a snapshot dated 1000 and recorded at 5000, a row
// recorded at 4000 is held when dated 900 but counted when dated 1200. The status test used there
// is not repeated, since a pending row always passes balanceDatedSql. With no snapshot the
// comparisons give NULL, so nothing is held.
QString balanceHeldSql(BalanceRow row, const QString& p, const BalanceWindow& w) {
  const QString pending = balancePendingSql(row, p);
  if (pending == u"0") return pending;
  return u'(' + pending + QStringLiteral(" AND ") + balanceRecordedSql(row, p) + QStringLiteral(" < ") + w.recorded +
         QStringLiteral(" AND NOT (") + p + balanceDateColumn(row) + QStringLiteral(" >= ") + w.lo +
         QStringLiteral(" AND ") + w.recorded + QStringLiteral(" > ") + w.lo + QStringLiteral("))");
}

// Parameter ?1 appears several times but is bound once. An account with no visible snapshot gets
// NULL for both start and recording time, which makes the window's comparisons fail.
BalanceWindow accountLatestSnapshotWindow() {
  const QString latest = QStringLiteral(
      "(SELECT snapshot_date FROM bank_snapshots WHERE account_id = ?1 AND is_hidden = 0 "
      "ORDER BY snapshot_date DESC, last_modified DESC LIMIT 1)");
  return {latest,
          {},
          QStringLiteral("(SELECT MAX(last_modified) FROM bank_snapshots WHERE account_id = ?1 AND is_hidden = 0 "
                         "AND snapshot_date = ") +
              latest + u')'};
}

// A figure recorded at 1000 and hidden at 3000 qualifies; one whose hiding and last change are
// both stamped 3000 does not, because the comparison is strict.
QString replacedFigureSql(const QString& p) {
  return p + QStringLiteral("is_hidden = 1 AND ") + p + QStringLiteral("hidden_at > ") + p +
         QStringLiteral("last_modified");
}

// MAX over no rows is NULL, which is what lets COALESCE fall through from the visible snapshots to
// the replaced ones. Both expressions land inside a subquery on bank_snapshots, so a column passed
// in must be qualified or it may resolve to that table's own column.
QString windowStartedAtSql(const QString& account, const QString& date) {
  const QString where = QStringLiteral(" FROM bank_snapshots WHERE account_id = ") + account +
                        QStringLiteral(" AND snapshot_date = ") + date;
  return QStringLiteral("COALESCE((SELECT MAX(last_modified)") + where +
         QStringLiteral(" AND is_hidden = 0), (SELECT MAX(last_modified)") + where + QStringLiteral(" AND ") +
         replacedFigureSql({}) + QStringLiteral("))");
}

BalanceWindow accountBalanceWindow() {
  return {QStringLiteral("?2"), QStringLiteral("?3"), windowStartedAtSql(QStringLiteral("?1"), QStringLiteral("?2"))};
}

// The text has no WITH keyword, so the caller supplies it. Accounts dated 100, 100 and 200 and
// recorded at 150, 170 and 210 give a start of 100 recorded at 170: the latest recording among
// those sharing the earliest date. As an aggregate, start yields one row even with no accounts,
// holding NULLs.
QString countedAnchorsSql() {
  return QStringLiteral(R"(latests AS (
  SELECT a.id AS id,
    (SELECT s.balance FROM bank_snapshots s WHERE s.account_id = a.id AND s.is_hidden = 0
       ORDER BY s.snapshot_date DESC, s.last_modified DESC LIMIT 1) AS balance,
    (SELECT s.snapshot_date FROM bank_snapshots s WHERE s.account_id = a.id AND s.is_hidden = 0
       ORDER BY s.snapshot_date DESC, s.last_modified DESC LIMIT 1) AS snapshot_date
  FROM bank_accounts a
  WHERE a.is_hidden = 0 AND a.include_in_tab = 1
    AND EXISTS (SELECT 1 FROM bank_snapshots s WHERE s.account_id = a.id AND s.is_hidden = 0)),
anchor AS (
  SELECT id, balance, snapshot_date,
    (SELECT MAX(s.last_modified) FROM bank_snapshots s WHERE s.account_id = latests.id AND s.is_hidden = 0
       AND s.snapshot_date = latests.snapshot_date) AS recorded
  FROM latests),
start AS (
  SELECT MIN(snapshot_date) AS s,
    (SELECT MAX(recorded) FROM anchor WHERE snapshot_date = (SELECT MIN(snapshot_date) FROM anchor)) AS recorded
  FROM anchor))");
}

// The filter is inserted without parentheses, so one with a top-level OR must bring its own. For a
// start of 200000000 ms, a recording at 190000000 opens the dated select there, while one at
// 100000000 is more than a day earlier and leaves it at 200000000.
QString balanceRowsSql(BalanceRow row, const QString& from, const QString& p, const QString& amount,
                       const QString& where, const BalanceWindow& w) {
  const QString date = p + balanceDateColumn(row);
  const QString head = QStringLiteral("SELECT ") + amount + QStringLiteral(" AS amount FROM ") + from +
                       QStringLiteral(" WHERE ") + where + QStringLiteral(" AND ");
  const QString status = balanceDatedSql(row, p);
  const QString pending = balancePendingSql(row, p);
  // Posted rows by their date, from the window's start, or from when its
  // snapshot was recorded if that came within the day before: a check-in,
  // stamped late in its day, holds what happened before it was taken, not
  // what came after.
  QString dated = head + date + QStringLiteral(" >= CASE WHEN ") + w.recorded + QStringLiteral(" < ") + w.lo +
                  QStringLiteral(" AND ") + w.recorded + QStringLiteral(" >= ") + w.lo +
                  QStringLiteral(" - 86400000 THEN ") + w.recorded + QStringLiteral(" ELSE ") + w.lo +
                  QStringLiteral(" END");
  if (!w.hi.isEmpty()) dated += QStringLiteral(" AND ") + date + QStringLiteral(" <= ") + w.hi;
  if (status != u"1") dated += QStringLiteral(" AND ") + status;
  if (pending == u"0") return dated;
  // IS NOT 1 keeps rows whose status is NULL, which a plain NOT would drop. It also keeps pending
  // rows out of this select, as UNION ALL would otherwise count them twice.
  dated += QStringLiteral(" AND (") + pending + QStringLiteral(") IS NOT 1");
  // Not yet posted, whatever the date: recorded no earlier than the
  // snapshot (which cannot hold it), or dated from the start of a snapshot
  // recorded after its own date (a statement's, which could not know it). A
  // window without a start (no snapshot yet) takes no row at all. A unary
  // plus keeps the planner off the date indexes.
  const QString outsideDate = w.late ? u'+' + date : date;
  QString byDate =
      outsideDate + QStringLiteral(" >= ") + w.lo + QStringLiteral(" AND ") + w.recorded + QStringLiteral(" > ") + w.lo;
  if (status != u"1") byDate += QStringLiteral(" AND ") + status;
  // The upper bound is not applied to this select, so a pending row dated after the window's end
  // still counts.
  return dated + QStringLiteral(" UNION ALL ") + head + pending + QStringLiteral(" AND (") +
         balanceRecordedSql(row, p) + QStringLiteral(" >= ") + w.recorded + QStringLiteral(" OR (") + byDate +
         QStringLiteral("))");
}

// Exact, so the sum read from the rows equals the one kept in memory.
QString balanceRowsTotalSql(const QString& rows) {
  // SQLite has no built-in exact_total, so the connection must provide it. Several row texts
  // should be joined with UNION ALL, since UNION would merge equal amounts into one.
  return QStringLiteral("(SELECT COALESCE(exact_total(amount), 0.0) FROM (") + rows + QStringLiteral("))");
}

QString balanceSumSql(BalanceRow row, const QString& from, const QString& p, const QString& amount,
                      const QString& where, const BalanceWindow& w) {
  return balanceRowsTotalSql(balanceRowsSql(row, from, p, amount, where, w));
}

// The pending condition in the filter empties the dated select, leaving just the pending one to be
// summed.
QString accountPendingExpensesSql(const BalanceWindow& w) {
  return balanceSumSql(BalanceRow::expense, QStringLiteral("expenses"), {}, QStringLiteral("amount"),
                       QStringLiteral("is_hidden = 0 AND bank_account_id = ?1 AND cc_payment_id IS NULL AND ") +
                           balancePendingSql(BalanceRow::expense),
                       w);
}

// The inner join drops payments whose card is hidden or absent.
QString accountPendingCardPaymentsSql(const BalanceWindow& w) {
  const QString p = QStringLiteral("p.");
  return balanceSumSql(BalanceRow::cardPayment,
                       QStringLiteral("cc_payments p JOIN credit_cards c ON c.id = p.card_id AND c.is_hidden = 0"), p,
                       QStringLiteral("p.amount"),
                       QStringLiteral("p.is_hidden = 0 AND p.source_bank_account_id = ?1 AND ") +
                           balancePendingSql(BalanceRow::cardPayment, p),
                       w);
}

}  // namespace cw::sql
