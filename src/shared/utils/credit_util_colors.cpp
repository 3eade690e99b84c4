/*
 * Picks a badge's colour pair by testing the highest utilization first; utilization is a fraction,
 * so 0.70 means 70 %.
 */
#include "shared/utils/credit_util_colors.h"

namespace cw {

BadgeColors utilBadgeColors(const UtilBadgeTheme& theme, std::optional<double> utilization, bool warn) {
  if (utilization && *utilization >= 0.70) {
    // Container colours are used only as a pair, so background and text colours are never mixed
    // from two sources.
    if (theme.errorContainer && theme.onErrorContainer) return {*theme.errorContainer, *theme.onErrorContainer};
    return {theme.error, theme.onError};
  }
  if ((utilization && *utilization >= 0.30) || warn) return {kUtilAmberBackground, kUtilAmberForeground};
  return {kUtilNeutralBackground, kUtilNeutralForeground};
}

}  // namespace cw
