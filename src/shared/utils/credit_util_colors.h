#pragma once

#include <QtGlobal>
#include <optional>

namespace cw {

// The theme colours the utilization badge draws from (ARGB). Themes without
// container colours leave them unset.
struct UtilBadgeTheme {
  quint32 error = 0;
  quint32 onError = 0;
  std::optional<quint32> errorContainer;
  std::optional<quint32> onErrorContainer;
};

struct BadgeColors {
  quint32 background = 0;
  quint32 foreground = 0;
  bool operator==(const BadgeColors&) const = default;
};

inline constexpr quint32 kUtilAmberBackground = 0xFFFFF8E1;
inline constexpr quint32 kUtilAmberForeground = 0xFF6D4C00;
// Black at 87 % opacity on white.
inline constexpr quint32 kUtilNeutralBackground = 0xDE000000;
inline constexpr quint32 kUtilNeutralForeground = 0xFFFFFFFF;

// Error colours from 70 % utilization, amber from 30 % or when warned,
// otherwise the neutral pair.
BadgeColors utilBadgeColors(const UtilBadgeTheme& theme, std::optional<double> utilization, bool warn);

}  // namespace cw
