#pragma once

#include <QFuture>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace cw {

class AppDatabase;
class KnownFolders;
class Preferences;
class SecureStorage;

// Who started the demo; decides where it ends.
enum class CallerContext { welcomeQuiz, settings };

// One progress event of the demo seeding.
struct DemoSeedEvent {
  bool error = false;
  QString message;
};

// Fills a new demo database, reporting each progress event to `onEvent`;
// stops when `onEvent` answers false.
using DemoSeeder = std::function<void(AppDatabase&, const std::function<bool(const DemoSeedEvent&)>& onEvent)>;

// Starts and ends demo sessions on their own database, "<documents>/demo.db",
// keyed with a random key kept in the credential store.
class DemoSessionService {
 public:
  static constexpr char kActiveKey[] = "demo_mode_active";
  static constexpr char kSeedVersionKey[] = "demo_seed_version";
  static constexpr char kKeyName[] = "demo_database_key";
  static constexpr int kSeedVersion = 1;
  static constexpr char kFailedMessage[] = "Demo setup failed. Please try again.";

  struct Services {
    Preferences* preferences = nullptr;
    SecureStorage* secureStorage = nullptr;
    const KnownFolders* folders = nullptr;
    DemoSeeder seeder;
    // The lock's file handling for the real session (checkpoint, wipe and
    // close, delete the working file), run before a demo from the settings.
    std::function<QFuture<void>()> closeRealSession;
    // Shows the route alone, every other route removed.
    std::function<void(const QString& route)> showRouteAlone;
    // Runs the work once the next frame has been drawn.
    std::function<void(std::function<void()>)> afterNextFrame;
  };

  static DemoSessionService& instance();
  void configure(Services services) {
    services_ = std::move(services);
    removeFilesWhenClosed();
  }
  const Services& services() const { return services_; }

  // Calls `done` with nothing on success, else the failure message.
  void launch(CallerContext caller, std::function<void(std::optional<QString>)> done);
  // Ends the session and shows "/pin-entry" (settings) or "/onboarding/welcome".
  void teardown();
  // A lock during the demo ends demo mode; the lock clears the session.
  void endOnLock();
  // A demo left open by a closed program ends here.
  // Also deletes a demo file left by a closed program.
  static void recoverOnStartup(Preferences& preferences, const KnownFolders& folders);
  // Deletes the demo file whenever its session is cleared; once per process.
  static void removeFilesWhenClosed();
  // Deletes the demo file now (program exit).
  void removeDemoFiles();

  QString demoDatabasePath() const;
  std::optional<CallerContext> caller() const { return caller_; }

 private:
  DemoSessionService() = default;
  void openDemo();
  bool needsReseed(const QString& path, bool keyIsNew) const;
  void seedAndStamp(AppDatabase& db);
  void cleanupAfterError();

  Services services_;
  std::optional<CallerContext> caller_;
  std::weak_ptr<AppDatabase> demoDatabase_;
  bool demoOpen_ = false;  // the session on the demo file is current
};

}  // namespace cw
