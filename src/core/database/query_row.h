#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/database/sql_value.h"

namespace cw {

// The column labels of one result set, shared by all its rows.
class ResultColumns {
 public:
  explicit ResultColumns(QStringList names);
  const QStringList& names() const { return names_; }
  int indexOf(const QString& name) const;  // -1 when missing
  int size() const { return static_cast<int>(names_.size()); }

 private:
  QStringList names_;
  QHash<QString, int> index_;
};

// One result row, readable by column label. A missing label reads as NULL.
class QueryRow {
 public:
  QueryRow() = default;
  QueryRow(std::shared_ptr<const ResultColumns> columns, std::vector<SqlValue> values)
      : columns_(std::move(columns)), values_(std::move(values)) {}

  bool has(const QString& label) const { return columns_ && columns_->indexOf(label) >= 0; }
  const SqlValue& value(const QString& label) const;
  const SqlValue& at(int index) const { return values_[static_cast<size_t>(index)]; }
  int size() const { return static_cast<int>(values_.size()); }
  const ResultColumns* columns() const { return columns_.get(); }
  const std::vector<SqlValue>& values() const { return values_; }

  // Typed reads. The plain forms throw ConversionError on NULL/missing.
  QString text(const QString& label) const;
  qint64 integer(const QString& label) const;
  double real(const QString& label) const;
  QByteArray blob(const QString& label) const;
  std::optional<QString> textOrNull(const QString& label) const;
  std::optional<qint64> integerOrNull(const QString& label) const;
  std::optional<double> realOrNull(const QString& label) const;
  std::optional<QByteArray> blobOrNull(const QString& label) const;

 private:
  std::shared_ptr<const ResultColumns> columns_;
  std::vector<SqlValue> values_;
};

using QueryRows = std::vector<QueryRow>;

}  // namespace cw
