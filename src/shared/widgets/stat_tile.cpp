/*
 * Lays out tiles that show a label, a value and either a badge or a caption, and arranges such
 * tiles in a row that breaks into fewer columns as it narrows. The value label reports its height
 * from the full-size font and shrinks the text only when painting, so fitting does not disturb the
 * layout. The row has no QLayout: heightForWidth tells the parent how tall it will be, and place
 * sets the tile geometry with the same column and line rules. Those two must be changed together.
 */
#include "shared/widgets/stat_tile.h"

#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <cmath>

#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

FitLabel::FitLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  // The parent layout may make the label narrower than its text; the font then gives way instead.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize FitLabel::sizeHint() const {
  const QFontMetrics fm(font());
  return {fm.horizontalAdvance(text()), fm.height()};
}

QSize FitLabel::minimumSizeHint() const { return {16, QFontMetrics(font()).height()}; }

QFont fitFontToWidth(QFont f, const QString& text, int width) {
  // pixelSize() is -1 for a font sized in points, so the search then starts at 16. A 20 px font
  // whose text first fits at 18 is tried at 20, 19 and 18.
  int px = f.pixelSize() > 0 ? f.pixelSize() : 16;
  while (px > 8) {
    f.setPixelSize(px);
    if (QFontMetrics(f).horizontalAdvance(text) <= width) break;
    --px;
  }
  return f;
}

// Worked out anew from the current width on each call, so a resize leaves no stale size behind.
QFont FitLabel::fittedFont() const { return fitFontToWidth(font(), text(), contentsRect().width()); }

void FitLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(foregroundRole()));
  p.setFont(fittedFont());
  p.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

QColor dressStatTileCard(CardFrame* card, bool emphasized) {
  const ColorScheme& c = appColors();
  card->setRadius(14);
  QColor muted = c.onSurfaceVariant;
  if (emphasized) {
    card->setFill(c.primaryContainer);
    muted = c.onPrimaryContainer;
    // Emphasized tiles mute their text through alpha, letting the container colour show through;
    // plain tiles use a separate scheme colour.
    muted.setAlphaF(0.8f);
  } else {
    card->setFill(c.surfaceContainerLowest);
    card->setBorder(c.outlineVariant, 1);
  }
  return muted;
}

StatTile::StatTile(const StatTileData& tile, QWidget* parent) : CardFrame(parent), emphasized_(tile.emphasized) {
  const QColor muted = dressStatTileCard(this, tile.emphasized);
  const QString mutedCss = QStringLiteral("color: %1;").arg(cssColor(muted));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 12, 14, 12);
  column->setSpacing(4);
  auto* label = new ElidedLabel(tile.label);
  label->setFont(textFont(TextRole::BodySmall));
  setOwnStyleSheet(label, mutedCss);
  column->addWidget(label);
  value_ = new FitLabel(tile.value);
  QFont valueFont = textFont(TextRole::TitleLarge);
  valueFont.setWeight(QFont::Bold);
  value_->setFont(valueFont);
  setOwnStyleSheet(value_, valueSheet(tile.valueColor));
  column->addWidget(value_);
  // A badge wins over a caption. Adding it to the layout makes it a child of the tile, which then
  // owns it.
  if (tile.badge) {
    badge_ = tile.badge;
    column->addWidget(tile.badge, 0, Qt::AlignLeft);
  } else if (!tile.caption.isEmpty()) {
    caption_ = new ElidedLabel(tile.caption);
    caption_->setFont(textFont(TextRole::BodySmall));
    setOwnStyleSheet(caption_, mutedCss);
    column->addWidget(caption_);
  }
}

QString StatTile::valueSheet(std::optional<QColor> color) const {
  const ColorScheme& c = appColors();
  return QStringLiteral("color: %1;").arg(cssColor(color.value_or(emphasized_ ? c.onPrimaryContainer : c.onSurface)));
}

// Passing no colour returns to the tile's default one; it does not keep the colour set before.
void StatTile::setValue(const QString& value, std::optional<QColor> color) {
  if (value_->text() != value) value_->setText(value);
  const QString sheet = valueSheet(color);
  if (value_->styleSheet() != sheet) setOwnStyleSheet(value_, sheet);
}

QString StatTile::captionText() const { return caption_ ? caption_->text() : QString(); }

void StatTile::setCaption(const QString& caption) {
  // A tile built without a caption has no label to fill, so the call does nothing there.
  if (caption_ && caption_->text() != caption) caption_->setText(caption);
}

StatTileRow::StatTileRow(std::vector<QWidget*> tiles, int breakpoint, QWidget* parent, int gap)
    : QWidget(parent), tiles_(std::move(tiles)), breakpoint_(breakpoint), gap_(gap) {
  // The row becomes the tiles' parent and deletes them with itself.
  for (QWidget* t : tiles_) t->setParent(this);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Qt layouts ask for heightForWidth only when the size policy carries this flag.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void StatTileRow::setTwoColumnsFrom(int width) {
  twoColumns_ = width;
  updateGeometry();
  // The row's own width may not change, in which case no resize event would move the tiles.
  place(this->width());
}

// The breakpoint is tested first. With 4 tiles, breakpoint 600 and twoColumns_ 300, a width of 700
// gives 4 columns, 400 gives 2 and 200 gives 1. An empty row still counts as one column because
// place divides by the result.
int StatTileRow::columnsFor(int width) const {
  const int n = int(tiles_.size());
  if (width >= breakpoint_) return std::max(n, 1);
  return width >= twoColumns_ ? 2 : 1;
}

int StatTileRow::heightForWidth(int width) const {
  const int cols = columnsFor(width);
  int total = 0;
  for (size_t start = 0; start < tiles_.size(); start += size_t(cols)) {
    int line = 0;
    for (size_t i = start; i < std::min(tiles_.size(), start + size_t(cols)); ++i) {
      line = std::max(line, tiles_[i]->sizeHint().height());
    }
    // The gap goes above each line but the first: lines of 50 and 60 with a gap of 10 make 120.
    total += line + (start > 0 ? gap_ : 0);
  }
  return total;
}

QSize StatTileRow::sizeHint() const { return {breakpoint_, heightForWidth(breakpoint_)}; }
// Takes the height just under the breakpoint, where the tiles no longer share one line by that
// rule.
QSize StatTileRow::minimumSizeHint() const { return {0, heightForWidth(breakpoint_ - 1)}; }

void StatTileRow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  place(e->size().width());
}

void StatTileRow::place(int width) {
  const int cols = columnsFor(width);
  const double tileWidth = (width - double(gap_) * (cols - 1)) / cols;
  int y = 0;
  for (size_t start = 0; start < tiles_.size(); start += size_t(cols)) {
    const size_t end = std::min(tiles_.size(), start + size_t(cols));
    int line = 0;
    for (size_t i = start; i < end; ++i) line = std::max(line, tiles_[i]->sizeHint().height());
    for (size_t i = start; i < end; ++i) {
      const int col = int(i - start);
      // Both edges are rounded, not the width, so errors do not add up. Three columns in 300
      // pixels with a gap of 10 are 93.33 wide and span 0-93, 103-197 and 207-300, ending exactly
      // at the right edge.
      const int x0 = int(std::lround(col * (tileWidth + gap_)));
      const int x1 = int(std::lround(col * (tileWidth + gap_) + tileWidth));
      tiles_[i]->setGeometry(x0, y, x1 - x0, line);
    }
    y += line + gap_;
  }
}

}  // namespace cw
