#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/snapshots/full_history_check.h"
#include "core/snapshots/snapshot_reconciler.h"

namespace cw {

class AppDatabase;

// One balance-relevant row of a bank account in a uniform shape.
struct SnapshotReportRow {
  QString acct;
  QString kind;  // "snapshot", "income", "money_received", "expense", "cc_payment"
  QString id;
  qint64 atMs = 0;
  double amount = 0;  // money out negative; a snapshot's balance
  std::optional<QString> status;
  QString label;
  bool cpLinked = false;
  std::optional<QString> cpStatus;
  bool trPending = false;

  // Whether the row is a movement the bank has posted. Card-payment records
  // never are: the expense recording the payment is.
  bool countsAsPosted() const;
  ReconTx toMovement() const { return {id, atMs, amount, label}; }
};

class DashboardSnapshotReportMixin;

// One full-history check in progress. The movements are read in pages of
// 5,000 rows by row id, one page per readPage() call, so a caller on the
// event loop can yield (and stop) between pages. Nothing is stored until
// complete(): a run that is dropped half-way leaves no trace.
class FullHistoryCheckRun {
 public:
  const QString& accountId() const { return accountId_; }
  int done() const { return done_; }
  int total() const { return total_; }
  bool hasMorePages() const { return source_ < kSourceCount; }
  // Reads the next page and feeds its posted movements to the accumulator.
  void readPage();
  // Stores the check time and builds the result; call once every page is read.
  FullHistoryResult complete();

 private:
  friend class DashboardSnapshotReportMixin;
  static constexpr int kSourceCount = 3;  // expenses, paychecks, money received
  FullHistoryCheckRun(DashboardSnapshotReportMixin& owner, AppDatabase& db, QString accountId);

  DashboardSnapshotReportMixin& owner_;
  AppDatabase& db_;
  QString accountId_;
  FullHistoryAccumulator acc_;
  int total_ = 0;
  int done_ = 0;
  int source_ = 0;
  qint64 lastRowId_ = 0;
};

// Data for the snapshot checks: report rows, reconciliation of the recent
// snapshots and the paged full-history check.
class DashboardSnapshotReportMixin {
 public:
  static constexpr int kPageSize = 5000;
  static QString fullHistoryCheckKey(const QString& accountId) {
    return QStringLiteral("full_history_check:") + accountId;
  }

  explicit DashboardSnapshotReportMixin(AppDatabase& db) : db_(db) {}

  // Ordered by account, then time.
  std::vector<SnapshotReportRow> snapshotReportRows(const std::optional<QString>& accountId = std::nullopt);
  // Visible accounts (id, name) in name order.
  std::vector<std::pair<QString, QString>> snapshotReportAccounts();
  SnapshotReconciliation reconcileAccountSnapshots(const QString& accountId);
  using CancelledFn = std::function<bool()>;
  using ProgressFn = std::function<void(int done, int total)>;
  // Reads the snapshots and counts the rows; the pages follow on readPage().
  std::unique_ptr<FullHistoryCheckRun> startFullHistoryCheck(const QString& accountId);
  // The whole run in one call. Nothing when cancelled (and then nothing is
  // stored); `cancelled` is asked before each page.
  std::optional<FullHistoryResult> runFullHistoryCheck(const QString& accountId, const CancelledFn& cancelled,
                                                       const ProgressFn& progress);
  // The same run with one page per event-loop turn, so the window stays
  // responsive and Cancel can be pressed. `onDone` gets the result, or
  // nothing when cancelled; a failure goes to `onFailed` instead. Exactly
  // one of the two runs. The first page is read on the next turn.
  void runFullHistoryCheckSteppedAsync(const QString& accountId, CancelledFn cancelled, ProgressFn progress,
                                       std::function<void(std::optional<FullHistoryResult>)> onDone,
                                       std::function<void(const std::exception&)> onFailed);
  // Hidden rows count too: hiding an old entry is a change.
  bool olderEntriesChangedSince(const QString& accountId, qint64 beforeMs, qint64 sinceMs);
  std::optional<qint64> lastFullHistoryCheck(const QString& accountId);

 private:
  friend class FullHistoryCheckRun;
  std::vector<SnapshotReportRow> reportRows(const std::optional<QString>& accountId,
                                            std::optional<qint64> movementsSince);
  std::vector<ReconSnapshot> accountSnapshots(const QString& accountId);

  AppDatabase& db_;
};

}  // namespace cw
