/*
 * Converts between bytes and hex text; decoding reads two digits at a time and gives up at the
 * first bad one.
 */
#include "shared/utils/hex_utils.h"

namespace cw {

QByteArray bytesToHexLatin1(const QByteArray& bytes) { return bytes.toHex(); }

QString bytesToHex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

int hexDigitValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

std::optional<QByteArray> hexToBytes(QStringView hex) {
  // The even length is what makes reading hex[i + 1] valid in the loop.
  if (hex.size() % 2 != 0) return std::nullopt;
  QByteArray out;
  out.reserve(hex.size() / 2);
  for (qsizetype i = 0; i < hex.size(); i += 2) {
    const int hi = hexDigitValue(hex[i]);
    const int lo = hexDigitValue(hex[i + 1]);
    // The -1 marker must be caught before the digits are combined; "4a" gives 4 and 10, so (4 <<
    // 4) | 10 = 74.
    if (hi < 0 || lo < 0) return std::nullopt;
    out.append(static_cast<char>((hi << 4) | lo));
  }
  return out;
}

}  // namespace cw
