/*
 * Checks the card form's fields and prepares two small display texts. Optional fields accept blank
 * text first and only then parse it, so an empty field is never reported as a bad number. Money
 * and rates go through the shared amount parser, while reminder days use a stricter whole-number
 * reader.
 */
#include "shared/utils/credit_card_validators.h"

#include "shared/utils/amount_parser.h"
#include "core/utils/currency_formatter.h"

namespace cw {
namespace {

constexpr qsizetype kCardNameMaxChars = 128;
constexpr double kMaxApr = 200;
constexpr int kMinReminderDays = 1;
constexpr int kMaxReminderDays = 14;

bool isBlankCardText(const QString& text) { return text.trimmed().isEmpty(); }

// An optionally signed decimal integer.
std::optional<int> tryParseWholeNumber(const QString& text) {
  const QString t = text.trimmed();
  const qsizetype digitsFrom = t.startsWith(u'+') || t.startsWith(u'-') ? 1 : 0;
  // Refuses blank text and a lone sign, which would otherwise pass the digit loop unchecked.
  if (t.size() == digitsFrom) return std::nullopt;
  for (qsizetype i = digitsFrom; i < t.size(); ++i) {
    if (t[i] < u'0' || t[i] > u'9') return std::nullopt;
  }
  bool ok = false;
  const int value = t.toInt(&ok);
  // Digits alone are not enough: "99999999999" passes the loop but does not fit an int.
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace

std::optional<QString> validateCardName(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QStringLiteral("Enter a card name");
  if (t.size() > kCardNameMaxChars) return QStringLiteral("Name too long (max 128 characters)");
  return std::nullopt;
}

std::optional<QString> validateApr(const QString& text) {
  if (isBlankCardText(text)) return std::nullopt;
  const std::optional<double> apr = tryParseAmount(text);
  // Both ends are allowed, so 0 and 200 pass and 200.01 does not.
  if (!apr || *apr < 0 || *apr > kMaxApr) return QStringLiteral("Enter a valid APR (e.g. 24.99)");
  return std::nullopt;
}

std::optional<QString> validateFee(const QString& text) {
  if (isBlankCardText(text)) return std::nullopt;
  const std::optional<double> fee = tryParseAmount(text);
  if (!fee || *fee < 0) return QStringLiteral("Enter a valid amount");
  return std::nullopt;
}

std::optional<QString> validateSpendingAlert(const QString& text, const QString& creditLimitText) {
  if (isBlankCardText(text)) return std::nullopt;
  const std::optional<double> alert = tryParseAmount(text);
  if (!alert || *alert <= 0) return QStringLiteral("Enter a valid amount greater than $0");
  const std::optional<double> limit = tryParseAmount(creditLimitText);
  // The limit is compared only when it can be read; a blank or malformed limit is left to its own
  // field. An alert equal to the limit is refused: with a limit of 500, 499.99 passes and 500 does
  // not.
  if (limit && *alert >= *limit) return QStringLiteral("Must be less than your credit limit");
  return std::nullopt;
}

std::optional<QString> validateReminderDays(const QString& text) {
  if (isBlankCardText(text)) return std::nullopt;
  const std::optional<int> days = tryParseWholeNumber(text);
  // "1.5" is refused because the reader takes no point, while "+7" passes as 7.
  if (!days || *days < kMinReminderDays || *days > kMaxReminderDays) return QStringLiteral("Enter a number 1-14");
  return std::nullopt;
}

std::optional<QString> validateCardLastFour(const QString& text) {
  const QString t = text.trimmed();
  if (!t.isEmpty() && t.size() != 4) return QStringLiteral("Enter 4 digits");
  return std::nullopt;
}

std::optional<QString> feeHelperText(const QString& feeText, const QString& frequency) {
  if (frequency != u"monthly") return std::nullopt;
  // Unreadable text counts as 0 and so shows no helper.
  const double fee = tryParseAmount(feeText).value_or(0);
  if (!(fee > 0)) return std::nullopt;
  // A monthly "4.50" becomes 4.5 * 12 = 54, shown as "= $54.00/yr".
  return u"= $" + formatFixedMagnitude(fee * 12, 2) + u"/yr";
}

// Matches the stored lower-case key exactly, so "VISA" gives the empty text.
QString networkLabel(const QString& network) {
  if (network == u"visa") return QStringLiteral("Visa");
  if (network == u"mastercard") return QStringLiteral("Mastercard");
  if (network == u"amex") return QStringLiteral("Amex");
  if (network == u"discover") return QStringLiteral("Discover");
  if (network == u"other") return QStringLiteral("Other");
  return {};
}

}  // namespace cw
