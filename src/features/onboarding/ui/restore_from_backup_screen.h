#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "features/onboarding/onboarding_provider.h"
#include "platform/picked_file.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QToolButton;

namespace cw {

class BusySpinner;
class FileDialogs;
class FileSummaryCard;
class IconView;

// What the restore screen asks for. The restores answer later, on the UI
// thread; the work itself runs elsewhere.
struct RestoreScreenServices {
  std::function<QFuture<std::optional<QString>>(const QString& bundlePath, const QString& recoveryKey)>
      restoreFromBackup;
  std::function<QFuture<CwBackupRestoreResult>(const QString& backupPath, const QString& password)>
      restoreFromCwBackup;
  FileDialogs* fileDialogs = nullptr;
  // The first bytes of a picked file, read off the window's thread (a
  // reader of picked files when unset).
  std::function<QFuture<PickedFileRead>(const QString& path, qint64 count)> readFileStart;
  // Replaces the restore page with a route (the PIN step).
  std::function<void(const QString& route)> replaceWith;
  // Leaves the page (the back action in the pick-file phase).
  std::function<void(QWidget& page)> leave;
};

RestoreScreenServices restoreScreenServicesFor(OnboardingProvider& provider, FileDialogs& fileDialogs);

// Makes "/onboarding/restore" open the restore screen. Unset navigation
// goes through the root navigator.
void registerRestoreFromBackupScreen(RestoreScreenServices services);

// The picked file as the card shows it.
class FileSummaryCard : public QWidget {
  Q_OBJECT
 public:
  FileSummaryCard(const QString& name, qint64 size, bool isBackupFile, const std::optional<QString>& problem,
                  QWidget* parent = nullptr);
  // "1023 B", "1.5 KB", "1.0 MB".
  static QString formatSize(qint64 bytes);
  QString detailText() const;

 private:
  QLabel* detail_ = nullptr;
};

// Restore from a bundle (with the recovery key) or a backup file (with its
// password), then on to the PIN step.
class RestoreFromBackupScreen : public QWidget {
  Q_OBJECT
 public:
  enum class Phase { pickFile, enterKey };
  struct PickedFile {
    QString path;
    QString name;
    qint64 size = 0;
  };

  static const QString kTitle;

  explicit RestoreFromBackupScreen(RestoreScreenServices services, QWidget* parent = nullptr);

  Phase phase() const { return phase_; }
  bool busy() const { return busy_; }
  bool isBackupFile() const { return isBackupFile_; }
  std::optional<QString> fileProblem() const { return fileProblem_; }
  // A picked file is being looked at (off the window's thread).
  bool checkingFile() const { return checkingRun_ != 0; }
  std::optional<QString> errorText() const { return error_; }
  const std::optional<PickedFile>& pickedFile() const { return picked_; }

  // The back arrow and the system back action: to the pick-file phase, or
  // off the page from there.
  void goBack();
  // Takes a chosen file as the dialog would hand it over. What it is shows
  // once its first bytes are read; a later choice wins.
  void takeFile(const QString& path);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QWidget* buildPickPhase();
  QWidget* buildKeyPhase();
  void pickFile();
  void showPickedFile(PickedFile file, bool isBackupFile, std::optional<QString> problem);
  void continueToKey();
  void restore();
  void restoreFidb();
  void restoreCwBackup();
  void afterCwBackupSuccess(const CwBackupRestoreResult& result);
  void showPartialRestore(const CwBackupRestoreResult& result);
  void openPinStep();
  void failWith(const QString& message);
  void render();

  RestoreScreenServices services_;
  Phase phase_ = Phase::pickFile;
  std::optional<PickedFile> picked_;
  std::optional<QString> fileProblem_;
  bool isBackupFile_ = false;
  std::optional<QString> error_;
  bool busy_ = false;
  bool showPassword_ = false;
  int checkingRun_ = 0;  // the pick whose file is being looked at; 0: none
  int pickRuns_ = 0;

  QStackedLayout* phases_ = nullptr;
  QPushButton* pickButton_ = nullptr;
  QWidget* cardSlot_ = nullptr;
  QPointer<FileSummaryCard> card_;
  BusySpinner* checkSpinner_ = nullptr;
  QPushButton* continueButton_ = nullptr;
  QLabel* keyTitle_ = nullptr;
  QLabel* keyText_ = nullptr;
  QLineEdit* passwordField_ = nullptr;
  QToolButton* eyeButton_ = nullptr;
  QWidget* passwordRow_ = nullptr;
  QLineEdit* recoveryField_ = nullptr;
  QLabel* errorLabel_ = nullptr;
  QPushButton* restoreButton_ = nullptr;
  BusySpinner* restoreSpinner_ = nullptr;
};

}  // namespace cw
