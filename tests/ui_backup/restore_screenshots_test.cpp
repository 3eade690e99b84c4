/*
 * Walks the restore screen through one long session and writes a PNG at each stage worth looking
 * at. The session goes from picking a file, through a refused recovery key and a wrong backup
 * password, to confirming a new key and the partial result. Replaced service functions decide each
 * outcome. Every step starts from the state the one before it left, so the order matters.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>

#include "restore_fixture.h"

namespace cw::test {
namespace {

// Grabs of the restore screen and its dialogs at desktop size, for looking at.
class RestoreScreenshots : public RestoreScreenTest {
 protected:
  // The asserts return from this helper and not from the test, so a failed picture does not stop
  // the later ones.
  void save(const QString& name) {
    pumpEvents();
    const QString folder = QStringLiteral(COINWREN_TEST_OUTPUT_DIR) + QStringLiteral("/ui_backup");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QPixmap shot = screen->window()->grab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(1280, 800));
    ASSERT_TRUE(shot.save(folder + QStringLiteral("/") + name + QStringLiteral(".png")));
  }
};

TEST_F(RestoreScreenshots, EveryPhaseAndDialog) {
  const QString backup = dir.file("coinwren-2026-12-01.cwbackup");
  // 4 marker bytes and 1532 fillers give a file of exactly 1536 bytes, 1.5 KB.
  writeFile(backup, QByteArray("CWB2") + QByteArray(1536 - 4, 'x'));
  const QString bundle = dir.file("coinwren.fidb");
  writeFile(bundle, QByteArray("PK\x03\x04", 4) + QByteArray(3 * 1048576, 'z'));
  const QString old = dir.file("coinwren_backup_from_an_older_version_of_the_application.db");
  writeFile(old, QByteArray("SQLite format 3"));
  CwBackupRestoreResult partial;
  partial.errorCount = 3;
  partial.logPath = QStringLiteral("/tmp/cw-restore-Ab12Cd/cw_restore_log.txt");
  partial.newRecoveryKey = QStringLiteral("ABCD-EFGH-JKLM-NPQR");
  // The first backup submit receives this unfinished future, which keeps the screen busy for
  // picture 07 until finish() below.
  QPromise<CwBackupRestoreResult> slow;
  bool holdBack = true;
  services.restoreFromCwBackup = [&](const QString&, const QString&) {
    return holdBack ? slow.future() : QtFuture::makeReadyFuture(partial);
  };
  services.restoreFromBackup = [](const QString&, const QString&) {
    return QtFuture::makeReadyFuture(
        std::optional<QString>(QStringLiteral("Recovery key is incorrect or the backup is corrupted.")));
  };
  show();
  save(QStringLiteral("01_pick_empty"));
  pick(bundle);
  save(QStringLiteral("02_pick_bundle"));
  pick(old);
  save(QStringLiteral("03_pick_problem"));
  pick(bundle);
  click(button("restoreContinue"));
  // Ten characters give a half-typed key for the picture; the six typed afterwards bring it to 16.
  QTest::keyClicks(find<QLineEdit>("restoreRecoveryField"), QStringLiteral("abcdefghjk"));
  save(QStringLiteral("04_key_bundle"));
  QTest::keyClicks(find<QLineEdit>("restoreRecoveryField"), QStringLiteral("lmnpqr"));
  click(button("restoreSubmit"));
  ASSERT_TRUE(waitFor([&] { return screen->errorText().has_value(); }));
  save(QStringLiteral("05_key_bundle_error"));
  screen->goBack();
  enterKey(backup, QStringLiteral("secret"));
  save(QStringLiteral("06_key_backup"));
  click(button("restoreSubmit"));
  save(QStringLiteral("07_key_backup_busy"));
  slow.start();
  CwBackupRestoreResult wrong;
  wrong.error = BackupService::kWrongPassword;
  slow.addResult(wrong);
  slow.finish();
  ASSERT_TRUE(waitFor([&] { return !screen->busy(); }));
  save(QStringLiteral("08_key_backup_error"));
  // From now on the service answers at once with 3 errors and a new key. That key has to be
  // confirmed before the partial result appears.
  holdBack = false;
  click(button("restoreSubmit"));
  ASSERT_TRUE(waitFor([&] { return confirmDialog() != nullptr; }));
  save(QStringLiteral("09_confirm_show"));
  click(button("recoveryConfirmWritten"));
  QTest::keyClicks(confirmDialog()->field(), QStringLiteral("XY"));
  click(button("recoveryConfirmSubmit"));
  save(QStringLiteral("10_confirm_verify_error"));
  click(button("recoveryConfirmShowAgain"));
  save(QStringLiteral("11_confirm_show_full"));
  click(button("recoveryConfirmWritten"));
  // Typed without the dashes of ABCD-EFGH-JKLM-NPQR, and still accepted as the same key.
  QTest::keyClicks(confirmDialog()->field(), QStringLiteral("ABCDEFGHJKLMNPQR"));
  click(button("recoveryConfirmSubmit"));
  ASSERT_TRUE(waitFor([&] { return find<QLabel>("partialRestoreText") != nullptr; }));
  save(QStringLiteral("12_partial_restore"));
}

}  // namespace
}  // namespace cw::test
