// The backup file: header, key derivation and authenticated decryption (the
// seed's password is "fuzz", one iteration), then the archive inside.
#include <cstdint>

#include "features/export/backup_service.h"
#include "support.h"
#include "platform/known_folders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const cw::RootedKnownFolders folders(cw::fuzz::scratchDir());
  static const cw::BackupService service(folders, [] {
    cw::BackupService::Options o;
    o.keyDerivationIterations = 1;
    return o;
  }());
  const QByteArray file = cw::fuzz::bytes(data, size);
  (void)cw::BackupService::hasBackupMagic(file);
  try {
    (void)service.decryptArchive(file, QStringLiteral("fuzz"));
  } catch (const std::exception&) {
  }
  return 0;
}
