#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;

namespace cw {

// The local-backup block: nothing until the backup's presence is known,
// then the caption and either a note or the restore button.
class SyncBackupSection : public QWidget {
  Q_OBJECT
 public:
  explicit SyncBackupSection(std::function<void()> onRestore, QWidget* parent = nullptr);
  void setBackup(std::optional<bool> hasBackup, const QString& label);
  QPushButton* restoreButton() const { return button_; }
  void setRestoreEnabled(bool enabled);

 private:
  std::function<void()> onRestore_;
  QWidget* caption_ = nullptr;
  QWidget* none_ = nullptr;
  QPushButton* button_ = nullptr;
};

}  // namespace cw
