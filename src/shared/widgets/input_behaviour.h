#pragma once

#include <QList>
#include <QObject>

class QApplication;
class QWidget;

namespace cw {

// What the keyboard and mouse do the same way in every window: a control
// reached by the keyboard shows a focus ring ("keyFocus" tells it, the ring
// is painted over the control so nothing moves), Return on a focused button
// presses it, Tab leaves a text box, a double click on a money figure selects it and Ctrl+C copies it,
// a press on a slider's track moves the handle there, and the first key or
// press inside a watched form takes its state (form_guard.h). One filter
// on the application, which only looks at input and focus events.
class InputBehaviour : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  static InputBehaviour* install(QApplication& app);
  // Installs it on the running application once.
  static void ensureInstalled();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The widgets ordered as they read: by rows from the top, left to right in a
// row (a widget starting above the middle of a row's first widget joins it).
QList<QWidget*> inReadingOrder(QList<QWidget*> widgets);

// How Tab treats the controls of a container: kept together and visited
// where the container stands in reading order (block), or kept together
// after everything else of the enclosing scope (afterContent: a navigation
// rail or sidebar comes after the page it leads to).
enum class FocusRegion { block, afterContent };
void setFocusRegion(QWidget* container, FocusRegion region);

// The shown, enabled controls under `scope` that take Tab, in the order Tab
// visits them: reading order, each region's controls together.
QList<QWidget*> tabChain(QWidget* scope);

// Tab inside `scope`: focus goes to the next (or previous) control of its
// tab chain, wrapping at the ends, and scrolls into view. False when
// `scope` holds none.
bool moveFocusInReadingOrder(QWidget* scope, bool next);

// "$1,234.50", "-$80.00", "+$2,400": where the first money figure in `text`
// starts and how long it is; start -1 when there is none.
struct TextSpan {
  qsizetype start = -1;
  qsizetype length = 0;
};
TextSpan moneyFigureIn(const QString& text);

}  // namespace cw
