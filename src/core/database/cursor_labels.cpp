/*
 * Resolves column labels to column numbers once per statement, then serves typed reads by label
 * position. The optional reads do the conversion and return none for NULL or a missing column; the
 * plain reads call them and throw on none. Positions, labels and the last texts share one index,
 * k, which is not range checked.
 */
#include "core/database/cursor_labels.h"

#include "core/database/database_errors.h"
#include "core/database/table_schema.h"

namespace cw {

// The label pointers are kept, not copied, so they must outlive this object, as string literals
// do. With columns amount, id, name, the labels name, amount give positions 2 and 0; an unknown
// label gives -1.
CursorLabels::CursorLabels(const RowCursor& cursor, std::initializer_list<const char*> labels) : labels_(labels) {
  const int n = cursor.columnCount();
  QStringList names;
  names.reserve(n);
  for (int i = 0; i < n; ++i) names << cursor.columnName(i);
  at_.reserve(labels_.size());
  lastText_.resize(labels_.size());
  for (const char* label : labels_) {
    // First label wins, as in QueryRow.
    at_.push_back(static_cast<int>(names.indexOf(QLatin1String(label))));
  }
}

void CursorLabels::throwNull(int k) const {
  throw ConversionError(QStringLiteral("Null value in column %1").arg(QLatin1String(labels_[static_cast<size_t>(k)])));
}

bool CursorLabels::isNull(const RowCursor& c, int k) const {
  const int at = at_[static_cast<size_t>(k)];
  return at < 0 || c.storedType(at) == schema::kStoredNull;
}

std::optional<QString> CursorLabels::textOrNull(const RowCursor& c, int k) const {
  const int at = at_[static_cast<size_t>(k)];
  const int stored = at < 0 ? schema::kStoredNull : c.storedType(at);
  if (stored == schema::kStoredNull) return std::nullopt;
  // Each label has its own last text, so two text columns do not displace each other.
  if (stored == schema::kStoredText) return c.text(at, lastText_[static_cast<size_t>(k)]);
  return schema::Field<QString>::fromCursor(c, at, stored);
}

std::optional<qint64> CursorLabels::integerOrNull(const RowCursor& c, int k) const {
  return cursorValueOrNull<qint64>(c, at_[static_cast<size_t>(k)]);
}

std::optional<double> CursorLabels::realOrNull(const RowCursor& c, int k) const {
  return cursorValueOrNull<double>(c, at_[static_cast<size_t>(k)]);
}

QString CursorLabels::text(const RowCursor& c, int k) const {
  std::optional<QString> v = textOrNull(c, k);
  if (!v) throwNull(k);
  return std::move(*v);
}

qint64 CursorLabels::integer(const RowCursor& c, int k) const {
  const std::optional<qint64> v = integerOrNull(c, k);
  if (!v) throwNull(k);
  return *v;
}

double CursorLabels::real(const RowCursor& c, int k) const {
  const std::optional<double> v = realOrNull(c, k);
  if (!v) throwNull(k);
  return *v;
}

}  // namespace cw
