#pragma once

#include <QString>
#include <initializer_list>
#include <optional>
#include <vector>

#include "core/database/sqlcipher_connection.h"
#include "core/database/table_schema.h"

namespace cw {

// Column `at`'s value as a field of type T reads it (QueryRow's conversions),
// none when NULL or missing (at < 0).
template <class T>
std::optional<T> cursorValueOrNull(const RowCursor& c, int at) {
  const int stored = at < 0 ? schema::kStoredNull : c.storedType(at);
  if (stored == schema::kStoredNull) return std::nullopt;
  return schema::Field<T>::fromCursor(c, at, stored);
}

// The columns a read takes from a running statement, found by label once
// per statement and read by their number (the k-th label given) row by row,
// with QueryRow's conversions: a missing label reads as NULL, the plain reads
// throw ConversionError on NULL. Spares each row a copy of every value and a
// lookup per label; a text equal to the column's text of the row before is
// shared, not made again (a card's name on each of its charges).
class CursorLabels {
 public:
  CursorLabels(const RowCursor& cursor, std::initializer_list<const char*> labels);

  bool has(int k) const { return at_[static_cast<size_t>(k)] >= 0; }
  bool isNull(const RowCursor& c, int k) const;
  QString text(const RowCursor& c, int k) const;
  std::optional<QString> textOrNull(const RowCursor& c, int k) const;
  qint64 integer(const RowCursor& c, int k) const;
  std::optional<qint64> integerOrNull(const RowCursor& c, int k) const;
  double real(const RowCursor& c, int k) const;
  std::optional<double> realOrNull(const RowCursor& c, int k) const;

 private:
  [[noreturn]] void throwNull(int k) const;
  std::vector<const char*> labels_;
  std::vector<int> at_;
  mutable std::vector<QString> lastText_;
};

}  // namespace cw
