#pragma once

namespace cw {

// The platform name written to error-log rows, release-manifest lookups,
// signed update messages and issue reports.
#if defined(Q_OS_WIN) || defined(_WIN32)
inline constexpr const char* kPlatformName = "windows";
#else
inline constexpr const char* kPlatformName = "linux";
#endif

}  // namespace cw
