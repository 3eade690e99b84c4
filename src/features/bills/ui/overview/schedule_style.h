#pragma once

#include <QColor>
#include <QFont>

class QLabel;

#include "features/bills/schedule_words.h"
#include "shared/widgets/color_mix.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"

// The schedule's colours and icons. The kind texts, `ordinalDay` and
// `daysFrom` come from schedule_words.
namespace cw::schedule {

inline constexpr QRgb kDoneGreen = 0xFF43A047;
inline constexpr QRgb kPayGreen = 0xFF2E7D32;
inline constexpr QRgb kAmber = 0xFFFFA000;
inline constexpr QRgb kPurple = 0xFF7B4FC9;
inline constexpr QRgb kBlueGrey = 0xFF607D8B;

QColor kindColor(ScheduleKind kind, const ColorScheme& scheme = appColors());
MaterialIcon kindIcon(ScheduleKind kind);
// A tone in the theme; `kind` resolves to the kind's colour.
QColor toneColor(ScheduleTone tone, ScheduleKind kind, const ColorScheme& scheme = appColors());
QColor groupColor(ScheduleGroup group, const ColorScheme& scheme = appColors());
// The colour at that opacity.
inline QColor withAlpha(const QColor& color, double alpha) { return withScaledAlpha(color, alpha); }

// The role's font at that weight.
QFont weightedFont(TextRole role, QFont::Weight weight);
// Text drawn in the colour, through the palette: far cheaper than a style
// sheet per label when a month lists a hundred rows.
void setInk(QWidget* w, const QColor& color);
// A label in the role's font, in the colour, bold or not.
QLabel* makeToneLabel(const QString& text, TextRole role, const QColor& color, bool bold = false);

}  // namespace cw::schedule
