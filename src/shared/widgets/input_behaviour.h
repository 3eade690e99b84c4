#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QApplication;
class QPushButton;
class QWidget;

namespace cw {

// What the keyboard and mouse do the same way in every window: a control
// reached by the keyboard shows a focus ring ("keyFocus" tells it, the ring
// is painted over the control so nothing moves), Return on a focused button
// presses it, Tab leaves a text box, a double click on a money figure selects it and Ctrl+C copies it,
// and a press on a slider's track moves the handle there. One filter on the
// application, which only looks at input and focus events; what sits above
// it (the form guard) is told of each input through a watcher.
class InputBehaviour : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  static InputBehaviour* install(QApplication& app);
  // Installs it on the running application once.
  static void ensureInstalled();
  // `watcher` is called with the receiver of each key, press, wheel turn or
  // typed text before it arrives (added once however often it is asked).
  static void addInputWatcher(void (*watcher)(QWidget* receiver));
  // True from the user's press (a click's release, Return, Enter or Space)
  // until the event loop's next turn: what runs then runs for that press.
  static bool isUserActivation();
  // True while the user's latest press was a key's, not the mouse's: what
  // it opened or closed came from the keyboard.
  static bool lastPressByKeyboard();
  // How many keys and mouse buttons the user has pressed: a focus the app
  // means to place a moment after something closed is left alone once it
  // changed.
  static quint64 userPresses();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// A tap on a card that lands on a money figure (a label's or one the card's
// parts paint) waits the double-click interval before it runs: a double
// click there picks the figure (and the tap does not run), as on a figure
// anywhere else. True when the tap was put off; false: run it now.
bool deferTapOnFigure(QWidget* card, const QPoint& at, std::function<void()> tap);

// The widgets ordered as they read: by rows from the top, left to right in a
// row (a widget starting above the middle of a row's first widget joins it).
QList<QWidget*> inReadingOrder(QList<QWidget*> widgets);

// How Tab treats the controls of a container: kept together and visited
// where the container stands in reading order (block; every scroll area is
// one, so scrolling never reorders it), or kept together
// after everything else of the enclosing scope (afterContent: a navigation
// rail or sidebar comes after the page it leads to).
enum class FocusRegion { block, afterContent };
void setFocusRegion(QWidget* container, FocusRegion region);

// The shown, enabled controls under `scope` that take Tab, in the order Tab
// visits them: reading order, each region's controls together.
QList<QWidget*> tabChain(QWidget* scope);

// What makes a control the same one when its screen builds it anew (a list
// refreshed after a save, a form redrawn after a choice): its class, name
// and what a reader calls it.
QString focusKeyOf(QWidget* w);
// The shown control under `root` with that key, or null.
QWidget* controlWithFocusKey(QWidget* root, const QString& key);

// The first control of `scope`'s tab chain outside the regions that come
// after the content (the page's, not the rail's), or null.
QWidget* firstContentControl(QWidget* scope);

// Tab inside `scope`: focus goes to the next (or previous) control of its
// tab chain, wrapping at the ends, and scrolls into view. False when
// `scope` holds none. From a focused control that went away (hidden under
// the user), the focus goes to the first content control instead.
bool moveFocusInReadingOrder(QWidget* scope, bool next);

// A back arrow or close cross that leaves its screen: Escape presses it.
void markDismissControl(QAbstractButton* control);
bool isDismissControl(const QWidget* w);
// The first shown, enabled dismiss control under `scope` in reading order.
QAbstractButton* dismissControlIn(const QWidget* scope);

// The button Enter presses under `root`: a shown, enabled push button set
// as default, else the lowest filled push button.
QPushButton* defaultButtonOf(const QWidget* root);
// Enter under `root`: a focused button is pressed; with the focus on a
// field the default button is. False when nothing is pressed (focus on
// neither, no default button, or a line edit that answers Enter itself).
bool pressDefaultButton(QWidget* root);

// Where text is typed: a line edit that is not read-only, a spin box, a text box.
bool isTextField(const QWidget* w);

// How the app hands the focus to `to` after the user's action: after a
// key's press as Tab does, so the ring shows; a text field keeps its cursor
// (a keyboard reason would select its text); after the mouse's, plainly.
Qt::FocusReason handOverReason(const QWidget* to, bool byKeyboard);

// A page arrived on a stack of pages (`holder` is the stack, which holds the
// focus while the pages change): once it had its turn to draw, the page's
// first control takes the focus, unless the page or a layer shown over the
// window put it somewhere, the user pressed on meanwhile, or (a page the
// program pushed, not the user's press) the user has it on a control in view.
void holdFocusForArrival(QWidget* holder);
// Whether `w` is such a stack: the focus it holds is no control's to go back to.
bool holdsFocusForPages(const QWidget* w);
void focusOnArrival(QWidget* holder, QWidget* page, bool byKeyboard, bool byUser);

// What `opener` opened (a page) closed: the focus goes back to it when it
// shows, else to the control built anew with its `key` in `page`'s window,
// else, once `page` had its turn to draw, to `page`'s first control. A focus
// the user or the screen moved meanwhile stays.
void returnFocus(QWidget* page, const QPointer<QWidget>& opener, const QString& key, bool byKeyboard);

// Brings `w` into view in every scroll area around it.
void bringIntoView(QWidget* w);

// "$1,234.50", "-$80.00", "+$2,400": where the first money figure in `text`
// starts and how long it is; start -1 when there is none.
struct TextSpan {
  qsizetype start = -1;
  qsizetype length = 0;
};
TextSpan moneyFigureIn(const QString& text);

}  // namespace cw
