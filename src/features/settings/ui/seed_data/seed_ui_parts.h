#pragma once

#include <QColor>
#include <QString>

#include "features/settings/seed_data_service.h"
#include "shared/widgets/material_icons.h"

namespace cw {

// Glyphs of the test data generator that the shared icon set does not name.
namespace seed_glyph {
inline constexpr MaterialIcon kReceiptLong = static_cast<MaterialIcon>(0xef6e);
inline constexpr MaterialIcon kShowChart = static_cast<MaterialIcon>(0xe6e1);
inline constexpr MaterialIcon kHistory = static_cast<MaterialIcon>(0xe889);
inline constexpr MaterialIcon kRocketLaunch = static_cast<MaterialIcon>(0xeb9b);
inline constexpr MaterialIcon kDataset = static_cast<MaterialIcon>(0xf8ee);
inline constexpr MaterialIcon kEmojiEvents = static_cast<MaterialIcon>(0xea65);
}  // namespace seed_glyph

// The glyph of a playlist's icon name.
MaterialIcon seedPlaylistGlyph(const QString& iconName);

// "#RRGGBB" (or without "#") as an opaque colour; black when unreadable.
QColor seedHexColor(const QString& text);

// A colour with an alpha of 0..255.
QColor seedWithAlpha(QColor c, int alpha);

}  // namespace cw
