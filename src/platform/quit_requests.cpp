/*
 * Turns SIGTERM, SIGHUP or the loss of the session bus into a single call of the quit callback.
 * The signal handler only writes a byte to a socket pair; the notifier reads it in the event loop,
 * where running the callback is allowed. A timer polls the bus, and both paths meet in request.
 */
#include "platform/quit_requests.h"

#include <QDBusConnection>
#include <QSocketNotifier>

#if !defined(Q_OS_WIN)
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace cw {

namespace {
#if !defined(Q_OS_WIN)
// The write end the signal handler tells the event loop through.
int gQuitSignalFds[2] = {-1, -1};

extern "C" void onQuitSignal(int) {
  const char byte = 1;
  // Only async-signal-safe calls here; a full pipe already holds a request.
  [[maybe_unused]] const ssize_t n = ::write(gQuitSignalFds[0], &byte, 1);
}
#endif
}  // namespace

QuitRequests::QuitRequests(std::function<void()> quit) : quit_(std::move(quit)) {
#if !defined(Q_OS_WIN)
  // Non-blocking ends keep the handler from stalling and let the drain loop stop once empty. On
  // failure the signals keep their earlier handling.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gQuitSignalFds) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(gQuitSignalFds[1], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, &context_, [this] {
    char buffer[16];
    while (::read(gQuitSignalFds[1], buffer, sizeof buffer) > 0) {
    }
    request();
  });
  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
#endif
}

QuitRequests::~QuitRequests() {
#if !defined(Q_OS_WIN)
  // Default handling returns before the descriptors close, so the handler no longer writes to
  // them.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
  notifier_.reset();
  for (int& fd : gQuitSignalFds) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
#endif
}

void QuitRequests::watchSessionBus(int pollMs, BusProbe connected) {
  connected_ = connected ? std::move(connected) : BusProbe([] { return QDBusConnection::sessionBus().isConnected(); });
  busSeen_ = connected_();
  busPoll_.setInterval(pollMs);
  QObject::connect(&busPoll_, &QTimer::timeout, &context_, [this] {
    const bool now = connected_();
    // Only a bus seen earlier can be lost: probes of false, true, false quit at the third, while
    // constant false never does.
    if (busSeen_ && !now) request();
    busSeen_ = busSeen_ || now;
  });
  busPoll_.start();
}

void QuitRequests::request() {
  // One request is enough: the close it starts runs to its end.
  if (requested_) return;
  // Set before the callback, so a request made from within it returns at once.
  requested_ = true;
  busPoll_.stop();
  if (quit_) quit_();
}

}  // namespace cw
