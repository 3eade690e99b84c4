#include "shared/widgets/modal_overlay.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QEasingCurve>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/input_behaviour.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/wheel_guard.h"

namespace cw {
namespace {

const char* const kOverlayMarker = "cwModalOverlay";
// On the window: the top band no surface may take.
const char* const kTopInsetProperty = "cwOverlayTopInset";

QString surfaceRole(OverlayPlacement p) {
  switch (p) {
    case OverlayPlacement::Center: return QStringLiteral("dialog");
    case OverlayPlacement::Bottom: return QStringLiteral("sheet");
    case OverlayPlacement::Fill: return QStringLiteral("page");
    case OverlayPlacement::Anchored: return QStringLiteral("popover");
    case OverlayPlacement::Right: return QStringLiteral("panel");
  }
  return QStringLiteral("dialog");
}

// The colour the theme gives the surface of each role.
QColor surfaceColor(OverlayPlacement p) {
  const ColorScheme& c = appColors();
  switch (p) {
    case OverlayPlacement::Center: return c.surfaceContainerHigh;
    case OverlayPlacement::Bottom:
    case OverlayPlacement::Anchored: return c.surfaceContainerLow;
    case OverlayPlacement::Fill:
    case OverlayPlacement::Right: return c.surface;
  }
  return c.surface;
}

}  // namespace

ModalOverlay::ModalOverlay(QWidget* window, QWidget* content, const OverlayOptions& options)
    : QWidget(window), options_(options), content_(content) {
  setProperty(kOverlayMarker, true);
  // Read as a dialog named by its title (its first heading).
  setAccessibleRole(this, QAccessible::Dialog);
  setAttribute(Qt::WA_NoMousePropagation);
  setFocusPolicy(Qt::NoFocus);
  surface_ = new QFrame(this);
  surface_->setObjectName(QStringLiteral("cwSurface"));
  surface_->setProperty("cwSurface", surfaceRole(options.placement));
  // Opaque whatever style sheet is in force: the theme's rule rounds its
  // corners, and Qt fills nothing itself while such a rule sets a background.
  QPalette palette = surface_->palette();
  palette.setColor(QPalette::Window, surfaceColor(options.placement));
  surface_->setPalette(palette);
  surface_->setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(surface_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(content);
  content->installEventFilter(this);
  window->installEventFilter(this);
  InputBehaviour::ensureInstalled();
}

ModalOverlay* ModalOverlay::open(QWidget* context, QWidget* content, const OverlayOptions& options) {
  QWidget* window = context->window();
  auto* overlay = new ModalOverlay(window, content, options);
  // A stack holding the focus while its pages change is no control to go back to.
  if (QWidget* had = QApplication::focusWidget(); !holdsFocusForPages(had)) overlay->previousFocus_ = had;
  overlay->openedByKeyboard_ = InputBehaviour::lastPressByKeyboard();
  if (overlay->previousFocus_) overlay->previousFocusKey_ = focusKeyOf(overlay->previousFocus_);
  overlay->setGeometry(window->rect());
  overlay->layoutSurface();
  overlay->show();
  overlay->raise();
  if (options.placement == OverlayPlacement::Right) {
    // Slides in from one panel width beyond the right edge.
    const QPoint end = overlay->surface_->pos();
    auto* slide = new QPropertyAnimation(overlay->surface_, "pos", overlay);
    slide->setDuration(kSlideMs);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setStartValue(QPoint(end.x() + overlay->surface_->width(), end.y()));
    slide->setEndValue(end);
    overlay->slide_ = slide;
    overlay->surface_->move(slide->startValue().toPoint());
    slide->start(QAbstractAnimation::DeleteWhenStopped);
  }
  overlay->focusFirst();
  return overlay;
}

QPropertyAnimation* ModalOverlay::slideAnimation() const { return slide_; }

ModalOverlay* ModalOverlay::enclosing(const QWidget* inside) {
  for (const QWidget* w = inside; w; w = w->parentWidget()) {
    if (w->property(kOverlayMarker).toBool()) return const_cast<ModalOverlay*>(static_cast<const ModalOverlay*>(w));
  }
  return nullptr;
}

QList<ModalOverlay*> ModalOverlay::openOverlays(const QWidget* window) {
  QList<ModalOverlay*> out;
  for (QObject* child : window->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w && w->property(kOverlayMarker).toBool()) {
      auto* overlay = static_cast<ModalOverlay*>(w);
      if (!overlay->closing_) out.append(overlay);
    }
  }
  return out;
}

QList<ModalOverlay*> ModalOverlay::shownOverlays(const QWidget* window) {
  QList<ModalOverlay*> out;
  for (ModalOverlay* o : openOverlays(window))
    if (o->isVisible()) out.append(o);
  return out;
}

void ModalOverlay::finish(const QVariant& result) {
  if (closing_) return;
  closing_ = true;
  hide();
  // The focus goes back to the control that opened the layer; where that
  // was built anew, to its new self; where it is gone, to the layer or page
  // beneath, never on to the rail. The search waits for the next turn: a
  // layer may close as its window is taken down.
  const bool byKeyboard = openedByKeyboard_ || InputBehaviour::lastPressByKeyboard();
  if (previousFocus_ && previousFocus_->isVisible()) previousFocus_->setFocus(handOverReason(previousFocus_, byKeyboard));
  QPointer<QWidget> window(parentWidget());
  const QPointer<QWidget> previous = previousFocus_;
  const QString key = previousFocusKey_;
  const int above = int(openOverlays(window).size());
  const quint64 presses = InputBehaviour::userPresses();
  // What the result changes (a form redrawn) may take the restored control
  // away: looked at again next turn, before anything the redraw queued;
  // never once the user has pressed on.
  const auto settle = [window, previous, above, key, byKeyboard, presses](bool last) {
    if (!window || int(openOverlays(window).size()) > above || InputBehaviour::userPresses() != presses) return;
    QWidget* now = QApplication::focusWidget();
    if (previous && previous->isVisible() && now == previous) return;
    if (now && now->isVisible() && now != previous && window->isAncestorOf(now)) return;
    QWidget* to = previous && previous->isVisible() ? previous.data() : controlWithFocusKey(window, key);
    // The layer or page beneath once the result had its turn to redraw.
    if (!to && last) {
      const QList<ModalOverlay*> open = shownOverlays(window);
      to = firstContentControl(open.isEmpty() ? window.data() : open.back()->surface());
    }
    if (to) to->setFocus(handOverReason(to, byKeyboard));
  };
  if (window) {
    QTimer::singleShot(0, window, [settle] { settle(false); });
    QTimer::singleShot(100, window, [settle] { settle(true); });
  }
  Q_EMIT finished(result);
  deleteLater();
}

void ModalOverlay::setTopInset(QWidget* window, int pixels) {
  if (!window || window->property(kTopInsetProperty).toInt() == pixels) return;
  window->setProperty(kTopInsetProperty, pixels);
  for (ModalOverlay* o : openOverlays(window)) o->layoutSurface();
}

void ModalOverlay::layoutSurface() {
  const int inset = parentWidget() ? std::clamp(parentWidget()->property(kTopInsetProperty).toInt(), 0, height()) : 0;
  const QRect area = rect().adjusted(0, inset, 0, 0);
  if (options_.placement == OverlayPlacement::Fill) {
    surface_->setGeometry(area);
    return;
  }
  if (options_.placement == OverlayPlacement::Right) {
    const int width = std::min(options_.maxWidth, area.width());
    const QPoint place(area.width() - width, area.top());
    surface_->resize(width, area.height());
    // During the entry a new place only moves where the slide ends.
    if (slide_ && slide_->state() == QAbstractAnimation::Running) slide_->setEndValue(place);
    else surface_->move(place);
    return;
  }
  if (options_.placement == OverlayPlacement::Anchored) {
    // Anchored to its control wherever that is.
    const QRect whole = rect();
    const int width = std::min(options_.maxWidth, whole.width());
    const int top = options_.anchor.bottom() + 1 + options_.anchorGap;
    const int maxHeight = std::max(0, whole.height() - top - options_.verticalMargin);
    int wanted = content_->hasHeightForWidth() ? content_->heightForWidth(width) : content_->sizeHint().height();
    if (QLayout* l = content_->layout(); l && l->hasHeightForWidth()) wanted = l->totalHeightForWidth(width);
    const int height = std::min(std::max(wanted, content_->minimumSizeHint().height()), maxHeight);
    const int left = std::clamp(options_.anchor.right() + 1 - width, 0, std::max(0, whole.width() - width));
    surface_->setGeometry(left, top, width, height);
    return;
  }
  const int available = std::max(0, area.width() - (options_.placement == OverlayPlacement::Center ? 80 : 0));
  const QSize hint = content_->sizeHint();
  int width = std::clamp(hint.width(), options_.minWidth, std::max(options_.minWidth, options_.maxWidth));
  width = std::min(width, std::max(available, std::min(area.width(), options_.minWidth)));
  int wanted = content_->hasHeightForWidth() ? content_->heightForWidth(width) : hint.height();
  if (QLayout* l = content_->layout(); l && l->hasHeightForWidth()) wanted = l->totalHeightForWidth(width);
  const int maxHeight = std::max(0, area.height() - options_.verticalMargin);
  // A height the content was given (a fixed page size) holds over what its
  // layout would ask for; a shorter surface would cut its lower part away.
  wanted = std::min(std::max({wanted, content_->minimumSizeHint().height(), content_->minimumHeight()}),
                    content_->maximumHeight());
  const int height = std::min(wanted, maxHeight);
  if (options_.placement == OverlayPlacement::Center) {
    surface_->setGeometry((area.width() - width) / 2, area.top() + (area.height() - height) / 2, width, height);
  } else {
    surface_->setGeometry((area.width() - width) / 2, area.bottom() + 1 - height, width, height);
  }
}

void ModalOverlay::focusFirst() {
  if (QWidget* f = QApplication::focusWidget(); f && surface_->isAncestorOf(f)) return;
  // The first field in reading order, else the first control that does not
  // close the overlay: Return right after opening never closes or saves.
  const QList<QWidget*> chain = tabChain(surface_);
  QWidget* first = nullptr;
  for (QWidget* w : chain)
    if (isTextField(w)) {
      first = w;
      break;
    }
  for (QWidget* w : chain) {
    if (first) break;
    if (!isDismissControl(w)) first = w;
  }
  if (!first && !chain.isEmpty()) first = chain.front();
  if (first) {
    // A value control given focus here has not been chosen by the user: it
    // does not take the wheel (wheel_guard.h).
    first->setFocus(WheelGuard::guards(first) ? Qt::OtherFocusReason : Qt::TabFocusReason);
    return;
  }
  // Nothing focusable: keep keys (Escape) here rather than under the scrim.
  setFocusPolicy(Qt::StrongFocus);
  setFocus(Qt::OtherFocusReason);
}

bool ModalOverlay::event(QEvent* e) {
  // Window-wide shortcuts of the screen underneath stay quiet while the
  // overlay holds the keyboard.
  if (e->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() != Qt::Key_Escape) {
      e->accept();
      return true;
    }
  }
  return QWidget::event(e);
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* e) {
  if (watched == parent() && e->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    layoutSurface();
  } else if (watched == content_ && e->type() == QEvent::LayoutRequest) {
    layoutSurface();
  }
  return QWidget::eventFilter(watched, e);
}

void ModalOverlay::mousePressEvent(QMouseEvent* e) {
  e->accept();
  if (options_.barrierDismissible && !held_ && !surface_->geometry().contains(e->position().toPoint())) finish();
}

void ModalOverlay::keyPressEvent(QKeyEvent* e) {
  const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (e->key() == Qt::Key_Escape) {
    // The surface's own close control knows what closing means here.
    if (!held_) {
      if (QAbstractButton* control = dismissControlIn(surface_)) control->click();
      else if (options_.escapeDismisses) finish();
    }
    e->accept();
    return;
  }
  if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !held_) pressDefaultButton(surface_);
  // Keys the content left alone stop here instead of reaching the window.
  e->accept();
}

void ModalOverlay::paintEvent(QPaintEvent*) {
  if (options_.placement == OverlayPlacement::Fill) return;
  QPainter p(this);
  QColor scrim = appColors().scrim;
  scrim.setAlphaF(float(options_.scrimOpacity));
  p.fillRect(rect(), scrim);
}

bool ModalOverlay::focusNextPrevChild(bool next) {
  moveFocusInReadingOrder(surface_, next);
  return true;
}

}  // namespace cw
