#pragma once

#include <QColor>
#include <QLabel>

#include "shared/widgets/theme.h"

namespace cw {

// Adds a text colour to what the label's sheet already says, so a bold
// label keeps its weight.
inline QLabel* tintLabel(QLabel* label, const QColor& color) {
  label->setStyleSheet(label->styleSheet() + QStringLiteral("color: %1;").arg(cssColor(color)));
  return label;
}

}  // namespace cw
