#pragma once

#include <QString>
#include <optional>

// Validators of the credit-card forms: the message to show under the field,
// or nullopt when the value is acceptable. A null text counts as blank.
namespace cw {

std::optional<QString> validateCardName(const QString& text);
std::optional<QString> validateApr(const QString& text);
std::optional<QString> validateFee(const QString& text);
std::optional<QString> validateSpendingAlert(const QString& text, const QString& creditLimitText);
std::optional<QString> validateReminderDays(const QString& text);
// Last four digits: empty, or exactly four ("Enter 4 digits").
std::optional<QString> validateCardLastFour(const QString& text);

// "= $54.00/yr" for a monthly fee above 0; nullopt otherwise.
std::optional<QString> feeHelperText(const QString& feeText, const QString& frequency);
// "Visa", "Mastercard", "Amex", "Discover", "Other"; "" for anything else.
QString networkLabel(const QString& network);

}  // namespace cw
