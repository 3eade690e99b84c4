#include "features/analytics/ui/components/chart_text.h"

#include <QFontMetricsF>
#include <QWidget>

namespace cw {

QFont chartFont(const QFont& base, double pixelSize, int weight, const QWidget* device) {
  QFont f = base;
  const double dpi = device ? device->logicalDpiY() : 96.0;
  f.setPointSizeF(pixelSize * 72.0 / (dpi > 0 ? dpi : 96.0));
  f.setWeight(QFont::Weight(weight));
  return f;
}

QString elideWithDots(const QString& text, const QFont& font, double maxWidth) {
  const QFontMetricsF m(font);
  if (m.horizontalAdvance(text) <= maxWidth) return text;
  const QString dots = QStringLiteral("...");
  for (qsizetype n = text.size() - 1; n > 0; --n) {
    const QString cut = text.left(n).trimmed() + dots;
    if (m.horizontalAdvance(cut) <= maxWidth) return cut;
  }
  return dots;
}

}  // namespace cw
