#pragma once

#include <QFuture>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "base/errors.h"
#include "core/update/download_cancel.h"
#include "core/update/update_info.h"
#include "core/update/update_url_policy.h"

#include <QFile>

namespace cw {

class HttpTransport;

// Shows or starts a verified installer. Returns an error text on failure.
class InstallerLauncher {
 public:
  virtual ~InstallerLauncher() = default;
  virtual std::optional<QString> revealInFileManager(const QString& path) = 0;
  virtual std::optional<QString> startDetached(const QString& path) = 0;
};

// Starts through the process API with an argument list, so no command
// interpreter ever sees the path; reveals through the desktop's launcher.
class SystemInstallerLauncher : public InstallerLauncher {
 public:
  using Reveal = std::function<std::optional<QString>(const QString& path)>;
  explicit SystemInstallerLauncher(Reveal reveal) : reveal_(std::move(reveal)) {}
  std::optional<QString> revealInFileManager(const QString& path) override { return reveal_(path); }
  std::optional<QString> startDetached(const QString& path) override;

 private:
  Reveal reveal_;
};

// The installer opened for reading with a shared lock on the whole file,
// so that it cannot be rewritten between verification and launch.
class InstallerHandle {
 public:
  // Opens and locks; nullopt with the reason on failure.
  static std::unique_ptr<InstallerHandle> open(const QString& path, QString* error);
  ~InstallerHandle();
  InstallerHandle(const InstallerHandle&) = delete;
  InstallerHandle& operator=(const InstallerHandle&) = delete;

  QFile& file() { return *file_; }
  bool isOpen() const;
  void close();

 private:
  explicit InstallerHandle(std::unique_ptr<QFile> file) : file_(std::move(file)) {}
  std::unique_ptr<QFile> file_;
};

// A downloaded installer whose signature checked out.
struct VerifiedInstaller {
  QString path;
  std::shared_ptr<InstallerHandle> handle;
  QString directory;

  // Linux: shows the file in the file manager (it is never executed).
  // Windows: starts it as its own process from the still-locked file.
  // On failure discards and throws FileSystemError.
  void launch(InstallerLauncher& launcher) const;
  // Closes the handle and deletes the folder.
  void discard() const;
};

// The fields a download is made with.
struct DownloaderConfig {
  static constexpr qint64 kSizeLimit = 209'715'200;

  QString appVersion;
  QString temporaryFolder;
  QString platform;
  QString publicKeyBase64;
  QString releaseLabel;
  qint64 sizeLimit = kSizeLimit;
  int requestTimeoutMs = 30'000;  // until the response headers arrive
  int idleTimeoutMs = 60'000;     // without a received chunk
  int maxRequests = 6;            // one request plus up to five redirects

  // This build's version, key, label, platform and temporary folder.
  static DownloaderConfig forBuild(const ServiceEndpoints& endpoints);
};

// "Coinwren-setup.exe", "Coinwren-linux.tar.gz" or "update".
QString installerFileName(const QString& platform);

// One download: fetches the signature and the installer from the allowed
// store (following redirects itself, each hop checked), streams the
// installer to a private "cw-update-" folder, hashes it from disk and checks
// the signature. Fails with UpdateDownloadException; a folder that cannot be
// made fails with FileSystemError.
class UpdateDownloader {
 public:
  UpdateDownloader(HttpTransport& transport, UpdateUrlPolicy policy, DownloaderConfig config)
      : transport_(transport), policy_(std::move(policy)), config_(std::move(config)) {}

  // The transport must outlive the returned future. A cancel aborts the
  // transfer, deletes the folder and fails the download as `network`.
  QFuture<VerifiedInstaller> download(const QString& url, const QString& version,
                                      std::function<void(int)> onProgress = {}, DownloadCancelToken cancel = {});

  // Deletes every "cw-update-" folder directly in `temporaryFolder` (not
  // following links, only the user's own). Never fails.
  static void deleteStaleDirs(const QString& temporaryFolder);

 private:
  HttpTransport& transport_;
  UpdateUrlPolicy policy_;
  DownloaderConfig config_;
};

}  // namespace cw
