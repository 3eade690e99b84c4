#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace cw {

// The ways the desktop asks a running program to end without closing its
// window: SIGTERM or SIGHUP (the session's log-out, a service manager), and
// the session bus going away. Each becomes one call of `quit` on this thread,
// so it can run the program's own close first. One per process.
class QuitRequests {
 public:
  explicit QuitRequests(std::function<void()> quit);
  ~QuitRequests();
  QuitRequests(const QuitRequests&) = delete;
  QuitRequests& operator=(const QuitRequests&) = delete;

  static constexpr int kBusPollMs = 2000;
  // Whether the bus is connected just now.
  using BusProbe = std::function<bool()>;
  // Watches the session bus (or the bus `connected` looks at): once it was
  // connected and is no longer, `quit` runs.
  void watchSessionBus(int pollMs = kBusPollMs, BusProbe connected = {});

 private:
  void request();

  std::function<void()> quit_;
  std::unique_ptr<QSocketNotifier> notifier_;
  QTimer busPoll_;
  BusProbe connected_;
  bool busSeen_ = false;
  bool requested_ = false;
  QObject context_;
};

}  // namespace cw
