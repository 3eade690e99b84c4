#pragma once

#include <QColor>
#include <QString>
#include <optional>

#include "shared/widgets/material_icons.h"

namespace cw {

class CardFrame;

// A flat card of a step's page holding one wrapped text, with an icon in
// the primary colour before it when one is given.
CardFrame* makeStepTextCard(const QString& text, const QColor& fill, std::optional<MaterialIcon> icon = std::nullopt);

}  // namespace cw
