#pragma once

#include <QWidget>
#include <optional>

#include "core/database/daos/dashboard_account_tx_mixin.h"
#include "core/snapshots/snapshot_reconciler.h"
#include "features/expenses/account_ledger_logic.h"

class QLabel;

namespace cw {

// The verdict paragraph under an account's full snapshot banner: whether
// the rows between the two latest snapshots add up, and what most likely
// explains a gap. Takes no space without a prior snapshot.
class SnapshotCheckLine : public QWidget {
  Q_OBJECT
 public:
  SnapshotCheckLine(QString accountId, AccountSnapshotSummary summary, QWidget* parent = nullptr);
  // A new summary: the reconciliation runs again only when the account, the
  // latest snapshot's balance or date, or the predicted balance changed.
  void setSummary(const QString& accountId, const AccountSnapshotSummary& summary);

  const CheckLine& line() const { return line_; }
  QString text() const { return line_.plainText(); }
  int reconciliations() const { return runs_; }
  const std::optional<SnapshotReconciliation>& reconciliation() const { return result_; }

 private:
  void load();
  void rebuild();

  QString accountId_;
  AccountSnapshotSummary summary_;
  std::optional<SnapshotReconciliation> result_;
  quint64 loadSeq_ = 0;
  int runs_ = 0;
  CheckLine line_;
  QLabel* icon_;
  QLabel* label_;
};

// The strip over the recent rows: what they are, and how to browse by month.
// Nothing for the Income kind.
class RecentModeBanner : public QWidget {
  Q_OBJECT
 public:
  explicit RecentModeBanner(LedgerKind kind, QWidget* parent = nullptr);
  QString text() const;

 private:
  QString text_;
};

}  // namespace cw
