#include "shared/utils/color_parser.h"

#include "core/utils/hex_utils.h"

namespace cw {

quint32 parseCategoryColor(const std::optional<QString>& text, quint32 fallback) {
  if (!text) return fallback;
  QString s = *text;
  if (const qsizetype hash = s.indexOf(u'#'); hash >= 0) s.replace(hash, 1, QStringLiteral("FF"));
  if (s.isEmpty()) return fallback;
  quint64 value = 0;
  for (QChar c : std::as_const(s)) {
    const int digit = hexDigitValue(c);
    if (digit < 0) return fallback;
    if (value > (~quint64(0) >> 4)) return fallback;  // beyond 64 bits
    value = (value << 4) | static_cast<quint64>(digit);
  }
  // A colour keeps the low 32 bits, so "#AARRGGBB" also carries its alpha.
  return static_cast<quint32>(value & 0xFFFFFFFFu);
}

QString colorToHex(quint32 argb) { return QStringLiteral("#%1").arg(argb & 0xFFFFFFu, 6, 16, QChar(u'0')).toUpper(); }

}  // namespace cw
