#pragma once

#include <QString>
#include <functional>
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
  // Nothing when cancelled (and then nothing is stored).
  std::optional<FullHistoryResult> runFullHistoryCheck(const QString& accountId, const std::function<bool()>& cancelled,
                                                       const std::function<void(int done, int total)>& progress);
  // Hidden rows count too: hiding an old entry is a change.
  bool olderEntriesChangedSince(const QString& accountId, qint64 beforeMs, qint64 sinceMs);
  std::optional<qint64> lastFullHistoryCheck(const QString& accountId);

 private:
  std::vector<SnapshotReportRow> reportRows(const std::optional<QString>& accountId,
                                            std::optional<qint64> movementsSince);
  std::vector<ReconSnapshot> accountSnapshots(const QString& accountId);

  AppDatabase& db_;
};

}  // namespace cw
