// Qt WebEngine lives in its own small library: only this file sees its
// headers and compile flags.
#include "platform/gui/portal_view.h"

#include <QBuffer>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

namespace cw {

namespace {

class CheckedPage : public QWebEnginePage {
 public:
  CheckedPage(QWebEngineProfile* profile, std::function<bool(const QUrl&)> allow, QObject* parent)
      : QWebEnginePage(profile, parent), allow_(std::move(allow)) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override { return !allow_ || allow_(url); }
  // Pop-ups open nowhere: the portal stays in its one view.
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

 private:
  std::function<bool(const QUrl&)> allow_;
};

class WebEnginePortalView : public PortalView {
 public:
  explicit WebEnginePortalView(Callbacks cb) : cb_(std::move(cb)) {
    view_ = new QWebEngineView;
    // A profile without a storage name is off the record: nothing reaches the disk.
    profile_ = new QWebEngineProfile;
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    page_ = new CheckedPage(profile_, cb_.allowNavigation, view_);
    page_->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    view_->setPage(page_);
    denyWhatThePortalDoesNotNeed();
    QObject::connect(page_, &QWebEnginePage::loadStarted, view_, [this] {
      if (cb_.loadStarted) cb_.loadStarted(page_->requestedUrl());
    });
    QObject::connect(page_, &QWebEnginePage::loadFinished, view_, [this](bool ok) {
      if (cb_.loadFinished) cb_.loadFinished(ok);
    });
    QPointer<QWebEngineView> alive(view_);
    QTimer::singleShot(0, view_, [this, alive] {
      if (alive && cb_.created) cb_.created();
    });
  }
  // A bank's page gets nothing beyond showing itself: no camera, microphone,
  // location, notifications or screen capture, no file written to disk, no
  // local file access, and a bad certificate is never waved through.
  void denyWhatThePortalDoesNotNeed() {
    QObject::connect(page_, &QWebEnginePage::featurePermissionRequested, view_,
                     [page = page_](const QUrl& origin, QWebEnginePage::Feature feature) {
                       page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                     });
    QObject::connect(profile_, &QWebEngineProfile::downloadRequested, view_,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });
    QObject::connect(page_, &QWebEnginePage::certificateError, view_, [](const QWebEngineCertificateError& error) {
      QWebEngineCertificateError refused = error;
      refused.rejectCertificate();
    });
    QObject::connect(page_, &QWebEnginePage::fileSystemAccessRequested, view_,
                     [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
  }

  // The page must go before its profile.
  ~WebEnginePortalView() override {
    delete view_.data();
    delete profile_;
  }
  QWidget* widget() override { return view_; }
  void load(const QUrl& url) override {
    if (cb_.allowNavigation && !cb_.allowNavigation(url)) return;
    page_->load(url);
  }
  void reload() override { page_->triggerAction(QWebEnginePage::Reload); }
  void capture(std::function<void(QByteArray)> done) override {
    const QPixmap shot = view_->grab();
    QByteArray bytes;
    if (!shot.isNull()) {
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      shot.save(&buffer, "JPEG", 85);
    }
    done(bytes);
  }
  void clearCacheAndCookies() override {
    profile_->clearHttpCache();
    profile_->cookieStore()->deleteAllCookies();
  }

 private:
  Callbacks cb_;
  QPointer<QWebEngineView> view_;
  QWebEngineProfile* profile_ = nullptr;
  CheckedPage* page_ = nullptr;
};

}  // namespace

std::unique_ptr<PortalView> makeWebEnginePortalView(PortalView::Callbacks callbacks) {
  return std::make_unique<WebEnginePortalView>(std::move(callbacks));
}

std::optional<QString> webEngineRuntimeVersion() {
  // The helper process does the rendering; without it no page can load.
  const QString helper = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess");
  if (!qEnvironmentVariableIsSet("QTWEBENGINEPROCESS_PATH") && !QFileInfo::exists(helper)) return std::nullopt;
  return QString::fromLatin1(qWebEngineChromiumVersion());
}

}  // namespace cw
