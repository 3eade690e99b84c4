/*
 * Turns bank snapshots and money movements into uniform report rows and feeds two balance checks
 * with them. The recent check loads its rows in one query, while the full-history check walks
 * expenses, income and received money page by page into an accumulator. Both use the same three
 * movement queries and the same posted rule, so a change to column order or to that rule affects
 * both. A full-history run is started, read until no page is left, then completed, which stores
 * the time of the check. The blocking loop and the timer-driven variant drive the same run object.
 */
#include "core/database/daos/dashboard_snapshot_report_mixin.h"

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/full_history_check_run.h"
#include "core/database/cursor_labels.h"
#include "core/database/sqlcipher_connection.h"

#include <QTimer>

namespace cw {

namespace {

// Compared with both an expense's own bank status and the status of its linked card payment.
const QString kReportPendingStatus = QStringLiteral("pending");

// The three movement sources with the report-row columns; `where` restricts
// each by its alias x (account ?1 and paging go there).
QString expenseRowsSql(const QString& where) {
  // Expenses are negated here so that money out is negative: a stored 42.50 arrives as -42.50. The
  // link flag comes from the expense and the status from the joined payment, so a link to a hidden
  // payment gives cp_linked 1 with a null cp_status, which does not count as posted. The text ends
  // inside the WHERE clause so that `where` can append further AND terms, ordering and a limit.
  return QStringLiteral(
             "SELECT x.bank_account_id AS acct, 'expense' AS kind, x.id AS id, x.date AS at_ms, -x.amount AS amount,\n"
             "  x.bank_status AS status, x.merchant AS label,\n"
             "  CASE WHEN x.cc_payment_id IS NOT NULL THEN 1 ELSE 0 END AS cp_linked, cp.bank_payment_status AS cp_status,\n"
             "  0 AS tr_pending, x.rowid AS rid\n"
             "FROM expenses x LEFT JOIN cc_payments cp ON cp.id = x.cc_payment_id AND cp.is_hidden = 0\n"
             "WHERE x.is_hidden = 0 AND x.bank_account_id IS NOT NULL") +
         where;
}
QString incomeRowsSql(const QString& where) {
  // Constants fill the card and transfer columns to keep the positions equal to those of the
  // expense query. The label falls back to income_type only when income_source is null; an empty
  // income_source stays empty.
  return QStringLiteral(
             "SELECT x.bank_account_id AS acct, 'income' AS kind, x.id AS id, x.pay_date AS at_ms, x.net AS amount,\n"
             "  x.status AS status, COALESCE(x.income_source, x.income_type) AS label, 0 AS cp_linked,\n"
             "  NULL AS cp_status, 0 AS tr_pending, x.rowid AS rid\n"
             "FROM income_periods x WHERE x.is_hidden = 0 AND x.bank_account_id IS NOT NULL") +
         where;
}
QString receivedRowsSql(const QString& where) {
  // A receipt without a visible transfer still yields a row, with tr_pending 0. The flag is only
  // carried along: the posted rule looks at the status and not at tr_pending.
  return QStringLiteral(
             "SELECT x.bank_account_id AS acct, 'money_received' AS kind, x.id AS id, x.received_date AS at_ms,\n"
             "  x.amount AS amount, x.status AS status, x.source AS label, 0 AS cp_linked, NULL AS cp_status,\n"
             "  CASE WHEN COALESCE(bt.is_pending, 0) = 1 THEN 1 ELSE 0 END AS tr_pending, x.rowid AS rid\n"
             "FROM money_received x LEFT JOIN bank_transfers bt ON bt.money_received_id = x.id AND bt.is_hidden = 0\n"
             "WHERE x.is_hidden = 0 AND x.bank_account_id IS NOT NULL") +
         where;
}

// A report row's columns past the account and kind, read by position (the
// row queries above fix the order): `value(i)` and `isNull(i)` come from a
// stored row or straight from the cursor.
template <class Row>
void readReportColumns(const Row& r, SnapshotReportRow& row) {
  // Positions 0 and 1 are the account and kind, so counting starts at 2 and ends with kTrPending
  // at 9. A column inserted in the queries shifts these numbers and those of the paged reader.
  enum Column { kId = 2, kAtMs, kAmount, kStatus, kLabel, kCpLinked, kCpStatus, kTrPending };
  const auto textOrNull = [&r](int i) -> std::optional<QString> {
    if (r.isNull(i)) return std::nullopt;
    return r.value(i).toText();
  };
  // Null reads as false, so a missing flag never counts as set.
  const auto isOne = [&r](int i) { return !r.isNull(i) && r.value(i).toInteger() == 1; };
  row.id = r.value(kId).toText();
  row.atMs = r.value(kAtMs).toInteger();
  row.amount = r.value(kAmount).toReal();
  row.status = textOrNull(kStatus);
  row.label = textOrNull(kLabel).value_or(QString());
  row.cpLinked = isOne(kCpLinked);
  row.cpStatus = textOrNull(kCpStatus);
  row.trPending = isOne(kTrPending);
}

// A stored row seen through the cursor's two calls.
struct StoredRow {
  // Holds a reference, so it must not outlive the row it wraps; here it lives for a single call.
  const QueryRow& r;
  bool isNull(int i) const { return r.at(i).isNull(); }
  const SqlValue& value(int i) const { return r.at(i); }
};

SnapshotReportRow readSnapshotReportRow(const QueryRow& r) {
  SnapshotReportRow row;
  // The account and kind are fetched by name, the rest by position, so the names of the first
  // SELECT in the union matter as well as the order.
  row.acct = r.text("acct");
  row.kind = r.text("kind");
  readReportColumns(StoredRow{r}, row);
  return row;
}

// A cursor's column as its stored value converts (as value(i) would).
qint64 cursorInteger(const RowCursor& c, int i) { return schema::Field<qint64>::fromCursor(c, i, c.storedType(i)); }
double cursorReal(const RowCursor& c, int i) { return schema::Field<double>::fromCursor(c, i, c.storedType(i)); }

// The check's pages read at the cursor: no row copies. `kind` is the page's
// source and the account is the one asked for. The id and the label are
// read only where the check keeps them.
void addPageRow(const RowCursor& c, const QString& kind, FullHistoryAccumulator& acc) {
  // Must match the column order of the three movement queries, like the enum in readReportColumns.
  enum Column { kId = 2, kAtMs, kAmount, kStatus, kLabel, kCpLinked, kCpStatus, kTrPending };
  const auto isOne = [&c](int i) { return !c.isNull(i) && cursorInteger(c, i) == 1; };
  SnapshotReportRow row;
  row.kind = kind;
  row.atMs = cursorInteger(c, kAtMs);
  row.amount = cursorReal(c, kAmount);
  row.status = cursorValueOrNull<QString>(c, kStatus);
  row.cpLinked = isOne(kCpLinked);
  // The posted rule ignores the payment status of an unlinked expense, so it is read only for
  // linked ones.
  if (row.cpLinked) row.cpStatus = cursorValueOrNull<QString>(c, kCpStatus);
  row.trPending = isOne(kTrPending);
  // Filters before the text columns are read, so pending rows cost no string conversion.
  // Everything countsAsPosted looks at has to be filled in above this line.
  if (!row.countsAsPosted()) return;
  if (!acc.keepsDetails(row.atMs)) {
    // Outside the range kept in detail only the time and amount are passed on, with blank id and
    // label.
    acc.add({QString(), row.atMs, row.amount, QString()});
    return;
  }
  row.id = schema::Field<QString>::fromCursor(c, kId, c.storedType(kId));
  row.label = cursorValueOrNull<QString>(c, kLabel).value_or(QString());
  acc.add(row.toMovement());
}

// Every visible snapshot of the account, in stored order.
std::vector<ReconSnapshot> readAccountSnapshots(AppDatabase& db, const QString& accountId) {
  std::vector<ReconSnapshot> snapshots;
  for (const QueryRow& r : db.customSelect(QStringLiteral("SELECT snapshot_date, balance FROM bank_snapshots "
                                                          "WHERE account_id = ?1 AND is_hidden = 0"),
                                           {accountId}))
    snapshots.push_back({r.integer("snapshot_date"), r.real("balance")});
  return snapshots;
}

}  // namespace

bool SnapshotReportRow::countsAsPosted() const {
  // Income and receipts without a status count as posted; any status other than "posted" does not.
  if (kind == QLatin1String("income") || kind == QLatin1String("money_received"))
    return !status || *status == QLatin1String("posted");
  if (kind == QLatin1String("expense")) {
    // An expense without a status passes this test, since an empty optional never equals a string.
    // For a linked expense the payment decides next: "pending" or no status means not posted, any
    // other status means posted.
    if (status == kReportPendingStatus) return false;
    if (!cpLinked) return true;
    return cpStatus && *cpStatus != kReportPendingStatus;
  }
  // Snapshots, card payment records and unknown kinds end here.
  return false;
}

std::vector<SnapshotReportRow> DashboardSnapshotReportMixin::snapshotReportRows(
    const std::optional<QString>& accountId) {
  return reportRows(accountId, std::nullopt);
}

std::vector<SnapshotReportRow> DashboardSnapshotReportMixin::reportRows(const std::optional<QString>& accountId,
                                                                         std::optional<qint64> movementsSince) {
  // Account ?1, movements from ?2 on (snapshots always all).
  const auto where = [&](const char* dateColumn) {
    // Placeholders are numbered, so each branch of the union can repeat ?1 and ?2 while each value
    // is bound once.
    QString w = accountId ? QStringLiteral(" AND x.bank_account_id = ?1") : QString();
    if (movementsSince) w += QStringLiteral(" AND x.") + QLatin1String(dateColumn) + QStringLiteral(" >= ?2");
    return w;
  };
  // In a union the first SELECT names the result columns, so the snapshot branch carries the
  // aliases that the reader and the ORDER BY use, and the card payment branch needs none. That
  // last branch must still deliver eleven columns in the same order. Its inner join drops payments
  // whose card is hidden or absent.
  const QString q =
      QStringLiteral(
          "SELECT x.account_id AS acct, 'snapshot' AS kind, x.id AS id, x.snapshot_date AS at_ms, x.balance AS amount,\n"
          "  NULL AS status, '' AS label, 0 AS cp_linked, NULL AS cp_status, 0 AS tr_pending, x.rowid AS rid\n"
          "FROM bank_snapshots x WHERE x.is_hidden = 0") +
      (accountId ? QStringLiteral(" AND x.account_id = ?1") : QString()) + QStringLiteral("\nUNION ALL\n") +
      incomeRowsSql(where("pay_date")) + QStringLiteral("\nUNION ALL\n") + receivedRowsSql(where("received_date")) +
      QStringLiteral("\nUNION ALL\n") + expenseRowsSql(where("date")) +
      QStringLiteral(
          "\nUNION ALL\n"
          "SELECT x.source_bank_account_id, 'cc_payment', x.id, x.payment_date, -x.amount, x.bank_payment_status,\n"
          "  'Card payment record: ' || COALESCE(k.name, ''), 0, NULL, 0, x.rowid\n"
          "FROM cc_payments x JOIN credit_cards k ON k.id = x.card_id AND k.is_hidden = 0\n"
          "WHERE x.is_hidden = 0 AND x.source_bank_account_id IS NOT NULL") +
      (accountId ? QStringLiteral(" AND x.source_bank_account_id = ?1") : QString()) +
      (movementsSince ? QStringLiteral(" AND x.payment_date >= ?2") : QString()) +
      QStringLiteral("\nORDER BY acct, at_ms");
  SqlParams params;
  // With a start time but no account, a null is bound first so that the time still lands on ?2. ?1
  // then does not occur in the text.
  if (accountId || movementsSince) params.push_back(accountId ? SqlValue(*accountId) : SqlValue());
  if (movementsSince) params.push_back(*movementsSince);
  std::vector<SnapshotReportRow> out;
  for (const QueryRow& r : db_.customSelect(q, params)) out.push_back(readSnapshotReportRow(r));
  return out;
}

std::vector<std::pair<QString, QString>> DashboardSnapshotReportMixin::snapshotReportAccounts() {
  std::vector<std::pair<QString, QString>> out;
  for (const QueryRow& r :
       db_.customSelect(QStringLiteral("SELECT id, name FROM bank_accounts WHERE is_hidden = 0 ORDER BY name")))
    out.emplace_back(r.text("id"), r.text("name"));
  return out;
}

std::vector<ReconSnapshot> DashboardSnapshotReportMixin::accountSnapshots(const QString& accountId) {
  return readAccountSnapshots(db_, accountId);
}

SnapshotReconciliation DashboardSnapshotReportMixin::reconcileAccountSnapshots(const QString& accountId) {
  const qint64 now = nowMs();
  const std::vector<ReconSnapshot> snapshots = accountSnapshots(accountId);
  // Only the recent pairs are checked, so older movements are never read.
  const std::optional<qint64> since = reconWindowStart(now, snapshots);
  std::vector<ReconTx> movements;
  if (since) {
    // The union returns snapshots too, but those were already loaded above in full, so here they
    // are skipped.
    for (const SnapshotReportRow& row : reportRows(accountId, since))
      if (row.kind != QLatin1String("snapshot") && row.countsAsPosted()) movements.push_back(row.toMovement());
  }
  return reconcileSnapshots(now, movements, snapshots);
}

FullHistoryCheckRun::FullHistoryCheckRun(AppDatabase& db, QString accountId)
    : db_(db), accountId_(std::move(accountId)), acc_(readAccountSnapshots(db_, accountId_)) {
  // Counts visible rows whether posted or not, because done_ also counts rows before the posted
  // filter. The total is taken once, at the start, and is not adjusted if rows are added during a
  // run.
  total_ = int(db_.customSelect(
                      QStringLiteral(
                          "SELECT (SELECT COUNT(*) FROM expenses WHERE is_hidden = 0 AND bank_account_id = ?1)"
                          " + (SELECT COUNT(*) FROM income_periods WHERE is_hidden = 0 AND bank_account_id = ?1)"
                          " + (SELECT COUNT(*) FROM money_received WHERE is_hidden = 0 AND bank_account_id = ?1)"),
                      {accountId_})
                   .front()
                   .at(0)
                   .toInteger());
}

std::unique_ptr<FullHistoryCheckRun> FullHistoryCheckRun::start(AppDatabase& db, const QString& accountId) {
  return std::unique_ptr<FullHistoryCheckRun>(new FullHistoryCheckRun(db, accountId));
}

void FullHistoryCheckRun::readPage() {
  // Once the sources are used up this returns early, which keeps source_ from indexing past the
  // arrays below.
  if (!hasMorePages()) return;
  // Pages continue after the last rowid instead of using an offset, so a later page does not have
  // to step over the earlier ones. This depends on the rowid order and on ?2 starting at 0 for
  // each source.
  static const QString page = QStringLiteral(" AND x.bank_account_id = ?1 AND x.rowid > ?2 ORDER BY x.rowid LIMIT ?3");
  static const QString sources[kSourceCount] = {expenseRowsSql(page), incomeRowsSql(page), receivedRowsSql(page)};
  static const QString kinds[kSourceCount] = {QStringLiteral("expense"), QStringLiteral("income"),
                                              QStringLiteral("money_received")};
  // rid is the eleventh column, counted from zero.
  constexpr int kRowIdColumn = 10;
  const int pageSize = DashboardSnapshotReportMixin::kPageSize;
  int rows = 0;
  qint64 lastRowId = 0;
  db_.connection().forEachRow(sources[source_], {accountId_, lastRowId_, qint64(pageSize)}, [&](const RowCursor& c) {
    addPageRow(c, kinds[source_], acc_);
    lastRowId = c.integer(kRowIdColumn);
    ++rows;
  });
  done_ += rows;
  // A short page means the source is finished. With 12,000 expenses the pages hold 5000, 5000 and
  // 2000 rows, and the third moves on to income. With exactly 5000 the first page is full, so a
  // second, empty one is needed to move on. The rowid restarts at 0 because each table numbers its
  // own rows.
  if (rows < pageSize) {
    ++source_;
    lastRowId_ = 0;
  } else {
    lastRowId_ = lastRowId;
  }
}

FullHistoryResult FullHistoryCheckRun::complete() {
  // This is the only place here that stores the check time, so call it only after the last page;
  // an abandoned run leaves the earlier time in place.
  AppConfigDao(db_).setValue(DashboardSnapshotReportMixin::fullHistoryCheckKey(accountId_), QString::number(nowMs()));
  return acc_.result();
}

std::optional<FullHistoryResult> DashboardSnapshotReportMixin::runFullHistoryCheck(
    const QString& accountId, const std::function<bool()>& cancelled,
    const std::function<void(int done, int total)>& progress) {
  const std::unique_ptr<FullHistoryCheckRun> run = FullHistoryCheckRun::start(db_, accountId);
  if (progress) progress(0, run->total());
  while (run->hasMorePages()) {
    // Asked before each page, so a cancel raised while the last page is read no longer stops the
    // run.
    if (cancelled && cancelled()) return std::nullopt;
    run->readPage();
    if (progress) progress(run->done(), run->total());
  }
  return run->complete();
}

void runFullHistoryCheckStepped(AppDatabase& db, const QString& accountId, std::function<bool()> cancelled,
                                std::function<void(int done, int total)> progress,
                                std::function<void(std::optional<FullHistoryResult>)> onDone,
                                std::function<void(const std::exception&)> onFailed) {
  // Shared between turns through a shared_ptr: std::function needs a copyable callable, and the
  // unique_ptr makes this struct move-only.
  struct Job {
    std::unique_ptr<FullHistoryCheckRun> run;
    std::function<bool()> cancelled;
    std::function<void(int, int)> progress;
    std::function<void(std::optional<FullHistoryResult>)> onDone;
    std::function<void(const std::exception&)> onFailed;
  };
  auto job = std::make_shared<Job>();
  job->cancelled = std::move(cancelled);
  job->progress = std::move(progress);
  job->onDone = std::move(onDone);
  job->onFailed = std::move(onFailed);
  // Each turn: ask for cancel, read one page, report, then yield.
  auto step = std::make_shared<std::function<void()>>();
  *step = [&db, accountId, job, weakStep = std::weak_ptr<std::function<void()>>(step)]() {
    std::optional<FullHistoryResult> result;
    try {
      if (job->cancelled && job->cancelled()) {
        if (job->onDone) job->onDone(std::nullopt);
        return;
      }
      // The first turn only starts the run and reports zero progress; pages begin with the second.
      // `db` is captured by reference and must outlive the last turn.
      if (!job->run) {
        job->run = FullHistoryCheckRun::start(db, accountId);
        if (job->progress) job->progress(0, job->run->total());
      } else {
        job->run->readPage();
        if (job->progress) job->progress(job->run->done(), job->run->total());
      }
      // Completes in the same turn as the last page, inside the try, so a failure while storing
      // the time also reaches onFailed.
      if (!job->run->hasMorePages()) result = job->run->complete();
    } catch (const std::exception& e) {
      if (job->onFailed) job->onFailed(e);
      return;
    }
    // Delivered outside the try, so an exception thrown by onDone at this point is not reported as
    // a failed check.
    if (result) {
      if (job->onDone) job->onDone(std::move(result));
      return;
    }
    // The step knows itself only weakly, since a strong pointer would form a cycle and never be
    // freed. The queued timer callback holds the strong one, so when a turn queues nothing more,
    // the step and its job are released.
    if (auto next = weakStep.lock()) QTimer::singleShot(0, [next] { (*next)(); });
  };
  // Even the first turn waits for the event loop, so no callback runs before this function
  // returns.
  QTimer::singleShot(0, [step] { (*step)(); });
}

bool DashboardSnapshotReportMixin::olderEntriesChangedSince(const QString& accountId, qint64 beforeMs, qint64 sinceMs) {
  // Both bounds are strict: an entry dated exactly beforeMs, or last modified exactly at sinceMs,
  // does not count.
  const QueryRows rows = db_.customSelect(
      QStringLiteral(
          "SELECT EXISTS (SELECT 1 FROM expenses WHERE bank_account_id = ?1 AND date < ?2 AND last_modified > ?3)\n"
          "  OR EXISTS (SELECT 1 FROM income_periods WHERE bank_account_id = ?1 AND pay_date < ?2 AND last_modified > ?3)\n"
          "  OR EXISTS (SELECT 1 FROM money_received WHERE bank_account_id = ?1 AND received_date < ?2 "
          "AND last_modified > ?3)\n"
          "  OR EXISTS (SELECT 1 FROM bank_snapshots WHERE account_id = ?1 AND snapshot_date < ?2 AND last_modified > ?3)"),
      {accountId, beforeMs, sinceMs});
  return rows.front().at(0).toInteger() != 0;
}

std::optional<qint64> DashboardSnapshotReportMixin::lastFullHistoryCheck(const QString& accountId) {
  const auto text = AppConfigDao(db_).getValue(fullHistoryCheckKey(accountId));
  if (!text) return std::nullopt;
  bool ok = false;
  const qint64 v = text->trimmed().toLongLong(&ok);
  // Text that is not a whole number, including empty text, is treated like a check that never ran.
  if (!ok) return std::nullopt;
  return v;
}

}  // namespace cw
