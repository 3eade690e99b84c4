#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <stop_token>
#include <vector>

#include "base/errors.h"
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
// characters in all. Sheets are read as a stream, and reading stops once
// that much is held or the reading limits below are spent, so a workbook
// costs what is kept, not what it holds. Throws ExcelExtractException when
// the file is too big, unreadable or holds nothing.
std::vector<ExcelTable> extractTablesFromBytes(const QByteArray& bytes);
// The same, ending early with none once `stop` is requested.
std::optional<std::vector<ExcelTable>> extractTablesFromBytes(const QByteArray& bytes, std::stop_token stop);

namespace excel {
inline constexpr qint64 kMaxWorkbookBytes = 10'485'760;
inline constexpr int kMaxTables = 20;
inline constexpr int kMaxRowsPerTable = 200;
inline constexpr int kMaxTotalChars = 32'000;
// What one extraction reads at most, over all sheets and the shared strings:
// XML elements (a number cell is two, its row one more) and inflated XML.
inline constexpr qint64 kMaxElementsRead = 300'000;
inline constexpr qint64 kMaxXmlBytesRead = 16LL * 1024 * 1024;

QString cellString(const XlsxCell* cell);
// Quoted (inner quotes doubled) only for a comma, a double quote or a line feed.
QString csvEscape(const QString& text);
}  // namespace excel

}  // namespace cw
