#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "features/export/backup_dump_tables.h"

namespace cw {

class AppDatabase;

// File name -> CSV text, in dump order.
using CsvMap = std::vector<std::pair<QString, QString>>;

// The 38 financial tables as CSV texts. All tables are read inside one
// transaction, so a dump taken while the user saves is consistent.
CsvMap buildCsvMap(AppDatabase& db);
// The given files' tables, in the given order (the caller holds the transaction).
CsvMap dumpTables(AppDatabase& db, const std::vector<DumpFile>& files);

}  // namespace cw
