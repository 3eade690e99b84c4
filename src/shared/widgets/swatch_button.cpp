/*
 * Paints round colour swatches and keeps a row of them in step with one chosen colour. Swatches
 * are not updated in place: a choice stores the colour, and the row then builds new buttons whose
 * selected state follows from it. Clicks on the plain swatches choose at once, while the custom
 * one goes through the colour picker first. The owner is told last, after the row already shows
 * the new colour.
 */
#include "shared/widgets/swatch_button.h"

#include <QPainter>
#include <QPointer>

#include "shared/utils/color_parser.h"
#include "shared/widgets/color_picker_dialog.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

QColor plusSignColorOn(const QColor& fill) {
  // The alphas are truncated to 137 for black and 178 for white.
  return relativeLuminance(fill) > 0.35 ? QColor(0, 0, 0, int(0.54 * 255)) : QColor(255, 255, 255, int(0.70 * 255));
}

QColor checkMarkColorOn(const QColor& fill) {
  return relativeLuminance(fill) > 0.35 ? QColor(0, 0, 0, int(0.87 * 255)) : QColor(255, 255, 255);
}

SwatchButton::SwatchButton(Kind kind, std::optional<QString> color, int diameter, bool selected, Ring ring,
                           QWidget* parent)
    : QAbstractButton(parent), kind_(kind), color_(std::move(color)), diameter_(diameter), selected_(selected),
      ring_(ring) {
  setCursor(Qt::PointingHandCursor);
  // sizeHint reads diameter_, which the initializer list has set by now. A diameter of 40 gives a
  // 48 pixel square, 4 pixels spare on each side.
  setFixedSize(sizeHint());
  setAccessibleName(color_.value_or(kind == Kind::None ? QStringLiteral("No color") : QStringLiteral("Custom color")));
}

void SwatchButton::paintEvent(QPaintEvent*) {
  const ColorScheme& c = appColors();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF circle(4, 4, diameter_, diameter_);
  const QColor lightGrey(0xE0, 0xE0, 0xE0), darkGrey(0x75, 0x75, 0x75);
  QColor fill = lightGrey;
  if (color_) fill = QColor::fromRgba(parseCategoryColor(color_, lightGrey.rgba()));
  const QColor ringColor = ring_.primary ? c.primary : c.onSurface;
  // The glow fills the spare margin and must be painted before the disc, which covers its middle.
  if (selected_ && ring_.primary) {
    QColor glow = c.primary;
    glow.setAlpha(60);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(circle.adjusted(-4, -4, 4, 4));
  }
  // Only an empty, unselected custom swatch gets the thin outline; a selected one gets the ring
  // below.
  p.setPen(kind_ == Kind::Custom && !color_ && !selected_ ? QPen(c.outlineVariant, 1) : Qt::NoPen);
  p.setBrush(fill);
  p.drawEllipse(circle);
  if (selected_) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ringColor, ring_.width));
    // A pen is centred on its path, so insetting by half its width keeps the ring inside the disc:
    // 1.5 pixels for a width of 3.
    p.drawEllipse(circle.adjusted(ring_.width / 2, ring_.width / 2, -ring_.width / 2, -ring_.width / 2));
  }
  const QPointF m = circle.center();
  const double arm = diameter_ * 0.18;
  if (kind_ == Kind::None) {
    p.setPen(QPen(darkGrey, 2));
    p.drawLine(m + QPointF(-arm, -arm), m + QPointF(arm, arm));
    p.drawLine(m + QPointF(-arm, arm), m + QPointF(arm, -arm));
  } else if (kind_ == Kind::Custom) {
    // On a custom colour the sign needs contrast with the fill; the empty grey disc takes the
    // fixed dark grey.
    p.setPen(QPen(color_ ? plusSignColorOn(fill) : darkGrey, 2));
    p.drawLine(m + QPointF(-arm, 0), m + QPointF(arm, 0));
    p.drawLine(m + QPointF(0, -arm), m + QPointF(0, arm));
  } else if (hasCheckMark()) {
    const QPixmap mark = materialIcon(MaterialIcon::Check, checkMarkColorOn(fill)).pixmap(16, 16);
    p.drawPixmap(QPointF(m.x() - 8, m.y() - 8), mark);
  }
}

SwatchRow::SwatchRow(SwatchRowOptions options, std::optional<QString> color, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), color_(std::move(color)) {
  new FlowLayout(this, options_.spacing, options_.spacing);
  rebuild();
}

void SwatchRow::choose(std::optional<QString> color) {
  // Stored before the rebuild, which reads color_ to decide what is selected.
  color_ = std::move(color);
  rebuild();
  if (options_.onChanged) options_.onChanged(color_);
}

void SwatchRow::rebuild() {
  auto* flow = static_cast<FlowLayout*>(layout());
  // This can run inside the click of a swatch being replaced, so that button has to outlive the
  // call.
  clearLayoutLater(flow);
  auto add = [&](SwatchButton* s, const QString& name, std::function<void()> tap) {
    s->setObjectName(name);
    connect(s, &SwatchButton::clicked, this, std::move(tap));
    flow->addWidget(s);
  };
  const int d = options_.diameter;
  if (options_.allowNone)
    add(new SwatchButton(SwatchButton::Kind::None, std::nullopt, d, !color_, options_.ring),
        QStringLiteral("swatchNone"), [this] { choose(std::nullopt); });
  for (const QString& hex : options_.palette) {
    auto* swatch = new SwatchButton(SwatchButton::Kind::Color, hex, d, color_ && *color_ == hex, options_.ring);
    swatch->setCheckMark(options_.checkMark);
    // mid(1) drops the leading character: "#FF0000" becomes "swatchFF0000".
    add(swatch, QStringLiteral("swatch") + hex.mid(1), [this, hex] { choose(hex); });
  }
  if (!options_.allowCustom) return;
  // The comparison is case-sensitive, so "#ff0000" shows as custom when the palette holds
  // "#FF0000". With no colour the custom swatch is empty and unselected.
  const bool custom = color_ && !options_.palette.contains(*color_);
  add(new SwatchButton(SwatchButton::Kind::Custom, custom ? color_ : std::nullopt, d, custom, options_.ring),
      QStringLiteral("swatchCustom"), [this] {
        // The row may be deleted while the picker is open; the pointer is then null and the result
        // is dropped. A result without a colour changes nothing.
        QPointer<SwatchRow> self(this);
        showColorPicker(
            this, color_.value_or(options_.defaultCustom), options_.pickerTitle,
            [self](std::optional<QString> hex) {
              if (self && hex) self->choose(*hex);
            },
            true);
      });
}

}  // namespace cw
