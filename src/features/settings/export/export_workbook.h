#pragma once

#include <QByteArray>
#include <QDate>
#include <optional>

#include "features/settings/export/export_data_loader.h"

namespace cw {

// The spreadsheet export: a "Dashboard" summary sheet, then one sheet per
// module with rows. Empty when the workbook could not be encoded.
QByteArray buildExportWorkbook(const ExportLoadResult& result, const QString& stamp, const std::optional<QDate>& start,
                               const std::optional<QDate>& end);

// The column width of a key on the data sheets (15 for unknown keys).
double exportColumnWidth(const QString& key);

// Keys whose values are money (written with the row's currency format) and
// keys whose texts are days (written as date serials).
bool isExportMoneyColumn(const QString& key);
// What a money cell holds: the figure at the cents the app shows for it
// (an exact half away from zero), non-finite values as they are.
double exportMoneyCellValue(double value);
bool isExportDateColumn(const QString& key);
// The spreadsheet serial of a "YYYY-MM-DD" day (1 January 1900 is 1); none
// for a text that is not such a day, or a day before March 1900.
std::optional<double> exportDateSerial(const QString& dayText);

}  // namespace cw
