#pragma once

// The one-declaration table pattern. Each table is declared once as a column
// list macro and expanded by CW_DECLARE_TABLE into its row record, companion
// and table type; everything else (integrity check, row reader, text/JSON
// forms, equality, hash, CREATE text) is written once below, generically.

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/database/database_errors.h"
#include "core/database/query_row.h"
#include "core/database/sql_value.h"
#include "core/database/sqlcipher_connection.h"
#include "core/database/value.h"

namespace cw {

class AppDatabase;

// A table or column name as an SQL identifier: "name".
inline QString quotedSqlName(const QString& name) { return u'"' + name + u'"'; }

struct ColumnInfo {
  const char* sqlName;
  const char* fieldName;
  SqlType type;
  bool nullable;
  const char* defaultLiteral;  // SQL literal text, or nullptr
  const char* constraint;      // e.g. "REFERENCES bank_accounts (id)", or nullptr

  // NOT NULL without a default: must be given on insert.
  bool required() const { return !nullable && defaultLiteral == nullptr; }
  QString sqlNameStr() const { return QString::fromLatin1(sqlName); }
  QString fieldNameStr() const { return QString::fromLatin1(fieldName); }
  // "name" TYPE [NOT ]NULL [DEFAULT x] [constraint]
  QString definition() const;
};

struct TableInfo {
  const char* sqlName;
  const char* rowClassName;
  const char* companionClassName;  // nullptr for tables without one
  std::span<const ColumnInfo> columns;
  std::vector<QStringList> uniqueKeys;  // column SQL names per key

  QString sqlNameStr() const { return QString::fromLatin1(sqlName); }
  int indexOf(const QString& columnSqlName) const;
  const ColumnInfo* columnBySqlName(const QString& sqlName) const;
  const ColumnInfo* columnByField(const QString& fieldName) const;
  // The primary key is the first column in every table of the schema.
  const ColumnInfo& primaryKey() const { return columns[0]; }
  QString createStatement() const;
  QString addColumnStatement(const ColumnInfo& column) const;
};

// An ordered map of SQL column name -> value to bind, in column order.
struct ColumnValue {
  const ColumnInfo* column;
  SqlValue value;
};
using ValueMap = std::vector<ColumnValue>;

// A column descriptor of a table object: the column and the (aliased) table
// name that qualifies it.
class ColumnRef {
 public:
  ColumnRef(const ColumnInfo* info, QString tableName) : info_(info), table_(std::move(tableName)) {}
  const ColumnInfo& info() const { return *info_; }
  QString sqlName() const { return info_->sqlNameStr(); }
  const QString& tableName() const { return table_; }
  bool nullable() const { return info_->nullable; }
  SqlType type() const { return info_->type; }
  // "table"."column"
  QString qualified() const;
  bool operator==(const ColumnRef& o) const { return info_ == o.info_ && table_ == o.table_; }

 private:
  const ColumnInfo* info_;
  QString table_;
};

// The table type: a table of one database object, optionally under an alias.
class TableBase {
 public:
  TableBase(AppDatabase* db, const TableInfo& info, QString alias)
      : db_(db), info_(&info), alias_(std::move(alias)) {}
  virtual ~TableBase() = default;

  AppDatabase* attachedDatabase() const { return db_; }
  const TableInfo& info() const { return *info_; }
  QString sqlName() const { return info_->sqlNameStr(); }
  QString aliasedName() const { return alias_.isEmpty() ? info_->sqlNameStr() : alias_; }
  std::vector<ColumnRef> columns() const;
  std::vector<ColumnRef> primaryKey() const;
  std::vector<std::vector<ColumnRef>> uniqueKeys() const;
  ColumnRef column(int index) const;
  ColumnRef columnByField(const char* fieldName) const;
  // For joins: "alias"."col" AS "alias.col", ... for every column.
  QString selectColumnsSql() const;

  bool operator==(const TableBase& o) const;
  friend size_t qHash(const TableBase& t, size_t seed = 0) {
    return ::qHashMulti(seed, t.aliasedName(), t.sqlName(), reinterpret_cast<quintptr>(t.db_));
  }

 private:
  AppDatabase* db_;
  const TableInfo* info_;
  QString alias_;
};

namespace schema {

struct InsertEnd {};

// C++ field <-> SQL value.
template <class T>
struct Field;
// Stored-type codes of SQLite (SQLITE_INTEGER..SQLITE_TEXT, SQLITE_BLOB).
inline constexpr int kStoredInteger = 1, kStoredReal = 2, kStoredText = 3, kStoredBlob = 4, kStoredNull = 5;

template <>
struct Field<QString> {
  static SqlValue toSql(const QString& v) { return SqlValue(v); }
  static QString fromSql(const SqlValue& v) { return v.toText(); }
  static QString fromCursor(const RowCursor& c, int i, int stored) {
    return stored == kStoredText ? c.text(i) : c.value(i).toText();
  }
};
template <>
struct Field<qint64> {
  static SqlValue toSql(qint64 v) { return SqlValue(v); }
  static qint64 fromSql(const SqlValue& v) { return v.toInteger(); }
  static qint64 fromCursor(const RowCursor& c, int i, int stored) {
    return stored == kStoredInteger ? c.integer(i) : c.value(i).toInteger();
  }
};
template <>
struct Field<double> {
  static SqlValue toSql(double v) { return SqlValue(v); }
  static double fromSql(const SqlValue& v) { return v.toReal(); }
  static double fromCursor(const RowCursor& c, int i, int stored) {
    return stored == kStoredReal || stored == kStoredInteger ? c.real(i) : c.value(i).toReal();
  }
};
template <>
struct Field<QByteArray> {
  static SqlValue toSql(const QByteArray& v) { return SqlValue(v); }
  static QByteArray fromSql(const SqlValue& v) { return v.toBlob(); }
  static QByteArray fromCursor(const RowCursor& c, int i, int stored) {
    return stored == kStoredBlob ? c.blob(i) : c.value(i).toBlob();
  }
};
template <class T>
struct Field<std::optional<T>> {
  static SqlValue toSql(const std::optional<T>& v) { return v ? Field<T>::toSql(*v) : SqlValue(); }
  static std::optional<T> fromSql(const SqlValue& v) {
    if (v.isNull()) return std::nullopt;
    return Field<T>::fromSql(v);
  }
  static std::optional<T> fromCursor(const RowCursor& c, int i, int stored) {
    return Field<T>::fromCursor(c, i, stored);
  }
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Field value equality: doubles by numeric value, optionals both-null or equal.
template <class T>
bool fieldEquals(const T& a, const T& b) {
  if constexpr (std::is_same_v<T, double>) {
    // NaN equals NaN here: a row (and its copies) must equal itself so rows
    // work as keys in hash containers.
    return a == b || (a != a && b != b);
  } else if constexpr (IsOptional<T>::value) {
    if (a.has_value() != b.has_value()) return false;
    return !a.has_value() || fieldEquals(*a, *b);
  } else {
    return a == b;
  }
}

template <class T>
size_t fieldHash(const T& v, size_t seed) {
  if constexpr (IsOptional<T>::value) {
    return v ? fieldHash(*v, seed) : ::qHash(0, seed) ^ 0x9e37;
  } else {
    return ::qHash(v, seed);
  }
}

// Row record helpers -------------------------------------------------------

template <class R>
ValueMap rowValueMap(const R& row) {
  ValueMap map;
  map.reserve(R::tableInfo().columns.size());
  R::forEachField([&](const ColumnInfo& col, auto member) {
    const auto& v = row.*member;
    using T = std::remove_cvref_t<decltype(v)>;
    if constexpr (IsOptional<T>::value) {
      if (!v) return;  // a null field is left out: the column keeps its default
    }
    map.push_back({&col, Field<T>::toSql(v)});
  });
  return map;
}

template <class R>
QString rowText(const R& row) {
  QString s = QString::fromLatin1(R::tableInfo().rowClassName) + u'(';
  bool first = true;
  R::forEachField([&](const ColumnInfo& col, auto member) {
    const auto& v = row.*member;
    using T = std::remove_cvref_t<decltype(v)>;
    if (!first) s += QStringLiteral(", ");
    first = false;
    s += QLatin1String(col.fieldName) + QStringLiteral(": ") + Field<T>::toSql(v).displayText();
  });
  return s + u')';
}

// JSON entries in column order (QJsonObject itself sorts keys).
template <class R>
std::vector<std::pair<QString, SqlValue>> rowJsonEntries(const R& row) {
  std::vector<std::pair<QString, SqlValue>> out;
  R::forEachField([&](const ColumnInfo& col, auto member) {
    const auto& v = row.*member;
    using T = std::remove_cvref_t<decltype(v)>;
    out.emplace_back(col.fieldNameStr(), Field<T>::toSql(v));
  });
  return out;
}

QJsonValue sqlValueToJson(const SqlValue& v);
QString jsonEntriesText(const std::vector<std::pair<QString, SqlValue>>& entries);

template <class R>
QJsonObject rowJson(const R& row) {
  QJsonObject o;
  for (const auto& [k, v] : rowJsonEntries(row)) o.insert(k, sqlValueToJson(v));
  return o;
}

template <class R>
bool rowEquals(const R& a, const R& b) {
  bool eq = true;
  R::forEachField([&](const ColumnInfo&, auto member) {
    if (eq && !fieldEquals(a.*member, b.*member)) eq = false;
  });
  return eq;
}

template <class R>
size_t rowHash(const R& row, size_t seed) {
  size_t h = seed;
  R::forEachField([&](const ColumnInfo&, auto member) { h = fieldHash(row.*member, h * 31 + 7); });
  return h;
}

// Reads a row record from a result row; labels are prefix + "." + SQL name
// when a prefix is given. A NULL in a NOT NULL column fails the read.
[[noreturn]] void throwNullColumn(const TableInfo& info, const ColumnInfo& col);

template <class R>
R readRow(const QueryRow& row, const QString& prefix = {}) {
  R out{};
  const TableInfo& info = R::tableInfo();
  const QString pre = prefix.isEmpty() ? QString() : prefix + u'.';
  R::forEachField([&](const ColumnInfo& col, auto member) {
    using T = std::remove_cvref_t<decltype(out.*member)>;
    const SqlValue& v = pre.isEmpty() ? row.value(QLatin1String(col.sqlName))
                                      : row.value(QString(pre + QLatin1String(col.sqlName)));
    if constexpr (!IsOptional<T>::value) {
      if (v.isNull()) throwNullColumn(info, col);
    }
    out.*member = Field<T>::fromSql(v);
  });
  return out;
}

// Faster reader for whole result sets: column positions resolved once.
template <class R>
class RowReader {
 public:
  explicit RowReader(const ResultColumns* columns, const QString& prefix = {}) {
    const QString pre = prefix.isEmpty() ? QString() : prefix + u'.';
    for (const ColumnInfo& col : R::tableInfo().columns)
      index_.push_back(columns ? columns->indexOf(QString(pre + QLatin1String(col.sqlName))) : -1);
  }
  R read(const QueryRow& row) const {
    static const SqlValue kNull;
    R out{};
    int i = 0;
    R::forEachField([&](const ColumnInfo& col, auto member) {
      using T = std::remove_cvref_t<decltype(out.*member)>;
      const int at = index_[static_cast<size_t>(i++)];
      const SqlValue& v = at < 0 ? kNull : row.at(at);
      if constexpr (!IsOptional<T>::value) {
        if (v.isNull()) throwNullColumn(R::tableInfo(), col);
      }
      out.*member = Field<T>::fromSql(v);
    });
    return out;
  }

 private:
  std::vector<int> index_;
};

// Reads rows straight from a running statement (the typed select path).
template <class R>
class CursorReader {
 public:
  explicit CursorReader(const RowCursor& cursor) {
    const int n = cursor.columnCount();
    for (const ColumnInfo& col : R::tableInfo().columns) {
      int at = -1;
      const QLatin1String name(col.sqlName);
      for (int i = 0; i < n && at < 0; ++i)
        if (cursor.columnName(i) == name) at = i;
      index_.push_back(at);
    }
    lastText_.resize(index_.size());
  }
  R read(const RowCursor& cursor) const {
    R out{};
    size_t i = 0;
    R::forEachField([&](const ColumnInfo& col, auto member) {
      using T = std::remove_cvref_t<decltype(out.*member)>;
      const size_t field = i++;
      const int at = index_[field];
      const int stored = at < 0 ? kStoredNull : cursor.storedType(at);
      if (stored == kStoredNull) {
        if constexpr (!IsOptional<T>::value) throwNullColumn(R::tableInfo(), col);
        else out.*member = std::nullopt;
        return;
      }
      if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, std::optional<QString>>) {
        if (stored == kStoredText) {
          out.*member = cursor.text(at, lastText_[field]);
          return;
        }
      }
      out.*member = Field<T>::fromCursor(cursor, at, stored);
    });
    return out;
  }

 private:
  std::vector<int> index_;
  // Each text column's text of the row before, shared when it repeats.
  mutable std::vector<QString> lastText_;
};

template <class R>
std::vector<R> readRows(const QueryRows& rows, const QString& prefix = {}) {
  std::vector<R> out;
  if (rows.empty()) return out;
  RowReader<R> reader(rows.front().columns(), prefix);
  out.reserve(rows.size());
  for (const QueryRow& r : rows) out.push_back(reader.read(r));
  return out;
}

// Companion helpers --------------------------------------------------------

template <class C>
ValueMap companionValueMap(const C& c) {
  ValueMap map;
  map.reserve(C::Row::tableInfo().columns.size());
  C::forEachField([&](const ColumnInfo& col, auto member) {
    const auto& v = c.*member;
    using T = typename std::remove_cvref_t<decltype(v)>::Type;
    if (v.present()) map.push_back({&col, Field<T>::toSql(v.value())});
  });
  return map;
}

template <class C>
QString companionText(const C& c) {
  QString s = QString::fromLatin1(C::Row::tableInfo().companionClassName) + u'(';
  C::forEachField([&](const ColumnInfo& col, auto member) {
    const auto& v = c.*member;
    using T = typename std::remove_cvref_t<decltype(v)>::Type;
    s += QLatin1String(col.fieldName) + QStringLiteral(": ");
    s += v.present() ? QStringLiteral("Value(") + Field<T>::toSql(v.value()).displayText() + u')'
                     : QStringLiteral("Value.absent()");
    s += QStringLiteral(", ");
  });
  s += QStringLiteral("rowid: ");
  s += c.rowid.present() ? QStringLiteral("Value(") + QString::number(c.rowid.value()) + u')'
                         : QStringLiteral("Value.absent()");
  return s + u')';
}

// Integrity check ----------------------------------------------------------

struct IntegrityProblem {
  QString field;
  QString message;
};
using IntegrityReport = std::vector<IntegrityProblem>;

inline constexpr const char* kNotNullableMessage =
    "This column is not nullable and doesn't have a default value. Null fields thus can't be inserted.";
inline constexpr const char* kRequiredMessage = "This value was required, but isn't present";

// `rawColumns` are SQL names given as raw expressions (the custom form):
// they pass unchecked.
IntegrityReport validateIntegrity(const TableInfo& info, const ValueMap& values, bool inserting,
                                  const QStringList& rawColumns = {});
QString invalidDataMessage(const QString& valueText, const IntegrityReport& report);

// Anything that can be written to a table: its row record or its companion.
template <class X>
concept RowRecord = requires(const X& x) {
  { X::tableInfo() } -> std::same_as<const TableInfo&>;
  typename X::Companion;
};
template <class X>
concept CompanionType = requires(const X& x) {
  typename X::Row;
  { x.rowid.present() } -> std::same_as<bool>;
};

template <class X>
const TableInfo& insertableInfo() {
  if constexpr (CompanionType<X>) return X::Row::tableInfo();
  else return X::tableInfo();
}
template <class X>
ValueMap insertableValueMap(const X& x) {
  if constexpr (CompanionType<X>) return companionValueMap(x);
  else return rowValueMap(x);
}
template <class X>
QString insertableText(const X& x) {
  if constexpr (CompanionType<X>) return companionText(x);
  else return rowText(x);
}

}  // namespace schema
}  // namespace cw

// ---------------------------------------------------------------------------
// Declaration macros.
//
// A table's columns are one list macro, each entry
//   C(fieldName, sql_name, Type, Kind[, "constraint"])
// Type: Text | Integer | Real | Blob
// Kind: Req (NOT NULL, no default: required on insert) | Null (NULL-able)
//       | Def("literal") (NOT NULL with default) | NullDef("literal")

#define CW_CPP_Text QString
#define CW_CPP_Integer qint64
#define CW_CPP_Real double
#define CW_CPP_Blob QByteArray

#define CW_SQLTYPE_Text ::cw::SqlType::Text
#define CW_SQLTYPE_Integer ::cw::SqlType::Integer
#define CW_SQLTYPE_Real ::cw::SqlType::Real
#define CW_SQLTYPE_Blob ::cw::SqlType::Blob

#define CW_PP_IDENT(T) T
#define CW_PP_OPTIONAL(T) std::optional<T>
#define CW_PP_EMPTY1(a)
#define CW_PP_EMPTY2(a, b)

// Field type per kind: CW_FT_##Kind(T)
#define CW_FT_Req(T) T
#define CW_FT_Null(T) std::optional<T>
#define CW_FT_Def(lit) CW_PP_IDENT
#define CW_FT_NullDef(lit) CW_PP_OPTIONAL

#define CW_NULLABLE_Req false
#define CW_NULLABLE_Null true
#define CW_NULLABLE_Def(lit) false
#define CW_NULLABLE_NullDef(lit) true

#define CW_DEFAULT_Req nullptr
#define CW_DEFAULT_Null nullptr
#define CW_DEFAULT_Def(lit) lit
#define CW_DEFAULT_NullDef(lit) lit

// Insert-form parameters: only required columns.
#define CW_PARAM_Req(T, f) const T& f##_,
#define CW_PARAM_Null(T, f)
#define CW_PARAM_Def(lit) CW_PP_EMPTY2
#define CW_PARAM_NullDef(lit) CW_PP_EMPTY2
#define CW_ASSIGN_Req(f) c.f = f##_;
#define CW_ASSIGN_Null(f)
#define CW_ASSIGN_Def(lit) CW_PP_EMPTY1
#define CW_ASSIGN_NullDef(lit) CW_PP_EMPTY1

#define CW_CONSTRAINT_PICK(x, ...) x
#define CW_CONSTRAINT(...) CW_CONSTRAINT_PICK(__VA_OPT__(__VA_ARGS__, ) nullptr)

#define CW_FIELD_TYPE(Type, Kind) CW_FT_##Kind(CW_CPP_##Type)

#define CW_ROW_FIELD(field, sql, Type, Kind, ...) CW_FIELD_TYPE(Type, Kind) field{};
#define CW_COMPANION_FIELD(field, sql, Type, Kind, ...) ::cw::Value<CW_FIELD_TYPE(Type, Kind)> field;
#define CW_COLUMN_INFO(field, sql, Type, Kind, ...) \
  ::cw::ColumnInfo{#sql, #field, CW_SQLTYPE_##Type, CW_NULLABLE_##Kind, CW_DEFAULT_##Kind, CW_CONSTRAINT(__VA_ARGS__)},
#define CW_VISIT_FIELD(field, sql, Type, Kind, ...) f(cwCols_[cwIndex_++], &Self::field);
#define CW_INSERT_PARAM(field, sql, Type, Kind, ...) CW_PARAM_##Kind(CW_CPP_##Type, field)
#define CW_INSERT_ASSIGN(field, sql, Type, Kind, ...) CW_ASSIGN_##Kind(field)
#define CW_COLUMN_GETTER(field, sql, Type, Kind, ...) \
  ::cw::ColumnRef field() const { return columnByField(#field); }

#define CW_DECLARE_ROW(TableName, RowName, ROW_TEXT_NAME, sql_name, COMPANION_NAME, COLUMNS, ...)        \
  struct TableName##Companion;                                                                          \
  class TableName##Table;                                                                               \
  struct RowName {                                                                                      \
    COLUMNS(CW_ROW_FIELD)                                                                               \
    using Self = RowName;                                                                               \
    using Table = TableName##Table;                                                                     \
    using Companion = TableName##Companion;                                                             \
    static const ::cw::TableInfo& tableInfo() {                                                         \
      static const ::cw::ColumnInfo cols[] = {COLUMNS(CW_COLUMN_INFO)};                                 \
      static const ::cw::TableInfo info{#sql_name, ROW_TEXT_NAME, COMPANION_NAME, cols,                 \
                                        ::cw::schema::uniqueKeyList({__VA_ARGS__})};                    \
      return info;                                                                                      \
    }                                                                                                   \
    template <class F>                                                                                  \
    static void forEachField(F&& f) {                                                                   \
      const auto cwCols_ = tableInfo().columns;                                                         \
      size_t cwIndex_ = 0;                                                                              \
      COLUMNS(CW_VISIT_FIELD)                                                                           \
    }                                                                                                   \
    ::cw::ValueMap toColumns() const { return ::cw::schema::rowValueMap(*this); }                       \
    QJsonObject toJson() const { return ::cw::schema::rowJson(*this); }                                 \
    QString toString() const { return ::cw::schema::rowText(*this); }                                   \
    bool operator==(const RowName& o) const { return this == &o || ::cw::schema::rowEquals(*this, o); } \
    friend size_t qHash(const RowName& r, size_t seed = 0) { return ::cw::schema::rowHash(r, seed); }   \
  };

#define CW_DECLARE_COMPANION(TableName, RowName, COLUMNS)                                                  \
  struct TableName##Companion {                                                                           \
    COLUMNS(CW_COMPANION_FIELD)                                                                           \
    ::cw::Value<qint64> rowid;                                                                            \
    using Self = TableName##Companion;                                                                    \
    using Row = RowName;                                                                                  \
    static TableName##Companion insert(COLUMNS(CW_INSERT_PARAM)::cw::schema::InsertEnd = {}) {             \
      TableName##Companion c;                                                                             \
      COLUMNS(CW_INSERT_ASSIGN)                                                                           \
      return c;                                                                                           \
    }                                                                                                     \
    template <class F>                                                                                    \
    static void forEachField(F&& f) {                                                                     \
      const auto cwCols_ = RowName::tableInfo().columns;                                                  \
      size_t cwIndex_ = 0;                                                                                \
      COLUMNS(CW_VISIT_FIELD)                                                                             \
    }                                                                                                     \
    ::cw::ValueMap toColumns() const { return ::cw::schema::companionValueMap(*this); }                   \
    QString toString() const { return ::cw::schema::companionText(*this); }                               \
    bool operator==(const Self& o) const;                                                                 \
    friend size_t qHash(const Self& c, size_t seed = 0) { return ::cw::schema::valueMapHash(c.toColumns(), seed); } \
  };                                                                                                      \
  inline bool TableName##Companion::operator==(const Self& o) const {                                     \
    return ::cw::schema::valueMapEquals(toColumns(), o.toColumns());                                      \
  }

#define CW_DECLARE_TABLE_TYPE(TableName, RowName, COLUMNS, ALIAS_METHOD)                   \
  class TableName##Table : public ::cw::TableBase {                                         \
   public:                                                                                  \
    using Row = RowName;                                                                    \
    explicit TableName##Table(::cw::AppDatabase* db, QString alias = {})                   \
        : TableBase(db, RowName::tableInfo(), std::move(alias)) {}                          \
    ALIAS_METHOD(TableName)                                                                 \
    COLUMNS(CW_COLUMN_GETTER)                                                               \
  };

#define CW_ALIAS_METHOD(TableName)                                               \
  TableName##Table createAlias(const QString& alias) const {                      \
    return TableName##Table(attachedDatabase(), alias);                           \
  }
#define CW_NO_ALIAS_METHOD(TableName)

// A table with row record, companion and table type. Extra arguments name
// single-column unique keys.
#define CW_DECLARE_TABLE(TableName, RowName, sql_name, COLUMNS, ...) \
  CW_DECLARE_TABLE_AS(TableName, RowName, #RowName, sql_name, COLUMNS, __VA_ARGS__)

// The same where the row record's C++ name must differ from the name its
// text forms print (the printed name would clash with another type).
#define CW_DECLARE_TABLE_AS(TableName, RowName, ROW_TEXT_NAME, sql_name, COLUMNS, ...)                      \
  CW_DECLARE_ROW(TableName, RowName, ROW_TEXT_NAME, sql_name, #TableName "Companion", COLUMNS, __VA_ARGS__) \
  CW_DECLARE_COMPANION(TableName, RowName, COLUMNS)                                                         \
  CW_DECLARE_TABLE_TYPE(TableName, RowName, COLUMNS, CW_ALIAS_METHOD)

// A table the system only creates and reads: no companion, no alias copy.
#define CW_DECLARE_READONLY_TABLE(TableName, RowName, sql_name, COLUMNS) \
  struct TableName##Companion {};                                          \
  CW_DECLARE_ROW(TableName, RowName, #RowName, sql_name, nullptr, COLUMNS) \
  CW_DECLARE_TABLE_TYPE(TableName, RowName, COLUMNS, CW_NO_ALIAS_METHOD)

namespace cw::schema {
std::vector<QStringList> uniqueKeyList(std::initializer_list<const char*> names);
bool valueMapEquals(const ValueMap& a, const ValueMap& b);
size_t valueMapHash(const ValueMap& m, size_t seed);
}  // namespace cw::schema
