/*
 * Frames a page about one record: an app bar with a title above one body widget at a time. The
 * kind of body follows from the record's state and the available width, and a resize or show that
 * calls for another kind triggers a rebuild. beginBody drops the old content and records the kind,
 * then setBodyContent places the new widget. Sheets opened from the page hold content that a
 * builder can make again, on request or after the page announces a rebuild.
 */
#include "shared/widgets/detail_page_shell.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "shared/widgets/discard_widget.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/screen_pop.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr double kSheetHeightShare = 0.8;
constexpr int kSheetHeightWithoutWindow = 600;

// A detail sheet's content: what its builder makes, made again on request.
class DetailSheetContent : public QWidget {
 public:
  explicit DetailSheetContent(std::function<QWidget*(std::function<void()>, std::function<void()>)> build)
      : build_(std::move(build)), column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(0, 0, 0, 0);
  }

  // The closures given to the builder hold the sheet weakly, since the content may keep them
  // longer than the sheet lives.
  void fill() {
    discardWidget(inner_);
    QPointer<DetailSheetContent> self(this);
    // Looks the overlay up when called, not when made, because the first fill runs before the
    // content is in an overlay.
    auto close = [self] {
      if (ModalOverlay* o = self ? ModalOverlay::enclosing(self) : nullptr) o->finish();
    };
    // The tap that asks for a refill is still running in the old content.
    auto refill = [self] {
      if (!self) return;
      QTimer::singleShot(0, self, [self] {
        if (self) self->fill();
      });
    };
    QWidget* w = build_(close, refill);
    // A builder may return nothing, as the info panel does once its record is gone; an empty
    // widget then takes the place.
    if (!w) w = new QWidget;
    inner_ = w;
    column_->addWidget(w);
  }

 private:
  std::function<QWidget*(std::function<void()>, std::function<void()>)> build_;
  QVBoxLayout* column_;
  QPointer<QWidget> inner_;
};

}  // namespace

DetailPageShell::DetailPageShell(const QString& objectName, bool titleLeft, QWidget* parent) : QWidget(parent) {
  setObjectName(objectName);
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(this, QString(), true));
  // The label is looked up by name among this page's children, so the app bar has to be added
  // first. If none is found, title() is empty and setTitleText does nothing.
  title_ = findChild<QLabel*>(QStringLiteral("cwAppBarTitle"));
  if (title_ && titleLeft) title_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  bodyHost_ = new QVBoxLayout;
  bodyHost_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(bodyHost_, 1);
}

QString DetailPageShell::title() const { return title_ ? title_->text() : QString(); }

void DetailPageShell::setTitleText(const QString& text) {
  if (title_ && title_->text() != text) title_->setText(text);
}

// Loading is tested before missing, because an absent record means nothing until loading has
// ended.
DetailPageShell::Body DetailPageShell::wantedBody() const {
  if (!recordLoaded()) return Body::loading;
  if (!recordPresent()) return Body::missing;
  // The window's width decides; but a page shown beside a sidebar that
  // leaves it less than the wide arrangement needs stays narrow, or it would
  // push the window wider (past the screen at a large scale) and cut its
  // list's texts to nothing.
  if (windowWidthOf(this) < kWideBreakpoint) return Body::narrow;
  // A page not yet visible has no settled width, so only the window counts at first; showEvent
  // asks again once the page's own width can be used.
  return isVisible() && width() < kWideRoom ? Body::narrow : Body::wide;
}

DetailPageShell::Body DetailPageShell::beginBody() {
  discardWidget(content_);
  // bodyMayHaveChanged compares against this value, so a rebuild that left it stale would be asked
  // for again at the next resize.
  body_ = wantedBody();
  return body_;
}

void DetailPageShell::setBodyContent(QWidget* content) {
  // A body may put itself in place before it is filled.
  if (content && content == content_) return;
  content_ = content;
  bodyHost_->addWidget(content);
}

void DetailPageShell::toggleInfo() {
  infoOpen_ = !infoOpen_;
  rebuildBody();
}

void DetailPageShell::closeInfo() {
  // Closing a panel that is already closed costs no rebuild.
  if (!infoOpen_) return;
  infoOpen_ = false;
  rebuildBody();
}

QWidget* DetailPageShell::centredBody(QWidget* w) {
  auto* host = new QWidget;
  auto* v = new QVBoxLayout(host);
  v->addStretch(1);
  v->addWidget(w, 0, Qt::AlignHCenter);
  v->addStretch(1);
  return host;
}

QWidget* DetailPageShell::spinnerBody() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->addStretch();
  column->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
  column->addStretch();
  return page;
}

QWidget* DetailPageShell::busyBarBody(const QString& objectName) {
  auto* bar = new QProgressBar;
  bar->setObjectName(objectName);
  // An empty range makes Qt show a moving busy bar instead of a percentage.
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setFixedWidth(160);
  return centredBody(bar);
}

QWidget* DetailPageShell::missingBody(const QString& text, const QString& objectName) {
  QLabel* l = makeLabel(text, TextRole::BodyLarge, true);
  l->setObjectName(objectName);
  return centredBody(l);
}

ModalOverlay* DetailPageShell::openDetailSheet(const QString& objectName, SheetBuilder build, bool followRebuilds) {
  auto* content = new DetailSheetContent(std::move(build));
  content->setObjectName(objectName);
  // The product is cut to whole pixels: a window 901 high gives 720.
  content->setFixedHeight(window() ? int(window()->height() * kSheetHeightShare) : kSheetHeightWithoutWindow);
  content->fill();
  // The sheet's content is the receiver, so the connection ends with it and a closed sheet is not
  // filled again.
  if (followRebuilds) connect(this, &DetailPageShell::rebuilt, content, [content] { content->fill(); });
  return ModalOverlay::open(this, content, OverlayOptions::bottomSheet());
}

ModalOverlay* DetailPageShell::openInfoPanelSheet(const QString& objectName, InfoPanelBuilder panel) {
  QPointer<DetailPageShell> self(this);
  return openDetailSheet(
      objectName,
      [self, panel](std::function<void()> close, std::function<void()>) -> QWidget* {
        // Checked at each fill, not just at opening, because the sheet follows rebuilds and the
        // record may have vanished in between.
        if (!self || !self->recordPresent()) return nullptr;
        return panel(close, [self, close] {
          // The sheet closes before the page does, and the page is tested again afterwards as it
          // may not outlive that step.
          close();
          if (self) self->onArchived();
        });
      },
      true);
}

void DetailPageShell::onArchived() {
  // A page that is hidden by now leaves the screens as they are.
  if (!isVisible()) return;
  if (canPopScreen(this)) closeScreen(this);
}

void DetailPageShell::bodyMayHaveChanged() {
  // Only a change of kind rebuilds, so dragging the window's edge within one arrangement keeps the
  // current widgets.
  if (wantedBody() != body_) rebuildBody();
}

void DetailPageShell::scheduleRebuild() {
  // Requests made before the timer fires collapse into one rebuild. This function never clears the
  // flag, so rebuildBody has to; while it stays set, further requests are ignored.
  if (rebuildPending_) return;
  rebuildPending_ = true;
  QPointer<DetailPageShell> self(this);
  QTimer::singleShot(0, this, [self] {
    // A flag cleared in the meantime means the rebuild was already dealt with, and the timer does
    // nothing.
    if (!self || !self->rebuildPending_) return;
    self->rebuildBody();
  });
}

void DetailPageShell::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  bodyMayHaveChanged();
}

void DetailPageShell::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  bodyMayHaveChanged();
  if (announced_) return;
  // Set before the timer runs, so hiding and showing the page again meanwhile queues no second
  // firstShown.
  announced_ = true;
  // After the first frame.
  QPointer<DetailPageShell> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->isVisible()) self->firstShown();
  });
}

}  // namespace cw
