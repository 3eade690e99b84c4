/*
 * Builds a card whose text is painted rather than held in child labels. The constructor fills a
 * private layout with placeholder items, a resize gives those items their rectangles, and painting
 * draws each text into its item's rectangle. The layout is driven by hand, so size hints, resizing
 * and events each pass through it explicitly. Only a badge is a real child widget, and it takes
 * the caption's place.
 */
#include "features/analytics/ui/components/analytics_stat_tile.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QVBoxLayout>

#include "features/analytics/ui/components/own_layout.h"
#include "shared/widgets/theme.h"

namespace cw {

PaintedStatTile::PaintedStatTile(const StatTileData& tile, QWidget* parent)
    : CardFrame(parent), layout_(std::make_unique<QVBoxLayout>()) {
  const ColorScheme& c = appColors();
  const QColor muted = dressStatTileCard(this, tile.emphasized);
  layout_->setContentsMargins(14, 12, 14, 12);
  // The texts must be built before their items, because an item's height is read from its text. A
  // width of 0 keeps long text from widening the tile.
  layout_->setSpacing(4);
  // A cut label's place: no width of its own, its line's height.
  auto elidedPart = [](const PaintedText& t) { return new PaintedPartItem(QSize(0, t.labelSize().height())); };
  label_ = PaintedText(tile.label, textFont(TextRole::BodySmall), muted);
  labelItem_ = elidedPart(label_);
  layout_->addItem(labelItem_);
  QFont valueFont = textFont(TextRole::TitleLarge);
  valueFont.setWeight(QFont::Bold);
  value_ = PaintedText(tile.value, valueFont, tile.valueColor.value_or(tile.emphasized ? c.onPrimaryContainer : c.onSurface));
  // A fixed line of the font's height.
  valueItem_ = new PaintedPartItem(QSize(0, QFontMetrics(valueFont).height()), Qt::AlignVCenter);
  layout_->addItem(valueItem_);
  if (tile.badge) {
    badge_ = tile.badge;
    // A bare QWidgetItem doesn't reparent its widget, so the badge is made a child here.
    badge_->setParent(this);
    auto* item = new QWidgetItem(badge_);
    item->setAlignment(Qt::AlignLeft);
    layout_->addItem(item);
  } else if (!tile.caption.isEmpty()) {
    caption_ = std::make_unique<PaintedText>(tile.caption, textFont(TextRole::BodySmall), muted);
    captionItem_ = elidedPart(*caption_);
    layout_->addItem(captionItem_);
  }
  QString name = tile.label + QStringLiteral(", ") + tile.value;
  if (caption_) name += QStringLiteral(", ") + caption_->value;
  setAccessibleName(name);
}

PaintedStatTile::~PaintedStatTile() = default;

QSize PaintedStatTile::sizeHint() const { return layout_->sizeHint(); }
QSize PaintedStatTile::minimumSizeHint() const { return layout_->minimumSize(); }

// Depends on the width set by the last resize, so it is worked out anew for each paint.
QFont PaintedStatTile::fittedValueFont() const {
  // As the value's label fitted its font.
  return fitFontToWidth(value_.face, value_.value, valueItem_->geometry().width());
}

bool PaintedStatTile::event(QEvent* e) {
  // The badge's hint changes with its polish.
  followOwnLayout(this, *layout_, e);
  return CardFrame::event(e);
}

void PaintedStatTile::resizeEvent(QResizeEvent* e) {
  CardFrame::resizeEvent(e);
  // Must come before the cut checks, which read the new item widths.
  layout_->setGeometry(rect());
  // A cut label or caption can be read whole on hover, as their labels could.
  QStringList cut;
  if (label_.elidedTo(labelItem_->geometry().width()) != label_.value) cut << label_.value;
  if (caption_ && caption_->elidedTo(captionItem_->geometry().width()) != caption_->value) cut << caption_->value;
  // With nothing cut the joined text is empty, which clears an earlier tooltip; two cuts give two
  // lines.
  setToolTip(cut.join(u'\n'));
}

void PaintedStatTile::paintEvent(QPaintEvent* e) {
  // The card goes first so the text lies on top of it.
  CardFrame::paintEvent(e);
  QPainter p(this);
  const QColor ink = palette().color(QPalette::WindowText);
  const int flags = Qt::AlignLeft | Qt::AlignVCenter;
  label_.paint(p, labelItem_->geometry(), ink, flags, true);
  p.setFont(fittedValueFont());
  p.setPen(value_.ink);
  p.drawText(valueItem_->geometry(), flags, value_.value);
  if (caption_) caption_->paint(p, captionItem_->geometry(), ink, flags, true);
}

}  // namespace cw
