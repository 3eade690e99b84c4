#pragma once

#include <QApplication>
#include <QEvent>
#include <QStringList>
#include <QWidget>

namespace cw::test {

// Records every part of a screen shown as a window of its own while it
// watches: a widget built apart that showed itself before it was laid into
// its parent. On a desktop such a window flashes up and takes the keyboard
// from the app's. The app's own windows (those shown before it began),
// menus, tooltips and dialogs are no strays.
class StrayWindows : public QObject {
 public:
  StrayWindows() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) windows_ << w;
    qApp->installEventFilter(this);
  }
  ~StrayWindows() override { qApp->removeEventFilter(this); }
  const QStringList& seen() const { return seen_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    if (w->isWindow() && w->windowType() == Qt::Window && !windows_.contains(w))
      seen_ << QString::fromLatin1(w->metaObject()->className()) + u'#' + w->objectName();
    return false;
  }

 private:
  QList<QWidget*> windows_;
  QStringList seen_;
};

}  // namespace cw::test
