#pragma once

#include <QObject>

class QApplication;
class QWidget;

namespace cw {

// Keeps the mouse wheel from changing a value by accident: combo boxes, spin
// boxes (date fields too) and sliders take the wheel only while they have
// focus the keyboard gave them (Tab), and take focus only from a click or
// Tab. Otherwise (a slider just clicked, a drop-down a dialog opened on) the
// wheel goes on to the enclosing scroll area, so a scrolling form scrolls.
class WheelGuard : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // One guard per application; a second call finds the first.
  static WheelGuard* install(QApplication& app);
  // Whether `w` is a value control the guard looks after.
  static bool guards(const QWidget* w);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace cw
