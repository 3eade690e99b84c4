/*
 * Casts plain numbers to MaterialIcon, so that these glyphs can be passed wherever that type is
 * taken, as the segments of the style switch and the icon views of the saved note and the income
 * dialog do.
 */
#pragma once

#include "shared/widgets/material_icons.h"

// Glyphs of the icon font that only the account lists draw.
namespace cw::listicons {

inline constexpr MaterialIcon TableRows = static_cast<MaterialIcon>(0xf101);
inline constexpr MaterialIcon AccountTree = static_cast<MaterialIcon>(0xe97a);
inline constexpr MaterialIcon Bookmark = static_cast<MaterialIcon>(0xe866);
inline constexpr MaterialIcon SwapVert = static_cast<MaterialIcon>(0xe8d5);
inline constexpr MaterialIcon Smartphone = static_cast<MaterialIcon>(0xe32c);
inline constexpr MaterialIcon Public = static_cast<MaterialIcon>(0xe80b);
inline constexpr MaterialIcon Work = static_cast<MaterialIcon>(0xe8f9);
inline constexpr MaterialIcon DragHandle = static_cast<MaterialIcon>(0xe25d);

}  // namespace cw::listicons
