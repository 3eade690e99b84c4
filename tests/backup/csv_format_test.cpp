/*
 * Pins the text rules of the backup's CSV in both directions: how reals and cells are written, and
 * how text is split into rows, matched to column names and read as values. Tables of cases compare
 * exact text, and each real is also parsed back. The tests share no state and need no database.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/database/sql_value.h"
#include "features/export/backup_csv_utils.h"

namespace cw {
namespace {

TEST(BackupCsvFormat, RealsUseTheShortestRoundTripText) {
  // Whole numbers keep ".0". The exponent form starts below 0.000001 and above 1e20: 1e-7 and
  // 1.5e+21 use it, while 0.000001 and 1e20 are written out.
  const std::pair<double, const char*> cases[] = {
      {100.0, "100.0"}, {0.1, "0.1"}, {1e-7, "1e-7"}, {-0.0, "-0.0"}, {0.000001, "0.000001"},
      {1e20, "100000000000000000000.0"}, {1.5e21, "1.5e+21"}, {-2.5e-8, "-2.5e-8"}, {123.456, "123.456"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"}, {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(shortestDouble(value), QString::fromLatin1(text));
    const auto back = csvParseDouble(QString::fromLatin1(text));
    ASSERT_TRUE(back);
    // NaN never equals itself, so it is only required to parse. -0.0 equals 0.0, so its sign is
    // checked by the text alone.
    if (value == value) EXPECT_EQ(*back, value) << text;
  }
}

TEST(BackupCsvFormat, CellsAreQuotedOnlyWhenTheyMustBe) {
  EXPECT_EQ(csvCell(QStringLiteral(" plain ")), QStringLiteral(" plain "));
  EXPECT_EQ(csvCell(QStringLiteral("a,b")), QStringLiteral("\"a,b\""));
  EXPECT_EQ(csvCell(QStringLiteral("say \"hi\"")), QStringLiteral("\"say \"\"hi\"\"\""));
  EXPECT_EQ(csvCell(QStringLiteral("two\nlines")), QStringLiteral("\"two\nlines\""));
  EXPECT_EQ(csvCell(QStringLiteral("bare\rcr")), QStringLiteral("\"bare\rcr\""));
  EXPECT_EQ(toCsv({QStringLiteral("id"), QStringLiteral("amount"), QStringLiteral("hidden_at")},
                  {{SqlValue(QStringLiteral("x")), SqlValue(100.0), SqlValue()}}),
            QStringLiteral("id,amount,hidden_at\nx,100.0,\n"));
  EXPECT_EQ(toCsv({QStringLiteral("id")}, {}), QStringLiteral("id\n"));
}

TEST(BackupCsvFormat, ParsingLineEndsQuotesAndEmptyLines) {
  struct Case {
    const char* text;
    std::vector<QStringList> rows;
  };
  // An empty line gives no row, but a quoted empty cell gives a row of one empty field. A quote
  // inside a cell also protects commas: ab"c,d"e is the one field abc,de.
  const Case cases[] = {
      {"a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
      {"a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
      {"a\n\rb", {{"a"}, {"b"}}},
      {"a\n\n\nb\n", {{"a"}, {"b"}}},
      {"\r\n\n\r", {}},
      {"\"\"\n,\n", {{""}, {"", ""}}},
      {"\"x, \"\"y\"\"\r\nz\",2", {{"x, \"y\"\r\nz", "2"}}},
      {"ab\"c,d\"e,f", {{"abc,de", "f"}}},
      {"\"open", {{"open"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseCsv(QString::fromLatin1(c.text)), c.rows) << c.text;
}

TEST(BackupCsvFormat, RowMapAndCellReads) {
  // A repeated column takes its last value, and a row shorter than the header leaves the remaining
  // columns out of the map.
  const auto map = rowMap({"a", "b", "a", "c"}, {"1", "2", "3"});
  EXPECT_EQ(map.value("a"), QStringLiteral("3"));
  EXPECT_FALSE(map.contains("c"));
  EXPECT_EQ(csvParseInt(QStringLiteral("abc")), std::nullopt);
  EXPECT_EQ(csvParseInt(QString()), std::nullopt);
  EXPECT_EQ(csvParseInt(QStringLiteral("-42")), -42);
  EXPECT_EQ(csvNullable(QString()), std::nullopt);
  EXPECT_THROW(csvRequireInt(QString()), FormatError);
  EXPECT_THROW(csvRequireDouble(QStringLiteral("abc")), FormatError);
}

}  // namespace
}  // namespace cw
