/*
 * Turns one text into a CSV cell, first defusing a formula-like start and then quoting, so the
 * added apostrophe ends up inside the quotes.
 */
#include "shared/utils/spreadsheet_csv.h"

#include "shared/utils/amount_parser.h"
#include "core/utils/hex_utils.h"

namespace cw {
namespace {

// An optionally signed "0x" hexadecimal integer.
bool isHexIntegerText(QStringView t) {
  if (t.startsWith(u'+') || t.startsWith(u'-')) t = t.mid(1);
  if (t.size() < 3 || t[0] != u'0' || (t[1] != u'x' && t[1] != u'X')) return false;
  for (QChar c : t.mid(2)) {
    if (hexDigitValue(c) < 0) return false;
  }
  return true;
}

bool startsLikeFormula(const QString& text) {
  static const QString starts = QStringLiteral("=+-@\t\r");
  return !text.isEmpty() && starts.contains(text[0]);
}

}  // namespace

QString spreadsheetCsvCell(const QString& text) {
  QString cell = text;
  // A signed number such as -0x1F keeps its sign and stays a number, while =A1,B1 becomes
  // "'=A1,B1" after both steps.
  if (startsLikeFormula(cell) && !isDecimalNumberText(cell) && !isHexIntegerText(cell)) cell.prepend(u'\'');
  if (cell.contains(u',') || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r')) {
    cell.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + cell + u'"';
  }
  return cell;
}

}  // namespace cw
