#pragma once

#include <QFrame>
#include <optional>

#include "core/snapshots/full_history_check.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace cw {

// Checks every snapshot period of one bank account against its movements:
// shows when the check last ran, warns when older entries changed since,
// runs the check one page per event-loop turn with progress and Cancel,
// and lists what does not add up. Only the time of a completed run is
// stored (by the data access); a cancelled run leaves everything as it was.
class FullHistoryCheckCard : public QFrame {
  Q_OBJECT
 public:
  static constexpr qint64 kOlderThanMs = 2'592'000'000;  // 30 days

  explicit FullHistoryCheckCard(QString accountId, QWidget* parent = nullptr);

  const QString& accountId() const { return accountId_; }
  // Reads the last check time and the changed-since flag (only while unlocked).
  void loadStatus();
  void startCheck();
  void requestCancel();

  bool isRunning() const { return running_; }
  bool cancelRequested() const { return cancelRequested_; }
  const std::optional<qint64>& lastCheck() const { return lastCheck_; }
  bool olderEntriesChanged() const { return olderChanged_; }
  const std::optional<FullHistoryResult>& result() const { return result_; }
  int done() const { return done_; }
  int total() const { return total_; }

 Q_SIGNALS:
  // After a run ends: completed, cancelled or failed.
  void runEnded();

 private:
  void rebuild();
  void updateProgress();

  QString accountId_;
  std::optional<qint64> lastCheck_;
  bool olderChanged_ = false;
  bool running_ = false;
  bool cancelRequested_ = false;
  int done_ = 0;
  int total_ = 0;
  std::optional<FullHistoryResult> result_;

  QVBoxLayout* column_;
  QProgressBar* progress_ = nullptr;
  QLabel* progressText_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace cw
