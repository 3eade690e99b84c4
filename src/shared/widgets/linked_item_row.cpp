/*
 * Lays out the link line and sends mouse, keyboard and screen reader presses through follow(),
 * where the loading check sits. The loading state is fixed at construction, so a loaded record
 * needs a new row.
 */
#include "shared/widgets/linked_item_row.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

LinkedItemRow::LinkedItemRow(MaterialIcon icon, const QString& label, std::function<void()> onTap, bool loading,
                             QWidget* parent)
    : QFrame(parent), onTap_(std::move(onTap)), loading_(loading), label_(label) {
  setObjectName(QStringLiteral("LinkedItemRow"));
  const QColor primary = appColors().primary;
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(4, 4, 4, 4);
  h->setSpacing(8);
  if (loading)
    h->addWidget(new BusySpinner(16, primary));
  else
    h->addWidget(new IconView(icon, 16, primary));
  auto* text = new QLabel(label);
  text->setObjectName(QStringLiteral("linkLabel"));
  setTextRole(text, TextRole::BodySmall);
  text->setStyleSheet(QStringLiteral("color: %1; text-decoration: underline;").arg(cssColor(primary)));
  h->addWidget(text, 1);
  h->addWidget(new IconView(MaterialIcon::ChevronRight, 16, primary));
  if (!loading) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
  }
}

void LinkedItemRow::follow() {
  if (!loading_ && onTap_) onTap_();
}

void LinkedItemRow::mouseReleaseEvent(QMouseEvent* e) {
  // The widget pressed on also gets the release when the pointer has left it, so the rectangle
  // test lets a user drag off to cancel.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) follow();
  QFrame::mouseReleaseEvent(e);
}

void LinkedItemRow::keyPressEvent(QKeyEvent* e) {
  const bool press = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
  // Enter on the number pad carries KeypadModifier, which is masked out; Ctrl+Return still goes to
  // the base class.
  if (press && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // A held key follows the link once, and its repeats are swallowed.
    if (!e->isAutoRepeat()) follow();
    return;
  }
  QFrame::keyPressEvent(e);
}

}  // namespace cw
