#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace cw {

// The base font at a size in logical pixels (fractions kept) and a weight.
QFont chartFont(const QFont& base, double pixelSize, int weight, const QWidget* device = nullptr);

// The text cut with "..." (three dots, not the ellipsis character) to fit.
QString elideWithDots(const QString& text, const QFont& font, double maxWidth);

}  // namespace cw
