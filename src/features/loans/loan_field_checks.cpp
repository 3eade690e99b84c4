/*
 * Turns the raw text of a loan form field into the message shown under it, or nothing when the
 * text is acceptable.
 */
#include "features/loans/loan_field_checks.h"

#include "shared/utils/amount_parser.h"

namespace cw {

std::optional<QString> validateLoanName(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Enter a loan name");
  return std::nullopt;
}

std::optional<QString> validateLoanBalance(const QString& text) {
  const std::optional<double> v = tryParseAmount(text);
  if (!v || *v < 0) return QStringLiteral("Enter a valid balance");
  return std::nullopt;
}

// Blank text passes, as the minimum is optional; anything typed must parse to 0 or more.
std::optional<QString> validateMinPayment(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  const std::optional<double> v = tryParseAmount(text);
  if (!v || *v < 0) return QStringLiteral("Invalid");
  return std::nullopt;
}

}  // namespace cw
