#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace cw {

// Lower-case hexadecimal, two digits a byte.
QString bytesToHex(const QByteArray& bytes);
QByteArray bytesToHexLatin1(const QByteArray& bytes);
// The value of one hex digit (either case), or -1.
int hexDigitValue(QChar c);
// Parses hex text (either case); nullopt for odd length or a non-hex digit.
std::optional<QByteArray> hexToBytes(QStringView hex);

}  // namespace cw
