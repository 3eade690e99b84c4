// The file check opens a database under the key as the executor does: the
// key's hex text lives in one buffer that is wiped before it is freed, so no
// text or byte-array copy of it is left in freed memory. A probe on free()
// looks at each block freed while it is armed.
#include <gtest/gtest.h>

#include <malloc.h>
#include <QFile>
#include <atomic>
#include <cstring>

#include "core/database/app_database.h"
#include "core/storage/data_keeper.h"
#include "support/temp_dir.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define CW_SANITIZED_FREE 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CW_SANITIZED_FREE 1
#endif

namespace cw::test::freed_key_probe {
std::atomic<bool> armed{false};
std::atomic<int> textCopies{0};   // the hex as a QString holds it (UTF-16)
std::atomic<int> bytesCopies{0};  // the hex as a QByteArray holds it
char hex[130];
char16_t hexUtf16[130];
size_t hexLength = 0;

void look(const void* block) {
  const size_t size = malloc_usable_size(const_cast<void*>(block));
  const auto* bytes = static_cast<const char*>(block);
  if (memmem(bytes, size, hexUtf16, hexLength * sizeof(char16_t))) ++textCopies;
  // Plain hex text; the database engine's own parse of the key statement
  // keeps it quoted as x'...', which is not ours to wipe.
  const char* end = bytes + size;
  for (const char* at = bytes; at < end; ++at) {
    at = static_cast<const char*>(memmem(at, size_t(end - at), hex, hexLength));
    if (!at) break;
    if (!(at - bytes >= 2 && at[-2] == 'x' && at[-1] == '\'')) {
      ++bytesCopies;
      break;
    }
  }
}
}  // namespace cw::test::freed_key_probe

#if !defined(CW_SANITIZED_FREE)
extern "C" void __libc_free(void*);
// Every free() of the process passes here; blocks are looked at only while armed.
extern "C" void free(void* block) {
  if (block && cw::test::freed_key_probe::armed.load(std::memory_order_relaxed)) cw::test::freed_key_probe::look(block);
  __libc_free(block);
}
#endif

namespace cw::test {
namespace {

namespace probe = freed_key_probe;

void arm(const QByteArray& rawKey) {
  {
    // The probe's own copy goes before it is armed.
    const QByteArray text = rawKey.toHex();
    probe::hexLength = size_t(text.size());
    std::memcpy(probe::hex, text.constData(), probe::hexLength);
    for (size_t i = 0; i < probe::hexLength; ++i) probe::hexUtf16[i] = char16_t(text[qsizetype(i)]);
  }
  probe::textCopies = 0;
  probe::bytesCopies = 0;
  probe::armed = true;
}

void disarm() { probe::armed = false; }

TEST(CheckFileKey, TheKeysHexTextLeavesNoCopyInFreedMemory) {
#if defined(CW_SANITIZED_FREE)
  GTEST_SKIP() << "a sanitizer owns free() in this build";
#endif
  TempDir dir;
  const QString path = dir.file(QStringLiteral("data.db"));
  const QByteArray key = testKey(0x3c);
  {
    AppDatabase db(openEncryptedDatabaseAtPath(key, path), MigrationStrategy{});
    db.customStatement(QStringLiteral("CREATE TABLE t (x)"));
    db.customStatement(QStringLiteral("INSERT INTO t VALUES (1)"));
    db.close();
  }

  // The probe sees a copy when one is freed.
  arm(key);
  { const QString copy = QString::fromLatin1(key.toHex()); }
  disarm();
  ASSERT_GE(probe::textCopies.load(), 1) << "the probe on free() is not in place";

  arm(key);
  const DataKeeper::FileCheck check = DataKeeper::checkFile(path, key);
  disarm();
  EXPECT_TRUE(check.opens);
  EXPECT_TRUE(check.sound) << check.problem.toStdString();
  EXPECT_EQ(probe::textCopies.load(), 0) << "a text copy of the key's hex was freed unwiped";
  EXPECT_EQ(probe::bytesCopies.load(), 0) << "a byte copy of the key's hex was freed unwiped";
}

}  // namespace
}  // namespace cw::test
