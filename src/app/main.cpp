#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QUrl>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app/app_wiring.h"
#include "app/coinwren_app.h"
#include "core/private_temp_dir.h"
#include "core/database/db_location_boot.h"
#include "core/database/db_paths.h"
#include "core/database/file_system_port.h"
#include "core/database/location_pointer.h"
#include "core/notifications/notification_cache.h"
#include "core/notifications/notification_service.h"
#include "core/database/lent_connection.h"
#include "core/storage/instance_lock.h"
#include "features/onboarding/onboarding_provider.h"
#include "core/update/http_transport.h"
#include "features/demo/demo_session_service.h"
#include "platform/background_run_timer.h"
#include "platform/biometric_support.h"
#include "platform/freedesktop_notifier.h"
#include "platform/gui/clipboard.h"
#include "shared/widgets/toolkit_file_dialogs.h"
#include "platform/gui/launcher.h"
#include "platform/gui/portal_view.h"
#include "platform/gui/selecting_launcher.h"
#include "platform/known_folders.h"
#include "platform/qsettings_preferences.h"
#include "platform/secret_service_storage.h"
#include "platform/web_view_platform.h"
#include "core/utils/app_version.h"
#include "shared/utils/private_temp_files.h"
#include "shared/widgets/app_lock_badge.h"
#include "platform/gui/microphone_audio_source.h"
#include "shared/widgets/camera_capture.h"
#include "shared/widgets/theme.h"
#include <QNetworkAccessManager>

namespace {

// How long a second start waits for the holder to answer or let go.
constexpr int kHolderAnswerMs = 2000;

void waitMs(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// `argc` is referred to by the application object for its whole life.
int runCoinwren(int& argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  const bool background = cw::isBackgroundRun(arguments);

  // 1. The toolkit: the background run needs no windows.
  // The embedded browser shares the window's GL contexts.
  if (!background) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  std::unique_ptr<QCoreApplication> app = background ? std::make_unique<QCoreApplication>(argc, argv)
                                                     : std::make_unique<QApplication>(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Coinwren"));
  QCoreApplication::setOrganizationName(QStringLiteral("Coinwren"));

  // 2. The version text everything else reads.
  cw::AppVersion::init();

  cw::SystemKnownFolders folders;

  // 3. One running instance per data folder, taken beside the data before
  // any step reads or removes a file: a second start touches nothing. Without
  // a data folder there is nothing to guard (the first screen says why).
  std::optional<cw::InstanceLock> instance;
  cw::InstanceLock::Result locked = cw::InstanceLock::Result::taken;
  if (const std::optional<QString> dataBase = folders.appDataBase()) {
    instance.emplace(QDir(*dataBase).filePath(QLatin1String(cw::kDefaultDataFolderName)),
                     cw::InstanceLock::defaultRuntimeFolder(), cw::FileSystemPort::local());
    locked = instance->tryLock();
  }
  const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
  if (!background && locked == cw::InstanceLock::Result::failed) {
    std::fprintf(stderr, "Could not start Coinwren: %s\n", qPrintable(instance->problem()));
    if (!offscreen) QMessageBox::warning(nullptr, QStringLiteral("Coinwren"), instance->problem());
    return 1;
  }
  if (!background && locked == cw::InstanceLock::Result::heldElsewhere) {
    // A holder still starting (or the background run's moment) answers no
    // raise yet: asked again, or the lock taken once it is free.
    bool raised = false;
    QElapsedTimer waited;
    waited.start();
    while (locked == cw::InstanceLock::Result::heldElsewhere && !(raised = instance->askHolderToRaise()) &&
           waited.elapsed() < kHolderAnswerMs) {
      QThread::msleep(100);
      locked = instance->tryLock();
    }
    if (locked != cw::InstanceLock::Result::taken) {
      const QString refusal =
          locked == cw::InstanceLock::Result::failed ? instance->problem() : cw::InstanceLock::kAlreadyOpen;
      std::fprintf(stderr, "%s\n", qPrintable(refusal));
      if (!raised && !offscreen) QMessageBox::information(nullptr, QStringLiteral("Coinwren"), refusal);
      return locked == cw::InstanceLock::Result::failed ? 1 : 0;
    }
  }

  cw::QSettingsPreferences preferences;
  cw::SecretServiceStorage secureStorage;

  // A demo session left open ends here, in both modes; a background run
  // while the window runs leaves the window's demo alone.
  if (locked == cw::InstanceLock::Result::taken) cw::DemoSessionService::recoverOnStartup(preferences, folders);
  // The background run opens no database: it holds the lock no longer.
  if (background && instance) instance->release();

  // 4. The primary data folder. A credential store out of reach (no session
  // bus) leaves it undecided: the first screen says why and asks again.
  cw::DbPaths paths(folders);
  cw::DbLocationStartup dataFolder(paths, cw::LocationPointer(secureStorage));

  const QString schedulePath = cw::NotificationCache::filePath(folders);
  cw::FreedesktopNotifier notifier;

  // 5. The background run opens no database and starts nothing else.
  if (background) {
    cw::runBackgroundNotifications(notifier, schedulePath, waitMs);
    return 0;
  }

  // 6. The embedded web view's environment, when a runtime is installed and
  // can start in this process (else the panels say why).
  cw::WebEngineViewPlatform webViews;
  cw::prepareWebViews(webViews, folders.applicationSupport() + QStringLiteral("/WebCache"));

  // 7. The application object.
  auto* gui = static_cast<QApplication*>(app.get());
  cw::applyTheme(*gui);
  QApplication::setWindowIcon(cw::appIcon());

  // Decrypted attachment copies left by a crash; the rest go at lock and exit.
  cw::PrivateTempFiles::sweepStale();
  // Sync exports and location checks a crash left in the temporary folder.
  cw::PrivateTempDir::sweepStale(folders.temporary());
  QObject::connect(gui, &QCoreApplication::aboutToQuit, [] {
    cw::PrivateTempFiles::removeAll();
    cw::DemoSessionService::instance().removeDemoFiles();
  });

  // 8. The services and every screen, over this machine's facilities.
  cw::QtFileDialogs fileDialogs;
  cw::DesktopLauncher launcher;
  cw::SelectingLauncher selectingLauncher;
  cw::SystemBiometricSupport biometrics;
  cw::SystemClipboard clipboard;
  cw::QtCameraCapture documentCamera;
  QNetworkAccessManager network;
  cw::NetworkTransport transport(network);
  cw::BackgroundRunTimer backgroundRun = cw::BackgroundRunTimer::forThisMachine();
  cw::AppWiring wiring({.folders = folders,
                        .preferences = preferences,
                        .secureStorage = secureStorage,
                        .notifier = notifier,
                        .schedulePath = schedulePath,
                        .fileDialogs = fileDialogs,
                        .launcher = launcher,
                        .selectingLauncher = selectingLauncher,
                        .biometrics = biometrics,
                        .clipboard = clipboard,
                        .camera = documentCamera,
                        .transport = transport,
                        .backgroundRun = backgroundRun,
                        .microphone = [] { return std::make_unique<cw::MicrophoneAudioSource>(); }});
  cw::BootstrapServices bootstrap = wiring.bootstrap();
  bootstrap.decideDataFolder = [&dataFolder] { return dataFolder.decide(); };
  bootstrap.storeUnreachableHint = cw::SecretServiceStorage::unreachableHint();
  cw::OnboardingProvider& provider = wiring.provider();

  cw::CoinwrenApp window({provider, bootstrap, [] { cw::NotificationService::rescheduleAll(); }});
  window.showOnScreen();
  if (instance)
    instance->listen([&window] {
      window.showNormal();
      window.raise();
      window.activateWindow();
    });
  // Every way out goes through the window's close, so the bundle holds every returned save.
  const std::unique_ptr<cw::QuitRequests> quitRequests = cw::watchQuitRequests(window);
  const int code = QApplication::exec();
  // An end that skipped the window's close still closes the session through
  // the keeper, and no worker holds a connection as the program ends.
  provider.keeper().closeSessionNow();
  cw::waitForLentConnections();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // Failures start-up can meet are shown on the first screen; anything else
  // ends the program with its message instead of an abort.
  try {
    return runCoinwren(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Could not start Coinwren: %s\n", e.what());
    return 1;
  }
}
