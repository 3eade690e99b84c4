// One CSV dump file read into its table (the first byte picks the file),
// inside a transaction that is rolled back.
#include <cstdint>

#include "features/export/backup_csv_importer.h"
#include "features/export/backup_csv_utils.h"
#include "features/export/backup_dump_tables.h"
#include "rolled_back_db.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<const cw::DumpFile*> files;
  for (const auto* list : {&cw::financialDumpFiles(), &cw::documentDumpFiles()})
    for (const cw::DumpFile& f : *list) files.push_back(&f);
  const cw::DumpFile& file = *files[data[0] % files.size()];
  const QString text = cw::fuzz::text(data + 1, size - 1);
  const std::vector<cw::CsvRow> rows = cw::parseCsv(text);
  if (!rows.empty())
    for (const cw::CsvRow& row : rows) (void)cw::rowMap(rows.front(), row);
  cw::fuzz::inRolledBackTransaction([&](cw::AppDatabase& db) { (void)cw::importCsvFile(db, file.fileName, text); });
  return 0;
}
