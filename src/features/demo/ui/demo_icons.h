#pragma once

#include "shared/widgets/material_icons.h"

namespace cw {

// Glyphs of the icon font the demo screens use beyond the shared set.
inline constexpr MaterialIcon kHelpOutlineIcon = static_cast<MaterialIcon>(0xe8fd);
inline constexpr MaterialIcon kMenuBookIcon = static_cast<MaterialIcon>(0xea19);
inline constexpr MaterialIcon kSportsEsportsIcon = static_cast<MaterialIcon>(0xea28);

}  // namespace cw
