// The data file: ZIP directory, "data.db" guards and CRC, and meta.json.
#include <cstdint>

#include "core/database/fidb_bundle.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = cw::fuzz::writeScratch(QStringLiteral("input.fidb"), cw::fuzz::bytes(data, size));
  const QString out = cw::fuzz::scratchDir() + QStringLiteral("/extracted.db");
  const cw::FidbBundle bundle;
  (void)bundle.isZipBundle(path);
  (void)bundle.isCompleteBundle(path);
  (void)bundle.readRecoverySalt(path);
  try {
    (void)bundle.extractDbAndMeta(path, out);
  } catch (const std::exception&) {
  }
  return 0;
}
