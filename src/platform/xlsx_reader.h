#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <map>
#include <memory>
#include <optional>

#include "core/errors.h"

namespace cw {

// The bytes are not a readable .xlsx workbook (or a part is broken or too big).
class XlsxDecodeError : public Error {
 public:
  using Error::Error;
  QString kind() const override { return QStringLiteral("XlsxDecodeError"); }
};

// One cell value of the eight kinds a workbook holds.
struct XlsxCell {
  enum class Kind { Text, Integer, Real, Boolean, Date, DateTime, Time, Formula };
  Kind kind = Kind::Text;
  QString text;     // Text: the plain text of all runs; Formula: the formula
  qint64 integer = 0;
  double real = 0;
  bool boolean = false;
  QDate date;
  QTime time;
  // The cell's number format code ("General" without one), so a reader can
  // tell a currency or percent cell from a plain number.
  QString numberFormat = QStringLiteral("General");
  // Formula: the result the writer stored with it, as written; none when the
  // workbook carries only the formula.
  std::optional<QString> cachedValue;
};

// A sheet's cells, sparse: only written cells are held, so a far-away cell
// costs nothing. Rows and columns count from 0; every row is as wide as
// `columnCount`, and rows below `rowCount` that hold nothing are blank.
struct XlsxSheet {
  QString name;
  int rowCount = 0;
  int columnCount = 0;
  std::map<int, std::map<int, XlsxCell>> rows;
};

// An .xlsx workbook read with the zip library and an XML stream reader.
// Sheets are parsed when asked for; the uncompressed bytes read are capped.
class XlsxWorkbook {
 public:
  static constexpr qint64 kMaxUncompressedBytes = 200LL * 1024 * 1024;

  // Throws XlsxDecodeError for anything that is not an .xlsx workbook.
  static XlsxWorkbook decode(const QByteArray& bytes);

  XlsxWorkbook(XlsxWorkbook&&) noexcept;
  XlsxWorkbook& operator=(XlsxWorkbook&&) noexcept;
  ~XlsxWorkbook();

  // Sheet names in workbook order.
  QStringList sheetNames() const;
  // Parses the named sheet; none when there is no such sheet. Throws
  // XlsxDecodeError when its part cannot be read.
  std::optional<XlsxSheet> sheet(const QString& name) const;
  bool uses1904Dates() const;

 private:
  struct State;
  explicit XlsxWorkbook(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// Whether an Excel number format code shows a date, a time, or both.
enum class XlsxFormatKind { Number, Date, DateTime, Time };
XlsxFormatKind xlsxFormatKind(int numFmtId, const QString& formatCode);
// The code of a built-in number format id ("0.00%" for 10); empty for ids
// without a fixed code.
QString xlsxBuiltInFormatCode(int numFmtId);

}  // namespace cw
