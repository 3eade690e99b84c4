#pragma once

#include "shared/widgets/material_icons.h"

namespace cw {

// Glyphs only the home screen uses (code points of the embedded font).
inline constexpr MaterialIcon kIconPushPin = MaterialIcon(0xf10d);
inline constexpr MaterialIcon kIconPriorityHigh = MaterialIcon(0xe645);
inline constexpr MaterialIcon kIconCreditCardOff = MaterialIcon(0xe4f4);
inline constexpr MaterialIcon kIconFolderOff = MaterialIcon(0xeb83);
inline constexpr MaterialIcon kIconLockOpen = MaterialIcon(0xe898);
inline constexpr MaterialIcon kIconTips = MaterialIcon(0xe79a);     // tips_and_updates
inline constexpr MaterialIcon kIconVerified = MaterialIcon(0xef76);  // check badge
inline constexpr MaterialIcon kIconWarningAmber = MaterialIcon(0xf083);

}  // namespace cw
