/*
 * Gives restore tests the steps to make a backup file or a bundle from a real account and to drive
 * the screen through picking, continuing and key entry. The constructor fills the services and
 * show() hands them to a new screen, so a callback is swapped before show(). Both file makers
 * close the session they opened, so hasMarker answers false until a session is open again.
 */
#pragma once

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "core/database/app_database.h"
#include "core/security/recovery_key.h"
#include "features/export/backup_service.h"
#include "features/onboarding/ui/recovery_key_confirm_dialog.h"
#include "features/onboarding/ui/restore_from_backup_screen.h"
#include "onboarding/onboarding_fixture.h"
#include "shared/widgets/toolkit_file_dialogs.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"

namespace cw::test {

// The restore screen over the real provider, its file dialog scripted and
// its navigation recorded.
class RestoreScreenTest : public OnboardingTest {
 protected:
  // pendingRestorePinSetup is static and outlives a test, so it is cleared at both ends to keep
  // one test's restore out of the next.
  RestoreScreenTest() {
    applyTheme(*qApp);
    OnboardingProvider::pendingRestorePinSetup = false;
    services = restoreScreenServicesFor(provider, dialogs);
    services.replaceWith = [this](const QString& route) { routed = route; };
    services.leave = [this](QWidget&) { ++left; };
  }
  ~RestoreScreenTest() override {
    // The screen goes first, while the provider and the dialogs it was given are still alive.
    screen.reset();
    OnboardingProvider::pendingRestorePinSetup = false;
  }

  void show(QSize size = {1280, 800}) {
    screen = std::make_unique<RestoreFromBackupScreen>(services);
    screen->resize(size);
    screen->show();
    pumpEvents();
  }

  // An account with one marker row exported as a backup file; locked after.
  QString exportedBackup(const QString& password) {
    EXPECT_EQ(provider.initializeAccount(), std::nullopt);
    AppDatabase& db = AppSession::current()->database();
    insertMarker(db, QStringLiteral("inst-backup"));
    BackupService::Options o;
    // A low count keeps the key derivation quick.
    o.keyDerivationIterations = 10;
    const QString path = dir.file("mine.cwbackup");
    writeFile(path, BackupService(folders, o).exportBackup(db, password));
    // Restores start from a locked account. Left open, this session would let hasMarker find the
    // row without any restore.
    wait(provider.keeper().closeSession());
    return path;
  }
  // A recovery-key account with a marker row; its bundle, copied, locked after.
  QString carriedBundle(const QString& recoveryKey) {
    EXPECT_EQ(provider.completeRecoverySetup(recoveryKey), std::nullopt);
    insertMarker(AppSession::current()->database(), QStringLiteral("inst-bundle"));
    wait(provider.keeper().closeSession());
    const QString carried = dir.file("carried.fidb");
    // QFile::copy does not overwrite, so a leftover file would make it fail.
    QFile::remove(carried);
    EXPECT_TRUE(QFile::copy(bundlePath(), carried));
    return carried;
  }
  static void insertMarker(AppDatabase& db, const QString& id) {
    db.customStatement(QStringLiteral("INSERT INTO financial_institutions (id, name, primary_color, secondary_color, "
                                      "last_modified) VALUES (?1, 'Marker Bank', '#111111', '#222222', 1)"),
                       {id});
  }
  static bool hasMarker(const QString& id) {
    // Checked first, so that current() is used only while a session is open.
    return AppSession::isUnlocked() &&
           AppSession::current()
                   ->database()
                   .customSelect(QStringLiteral("SELECT id FROM financial_institutions WHERE id = ?1"), {id})
                   .size() == 1;
  }
  static void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
  }

  template <class W>
  W* find(const char* name) const {
    // Searches the whole window, not just the screen, so dialogs laid over the page are found too.
    // show() must have run before.
    return screen->window()->findChild<W*>(QString::fromLatin1(name));
  }
  QPushButton* button(const char* name) const { return find<QPushButton>(name); }
  QString label(const char* name) const {
    QLabel* l = find<QLabel>(name);
    return l ? l->text() : QString();
  }
  void click(QAbstractButton* b) const {
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
  }

  // Picks the file through the scripted dialog.
  void pick(const QString& path) {
    dialogs.answer(path);
    click(button("restorePickFile"));
    pumpEvents();  // the scripted answer comes on a later turn
    // Comparing the path, not just the presence of a file, keeps an earlier pick from ending the
    // wait.
    ASSERT_TRUE(waitFor([&] { return screen->pickedFile() && screen->pickedFile()->path == path; }));
  }
  // Picks, continues and types the key or password.
  void enterKey(const QString& path, const QString& key) {
    pick(path);
    click(button("restoreContinue"));
    ASSERT_EQ(screen->phase(), RestoreFromBackupScreen::Phase::enterKey);
    // The kind of the picked file decides which field the key phase shows: a password for backup
    // files, a recovery key for bundles.
    QLineEdit* field = find<QLineEdit>(screen->isBackupFile() ? "restorePasswordField" : "restoreRecoveryField");
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, key);
  }
  RecoveryKeyConfirmDialog* confirmDialog() const { return find<RecoveryKeyConfirmDialog>("recoveryKeyConfirmDialog"); }

  ScriptedFileDialogs dialogs;
  RestoreScreenServices services;
  // Declared after the dialogs and services, so it is destroyed before them.
  std::unique_ptr<RestoreFromBackupScreen> screen;
  // Empty until the screen replaces itself with another route.
  QString routed;
  // Counts how often the page asked to be left.
  int left = 0;
};

}  // namespace cw::test
