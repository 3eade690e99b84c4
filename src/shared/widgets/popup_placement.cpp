/*
 * Moves pop-ups back inside their window through one event filter on the application object, which
 * sees each widget's show event. The filter finds the owner window, asks placePopupInside() for a
 * place and returns false, so that the event still reaches the pop-up.
 */
#include "shared/widgets/popup_placement.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace cw {

namespace {

// The window a pop-up belongs to: its parent's, else the active one.
QWidget* ownerWindow(const QWidget* popup) {
  if (QWidget* parent = popup->parentWidget()) return parent->window();
  QWidget* active = QApplication::activeWindow();
  return active && active != popup ? active : nullptr;
}

class PopupPlacement : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // Before it is mapped: the show event comes first.
    if (e->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* popup = static_cast<QWidget*>(watched);
    if (!popup->isWindow() || popup->windowType() != Qt::Popup) return false;
    QWidget* window = ownerWindow(popup);
    if (!window || !window->isVisible()) return false;
    // A list scrolls; a menu keeps its items.
    const bool list = popup->findChild<QAbstractItemView*>() != nullptr;
    // Both rectangles are in global coordinates, since both widgets are windows.
    const QRect place = placePopupInside(popup->geometry(), window->geometry(), list);
    if (place != popup->geometry()) popup->setGeometry(place);
    return false;
  }
};

}  // namespace

QRect placePopupInside(const QRect& wanted, const QRect& area, bool mayShrink) {
  QRect r = wanted;
  if (mayShrink && r.height() > area.height()) r.setHeight(area.height());
  if (mayShrink && r.width() > area.width()) r.setWidth(area.width());
  // QRect::right() is left + width - 1, hence the + 1. In an area 0 to 799, a pop-up 200 wide at
  // 700 moves to 600. The outer max wins when it is wider than the area, so its left edge stays
  // visible.
  const int x = std::max(area.left(), std::min(r.left(), area.right() + 1 - r.width()));
  const int y = std::max(area.top(), std::min(r.top(), area.bottom() + 1 - r.height()));
  r.moveTo(x, y);
  return r;
}

void keepPopupsInsideWindows() {
  static PopupPlacement* installed = nullptr;
  if (installed || !qApp) return;
  installed = new PopupPlacement(qApp);
  qApp->installEventFilter(installed);
}

}  // namespace cw
