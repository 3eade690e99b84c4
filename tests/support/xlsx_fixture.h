#pragma once

#include <QByteArray>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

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

}  // namespace cw::test
