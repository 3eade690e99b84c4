#include "shared/utils/account_validators.h"

#include "shared/utils/amount_parser.h"

namespace cw {

std::optional<QString> validateAccountName(const std::optional<QString>& value, int maxLength) {
  const QString v = value.value_or(QString()).trimmed();
  if (v.isEmpty()) return QStringLiteral("Enter an account name");
  if (v.size() > maxLength) return QStringLiteral("Too long (max %1 characters)").arg(maxLength);
  return std::nullopt;
}

std::optional<QString> validateBalance(const std::optional<QString>& value) {
  if (!value || value->trimmed().isEmpty()) return QStringLiteral("Enter a balance");
  const auto amount = tryParseAmount(*value);
  if (!amount) return QStringLiteral("Enter a valid amount");
  if (*amount < 0) return QStringLiteral("Balance cannot be negative");
  return std::nullopt;
}

std::optional<QString> validateNotes(const std::optional<QString>& value) {
  if (value && value->size() > kMaxNotesLength) return QStringLiteral("Too long (max 500 characters)");
  return std::nullopt;
}

std::optional<QString> parseOptionalNotes(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

}  // namespace cw
