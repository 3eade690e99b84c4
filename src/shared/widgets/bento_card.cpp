/*
 * Supplies the parts of a dashboard-style tile: a rounded card, a heading line with an icon, and a
 * link line. The heading and the plain link paint their own text; their layouts hold
 * PaintedPartItem placeholders, and paintEvent() draws into the geometry these were given. A text
 * or size change therefore has to reach both the layout item and the painting.
 */
#include "shared/widgets/bento_card.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

// Sets weight and spacing only; the capitals come from the caller, as TileLabel does with
// toUpper().
QFont tileCapsFont() {
  QFont f = textFont(TextRole::LabelSmall);
  f.setWeight(QFont::Bold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
  return f;
}

// Passes no column and a spacing of -1, which leaves the layout's default spacing. The other
// constructor has installed a QVBoxLayout by then, so the cast holds.
BentoCard::BentoCard(QWidget* content, std::function<void()> onTap, std::optional<QColor> background,
                     std::optional<QColor> border, QWidget* parent)
    : BentoCard(nullptr, -1, std::move(onTap), background, border, parent) {
  static_cast<QVBoxLayout*>(layout())->addWidget(content);
}

// Hands the card's layout back through column for the caller to fill. The card owns that layout.
BentoCard::BentoCard(QVBoxLayout** column, int spacing, std::function<void()> onTap, std::optional<QColor> background,
                     std::optional<QColor> border, QWidget* parent)
    : CardFrame(parent) {
  setRadius(20);
  setFill(background.value_or(appColors().surfaceContainerLow));
  if (border) setBorder(*border, 2);
  setOnTap(std::move(onTap));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  if (spacing >= 0) layout->setSpacing(spacing);
  if (column) *column = layout;
}

namespace {

QFont tileLinkFont() {
  QFont f = textFont(TextRole::LabelMedium);
  f.setWeight(QFont::DemiBold);
  return f;
}

}  // namespace

// label_ is built from tone_, and members are initialized in the order of their declaration, so
// tone_ must be declared first.
TileLabel::TileLabel(MaterialIcon icon, const QString& label, std::optional<QColor> color, QWidget* trailing,
                     QWidget* parent)
    : QWidget(parent),
      icon_(icon),
      tone_(color.value_or(appColors().onSurfaceVariant)),
      label_(label.toUpper(), tileCapsFont(), tone_) {
  constexpr int kIcon = 16;
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  // The icon was a fixed square, centred in the line; the label asked for
  // no width of its own and took the room left.
  iconPart_ = new PaintedPartItem(QSize(kIcon, kIcon), Qt::AlignCenter);
  row->addItem(iconPart_);
  labelPart_ = new PaintedPartItem(QSize(0, label_.labelSize().height()));
  row->addItem(labelPart_);
  // Index 1 is the label, after the icon at 0; an item inserted before it would shift the stretch.
  row->setStretch(1, 1);
  if (trailing) {
    // The trailing widget takes on the label's font and color, but its text is not put in
    // capitals.
    trailing->setFont(tileCapsFont());
    setOwnStyleSheet(trailing, QStringLiteral("color: %1;").arg(cssColor(tone_)));
    row->addWidget(trailing);
  }
  setAccessibleRole(this, QAccessible::Heading);  // a tile's heading line
  setAccessibleName(label_.value);
}

// Measures with the same font and width the painting uses, so the tooltip agrees with what is
// seen.
QString TileLabel::shownText() const {
  return QFontMetrics(label_.face).elidedText(label_.value, Qt::ElideRight, labelPart_->geometry().width());
}

// Qt passes a resize to the layout before this handler, so the label's new width is already known.
void TileLabel::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // A cut label can be read whole on hover.
  setToolTip(shownText() != label_.value ? label_.value : QString());
}

void TileLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect icon = iconPart_->geometry();
  // The device pixel ratio gives the pixmap enough pixels to stay sharp on a scaled screen.
  p.drawPixmap(icon.topLeft(), materialPixmap(icon_, icon.width(), tone_, devicePixelRatioF()));
  label_.paint(p, labelPart_->geometry(), tone_, Qt::AlignLeft | Qt::AlignVCenter, true);
}

// With a callback the link is a real button, with focus and keyboard handling; without one it is
// merely painted text. tappable_ is read before onTap is moved into the click handler.
TileLink::TileLink(const QString& text, std::function<void()> onTap, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent),
      tappable_(bool(onTap)),
      text_(text + QStringLiteral(" \u203A")),
      tone_(color.value_or(appColors().primary)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  if (tappable_) {
    auto* link = new QPushButton(text_);
    setButtonVariant(link, ButtonVariant::Text);
    link->setFont(tileLinkFont());
    // A radius of 14 is half the minimum height of 28, which makes the ends round.
    setOwnStyleSheet(link, QStringLiteral("color: %1; min-height: 28px; padding: 0px 8px; border-radius: 14px; font-size: 12px; font-weight: 600;")
                            .arg(cssColor(tone_)));
    link->setCursor(Qt::PointingHandCursor);
    connect(link, &QPushButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
    row->addWidget(link);
  } else {
    plain_ = PaintedText(text_, tileLinkFont(), tone_);
    plainPart_ = new PaintedPartItem(plain_.labelSize());
    row->addItem(plainPart_);
    // Painted text is invisible to a screen reader, so the widget itself carries the name.
    setAccessibleName(text_);
  }
  row->addStretch(1);
}

void TileLink::paintEvent(QPaintEvent*) {
  // Only the branch without a callback creates this item; otherwise the button draws itself.
  if (!plainPart_) return;
  QPainter p(this);
  plain_.paint(p, plainPart_->geometry(), tone_);
}

}  // namespace cw
