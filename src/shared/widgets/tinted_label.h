#pragma once

#include <QColor>
#include <QLabel>

#include "shared/widgets/style_sheet_batch.h"
#include "shared/widgets/theme.h"

namespace cw {

// Adds a text colour to what the label's sheet already says, so a bold
// label keeps its weight.
inline QLabel* tintLabel(QLabel* label, const QColor& color) {
  setOwnStyleSheet(label, ownStyleSheet(label) + QStringLiteral("color: %1;").arg(cssColor(color)));
  return label;
}

// Puts the label under `parent`, then gives it `sheet`: a sheet set before
// is styled again when its label moves to a new parent.
inline QLabel* styleUnder(QLabel* label, QWidget* parent, const QString& sheet) {
  label->setParent(parent);
  label->setStyleSheet(sheet);
  return label;
}

}  // namespace cw
