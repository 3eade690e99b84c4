/*
 * Generates recovery keys, checks what the user typed back, and formats typing in the key field.
 * Dashes are for display only, so the comparison strips them.
 */
#include "core/security/recovery_key.h"

#include "core/security/crypto.h"

namespace cw {

QString generateRecoveryKey() {
  static_assert(sizeof(kRecoveryKeyAlphabet) - 1 == 32, "each character carries 5 bits");
  // One random byte serves each character: 0xE3 & 0x1f is 3, which picks 'D'. Sixteen characters
  // carry 80 bits.
  QByteArray draws = crypto::randomBytes(kRecoveryKeyLength);
  QString out;
  for (int i = 0; i < kRecoveryKeyLength; ++i) {
    if (i > 0 && i % 4 == 0) out.append(QLatin1Char('-'));
    // 256 is a multiple of 32, so the low five bits are uniform.
    out.append(QLatin1Char(kRecoveryKeyAlphabet[static_cast<unsigned char>(draws[i]) & 0x1f]));
  }
  wipeBytes(draws);
  return out;
}

bool recoveryKeyTypedBack(const QString& typed, const QString& key, bool fullKey) {
  const auto plain = [](QString s) { return s.remove(QLatin1Char('-')).trimmed().toUpper(); };
  const QString t = plain(typed);
  const QString k = plain(key);
  // Without this an empty entry would match an empty key.
  if (t.isEmpty()) return false;
  return fullKey ? t == k : t == k.right(4);
}

QString RecoveryKeyFormatter::format(const QString& typed) {
  QString kept;
  for (QChar c : typed) {
    const char16_t u = c.unicode();
    const bool asciiAlnum = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
    if (!asciiAlnum) continue;
    kept.append(c.toUpper());
    // Counts kept characters only, so pasted spaces and dashes do not use up the 16.
    if (kept.size() == kRecoveryKeyLength) break;
  }
  QString out;
  for (qsizetype i = 0; i < kept.size(); ++i) {
    // The dash precedes the next character instead of trailing a group: "abcd" gives "ABCD" and
    // "abcde" gives "ABCD-E".
    if (i > 0 && i % 4 == 0) out.append(QLatin1Char('-'));
    out.append(kept[i]);
  }
  return out;
}

TextEditValue RecoveryKeyFormatter::formatEditUpdate(const TextEditValue&, const TextEditValue& newValue) const {
  TextEditValue out;
  out.text = format(newValue.text);
  out.selectionBase = out.selectionExtent = static_cast<int>(out.text.size());
  return out;
}

}  // namespace cw
