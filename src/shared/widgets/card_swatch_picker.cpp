/*
 * Offers a "no colour" circle and a fixed set of colours, and reports which one was pressed. A
 * press runs the callback of its Swatch, which emits chosen but marks nothing; marks change only
 * through setSelected, so whoever listens must pass the choice back to show it. circles_ holds "no
 * colour" first and then the order of colors(), and setSelected and isMarked depend on that order.
 */
#include "shared/widgets/card_swatch_picker.h"

#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/flow_layout.h"
#include "shared/utils/color_parser.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {
namespace {

constexpr int kCircle = 28;

// The colour's name as a user says it.
QString colorName(const std::optional<QString>& hex) {
  // Keys are upper case to match the lookup below: "#e53935" gives "red", while a colour without
  // an entry is read out as its hex text.
  static const QHash<QString, QString> names{
      {QStringLiteral("#E53935"), QStringLiteral("red")},    {QStringLiteral("#1E88E5"), QStringLiteral("blue")},
      {QStringLiteral("#43A047"), QStringLiteral("green")},  {QStringLiteral("#FB8C00"), QStringLiteral("orange")},
      {QStringLiteral("#8E24AA"), QStringLiteral("purple")}, {QStringLiteral("#00ACC1"), QStringLiteral("cyan")},
      {QStringLiteral("#6D4C41"), QStringLiteral("brown")},  {QStringLiteral("#546E7A"), QStringLiteral("blue grey")}};
  if (!hex) return QStringLiteral("none");
  return names.value(hex->toUpper(), *hex);
}

// One choice of the colour: reached by Tab, pressed by a click, Return or
// Space, read as a radio button named by its colour.
class Swatch : public QWidget, public SpokenWidget {
 public:
  Swatch(std::optional<QString> hex, std::function<void()> onTap) : hex_(std::move(hex)), onTap_(std::move(onTap)) {
    setFixedSize(kCircle, kCircle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(hex_ ? colorName(hex_) : QStringLiteral("No color"));
  }
  void setMarked(bool on) {
    // setSelected calls this on every circle, so the early return limits repaints and
    // accessibility notices to those that changed: going from red to blue touches two.
    if (marked_ == on) return;
    marked_ = on;
    update();
    spokenCheckChanged(this);
  }
  bool marked() const { return marked_; }

  QString spokenName() const override { return QStringLiteral("Card colour: ") + colorName(hex_); }
  QAccessible::Role spokenRole() const override { return QAccessible::RadioButton; }
  std::optional<bool> spokenChecked() const override { return marked_; }
  bool spokenPressable() const override { return true; }
  void spokenPress() override { onTap_(); }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    // The whole 28 by 28 square takes the click, corners included. Moving off before letting go
    // cancels it.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) onTap_();
  }
  void keyPressEvent(QKeyEvent* e) override {
    // The keypad flag is masked out because Enter on the number pad carries it; with Ctrl, Shift
    // or Alt the key goes on to the base class.
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
      // A held key chooses once; its repeats are swallowed here instead of reaching the parent.
      if (!e->isAutoRepeat()) onTap_();
      return;
    }
    QWidget::keyPressEvent(e);
  }
  void paintEvent(QPaintEvent*) override {
    const ColorScheme& c = appColors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The mark's pen is 3 wide and centred on the edge, so an inset of 1.5 keeps it whole: the
    // circle runs from 1.5 to 26.5 and the stroke from 0 to 28.
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(hex_ ? QColor::fromRgba(parseCategoryColor(hex_)) : c.surfaceContainerHighest);
    p.drawEllipse(r);
    // The "no colour" circle keeps its icon whether marked or not, so only the ring drawn below
    // tells its state; a coloured circle gains a check as well.
    if (!hex_) {
      QRectF icon(0, 0, 16, 16);
      icon.moveCenter(r.center());
      p.drawPixmap(icon.toRect(), materialPixmap(MaterialIcon::Block, 16, c.onSurfaceVariant, devicePixelRatioF()));
    } else if (marked_) {
      QRectF icon(0, 0, 16, 16);
      icon.moveCenter(r.center());
      p.drawPixmap(icon.toRect(), materialPixmap(MaterialIcon::Check, 16, Qt::white, devicePixelRatioF()));
    }
    if (marked_) {
      p.setPen(QPen(c.primary, 3));
    } else if (!hex_) {
      p.setPen(QPen(c.outline, 1));
    } else {
      p.setPen(Qt::NoPen);
    }
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r);
  }

 private:
  std::optional<QString> hex_;
  std::function<void()> onTap_;
  bool marked_ = false;
};

}  // namespace

const std::vector<QString>& CardSwatchPicker::colors() {
  // The order here fixes the circle indexes, and the spelling matters too, since setSelected
  // compares the text exactly.
  static const std::vector<QString> list{"#E53935", "#1E88E5", "#43A047", "#FB8C00",
                                         "#8E24AA", "#00ACC1", "#6D4C41", "#546E7A"};
  return list;
}

CardSwatchPicker::CardSwatchPicker(std::optional<QString> selected, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(makeLabel(tr("Card color (optional)"), TextRole::LabelMedium, true));
  auto* box = new QWidget;
  auto* flow = new FlowLayout(box, 10, 10);
  auto* none = new Swatch(std::nullopt, [this] { Q_EMIT chosen(std::nullopt); });
  flow->addWidget(none);
  circles_.push_back(none);
  for (const QString& hex : colors()) {
    auto* s = new Swatch(hex, [this, hex] { Q_EMIT chosen(hex); });
    flow->addWidget(s);
    circles_.push_back(s);
  }
  column->addWidget(box);
  // Must come last: it indexes every entry of circles_.
  setSelected(std::move(selected));
}

// Does not emit chosen. A text that is not in colors(), even "#e53935" in lower case, marks no
// circle at all, yet selected() still returns it.
void CardSwatchPicker::setSelected(std::optional<QString> hex) {
  selected_ = std::move(hex);
  static_cast<Swatch*>(circles_[0])->setMarked(!selected_);
  for (size_t i = 0; i < colors().size(); ++i) {
    static_cast<Swatch*>(circles_[i + 1])->setMarked(selected_ && *selected_ == colors()[i]);
  }
}

// The cast holds because the constructor puts nothing but Swatch objects in circles_; an index out
// of range throws from at().
bool CardSwatchPicker::isMarked(int index) const { return static_cast<Swatch*>(circles_.at(size_t(index)))->marked(); }

}  // namespace cw
