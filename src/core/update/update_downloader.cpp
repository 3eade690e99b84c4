#include "core/update/update_downloader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

#include "core/database/file_system_port.h"
#include "core/future_delivery.h"
#include "base/platform_name.h"
#include "core/update/http_transport.h"
#include "core/update/service_endpoints.h"
#include "core/update/shared_promise.h"
#include "core/update/update_service.h"
#include "core/update/update_signature.h"
#include "core/utils/app_version.h"

#if defined(Q_OS_WIN)
#include <io.h>
#include <windows.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

namespace cw {
namespace {

constexpr qint64 kHashBlockBytes = 1024 * 1024;
constexpr qint64 kMaxSignatureBodyBytes = 1024;

bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

void deleteDir(const QString& path) {
  if (path.isEmpty()) return;
  QDir dir(path);
  if (dir.exists()) dir.removeRecursively();
}

// SHA-256 of the whole file, read from the start in 1 MiB blocks.
std::optional<QByteArray> hashOpenFile(QFile& file) {
  if (!file.seek(0)) return std::nullopt;
  QCryptographicHash hash(QCryptographicHash::Sha256);
  QByteArray block(kHashBlockBytes, Qt::Uninitialized);
  for (;;) {
    const qint64 n = file.read(block.data(), block.size());
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    hash.addData(QByteArrayView(block.constData(), n));
  }
  return hash.result();
}

int progressPercent(qint64 total, qint64 length) {
  const double p = std::clamp(static_cast<double>(total) / static_cast<double>(length) * 100.0, 0.0, 99.0);
  return static_cast<int>(std::round(p));
}

bool lockShared(QFile& file) {
#if defined(Q_OS_WIN)
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
  OVERLAPPED ov = {};
  return LockFileEx(h, LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &ov) != 0;
#else
  return ::flock(file.handle(), LOCK_SH | LOCK_NB) == 0;
#endif
}

void unlock(QFile& file) {
#if defined(Q_OS_WIN)
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
  OVERLAPPED ov = {};
  UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &ov);
#else
  ::flock(file.handle(), LOCK_UN);
#endif
}

// One download from the signature request to the verified file. Lives
// until it resolves or fails, then deletes itself (and any exchange).
class DownloadJob : public QObject {
 public:
  DownloadJob(HttpTransport& transport, UpdateUrlPolicy policy, DownloaderConfig config, QUrl url, QString version,
              std::function<void(int)> onProgress, SharedPromise<VerifiedInstaller> promise,
              DownloadCancelToken cancelToken)
      : transport_(transport),
        policy_(std::move(policy)),
        config_(std::move(config)),
        url_(std::move(url)),
        version_(std::move(version)),
        onProgress_(std::move(onProgress)),
        promise_(std::move(promise)),
        cancelToken_(std::move(cancelToken)) {}

  ~DownloadJob() override { cleanup(); }

  void start() {
    if (cancelToken_) {
      QPointer<DownloadJob> self(this);
      cancelToken_->onCancel([self] {
        if (self) self->cancel();
      });
      if (done_) return;
    }
    fetchSignature();
  }

  // The hash runs on a worker over the open file: a cancel then waits for
  // it, so the file is never closed under the reader.
  void cancel() {
    if (done_) return;
    if (hashing_) {
      cancelRequested_ = true;
      return;
    }
    if (current_) current_->cancel();
    fail(UpdateFailure::network);
  }

 private:
  using ResponseHandler = std::function<bool(HttpExchange&, const HttpResponseHead&)>;

  // GET with redirects followed by hand: every hop must pass the policy,
  // and at most maxRequests requests are made in a row.
  void send(const QUrl& url, int requestNumber, ResponseHandler onResponse) {
    if (done_) return;
    if (!policy_.isAllowedDownload(url)) return fail(UpdateFailure::untrustedUrl);
    QNetworkReply* reply = transport_.get(makeServiceRequest(url, QStringLiteral("Coinwren/") + config_.appVersion));
    HttpExchange::Limits limits;
    limits.headersMs = config_.requestTimeoutMs;
    limits.idleMs = config_.idleTimeoutMs;
    auto* exchange = new HttpExchange(reply, limits, this);
    current_ = exchange;
    exchange->onEnd = [this](const std::optional<TransferError>&) { fail(UpdateFailure::network); };
    exchange->onHeaders = [this, exchange, url, requestNumber, onResponse](const HttpResponseHead& head) {
      if (!isRedirect(head.status)) return onResponse(*exchange, head);
      if (requestNumber >= config_.maxRequests) {
        fail(UpdateFailure::untrustedUrl);
      } else if (head.location.isEmpty()) {
        fail(UpdateFailure::network);
      } else {
        send(url.resolved(QUrl(QString::fromUtf8(head.location))), requestNumber + 1, onResponse);
      }
      return false;  // the redirect's own body is dropped
    };
  }

  void fetchSignature() {
    QUrl signatureUrl = url_;
    signatureUrl.setPath(url_.path(QUrl::FullyEncoded) + QStringLiteral(".sig"), QUrl::StrictMode);
    send(signatureUrl, 1, [this](HttpExchange& exchange, const HttpResponseHead& head) {
      if (head.status == 403 || head.status == 404) {
        fail(UpdateFailure::signatureMissing);
        return false;
      }
      if (head.status != 200) {
        fail(UpdateFailure::network);
        return false;
      }
      exchange.onData = [this](const QByteArray& chunk) {
        signature_.append(chunk);
        if (signature_.size() <= kMaxSignatureBodyBytes) return true;
        fail(UpdateFailure::signatureInvalid);
        return false;
      };
      exchange.onEnd = [this](const std::optional<TransferError>& error) {
        if (error) return fail(UpdateFailure::network);
        if (signature_.isEmpty()) return fail(UpdateFailure::signatureMissing);
        if (signature_.size() != UpdateSignature::kSignatureBytes) return fail(UpdateFailure::signatureInvalid);
        prepareFolder();
      };
      return true;
    });
  }

  void prepareFolder() {
    UpdateDownloader::deleteStaleDirs(config_.temporaryFolder);
    QTemporaryDir dir(QDir(config_.temporaryFolder).filePath(QStringLiteral("cw-update-XXXXXX")));
    if (!dir.isValid()) {
      return failWith(std::make_exception_ptr(
          FileSystemError(QStringLiteral("Could not create the download folder: ") + dir.errorString())));
    }
    dir.setAutoRemove(false);
    directory_ = dir.path();
    path_ = joinPath(directory_, installerFileName(config_.platform));
    out_ = std::make_unique<QFile>(path_);
    if (!out_->open(QIODevice::WriteOnly | QIODevice::NewOnly)) return fail(UpdateFailure::network);
    out_->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    fetchInstaller();
  }

  void fetchInstaller() {
    send(url_, 1, [this](HttpExchange& exchange, const HttpResponseHead& head) {
      if (head.status != 200) {
        fail(UpdateFailure::network);
        return false;
      }
      announced_ = head.contentLength;
      if (announced_ && *announced_ > config_.sizeLimit) {
        fail(UpdateFailure::tooLarge);
        return false;
      }
      exchange.onData = [this](const QByteArray& chunk) {
        total_ += chunk.size();
        if (total_ > config_.sizeLimit) {
          fail(UpdateFailure::tooLarge);
          return false;
        }
        if (out_->write(chunk) != chunk.size()) {
          fail(UpdateFailure::network);
          return false;
        }
        if (announced_ && *announced_ > 0 && onProgress_) onProgress_(progressPercent(total_, *announced_));
        return true;
      };
      exchange.onEnd = [this](const std::optional<TransferError>& error) {
        const bool flushed = out_->flush();
        out_->close();
        if (error) return fail(error->closedEarly ? UpdateFailure::incomplete : UpdateFailure::network);
        if (!flushed) return fail(UpdateFailure::network);
        if (total_ == 0 || (announced_ && total_ != *announced_)) return fail(UpdateFailure::incomplete);
        verifyFile();
      };
      return true;
    });
  }

  void verifyFile() {
    QString error;
    handle_ = InstallerHandle::open(path_, &error);
    if (!handle_) return fail(UpdateFailure::network);
    const qint64 size = handle_->file().size();
    QFile* file = &handle_->file();
    hashing_ = true;
    // Handed over on this thread first: the worker may be finishing it now.
    QFuture<std::optional<QByteArray>> hashed =
        finishedOn(this, QtConcurrent::run([file] { return hashOpenFile(*file); }));
    hashed.then(this, [this, size](const std::optional<QByteArray>& digest) {
      hashing_ = false;
      if (cancelRequested_) return fail(UpdateFailure::network);
      if (!digest) return fail(UpdateFailure::network);
      if (!UpdateSignature::verify(config_.publicKeyBase64, config_.releaseLabel, config_.platform, *digest, signature_,
                                   size, version_)) {
        return fail(UpdateFailure::signatureInvalid);
      }
      if (onProgress_) onProgress_(100);
      done_ = true;
      VerifiedInstaller installer{path_, std::move(handle_), directory_};
      directory_.clear();  // the folder now belongs to the installer
      promise_.resolve(std::move(installer));
      deleteLater();
    });
  }

  void fail(UpdateFailure failure) { failWith(std::make_exception_ptr(UpdateDownloadException(failure))); }

  void failWith(std::exception_ptr error) {
    if (done_) return;
    done_ = true;
    cleanup();
    promise_.fail(std::move(error));
    deleteLater();
  }

  // No partial installer survives a failed download.
  void cleanup() {
    if (out_ && out_->isOpen()) out_->close();
    if (handle_) handle_->close();
    handle_.reset();
    deleteDir(directory_);
    directory_.clear();
  }

  HttpTransport& transport_;
  UpdateUrlPolicy policy_;
  DownloaderConfig config_;
  QUrl url_;
  QString version_;
  std::function<void(int)> onProgress_;
  SharedPromise<VerifiedInstaller> promise_;
  DownloadCancelToken cancelToken_;
  bool done_ = false;
  bool hashing_ = false;
  bool cancelRequested_ = false;
  QPointer<HttpExchange> current_;

  QByteArray signature_;
  QString directory_;
  QString path_;
  std::unique_ptr<QFile> out_;
  std::shared_ptr<InstallerHandle> handle_;
  std::optional<qint64> announced_;
  qint64 total_ = 0;
};

}  // namespace

QString installerFileName(const QString& platform) {
  if (platform == QStringLiteral("windows")) return QStringLiteral("Coinwren-setup.exe");
  if (platform == QStringLiteral("linux")) return QStringLiteral("Coinwren-linux.tar.gz");
  return QStringLiteral("update");
}

DownloaderConfig DownloaderConfig::forBuild(const ServiceEndpoints& endpoints) {
  DownloaderConfig c;
  c.appVersion = AppVersion::current();
  c.temporaryFolder = QDir::tempPath();
  c.platform = QString::fromLatin1(kPlatformName);
  c.publicKeyBase64 = releasePublicKeyBase64();
  c.releaseLabel = endpoints.releaseLabel;
  return c;
}

std::unique_ptr<InstallerHandle> InstallerHandle::open(const QString& path, QString* error) {
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::ReadOnly)) {
    if (error) *error = file->errorString();
    return nullptr;
  }
  if (!lockShared(*file)) {
    if (error) *error = QStringLiteral("The installer file could not be locked");
    return nullptr;
  }
  return std::unique_ptr<InstallerHandle>(new InstallerHandle(std::move(file)));
}

InstallerHandle::~InstallerHandle() { close(); }

bool InstallerHandle::isOpen() const { return file_ && file_->isOpen(); }

void InstallerHandle::close() {
  if (!isOpen()) return;
  unlock(*file_);
  file_->close();
}

void VerifiedInstaller::launch(InstallerLauncher& launcher) const {
#if defined(Q_OS_WIN)
  const std::optional<QString> error = launcher.startDetached(path);
#else
  const std::optional<QString> error = launcher.revealInFileManager(path);
#endif
  if (error) {
    discard();
    throw FileSystemError(*error);
  }
}

void VerifiedInstaller::discard() const {
  if (handle) handle->close();
  deleteDir(directory);
}

std::optional<QString> SystemInstallerLauncher::startDetached(const QString& path) {
  if (!QProcess::startDetached(QDir::toNativeSeparators(path), {})) {
    return QStringLiteral("Could not start the installer");
  }
  return std::nullopt;
}

void UpdateDownloader::deleteStaleDirs(const QString& temporaryFolder) {
  const QFileInfoList entries =
      QDir(temporaryFolder)
          .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
  for (const QFileInfo& entry : entries) {
    if (!entry.fileName().startsWith(QStringLiteral("cw-update-")) || entry.isSymLink()) continue;
#if !defined(Q_OS_WIN)
    // A shared temporary folder may hold other users' folders of that name.
    if (entry.ownerId() != ::getuid()) continue;
#endif
    deleteDir(entry.absoluteFilePath());
  }
}

QFuture<VerifiedInstaller> UpdateDownloader::download(const QString& url, const QString& version,
                                                      std::function<void(int)> onProgress,
                                                      DownloadCancelToken cancel) {
  SharedPromise<VerifiedInstaller> promise;
  const QUrl parsed(url, QUrl::StrictMode);
  if (!parsed.isValid() || !policy_.isAllowedDownload(parsed)) {
    promise.fail(UpdateDownloadException(UpdateFailure::untrustedUrl));
    return promise.future();
  }
  if (config_.appVersion.isEmpty() || !UpdateService::isNewer(version, config_.appVersion)) {
    promise.fail(UpdateDownloadException(UpdateFailure::notNewer));
    return promise.future();
  }
  auto* job =
      new DownloadJob(transport_, policy_, config_, parsed, version, std::move(onProgress), promise, std::move(cancel));
  job->start();
  return promise.future();
}

}  // namespace cw
