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

}  // namespace cw
