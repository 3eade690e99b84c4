#pragma once

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "features/export/backup_csv_utils.h"
#include "features/export/backup_dump_tables.h"

namespace cw {

class AppDatabase;

struct ArchiveEntry {
  QString name;  // folder separators as "/"
  bool isDir = false;
  QByteArray bytes;
};

inline constexpr char kVaultKeyEntryName[] = "vault_key.txt";
inline constexpr char kAttachmentsPrefix[] = "attachments/";

// Fills the emptied tables from an archive and returns the restore log lines.
// Runs inside the caller's transaction; row failures are logged and skipped,
// anything else throws.
// `progress` hears (entries done, entries) after each entry.
QStringList importArchive(AppDatabase& db, const std::vector<ArchiveEntry>& entries,
                          const std::function<void(int done, int total)>& progress = {});
// One entry's lines: a table block, "(empty)" or "(skipped -- unknown table)".
QStringList importCsvFile(AppDatabase& db, const QString& fileName, const QString& text);
// One table's block.
QStringList importDumpFile(AppDatabase& db, const DumpFile& file, const CsvRow& header,
                           const std::vector<CsvRow>& rows);

}  // namespace cw
