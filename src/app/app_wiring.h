#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "app/bootstrap_screen.h"

namespace cw {

class BackgroundRunTimer;
class BiometricSupport;
class CameraCapture;
class Clipboard;
class DesktopNotifier;
class FileDialogs;
class FileSystemPort;
class HttpTransport;
class KnownFolders;
class Launcher;
class OnboardingProvider;
class Preferences;
class SecureStorage;
class VoiceAudioSource;

// The machine's facilities the app is built over: the real ones in main,
// temporary folders, in-memory stores and loopback transports in tests.
struct AppPlatform {
  KnownFolders& folders;
  Preferences& preferences;
  SecureStorage& secureStorage;
  DesktopNotifier& notifier;
  QString schedulePath;  // the notification schedule file
  FileDialogs& fileDialogs;
  Launcher& launcher;
  // The launcher that shows a saved file selected in its folder.
  Launcher& selectingLauncher;
  BiometricSupport& biometrics;
  Clipboard& clipboard;
  CameraCapture& camera;
  // The release check, the update download and the issue report.
  HttpTransport& transport;
  // What starts the reminders while the app is closed.
  BackgroundRunTimer& backgroundRun;
  // Lowered only by tests; 0 keeps the production cost.
  int keyDerivationIterations = 0;
  // The microphone the interview dictates with; none: dictation cannot start.
  std::function<std::unique_ptr<VoiceAudioSource>()> microphone;
  // The speech library loaded at run time.
  QString speechLibrary = QStringLiteral("libvosk.so");
  // The files of the stored data; none: the machine's own.
  FileSystemPort* fileSystem = nullptr;
  // How long the saves must pause before their checkpoint; 0 keeps the program's own.
  int checkpointQuietMs = 0;
};

// The composition root: builds the services over the platform, installs
// them and registers every screen of the app. One per process.
class AppWiring {
 public:
  explicit AppWiring(AppPlatform platform);
  ~AppWiring();
  AppWiring(const AppWiring&) = delete;
  AppWiring& operator=(const AppWiring&) = delete;

  OnboardingProvider& provider();
  // The start-up probes and the reset the bootstrap screen uses.
  BootstrapServices bootstrap();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace cw
