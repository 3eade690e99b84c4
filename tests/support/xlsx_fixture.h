#pragma once

#include <QByteArray>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include "platform/xlsx_reader.h"
#include "support/temp_dir.h"

namespace cw::test {

// A workbook built with the xlsx writer; `fill` writes its sheets.
inline QByteArray writtenWorkbook(const std::function<void(lxw_workbook*)>& fill) {
  TempDir dir;
  const QByteArray path = dir.file("book.xlsx").toUtf8();
  lxw_workbook* book = workbook_new(path.constData());
  fill(book);
  EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
  QFile f(QString::fromUtf8(path));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

// A read-back cell, or an empty text cell where the sheet holds none.
inline const XlsxCell& xlsxCellAt(const XlsxSheet& sheet, int row, int column) {
  static const XlsxCell none;
  const auto r = sheet.rows.find(row);
  if (r == sheet.rows.end()) return none;
  const auto c = r->second.find(column);
  return c == r->second.end() ? none : c->second;
}

// A number cell's value, whole or not.
inline double xlsxNumber(const XlsxCell& cell) {
  return cell.kind == XlsxCell::Kind::Integer ? double(cell.integer) : cell.real;
}

}  // namespace cw::test
