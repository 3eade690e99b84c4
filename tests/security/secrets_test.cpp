/*
 * Provokes failures in key loading, database opening, decryption and folder moves, and collects
 * the exception texts, progress errors, error log rows and captured Qt messages in one list. At
 * the end each text is searched for the secrets and for fragments of them. The session has to be
 * open before the failures start and stay open until the log table has been read.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/db_paths.h"
#include "core/database/fidb_bundle.h"
#include "core/database/location_migrator.h"
#include "core/database/location_pointer.h"
#include "core/error_logger.h"
#include "core/security/attachment_cipher.h"
#include "core/security/crypto.h"
#include "core/security/key_manager.h"
#include "core/storage/data_keeper.h"
#include "platform/known_folders.h"
#include "security_fixtures.h"
#include "core/utils/hex_utils.h"
#include "support/temp_dir.h"

using namespace cw;

// Every failure path that handles a key, PIN or recovery key is run once;
// then the error log, the Qt log output and every error text are searched
// for the secrets in any spelling.
TEST(SecretsTest, SecretsNeverReachLogsOrErrorTexts) {
  test::TempDir dir;
  RootedKnownFolders folders(dir.path());
  test::FaultyFileSystem fs;
  DbPaths paths(folders, fs);
  InMemorySecureStorage store;
  LocationPointer pointer(store);
  KeyManager keys(store, nullptr, 1000);
  test::MessageCapture capture;
  DbPaths::primaryDbDirectory.reset();

  const QString pin = "246810";
  const QString recovery = "QWER-TYUP-ASDF-GHJK";
  // The master key comes from the recovery key, so one run covers both the typed form and the
  // derived bytes.
  KeyBytes master = keys.deriveRecoveryKey(recovery);
  const QString masterHex = crypto::secretToHex(*master);
  QStringList texts;
  // Error is caught first so that its own text() is searched. A call that does not throw adds
  // nothing, which the count near the end guards against.
  auto record = [&](const std::function<void()>& call) {
    try {
      call();
    } catch (const Error& e) {
      texts << e.text();
    } catch (const std::exception& e) {
      texts << QString::fromUtf8(e.what());
    }
  };

  // The open session is what the error logger writes to.
  const QString working = paths.getWorkingDbPath();
  AppSession::initialize(std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(master->toByteArray(), working)),
                         std::make_shared<SecureBytes>(master->toByteArray()));
  AppSession::current()->database().customSelect("SELECT 1");

  // Credential-store entries that are damaged.
  keys.saveWrappedMasterKey(*master, *keys.derivePinKey(pin));
  // Both damaged entries still hold nearly the whole master key, one with a stray character added
  // and one a digit short. An error that quoted the stored value would give it away.
  store.write("raw_master_key", masterHex + "z");
  record([&] { (void)keys.loadRawMasterKey(); });
  store.write("biometric_unlock_key", masterHex.left(63));
  record([&] { (void)keys.loadKeyForBiometric(); });
  // A wrong PIN yields an empty result here and not an exception, so it is checked directly.
  EXPECT_FALSE(keys.unwrapMasterKey(*keys.derivePinKey("135790")));

  // A database opened with the wrong key, and an attachment that fails.
  record([&] {
    AppDatabase wrong(openEncryptedDatabaseAtPath(QByteArray(32, '\x5a'), working));
    wrong.customSelect("SELECT 1");
  });
  record([] { AttachmentCipher::decrypt("abc", QByteArray(12, 0), QByteArray(16, 0)); });

  // Moves that fail at the copy and at the open test, logged for real.
  const QString bundlePath = paths.getLocalDbPath();
  DataKeeper keeper({folders, fs, keys, paths}, {});
  LocationMigrator migrator(
      paths, pointer,
      [&] {
        FidbBundle(fs).checkpoint(working, bundlePath, keys);
        return true;
      },
      keeper, fs);
  // Only events that carry an error are kept, one for each failed move.
  std::vector<QString> failures;
  auto sink = [&](const MoveProgress& p) {
    if (p.error) failures.push_back(*p.error);
  };
  fs.faults.write = ".partial";
  migrator.migrate(false, *master, dir.file("t1"), sink);
  fs.faults = {};
  fs.faults.makeDirs = folders.temporary();
  migrator.migrate(false, *master, dir.file("t2"), sink);
  // Faults are cleared so that the third move fails because of its key and nothing else.
  fs.faults = {};
  SecureBytes otherKey(QByteArray(32, '\x33'));
  migrator.migrate(false, otherKey, dir.file("t3"), sink);
  // Confirms that all three moves failed; a move that went through would leave its failure path
  // unsearched.
  ASSERT_EQ(failures.size(), 3u);
  for (const QString& f : failures) texts << f;

  // The log is read through the session's database, so this has to come before
  // AppSession::clear().
  for (const QueryRow& row :
       AppSession::current()->database().customSelect("SELECT error_code, message, stack_trace FROM error_log"))
    for (const char* column : {"error_code", "message", "stack_trace"}) texts << row.textOrNull(column).value_or("");
  // Keeps the search from passing on a nearly empty list. The captured messages are added
  // afterwards, so they cannot make up for missing error texts.
  EXPECT_GE(texts.size(), 8);
  texts << capture.messages();
  AppSession::clear();

  // Fragments catch a secret that was shortened or had its hyphens removed. The last two are the
  // hex forms of the repeated bytes in the two wrong keys.
  const QStringList secrets = {masterHex, masterHex.left(16), masterHex.right(16), pin, recovery,
                               recovery.left(9), QString(recovery).remove('-'), "5a5a5a5a", "33333333"};
  for (const QString& text : texts)
    for (const QString& secret : secrets)
      EXPECT_FALSE(text.contains(secret, Qt::CaseInsensitive)) << text.toStdString();
}
