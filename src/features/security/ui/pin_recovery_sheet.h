#pragma once

#include <QFuture>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/update/service_endpoints.h"

class QPushButton;

namespace cw {

class FileDialogs;
class Launcher;
class ModalOverlay;
class OnboardingProvider;

struct PinRecoveryServices {
  FileDialogs* fileDialogs = nullptr;
  Launcher* launcher = nullptr;
  std::function<QStringList()> listAutoBackups;
  // The newest automatic backup restored and the session opened, off the
  // window's thread: nothing on success, else the message to show.
  std::function<QFuture<std::optional<QString>>(const QString& recoveryKey)> autoRestoreAndUnlock;
  // Puts the chosen file in place of the data off the window's thread; the
  // future fails with the file error.
  std::function<QFuture<void>(const QString& path)> restoreFile;
  std::function<void()> resetApp;
  std::function<void(const QString& route)> pushRoute;
  // Opens `route`, removing every other one.
  std::function<void(const QString& route)> replaceAll;
  QString supportAddress = ServiceEndpoints::fromBuild().supportAddress;
  // False for an account whose key is kept on this computer: it was never
  // shown a recovery key, and the sheet offers none of its ways.
  bool recoveryKeyShown = true;
};

PinRecoveryServices pinRecoveryServicesFor(OnboardingProvider& provider, FileDialogs& dialogs, Launcher& launcher);

// The way out for a user who cannot unlock with the PIN: Windows Hello, the
// recovery key, a restore from a chosen file or the newest automatic
// backup, an e-mail to support, or erasing everything.
class PinRecoverySheet : public QWidget {
  Q_OBJECT
 public:
  static const QString kCopyFailed;

  PinRecoverySheet(PinRecoveryServices services, bool showBiometric, std::function<void()> onBiometric,
                   std::function<void()> onUnlocked, QWidget* parent = nullptr);

  // Opens the sheet over the window of `context`.
  static ModalOverlay* show(QWidget* context, PinRecoveryServices services, bool showBiometric,
                            std::function<void()> onBiometric, std::function<void()> onUnlocked);

  bool busy() const { return resetting_ || restoringFile_ || autoRestoring_; }
  bool hasAutoBackups() const { return hasAutoBackups_; }

 private:
  void close();
  void restoreFromBackup();
  void autoRestore();
  void runAutoRestore(const QString& key);
  void contactSupport();
  void confirmAndReset();
  void render();

  PinRecoveryServices services_;
  bool showBiometric_;
  std::function<void()> onBiometric_;
  std::function<void()> onUnlocked_;
  bool resetting_ = false;
  bool restoringFile_ = false;
  bool autoRestoring_ = false;
  bool hasAutoBackups_ = false;

  QPushButton* biometric_ = nullptr;
  QPushButton* recoveryKey_ = nullptr;
  QPushButton* fileRestore_ = nullptr;
  QPushButton* autoRestore_ = nullptr;
  QPushButton* support_ = nullptr;
  QPushButton* reset_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// The confirmation that erases everything: true only after "RESET" was typed.
// `alsoLost`, when given, says first what else the reset takes away.
ModalOverlay* showResetConfirmDialog(QWidget* context, std::function<void(bool)> onResult,
                                     const QString& alsoLost = {});
// Asks for the recovery key of an automatic backup; none when cancelled.
ModalOverlay* showRecoveryKeyDialog(QWidget* context, std::function<void(std::optional<QString>)> onResult);

}  // namespace cw
