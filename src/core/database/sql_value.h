#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <variant>
#include <vector>

namespace cw {

enum class SqlType { Text, Integer, Real, Blob };

const char* sqlTypeName(SqlType type);

// One value as SQLite stores it: NULL, a 64-bit integer, a double, text or bytes.
class SqlValue {
 public:
  SqlValue() = default;
  SqlValue(std::nullopt_t) {}
  SqlValue(qint64 v) : v_(v) {}
  SqlValue(int v) : v_(static_cast<qint64>(v)) {}
  SqlValue(bool v) : v_(static_cast<qint64>(v ? 1 : 0)) {}
  SqlValue(double v) : v_(v) {}
  SqlValue(QString v) : v_(std::move(v)) {}
  SqlValue(const char* v) : v_(QString::fromUtf8(v)) {}
  SqlValue(QByteArray v) : v_(std::move(v)) {}
  template <class T>
  SqlValue(const std::optional<T>& v) {
    if (v) *this = SqlValue(*v);
  }

  bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
  bool isInteger() const { return std::holds_alternative<qint64>(v_); }
  bool isReal() const { return std::holds_alternative<double>(v_); }
  bool isText() const { return std::holds_alternative<QString>(v_); }
  bool isBlob() const { return std::holds_alternative<QByteArray>(v_); }

  // Raw access; the caller knows the alternative.
  qint64 integer() const { return std::get<qint64>(v_); }
  double real() const { return std::get<double>(v_); }
  const QString& text() const { return std::get<QString>(v_); }
  const QByteArray& blob() const { return std::get<QByteArray>(v_); }

  // Conversions the row readers apply (throw ConversionError on failure):
  // TEXT takes the value's text form; INTEGER truncates reals toward zero and
  // parses integer text; REAL takes any number; BLOB takes bytes (or text as UTF-8).
  QString toText() const;
  qint64 toInteger() const;
  double toReal() const;
  QByteArray toBlob() const;

  // Text used by row and companion text forms: null, decimal integers,
  // shortest round-trip doubles with ".0" when whole, bytes as [1, 2].
  QString displayText() const;

  bool operator==(const SqlValue& other) const;
  bool operator!=(const SqlValue& other) const { return !(*this == other); }

  const std::variant<std::monostate, qint64, double, QString, QByteArray>& raw() const { return v_; }

 private:
  std::variant<std::monostate, qint64, double, QString, QByteArray> v_;
};

using SqlParams = std::vector<SqlValue>;

// Shortest decimal text that reads back to the same double; whole values get
// ".0" (2000 -> "2000.0"). NaN -> "NaN", infinities -> "Infinity"/"-Infinity".
QString shortestDouble(double v);

size_t qHash(const SqlValue& v, size_t seed = 0);

}  // namespace cw
