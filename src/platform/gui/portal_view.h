#pragma once

#include <QByteArray>
#include <QString>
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

// The start-up probe over Qt WebEngine.
class WebEngineViewPlatform : public WebViewPlatform {
 public:
  std::optional<QString> runtimeVersion() const override { return webEngineRuntimeVersion(); }
  std::optional<WebViewEnvironment> createEnvironment(const QString& userDataFolder) override {
    const std::optional<QString> version = runtimeVersion();
    if (!version) return std::nullopt;
    return WebViewEnvironment{userDataFolder, *version};
  }
};

}  // namespace cw
