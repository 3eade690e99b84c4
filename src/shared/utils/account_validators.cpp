/*
 * Checks form text and returns the first message that applies, or nothing. The name is measured
 * after trimming, and the balance goes through the shared amount parser, so "1,250.00" is accepted
 * here just as it is when parsed.
 */
#include "shared/utils/account_validators.h"

#include "shared/utils/amount_parser.h"

namespace cw {

std::optional<QString> validateAccountName(const QString& text, int maxLength) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QStringLiteral("Enter an account name");
  if (t.size() > maxLength) return QStringLiteral("Too long (max %1 characters)").arg(maxLength);
  return std::nullopt;
}

std::optional<QString> validateBalance(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Enter a balance");
  const std::optional<double> value = tryParseAmount(text);
  if (!value) return QStringLiteral("Enter a valid amount");
  if (*value < 0) return QStringLiteral("Balance cannot be negative");
  return std::nullopt;
}

std::optional<QString> validateNotes(const QString& text) {
  // Counts the text untrimmed, so spaces at the ends use up the limit; 500 passes and 501 fails.
  if (text.size() > 500) return QStringLiteral("Too long (max 500 characters)");
  return std::nullopt;
}

}  // namespace cw
