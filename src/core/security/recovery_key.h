#pragma once

#include <QString>

namespace cw {

// Upper-case letters without I and O, digits 2 to 9: 5 bits a character.
inline constexpr char kRecoveryKeyAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
inline constexpr int kRecoveryKeyLength = 16;

// A new key in display form: four groups of four joined by "-".
QString generateRecoveryKey();

// The value of a text field: text and selection (base == extent is a caret).
struct TextEditValue {
  QString text;
  int selectionBase = 0;
  int selectionExtent = 0;
};

// Whether what the user typed back is the key: the whole key (dashes and
// case ignored) or, when `fullKey` is false, its last four characters.
bool recoveryKeyTypedBack(const QString& typed, const QString& key, bool fullKey);

// Formats what the user types into a recovery-key field: letters and digits
// only, upper case, at most 16, "-" before the 5th, 9th and 13th character,
// caret at the end. It does not validate (I, O, 0 and 1 stay).
class RecoveryKeyFormatter {
 public:
  TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const;
  static QString format(const QString& typed);
};

}  // namespace cw
