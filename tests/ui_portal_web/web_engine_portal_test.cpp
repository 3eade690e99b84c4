// The real embedded browser, offscreen, against a loopback server: a page
// loads, a file: link goes nowhere, and nothing of the session outlives the
// panel.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "../ui_controls/ui_test_helpers.h"
#include "features/transactions/ui/components/portal_browser_panel.h"
#include "platform/gui/portal_view.h"
#include "support/loopback_http_server.h"

using namespace cw;
using namespace cw::test;

namespace {

// Before the application object exists: WebEngine runs headless as root.
const bool kHeadless = [] {
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu --disable-dev-shm-usage");
  // Qt honours this attribute only when it is set before the application object is created, hence
  // the setting from a static initializer.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  return true;
}();

// The browser starts slowly, more so under the sanitizers.
constexpr int kBrowserWaitMs = 20000;

// A widget that is not a web view, or a null one, gives an empty address, so a comparison fails
// instead of crashing.
QUrl pageUrl(const QWidget* view) {
  auto* web = qobject_cast<const QWebEngineView*>(view);
  return web ? web->url() : QUrl();
}

TEST(WebEnginePortal, LoadsRefusesFileLinksAndLeavesNoCookie) {
  ASSERT_TRUE(kHeadless);
  ASSERT_TRUE(webEngineRuntimeVersion().has_value());
  LoopbackHttpServer server;
  // Each request gets the same page and cookie, whatever its path. The cookie has no expiry, which
  // makes it a session cookie, and its path covers the whole server, so a reload sends it back.
  server.setHandler([](const HttpTestRequest&) {
    HttpTestResponse r;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html")));
    r.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("sid=secret; Path=/")));
    r.body = "<html><body><a id='f' href='file:///etc/hostname'>statement</a></body></html>";
    return r;
  });
  // The factory is shared by the whole program. It must be set before a panel is built and is
  // emptied at the end of the test so that later tests do not inherit it.
  portalViewFactory() = makeWebEnginePortalView;
  const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
  auto window = makeWindow(900, 700);

  auto* panel = new PortalBrowserPanel(url, "Loopback Bank", {}, window.get());
  panel->resize(900, 700);
  panel->show();
  // Both conditions are needed: a panel that has not begun to load also counts as not loading, so
  // the wait asks for a request at the server too.
  ASSERT_TRUE(waitFor([&] { return !panel->isLoading() && !server.requests().empty(); }, kBrowserWaitMs));
  EXPECT_TRUE(panel->isHttp());
  auto* web = qobject_cast<QWebEngineView*>(panel->view()->widget());
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(waitFor([&] { return pageUrl(web) == QUrl(url); }, kBrowserWaitMs));

  // The link is refused: the page stays where it is.
  web->page()->runJavaScript("document.getElementById('f').click(); location.href = 'file:///etc/hostname';");
  pumpEvents(50);
  // A refused navigation gives no event to wait for, and scripts run asynchronously in the page.
  // The test therefore keeps events running for a full second before it looks at the address.
  QElapsedTimer idle;
  idle.start();
  while (idle.elapsed() < 1000) pumpEvents(1);
  EXPECT_EQ(pageUrl(web).scheme(), "http");

  // The cookie works within the panel ...
  waitFor([&] { return panel->isLoading() == false; }, kBrowserWaitMs);
  // Counted before the reload, so that the wait ends on the reload's own request and back() is
  // that request, not one from the first load.
  const size_t before = server.requests().size();
  panel->reload();
  ASSERT_TRUE(waitFor([&] { return server.requests().size() > before && !panel->isLoading(); }, kBrowserWaitMs));
  EXPECT_TRUE(server.requests().back().header("cookie").contains("sid=secret"));

  // ... and is gone with it.
  delete panel;
  pumpEvents(10);
  // Same address, name and window as before; only the panel is new. A cookie kept in storage that
  // panels share, or on disk, would be sent with its first request.
  auto* next = new PortalBrowserPanel(url, "Loopback Bank", {}, window.get());
  next->show();
  const size_t count = server.requests().size();
  ASSERT_TRUE(waitFor([&] { return server.requests().size() > count; }, kBrowserWaitMs));
  // The header is all that counts, so the test waits for the request but not for the page to
  // finish loading.
  EXPECT_FALSE(server.requests().back().header("cookie").contains("sid"));
  delete next;
  pumpEvents(10);
  portalViewFactory() = {};
}

// A page asking for notifications and the camera is refused, and a file it
// offers for download is never written.
TEST(WebEnginePortal, DeniesPermissionsAndDownloads) {
  ASSERT_TRUE(kHeadless);
  ASSERT_TRUE(webEngineRuntimeVersion().has_value());
  LoopbackHttpServer server;
  server.setHandler([](const HttpTestRequest& request) {
    HttpTestResponse r;
    // The attachment header and the generic content type make the browser treat this path as a
    // download instead of showing it. Other paths get a plain page.
    if (request.path == "/statement.pdf") {
      r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/octet-stream")));
      r.headers.append(qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment; filename=statement.pdf")));
      r.body = "%PDF-1.4 not really";
      return r;
    }
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html")));
    r.body = "<html><body>bank</body></html>";
    return r;
  });
  portalViewFactory() = makeWebEnginePortalView;
  const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
  auto window = makeWindow(900, 700);
  auto* panel = new PortalBrowserPanel(url, "Loopback Bank", {}, window.get());
  panel->resize(900, 700);
  panel->show();
  ASSERT_TRUE(waitFor([&] { return !panel->isLoading() && !server.requests().empty(); }, kBrowserWaitMs));
  auto* web = qobject_cast<QWebEngineView*>(panel->view()->widget());
  ASSERT_NE(web, nullptr);

  // The permission arrives through a promise, which the script call cannot wait for, so the page
  // reports it by changing its title. The prefix tells the report from an ordinary title.
  web->page()->runJavaScript("Notification.requestPermission().then(p => { document.title = 'notify:' + p; });");
  ASSERT_TRUE(waitFor([&] { return web->title().startsWith("notify:"); }, kBrowserWaitMs));
  EXPECT_EQ(web->title(), "notify:denied");
  web->page()->runJavaScript(
      "navigator.mediaDevices.getUserMedia({video: true}).then(() => { document.title = 'camera:granted'; },"
      " e => { document.title = 'camera:' + e.name; });");
  ASSERT_TRUE(waitFor([&] { return web->title().startsWith("camera:"); }, kBrowserWaitMs));
  // Only "granted" is ruled out: a machine without a camera may refuse with a different error
  // name.
  EXPECT_NE(web->title(), "camera:granted");

  // The request objects belong to the browser and may be deleted at any time, so guarded pointers
  // are kept; they turn null instead of dangling.
  QList<QPointer<QWebEngineDownloadRequest>> downloads;
  // With the view as context object the connection ends when the view is destroyed, before the
  // list it refers to goes away.
  QObject::connect(web->page()->profile(), &QWebEngineProfile::downloadRequested, web,
                   [&](QWebEngineDownloadRequest* d) { downloads << d; });
  const size_t before = server.requests().size();
  web->page()->runJavaScript("location.href = '/statement.pdf';");
  ASSERT_TRUE(waitFor([&] { return !downloads.isEmpty() && server.requests().size() > before; }, kBrowserWaitMs));
  // A request that is already deleted counts as over, otherwise its own state decides. The null
  // check comes first because the pointer may have been cleared since the last look.
  ASSERT_TRUE(waitFor([&] { return !downloads.first() || downloads.first()->isFinished(); }, kBrowserWaitMs));
  if (downloads.first()) {
    EXPECT_EQ(downloads.first()->state(), QWebEngineDownloadRequest::DownloadCancelled);
    // The path is put together from the request's own folder and name, the place where the file
    // would have been written.
    EXPECT_FALSE(QFileInfo::exists(QDir(downloads.first()->downloadDirectory()).filePath(downloads.first()->downloadFileName())));
  }
  delete panel;
  pumpEvents(10);
  portalViewFactory() = {};
}

}  // namespace
