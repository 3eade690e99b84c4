#pragma once

#include <QString>
#include <optional>

namespace cw {

inline constexpr int kMinPhraseLength = 8;
inline constexpr int kMaxPhraseLength = 16;

// The rules of a typed master or export phrase, on the trimmed text; the
// first rule broken wins. Nothing when the phrase is acceptable.
std::optional<QString> phraseRuleError(const QString& trimmedPhrase);

// Letters A-Z, a-z and the digits only.
bool isPhraseCharacter(QChar c);

}  // namespace cw
