/*
 * Turns mouse drags on a content widget into a sideways offset that uncovers a coloured
 * background, and lets the content go only after a yes. The event filter on the content and its
 * children feeds press, move and release into dragTo() and release(), which place both layers
 * through setOffset(). Once release() has asked, awaiting_ makes further drags and releases do
 * nothing until the answer clears it.
 */
#include "features/ai/finance_builder/components/clarification_step/ui/swipe_remove_row.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>

#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {
// Pixels the pointer must move before a press counts as a drag: 7 is still a click, 8 starts the
// swipe.
constexpr int kSwipeDragSlop = 8;
}

SwipeRemoveRow::SwipeRemoveRow(QWidget* content, Confirm confirm, std::function<void()> onRemoved, QWidget* parent)
    : QWidget(parent), content_(content), confirm_(std::move(confirm)), onRemoved_(std::move(onRemoved)) {
  setObjectName(QStringLiteral("swipeRemoveRow"));
  background_ = new QWidget(this);
  background_->setObjectName(QStringLiteral("swipeBackground"));
  background_->setStyleSheet(QStringLiteral("QWidget#swipeBackground { background: %1; border-radius: 12px; }")
                                 .arg(cssColor(appColors().error)));
  auto* row = new QHBoxLayout(background_);
  row->setContentsMargins(20, 0, 20, 0);
  startBin_ = new IconView(MaterialIcon::Delete, 24, appColors().onError);
  endBin_ = new IconView(MaterialIcon::Delete, 24, appColors().onError);
  row->addWidget(startBin_);
  row->addStretch(1);
  row->addWidget(endBin_);
  background_->hide();
  content_->setParent(this);
  // Every part of the content but its buttons, so a drag starting on the
  // header (which takes taps) still swipes.
  content_->installEventFilter(this);
  // findChildren() sees only the children that exist now, so the content must be fully built
  // before it is passed in.
  for (QWidget* w : content_->findChildren<QWidget*>())
    if (!qobject_cast<QAbstractButton*>(w)) w->installEventFilter(this);
  content_->raise();
}

QSize SwipeRemoveRow::sizeHint() const { return content_->sizeHint(); }
QSize SwipeRemoveRow::minimumSizeHint() const { return content_->minimumSizeHint(); }
int SwipeRemoveRow::heightForWidth(int w) const {
  return content_->hasHeightForWidth() ? content_->heightForWidth(w) : content_->sizeHint().height();
}

void SwipeRemoveRow::setOffset(int offset) {
  offset_ = offset;
  // The content slides at full width instead of shrinking, so an offset of -50 uncovers 50 pixels
  // at the right.
  content_->setGeometry(offset_, 0, width(), height());
  background_->setGeometry(0, 0, width(), height());
  background_->setVisible(offset_ != 0);
  // The bin shows at the side the content leaves from.
  startBin_->setVisible(offset_ > 0);
  endBin_->setVisible(offset_ < 0);
}

// No layout manages the two layers, so a resize has to place them again at the current offset.
void SwipeRemoveRow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  setOffset(offset_);
}

void SwipeRemoveRow::dragTo(int offset) {
  if (awaiting_) return;
  setOffset(offset);
}

void SwipeRemoveRow::release() {
  if (awaiting_) return;
  // In a row 300 wide the threshold is 120: a drag of 110 springs back, one of 130 asks.
  if (std::abs(offset_) < width() * kDismissFraction || !confirm_) {
    setOffset(0);
    return;
  }
  // Set before asking, because confirm_ may answer from inside the call.
  awaiting_ = true;
  // The answer may come after the row is gone, hence the guarded pointer.
  QPointer<SwipeRemoveRow> self(this);
  confirm_([self](bool remove) {
    if (!self) return;
    self->awaiting_ = false;
    if (!remove) {
      self->setOffset(0);
      return;
    }
    self->setOffset(self->offset_ > 0 ? self->width() : -self->width());
    if (self->onRemoved_) self->onRemoved_();
  });
}

bool SwipeRemoveRow::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() == Qt::LeftButton) {
        // Measured in the row's coordinates, because the content moves with the drag and its own x
        // would shift along.
        pressX_ = int(mapFromGlobal(m->globalPosition()).x());
        pressed_ = true;
        dragging_ = false;
      }
      break;
    }
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (!pressed_ || !(m->buttons() & Qt::LeftButton)) break;
      const int dx = int(mapFromGlobal(m->globalPosition()).x()) - pressX_;
      if (!dragging_ && std::abs(dx) < kSwipeDragSlop) break;
      dragging_ = true;
      dragTo(dx);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      pressed_ = false;
      // A press that never became a drag passes on, so taps still reach the child.
      if (!dragging_) break;
      dragging_ = false;
      release();
      return true;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace cw
