/*
 * Converts between database values and CSV text in both directions. Writing goes from SqlValue to
 * cell text to a quoted cell; reading splits text into rows, maps them by header key and parses
 * numbers in a lenient or a strict form. The quoting in csvCell and the states in parseCsv must
 * agree, or a dump would not read back as it was written.
 */
#include "features/export/backup_csv_utils.h"

#include <cmath>
#include <limits>

#include "core/utils/hex_utils.h"

namespace cw {

QString csvCell(const QString& text) {
  // A bare CR is quoted too: the reader ends a row at one.
  if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')) return text;
  // Text such as a "b" c is written as "a ""b"" c", and parseCsv folds each doubled quote back
  // into one.
  QString doubled = text;
  doubled.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + doubled + u'"';
}

QString csvValueText(const SqlValue& value) {
  if (value.isNull()) return {};
  if (value.isBlob()) return bytesToHex(value.blob());
  return value.toText();
}

QString toCsv(const QStringList& header, const std::vector<std::vector<SqlValue>>& rows) {
  QString out;
  QStringList cells;
  for (const QString& name : header) cells << csvCell(name);
  out += cells.join(u',') + u'\n';
  for (const auto& row : rows) {
    cells.clear();
    for (const SqlValue& value : row) cells << csvCell(csvValueText(value));
    out += cells.join(u',') + u'\n';
  }
  return out;
}

// Walks the text once, with inQuotes deciding whether commas and line breaks are data or
// separators. The text a,"b,c" gives the two cells a and b,c.
std::vector<CsvRow> parseCsv(const QString& text) {
  std::vector<CsvRow> rows;
  CsvRow row;
  QString cell;
  bool inQuotes = false;
  bool hasContent = false;
  auto endRow = [&] {
    // hasContent tells a blank line from a row holding one empty cell: a line of just "" is kept
    // as a row, a blank one is dropped.
    if (hasContent || !row.isEmpty()) {
      row << cell;
      rows.push_back(row);
    }
    row.clear();
    cell.clear();
    hasContent = false;
    inQuotes = false;
  };
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (inQuotes) {
      if (c == u'"') {
        // A quote followed by another is one literal quote, and the second is skipped; a lone
        // quote ends the quoted part.
        if (i + 1 < n && text[i + 1] == u'"') {
          cell += u'"';
          ++i;
        } else {
          inQuotes = false;
        }
      } else {
        cell += c;
      }
      continue;
    }
    if (c == u'"') {
      inQuotes = true;
      hasContent = true;
    } else if (c == u',') {
      row << cell;
      cell.clear();
      hasContent = true;
    } else if (c == u'\r') {
      if (i + 1 < n && text[i + 1] == u'\n') ++i;
      endRow();
    } else if (c == u'\n') {
      endRow();
    } else {
      cell += c;
      hasContent = true;
    }
  }
  // Ends a last row that has no line break. After a final line break nothing is pending, so no
  // extra row appears. A quote left open takes the rest of the text into its cell, which is also
  // added here.
  endRow();
  return rows;
}

// Header a,b,c with row 1,2 gives a=1 and b=2 and no c, which lets insertRow tell a missing cell
// from an empty one. Cells past the header's end are dropped.
QHash<QString, QString> rowMap(const CsvRow& header, const CsvRow& row) {
  QHash<QString, QString> map;
  const qsizetype n = std::min(header.size(), row.size());
  for (qsizetype k = 0; k < n; ++k) map.insert(header[k], row[k]);
  return map;
}

std::optional<QString> csvNullable(const std::optional<QString>& cell) {
  if (!cell || cell->isEmpty()) return std::nullopt;
  return cell;
}

namespace {

// Decimal whole numbers within 64 bits: "12.0", empty text and 9223372036854775808 all give
// nothing.
std::optional<qint64> parseInt(const QString& text) {
  bool ok = false;
  const qint64 v = text.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return v;
}

std::optional<double> parseDouble(const QString& text) {
  if (text == QLatin1String("NaN")) return std::numeric_limits<double>::quiet_NaN();
  if (text == QLatin1String("Infinity")) return std::numeric_limits<double>::infinity();
  if (text == QLatin1String("-Infinity")) return -std::numeric_limits<double>::infinity();
  bool ok = false;
  const double v = text.toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

}  // namespace

// Absent, empty and malformed cells give the same empty result, so a caller that must tell them
// apart needs csvRequireInt.
std::optional<qint64> csvParseInt(const std::optional<QString>& cell) {
  if (!cell || cell->isEmpty()) return std::nullopt;
  return parseInt(*cell);
}

std::optional<double> csvParseDouble(const std::optional<QString>& cell) {
  if (!cell || cell->isEmpty()) return std::nullopt;
  return parseDouble(*cell);
}

qint64 csvRequireInt(const QString& cell) {
  if (auto v = parseInt(cell)) return *v;
  throw FormatError(QStringLiteral("Not an integer: \"%1\"").arg(cell));
}

double csvRequireDouble(const QString& cell) {
  if (auto v = parseDouble(cell)) return *v;
  throw FormatError(QStringLiteral("Not a number: \"%1\"").arg(cell));
}

QString csvErrMsg(const std::exception& error) { return errorKind(error); }

}  // namespace cw
