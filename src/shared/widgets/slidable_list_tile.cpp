/*
 * Lays out a content widget that slides aside to uncover two action buttons. Mouse events on the
 * content reach the tile through an event filter, which turns a drag into setOffset() calls and a
 * right click or the end of a drag into open() or close(). Those go through animateTo(), whose
 * animation feeds setOffset() as well, so that method is the one place that moves the content and
 * the buttons.
 */
#include "shared/widgets/slidable_list_tile.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVariantAnimation>

#include "shared/widgets/widget_helpers.h"

namespace cw {
namespace {

// Pixels of sideways travel before a press counts as a drag; shorter movements are left to the
// content.
constexpr int kTileDragSlop = 6;

// Made in its place: a button with a sheet of its own is styled again at
// each move to another parent.
QPushButton* slideActionButton(const QString& label, MaterialIcon icon, const QColor& bg, const QColor& fg,
                               QWidget* parent) {
  auto* b = new QPushButton(label, parent);
  b->setIcon(materialIcon(icon, fg));
  b->setIconSize(QSize(20, 20));
  b->setCursor(Qt::PointingHandCursor);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 0px; padding: 0px 4px; }")
                       .arg(cssColor(bg), cssColor(fg)));
  return b;
}

}  // namespace

SlidableListTile::SlidableListTile(const QVariant& key, QWidget* content, std::function<void()> onEdit,
                                   std::function<void()> onHide, const QString& editLabel, const QString& hideLabel,
                                   QWidget* parent)
    : QWidget(parent),
      key_(key),
      content_(content),
      onEdit_(std::move(onEdit)),
      onHide_(std::move(onHide)),
      editLabel_(editLabel),
      hideLabel_(hideLabel) {
  // The content becomes a child and is deleted with the tile. The tile has no layout, so it sets
  // the content's geometry by hand.
  content_->setParent(this);
  content_->setAutoFillBackground(true);
  content_->installEventFilter(this);
  animation_ = new QVariantAnimation(this);
  animation_->setDuration(180);
  animation_->setEasingCurve(QEasingCurve::OutCubic);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setOffset(v.toInt()); });
}

// The actions are made when first uncovered: a long list would otherwise
// build and style two hidden buttons per row.
QWidget* SlidableListTile::actions() {
  if (actions_) return actions_;
  const ColorScheme& c = appColors();
  actions_ = new QWidget(this);
  actions_->hide();
  auto* row = new QHBoxLayout(actions_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  edit_ = slideActionButton(editLabel_, MaterialIcon::Edit, c.primary, c.onPrimary, actions_);
  hide_ = slideActionButton(hideLabel_, MaterialIcon::VisibilityOff, c.error, c.onError, actions_);
  row->addWidget(edit_);
  row->addWidget(hide_);
  connect(edit_, &QPushButton::clicked, this, [this] {
    // Closing starts before the callback, so the row is already on its way back when the action
    // begins.
    close();
    if (onEdit_) onEdit_();
  });
  connect(hide_, &QPushButton::clicked, this, [this] {
    close();
    if (onHide_) onHide_();
  });
  // Under the content, as when it was made first.
  actions_->lower();
  return actions_;
}

QPushButton* SlidableListTile::editButton() {
  actions();
  return edit_;
}
QPushButton* SlidableListTile::hideButton() {
  actions();
  return hide_;
}

// A row 400 pixels wide gives 152.
int SlidableListTile::actionsWidth() const { return int(std::lround(width() * kActionsFraction)); }

// The row is as tall as its content needs: the content's own hint, its
// layout's (a button ignores the layout it holds) and its minimum size.
QSize SlidableListTile::sizeHint() const {
  QSize s = content_->sizeHint();
  if (const QLayout* l = content_->layout()) s = s.expandedTo(l->sizeHint());
  return s.expandedTo(content_->minimumSize());
}
QSize SlidableListTile::minimumSizeHint() const {
  QSize s = content_->minimumSizeHint();
  if (const QLayout* l = content_->layout()) s = s.expandedTo(l->minimumSize());
  return s.expandedTo(content_->minimumSize());
}

void SlidableListTile::open() { animateTo(actionsWidth()); }
void SlidableListTile::close() { animateTo(0); }

void SlidableListTile::animateTo(int offset) {
  animation_->stop();
  // A hidden tile jumps to its end position, as there is no slide to see.
  if (!isVisible()) {
    setOffset(offset);
    return;
  }
  // Starting from the current offset lets a half-finished slide turn round without a jump.
  animation_->setStartValue(offset_);
  animation_->setEndValue(offset);
  animation_->start();
}

void SlidableListTile::setOffset(int offset) {
  // With 152 pixels of actions, an offset of 200 becomes 152 and one of -20 becomes 0, so a drag
  // cannot pull the content too far either way.
  offset_ = std::clamp(offset, 0, actionsWidth());
  content_->setGeometry(-offset_, 0, width(), height());
  // The actions travel in with the content, like a drawer.
  if (offset_ == 0 && !actions_) return;
  const int w = actionsWidth();
  // The left edge sits where the content ends: in a row of 400 pushed aside by 100 it is at 300,
  // and 52 of the 152 pixels are clipped by the tile.
  actions()->setGeometry(width() - offset_, 0, w, height());
  actions_->setVisible(offset_ > 0);
}

void SlidableListTile::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The width of the actions changes with the row, so a row that is even partly open snaps to the
  // new full opening.
  setOffset(offset_ > 0 ? actionsWidth() : 0);
}

void SlidableListTile::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Connects once, to the nearest scroll area above. If there is none yet, the next show searches
  // again.
  if (watchingScroll_) return;
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
      watchingScroll_ = true;
      connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { close(); });
      break;
    }
  }
}

bool SlidableListTile::eventFilter(QObject* watched, QEvent* e) {
  if (watched != content_) return QWidget::eventFilter(watched, e);
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() == Qt::RightButton) {
        isOpen() ? close() : open();
        return true;
      }
      if (m->button() == Qt::LeftButton) {
        // Measured against the tile, because the content moves along with the pointer during a
        // drag.
        pressX_ = int(mapFromGlobal(m->globalPosition()).x());
        pressOffset_ = offset_;
        dragging_ = false;
      }
      break;
    }
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (!(m->buttons() & Qt::LeftButton)) break;
      // Positive towards the left, as offset_ counts: a press at 300 moved to 250 adds 50 to the
      // starting offset.
      const int dx = pressX_ - int(mapFromGlobal(m->globalPosition()).x());
      if (!dragging_ && std::abs(dx) < kTileDragSlop) break;
      dragging_ = true;
      // A slide still running would fight the pointer over the offset.
      animation_->stop();
      setOffset(pressOffset_ + dx);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (!dragging_) {
        // A plain press on an open row closes it instead of acting.
        if (pressOffset_ > 0) {
          close();
          return true;
        }
        break;
      }
      dragging_ = false;
      // From halfway the row opens, below that it closes: with 152 pixels of actions, 76 opens and
      // 75 closes.
      offset_ * 2 >= actionsWidth() ? open() : close();
      return true;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace cw
