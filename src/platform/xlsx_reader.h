#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/errors.h"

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

// One row element of a sheet as read: its index (from 0) and its written
// cells, with their columns, in file order.
struct XlsxRow {
  int index = 0;
  std::vector<std::pair<int, XlsxCell>> cells;
};

// A part over the size cap; a workbook's size, not its form, is the trouble.
class XlsxTooLargeError : public XlsxDecodeError {
 public:
  using XlsxDecodeError::XlsxDecodeError;
};

// An .xlsx workbook read with the zip library and an XML stream reader.
// Every part is inflated and parsed as it is read, so a reader that stops
// early never pays for the rest. No part may unpack to more than the cap,
// nor all parts read together. The parts that describe the workbook (its
// links, sheets and cell formats) are read as far as their own allowance
// goes, a link or a sheet counting as a sheet opened; what lies past it is
// left unread.
class XlsxWorkbook {
 public:
  static constexpr qint64 kMaxUncompressedBytes = 200LL * 1024 * 1024;
  static constexpr qint64 kMaxDescribingElements = 300'000;
  static constexpr qint64 kMaxDescribingBytes = 16LL * 1024 * 1024;
  static constexpr qint64 kElementsPerSheetOpened = 32;

  // How a reading of a sheet ended: at the end of its rows, because the
  // visitor asked, or because the reading limit was spent.
  enum class ReadEnd { Finished, Stopped, LimitReached };
  using RowVisitor = std::function<bool(const XlsxRow& row)>;

  // Throws XlsxDecodeError for anything that is not an .xlsx workbook
  // (XlsxTooLargeError for a part over the cap).
  static XlsxWorkbook decode(const QByteArray& bytes);

  XlsxWorkbook(XlsxWorkbook&&) noexcept;
  XlsxWorkbook& operator=(XlsxWorkbook&&) noexcept;
  ~XlsxWorkbook();

  // Sheet names in workbook order.
  QStringList sheetNames() const;
  // Bounds every later reading, counted over all sheets read and the shared
  // strings they use: at most `elements` XML elements (each sheet opened
  // counts as kElementsPerSheetOpened more) and `bytes` of inflated XML.
  // Once either is spent, reading ends where it is.
  void limitReading(qint64 elements, qint64 bytes);
  // Hands the named sheet's rows to `visit` in file order, one at a time;
  // `visit` answers whether to go on. None when there is no such sheet.
  // Throws XlsxDecodeError when its part cannot be read.
  std::optional<ReadEnd> readRows(const QString& name, const RowVisitor& visit) const;
  // The named sheet's cells as far as the reading limit allows; none when
  // there is no such sheet. Throws XlsxDecodeError when its part cannot be
  // read.
  std::optional<XlsxSheet> sheet(const QString& name) const;
  bool uses1904Dates() const;
  // Whether some part was left unread at a limit: the describing parts'
  // allowance or the reading limit.
  bool limitReached() const;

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
