#pragma once

#include "shared/widgets/material_icons.h"

namespace cw {

// Glyphs of the icon font the shared icon list does not name yet.
inline constexpr MaterialIcon kUndoIcon = MaterialIcon(0xe166);
inline constexpr MaterialIcon kLockOpenIcon = MaterialIcon(0xe898);
inline constexpr MaterialIcon kReceiptSendIcon = MaterialIcon(0xe163);
inline constexpr MaterialIcon kReceiptGalleryIcon = MaterialIcon(0xe413);

}  // namespace cw
