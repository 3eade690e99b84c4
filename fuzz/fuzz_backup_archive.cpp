// The decrypted backup archive: the ZIP reader, then every CSV dump in it
// read into the tables inside a transaction that is rolled back.
#include <cstdint>

#include "features/export/backup_csv_importer.h"
#include "features/export/backup_service.h"
#include "rolled_back_db.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<cw::ArchiveEntry> entries;
  try {
    entries = cw::BackupService::decodeZip(cw::fuzz::bytes(data, size), 16 << 20);
  } catch (const std::exception&) {
    return 0;
  }
  cw::fuzz::inRolledBackTransaction([&](cw::AppDatabase& db) { (void)cw::importArchive(db, entries); });
  return 0;
}
