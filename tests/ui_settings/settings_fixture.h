/*
 * Gives the settings tests a real encrypted database and session, with fakes for keys, biometrics,
 * clipboard, links and app exit. SetUp opens the session and installs the fakes in the shared
 * settingsServices() table, from which the settings screens take them; a test then shows a screen
 * on a navigator window and works on it with the helpers. The key flags are read at call time, so
 * a test can change them while a screen is open. TearDown undoes this in reverse, widgets before
 * session and services.
 */
#pragma once

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "../ui_controls/ui_test_helpers.h"
#include "app/app_router.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/migrations.h"
#include "core/security/crypto.h"
#include "features/settings/ui/components/settings_rows.h"
#include "features/settings/ui/settings_screen.h"
#include "features/settings/ui/settings_services.h"
#include "platform/biometric_support.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/launcher.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"

namespace cw::test {

// The services check against this code and unlockDeveloperMode() types it by default, so both have
// to use the same constant.
inline const QString kTestAccessCode = QStringLiteral("Wren-Test#42");

// An unlocked session on a fresh database, fake keys and platform, and a
// navigator window the hub is pushed on.
class SettingsTest : public ::testing::Test {
 public:
  TempDir dir;
  InMemoryClipboard clipboard;
  RecordingLauncher launcher;
  FakeBiometricSupport biometrics{false};
  bool phraseSet = false;
  bool pinKey = false;
  bool rawKey = false;
  // Raised by the master phrase query alone, so it does not count reads of the other two keys.
  int keyReads = 0;
  int resets = 0;
  std::vector<int> exits;
  int phraseDialogs = 0;
  std::unique_ptr<AppNavigator> nav;

  void SetUp() override {
    ensureTheme();
    openSession();
    settingsServices() = services();
  }
  // Widgets go before the session and the service table they were built on. The service table is
  // global, so it is emptied here to keep pointers into this fixture from reaching the next test.
  void TearDown() override {
    if (nav)
      for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    nav.reset();
    if (pinEntryStubbed_) AppRouter::unregisterScreen("PinEntryScreen");
    pumpEvents();
    AppSession::clear();
    settingsServices() = {};
  }

  // The key is random on each call while the file name is fixed, so a second call in one test
  // would meet w.db with a different key. The session gets its own copy of the key bytes.
  void openSession() {
    KeyBytes master = crypto::randomKey();
    auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("w.db")),
                                            defaultMigration());
    AppSession::initialize(db, std::make_shared<SecureBytes>(master->toByteArray()));
  }

  // The lambdas capture the fixture and the pointers refer to its members, so the result must not
  // be used after the fixture is gone.
  SettingsServices services() {
    SettingsServices s;
    s.keys.masterPhraseSet = [this] {
      ++keyReads;
      return phraseSet;
    };
    s.keys.wrappedMasterKey = [this] { return pinKey; };
    s.keys.rawMasterKey = [this] { return rawKey; };
    s.biometrics = &biometrics;
    s.clipboard = &clipboard;
    s.launcher = &launcher;
    s.canOpenUrl = [](const QUrl& url) { return !refusedLinkReason(url); };
    // Counts the request and reports the dialog as closed at once, so a caller that reloads on
    // closing does so immediately. Tests that care about the timing replace this entry.
    s.showMasterPhraseDialog = [this](QWidget*, std::function<void()> onClosed) {
      ++phraseDialogs;
      if (onClosed) onClosed();
    };
    s.resetApp = [this] { ++resets; };
    // Records the code instead of ending the test process.
    s.exitApp = [this](int code) { exits.push_back(code); };
    s.websiteAddress = QStringLiteral("https://coinwren.example");
    s.supportAddress = QStringLiteral("help@coinwren.example");
    s.devAccess = DevAccessCode::fromCode(kTestAccessCode, QByteArrayLiteral("test-salt"));
    return s;
  }

  AppDatabase& db() { return AppSession::current()->database(); }
  AppConfigDao& config() { return db().dao<AppConfigDao>(); }

  // A fresh navigator window of that size holding `screen`.
  template <class S>
  S* showOnNavigator(S* screen, int width, int height = 800) {
    // Replaces any earlier navigator, so pointers to its pages must not be used afterwards. The
    // size is set before the push so that the screen is first shown at the width under test.
    nav = std::make_unique<AppNavigator>();
    nav->resize(width, height);
    nav->push(screen);
    nav->show();
    pumpEvents();
    return screen;
  }
  // A navigator window of that size holding a fresh hub.
  SettingsScreen* showHub(int width, int height = 800) { return showOnNavigator(new SettingsScreen, width, height); }
  // "/pin-entry" as a stand-in page named "pinEntryStub"; removed at tear-down.
  void stubPinEntry() {
    // The registration is process-wide, so the flag set below tells TearDown to remove it again.
    AppRouter::registerScreen("PinEntryScreen", [](const RouteArgs&) -> QWidget* {
      auto* w = new QWidget;
      w->setObjectName("pinEntryStub");
      return w;
    });
    pinEntryStubbed_ = true;
  }
  bool pinEntryStubbed_ = false;
  // Any widget on the navigator (the window rows and dialogs open over).
  QWidget* window() { return nav.get(); }
  // Needs a navigator already shown, as does snackbarText(); overlay() accepts that there is none.
  void resizeWindow(int width, int height = 800) {
    nav->resize(width, height);
    pumpEvents();
  }

  ModalOverlay* overlay() { return nav ? topOverlay(nav.get()) : nullptr; }
  QString snackbarText() {
    Snackbar* bar = Snackbar::current(nav.get());
    return bar ? bar->text() : QString();
  }
  // A widget without the title property contributes an empty string, so the list keeps one entry
  // per row.
  static QStringList titlesOf(const QList<QWidget*>& rows) {
    QStringList out;
    for (QWidget* r : rows) out.append(r->property(kSettingsRowTitleProperty).toString());
    return out;
  }
  static QWidget* rowTitled(const QList<QWidget*>& rows, const QString& title) {
    for (QWidget* r : rows)
      if (r->property(kSettingsRowTitleProperty).toString() == title) return r;
    return nullptr;
  }
  // The same rows of the hub, whichever arrangement shows them.
  QWidget* hubRow(SettingsScreen* hub, int section, const QString& title) {
    // Selecting matters in the wide arrangement alone. Some callers use this method just for that
    // side effect and then read all rows of the section.
    if (hub->isWide()) hub->selectSection(section);
    pumpEvents();
    return rowTitled(hub->sectionRows(section), title);
  }
  // Makes inserts and updates on the table fail inside SQLite while deletes and reads still work.
  // For "goals" it creates fail_goals_INSERT and fail_goals_UPDATE. The triggers stay for the rest
  // of the test, so a second call for the same table would clash with their names.
  void failWritesTo(const QString& table) {
    for (const char* op : {"INSERT", "UPDATE"})
      db().customStatement(QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, "
                                          "'disk I/O error'); END")
                               .arg(table, QLatin1String(op)),
                           {}, {});
  }
  // Taps "App Version" ten times and enters the code.
  void unlockDeveloperMode(SettingsScreen* hub, const QString& code = kTestAccessCode) {
    auto* version = qobject_cast<AboutVersionRow*>(hubRow(hub, SettingsScreen::kAboutIndex, "App Version"));
    // A failed ASSERT leaves this helper alone; the calling test goes on, so it has to check the
    // result itself.
    ASSERT_NE(version, nullptr);
    for (int i = 0; i < kVersionTapsToUnlock; ++i) version->tap();
    ModalOverlay* dialog = overlay();
    ASSERT_NE(dialog, nullptr);
    auto* edit = dialog->findChild<QLineEdit*>("devPassword");
    edit->setText(code);
    QTest::mouseClick(dialog->findChild<QPushButton*>("devUnlock"), Qt::LeftButton);
    pumpEvents();
  }
};

}  // namespace cw::test
