/*
 * Inserts one row with just the required columns into each table of CW_ALL_TABLES, reads it back
 * by primary key and compares every column with a sample, the declared default or NULL. roundTrip
 * drives this. sampleValue gives the same value each time it is asked about a column, so the
 * insert, the key lookup and the final comparison agree without handing values to each other. A
 * second test pins the class names that rows, table infos and the refusal message print.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "schema_support.h"
#include "support/temp_dir.h"

using namespace cw;
using namespace cw::test;

namespace {

// The last branch serves blobs. Its length of 3 is spelled out because the bytes include a zero,
// where a plain C string would end after one byte.
template <class T>
T sampleValue(const ColumnInfo& col) {
  if constexpr (std::is_same_v<T, QString>)
    return QStringLiteral("rt-") + col.sqlNameStr();
  else if constexpr (std::is_same_v<T, qint64>)
    return 7;
  else if constexpr (std::is_same_v<T, double>)
    return 2.5;
  else
    return QByteArray("\x01\x00\x02", 3);
}

QString sqlLiteral(const SqlValue& v) {
  if (v.isText()) return u'\'' + v.text() + u'\'';
  // Hex carries the zero byte through the SQL text: 01 00 02 becomes X'010002'.
  if (v.isBlob()) return QStringLiteral("X'") + QString::fromLatin1(v.blob().toHex()) + u'\'';
  return v.displayText();
}

// What a column must read back as after an insert that gave only the
// required columns: the sample, the declared default, or NULL.
SqlValue expectedValue(const ColumnInfo& col, const SqlValue& sample) {
  if (col.required()) return sample;
  if (!col.defaultLiteral) return SqlValue();
  const QString lit = QLatin1String(col.defaultLiteral);
  // A quoted default loses its first and last character: 'abc' is 5 long, so mid(1, 3) leaves abc.
  if (lit.startsWith(u'\'')) return SqlValue(lit.mid(1, lit.size() - 2));
  // The column type decides, not the look of the literal, so a REAL default written as 0 still
  // becomes a double.
  if (col.type == SqlType::Real) return SqlValue(lit.toDouble());
  return SqlValue(lit.toLongLong());
}

template <class Row>
void roundTrip(AppDatabase& db) {
  const TableInfo& info = Row::tableInfo();
  SCOPED_TRACE(info.sqlName);
  SqlValue key;
  if constexpr (std::is_empty_v<typename Row::Companion>) {
    // No companion: the raw insert form, required columns only.
    std::vector<std::pair<QString, QString>> values;
    Row::forEachField([&](const ColumnInfo& col, auto member) {
      using T = std::remove_cvref_t<decltype(std::declval<Row>().*member)>;
      // Optional fields must drop out at compile time: sampleValue has no branch for them, and
      // required() alone is a runtime test that would still instantiate it.
      if constexpr (!schema::IsOptional<T>::value) {
        if (col.required())
          values.emplace_back(col.sqlNameStr(), sqlLiteral(schema::Field<T>::toSql(sampleValue<T>(col))));
      }
    });
    db.insertRaw(info, values);
  } else {
    typename Row::Companion c;
    Row::Companion::forEachField([&](const ColumnInfo& col, auto member) {
      using T = typename std::remove_cvref_t<decltype(c.*member)>::Type;
      if constexpr (!schema::IsOptional<T>::value) {
        if (col.required()) c.*member = sampleValue<T>(col);
      }
    });
    db.insert(c);
  }
  Row::forEachField([&](const ColumnInfo& col, auto member) {
    using T = std::remove_cvref_t<decltype(std::declval<Row>().*member)>;
    // Compares addresses, so forEachField must pass the very ColumnInfo that primaryKey() refers
    // to. With a copy, key would stay NULL, and "= NULL" matches no row.
    if (&col == &info.primaryKey()) {
      if constexpr (!schema::IsOptional<T>::value) key = schema::Field<T>::toSql(sampleValue<T>(col));
    }
  });
  const auto rows = db.select<Row>(QStringLiteral("WHERE \"%1\" = ?").arg(info.primaryKey().sqlNameStr()), {key});
  // A failure leaves roundTrip before front() is called on an empty result; the calling test still
  // goes on to the next table.
  ASSERT_EQ(rows.size(), 1u);
  const Row& row = rows.front();
  int checked = 0;
  Row::forEachField([&](const ColumnInfo& col, auto member) {
    using T = std::remove_cvref_t<decltype(row.*member)>;
    SqlValue sample;
    if constexpr (!schema::IsOptional<T>::value) sample = schema::Field<T>::toSql(sampleValue<T>(col));
    EXPECT_EQ(schema::Field<T>::toSql(row.*member), expectedValue(col, sample)) << col.sqlName;
    ++checked;
  });
  // Catches a column that is listed in the table info but not visited by forEachField, which the
  // loop itself can't notice.
  EXPECT_EQ(checked, static_cast<int>(info.columns.size()));
  EXPECT_TRUE(row.toString().startsWith(QLatin1String(info.rowClassName) + u'('));
  EXPECT_EQ(row, rows.front());
}

}  // namespace

TEST(RoundTrip, RequiredColumnsAloneReadBackWithTheirDefaultsInEveryTable) {
  // Declared before db, so that db is destroyed first.
  TempDir dir;
  auto db = openDatabase(dir.file(QStringLiteral("rt.db")));
  int tables = 0;
#define CW_ROUND_TRIP(Type, accessor)          \
  roundTrip<Type##Table::Row>(*db);            \
  EXPECT_EQ(&db->accessor(), &db->accessor()); \
  ++tables;
  CW_ALL_TABLES(CW_ROUND_TRIP)
#undef CW_ROUND_TRIP
  EXPECT_EQ(tables, 53);
}

TEST(RoundTrip, IrregularRowNamesPrintAsFixed) {
  struct Case {
    const TableInfo& info;
    const char* row;
    const char* companion;
  };
  const Case cases[] = {
      {CcPaymentBatche::tableInfo(), "CcPaymentBatche", "CcPaymentBatchesCompanion"},
      {CryptoCostBasi::tableInfo(), "CryptoCostBasi", "CryptoCostBasisCompanion"},
      {AppConfigData::tableInfo(), "AppConfigData", "AppConfigCompanion"},
      {MoneyReceivedData::tableInfo(), "MoneyReceivedData", "MoneyReceivedCompanion"},
      {LoansGivenData::tableInfo(), "LoansGivenData", "LoansGivenCompanion"},
      {MerchantCategoryMapData::tableInfo(), "MerchantCategoryMapData", "MerchantCategoryMapCompanion"},
      {QuestStateData::tableInfo(), "QuestStateData", "QuestStateCompanion"},
      {OnboardingStateData::tableInfo(), "OnboardingStateData", "OnboardingStateCompanion"},
      {ErrorLogData::tableInfo(), "ErrorLogData", "ErrorLogCompanion"},
      {SubscriptionRow::tableInfo(), "Subscription", "SubscriptionsCompanion"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.info.rowClassName, c.row);
    EXPECT_STREQ(c.info.companionClassName, c.companion);
  }
  EXPECT_EQ(Task::tableInfo().companionClassName, nullptr);
  EXPECT_EQ(FinancialShortcut::tableInfo().companionClassName, nullptr);

  SubscriptionsCompanion missing;
  missing.id = QStringLiteral("s1");
  // Only InvalidDataError is caught; a normal return reaches FAIL, and another exception type
  // fails the test by escaping.
  try {
    TempDir dir;
    auto db = openDatabase(dir.file(QStringLiteral("names.db")));
    db->insert(missing);
    FAIL() << "insert without the required values must be refused";
  } catch (const InvalidDataError& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Sorry, SubscriptionsCompanion(id: Value(s1), name: ")));
    EXPECT_TRUE(e.message().contains(QStringLiteral("• name: This value was required, but isn't present\n")));
  }
  CryptoCostBasi basis;
  EXPECT_TRUE(basis.toString().startsWith(QStringLiteral("CryptoCostBasi(id: ")));
  SubscriptionRow sub;
  EXPECT_TRUE(sub.toString().startsWith(QStringLiteral("Subscription(id: ")));
}
