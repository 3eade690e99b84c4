#pragma once

#include <QFuture>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/update/download_cancel.h"
#include "core/update/update_info.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace cw {

class BusySpinner;
class IconView;
class InstallerLauncher;
class SettingsTile;
struct VerifiedInstaller;

// What the update row downloads with and hands the verified file to.
struct UpdateRowServices {
  using Download = std::function<QFuture<VerifiedInstaller>(const UpdateInfo&, std::function<void(int)> onProgress,
                                                            DownloadCancelToken cancel)>;
  Download download;
  InstallerLauncher* launcher = nullptr;
  // From the launch to the end of the process.
  int quitDelayMs = 2000;
};

UpdateRowServices& updateRowServices();
// Makes the hub's "Check for Updates" row this one.
void registerCheckForUpdatesRow(UpdateRowServices services);

// The About section's update row: shows the shared update state, checks on
// a tap, and downloads, verifies and hands over an offered installer.
class CheckForUpdatesRow : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kVerifyFailed = QStringLiteral("The update could not be verified and was discarded.");
  static inline const QString kDownloadFailed = QStringLiteral("Download failed. Check your connection and try again.");
  static inline const QString kLaunchFailed = QStringLiteral("Could not install the update. Try again.");
  static inline const QString kCheckFailed = QStringLiteral("Could not check for updates");

  explicit CheckForUpdatesRow(QWidget* parent = nullptr);
  ~CheckForUpdatesRow() override;

  void check();
  void download();
  void cancelDownload();
  // "Version X is available." and, when there is one, a blank line and the notes.
  static QString platformMessage(const UpdateInfo& info);
  // The status after the hand-over, as this platform does it.
  static QString launchedMessage();

  SettingsTile* tile() const { return tile_; }
  bool isDownloading() const { return downloading_; }
  int percent() const { return percent_; }
  const std::optional<QString>& errorMessage() const { return error_; }
  const std::optional<QString>& statusMessage() const { return status_; }

 private:
  void refresh();
  void resetAfterCancel();
  void finishDownload(const QFuture<VerifiedInstaller>& done, const DownloadCancelToken& token);
  void offerReleasePage(const UpdateInfo& info);

  SettingsTile* tile_;
  BusySpinner* spinner_;
  QPushButton* install_;
  IconView* chevron_;
  QPushButton* retry_;
  QLabel* description_;
  QWidget* progressBlock_;
  QProgressBar* bar_;
  QLabel* progressText_;
  QPushButton* cancel_;

  bool downloading_ = false;
  bool cancelled_ = false;
  int percent_ = 0;
  std::optional<QString> error_;
  std::optional<QString> status_;
  DownloadCancelToken running_;
};

}  // namespace cw
