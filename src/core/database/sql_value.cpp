/*
 * Converts one stored SQLite value between its five forms and gives values an equality and a hash
 * that agree with each other. The switches go by the position of the alternative in the variant: 0
 * null, 1 integer, 2 real, 3 text, 4 bytes, so reordering the variant means changing every one of
 * them. The strict conversions throw ConversionError where a form does not fit, while the display
 * form accepts everything, null included. Both text forms write reals through the same
 * shortest-digits routine.
 */
#include "core/database/sql_value.h"

#include <QHash>
#include <charconv>
#include <cmath>

#include "core/database/database_errors.h"

namespace cw {

const char* sqlTypeName(SqlType type) {
  switch (type) {
    case SqlType::Text: return "TEXT";
    case SqlType::Integer: return "INTEGER";
    case SqlType::Real: return "REAL";
    case SqlType::Blob: return "BLOB";
  }
  // Reached only by a value outside the enumerators.
  return "TEXT";
}

QString shortestDouble(double v) {
  if (std::isnan(v)) return QStringLiteral("NaN");
  if (std::isinf(v)) return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  char buf[64];
  const double magnitude = std::fabs(v);
  // Zero stays in fixed form, so it gives "0.0". These bounds also keep fixed text well within the
  // 64-byte buffer.
  if (magnitude != 0 && (magnitude < 1e-6 || magnitude >= 1e21)) {
    // Exponent form with the exponent's own digits only: "1e-7", "1.5e+21".
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    // to_chars pads the exponent to two digits: 1e-7 arrives as "1e-07", is cut at the "e", and
    // "-07" is read as -7 and written back as "1e-7".
    const QString text = QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
    const qsizetype e = text.indexOf(u'e');
    const int exponent = text.mid(e + 1).toInt();
    return text.left(e) + (exponent < 0 ? QStringLiteral("e-") : QStringLiteral("e+")) +
           QString::number(std::abs(exponent));
  }
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  QString s = QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
  if (!s.contains(u'.')) s += QStringLiteral(".0");
  return s;
}

QString SqlValue::toText() const {
  switch (v_.index()) {
    case 0: throw ConversionError(QStringLiteral("null is not text"));
    case 1: return QString::number(integer());
    case 2: return shortestDouble(real());
    case 3: return text();
    default: return QString::fromUtf8(blob());
  }
}

qint64 SqlValue::toInteger() const {
  switch (v_.index()) {
    case 0: throw ConversionError(QStringLiteral("null is not an integer"));
    case 1: return integer();
    case 2: {
      const double d = real();
      // NaN and the infinities have no integer to truncate to, so they are refused before the
      // cast.
      if (!std::isfinite(d)) throw ConversionError(QStringLiteral("%1 is not an integer").arg(shortestDouble(d)));
      return static_cast<qint64>(std::trunc(d));
    }
    case 3: {
      bool ok = false;
      // The whole text must be an integer once outer spaces are gone: " 42 " gives 42, but "42.0"
      // and empty text throw.
      const qint64 value = text().trimmed().toLongLong(&ok);
      if (!ok) throw ConversionError(QStringLiteral("Invalid integer text: %1").arg(text()));
      return value;
    }
    default: throw ConversionError(QStringLiteral("bytes are not an integer"));
  }
}

double SqlValue::toReal() const {
  switch (v_.index()) {
    case 0: throw ConversionError(QStringLiteral("null is not a number"));
    case 1: return static_cast<double>(integer());
    case 2: return real();
    case 3: {
      bool ok = false;
      const double value = text().trimmed().toDouble(&ok);
      if (!ok) throw ConversionError(QStringLiteral("Invalid number text: %1").arg(text()));
      return value;
    }
    default: throw ConversionError(QStringLiteral("bytes are not a number"));
  }
}

QByteArray SqlValue::toBlob() const {
  switch (v_.index()) {
    case 0: throw ConversionError(QStringLiteral("null is not bytes"));
    case 3: return text().toUtf8();
    case 4: return blob();
    default: throw ConversionError(QStringLiteral("a number is not bytes"));
  }
}

QString SqlValue::displayText() const {
  switch (v_.index()) {
    case 0: return QStringLiteral("null");
    case 1: return QString::number(integer());
    case 2: return shortestDouble(real());
    case 3: return text();
    default: {
      QString s = QStringLiteral("[");
      const QByteArray& b = blob();
      for (int i = 0; i < b.size(); ++i) {
        if (i) s += QStringLiteral(", ");
        // Through quint8, so byte 0xFF prints as 255 and not as -1 where char is signed.
        s += QString::number(static_cast<quint8>(b[i]));
      }
      return s + QStringLiteral("]");
    }
  }
}

bool SqlValue::operator==(const SqlValue& other) const {
  if (v_.index() != other.v_.index()) {
    // Numbers compare by value across integer and real.
    if ((isInteger() || isReal()) && (other.isInteger() || other.isReal()))
      return (isInteger() ? static_cast<double>(integer()) : real()) ==
             (other.isInteger() ? static_cast<double>(other.integer()) : other.real());
    return false;
  }
  // Two integers are compared here exactly, without the rounding a double brings above 2^53.
  return v_ == other.v_;
}

size_t qHash(const SqlValue& v, size_t seed) {
  switch (v.raw().index()) {
    case 0: return ::qHash(0, seed);
    // Integer 2 equals real 2.0, so both must hash alike: the integer is hashed as a double.
    case 1: return ::qHash(static_cast<double>(v.integer()), seed);
    case 2: return ::qHash(v.real(), seed);
    case 3: return ::qHash(v.text(), seed);
    default: return ::qHash(v.blob(), seed);
  }
}

}  // namespace cw
