#pragma once

#include <QString>
#include <optional>

namespace cw {

// A typed text as it is stored: trimmed, and none when blank.
inline std::optional<QString> trimmedOrNone(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

}  // namespace cw
