#pragma once

#include <QtGlobal>

namespace cw {

// Milliseconds in 24 hours; a local calendar day across a clock change is an
// hour longer or shorter.
inline constexpr qint64 kDayMs = 86'400'000;

}  // namespace cw
