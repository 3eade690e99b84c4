#pragma once

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/security/key_derivation.h"
#include "core/security/secure_bytes.h"

class QLabel;
class QPushButton;
class QStackedLayout;
class QProgressBar;
class QVBoxLayout;

namespace cw {

class BackupService;
class IconBusyButton;
class FileDialogs;
class KnownFolders;
class RevealPasswordField;

// What the backup page needs from the composition root.
struct BackupScreenServices {
  FileDialogs* fileDialogs = nullptr;
  // The folders the backup service reads attachments from.
  const KnownFolders* folders = nullptr;
  // The automatic backup files, newest first (empty on any error).
  std::function<QStringList()> listAutoBackups;
  // The stored auto-backup passphrase for the session's master key.
  std::function<std::optional<QString>(const SecureBytes& masterKey)> autoBackupPassphrase;
  // Whether a PIN protects the master key (the quest pass after a restore).
  std::function<bool()> hasWrappedMasterKey;
  // Run once a restore has committed: the checkpoint into the bundle.
  std::function<void()> afterRestoreCommit;
  // Back to the first page after a restore; unset: the page's navigator.
  std::function<void(QWidget& page)> popToFirst;
  int keyDerivationIterations = kKeyDerivationIterations;  // lowered only by tests
};

// A picked backup file: an archive icon, its name on one line and a close button.
class BackupFileChip : public QWidget {
  Q_OBJECT
 public:
  BackupFileChip(const QString& fileName, std::function<void()> onRemove, QWidget* parent = nullptr);
};

// "Backup & Restore": the automatic backups' status, an encrypted backup
// saved where the user picks, and (developer mode) a wipe-and-restore from
// such a file with a log beside it.
class BackupScreen : public QWidget {
  Q_OBJECT
 public:
  explicit BackupScreen(BackupScreenServices services, QWidget* parent = nullptr);

  int autoBackupCount() const { return count_; }
  bool developerMode() const { return developerMode_; }
  bool exporting() const { return exporting_; }
  bool restoring() const { return restoring_; }
  std::optional<QString> pickedPath() const { return pickedPath_; }

  // The three actions, as the buttons run them.
  void onExport();
  void pickFile();
  void onRestore();

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showPickedName();
  void loadStatus();
  void rebuild();
  QWidget* buildStatus();
  QWidget* buildExportSection();
  QWidget* buildImportSection();
  void setExporting(bool on);
  void setRestoring(bool on);
  void forgetPickedFile();
  void runRestore(const QString& password);
  void afterRestore(int failedRows, const std::optional<QString>& laterStepFailure, const QString& logName);
  void finishRestore(const QString& logName, const std::optional<QString>& laterStepFailure);
  BackupService service() const;

  BackupScreenServices services_;
  std::optional<qint64> newestMs_;
  int count_ = 0;
  bool developerMode_ = false;
  bool exporting_ = false;
  bool restoring_ = false;
  std::optional<QString> pickedPath_;
  std::optional<QString> pickedName_;

  QStackedLayout* stack_ = nullptr;
  QProgressBar* restoreProgress_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  RevealPasswordField* password_ = nullptr;
  RevealPasswordField* confirm_ = nullptr;
  RevealPasswordField* restorePassword_ = nullptr;
  IconBusyButton* saveButton_ = nullptr;
  QPushButton* pickButton_ = nullptr;
  QPushButton* restoreButton_ = nullptr;
  QWidget* chipSlot_ = nullptr;
};

// Makes "/settings/backup" open the page.
void registerBackupScreen(BackupScreenServices services);

}  // namespace cw
