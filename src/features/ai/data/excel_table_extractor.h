#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "core/errors.h"
#include "platform/xlsx_reader.h"

namespace cw {

// Why a workbook gives no tables; the message is shown unchanged.
class ExcelExtractException : public Error {
 public:
  using Error::Error;
  QString kind() const override { return QStringLiteral("ExcelExtractException"); }
};

// One table of a workbook as CSV text, numbered per sheet from 0.
struct ExcelTable {
  QString sheetName;
  int tableIndex = 0;
  QString csv;
};

// The workbook's tables for a prompt: at most 20, 200 rows each and 32,000
// characters in all. Throws ExcelExtractException when the file is too big,
// unreadable or holds nothing.
std::vector<ExcelTable> extractTablesFromBytes(const QByteArray& bytes);

namespace excel {
inline constexpr qint64 kMaxWorkbookBytes = 10'485'760;
inline constexpr int kMaxTables = 20;
inline constexpr int kMaxRowsPerTable = 200;
inline constexpr int kMaxTotalChars = 32'000;

// A row of a table: cells by column (absent ones are blank); `width` is the
// sheet's column count.
struct Row {
  const std::map<int, XlsxCell>* cells = nullptr;  // null: a row that holds nothing
  int width = 0;
};

// Rows cut into tables: two or more blank rows end one; blank rows belong to none.
std::vector<std::vector<Row>> splitIntoTableGroups(const std::vector<Row>& rows);
// The first 200 rows as CSV, every line as wide as the widest one; "" without columns.
QString rowGroupToCsv(const std::vector<Row>& group);
QString cellString(const XlsxCell* cell);
// Quoted (inner quotes doubled) only for a comma, a double quote or a line feed.
QString csvEscape(const QString& text);
}  // namespace excel

}  // namespace cw
