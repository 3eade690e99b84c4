#pragma once

#include <QLabel>

#include "shared/widgets/material_icons.h"

namespace cw {

// An icon of the icon font as a fixed-size label with no fill or border of its own.
inline QLabel* makeGlyphLabel(MaterialIcon glyph, int px, const QColor& color) {
  auto* l = new QLabel;
  l->setPixmap(materialPixmap(glyph, px, color, l->devicePixelRatioF()));
  l->setFixedSize(px, px);
  l->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
  return l;
}

}  // namespace cw
