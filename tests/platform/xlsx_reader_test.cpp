/*
 * Checks how XlsxWorkbook turns spreadsheet bytes into cells and rows, and where it stops once a
 * reading allowance runs out. One workbook is written by libxlsxwriter; the others are built from
 * XML typed here, which can leave out row numbers and references or break off inside a tag. Each
 * test decodes a book and then reads it as a whole sheet, row by row through a visitor, or both.
 * Running out of allowance is expected to show as a state or return value, not as an exception.
 */
#include <gtest/gtest.h>

#include "platform/xlsx_reader.h"
#include "support/xlsx_fixture.h"
#include "support/zip_parts.h"

namespace cw::test {
namespace {

TEST(XlsxReader, CellsCarryTheirNumberFormatAndFormulasTheirStoredResult) {
  const QByteArray book = writtenWorkbook([](lxw_workbook* b) {
    lxw_worksheet* s = workbook_add_worksheet(b, "Formats");
    lxw_format* money = workbook_add_format(b);
    format_set_num_format(money, "\"$\"#,##0.00");
    lxw_format* share = workbook_add_format(b);
    format_set_num_format(share, "0.0%");
    lxw_format* builtIn = workbook_add_format(b);
    // Only the index is set here, with no format text, so the "0.00%" expected below has to come
    // from the reader's own knowledge of the built-in codes.
    format_set_num_format_index(builtIn, 10);
    lxw_format* day = workbook_add_format(b);
    format_set_num_format(day, "yyyy-mm-dd");
    worksheet_write_number(s, 0, 0, 1850, money);
    worksheet_write_number(s, 0, 1, 0.344, share);
    worksheet_write_number(s, 0, 2, 0.5, builtIn);
    worksheet_write_number(s, 0, 3, 46024, day);
    worksheet_write_number(s, 0, 4, 7, nullptr);
    // The writer stores the given 1843 (1850 - 7) beside the formula without computing it. The
    // reader is to hand back the formula without its equals sign and this number as the cached
    // value.
    worksheet_write_formula_num(s, 0, 5, "=A1-E1", money, 1843);
    worksheet_write_string(s, 0, 6, "text", nullptr);
  });
  const XlsxWorkbook wb = XlsxWorkbook::decode(book);
  const XlsxSheet sheet = *wb.sheet("Formats");

  const struct {
    int column;
    XlsxCell::Kind kind;
    QString format;
  } cases[] = {
      {0, XlsxCell::Kind::Integer, "\"$\"#,##0.00"},
      {1, XlsxCell::Kind::Real, "0.0%"},
      {2, XlsxCell::Kind::Real, "0.00%"},
      {3, XlsxCell::Kind::Date, "yyyy-mm-dd"},
      {4, XlsxCell::Kind::Integer, "General"},
      {5, XlsxCell::Kind::Formula, "\"$\"#,##0.00"},
      {6, XlsxCell::Kind::Text, "General"},
  };
  // The kind follows from the value as well as the format: 1850 stays an Integer although its
  // format shows two decimals, while 46024 becomes a Date only through its format. A cell written
  // without a format reports "General".
  for (const auto& c : cases) {
    const XlsxCell& cell = xlsxCellAt(sheet, 0, c.column);
    EXPECT_EQ(cell.kind, c.kind) << c.column;
    EXPECT_EQ(cell.numberFormat, c.format) << c.column;
  }
  EXPECT_EQ(xlsxCellAt(sheet, 0, 3).date, QDate(2026, 1, 2));
  EXPECT_EQ(xlsxCellAt(sheet, 0, 3).real, 46024);  // the serial as stored
  EXPECT_EQ(xlsxCellAt(sheet, 0, 5).text, "A1-E1");
  ASSERT_TRUE(xlsxCellAt(sheet, 0, 5).cachedValue.has_value());
  EXPECT_EQ(xlsxCellAt(sheet, 0, 5).cachedValue->toDouble(), 1843);
  EXPECT_FALSE(xlsxCellAt(sheet, 0, 6).cachedValue.has_value());
  EXPECT_EQ(xlsxBuiltInFormatCode(14), "mm-dd-yy");
  // An index that has no built-in code gives an empty text, not "General".
  EXPECT_EQ(xlsxBuiltInFormatCode(200), "");
}

TEST(XlsxReader, RowsArriveInFileOrderUntilTheVisitorStops) {
  // Row numbers and references count from 1 or A in the file but from 0 in the results: A2 and C2
  // become row 1, columns 0 and 2, and B5 places its unnumbered row at index 4. The row after it,
  // with no references at all, then lands at index 5.
  const QByteArray rows =
      "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"C2\" t=\"inlineStr\"><is><t>x</t></is></c></row>"
      "<row><c r=\"B5\"><v>2</v></c></row>"  // no number: its first cell's
      "<row><c><v>3</v></c><c><v>4</v></c></row>"  // no references: the next row, columns in turn
      "<row r=\"9\"><c r=\"A9\"><v>5</v></c></row>";
  const XlsxWorkbook wb = XlsxWorkbook::decode(handWorkbook(rows));
  std::vector<std::pair<int, std::vector<int>>> seen;
  // The row is recorded before the count is compared, so the row that stops the reading is also in
  // seen: with a count of 2, the second call returns false and two rows are kept. Clearing first
  // lets the same visitor run again.
  const auto visitUpTo = [&](size_t count) {
    seen.clear();
    return wb.readRows("Data", [&](const XlsxRow& row) {
      std::vector<int> columns;
      for (const auto& [column, cell] : row.cells) columns.push_back(column);
      seen.emplace_back(row.index, columns);
      return seen.size() < count;
    });
  };
  EXPECT_EQ(visitUpTo(99), XlsxWorkbook::ReadEnd::Finished);
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::vector<int>>>{{1, {0, 2}}, {4, {1}}, {5, {0, 1}}, {8, {0}}}));
  EXPECT_EQ(visitUpTo(2), XlsxWorkbook::ReadEnd::Stopped);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(wb.readRows("Other", [](const XlsxRow&) { return true; }), std::nullopt);
  const XlsxSheet sheet = *wb.sheet("Data");
  // The counts are the last index plus one, not the number of rows present: four rows exist, but
  // the last is r="9", and the widest cell is in column C.
  EXPECT_EQ(sheet.rowCount, 9);
  EXPECT_EQ(sheet.columnCount, 3);
  EXPECT_EQ(xlsxCellAt(sheet, 5, 1).integer, 4);
}

TEST(XlsxReader, TheReadingLimitEndsEveryLaterReadingWhereItIs) {
  QByteArray rows;
  // Each row takes 26 bytes, the tenth 27, so the rows alone come to 261 bytes and a limit of 150
  // must end before the last of them.
  for (int r = 1; r <= 10; ++r) rows += "<row><c><v>" + QByteArray::number(r) + "</v></c></row>";
  const QByteArray book = handWorkbook(rows);
  struct Case {
    const char* name;
    qint64 elements, bytes;
    int rows;
  };
  // Opening the sheet costs its share, worksheet and sheetData come next;
  // each row takes three (row, c, v).
  constexpr qint64 opened = XlsxWorkbook::kElementsPerSheetOpened;
  // The first limit pays for the opening, the two outer elements, four whole rows (12) and then
  // only the row and c of the fifth, which therefore must not reach the visitor. Zero rows in the
  // bytes case means that the exact number is not checked.
  for (const Case& c : {Case{"elements", opened + 2 + 3 * 4 + 2, 1'000'000, 4}, Case{"bytes", 1'000'000, 150, 0}}) {
    SCOPED_TRACE(c.name);
    // Decoded afresh for each case, because a spent limit stays spent in the workbook object.
    XlsxWorkbook wb = XlsxWorkbook::decode(book);
    wb.limitReading(c.elements, c.bytes);
    int visited = 0;
    EXPECT_EQ(wb.readRows("Data", [&](const XlsxRow&) { return ++visited > 0; }), XlsxWorkbook::ReadEnd::LimitReached);
    if (c.rows) EXPECT_EQ(visited, c.rows);
    EXPECT_LT(visited, 10);
    // The second reading uses the same object and must not start over with a new allowance.
    EXPECT_EQ(wb.readRows("Data", [](const XlsxRow&) { return true; }), XlsxWorkbook::ReadEnd::LimitReached);
  }
}

// Past the point where the describing parts' allowance ends, each part
// holds XML no reader can take: reading on would fail.
TEST(XlsxReader, TheDescribingPartsAreReadNoFurtherThanTheirAllowance) {
  const QByteArray broken = "<xf numFmtId=";
  const QByteArray cells =
      "<row r=\"1\"><c r=\"A1\" s=\"0\"><v>46024</v></c><c r=\"B1\" s=\"299999\"><v>7</v></c></row>";
  // Cell format 0 is the date format and the plain ones follow it. Text placed before cellXfs can
  // use up the allowance before even format 0 is read.
  const auto styles = [](const QByteArray& beforeCellXfs, int plainFormats, const QByteArray& tail) -> QByteArray {
    QByteArray xml = "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/></numFmts>" +
                     beforeCellXfs + "<cellXfs><xf numFmtId=\"164\"/>";
    for (int i = 0; i < plainFormats; ++i) xml += "<xf numFmtId=\"0\"/>";
    return xml + tail;
  };
  struct Case {
    const char* name;
    QByteArray styles;
    XlsxCell::Kind first;  // A1, in the first cell format when it was read
  };
  // In the first case elements run out after format 0 was read, so A1 is still a date. In the
  // second a huge comment uses up the bytes first, so A1 falls back to a plain integer.
  const Case cases[] = {
      {"elements", styles({}, int(XlsxWorkbook::kMaxDescribingElements), broken), XlsxCell::Kind::Date},
      {"bytes", styles("<!--" + QByteArray(int(XlsxWorkbook::kMaxDescribingBytes), 'x') + "-->", 1, broken),
       XlsxCell::Kind::Integer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<XlsxWorkbook> wb;
    // The optional is declared outside because the macro runs its statement in a scope of its own,
    // and the workbook is needed afterwards.
    ASSERT_NO_THROW(wb.emplace(XlsxWorkbook::decode(handWorkbook(cells, {}, false, c.styles))));
    EXPECT_TRUE(wb->limitReached());
    const XlsxSheet sheet = *wb->sheet("Data");
    EXPECT_EQ(xlsxCellAt(sheet, 0, 0).kind, c.first);
    // A cell in a format past the allowance reads as a plain number.
    EXPECT_EQ(xlsxCellAt(sheet, 0, 1).kind, XlsxCell::Kind::Integer);
    EXPECT_EQ(xlsxCellAt(sheet, 0, 1).numberFormat, "General");
  }

  // Each sheet listed costs as much as opening one.
  const int listed = int(XlsxWorkbook::kMaxDescribingElements / XlsxWorkbook::kElementsPerSheetOpened) + 10;
  std::optional<XlsxWorkbook> many;
  ASSERT_NO_THROW(many.emplace(XlsxWorkbook::decode(listedSheetsWorkbook(emptySheetList(listed) + broken, {}))));
  EXPECT_TRUE(many->limitReached());
  const QStringList names = many->sheetNames();
  EXPECT_GT(names.size(), listed - 100);
  EXPECT_LT(names.size(), listed);
  EXPECT_EQ(names.front(), "S0");
  // Reaching the describing limit does not block the cells: a sheet that made it into the list is
  // still read to its end, while one beyond the cut is unknown.
  EXPECT_EQ(many->readRows("S0", [](const XlsxRow&) { return true; }), XlsxWorkbook::ReadEnd::Finished);
  EXPECT_EQ(many->readRows(QStringLiteral("S%1").arg(listed - 1), [](const XlsxRow&) { return true; }), std::nullopt);

  // A workbook read in full reached no limit.
  const XlsxWorkbook small = XlsxWorkbook::decode(handWorkbook(cells, {}, false, styles({}, 1, "</cellXfs></styleSheet>")));
  EXPECT_FALSE(small.limitReached());
  EXPECT_EQ(xlsxCellAt(*small.sheet("Data"), 0, 0).kind, XlsxCell::Kind::Date);
}

}  // namespace
}  // namespace cw::test
