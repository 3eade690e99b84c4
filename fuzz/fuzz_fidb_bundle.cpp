// The data file: ZIP directory, "data.db" guards and CRC, and meta.json.
#include <cstdint>

#include "core/database/fidb_bundle.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static cw::fuzz::MemoryFileSystem fs;
  const QString path = QStringLiteral("/data/coinwren.fidb");
  const QString out = QStringLiteral("/data/coinwren.fi");
  fs.files.clear();
  fs.files.insert(path, cw::fuzz::bytes(data, size));
  const cw::FidbBundle bundle(fs);
  (void)bundle.isZipBundle(path);
  const bool complete = bundle.isCompleteBundle(path);
  (void)bundle.readRecoverySalt(path);
  bool extracted = false;
  try {
    (void)bundle.extractDbAndMeta(path, out);
    extracted = true;
  } catch (const std::exception&) {
  }
  // The start-up check and the reader must agree, and a refusal leaves no file.
  if (complete != extracted || (!extracted && fs.files.contains(out))) __builtin_trap();
  if (fs.files.value(path) != cw::fuzz::bytes(data, size)) __builtin_trap();
  return 0;
}
