/*
 * Looks up row values by column label through an index built once per result set and shared by its
 * rows. The typed readers all go through value(), which answers NULL for an unknown label; the
 * plain ones then throw and the OrNull ones return nullopt.
 */
#include "core/database/query_row.h"

#include "core/database/database_errors.h"

namespace cw {

ResultColumns::ResultColumns(QStringList names) : names_(std::move(names)) {
  index_.reserve(names_.size());
  // Labels id, name, id index as id 0 and name 1; the second id can be read only by position, with
  // at(2).
  for (int i = 0; i < names_.size(); ++i) {
    // First label wins, like SQLite's own by-name lookups.
    if (!index_.contains(names_[i])) index_.insert(names_[i], i);
  }
}

int ResultColumns::indexOf(const QString& name) const {
  auto it = index_.constFind(name);
  return it == index_.constEnd() ? -1 : it.value();
}

const SqlValue& QueryRow::value(const QString& label) const {
  // Static because the function returns a reference, which must outlive the call.
  static const SqlValue kNull;
  if (!columns_) return kNull;
  const int i = columns_->indexOf(label);
  // The index comes from the labels alone, so a row must hold a value for every label.
  return i < 0 ? kNull : values_[static_cast<size_t>(i)];
}

namespace {
// A stored NULL and a misspelt label end in the same message, so check the label too.
[[noreturn]] void throwNull(const QString& label) {
  throw ConversionError(QStringLiteral("Null value in column %1").arg(label));
}
}  // namespace

QString QueryRow::text(const QString& label) const {
  const SqlValue& v = value(label);
  if (v.isNull()) throwNull(label);
  return v.toText();
}
qint64 QueryRow::integer(const QString& label) const {
  const SqlValue& v = value(label);
  if (v.isNull()) throwNull(label);
  return v.toInteger();
}
double QueryRow::real(const QString& label) const {
  const SqlValue& v = value(label);
  if (v.isNull()) throwNull(label);
  return v.toReal();
}
QByteArray QueryRow::blob(const QString& label) const {
  const SqlValue& v = value(label);
  if (v.isNull()) throwNull(label);
  return v.toBlob();
}
std::optional<QString> QueryRow::textOrNull(const QString& label) const {
  const SqlValue& v = value(label);
  if (v.isNull()) return std::nullopt;
  return v.toText();
}
std::optional<qint64> QueryRow::integerOrNull(const QString& label) const {
  const SqlValue& v = value(label);
  if (v.isNull()) return std::nullopt;
  return v.toInteger();
}
std::optional<double> QueryRow::realOrNull(const QString& label) const {
  const SqlValue& v = value(label);
  if (v.isNull()) return std::nullopt;
  return v.toReal();
}
std::optional<QByteArray> QueryRow::blobOrNull(const QString& label) const {
  const SqlValue& v = value(label);
  if (v.isNull()) return std::nullopt;
  return v.toBlob();
}

}  // namespace cw
