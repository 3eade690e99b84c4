/*
 * Tests the length before the characters, so "ab!" gets the minimum-length message;
 * isPhraseCharacter judges one UTF-16 unit at a time.
 */
#include "features/security/phrase_rules.h"

namespace cw {

bool isPhraseCharacter(QChar c) {
  const char16_t u = c.unicode();
  // Plain ASCII ranges refuse é, which QChar::isLetter would accept.
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
}

std::optional<QString> phraseRuleError(const QString& trimmedPhrase) {
  if (trimmedPhrase.size() < kMinPhraseLength) return QStringLiteral("Phrase must be at least 8 characters.");
  if (trimmedPhrase.size() > kMaxPhraseLength) return QStringLiteral("Phrase must be at most 16 characters.");
  for (QChar c : trimmedPhrase)
    if (!isPhraseCharacter(c)) return QStringLiteral("Only letters and numbers are allowed.");
  return std::nullopt;
}

}  // namespace cw
