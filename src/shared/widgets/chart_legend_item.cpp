/*
 * Draws a chart legend entry and supplies the axis font and dashed pen for charts. The mark is a
 * plain child widget painted from its parent's event filter, so it needs no class of its own.
 */
#include "shared/widgets/chart_legend_item.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

ChartLegendItem::ChartLegendItem(const QString& label, const QColor& color, bool dashed, QWidget* parent)
    : QWidget(parent), color_(color), dashed_(dashed) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  mark_ = new QWidget;
  mark_->setFixedSize(dashed ? 14 : 10, 10);
  mark_->installEventFilter(this);
  row->addWidget(mark_);
  auto* text = makeLabel(label, TextRole::LabelSmall);
  text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
  row->addWidget(text);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

bool ChartLegendItem::eventFilter(QObject* o, QEvent* e) {
  // Only the mark's paint event is taken over, and returning true for it below stops the mark's
  // own painting; everything else passes through.
  if (o != mark_ || e->type() != QEvent::Paint) return false;
  QPainter p(mark_);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color_);
  if (dashed_) {
    // The dashes cover 1 to 6 and 8 to 13 of the 14 pixel mark, leaving one pixel free at each
    // end.
    p.drawRect(QRectF(1, 4, 5, 2));
    p.drawRect(QRectF(8, 4, 5, 2));
  } else {
    p.drawEllipse(QRectF(0, 0, 10, 10));
  }
  return true;
}

QFont chartAxisFont() {
  QFont f = textFont(TextRole::LabelSmall);
  f.setPixelSize(9);
  return f;
}

// The width must be above zero, as it divides the lengths: 6 on and 4 off at width 2 become a
// pattern of 3 and 2.
QPen dashedChartPen(const QColor& color, double width, double on, double off) {
  QPen pen(color, width);
  pen.setStyle(Qt::CustomDashLine);
  pen.setDashPattern({on / width, off / width});  // in units of the pen width
  return pen;
}

}  // namespace cw
