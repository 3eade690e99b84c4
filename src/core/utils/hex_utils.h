#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace cw {

// Lower-case hexadecimal, two digits a byte, no separators.
QString bytesToHex(const QByteArray& bytes);
QByteArray bytesToHexLatin1(const QByteArray& bytes);

// One byte from each pair of hex digits (either case); an odd last character
// is ignored. Throws FormatError at the first pair that is not hexadecimal.
[[nodiscard]] QByteArray hexToBytes(QStringView hex);

// 0..15 for a hexadecimal digit of either case, -1 otherwise.
int hexDigitValue(QChar c);

}  // namespace cw
