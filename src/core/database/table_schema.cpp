#include "core/database/table_schema.h"

#include <QVarLengthArray>
#include <cstdint>

#include <QJsonArray>
#include <QJsonDocument>

namespace cw {

QString ColumnInfo::definition() const {
  QString def = quotedSqlName(QLatin1String(sqlName)) + u' ' + QLatin1String(sqlTypeName(type));
  def += nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
  if (defaultLiteral) def += QStringLiteral(" DEFAULT ") + QLatin1String(defaultLiteral);
  if (constraint) def += u' ' + QLatin1String(constraint);
  return def;
}

int TableInfo::indexOf(const QString& columnSqlName) const {
  for (size_t i = 0; i < columns.size(); ++i)
    if (QLatin1String(columns[i].sqlName) == columnSqlName) return static_cast<int>(i);
  return -1;
}

const ColumnInfo* TableInfo::columnBySqlName(const QString& name) const {
  const int i = indexOf(name);
  return i < 0 ? nullptr : &columns[static_cast<size_t>(i)];
}

const ColumnInfo* TableInfo::columnByField(const QString& fieldName) const {
  for (const ColumnInfo& c : columns)
    if (QLatin1String(c.fieldName) == fieldName) return &c;
  return nullptr;
}

QString TableInfo::createStatement() const {
  QString sql =
      QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quotedSqlName(QLatin1String(sqlName)) + QStringLiteral(" (");
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i) sql += QStringLiteral(", ");
    sql += columns[i].definition();
  }
  sql += QStringLiteral(", PRIMARY KEY (") + quotedSqlName(QLatin1String(primaryKey().sqlName)) + u')';
  for (const QStringList& key : uniqueKeys) {
    QStringList names;
    for (const QString& n : key) names << quotedSqlName(n);
    sql += QStringLiteral(", UNIQUE (") + names.join(QStringLiteral(", ")) + u')';
  }
  return sql + QStringLiteral(");");
}

QString TableInfo::addColumnStatement(const ColumnInfo& column) const {
  return QStringLiteral("ALTER TABLE ") + quotedSqlName(QLatin1String(sqlName)) + QStringLiteral(" ADD COLUMN ") +
         column.definition() + u';';
}

QString ColumnRef::qualified() const {
  return quotedSqlName(table_) + u'.' + quotedSqlName(QLatin1String(info_->sqlName));
}

std::vector<ColumnRef> TableBase::columns() const {
  std::vector<ColumnRef> out;
  const QString table = aliasedName();
  for (const ColumnInfo& c : info_->columns) out.emplace_back(&c, table);
  return out;
}

std::vector<ColumnRef> TableBase::primaryKey() const { return {ColumnRef(&info_->primaryKey(), aliasedName())}; }

std::vector<std::vector<ColumnRef>> TableBase::uniqueKeys() const {
  std::vector<std::vector<ColumnRef>> out;
  for (const QStringList& key : info_->uniqueKeys) {
    std::vector<ColumnRef> cols;
    for (const QString& n : key) cols.emplace_back(info_->columnBySqlName(n), aliasedName());
    out.push_back(std::move(cols));
  }
  return out;
}

ColumnRef TableBase::column(int index) const {
  return ColumnRef(&info_->columns[static_cast<size_t>(index)], aliasedName());
}

ColumnRef TableBase::columnByField(const char* fieldName) const {
  return ColumnRef(info_->columnByField(QLatin1String(fieldName)), aliasedName());
}

QString TableBase::selectColumnsSql() const {
  const QString table = aliasedName();
  QStringList parts;
  for (const ColumnInfo& c : info_->columns) {
    parts << quotedSqlName(table) + u'.' + quotedSqlName(QLatin1String(c.sqlName)) + QStringLiteral(" AS ") +
                 quotedSqlName(QString(table + u'.' + QLatin1String(c.sqlName)));
  }
  return parts.join(QStringLiteral(", "));
}

bool TableBase::operator==(const TableBase& o) const {
  return info_ == o.info_ && aliasedName() == o.aliasedName() && db_ == o.db_;
}

namespace schema {

std::vector<QStringList> uniqueKeyList(std::initializer_list<const char*> names) {
  std::vector<QStringList> out;
  for (const char* n : names) out.push_back(QStringList{QString::fromLatin1(n)});
  return out;
}

bool valueMapEquals(const ValueMap& a, const ValueMap& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].column != b[i].column || a[i].value != b[i].value) return false;
  }
  return true;
}

size_t valueMapHash(const ValueMap& m, size_t seed) {
  size_t h = seed;
  for (const ColumnValue& cv : m) h = qHash(cv.value, h * 31 + qHash(QLatin1String(cv.column->sqlName)));
  return h;
}

void throwNullColumn(const TableInfo& info, const ColumnInfo& col) {
  throw ConversionError(QStringLiteral("Null value in non-nullable column %1.%2")
                            .arg(QLatin1String(info.sqlName), QLatin1String(col.sqlName)));
}

QJsonValue sqlValueToJson(const SqlValue& v) {
  switch (v.raw().index()) {
    case 0: return QJsonValue(QJsonValue::Null);
    case 1: return QJsonValue(v.integer());
    case 2: return QJsonValue(v.real());
    case 3: return QJsonValue(v.text());
    default: {
      QJsonArray bytes;
      for (char c : v.blob()) bytes.append(static_cast<int>(static_cast<quint8>(c)));
      return bytes;
    }
  }
}

QString jsonEntriesText(const std::vector<std::pair<QString, SqlValue>>& entries) {
  // Column order kept: build the object text by hand.
  QString out = QStringLiteral("{");
  bool first = true;
  for (const auto& [key, value] : entries) {
    if (!first) out += u',';
    first = false;
    QJsonArray wrapper{sqlValueToJson(value)};
    QString valueText = QString::fromUtf8(QJsonDocument(wrapper).toJson(QJsonDocument::Compact));
    valueText = valueText.mid(1, valueText.size() - 2);
    QJsonArray keyWrapper{key};
    QString keyText = QString::fromUtf8(QJsonDocument(keyWrapper).toJson(QJsonDocument::Compact));
    out += keyText.mid(1, keyText.size() - 2) + u':' + valueText;
  }
  return out + u'}';
}

IntegrityReport validateIntegrity(const TableInfo& info, const ValueMap& values, bool inserting,
                                  const QStringList& rawColumns) {
  IntegrityReport report;
  // Values of this table's own column records are found by position (the
  // usual case, and each insert asks); any other by its column's name.
  const auto firstOwn = reinterpret_cast<std::uintptr_t>(info.columns.data());
  QVarLengthArray<const ColumnValue*, 64> own(qsizetype(info.columns.size()), nullptr);
  bool allOwn = true;
  for (const ColumnValue& cv : values) {
    const auto at = reinterpret_cast<std::uintptr_t>(cv.column);
    const std::size_t i = (at - firstOwn) / sizeof(ColumnInfo);
    if (at >= firstOwn && i < info.columns.size() && cv.column == &info.columns[i]) {
      if (!own[qsizetype(i)]) own[qsizetype(i)] = &cv;
    } else {
      allOwn = false;
    }
  }
  for (std::size_t c = 0; c < info.columns.size(); ++c) {
    const ColumnInfo& col = info.columns[c];
    const ColumnValue* given = allOwn ? own[qsizetype(c)] : nullptr;
    if (!allOwn) {
      for (const ColumnValue& cv : values) {
        if (cv.column == &col || qstrcmp(cv.column->sqlName, col.sqlName) == 0) {
          given = &cv;
          break;
        }
      }
    }
    const bool raw = !rawColumns.isEmpty() && rawColumns.contains(QLatin1String(col.sqlName));
    if (given || raw) {
      if (given && !raw && given->value.isNull() && !col.nullable)
        report.push_back({col.fieldNameStr(), QString::fromLatin1(kNotNullableMessage)});
    } else if (inserting && col.required()) {
      report.push_back({col.fieldNameStr(), QString::fromLatin1(kRequiredMessage)});
    }
  }
  return report;
}

QString invalidDataMessage(const QString& valueText, const IntegrityReport& report) {
  QString msg = QStringLiteral("Sorry, ") + valueText + QStringLiteral(" cannot be used for that because: \n");
  for (const IntegrityProblem& p : report) msg += QStringLiteral("• ") + p.field + QStringLiteral(": ") + p.message + u'\n';
  return msg;
}

}  // namespace schema
}  // namespace cw
