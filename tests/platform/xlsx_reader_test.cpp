#include <gtest/gtest.h>

#include "platform/xlsx_reader.h"
#include "support/xlsx_fixture.h"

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
    format_set_num_format_index(builtIn, 10);
    lxw_format* day = workbook_add_format(b);
    format_set_num_format(day, "yyyy-mm-dd");
    worksheet_write_number(s, 0, 0, 1850, money);
    worksheet_write_number(s, 0, 1, 0.344, share);
    worksheet_write_number(s, 0, 2, 0.5, builtIn);
    worksheet_write_number(s, 0, 3, 46024, day);
    worksheet_write_number(s, 0, 4, 7, nullptr);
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
  EXPECT_EQ(xlsxBuiltInFormatCode(200), "");
}

}  // namespace
}  // namespace cw::test
