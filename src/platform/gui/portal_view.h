#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "platform/web_view_platform.h"

class QWidget;

namespace cw {

// What the portal browser needs of an embedded web view: private mode, a
// check of every navigation, load callbacks, reload, a picture of the page
// and, at the end, no cache and no cookies left.
class PortalView {
 public:
  struct Callbacks {
    std::function<void()> created;  // the view can be driven from now on
    std::function<bool(const QUrl&)> allowNavigation;
    std::function<void(const QUrl&)> loadStarted;
    std::function<void(bool ok)> loadFinished;
  };
  virtual ~PortalView() = default;
  virtual QWidget* widget() = 0;
  virtual void load(const QUrl& url) = 0;
  virtual void reload() = 0;
  // Encoded image bytes of the visible page; empty when there is none.
  virtual void capture(std::function<void(QByteArray)> done) = 0;
  // Clears the view's cache and deletes all its cookies, without waiting.
  virtual void clearCacheAndCookies() = 0;
};

// Makes a view for a panel, or nothing when no web-view runtime can start.
using PortalViewFactory = std::function<std::unique_ptr<PortalView>(PortalView::Callbacks)>;
PortalViewFactory& portalViewFactory();

// Qt WebEngine with one off-the-record profile per view.
std::unique_ptr<PortalView> makeWebEnginePortalView(PortalView::Callbacks callbacks);
// Whether Qt WebEngine is available, with its Chromium version.
std::optional<QString> webEngineRuntimeVersion();

// What decides whether Qt WebEngine starts in a process.
struct WebEngineStartFacts {
  bool runsAsRoot = false;
  QProcessEnvironment environment;
  QStringList arguments;  // the program's, its own name first
  static WebEngineStartFacts ofThisProcess();
};

// Why Qt WebEngine would refuse to start with these facts: as root it ends
// the whole program unless its sandbox is switched off (the
// QTWEBENGINE_DISABLE_SANDBOX variable, or "--no-sandbox" among its flags:
// QTWEBENGINE_CHROMIUM_FLAGS when set, else the program's arguments after
// "--webEngineArgs"). None when it can start.
std::optional<QString> webEngineStartProblem(const WebEngineStartFacts& facts);

// The start-up probe over Qt WebEngine, in this process or with given facts.
class WebEngineViewPlatform : public WebViewPlatform {
 public:
  explicit WebEngineViewPlatform(WebEngineStartFacts facts = WebEngineStartFacts::ofThisProcess())
      : facts_(std::move(facts)) {}
  std::optional<QString> runtimeVersion() const override { return webEngineRuntimeVersion(); }
  std::optional<QString> startProblem() const override { return webEngineStartProblem(facts_); }
  std::optional<WebViewEnvironment> createEnvironment(const QString& userDataFolder) override {
    const std::optional<QString> version = runtimeVersion();
    if (!version || startProblem()) return std::nullopt;
    return WebViewEnvironment{userDataFolder, *version};
  }

 private:
  WebEngineStartFacts facts_;
};

}  // namespace cw
