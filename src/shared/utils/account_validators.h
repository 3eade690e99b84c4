#pragma once

#include <QString>
#include <optional>

// Field checks shared by the bank account forms (onboarding and accounts).
// Each gives the message to show, or nothing when the text is acceptable.
namespace cw {

inline constexpr int kMaxNotesLength = 500;

[[nodiscard]] std::optional<QString> validateAccountName(const std::optional<QString>& value, int maxLength = 128);
// Zero is a valid balance; a negative one is not.
[[nodiscard]] std::optional<QString> validateBalance(const std::optional<QString>& value);
[[nodiscard]] std::optional<QString> validateNotes(const std::optional<QString>& value);
// Trimmed notes, or nothing when only blanks were typed.
[[nodiscard]] std::optional<QString> parseOptionalNotes(const QString& text);

}  // namespace cw
