#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace cw {

// A date text of an action plan read as an ISO-8601 date (local midnight) or
// date-time; none when it names no real moment ("2026-02-30" included).
std::optional<QDateTime> parseActionDate(const QString& text);

}  // namespace cw
