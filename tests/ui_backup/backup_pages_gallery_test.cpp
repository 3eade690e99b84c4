/*
 * Walks the backup and summary pages through their states and saves a picture of each. The
 * assertions guard the way to a state, such as a picked file or an opened dialog, and do not judge
 * how the pictures look. The pages work on the fixture's scripted dialogs, launcher and storage,
 * so each run takes the same path.
 */
#include <QCheckBox>
#include <QDir>
#include <QPromise>

#include "backup_pages_fixture.h"
#include "features/export/send_to_friend_texts.h"
#include "features/export/ui/export_screen.h"
#include "shared/widgets/segmented_button.h"

namespace cw::test {
namespace {

namespace keys = accountability_keys;

// The backup and summary pages and their dialogs at a narrow and a wide
// width, for looking at.
class BackupPagesGallery : public BackupPagesTest {
 public:
  void shot(const QString& name) {
    pumpEvents(5);
    saveGalleryShot(nav.get(), name);
  }
  BackupScreenServices backupServices() {
    BackupScreenServices s;
    s.fileDialogs = &dialogs;
    s.folders = &folders;
    // Lists one small file three times, which is enough to fill the list. It is written on each
    // call, so the path exists whenever the page asks.
    s.listAutoBackups = [this] {
      const QString path = dir.file("auto_1.cwbackup");
      writeFile(path, "x");
      return QStringList{path, path, path};
    };
    s.keyDerivationIterations = kIterations;
    return s;
  }
  ExportScreenServices summaryServices() {
    ExportScreenServices s;
    s.send = {.fileDialogs = &dialogs, .launcher = &launcher, .secureStorage = &storage, .folders = &folders,
              .keyDerivationIterations = kIterations};
    // An already finished future with placeholder bytes, so no PDF is built.
    s.buildPdf = [](qint64) { return QtFuture::makeReadyFuture(QByteArray("%PDF")); };
    return s;
  }
};

TEST_F(BackupPagesGallery, BackupPageNarrowAndWide) {
  for (int width : {420, 1100}) {
    const QString w = QString::number(width);
    // Set before the page is made, so that the page starts out in the wanted mode.
    config().setDeveloperMode(false);
    push(new BackupScreen(backupServices()), width, 820);
    shot(QStringLiteral("backup_page_%1").arg(w));

    config().setDeveloperMode(true);
    auto* screen = push(new BackupScreen(backupServices()), width, 1100);
    // The answer is queued before the press that asks for it. The long name shows how the page
    // copes with one at both widths.
    dialogs.answer(dir.file("coinwren_backup_2026-12-01_from_the_old_laptop_before_the_move.cwbackup"));
    press("backupPickFile");
    ASSERT_TRUE(waitFor([&] { return screen->pickedPath().has_value(); }));
    QTest::keyClicks(field("backupPassword"), QStringLiteral("secret"));
    shot(QStringLiteral("backup_page_developer_%1").arg(w));
    QTest::keyClicks(field("backupRestorePassword"), QStringLiteral("pw"));
    press("backupRestore");
    shot(QStringLiteral("backup_confirm_dialog_%1").arg(w));
    // Closes the confirm dialog without confirming, so no restore runs before the next width.
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    pumpEvents();
  }
}

TEST_F(BackupPagesGallery, RestoringView) {
  config().setDeveloperMode(true);
  const QString path = dir.file("a.cwbackup");
  // A real backup of this session's database, so the restore below can run to its end with the
  // same password.
  writeFile(path, service().exportBackup(db(), QStringLiteral("pw")));
  auto* screen = push(new BackupScreen(backupServices()), 420, 820);
  dialogs.answer(path);
  press("backupPickFile");
  ASSERT_TRUE(waitFor([&] { return screen->pickedPath().has_value(); }));
  QTest::keyClicks(field("backupRestorePassword"), QStringLiteral("pw"));
  press("backupRestore");
  // Grabbed before the queued restore starts.
  QTest::mouseClick(find("restoreConfirmWipe"), Qt::LeftButton);
  // press() and shot() both run events, which would let the restore start, so the click and the
  // picture are done directly.
  ASSERT_TRUE(screen->restoring());
  const QString folder = QStringLiteral(COINWREN_TEST_OUTPUT_DIR) + QStringLiteral("/gallery");
  QDir().mkpath(folder);
  ASSERT_TRUE(nav->grab().save(folder + QStringLiteral("/backup_restoring_420.png")));
  // The finished restore returns to the first page, depth 1. Waiting for it keeps the restore from
  // running into TearDown().
  ASSERT_TRUE(waitFor([&] { return nav->depth() == 1; }));
}

TEST_F(BackupPagesGallery, SummaryPageBothFormatsAndTheDialogs) {
  config().setValue(keys::kEnabled, QStringLiteral("true"));
  config().setValue(keys::kEmail, QStringLiteral("pal@example.com"));
  storage.write(keys::kBackupPassword, QStringLiteral("friend-pw"));
  for (int width : {420, 1100}) {
    const QString w = QString::number(width);
    // The backup format must come last: the dialogs below are opened from the page this loop
    // leaves showing.
    for (const QString& format : {keys::kPdf, keys::kBackup}) {
      config().setValue(keys::kFormat, format);
      auto* screen = push(new ExportScreen(summaryServices()), width, 1500);
      ASSERT_TRUE(waitFor([&] { return screen->loaded(); }));
      shot(QStringLiteral("summary_page_%1_%2").arg(format, w));
    }
    // The backup format is showing: both send dialogs.
    press("accountabilitySend");
    ASSERT_TRUE(waitFor([&] { return find("sendFriendGo") != nullptr; }));
    shot(QStringLiteral("summary_send_confirm_%1").arg(w));
    press("sendFriendGo");
    ASSERT_TRUE(waitFor([&] { return find("sendFriendEmail") != nullptr; }));
    shot(QStringLiteral("summary_send_password_%1").arg(w));
    // Stops at the password step, before the send is completed.
    press("sendFriendCancel");
  }
}

}  // namespace
}  // namespace cw::test
