#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>
#include <vector>

#include "core/database/sql_value.h"
#include "base/errors.h"

namespace cw {

// A required dump column is missing from its file (or its row is short).
class MissingValueError : public Error {
 public:
  using Error::Error;
  QString kind() const override { return QStringLiteral("MissingValueError"); }
};

using CsvRow = QStringList;

// Writing ----------------------------------------------------------------------
// Quotes a cell holding a comma, a double quote, a line feed or a carriage
// return; any other text is returned unchanged.
QString csvCell(const QString& text);
// One value as dump text: null empty, reals in the shortest round-trip form,
// bytes as lower-case hex.
QString csvValueText(const SqlValue& value);
// Header line and one line per row, each ended by a line feed.
QString toCsv(const QStringList& header, const std::vector<std::vector<SqlValue>>& rows);

// Reading ----------------------------------------------------------------------
// Rows of cells; empty lines give no row, CRLF, LF and lone CR end a row.
std::vector<CsvRow> parseCsv(const QString& text);
// Header key -> cell; keys past the row's end are absent, later duplicates win.
QHash<QString, QString> rowMap(const CsvRow& header, const CsvRow& row);

std::optional<QString> csvNullable(const std::optional<QString>& cell);
std::optional<qint64> csvParseInt(const std::optional<QString>& cell);
std::optional<double> csvParseDouble(const std::optional<QString>& cell);
// The strict reads: FormatError for an empty or malformed cell.
qint64 csvRequireInt(const QString& cell);
double csvRequireDouble(const QString& cell);
// The type name of a failure, as the restore log shows it.
QString csvErrMsg(const std::exception& error);

}  // namespace cw
