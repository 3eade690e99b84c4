#pragma once

#include <QThreadPool>

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "app/app_router.h"
#include "app/app_wiring.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/db_location_boot.h"
#include "core/database/db_paths.h"
#include "core/database/location_pointer.h"
#include "core/notifications/notification_service.h"
#include "features/onboarding/onboarding_provider.h"
#include "platform/background_run_timer.h"
#include "platform/biometric_support.h"
#include "platform/desktop_notifier.h"
#include "platform/gui/clipboard.h"
#include "shared/widgets/toolkit_file_dialogs.h"
#include "platform/gui/launcher.h"
#include "platform/known_folders.h"
#include "platform/preferences.h"
#include "platform/secure_storage.h"
#include "shared/services/demo_state.h"
#include "shared/widgets/camera_capture.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "support/loopback_http_server.h"
#include "support/loopback_transport.h"
#include "support/png_fixture.h"
#include "support/temp_dir.h"

namespace cw::test {

// The app as main builds it, over temporary folders, in-memory stores and a
// loopback transport, with an account created and its session open.
class WiredAppTest : public ::testing::Test {
 protected:
  TempDir dir;
  RootedKnownFolders folders{dir.path()};
  InMemoryPreferences prefs;
  InMemorySecureStorage store;
  RecordingDesktopNotifier notifier;
  ScriptedFileDialogs dialogs;
  RecordingLauncher launcher;
  RecordingLauncher selectingLauncher;
  FakeBiometricSupport biometrics{false};
  InMemoryClipboard clipboard;
  ScriptedCameraCapture camera;
  LoopbackHttpServer services;
  LoopbackTransport transport{services.port()};
  // Never systemctl: the commands are recorded.
  std::vector<QStringList> systemctlCalls;
  bool userManager = true;
  BackgroundRunTimer backgroundRun{{.configDir = dir.file(QStringLiteral("config")),
                                    .executablePath = QStringLiteral("/opt/coinwren/coinwren"),
                                    .run = [this](const QString& program, const QStringList& args) {
                                      systemctlCalls.push_back(QStringList{program} + args);
                                      return 0;
                                    },
                                    .available = [this] { return userManager; }}};
  std::unique_ptr<AppWiring> wiring;
  std::unique_ptr<AppNavigator> nav;
  // The files of the stored data, when a test puts its own in.
  FileSystemPort* fileSystem = nullptr;
  // The file dialogs, when a test drives the toolkit's own instead of the script.
  FileDialogs* fileDialogsInUse = nullptr;

  void SetUp() override {
    DbPaths::primaryDbDirectory.reset();
    DbPaths::locationFallbackPending = false;
    AppSession::clear();
    DemoState::instance().reset();
    services.setHandler([](const HttpTestRequest&) { return HttpTestResponse::json("{}", 404); });
    wiring = buildWiring();
    bootstrapDbLocation(provider().paths(), LocationPointer(store));
    const std::optional<QString> failed = provider().initializeAccount();
    ASSERT_FALSE(failed) << failed->toStdString();
    ASSERT_TRUE(waitCheckpoint());
  }

  // The app as main builds it over this fixture's folders and stores.
  std::unique_ptr<AppWiring> buildWiring() {
    return std::make_unique<AppWiring>(AppPlatform{.folders = folders,
                                                     .preferences = prefs,
                                                     .secureStorage = store,
                                                     .notifier = notifier,
                                                     .schedulePath = dir.file(QStringLiteral("schedule.json")),
                                                     .fileDialogs = fileDialogsInUse ? *fileDialogsInUse : dialogs,
                                                     .launcher = launcher,
                                                     .selectingLauncher = selectingLauncher,
                                                     .biometrics = biometrics,
                                                     .clipboard = clipboard,
                                                     .camera = camera,
                                                     .transport = transport,
                                                     .backgroundRun = backgroundRun,
                                                     .keyDerivationIterations = 10,
                                                     .fileSystem = fileSystem});
  }

  // The next start of the program over the same folders and stores, the
  // data folder decided again. The run before ends as a crash ends it: its
  // session goes without the keeper's close, its files stay as they are.
  void startAgain() {
    if (nav)
      for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    nav.reset();
    pumpEvents();
    QThreadPool::globalInstance()->waitForDone();
    AppSession::clear();
    NotificationService::resetForTesting();
    wiring.reset();
    DbPaths::primaryDbDirectory.reset();
    DbPaths::locationFallbackPending = false;
    wiring = buildWiring();
    bootstrapDbLocation(provider().paths(), LocationPointer(store));
  }

  void TearDown() override {
    if (!wiring) return;  // a test already took the app down
    if (nav)
      for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    nav.reset();
    pumpEvents();
    waitCheckpoint();
    // Workers the wiring started (the automatic backup after an unlock) end
    // before the objects they use go.
    QThreadPool::globalInstance()->waitForDone();
    pumpEvents();
    DemoState::instance().reset();
    AppSession::clear();
    NotificationService::resetForTesting();
    wiring.reset();
    DbPaths::primaryDbDirectory.reset();
    DbPaths::locationFallbackPending = false;
  }

  OnboardingProvider& provider() { return wiring->provider(); }

  // The AI settings pointed at `server` as a local vision model that gives
  // `answer` to every request.
  void answerVisionWith(LoopbackHttpServer& server, const QString& answer) {
    server.setHandler([answer](const HttpTestRequest&) {
      return HttpTestResponse::json(QJsonDocument(QJsonObject{{"response", answer}}).toJson());
    });
    for (const auto& [key, value] : {std::pair{"ai_enabled", QString("1")}, std::pair{"vision_provider", QString("ollama")},
                                     std::pair{"ollama_url", QString("http://127.0.0.1")},
                                     std::pair{"ollama_port", QString::number(server.port())}})
      appConfigDao(db()).setValue(QString::fromLatin1(key), value);
  }

  // Both AI roles on a local Ollama at `port` ("llama3" for text), with the
  // statement access level `tier`.
  void useLocalModel(quint16 port, const QString& tier = QStringLiteral("2")) {
    for (const auto& [key, value] :
         {std::pair{"ai_enabled", QString("1")}, std::pair{"ai_statement_tier", tier},
          std::pair{"vision_provider", QString("ollama")}, std::pair{"assistant_provider", QString("ollama")},
          std::pair{"ollama_url", QString("http://127.0.0.1")}, std::pair{"ollama_port", QString::number(port)},
          std::pair{"assistant_ollama_url", QString("http://127.0.0.1")},
          std::pair{"assistant_ollama_port", QString::number(port)},
          std::pair{"assistant_ollama_model", QString("llama3")}})
      appConfigDao(db()).setValue(QString::fromLatin1(key), value);
  }

  AppDatabase& db() { return AppSession::current()->database(); }

  // A primary bank account counted in the TAB.
  QString addBankAccount(const QString& name) {
    NewBankAccount a;
    a.name = name;
    a.accountTier = QStringLiteral("primary");
    a.includeInTab = true;
    return bankAccountsDao(db()).insertAccount(a);
  }

  // Checkpoints until the bundle holds the working file's latest commit (the
  // screens' own writes after a save included); false when it cannot.
  bool waitCheckpoint() {
    if (!AppSession::isUnlocked())
      return waitFor([this] { return !provider().keeper().isCheckpointRunning(); }, 20000);
    QFuture<bool> held = provider().keeper().checkpointUntilHeld();
    return waitFor([&] { return held.isFinished(); }, 20000) && held.result();
  }

  // The root navigator as the window holds it, with `route` as its first page.
  AppNavigator& showNavigator(const QString& route, int width = 1280, int height = 800) {
    nav = std::make_unique<AppNavigator>();
    nav->resize(width, height);
    nav->pushNamed(route);
    nav->show();
    pumpEvents();
    return *nav;
  }

  QString snack() {
    Snackbar* s = Snackbar::current(nav.get());
    return s ? s->text() : QString();
  }
  // Waits for the next snack bar and takes it away.
  QString nextSnack() {
    if (!waitFor([&] { return !snack().isEmpty(); }, 20000)) return {};
    const QString text = snack();
    delete Snackbar::current(nav.get());
    return text;
  }
  static void tap(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(20, w->height() / 2));
    pumpEvents();
  }

  // The line edit named `name`, or the first one inside the widget of that name.
  template <class Root>
  static QLineEdit* lineEditIn(Root* root, const QString& name) {
    QObject* found = root->template findChild<QObject*>(name);
    if (auto* edit = qobject_cast<QLineEdit*>(found)) return edit;
    return found ? found->findChild<QLineEdit*>() : nullptr;
  }
  // The last shown widget of that name anywhere in the window.
  template <class W = QWidget>
  W* shown(const QString& name) {
    W* last = nullptr;
    for (W* w : nav->findChildren<W*>(name))
      if (w->isVisible()) last = w;
    return last;
  }
};

}  // namespace cw::test
