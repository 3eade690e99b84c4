#pragma once

#include <QString>
#include <optional>

namespace cw {

inline constexpr quint32 kDefaultCategoryColor = 0xFF9E9E9E;

// A stored colour text as ARGB: the first "#" stands for an opaque alpha
// ("#RRGGBB"), an eight-digit text carries its own alpha, and six digits
// without "#" have alpha 0. Unreadable or missing text gives the fallback.
quint32 parseCategoryColor(const std::optional<QString>& text, quint32 fallback = kDefaultCategoryColor);

// "#RRGGBB" in upper case; alpha is dropped.
QString colorToHex(quint32 argb);

}  // namespace cw
