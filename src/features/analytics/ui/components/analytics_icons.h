#pragma once

#include "shared/widgets/material_icons.h"

namespace cw {

// Glyphs only the analytics views use (code points of the embedded font).
inline constexpr MaterialIcon kIconDateRange = MaterialIcon(0xe916);
inline constexpr MaterialIcon kIconLightbulb = MaterialIcon(0xe90f);     // lightbulb_outline
inline constexpr MaterialIcon kIconRadar = MaterialIcon(0xe8e1);         // track_changes
inline constexpr MaterialIcon kIconFilledCircle = MaterialIcon(0xe061);  // fiber_manual_record
inline constexpr MaterialIcon kIconHollowCircle = MaterialIcon::RadioButtonUnchecked;
inline constexpr MaterialIcon kIconOpposingArrows = MaterialIcon(0xe915);  // compare_arrows
inline constexpr MaterialIcon kIconInsights = MaterialIcon(0xe922);        // timeline
inline constexpr MaterialIcon kIconQuestsStar = MaterialIcon(0xe838);      // star
inline constexpr MaterialIcon kIconDonut = MaterialIcon(0xe917);           // donut_large

}  // namespace cw
