/*
 * Hosts an embedded web view under a title row and optional notice bands, and can hand a picture
 * of the page to a capture action. The view's callbacks set the loading, http and created flags,
 * and the rebuild methods then redraw the bands or the title row from those flags. Without a view,
 * the panel shows a note instead and offers neither reload nor capture. Destroying the panel
 * clears the view's cache and cookies.
 */
#include "features/transactions/ui/components/portal_browser_panel.h"
#include "features/transactions/ui/components/transaction_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/transactions/ui/components/transaction_form_base.h"
#include "platform/gui/portal_view.h"
#include "platform/web_view_platform.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// The view asks this before each navigation it reports. Anything but http and https is refused,
// such as a file or ftp URL, and so is an invalid one.
bool portalNavigationAllowed(const QUrl& url) {
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

namespace {

// The style is bound to the object name so that the background does not spread to the labels and
// buttons inside. The layout is always a QHBoxLayout, which the casts in rebuildBands() depend on.
QFrame* band(const QString& name, const QColor& background, const QMargins& padding) {
  auto* f = new QFrame;
  f->setObjectName(name);
  f->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(name, cssColor(background)));
  auto* h = new QHBoxLayout(f);
  h->setContentsMargins(padding);
  return f;
}

// An installed factory wins over the web engine, which is used only when its environment is set
// up. Null means no browser can be shown, and the callers test for it.
std::unique_ptr<PortalView> makeView(PortalView::Callbacks cb) {
  if (portalViewFactory()) return portalViewFactory()(std::move(cb));
  if (webViewEnvironment) return makeWebEnginePortalView(std::move(cb));
  return nullptr;
}

}  // namespace

PortalBrowserPanel::PortalBrowserPanel(const QString& url, const QString& title, CaptureAction onCapture,
                                       QWidget* parent)
    : QWidget(parent), url_(url), title_(title), onCapture_(std::move(onCapture)) {
  setObjectName(QStringLiteral("PortalBrowserPanel"));
  // The static remembers a dismissal for panels made later; this member is the panel's own copy.
  showPrivacyBanner_ = !privacyBannerDismissed;
  portalBrowserOpen = true;

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  bands_ = new QWidget;
  column->addWidget(bands_);
  titleRow_ = new QFrame;
  titleRow_->setObjectName(QStringLiteral("portalTitleRow"));
  titleRow_->setStyleSheet(
      QStringLiteral("#portalTitleRow { border-bottom: 1px solid %1; }").arg(cssColor(appColors().outlineVariant)));
  column->addWidget(titleRow_);

  // The callbacks can outlive the panel, so those that touch it go through this guarded pointer
  // and do nothing once it is null.
  QPointer<PortalBrowserPanel> self(this);
  PortalView::Callbacks cb;
  cb.created = [self] {
    // reload() and captureForAi() do nothing until this is set.
    if (self) self->created_ = true;
  };
  cb.allowNavigation = [](const QUrl& u) { return portalNavigationAllowed(u); };
  cb.loadStarted = [self](const QUrl& u) {
    if (!self) return;
    self->loading_ = true;
    // Follows the page being loaded rather than url_, so a move from an https page to an http one
    // brings up the warning band, and the next https page removes it.
    self->isHttp_ = u.scheme().toLower() == QLatin1String("http");
    self->rebuildBands();
    self->rebuildTitleRow();
  };
  // The success flag is ignored: a failed load also ends the spinner, which brings back the reload
  // button for another try.
  cb.loadFinished = [self](bool) {
    if (!self) return;
    self->loading_ = false;
    self->rebuildTitleRow();
  };
  view_ = makeView(std::move(cb));
  if (view_) {
    column->addWidget(view_->widget(), 1);
    view_->load(QUrl(url_));
  } else {
    // loading_ starts as true and no view will ever report an end, so without this the title row
    // would spin forever.
    loading_ = false;
    // Where it is installed but cannot start, the panel says why.
    const QString why = webViewProblem ? QStringLiteral("The embedded browser cannot start. ") + *webViewProblem
                                       : QStringLiteral("The embedded browser is not available on this system.");
    QLabel* note = makeWrappedLabel(why, TextRole::BodyMedium, true);
    note->setObjectName(QStringLiteral("noBrowserNote"));
    note->setAlignment(Qt::AlignCenter);
    note->setContentsMargins(16, 24, 16, 24);
    column->addWidget(note);
    column->addStretch(1);
  }
  // Both rebuilds test view_, so they have to come after it is known whether there is one.
  rebuildBands();
  rebuildTitleRow();
}

PortalBrowserPanel::~PortalBrowserPanel() {
  portalBrowserOpen = false;
  // This body runs before the members are destroyed, so view_ is still alive to be cleared.
  if (view_) view_->clearCacheAndCookies();
}

void PortalBrowserPanel::setTitle(const QString& title) {
  title_ = title;
  rebuildTitleRow();
}

void PortalBrowserPanel::dismissPrivacyBanner() {
  privacyBannerDismissed = true;
  showPrivacyBanner_ = false;
  rebuildBands();
}

void PortalBrowserPanel::reload() {
  if (view_ && created_) view_->reload();
}

void PortalBrowserPanel::captureForAi() {
  // capturing_ stays set until the view answers, so a second click meanwhile starts nothing.
  if (!onCapture_ || !view_ || !created_ || capturing_) return;
  capturing_ = true;
  rebuildTitleRow();
  QPointer<PortalBrowserPanel> self(this);
  view_->capture([self](QByteArray bytes) {
    if (!self) return;
    // The capture action may replace this panel: take what is needed first.
    CaptureAction action = self->onCapture_;
    // The flag and title row are restored before the action runs, because the panel may be gone
    // when it returns; nothing here may touch self after that call. Empty bytes mean there is no
    // picture, and the action is then skipped.
    self->capturing_ = false;
    self->rebuildTitleRow();
    if (!bytes.isEmpty() && action) action(bytes);
  });
}

// Starts from an empty list each time. If neither band applies, refill() hides the whole area, so
// it takes no height above the title row.
void PortalBrowserPanel::rebuildBands() {
  const ColorScheme& c = appColors();
  std::vector<QWidget*> widgets;
  // Without a view there is no private viewer to tell about.
  if (showPrivacyBanner_ && view_) {
    QFrame* b = band(QStringLiteral("privacyBanner"), c.primaryContainer, QMargins(16, 10, 16, 10));
    auto* h = static_cast<QHBoxLayout*>(b->layout());
    h->setSpacing(8);
    h->addWidget(new IconView(MaterialIcon::VerifiedUser, 16, c.onPrimaryContainer));
    QLabel* text = makeWrappedLabel(QStringLiteral("Private viewer -- no history, no saved passwords, no trackers. "
                                                   "This session is cleared when you close Coinwren."),
                                    TextRole::BodySmall);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.onPrimaryContainer)));
    h->addWidget(text, 1);
    QPushButton* gotIt = makeButton(QStringLiteral("Got it"), ButtonVariant::Text);
    gotIt->setObjectName(QStringLiteral("privacyGotIt"));
    gotIt->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.onPrimaryContainer)));
    connect(gotIt, &QPushButton::clicked, this, [this] { dismissPrivacyBanner(); });
    h->addWidget(gotIt);
    widgets.push_back(b);
  }
  if (isHttp_) {
    QFrame* b = band(QStringLiteral("httpBand"), c.errorContainer, QMargins(16, 6, 16, 6));
    auto* h = static_cast<QHBoxLayout*>(b->layout());
    h->setSpacing(6);
    h->addWidget(new IconView(kLockOpenIcon, 14, c.onErrorContainer));
    QLabel* text = makeLabel(QStringLiteral("This page is not encrypted (HTTP)"), TextRole::BodySmall);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.onErrorContainer)));
    h->addWidget(text, 1);
    widgets.push_back(b);
  }
  refill(bands_, widgets);
}

// The place after the title holds a spinner while loading, a reload button once idle, or nothing
// without a view. The capture place works the same way with capturing_, so both spinners can show
// at once.
void PortalBrowserPanel::rebuildTitleRow() {
  const ColorScheme& c = appColors();
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(16, 8, 16, 8);
  h->setSpacing(0);
  h->addWidget(new IconView(MaterialIcon::Language, 16, c.primary));
  h->addSpacing(8);
  auto* title = new ElidedLabel(title_);
  title->setObjectName(QStringLiteral("portalTitle"));
  title->setStyleSheet(QStringLiteral("font-weight: 600;"));
  h->addWidget(title, 1);
  if (loading_) {
    h->addWidget(new BusySpinner(16, c.primary));
  } else if (view_) {
    QToolButton* reloadButton = makeIconButton(MaterialIcon::Refresh, QStringLiteral("Reload"), true);
    reloadButton->setObjectName(QStringLiteral("portalReload"));
    reloadButton->setIconSize(QSize(18, 18));
    connect(reloadButton, &QToolButton::clicked, this, [this] { reload(); });
    h->addWidget(reloadButton);
  }
  if (onCapture_ && view_) {
    h->addSpacing(4);
    if (capturing_) {
      h->addWidget(new BusySpinner(16, c.primary));
    } else {
      QToolButton* capture = makeIconButton(MaterialIcon::AutoAwesome, QStringLiteral("Capture for AI"), true);
      capture->setObjectName(QStringLiteral("portalCapture"));
      capture->setIconSize(QSize(18, 18));
      connect(capture, &QToolButton::clicked, this, [this] { captureForAi(); });
      h->addWidget(capture);
    }
  }
  refill(titleRow_, {row});
}

}  // namespace cw
