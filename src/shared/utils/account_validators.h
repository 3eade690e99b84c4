#pragma once

#include <QString>
#include <optional>

// Field checks shared by the bank account forms (onboarding and accounts).
// Each gives the message to show, or nothing when the text is acceptable.
namespace cw {

[[nodiscard]] std::optional<QString> validateAccountName(const QString& text, int maxLength = 128);
[[nodiscard]] std::optional<QString> validateBalance(const QString& text);
[[nodiscard]] std::optional<QString> validateNotes(const QString& text);

}  // namespace cw
