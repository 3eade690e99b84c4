#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace cw {

class BusySpinner;
class PortalView;

// Only web pages open in the portal: https, and http under a warning band.
bool portalNavigationAllowed(const QUrl& url);

// An institution's web portal in a private embedded view, beside the form.
class PortalBrowserPanel : public QWidget {
  Q_OBJECT
 public:
  // "Got it" on the private-viewer notice lasts until the app exits.
  static inline bool privacyBannerDismissed = false;

  using CaptureAction = std::function<void(QByteArray image)>;
  PortalBrowserPanel(const QString& url, const QString& title, CaptureAction onCapture = {}, QWidget* parent = nullptr);
  ~PortalBrowserPanel() override;

  void setTitle(const QString& title);
  void reload();
  void captureForAi();
  void dismissPrivacyBanner();

  bool isLoading() const { return loading_; }
  bool isHttp() const { return isHttp_; }
  bool showsPrivacyBanner() const { return showPrivacyBanner_; }
  bool isCapturing() const { return capturing_; }
  bool hasBrowser() const { return view_ != nullptr; }
  PortalView* view() const { return view_.get(); }

 private:
  void rebuildBands();
  void rebuildTitleRow();

  QString url_;
  QString title_;
  CaptureAction onCapture_;
  std::unique_ptr<PortalView> view_;
  bool created_ = false;  // the view can be driven
  bool loading_ = true;
  bool isHttp_ = false;
  bool showPrivacyBanner_ = true;
  bool capturing_ = false;
  QWidget* bands_ = nullptr;
  QWidget* titleRow_ = nullptr;
};

}  // namespace cw
