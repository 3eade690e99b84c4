#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "features/settings/export/export_data_loader.h"

namespace cw {

// The header text of a column key ("bank_account" → "Bank Account").
QString exportHeader(const QString& key);
// A value as exported text: texts as they are, doubles in their shortest
// round-trip form ("100.0", "1e-7").
QString exportValueText(const ExportValue& value);

// One module's CSV file: the header line, then one line per record, every
// line ending in LF, each cell made safe for spreadsheets.
QString exportCsvText(const ExportModuleRows& rows);
// "coinwren_cc_charges_2026-03-05.csv".
QString exportCsvFileName(const QString& module, const QString& stamp);

// The JSON export with two-blank indents; `exportDate` is the local ISO time.
QString exportJsonText(const std::vector<ExportModuleRows>& data, const std::optional<QDate>& start,
                       const std::optional<QDate>& end, const QString& exportDate);

// The day as "YYYY-MM-DD" (the file-name stamp and range texts).
QString exportDayText(const QDate& day);

}  // namespace cw
