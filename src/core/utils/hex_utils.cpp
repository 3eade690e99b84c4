/*
 * Converts between bytes and hexadecimal text; Qt does the encoding, while decoding reads digit
 * pairs through hexDigitValue.
 */
#include "core/utils/hex_utils.h"

#include "base/errors.h"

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

QByteArray hexToBytes(QStringView hex) {
  const qsizetype count = hex.size() / 2;
  QByteArray out;
  out.reserve(count);
  for (qsizetype i = 0; i < count; ++i) {
    const int hi = hexDigitValue(hex[2 * i]);
    const int lo = hexDigitValue(hex[2 * i + 1]);
    // The -1 must be caught before the shift, or it would corrupt the byte. A valid pair such as
    // "4f" gives 4 * 16 + 15 = 79.
    if (hi < 0 || lo < 0) {
      throw FormatError(QStringLiteral("Invalid hex pair at offset %1").arg(2 * i));
    }
    out.append(static_cast<char>((hi << 4) | lo));
  }
  return out;
}

}  // namespace cw
