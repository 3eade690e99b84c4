/*
 * Reads tables in DumpFile order and turns each into a named CSV text. buildCsvMap supplies the
 * financial list and the transaction around the reads.
 */
#include "features/export/backup_csv_writer.h"

#include "core/database/app_database.h"
#include "features/export/backup_csv_utils.h"

namespace cw {

CsvMap dumpTables(AppDatabase& db, const std::vector<DumpFile>& files) {
  CsvMap out;
  for (const DumpFile& file : files) {
    QStringList columns;
    // Selects by SQL name in the same order as header(), which writes the dump keys, so values and
    // headings line up by position.
    for (const DumpColumn& c : file.columns) columns << u'"' + c.column->sqlNameStr() + u'"';
    const QueryRows rows =
        db.customSelect(QStringLiteral("SELECT %1 FROM \"%2\"").arg(columns.join(u','), file.table->sqlNameStr()));
    std::vector<std::vector<SqlValue>> values;
    values.reserve(rows.size());
    for (const QueryRow& row : rows) values.push_back(row.values());
    out.emplace_back(file.fileName, toCsv(file.header(), values));
  }
  return out;
}

CsvMap buildCsvMap(AppDatabase& db) {
  return db.transaction([&] { return dumpTables(db, financialDumpFiles()); });
}

}  // namespace cw
