#pragma once

#include "shared/widgets/color_mix.h"

#include <QColor>
#include <QPen>
#include <QWidget>

namespace cw {

// A chart legend entry: a dot, or two short dashes for a dashed line, then
// the label in the same colour.
class ChartLegendItem : public QWidget {
  Q_OBJECT
 public:
  ChartLegendItem(const QString& label, const QColor& color, bool dashed, QWidget* parent = nullptr);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QColor color_;
  bool dashed_;
  QWidget* mark_ = nullptr;
};

// The small font of chart axis labels.
QFont chartAxisFont();

// A dashed chart pen: `on` and `off` in pixels.
QPen dashedChartPen(const QColor& color, double width, double on, double off);

}  // namespace cw
