#pragma once

#include <QColor>
#include <QString>

#include "shared/widgets/theme.h"

class QLabel;

namespace cw {

// A label in a type role, a colour and (when above 0) a font weight.
QLabel* goalLabel(const QString& text, TextRole role, const QColor& color, int weight = 0);

}  // namespace cw
