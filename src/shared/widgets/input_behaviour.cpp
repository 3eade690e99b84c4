#include "shared/widgets/input_behaviour.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "platform/gui/clipboard.h"
#include "shared/widgets/drawn_texts.h"
#include "shared/widgets/widget_services.h"

namespace cw {

namespace {

InputBehaviour* g_installed = nullptr;

const char* const kKeyFocus = "keyFocus";
// 1: a block of controls Tab keeps together; 2: the same, after the content.
const char* const kFocusRegion = "cwFocusRegion";
// A label made selectable for the figure a double click picked.
const char* const kPickedFigure = "cwPickedFigure";
// A back arrow or close cross: Escape presses it.
const char* const kDismissControl = "cwDismissControl";
// A stack of pages that holds the focus while its pages change.
const char* const kFocusHolder = "cwFocusHolder";

// What is told of each input before it arrives (the form guard).
std::vector<void (*)(QWidget*)>& inputWatchers() {
  static std::vector<void (*)(QWidget*)> watchers;
  return watchers;
}

void noteInput(QWidget* receiver) {
  for (auto* watcher : inputWatchers()) watcher(receiver);
}

// Set while the user's press is delivered (until the event loop's next turn).
bool g_activation = false;
// How often the user pressed a key or a mouse button: a focus the app means
// to place a moment later (after a page came or went, a control was built
// anew) is left alone once the user went on.
quint64 g_userPresses = 0;
// Whether the latest press was a key's (false after the mouse's).
bool g_keyboardLast = false;

void noteActivation() {
  if (g_activation) return;
  g_activation = true;
  QTimer::singleShot(0, [] { g_activation = false; });
}

bool fromKeyboard(Qt::FocusReason reason) {
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

// Text fields, lists, tabs and cards show their own focus; the ring is for
// what the keyboard presses.
bool showsRing(const QWidget* w) {
  if (qobject_cast<const QAbstractButton*>(w) || w->inherits("QSlider")) return true;
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
      qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
      qobject_cast<const QTabBar*>(w) || w->inherits("cw::CardFrame"))
    return false;
  // Rows and entries of the app's own making that take Tab; a field in a
  // decorated frame has the frame's ring.
  return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !w->property("bare").toBool();
}

// The ring is painted over the control, inside its own rectangle: the
// control keeps its size, so showing it never moves the layout.
class FocusRing : public QWidget {
 public:
  FocusRing() {
    setObjectName(QStringLiteral("cwFocusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }
  void follow(QWidget* target) {
    if (target_ != target) {
      if (target_) target_->removeEventFilter(this);
      target_ = target;
      setParent(target);
      target->installEventFilter(this);
    }
    setGeometry(target->rect());
    show();
    raise();
  }
  void leave(QWidget* target) {
    if (target_ != target) return;
    hide();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == target_ && e->type() == QEvent::Resize) setGeometry(target_->rect());
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The theme's text colour (onSurface).
    QPen pen(QApplication::palette().color(QPalette::WindowText), 2);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = std::min<qreal>(10, std::min(r.width(), r.height()) / 2);
    p.drawRoundedRect(r, radius, radius);
  }

 private:
  QPointer<QWidget> target_;
};

QPointer<FocusRing> g_ring;

void setKeyFocus(QWidget* w, bool on) {
  if (w->property(kKeyFocus).toBool() == on) return;
  w->setProperty(kKeyFocus, on);
  if (on) {
    if (!g_ring) g_ring = new FocusRing;
    g_ring->follow(w);
  } else if (g_ring) {
    g_ring->leave(w);
  }
}

// Return or Enter, without Shift, Control or Alt.
bool isPlainReturn(const QKeyEvent* key) {
  return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
         (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isPlainLabel(const QLabel* label) {
  if (label->textFormat() == Qt::RichText) return false;
  return label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text());
}

const char* const kDeferredTap = "cwDeferredTap";

// A pick drops the tap its first click put off on a card around it.
void dropDeferredTaps(QWidget* from) {
  for (QWidget* up = from; up; up = up->parentWidget())
    for (QTimer* t : up->findChildren<QTimer*>(QLatin1String(kDeferredTap), Qt::FindDirectChildrenOnly)) {
      t->stop();
      t->deleteLater();
    }
}

bool pickFigure(QLabel* label) {
  if (!isPlainLabel(label)) return false;
  const TextSpan figure = moneyFigureIn(label->text());
  if (figure.start < 0) return false;
  if (!label->property(kPickedFigure).isValid())
    label->setProperty(kPickedFigure, int(label->textInteractionFlags()));
  label->setTextInteractionFlags(label->textInteractionFlags() | Qt::TextSelectableByMouse);
  label->setSelection(int(figure.start), int(figure.length));
  label->setFocus(Qt::MouseFocusReason);
  dropDeferredTaps(label);
  return true;
}

void dropFigure(QLabel* label) {
  const QVariant flags = label->property(kPickedFigure);
  if (!flags.isValid()) return;
  label->setProperty(kPickedFigure, QVariant());
  label->setTextInteractionFlags(Qt::TextInteractionFlags(flags.toInt()));
}

void copyText(const QString& text) {
  if (Clipboard* clipboard = widgetServices().clipboard) clipboard->setText(text);
  else if (QClipboard* system = QGuiApplication::clipboard()) system->setText(text);
}

// A figure a double click picked in a widget that paints its own texts,
// shown selected over it as a label shows its selection; Ctrl+C copies it,
// and it goes when the focus leaves it.
class PickedFigure : public QWidget {
 public:
  PickedFigure(QWidget* on, QString text, const QRectF& box, QFont font)
      : QWidget(on), text_(std::move(text)), font_(std::move(font)) {
    setObjectName(QStringLiteral("pickedFigure"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(text_);
    setGeometry(box.toAlignedRect());
    ascent_ = box.height() - QFontMetricsF(font_).descent();
    show();
    setFocus(Qt::MouseFocusReason);
  }
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Highlight));
    p.setFont(font_);
    p.setPen(palette().color(QPalette::HighlightedText));
    p.drawText(QPointF(0, ascent_), text_);
  }
  void focusOutEvent(QFocusEvent* e) override {
    QWidget::focusOutEvent(e);
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    hide();
    deleteLater();
  }

 private:
  QString text_;
  QFont font_;
  qreal ascent_ = 0;
};

// Neighbouring runs on one line (a sign drawn apart from its digits) as one.
QList<DrawnText> drawnLines(QList<DrawnText> runs) {
  QList<DrawnText> lines;
  for (DrawnText& run : runs) {
    if (!lines.isEmpty()) {
      DrawnText& last = lines.last();
      if (std::abs(last.rect.top() - run.rect.top()) < 1 && std::abs(run.rect.left() - last.rect.right()) < 1.5) {
        last.text += run.text;
        last.rect = last.rect.united(run.rect);
        continue;
      }
    }
    lines << std::move(run);
  }
  return lines;
}

// A widget that shows its texts rather than taking input: no field, button,
// slider or tab bar of the toolkit, no picked figure, no scroll area or its
// surface (an editor's, a list's). A painted part that takes the focus so
// the keyboard can step through it (a chart) still shows its texts.
bool paintsShownTexts(const QWidget* w) {
  if (dynamic_cast<const PickedFigure*>(w) || qobject_cast<const QAbstractButton*>(w) ||
      qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
      qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QTabBar*>(w) ||
      qobject_cast<const QAbstractScrollArea*>(w))
    return false;
  if (auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget()); area && area->viewport() == w)
    return false;
  return true;
}

// The drawn line of `w` under `at` holding a money figure, and the figure's span.
std::optional<std::pair<DrawnText, TextSpan>> paintedFigureAt(QWidget* w, const QPoint& at) {
  if (!paintsShownTexts(w)) return std::nullopt;
  for (const DrawnText& line : drawnLines(drawnTexts(w))) {
    if (!line.rect.adjusted(-2, -2, 2, 2).contains(at)) continue;
    const TextSpan figure = moneyFigureIn(line.text);
    if (figure.start >= 0) return std::pair{line, figure};
  }
  return std::nullopt;
}

// The money figure drawn under `at`, picked and shown selected.
bool pickPaintedFigure(QWidget* w, const QPoint& at) {
  if (!paintsShownTexts(w)) return false;
  // Found by name: the class has no meta-object of its own.
  for (QWidget* old : w->findChildren<QWidget*>(QStringLiteral("pickedFigure"), Qt::FindDirectChildrenOnly))
    if (dynamic_cast<PickedFigure*>(old)) delete old;
  const auto found = paintedFigureAt(w, at);
  if (!found) return false;
  const auto& [line, figure] = *found;
  const QFontMetricsF fm(line.font);
  const QString shown = line.text.mid(figure.start, figure.length);
  const qreal left = line.rect.left() + fm.horizontalAdvance(line.text.left(figure.start));
  new PickedFigure(w, shown, QRectF(left, line.rect.top(), fm.horizontalAdvance(shown), line.rect.height()), line.font);
  dropDeferredTaps(w);
  return true;
}

// A press on the track puts the handle there; the press then goes on and
// finds the handle under it, so a drag follows as from the handle.
void jumpSlider(QSlider* slider, const QPoint& at) {
  QStyleOptionSlider opt;
  opt.initFrom(slider);
  opt.subControls = QStyle::SC_All;
  opt.orientation = slider->orientation();
  opt.maximum = slider->maximum();
  opt.minimum = slider->minimum();
  opt.tickPosition = slider->tickPosition();
  opt.tickInterval = slider->tickInterval();
  opt.upsideDown = slider->orientation() == Qt::Horizontal
                       ? (slider->invertedAppearance() != (opt.direction == Qt::RightToLeft))
                       : !slider->invertedAppearance();
  opt.sliderPosition = slider->sliderPosition();
  opt.sliderValue = slider->value();
  opt.singleStep = slider->singleStep();
  opt.pageStep = slider->pageStep();
  QStyle* style = slider->style();
  if (style->hitTestComplexControl(QStyle::CC_Slider, &opt, at, slider) == QStyle::SC_SliderHandle) return;
  const QRect groove = style->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, slider);
  const QRect handle = style->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider);
  const bool horizontal = slider->orientation() == Qt::Horizontal;
  const int length = horizontal ? handle.width() : handle.height();
  const int start = horizontal ? groove.x() : groove.y();
  const int span = (horizontal ? groove.width() : groove.height()) - length;
  const int pos = (horizontal ? at.x() : at.y()) - length / 2 - start;
  const int value = QStyle::sliderValueFromPosition(slider->minimum(), slider->maximum(), std::clamp(pos, 0, std::max(span, 0)),
                                                    std::max(span, 1), opt.upsideDown);
  slider->setSliderPosition(value);
  if (!slider->hasTracking()) slider->setValue(value);
}

bool takesTab(const QWidget* w, const QWidget* window) {
  return w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
         !qobject_cast<const QScrollArea*>(w);
}

// Where a value is typed or chosen (a spin box's or drop-down's own line
// edit counts as its control).
bool isFormField(const QWidget* w) {
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
      qobject_cast<const QComboBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w))
    return true;
  if (qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QScrollBar*>(w)) return true;
  // A wrong field a refusal focused (field_errors' mark), a group or a hint among them.
  return w->property("cwInvalid").toBool();
}

// The line edit answers Enter itself when something listens to it.
bool answersEnterItself(const QWidget* focus) {
  struct Peek : QObject {
    // A member pointer reaches the protected count without casting the object to a type it is not.
    static int listeners(const QObject* o, const char* signal) {
      int (QObject::*count)(const char*) const = &Peek::receivers;
      return (o->*count)(signal);
    }
  };
  auto* edit = qobject_cast<const QLineEdit*>(focus);
  return edit && Peek::listeners(edit, SIGNAL(returnPressed())) > 0;
}

}  // namespace

namespace {

// Whether `w` sits in a region Tab visits after the content (the rail).
bool afterContent(const QWidget* w, const QWidget* scope) {
  for (const QWidget* p = w; p && p != scope; p = p->parentWidget())
    if (p->property(kFocusRegion).toInt() == 2) return true;
  return false;
}

// The control that has the focus, what it is, and its window: when it is
// deleted or hidden under the user (a page rebuilt as it opened), nothing
// would have the focus.
QPointer<QWidget> g_focused;
QString g_focusedKey;
QPointer<QWidget> g_focusedWindow;

void noteFocus(QWidget* w) {
  g_focused = w;
  g_focusedKey = focusKeyOf(w);
  g_focusedWindow = w->window();
}

// The top layer over `window` (a dialog's scrim takes the whole window).
QWidget* topLayerOf(QWidget* window) {
  QWidget* top = window;
  for (QObject* child : window->children())
    if (auto* w = qobject_cast<QWidget*>(child); w && w->isVisible() && w->property("cwModalOverlay").toBool())
      top = w;
  return top;
}

// The focused control was deleted or hidden: the page's first control takes
// the focus, else the control built anew in its place.
// First its new self; the page's first control only once the page had its
// turn to draw (`last`).
void refocusAfterDeletion(bool last, quint64 presses) {
  // The user pressed on since the focus went: what came of it stays.
  if (presses != g_userPresses) return;
  if ((g_focused && g_focused->isVisible()) || QApplication::focusWidget() || !g_focusedWindow ||
      !g_focusedWindow->isActiveWindow())
    return;
  QWidget* scope = topLayerOf(g_focusedWindow);
  QWidget* to = controlWithFocusKey(scope, g_focusedKey);
  // Built anew in the rail or a sidebar: the page it opened comes first.
  if (!to || afterContent(to, scope))
    if (QWidget* first = last || to ? firstContentControl(scope) : nullptr) to = first;
  if (to) to->setFocus(handOverReason(to, g_keyboardLast));
}

}  // namespace

InputBehaviour* InputBehaviour::install(QApplication& app) {
  if (g_installed) return g_installed;
  g_installed = new InputBehaviour(&app);
  app.installEventFilter(g_installed);
  QObject::connect(&app, &QApplication::focusChanged, g_installed, [](QWidget*, QWidget* now) {
    if (now) return;
    const quint64 presses = g_userPresses;
    QTimer::singleShot(0, g_installed, [presses] { refocusAfterDeletion(false, presses); });
    QTimer::singleShot(150, g_installed, [presses] { refocusAfterDeletion(true, presses); });
  });
  return g_installed;
}

void InputBehaviour::addInputWatcher(void (*watcher)(QWidget* receiver)) {
  auto& watchers = inputWatchers();
  if (std::find(watchers.begin(), watchers.end(), watcher) == watchers.end()) watchers.push_back(watcher);
}

bool InputBehaviour::isUserActivation() { return g_activation; }

bool InputBehaviour::lastPressByKeyboard() { return g_keyboardLast; }

quint64 InputBehaviour::userPresses() { return g_userPresses; }

void InputBehaviour::ensureInstalled() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) install(*app);
}

bool InputBehaviour::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::InputMethod:
      break;
    case QEvent::MouseButtonRelease:
      if (watched->isWidgetType()) {
        g_keyboardLast = false;
        noteActivation();
      }
      return false;
    case QEvent::KeyRelease:
      // A button pressed by Space clicks as the key comes up.
      if (watched->isWidgetType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) noteActivation();
      }
      return false;
    case QEvent::MouseButtonDblClick:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Polish:
      break;
    default:
      return false;
  }
  if (!watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  switch (event->type()) {
    case QEvent::Polish: {
      // Tab leaves a text box for the next control; a box never takes a tab character.
      if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->setTabChangesFocus(true);
      else if (auto* rich = qobject_cast<QTextEdit*>(w))
        rich->setTabChangesFocus(true);
      return false;
    }
    case QEvent::FocusIn: {
      if (!w->isWindow()) noteFocus(w);
      if (showsRing(w)) setKeyFocus(w, fromKeyboard(static_cast<QFocusEvent*>(event)->reason()));
      return false;
    }
    case QEvent::FocusOut: {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
      if (w->property(kKeyFocus).toBool()) setKeyFocus(w, false);
      if (auto* label = qobject_cast<QLabel*>(w)) dropFigure(label);
      return false;
    }
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      auto* label = qobject_cast<QLabel*>(w);
      // A figure the widget paints itself is picked as a label's is.
      if (!label) return pickPaintedFigure(w, mouse->position().toPoint());
      if (label->textInteractionFlags() & Qt::TextSelectableByMouse && !label->property(kPickedFigure).isValid())
        return false;  // a selectable label selects as it always does
      return pickFigure(label);
    }
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (auto* label = qobject_cast<QLabel*>(w); label && key->matches(QKeySequence::Copy) && label->hasSelectedText()) {
        copyText(label->selectedText());
        return true;
      }
      if (auto* picked = dynamic_cast<PickedFigure*>(w); picked && key->matches(QKeySequence::Copy)) {
        copyText(picked->text());
        return true;
      }
      noteInput(w);
      g_keyboardLast = true;
      ++g_userPresses;
      if (!key->isAutoRepeat() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space))
        noteActivation();
      // Return on a focused button presses that button, whatever default
      // button the form or dialog has.
      if (auto* button = qobject_cast<QAbstractButton*>(w);
          button && isPlainReturn(key) && button->hasFocus() && button->isEnabled()) {
        if (!key->isAutoRepeat()) button->click();
        return true;
      }
      return false;
    }
    case QEvent::MouseButtonPress: {
      ++g_userPresses;
      g_keyboardLast = false;
      noteInput(w);
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (auto* slider = qobject_cast<QSlider*>(w); slider && mouse->button() == Qt::LeftButton && slider->isEnabled())
        jumpSlider(slider, mouse->position().toPoint());
      return false;
    }
    default:
      noteInput(w);
      return false;
  }
}

bool deferTapOnFigure(QWidget* card, const QPoint& at, std::function<void()> tap) {
  QWidget* under = card->childAt(at);
  if (!under) under = card;
  const QPoint inside = under->mapFrom(card, at);
  bool onFigure = false;
  if (auto* label = qobject_cast<QLabel*>(under)) onFigure = isPlainLabel(label) && moneyFigureIn(label->text()).start >= 0;
  else onFigure = paintedFigureAt(under, inside).has_value();
  if (!onFigure) return false;
  for (QTimer* t : card->findChildren<QTimer*>(QLatin1String(kDeferredTap), Qt::FindDirectChildrenOnly)) delete t;
  auto* wait = new QTimer(card);
  wait->setObjectName(QLatin1String(kDeferredTap));
  wait->setSingleShot(true);
  QObject::connect(wait, &QTimer::timeout, card, [wait, tap = std::move(tap)] {
    wait->deleteLater();
    tap();
  });
  wait->start(QApplication::doubleClickInterval());
  return true;
}

QList<QWidget*> inReadingOrder(QList<QWidget*> widgets) {
  if (widgets.size() < 2) return widgets;
  struct Placed {
    QWidget* w;
    QRect r;
  };
  std::vector<Placed> placed;
  placed.reserve(size_t(widgets.size()));
  for (QWidget* w : widgets) placed.push_back({w, QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size())});
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.r.top() < b.r.top(); });
  QList<QWidget*> out;
  size_t i = 0;
  while (i < placed.size()) {
    const int rowMiddle = placed[i].r.top() + placed[i].r.height() / 2;
    size_t end = i + 1;
    while (end < placed.size() && placed[end].r.top() < rowMiddle) ++end;
    std::stable_sort(placed.begin() + qsizetype(i), placed.begin() + qsizetype(end),
                     [](const Placed& a, const Placed& b) { return a.r.left() < b.r.left(); });
    for (size_t k = i; k < end; ++k) out << placed[k].w;
    i = end;
  }
  return out;
}

void setFocusRegion(QWidget* container, FocusRegion region) {
  container->setProperty(kFocusRegion, region == FocusRegion::block ? 1 : 2);
}

namespace {

// `controls` (all under `scope`) in Tab order: each one outside a region
// and each outermost region below `scope` take their place in reading order;
// the regions that come after the content follow; inside a region the same
// again.
QList<QWidget*> orderedUnder(const QWidget* scope, const QList<QWidget*>& controls) {
  QList<QWidget*> places;
  QHash<QWidget*, QList<QWidget*>> members;
  for (QWidget* w : controls) {
    QWidget* place = w;
    // A scroll area is a block of its own: its controls keep their order
    // however far it is scrolled, beside a header or a column that is not.
    for (QWidget* p = w == scope ? nullptr : w->parentWidget(); p && p != scope; p = p->parentWidget())
      if (p->property(kFocusRegion).toInt() > 0 || qobject_cast<QAbstractScrollArea*>(p)) place = p;
    if (!members.contains(place)) places << place;
    members[place] << w;
  }
  QList<QWidget*> content;
  QList<QWidget*> after;
  for (QWidget* place : places) {
    const bool region = members[place].size() > 1 || members[place].front() != place;
    (region && place->property(kFocusRegion).toInt() == 2 ? after : content) << place;
  }
  QList<QWidget*> out;
  for (const QList<QWidget*>& part : {inReadingOrder(content), inReadingOrder(after)})
    for (QWidget* place : part) {
      const QList<QWidget*>& inside = members[place];
      if (inside.size() == 1 && inside.front() == place)
        out << place;
      else
        out << orderedUnder(place, inside);
    }
  return out;
}

}  // namespace

void bringIntoView(QWidget* w) {
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(p); area && area->widget() && area->widget()->isAncestorOf(w))
      area->ensureWidgetVisible(w);
}

QList<QWidget*> tabChain(QWidget* scope) {
  QList<QWidget*> controls;
  const QWidget* window = scope->window();
  for (QWidget* w : scope->findChildren<QWidget*>())
    if (takesTab(w, window)) controls << w;
  return orderedUnder(scope, controls);
}

QString focusKeyOf(QWidget* w) {
  // The name it was given (a field's label) stays when what it shows changes.
  QString name = w->accessibleName();
  if (name.isEmpty())
    if (QAccessibleInterface* read = QAccessible::queryAccessibleInterface(w)) name = read->text(QAccessible::Name);
  return QString::fromLatin1(w->metaObject()->className()) + u'/' + w->objectName() + u'/' + name;
}

QWidget* controlWithFocusKey(QWidget* root, const QString& key) {
  if (key.isEmpty()) return nullptr;
  // A closing layer is hidden: its controls are not among these.
  QList<QWidget*> named;
  const QString kind = key.section(u'/', 0, 1) + u'/';
  const bool hasName = !key.section(u'/', 1, 1).isEmpty();
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
    const QString k = focusKeyOf(w);
    if (k == key) return w;
    if (hasName && k.startsWith(kind)) named << w;
  }
  // A toggle built anew says what it does now ("Show all" became "Hide
  // all"): the one control of its class and name is it.
  return named.size() == 1 ? named.front() : nullptr;
}

QWidget* firstContentControl(QWidget* scope) {
  for (QWidget* w : tabChain(scope))
    if (!afterContent(w, scope)) return w;
  return nullptr;
}

bool moveFocusInReadingOrder(QWidget* scope, bool next) {
  QWidget* focus = QApplication::focusWidget();
  // The focused control went away under the user (a page rebuilt as it
  // opened): the focus goes to the page, never on to the rail after it.
  if (focus && !focus->isVisible() && scope->isAncestorOf(focus)) {
    // Once the page is built (never while widgets are being taken down).
    QPointer<QWidget> within(scope);
    const QString key = focusKeyOf(focus);
    // First its new self, where the page draws it anew in its content; the
    // page's first control only once the page had its turn to draw.
    const quint64 presses = g_userPresses;
    const auto settle = [within, key, presses](bool last) {
      // The user has pressed on since, or the page put the focus in its
      // content: it stays. Put in the rail by the window's activation
      // before the page was drawn, it comes to the page.
      QWidget* now = QApplication::focusWidget();
      if (!within || g_userPresses != presses || (now && now->isVisible() && !afterContent(now, within))) return;
      QWidget* to = controlWithFocusKey(within, key);
      if (!to || afterContent(to, within)) {
        QWidget* first = last || to ? firstContentControl(within) : nullptr;
        if (first) to = first;
      }
      if (to) to->setFocus(handOverReason(to, g_keyboardLast));
    };
    QTimer::singleShot(0, scope, [settle] { settle(false); });
    QTimer::singleShot(150, scope, [settle] { settle(true); });
    return true;
  }
  const QList<QWidget*> chain = tabChain(scope);
  if (chain.isEmpty()) return false;
  qsizetype at = chain.indexOf(focus);
  // Inside a composite control (a spin box's line edit): count from the control.
  for (QWidget* w = focus; at < 0 && w && w != scope; w = w->parentWidget()) at = chain.indexOf(w);
  const qsizetype n = chain.size();
  qsizetype to = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
  // From nothing (a window just activated), Tab starts at the page.
  if (at < 0 && next)
    if (QWidget* first = firstContentControl(scope)) to = chain.indexOf(first);
  chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  bringIntoView(chain[to]);
  return true;
}

bool holdsFocusForPages(const QWidget* w) { return w && w->property(kFocusHolder).toBool(); }

bool isTextField(const QWidget* w) {
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
  return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
         qobject_cast<const QTextEdit*>(w);
}

Qt::FocusReason handOverReason(const QWidget* to, bool byKeyboard) {
  return byKeyboard && !isTextField(to) ? Qt::ShortcutFocusReason : Qt::OtherFocusReason;
}

namespace {

// Inside a layer shown over the window (a dialog, a sheet, a popover).
bool inShownLayer(const QWidget* w) {
  for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
    if (p->property("cwModalOverlay").toBool()) return p->isVisible();
  return false;
}

// Where the focus is in `within`'s window (also while another window is
// active), when it is somewhere the user can see.
QWidget* shownFocus(const QWidget* within) {
  QWidget* now = within ? within->window()->focusWidget() : nullptr;
  return now && now->isVisible() ? now : nullptr;
}

}  // namespace

void holdFocusForArrival(QWidget* holder) {
  // Held by the stack itself while its pages change, the focus moves only
  // where the page or the user puts it, never down the order the widgets
  // were made in, nor on to the rail.
  holder->setProperty(kFocusHolder, true);
  QWidget* now = holder->window()->focusWidget();
  if (now && holder->isVisible() && holder->isAncestorOf(now) && !inShownLayer(now)) holder->setFocus(Qt::OtherFocusReason);
}

void focusOnArrival(QWidget* holder, QWidget* page, bool byKeyboard, bool byUser) {
  const QPointer<QWidget> held(holder);
  const QPointer<QWidget> arrived(page);
  const quint64 presses = g_userPresses;
  const auto settle = [held, arrived, presses, byKeyboard, byUser](bool last) {
    if (!arrived || !arrived->isVisible() || g_userPresses != presses) return;
    // A layer over the page keeps the keyboard (it finds its own focus).
    if (QWidget* top = topLayerOf(arrived->window()); top != arrived->window() && !top->isAncestorOf(arrived)) return;
    // The page put it inside itself, or a layer over the window holds it;
    // a page the program pushed leaves it where the user has it.
    if (QWidget* now = shownFocus(arrived);
        now && now != held && (arrived->isAncestorOf(now) || inShownLayer(now) || !byUser))
      return;
    QWidget* to = firstContentControl(arrived);
    if (!to) {
      // Nothing to take it yet: the keys still reach the page through its stack.
      if (last && held && held->isVisible() && !shownFocus(arrived)) held->setFocus(Qt::OtherFocusReason);
      return;
    }
    to->setFocus(handOverReason(to, byKeyboard));
    bringIntoView(to);
  };
  // Once the page had its turn to draw (its first parts come in the turns after it shows).
  QTimer::singleShot(0, page, [settle] { settle(false); });
  QTimer::singleShot(150, page, [settle] { settle(true); });
}

void returnFocus(QWidget* page, const QPointer<QWidget>& opener, const QString& key, bool byKeyboard) {
  if (!page) return;
  const QPointer<QWidget> beneath(page);
  const QPointer<QWidget> window(page->window());
  const auto target = [opener, key, window]() -> QWidget* {
    if (opener && opener->isVisible()) return opener;
    return window ? controlWithFocusKey(window, key) : nullptr;
  };
  // A layer over the window keeps the keyboard, unless the control is in it
  // (a popover set aside while its page was up, shown again).
  const auto layerAllows = [](QWidget* to) {
    QWidget* top = topLayerOf(to->window());
    return top == to->window() || top->isAncestorOf(to);
  };
  if (QWidget* to = target(); to && layerAllows(to)) {
    to->setFocus(handOverReason(to, byKeyboard));
    bringIntoView(to);
  }
  const QPointer<QWidget> placed(page->window()->focusWidget());
  const quint64 presses = g_userPresses;
  // What the page beneath redraws (a list refreshed by what the page saved)
  // may take the control away: looked for again, then the page's first.
  const auto settle = [beneath, placed, presses, target, byKeyboard, layerAllows](bool last) {
    if (!beneath || g_userPresses != presses) return;
    QWidget* now = shownFocus(beneath);
    if (now && (now != placed || inShownLayer(now))) return;
    QWidget* to = target();
    if (!to && last && beneath->isVisible()) to = firstContentControl(beneath);
    if (!to || to == now || !layerAllows(to)) return;
    to->setFocus(handOverReason(to, byKeyboard));
    bringIntoView(to);
  };
  QTimer::singleShot(0, page, [settle] { settle(false); });
  QTimer::singleShot(150, page, [settle] { settle(true); });
}

void markDismissControl(QAbstractButton* control) { control->setProperty(kDismissControl, true); }
bool isDismissControl(const QWidget* w) { return w->property(kDismissControl).toBool(); }

QAbstractButton* dismissControlIn(const QWidget* scope) {
  QList<QWidget*> shown;
  for (QAbstractButton* b : scope->findChildren<QAbstractButton*>())
    if (b->property(kDismissControl).toBool() && b->isVisibleTo(scope->window()) && b->isEnabled()) shown << b;
  if (shown.isEmpty()) return nullptr;
  return static_cast<QAbstractButton*>(inReadingOrder(shown).first());
}

QPushButton* defaultButtonOf(const QWidget* root) {
  QPushButton* chosen = nullptr;
  QPoint chosenAt;
  for (QPushButton* b : root->findChildren<QPushButton*>()) {
    if (!b->isVisibleTo(root->window()) || !b->isEnabled() || b->isCheckable()) continue;
    if (b->isDefault()) return b;
    // Filled buttons carry no variant; chips, segments and keys are marked.
    if (b->property("variant").isValid() || b->property("chip").toBool() || b->property("segmented").toBool() ||
        b->property("pinKey").toBool())
      continue;
    const QPoint at = b->mapTo(root->window(), QPoint(b->width(), b->height()));
    if (!chosen || at.y() > chosenAt.y() || (at.y() == chosenAt.y() && at.x() > chosenAt.x())) {
      chosen = b;
      chosenAt = at;
    }
  }
  return chosen;
}

bool pressDefaultButton(QWidget* root) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus || !root->isAncestorOf(focus)) return false;
  if (auto* focused = qobject_cast<QAbstractButton*>(focus)) {
    if (!focused->isEnabled()) return false;
    focused->click();
    return true;
  }
  // Only a field hands Return on to the default button.
  if (!isFormField(focus) || answersEnterItself(focus)) return false;
  QPushButton* button = defaultButtonOf(root);
  if (!button) return false;
  button->click();
  return true;
}

TextSpan moneyFigureIn(const QString& text) {
  // A sign and its space belong to the figure; a space alone before it does not.
  static const QRegularExpression figure(QStringLiteral("(?:[-+\u2212]\\s?)?\\$\\s?\\d[\\d,]*(?:\\.\\d+)?[kKM]?"));
  const QRegularExpressionMatch m = figure.match(text);
  if (!m.hasMatch()) return {};
  return {m.capturedStart(), m.capturedLength()};
}

}  // namespace cw
