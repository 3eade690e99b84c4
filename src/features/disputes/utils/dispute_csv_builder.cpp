/*
 * Builds the CSV text of one dispute as a list of rows joined at the end. Free texts pass through
 * spreadsheetCsvCell(), while numbers and dates are appended as they are formatted.
 */
#include "features/disputes/utils/dispute_csv_builder.h"

#include <QStringList>

#include "shared/utils/format_ms.h"
#include "shared/utils/spreadsheet_csv.h"

namespace cw {

namespace {

// QString::number() ignores the user's locale, so the point stays the decimal mark and no comma
// can split the cell: 1234.5 gives "1234.50".
QString amount(double v) { return QString::number(v, 'f', 2); }

}  // namespace

QString buildDisputeCsv(const DisputeExportData& d) {
  QStringList lines = {
      QStringLiteral("Field,Value"),
      QStringLiteral("Account,") + spreadsheetCsvCell(d.accountName),
      QStringLiteral("Window Start,") + formatMs(d.windowStartMs),
      QStringLiteral("Window End,") + formatMs(d.windowEndMs),
      QStringLiteral("Opening Balance,") + amount(d.snapshotABalance),
      QStringLiteral("Closing Balance (actual),") + amount(d.snapshotBBalance),
      QStringLiteral("Predicted Balance,") + amount(d.predictedBalance),
      QStringLiteral("Discrepancy,") + amount(d.discrepancyAmount),
      QStringLiteral("Error Type,") + spreadsheetCsvCell(d.errorType),
      QStringLiteral("Status,") + spreadsheetCsvCell(d.status),
      QStringLiteral("Notes,") + spreadsheetCsvCell(d.userNotes.value_or(QString())),
  };
  // These two rows appear only when set, unlike Notes, so the text has 12 to 14 rows and a reader
  // should go by field name.
  if (d.recoveredAmount) lines << QStringLiteral("Recovered Amount,") + amount(*d.recoveredAmount);
  if (d.resolutionNotes) lines << QStringLiteral("Resolution Notes,") + spreadsheetCsvCell(*d.resolutionNotes);
  lines << QStringLiteral("Currency,") + spreadsheetCsvCell(d.currency);
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace cw
