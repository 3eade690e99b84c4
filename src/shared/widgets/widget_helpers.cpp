/*
 * Builds labels, buttons, dividers and tiles for the screens, and adapts how Qt handles layouts,
 * stacks and painting. The make functions return widgets without a parent, so the caller owns them
 * until a layout or parent takes them. Colours read from appColors() are fixed when the widget is
 * made. The classes further down work from events: the prefix label follows its edit's resizes,
 * the elided label cuts its text while painting, and the spinner runs a timer while shown.
 */
#include "shared/widgets/widget_helpers.h"

#include <QFontDatabase>
#include <QHBoxLayout>

#include "shared/widgets/card_frame.h"
#include "shared/widgets/style_sheet_batch.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/wrapped_label.h"

#include <QLayout>

#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QTimerEvent>

namespace cw {

namespace {

QLabel* styledLabel(QLabel* l, TextRole role, bool muted) {
  // Both properties before the one polish the role sets off.
  if (muted) l->setProperty("muted", true);
  setTextRole(l, role);
  return l;
}

}  // namespace

// Empties a layout, nested ones included, ready for a rebuild. The widgets are deleted later from
// the event loop, so one of them may be the sender of the signal that led here.
void clearLayoutLater(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Detached at once so lookups by name only see the rebuilt widgets.
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    if (QLayout* inner = item->layout()) {
      clearLayoutLater(inner);
      delete inner;
      // A nested layout is its own item, so deleting inner has already deleted item; the delete
      // below must not run again on it.
      continue;
    }
    delete item;
  }
}

// Returns at once and runs work from the event loop, so the caller can switch to a busy view
// first. The timer is tied to widget: if that is deleted before then, work is dropped.
void runAfterPaint(QWidget* widget, std::function<void()> work) {
  QTimer::singleShot(0, widget, [widget, work = std::move(work)] {
    // Paint requests wait behind queued calls; paint the busy view first.
    if (QWidget* top = widget->window(); top && top->isVisible()) {
      // repaint() draws at once with the current geometry, so pending layout changes have to go in
      // first.
      if (QLayout* layout = top->layout()) layout->activate();
      top->repaint();
    }
    work();
  });
}

namespace {

// A page's own size policy while the stack lends it one that holds nothing.
constexpr char kOwnSizePolicy[] = "cwOwnSizePolicy";

// A stack asks for the size of its largest page, but a page with the Ignored policy counts as
// nothing: of pages 300 and 700 high, showing the first asks for 300. The stored policy marks a
// page already set aside, so a repeated run changes nothing.
void sizeByShownPage(QStackedWidget* stack) {
  bool changed = false;
  for (int i = 0; i < stack->count(); ++i) {
    QWidget* page = stack->widget(i);
    const QVariant own = page->property(kOwnSizePolicy);
    if (page == stack->currentWidget()) {
      if (!own.isValid()) continue;
      page->setProperty(kOwnSizePolicy, QVariant());
      page->setSizePolicy(own.value<QSizePolicy>());
    } else if (!own.isValid()) {
      // Saved before it is overwritten, and only once: a second save would record Ignored as the
      // page's own policy.
      page->setProperty(kOwnSizePolicy, QVariant::fromValue(page->sizePolicy()));
      page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    } else {
      continue;
    }
    changed = true;
  }
  // A hidden page's new policy tells no layout: the stack's minimum is
  // worked out again here, also when the window's was set already.
  if (!changed) return;
  if (QLayout* layout = stack->layout()) layout->invalidate();
  stack->updateGeometry();
}

}  // namespace

// Call it after adding the pages: a page added behind the current one sends no currentChanged, so
// its size would count until the next switch.
void sizeStackByShownPage(QStackedWidget* stack) {
  QObject::connect(stack, &QStackedWidget::currentChanged, stack, [stack] { sizeByShownPage(stack); });
  sizeByShownPage(stack);
}

QIcon colorDotIcon(const QColor& color, int diameter) {
  QPixmap pm(diameter, diameter);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(pm.rect());
  return QIcon(pm);
}

QFrame* makeDivider(Qt::Orientation orientation) {
  auto* line = new QFrame;
  line->setProperty("divider", true);
  if (orientation == Qt::Horizontal) {
    line->setFixedHeight(1);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  } else {
    line->setFixedWidth(1);
    line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  }
  return line;
}

// The button has no text, so the tooltip doubles as its accessible name. The search bar places its
// filter dot by the 40 px size set here.
QToolButton* makeIconButton(MaterialIcon glyph, const QString& tooltip, bool compact, const QColor& color) {
  auto* b = new QToolButton;
  b->setIcon(materialIcon(glyph, color));
  const int icon = compact ? 18 : 24;
  b->setIconSize(QSize(icon, icon));
  b->setToolTip(tooltip);
  b->setAccessibleName(tooltip);
  b->setCursor(Qt::PointingHandCursor);
  if (compact) {
    b->setProperty("compact", true);
    b->setFixedSize(28, 28);
  } else {
    b->setFixedSize(40, 40);
  }
  return b;
}

QLabel* makeWrappedLabel(const QString& text, TextRole role, bool muted) {
  return styledLabel(new WrappedLabel(text), role, muted);
}

QLabel* makeSectionLabel(const QString& text) {
  auto* label = makeLabel(text.toUpper(), TextRole::LabelSmall);
  label->setStyleSheet(
      QStringLiteral("color: %1; font-weight: 700; letter-spacing: 1.1px;").arg(cssColor(appColors().primary)));
  return label;
}

QFont recoveryKeyFont(int pixelSize, bool bold) {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 4);
  return f;
}

QFrame* makeDragHandle() {
  auto* handle = new QFrame;
  handle->setObjectName(QStringLiteral("dragHandle"));
  handle->setFixedSize(40, 4);
  handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(cssColor(appColors().outlineVariant)));
  return handle;
}

QWidget* makeIconTile(MaterialIcon glyph, int side, int radius, const QColor& fill, const QColor& ink, int iconPx) {
  auto* tile = new CardFrame;
  tile->setObjectName(QStringLiteral("iconTile"));
  tile->setFixedSize(side, side);
  tile->setRadius(radius);
  tile->setFill(fill);
  auto* box = new QHBoxLayout(tile);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(new IconView(glyph, iconPx, ink), 0, Qt::AlignCenter);
  return tile;
}

// A button reads a single & as a shortcut mark, so "Gas & Transport" becomes "Gas && Transport"
// and shows as typed. makeButton does this itself: give it plain text, or the & shows twice.
QString literalAmpersands(const QString& text) {
  return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QPushButton* makeButton(const QString& text, ButtonVariant variant) {
  auto* b = new QPushButton(literalAmpersands(text));
  b->setCursor(Qt::PointingHandCursor);
  setButtonVariant(b, variant);
  return b;
}

QLabel* makeLabel(const QString& text, TextRole role, bool muted) { return styledLabel(new TextLabel(text), role, muted); }

QLabel* makeBoldLabel(const QString& text, TextRole role) {
  QLabel* label = makeLabel(text, role);
  setOwnStyleSheet(label, QStringLiteral("font-weight: bold;"));
  return label;
}

namespace {

// Sits inside its line edit and follows the edit's height.
class PrefixLabel : public QLabel {
 public:
  PrefixLabel(const QString& text, QLineEdit* edit, bool trailing = false) : QLabel(text, edit), trailing_(trailing) {
    setObjectName(trailing ? QStringLiteral("lineEditSuffix") : QStringLiteral("lineEditPrefix"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMutedText(this);
    // Set before the margins below, as width_() measures with this font.
    setFont(textFont(TextRole::BodyMedium));
    setAlignment(Qt::AlignVCenter | (trailing ? Qt::AlignRight : Qt::AlignLeft));
    edit->installEventFilter(this);
    // Keeps room on the label's side so that typed text does not run under it; the margin on the
    // opposite side stays as it was.
    const QMargins m = edit->textMargins();
    if (trailing) edit->setTextMargins(m.left(), 0, width_() + 4, 0);
    else edit->setTextMargins(width_() + 4, 0, m.right(), 0);
    place(edit->width(), edit->height());
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == parent() && e->type() == QEvent::Resize) {
      const auto* w = static_cast<QWidget*>(watched);
      place(w->width(), w->height());
    }
    return QLabel::eventFilter(watched, e);
  }

 private:
  int width_() const { return fontMetrics().horizontalAdvance(text()); }
  void place(int width, int height) {
    // A bare edit (inside a decorated field's frame) has no padding of its own.
    const int inset = parentWidget()->property("bare").toBool() ? 0 : 12;
    // In an edit 200 wide, a suffix measuring 20 gets x 166 and width 22, so it ends 12 before the
    // right edge.
    if (trailing_) setGeometry(width - inset - width_() - 2, 0, width_() + 2, height);
    else setGeometry(inset, 0, width_() + 2, height);
  }
  bool trailing_;
};

}  // namespace

void setLineEditPrefix(QLineEdit* edit, const QString& prefix) { new PrefixLabel(prefix, edit); }

void setLineEditSuffix(QLineEdit* edit, const QString& suffix) {
  // A later call replaces the suffix.
  delete edit->findChild<QLabel*>(QStringLiteral("lineEditSuffix"), Qt::FindDirectChildrenOnly);
  new PrefixLabel(suffix, edit, true);
}

// With the width ignored, a long text does not widen its row; paintEvent cuts it to the width it
// gets.
ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : TextLabel(text, parent) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ElidedLabel::minimumSizeHint() const { return {24, TextLabel::minimumSizeHint().height()}; }

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(foregroundRole()));
  p.setFont(font());
  const QRect r = contentsRect();
  // A text that fits comes back unchanged, which the tooltip checks below rely on.
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
  p.drawText(r, int(alignment()), shown);
  // A cut text can be read whole on hover; a tooltip of the caller's own stays.
  if (shown != text() && toolTip().isEmpty()) setToolTip(text());
  else if (shown == text() && toolTip() == text()) setToolTip(QString());
}

BusySpinner::BusySpinner(int px, const QColor& color, QWidget* parent) : QWidget(parent), px_(px), color_(color) {
  setFixedSize(px, px);
}

void BusySpinner::showEvent(QShowEvent*) {
  // One timer at a time: starting another would lose the first id, and hideEvent could no longer
  // stop that timer.
  if (!timer_) timer_ = startTimer(16);
}

void BusySpinner::hideEvent(QHideEvent*) {
  if (timer_) killTimer(timer_);
  timer_ = 0;
}

void BusySpinner::timerEvent(QTimerEvent* e) {
  if (e->timerId() != timer_) return;
  // 8 degrees every 16 ms makes 45 steps, about 0.72 s a turn.
  angle_ = (angle_ + 8) % 360;
  update();
}

void BusySpinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal stroke = std::max(2.0, px_ / 9.0);
  QPen pen(color_, stroke, Qt::SolidLine, Qt::RoundCap);
  p.setPen(pen);
  const QRectF r = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
  // drawArc counts in sixteenths of a degree, counter-clockwise. The minus makes the arc turn
  // clockwise, and a span of 270 leaves a quarter open.
  p.drawArc(r, -angle_ * 16, 270 * 16);
}

}  // namespace cw
