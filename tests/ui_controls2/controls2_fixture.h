/*
 * Gives widget tests a freshly keyed encrypted database behind the global app session, and swaps
 * the global widget services for recording doubles owned by the fixture. SetUp connects both, so a
 * test body can build screens at once and read rows through db(). TearDown has to undo both,
 * because the services hold pointers into a fixture that is about to be destroyed.
 */
#pragma once

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "../ui_controls/ui_test_helpers.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/migrations.h"
#include "core/security/crypto.h"
#include "shared/widgets/toolkit_file_dialogs.h"
#include "platform/gui/launcher.h"
#include "platform/known_folders.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/widget_services.h"

namespace cw::test {

// An unlocked session on a fresh encrypted database, with the controls'
// platform services replaced by recording doubles.
class Controls2Test : public ::testing::Test {
 protected:
  TempDir dir;
  // Initialised from dir, so it has to stay declared after it.
  RootedKnownFolders folders{dir.path()};
  ScriptedFileDialogs dialogs;
  RecordingLauncher launcher;
  std::vector<QString> openedFiles;
  bool openSucceeds = true;

  void SetUp() override {
    ensureTheme();
    KeyBytes master = crypto::randomKey();
    auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("w.db")),
                                            defaultMigration());
    AppSession::initialize(db, std::make_shared<SecureBytes>(master->toByteArray()));
    widgetServices().fileDialogs = &dialogs;
    widgetServices().launcher = &launcher;
    widgetServices().folders = &folders;
    widgetServices().openLocalFile = [this](const QString& path) {
      openedFiles.push_back(path);
      return openSucceeds;
    };
  }
  void TearDown() override {
    // Overlays are finished while their window still exists. Events are pumped after the window is
    // gone but before the session and services are cleared, so late handlers still find them.
    if (window)
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    window.reset();
    pumpEvents();
    AppSession::clear();
    widgetServices() = {};
  }

  AppDatabase& db() { return AppSession::current()->database(); }
  // A second call destroys the earlier window together with the widgets parented to it, so
  // pointers into that window are dead afterwards.
  QWidget* makeShownWindow(int w, int h) {
    window = makeWindow(w, h);
    return window.get();
  }
  QString writeFile(const QString& name, qint64 size) {
    const QString path = dir.file(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(int(size), 'x'));
    return path;
  }

  // Every later insert into and update of the table fails, as a full disk would.
  void failWritesTo(const QString& table) {
    // The triggers fire per affected row: an UPDATE that matches nothing still succeeds, and
    // DELETE is untouched. ABORT undoes the failing statement but leaves an open transaction for
    // the caller to roll back.
    for (const char* op : {"INSERT", "UPDATE"})
      db().customStatement(QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, "
                                          "'disk I/O error'); END")
                               .arg(table, QLatin1String(op)),
                           {}, {});
  }
  void allowWritesTo(const QString& table) {
    // There is no IF EXISTS, so this must follow failWritesTo() for the same table.
    for (const char* op : {"INSERT", "UPDATE"})
      db().customStatement(QStringLiteral("DROP TRIGGER fail_%1_%2").arg(table, QLatin1String(op)), {}, {});
  }
  qint64 loggedErrors() {
    return db().customSelect("SELECT COUNT(*) FROM error_log", {}).front().at(0).toInteger();
  }

  std::unique_ptr<QWidget> window;
};

// The text of the snack bar showing over that window, or nothing.
inline QString snackText(const QWidget* window) {
  Snackbar* s = Snackbar::current(window);
  return s ? s->text() : QString();
}

// Clicks the first visible widget of a type with that object name.
template <typename T = QWidget>
T* visibleChild(const QObject* parent, const QString& name) {
  // isVisibleTo() disregards whether the window itself is on screen; it skips only widgets hidden
  // inside it.
  for (T* w : parent->findChildren<T*>(name))
    if (w->isVisibleTo(w->window())) return w;
  return nullptr;
}

}  // namespace cw::test
