// The desktop ends the program (log-out's SIGTERM) while a form holds
// unsaved input, through the window and the quit watch main installs: nothing
// is asked, the program ends, the bundle holds the last save and the form's
// input as a draft, and the same form gets that input back at the next open.
#include <QLabel>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <csignal>

#include "app/coinwren_app.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/fidb_bundle.h"
#include "core/database/lent_connection.h"
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/expenses/ui/expense_form_fields.h"
#include "features/shell/ui/app_shell.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_guard.h"
#include "quit_from_outside.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

class QuitFromOutside : public WiredAppTest {
 protected:
  void TearDown() override {
    window.reset();
    WiredAppTest::TearDown();
  }
  // The window main shows, on Home once the lock screen unlocked by itself
  // (the account's setup done).
  void openWindow() {
    if (AppSession::isUnlocked()) {
      provider().markAllStepsComplete();  // set up: the lock screen leads Home
      // Locked after five minutes away, not at once (a question taking the focus is no leaving).
      appConfigDao(db()).setValue(QStringLiteral("auto_lock_seconds"), QStringLiteral("300"));
    }
    window = std::make_unique<CoinwrenApp>(CoinwrenApp::Services{provider(), wiring->bootstrap(), {}});
    window->resize(1280, 800);
    window->show();
    ASSERT_TRUE(waitFor(
        [&] { return AppSession::isUnlocked() && qobject_cast<AppShell*>(window->navigator()->topPage()); }, 30'000))
        << "unlocked " << AppSession::isUnlocked() << " on "
        << (window->navigator()->topPage() ? window->navigator()->topPage()->metaObject()->className() : "nothing");
  }
  AddEditExpenseScreen* expenseForm(bool asPage = false) {
    AddEditExpenseScreen* found = nullptr;
    for (AddEditExpenseScreen* f : window->findChildren<AddEditExpenseScreen*>())
      if (f->isVisible() && (asPage ? f == window->navigator()->topPage()
                                    : FormRoute::of(f) && !FormRoute::of(f)->isClosed()))
        found = f;
    return found;
  }
  // The expense form as its opener shows it (a dialog in this wide window),
  // or as the add menu's route pushes it: a page.
  AddEditExpenseScreen* openExpenseForm(bool asPage = false) {
    if (asPage) window->navigator()->pushNamed(QStringLiteral("/expenses/add"));
    else EXPECT_TRUE(ScreenRegistry::open(QStringLiteral("ExpenseForm"), window->navigator()->topPage()));
    AddEditExpenseScreen* form = nullptr;
    waitFor([&] { return (form = expenseForm(asPage)) != nullptr; });
    return form;
  }
  static void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClicks(edit, text);
    pumpEvents();
  }
  // The app config value `key` as the bundle on disk holds it.
  std::optional<QString> inBundle(const QString& key) {
    const QString copy = dir.file(QStringLiteral("bundle-read.db"));
    QFile::remove(copy);
    FidbBundle().extractDb(provider().paths().getLocalDbPath(), copy);
    AppDatabase db(openEncryptedDatabaseAtPath(provider().keys().loadRawMasterKey()->toByteArray(), copy));
    const std::optional<QString> value = appConfigDao(db).getValue(key);
    db.close();
    return value;
  }
  bool unsavedQuestionUp() const {
    for (ModalOverlay* o : ModalOverlay::openOverlays(window.get()))
      if (o->objectName() == QLatin1String("unsavedInputDialog")) return true;
    return false;
  }
  std::unique_ptr<CoinwrenApp> window;
};

TEST_F(QuitFromOutside, SigtermWithAHalfFilledFormEndsTheProgramAndKeepsItsInputAsADraft) {
  struct Case {
    const char* name;
    bool questionAlreadyUp;  // the user had closed the window; nobody answered before the log-out
    bool asPage = false;
  };
  for (const Case c : {Case{"the form open", false}, Case{"its question up", true},
                       Case{"the form page open", false, true}, Case{"the form page's question up", true, true}}) {
    SCOPED_TRACE(c.name);
    openWindow();
    AddEditExpenseScreen* form = openExpenseForm(c.asPage);
    ASSERT_NE(form, nullptr);
    // Half filled: a merchant, no amount (the form would not save).
    typeInto(form->fields()->merchantEdit(), QStringLiteral("Half Cafe"));
    if (c.questionAlreadyUp) {
      window->close();
      pumpEvents();
      ASSERT_TRUE(unsavedQuestionUp());
    }
    // The last save, just before: its checkpoint waits for the saves to pause.
    appConfigDao(db()).setValue(QStringLiteral("quit_probe"), QString::fromLatin1(c.name));
    provider().keeper().checkpointAfterSaves();

    EXPECT_EQ(quitFromOutside(*window), 0) << "the program ended through its close";
    EXPECT_TRUE(window->closeFinished());
    EXPECT_FALSE(AppSession::isUnlocked());
    EXPECT_FALSE(QFile::exists(provider().paths().getWorkingDbPath())) << "the bundle holds every save";
    EXPECT_EQ(inBundle(QStringLiteral("quit_probe")), QString::fromLatin1(c.name));
    const std::optional<QString> drafts = inBundle(QStringLiteral("unsaved_form_drafts"));
    ASSERT_TRUE(drafts);
    EXPECT_TRUE(drafts->contains(QStringLiteral("Half Cafe")));
    window.reset();

    // The next start: the same form gets the input back, once.
    openWindow();
    AddEditExpenseScreen* again = openExpenseForm(c.asPage);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(waitFor([&] { return again->fields()->merchantEdit()->text() == QLatin1String("Half Cafe"); }));
    EXPECT_TRUE(hasUnsavedInput(again)) << "put back, still unsaved: a close asks about it";
    EXPECT_EQ(appConfigDao(db()).getValue(QStringLiteral("unsaved_form_drafts")), std::nullopt);
    stopWatchingUnsavedInput(again);
    window.reset();
    pumpEvents();
  }
}

// The same quit while a worker holds the session's connection (a sync
// import's copies, the security re-key): the form's input is kept once the
// connection comes back within the close's time; back only after it, the
// program still ends, and the error log says at the next unlock that the
// input was not kept.
TEST_F(QuitFromOutside, AQuitWhileTheConnectionIsLentKeepsTheDraftOnceItIsBackOrSaysSo) {
  struct Case {
    const char* name;
    int heldMs;
    bool kept;
  };
  for (const Case c : {Case{"back within the close's time", 600, true},
                       Case{"back after the close's time", DataKeeper::kEndingCloseLimitMs + 1500, false}}) {
    SCOPED_TRACE(c.name);
    openWindow();
    AddEditExpenseScreen* form = openExpenseForm();
    ASSERT_NE(form, nullptr);
    typeInto(form->fields()->merchantEdit(), QStringLiteral("Lent Cafe"));
    // A worker takes the connection as the sync import and the re-key do.
    runOnLentConnection(AppSession::current()->databasePtr(),
                        [ms = c.heldMs](DatabaseExecutor&) { QThread::msleep(ulong(ms)); }, [](std::exception_ptr) {});

    const std::unique_ptr<QuitRequests> quit = watchQuitRequests(*window);
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(DataKeeper::kEndingCloseLimitMs + 20'000);
    const int code = QApplication::exec();
    waitForLentConnections();
    EXPECT_EQ(code, 0) << "the program ended through its close";
    EXPECT_FALSE(AppSession::isUnlocked());
    if (c.kept) {
      EXPECT_FALSE(QFile::exists(provider().paths().getWorkingDbPath())) << "the bundle holds every save";
      const std::optional<QString> drafts = inBundle(QStringLiteral("unsaved_form_drafts"));
      ASSERT_TRUE(drafts);
      EXPECT_TRUE(drafts->contains(QStringLiteral("Lent Cafe")));
    }
    window.reset();

    openWindow();
    const QueryRows said = db().customSelect(
        QStringLiteral("SELECT message FROM error_log WHERE message LIKE 'The unsaved input of a quit%'"));
    if (c.kept) {
      EXPECT_TRUE(said.empty());
      AddEditExpenseScreen* again = openExpenseForm();
      ASSERT_NE(again, nullptr);
      EXPECT_TRUE(waitFor([&] { return again->fields()->merchantEdit()->text() == QLatin1String("Lent Cafe"); }));
      stopWatchingUnsavedInput(again);
    } else {
      ASSERT_EQ(said.size(), 1u) << "the error log says the input was not kept";
      EXPECT_TRUE(said.front().text("message").contains(QStringLiteral("1 form(s)")));
      EXPECT_EQ(appConfigDao(db()).getValue(QStringLiteral("unsaved_form_drafts")), std::nullopt);
    }
    window.reset();
    pumpEvents();
  }
}

// The race of the same quit under load: a save's checkpoint was already
// waiting for the lent connection (it looks again on a timer), and the
// window was busy as the connection came back, so that look is due the
// moment the return is handled, before the drafts waiting for the
// connection are written. The close packs only after them: the bundle holds
// the drafts.
TEST_F(QuitFromOutside, TheCloseOfAQuitWhileLentPacksOnlyAfterTheDraftsWaitingForTheConnection) {
  openWindow();
  AddEditExpenseScreen* form = openExpenseForm();
  ASSERT_NE(form, nullptr);
  typeInto(form->fields()->merchantEdit(), QStringLiteral("Busy Cafe"));
  // The bundle holds every save: the checkpoint below finds nothing new of its own.
  ASSERT_TRUE(waitCheckpoint());
  QSemaphore giveBack;
  QSemaphore jobEnded;
  runOnLentConnection(
      AppSession::current()->databasePtr(),
      [&](DatabaseExecutor&) {
        giveBack.acquire();
        jobEnded.release();
      },
      [](std::exception_ptr) {});
  // A save's checkpoint asked for meanwhile: it waits for the connection.
  (void)provider().keeper().checkpoint();
  ASSERT_TRUE(provider().keeper().isCheckpointRunning());

  // Once the quit noted its drafts as waiting, the worker ends while the
  // window is busy for longer than the checkpoint's next look takes to come due.
  bool busied = false;
  QTimer busy;
  busy.setInterval(1);
  QObject::connect(&busy, &QTimer::timeout, [&] {
    if (busied || !prefs.getString(QStringLiteral("quit_drafts_waiting"))) return;
    busied = true;
    giveBack.release();
    jobEnded.acquire();
    QThread::msleep(3 * AppDatabase::kLentConnectionPollMs);
  });
  busy.start();
  EXPECT_EQ(quitFromOutside(*window), 0) << "the program ended through its close";
  busy.stop();
  waitForLentConnections();
  EXPECT_TRUE(busied) << "the quit waited for the connection";
  EXPECT_FALSE(AppSession::isUnlocked());
  EXPECT_FALSE(QFile::exists(provider().paths().getWorkingDbPath())) << "the bundle holds every save";
  const std::optional<QString> drafts = inBundle(QStringLiteral("unsaved_form_drafts"));
  ASSERT_TRUE(drafts) << "the close packed before the drafts were written";
  EXPECT_TRUE(drafts->contains(QStringLiteral("Busy Cafe")));
}

}  // namespace
}  // namespace cw::test
