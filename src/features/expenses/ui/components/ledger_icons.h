/*
 * Gives code points of the icon font names as MaterialIcon values, so the ledgers can pass them
 * wherever a MaterialIcon is taken; each constant is a plain cast, made at compile time.
 */
#pragma once

#include "shared/widgets/material_icons.h"

// Glyphs of the icon font that the account ledgers draw.
namespace cw::ledgericons {

inline constexpr MaterialIcon History = static_cast<MaterialIcon>(0xe889);
inline constexpr MaterialIcon List = static_cast<MaterialIcon>(0xe896);
inline constexpr MaterialIcon Label = static_cast<MaterialIcon>(0xe892);
inline constexpr MaterialIcon FilterList = static_cast<MaterialIcon>(0xe152);
inline constexpr MaterialIcon ArrowUpward = static_cast<MaterialIcon>(0xe5d8);
inline constexpr MaterialIcon TableRows = static_cast<MaterialIcon>(0xf101);
inline constexpr MaterialIcon ReceiptLong = static_cast<MaterialIcon>(0xef6e);

}  // namespace cw::ledgericons
