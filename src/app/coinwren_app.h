#pragma once

#include <QFuture>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/bootstrap_screen.h"
#include "platform/quit_requests.h"
#include "platform/web_view_platform.h"

class QLabel;
class QScreen;

namespace cw {

class AppNavigator;
class OnboardingProvider;

enum class AppLifecycle { resumed, inactive, hidden, paused, detached };

// The root window: the navigator over every screen, the privacy cover and
// the two automatic locks (600 s without a press, key or wheel from the
// moment a session opens; leaving the app, by minimising or by focus gone to
// another program, for at least the auto-lock time).
class CoinwrenApp : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kInactivitySeconds = 600;
  // While one of the app's file dialogs is up, the auto-lock time.
  static constexpr int kFileDialogAutoLockSeconds = 3600;
  // How long the window waits for the focus back after a file dialog
  // closed; still away then, the app counts as left.
  static constexpr int kDialogReturnMs = 2000;
  enum class TimerKind { none, inactivity, autoLock };

  struct Services {
    OnboardingProvider& provider;
    BootstrapServices bootstrap;  // replaceWith is filled in here
    std::function<void()> rescheduleAll;
  };

  explicit CoinwrenApp(Services services, QWidget* parent = nullptr);
  ~CoinwrenApp() override;

  // The size the window opens at, and the least it can be made: every
  // screen lays out in the least (a 1400-pixel screen at a 1.5 scale leaves
  // 933 logical pixels); on a screen smaller than that, the screen's room.
  static constexpr QSize kOpeningSize{1280, 800};
  static constexpr QSize kMinimumSize{720, 480};
  // Shows the window at its opening size kept inside `screen`'s available
  // area (the primary screen when none), with room for the window frame,
  // centred there: a large scale never opens it past the screen's edges.
  void showOnScreen(QScreen* screen = nullptr);

  AppNavigator* navigator() const { return navigator_; }

  // The handler for one lifecycle state.
  void didChangeAppLifecycleState(AppLifecycle state);
  // Moves to `target`, delivering every state on the way in order
  // (inactive, hidden, paused, detached going away; the reverse coming back).
  void moveTo(AppLifecycle target);
  AppLifecycle lifecycle() const { return lifecycle_; }

  void resetInactivityTimer();
  void cancelInactivityTimer();
  QFuture<void> lockNow();
  // Locks when the armed deadline has passed on the clock (the timer's
  // handler; tests call it after moving the fake clock). Re-arms otherwise.
  void lockIfDue();

  TimerKind timerKind() const { return timerKind_; }
  int timerIntervalMs() const { return lockTimer_.isActive() ? lockTimer_.interval() : -1; }
  bool privacyShown() const;
  // True once the close sequence (checkpoint, clean-up) has finished.
  bool closeFinished() const { return closeFinished_; }
  // Every way out of the program that is not the window's own close (the
  // update installer, a lost session bus, the desktop's log-out): the close
  // sequence first, then the event loop ends with `code`.
  void quitThroughClose(int code = 0);
  // The desktop ends the program (log-out, SIGTERM, SIGHUP, the session bus
  // gone): nothing is asked, the input of open forms is kept as drafts, and
  // the close through the keeper is given DataKeeper::kEndingCloseLimitMs.
  void quitFromSystem();
  // The lasting notice over every screen (a checkpoint that failed, a copy
  // set aside at start), or none.
  QString noticeText() const;

 Q_SIGNALS:
  void lockFinished();
  void closeSequenceFinished();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // With no focus anywhere, Escape and Tab act on the top page.
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Arms `kind` for `seconds` from `fromMs` (now when unset).
  void startSlot(int seconds, TimerKind kind, std::optional<qint64> fromMs = std::nullopt);
  // Left the app: locks at once for "Immediately", else arms the auto-lock.
  void leaveApp();
  // The first file dialog opened, or the last one gone.
  void fileDialogsChanged(bool anyOpen);
  // The focus is back after a file dialog: the auto-lock time goes back.
  void dialogReturned();
  // A file dialog is up, or the window waits for the focus it took.
  bool inFileDialog() const { return dialogUp_ || dialogReturning_; }
  void setPrivacy(bool on);
  void showNotices();

  Services services_;
  AppNavigator* navigator_ = nullptr;
  QWidget* layer_ = nullptr;
  QWidget* privacyOverlay_ = nullptr;
  QTimer lockTimer_;
  bool dialogUp_ = false;
  bool dialogReturning_ = false;
  QTimer dialogReturnTimer_;
  // The auto-lock time before a file dialog raised it, while raised.
  std::optional<int> autoLockBeforeDialog_;
  TimerKind timerKind_ = TimerKind::none;
  qint64 deadlineMs_ = 0;
  QFuture<void> lockInFlight_;
  int openHook_ = 0;
  std::optional<qint64> pausedAtMs_;
  AppLifecycle lifecycle_ = AppLifecycle::resumed;
  bool closing_ = false;
  bool closeFinished_ = false;
  // The close is the system's: it asks nothing and has a time limit.
  bool systemQuit_ = false;
  std::optional<int> exitCode_;
  QWidget* noticeBar_ = nullptr;
  QLabel* noticeLabel_ = nullptr;
  // What the last start set aside, until dismissed.
  QString setAsideText_;
  // The work the last lock stopped: named at the next unlock, until dismissed.
  QStringList stoppedAtLock_;
  QString stoppedText_;
};

// The desktop's ways to end the program without closing the window
// (SIGTERM, SIGHUP, the session bus gone, as `bus` tells) become the
// window's close, so each runs the keeper's close before the event loop ends.
std::unique_ptr<QuitRequests> watchQuitRequests(CoinwrenApp& window, QuitRequests::BusProbe bus = {},
                                                int busPollMs = QuitRequests::kBusPollMs);

// "/dashboard": the main shell.
void registerAppShell();

}  // namespace cw
