#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Reads typed amounts: every "," is removed, white space at both ends is
// trimmed, and the rest must be a plain decimal number ("+"/"-", digits with an
// optional point and fraction, an optional exponent). "$12", "1 234", "inf",
// "nan" and hex are not numbers.
namespace cw {

// nullopt when the text is not a number (also for a value beyond the range
// of a double, which would otherwise read as infinity).
[[nodiscard]] std::optional<double> tryParseAmount(QStringView text);
// The same rule; throws FormatError for a text that is not a number.
[[nodiscard]] double parseAmount(QStringView text);

// True when the whole text is a decimal number of the form above (no commas,
// no surrounding white space).
bool isDecimalNumberText(QStringView text);
// Reads a text for which isDecimalNumberText holds; nullopt when its value is
// beyond the range of a double.
std::optional<double> readDecimalNumber(QStringView text);

}  // namespace cw
