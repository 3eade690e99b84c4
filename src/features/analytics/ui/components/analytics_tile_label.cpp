#include "features/analytics/ui/components/analytics_tile_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "features/analytics/ui/components/own_layout.h"
#include "shared/widgets/bento_card.h"
#include "shared/widgets/style_sheet_batch.h"
#include "shared/widgets/theme.h"

namespace cw {

namespace {
constexpr int kIconPx = 16;
}

PaintedTileLabel::PaintedTileLabel(MaterialIcon icon, const QString& label, std::optional<QColor> color,
                                   QWidget* trailing, QWidget* parent)
    : QWidget(parent), layout_(std::make_unique<QHBoxLayout>()), icon_(icon) {
  const QColor tone = color.value_or(appColors().onSurfaceVariant);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(6);
  // The icon was a widget of a set size, centred on the line.
  iconItem_ = new PaintedPartItem(QSize(kIconPx, kIconPx), Qt::AlignCenter);
  layout_->addItem(iconItem_);
  label_ = PaintedText(label.toUpper(), tileCapsFont(), tone);
  // A cut label: no width of its own, its line's height, the line's stretch.
  labelItem_ = new PaintedPartItem(QSize(0, label_.labelSize().height()));
  layout_->addItem(labelItem_);
  layout_->setStretch(1, 1);
  if (trailing) {
    trailing->setFont(tileCapsFont());
    setOwnStyleSheet(trailing, QStringLiteral("color: %1;").arg(cssColor(tone)));
    trailing->setParent(this);
    layout_->addItem(new QWidgetItem(trailing));
  }
  setAccessibleName(label_.value);
}

PaintedTileLabel::~PaintedTileLabel() = default;

QSize PaintedTileLabel::sizeHint() const { return layout_->sizeHint(); }
QSize PaintedTileLabel::minimumSizeHint() const { return layout_->minimumSize(); }

bool PaintedTileLabel::event(QEvent* e) {
  // The trailing widget's hint changes with its polish.
  followOwnLayout(this, *layout_, e);
  if (e->type() == QEvent::ToolTip) {
    // A cut name can be read whole on hover, as the label offered it.
    auto* help = static_cast<QHelpEvent*>(e);
    if (labelItem_->geometry().contains(help->pos()) && label_.shown() != label_.value)
      QToolTip::showText(help->globalPos(), label_.value, this);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(e);
}

void PaintedTileLabel::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layout_->setGeometry(rect());
}

void PaintedTileLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect icon = iconItem_->geometry();
  p.drawPixmap(icon.topLeft(), materialPixmap(icon_, kIconPx, label_.ink, devicePixelRatioF()));
  label_.paint(p, labelItem_->geometry(), label_.ink, Qt::AlignLeft | Qt::AlignVCenter, true);
}

}  // namespace cw
