/*
 * Builds a running app around one page for the backup tests. SetUp() opens an encrypted database
 * in a temporary folder and makes it the current session, push() shows a page on a new navigator,
 * and the finders search whatever that navigator holds. The database is looked up through the
 * session on every call, so db() follows a change of session. Apart from overlay(), the widget
 * helpers need a push() first.
 */
#pragma once

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "../support/new_york_time.h"
#include "../support/temp_dir.h"
#include "../ui_controls/ui_test_helpers.h"
#include "app/app_router.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/migrations.h"
#include "core/security/crypto.h"
#include "features/export/backup_service.h"
#include "features/export/ui/backup_screen.h"
#include "features/export/ui/components/export_page_parts.h"
#include "shared/widgets/toolkit_file_dialogs.h"
#include "platform/gui/launcher.h"
#include "platform/known_folders.h"
#include "platform/secure_storage.h"
#include "shared/utils/private_temp_files.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"

namespace cw::test {

// An unlocked session on a fresh database, the folders below a temporary
// root, scripted dialogs, a recording launcher and a navigator the pages are
// pushed on (a first page under them, so a pop to the first route shows).
class BackupPagesTest : public ::testing::Test {
 public:
  // Deliberately tiny, so that deriving a key from a password costs the tests almost no time.
  static constexpr int kIterations = 10;

  TempDir dir;
  // Built from `dir`, so it must stay declared after it: members are initialised in declaration
  // order.
  RootedKnownFolders folders{dir.path()};
  ScriptedFileDialogs dialogs;
  RecordingLauncher launcher;
  InMemorySecureStorage storage;
  std::unique_ptr<AppNavigator> nav;
  QWidget* firstPage = nullptr;

  void SetUp() override {
    ensureTheme();
    KeyBytes master = crypto::randomKey();
    auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("w.db")),
                                            defaultMigration());
    AppSession::initialize(db, std::make_shared<SecureBytes>(master->toByteArray()));
    PrivateTempFiles::setRootForTesting(dir.path());
  }
  void TearDown() override {
    // Overlays are finished while their navigator still exists. The session is cleared last, after
    // the pages and their deferred deletes are gone, so nothing torn down here finds it missing. A
    // test that never pushed has no navigator.
    if (nav)
      for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    nav.reset();
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PrivateTempFiles::removeAll();
    AppSession::clear();
  }

  AppDatabase& db() { return AppSession::current()->database(); }
  AppConfigDao& config() { return db().dao<AppConfigDao>(); }

  BackupService service() const {
    BackupService::Options o;
    o.keyDerivationIterations = kIterations;
    return BackupService(folders, o);
  }

  // Pushes `page` over a first page on a fresh navigator of that size.
  template <class Page>
  Page* push(Page* page, int width = 800, int height = 900) {
    // Replacing the navigator destroys the previous one, so widget pointers from an earlier push()
    // must not be used again.
    nav = std::make_unique<AppNavigator>();
    nav->resize(width, height);
    firstPage = new QLabel(QStringLiteral("first"));
    nav->push(firstPage);
    nav->push(page);
    nav->show();
    pumpEvents();
    return page;
  }

  ModalOverlay* overlay() { return nav ? topOverlay(nav.get()) : nullptr; }
  QString snackbarText() {
    Snackbar* bar = Snackbar::current(nav.get());
    return bar ? bar->text() : QString();
  }
  template <class W = QPushButton>
  W* find(const char* name) const {
    return nav->findChild<W*>(QString::fromLatin1(name));
  }
  QLineEdit* field(const char* name) const {
    // A password field wraps its line edit, so the wrapper is tried first; other names fall
    // through to a plain line edit.
    auto* f = find<RevealPasswordField>(name);
    return f ? f->edit() : find<QLineEdit>(name);
  }
  // Presses a dialog button by its object name.
  void press(const char* name) {
    QPushButton* b = find<QPushButton>(name);
    // A failed ASSERT leaves only press(), not the calling test, which carries on after the
    // recorded failure.
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
    pumpEvents();
  }
  // Takes the database as an argument, so a marker can also go into one that is not the session's.
  static void insertMarker(AppDatabase& db, const QString& id) {
    db.customStatement(QStringLiteral("INSERT INTO financial_institutions (id, name, primary_color, secondary_color, "
                                      "last_modified) VALUES (?1, 'Marker Bank', '#111111', '#222222', 1)"),
                       {id});
  }
  bool hasMarker(const QString& id) {
    return db().customSelect(QStringLiteral("SELECT id FROM financial_institutions WHERE id = ?1"), {id}).size() == 1;
  }
  // A file that cannot be opened gives the same empty result as an empty file.
  static QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
  }
};

}  // namespace cw::test
