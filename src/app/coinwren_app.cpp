#include "app/coinwren_app.h"

#include <QAbstractButton>
#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QScreen>
#include <QPointer>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include "app/app_router.h"
#include "platform/gui/file_dialogs.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/session_open_hooks.h"
#include "features/demo/demo_session_service.h"
#include "features/demo/ui/demo_chrome.h"
#include "features/onboarding/onboarding_provider.h"
#include "features/settings/ui/settings_services.h"
#include "features/shell/ui/app_shell.h"
#include "shared/services/work_under_way.h"
#include "shared/widgets/app_lock_badge.h"
#include "shared/widgets/form_guard.h"
#include "shared/widgets/input_behaviour.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

int rank(AppLifecycle s) { return static_cast<int>(s); }

template <class F>
void whenFinished(QObject* context, const QFuture<void>& future, F then) {
  auto* watcher = new QFutureWatcher<void>(context);
  QObject::connect(watcher, &QFutureWatcher<void>::finished, context, [watcher, then] {
    watcher->deleteLater();
    then();
  });
  watcher->setFuture(future);
}

}  // namespace

CoinwrenApp::CoinwrenApp(Services services, QWidget* parent) : QWidget(parent), services_(std::move(services)) {
  setWindowTitle(QStringLiteral("Coinwren"));
  setObjectName(QStringLiteral("coinwrenApp"));
  setMinimumSize(kMinimumSize);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The lasting notice of the stored data, above every screen.
  noticeBar_ = new QWidget;
  noticeBar_->setObjectName(QStringLiteral("storageNotice"));
  noticeBar_->setAutoFillBackground(true);
  {
    QPalette pal = noticeBar_->palette();
    pal.setColor(QPalette::Window, appColors().errorContainer);
    pal.setColor(QPalette::WindowText, appColors().onErrorContainer);
    noticeBar_->setPalette(pal);
    auto* row = new QHBoxLayout(noticeBar_);
    row->setContentsMargins(16, 8, 8, 8);
    noticeLabel_ = makeWrappedLabel(QString(), TextRole::BodyMedium);
    noticeLabel_->setObjectName(QStringLiteral("storageNoticeText"));
    noticeLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(noticeLabel_, 1);
    auto* dismiss = new QPushButton(QStringLiteral("Dismiss"));
    dismiss->setObjectName(QStringLiteral("storageNoticeDismiss"));
    connect(dismiss, &QPushButton::clicked, this, [this] {
      setAsideText_.clear();
      stoppedText_.clear();
      showNotices();
    });
    row->addWidget(dismiss, 0, Qt::AlignTop);
  }
  noticeBar_->hide();
  column->addWidget(noticeBar_);
  layer_ = new QWidget;
  column->addWidget(layer_, 1);
  auto* layerLayout = new QVBoxLayout(layer_);
  layerLayout->setContentsMargins(0, 0, 0, 0);
  navigator_ = new AppNavigator;
  layerLayout->addWidget(navigator_);
  installDemoChrome(column, layer_);

  privacyOverlay_ = new QWidget(layer_);
  privacyOverlay_->setObjectName(QStringLiteral("privacyOverlay"));
  privacyOverlay_->setAutoFillBackground(true);
  QPalette pal = privacyOverlay_->palette();
  pal.setColor(QPalette::Window, appColors().surface);
  privacyOverlay_->setPalette(pal);
  auto* coverLayout = new QVBoxLayout(privacyOverlay_);
  coverLayout->addStretch(1);
  coverLayout->addWidget(new AppLockBadge, 0, Qt::AlignHCenter);
  coverLayout->addStretch(1);
  privacyOverlay_->hide();

  lockTimer_.setSingleShot(true);
  connect(&lockTimer_, &QTimer::timeout, this, &CoinwrenApp::lockIfDue);
  dialogReturnTimer_.setSingleShot(true);
  dialogReturnTimer_.setInterval(kDialogReturnMs);
  connect(&dialogReturnTimer_, &QTimer::timeout, this, [this] {
    dialogReturned();
    // The focus did not come back: the user went elsewhere from the dialog.
    if (!closing_ && QApplication::activeWindow() == nullptr && lifecycle_ == AppLifecycle::inactive &&
        AppSession::isUnlocked() && !portalBrowserOpen && !services_.provider.restoreRunning()) {
      setPrivacy(true);
      leaveApp();
    }
  });
  // Every file dialog the app opens: the focus it takes is no leaving.
  FileDialogWatch::setListener([self = QPointer<CoinwrenApp>(this)](bool anyOpen) {
    if (self) self->fileDialogsChanged(anyOpen);
  });

  // The idle time counts from the moment a session opens, not from the first press.
  openHook_ = addSessionOpenHook([self = QPointer<CoinwrenApp>(this)] {
    if (!self) return;
    // A restore opens its session on a worker: the timer is armed here.
    QMetaObject::invokeMethod(self.data(), [self] {
      if (!self) return;
      if (self->lifecycle_ == AppLifecycle::resumed) self->resetInactivityTimer();
      // What the lock stopped is said over the first screen of the new session.
      if (!self->stoppedAtLock_.isEmpty()) {
        self->stoppedText_ = WorkUnderWay::stoppedText(self->stoppedAtLock_);
        self->stoppedAtLock_.clear();
        self->showNotices();
      }
      // What the unlock found and set aside is said once the data are open.
      if (const auto aside = self->services_.provider.keeper().takeSetAside()) {
        const QString when = aside->bundleWrittenMs > 0
                                 ? QDateTime::fromMSecsSinceEpoch(aside->bundleWrittenMs)
                                       .toString(QStringLiteral("MMMM d, yyyy 'at' h:mm AP"))
                                 : QStringLiteral("its last save");
        // What the check found is in the error log (the unlock wrote it): said here in two sentences.
        self->setAsideText_ =
            QStringLiteral(
                "The data file left by your last session was damaged, so Coinwren opened your saved copy "
                "from %1; changes made after that are not in it. The damaged file is kept at %2.")
                .arg(when, QDir::toNativeSeparators(aside->asidePath));
        self->showNotices();
      }
    }, Qt::QueuedConnection);
  });
  services_.provider.keeper().setNoticeListener([self = QPointer<CoinwrenApp>(this)](const std::optional<QString>&) {
    if (self) self->showNotices();
  });
  // The settings' exits (the update installer's, the reset's) run the close sequence first.
  settingsServices().exitApp = [self = QPointer<CoinwrenApp>(this)](int code) {
    if (self) self->quitThroughClose(code);
    else QCoreApplication::exit(code);
  };

  AppRouter::install();
  registerAppShell();
  BootstrapServices boot = services_.bootstrap;
  boot.replaceWith = [this](const QString& route) { navigator_->replaceNamed(route); };
  navigator_->push(new BootstrapScreen(boot));
  qApp->installEventFilter(this);
}

CoinwrenApp::~CoinwrenApp() {
  FileDialogWatch::setListener({});
  services_.provider.keeper().setNoticeListener({});
  removeSessionOpenHook(openHook_);
  qApp->removeEventFilter(this);
  cancelInactivityTimer();
}

void CoinwrenApp::showOnScreen(QScreen* screen) {
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) {
    resize(kOpeningSize);
    show();
    return;
  }
  const QRect available = screen->availableGeometry();
  // The frame is known once the window shows: room is kept for a title bar
  // and borders meanwhile.
  const QSize frame(16, 48);
  const QSize room = (available.size() - frame).expandedTo(QSize(1, 1));
  // A screen smaller than the least size (1400 by 900 at a 2.0 scale leaves
  // 700 by 450) lowers it: a window past the screen's edge cuts what it shows.
  setMinimumSize(kMinimumSize.boundedTo(room));
  const QSize size = kOpeningSize.boundedTo(room).expandedTo(minimumSize());
  resize(size);
  move(available.topLeft() + QPoint((available.width() - size.width() - frame.width()) / 2,
                                    (available.height() - size.height() - frame.height()) / 2));
  show();
  // Shown with its real frame: still larger than the area, it is fitted to it.
  const QRect framed = frameGeometry();
  if (framed.width() > available.width() || framed.height() > available.height()) {
    const QSize margins = framed.size() - this->size();
    resize(this->size().boundedTo(available.size() - margins));
  }
  if (!available.contains(frameGeometry())) move(available.topLeft());
}

bool CoinwrenApp::eventFilter(QObject* watched, QEvent* event) {
  // Presses, keys and the wheel count as activity; only the idle timer moves
  // (an armed auto-lock of a window left alone stays).
  const QEvent::Type type = event->type();
  if (type == QEvent::ActivationChange && watched != this && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->isWindow() && !closing_ && lifecycle_ == AppLifecycle::inactive &&
      AppSession::isUnlocked() && !portalBrowserOpen && !services_.provider.restoreRunning()) {
    if (QApplication::activeWindow() == nullptr) {
      // Focus gone from one of our own windows to another program: covered
      // and counted as leaving, as from the window itself; from a file
      // dialog, leaving arms the dialog's longer auto-lock and covers nothing.
      if (!inFileDialog()) setPrivacy(true);
      leaveApp();
    } else if (inFileDialog()) {
      // Back in the dialog: the time away ends.
      pausedAtMs_.reset();
      if (timerKind_ == TimerKind::autoLock) resetInactivityTimer();
    }
  }
  if ((type == QEvent::MouseButtonPress || type == QEvent::KeyPress || type == QEvent::Wheel) &&
      timerKind_ != TimerKind::autoLock && watched->isWidgetType() &&
      (static_cast<QWidget*>(watched)->window() == this || dialogUp_))
    resetInactivityTimer();
  return QWidget::eventFilter(watched, event);
}

void CoinwrenApp::fileDialogsChanged(bool anyOpen) {
  if (anyOpen) {
    dialogUp_ = true;
    dialogReturning_ = false;
    dialogReturnTimer_.stop();
    if (AppSession::isUnlocked() && !autoLockBeforeDialog_) {
      autoLockBeforeDialog_ = AppSession::autoLockSeconds;
      AppSession::autoLockSeconds = kFileDialogAutoLockSeconds;
    }
    return;
  }
  dialogUp_ = false;
  if (closing_ || isActiveWindow() || !isVisible()) return dialogReturned();
  // The desktop may leave the focus with nobody once the dialog is gone:
  // it comes back to where the user was.
  dialogReturning_ = true;
  dialogReturnTimer_.start();
  activateWindow();
}

void CoinwrenApp::dialogReturned() {
  dialogReturning_ = false;
  dialogReturnTimer_.stop();
  if (!autoLockBeforeDialog_) return;
  // A lock meanwhile cleared the value; the next unlock reads the stored one.
  if (AppSession::isUnlocked()) AppSession::autoLockSeconds = *autoLockBeforeDialog_;
  autoLockBeforeDialog_.reset();
}

void CoinwrenApp::startSlot(int seconds, TimerKind kind, std::optional<qint64> fromMs) {
  lockTimer_.stop();
  timerKind_ = kind;
  deadlineMs_ = fromMs.value_or(nowMs()) + qint64(seconds) * 1000;
  lockTimer_.start(std::chrono::milliseconds(std::max<qint64>(0, deadlineMs_ - nowMs())));
}

void CoinwrenApp::lockIfDue() {
  if (timerKind_ == TimerKind::none) return;
  const qint64 left = deadlineMs_ - nowMs();
  // The timer and the clock can disagree (a suspended machine): the clock decides.
  if (left > 0) {
    lockTimer_.start(std::chrono::milliseconds(left));
    return;
  }
  cancelInactivityTimer();
  if (!services_.provider.restoreRunning() && AppSession::isUnlocked()) lockNow();
}

void CoinwrenApp::resetInactivityTimer() {
  if (services_.provider.restoreRunning() || !AppSession::isUnlocked()) return;
  startSlot(kInactivitySeconds, TimerKind::inactivity);
}

void CoinwrenApp::cancelInactivityTimer() {
  lockTimer_.stop();
  timerKind_ = TimerKind::none;
}

QFuture<void> CoinwrenApp::lockNow() {
  cancelInactivityTimer();
  // The session's value goes with it; nothing is put back into the next one.
  autoLockBeforeDialog_.reset();
  // Focus lost and then the minimise both ask: one lock.
  if (lockInFlight_.isValid() && !lockInFlight_.isFinished()) return lockInFlight_;
  // Work under way (a model request, a file being read) stops before the
  // session closes: nothing more is sent or written, and the next unlock says
  // what stopped.
  stoppedAtLock_ = WorkUnderWay::stopAll();
  stoppedText_.clear();
  showNotices();
  // The lock ends demo mode too, so no banner sits over the next unlock.
  DemoSessionService::instance().endOnLock();
  QFuture<void> done(services_.provider.keeper().closeSession());
  lockInFlight_ = done;
  whenFinished(this, done, [this] {
    if (navigator_) navigator_->pushNamedAndRemoveAll(QStringLiteral("/pin-entry"));
    Q_EMIT lockFinished();
  });
  return done;
}

bool CoinwrenApp::privacyShown() const { return !privacyOverlay_->isHidden(); }

QString CoinwrenApp::noticeText() const { return noticeBar_->isHidden() ? QString() : noticeLabel_->text(); }

void CoinwrenApp::showNotices() {
  QStringList texts;
  if (const auto& failed = services_.provider.keeper().checkpointNotice()) texts << *failed;
  if (!setAsideText_.isEmpty()) texts << setAsideText_;
  if (!stoppedText_.isEmpty()) texts << stoppedText_;
  noticeLabel_->setText(texts.join(QStringLiteral("\n\n")));
  noticeBar_->setVisible(!texts.isEmpty());
  // The failed checkpoint's notice lasts until one lands: only what was set
  // aside and what a lock stopped are dismissed.
  if (auto* dismiss = noticeBar_->findChild<QPushButton*>(QStringLiteral("storageNoticeDismiss")))
    dismiss->setVisible(!setAsideText_.isEmpty() || !stoppedText_.isEmpty());
}

void CoinwrenApp::quitThroughClose(int code) {
  exitCode_ = code;
  if (closeFinished_) {
    QCoreApplication::exit(code);
    return;
  }
  close();
}

void CoinwrenApp::quitFromSystem() {
  exitCode_ = 0;
  if (closeFinished_) {
    QCoreApplication::exit(0);
    return;
  }
  systemQuit_ = true;
  // Nobody is there to answer: a question already up is passed by, and
  // what the forms hold is kept in the data the close packs.
  OnboardingProvider& provider = services_.provider;
  keepUnsavedInputAsDrafts(this, {[&provider](int forms) { provider.noteDraftsWaiting(forms); },
                                  [&provider] { provider.noteDraftsKept(); }});
  if (closing_) {
    // A close already runs on and ends the loop when done; it gets the same time.
    QTimer::singleShot(DataKeeper::kEndingCloseLimitMs, this, [this] {
      if (!closeFinished_) services_.provider.keeper().abandonClose();
    });
    return;
  }
  closing_ = true;
  moveTo(AppLifecycle::detached);
}

std::unique_ptr<QuitRequests> watchQuitRequests(CoinwrenApp& window, QuitRequests::BusProbe bus, int busPollMs) {
  auto requests = std::make_unique<QuitRequests>([target = QPointer<CoinwrenApp>(&window)] {
    if (target) target->quitFromSystem();
  });
  requests->watchSessionBus(busPollMs, std::move(bus));
  return requests;
}

void CoinwrenApp::setPrivacy(bool on) {
  privacyOverlay_->setGeometry(layer_->rect());
  privacyOverlay_->setVisible(on);
  if (on) privacyOverlay_->raise();
}

void CoinwrenApp::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  privacyOverlay_->setGeometry(layer_->rect());
}

void CoinwrenApp::didChangeAppLifecycleState(AppLifecycle state) {
  // A restore on a worker holds a temporary session: no lock or checkpoint may touch it.
  if (services_.provider.restoreRunning() && state != AppLifecycle::detached) return;
  switch (state) {
    case AppLifecycle::inactive:
      // Focus gone to another program (not to one of our own dialogs, such
      // as the file picker, which the window stays visible behind): covered,
      // and a desktop window left alone locks like a paused app. Around a
      // file dialog the focus may pass by nobody: nothing is covered, and
      // leaving arms the dialog's auto-lock time.
      if (AppSession::isUnlocked() && !portalBrowserOpen) {
        const QWidget* active = QApplication::activeWindow();
        if ((!active || active == this) && !inFileDialog()) setPrivacy(true);
        if (!active) leaveApp();
      }
      break;
    case AppLifecycle::paused:
      // The checkpoint runs on; the lock and the detach wait for it.
      if (AppSession::isUnlocked()) (void)services_.provider.keeper().checkpoint();
      leaveApp();
      break;
    case AppLifecycle::resumed: {
      setPrivacy(false);
      const std::optional<qint64> pausedAt = pausedAtMs_;
      pausedAtMs_.reset();
      if (AppSession::isUnlocked() && pausedAt) {
        const qint64 elapsed = (nowMs() - *pausedAt) / 1000;
        if (AppSession::autoLockSeconds > 0 && elapsed >= AppSession::autoLockSeconds) {
          lockNow();
          break;
        }
      }
      resetInactivityTimer();
      if (AppSession::isUnlocked() && services_.rescheduleAll) {
        try {
          services_.rescheduleAll();
        } catch (const std::exception&) {
          // A failed rebuild keeps the previous schedule.
        }
      }
      break;
    }
    case AppLifecycle::detached: {
      DataKeeper& keeper = services_.provider.keeper();
      QFuture<void> done(systemQuit_ ? keeper.closeSessionWithin(DataKeeper::kEndingCloseLimitMs)
                                     : keeper.closeSession());
      whenFinished(this, done, [this] {
        if (!closing_) return;
        closeFinished_ = true;
        Q_EMIT closeSequenceFinished();
        close();
        if (exitCode_) QCoreApplication::exit(*exitCode_);
      });
      break;
    }
    case AppLifecycle::hidden:
      break;
  }
}

void CoinwrenApp::leaveApp() {
  if (!AppSession::isUnlocked()) return;
  // Counted from the first moment away (focus lost before the minimise).
  if (!pausedAtMs_) pausedAtMs_ = nowMs();
  if (AppSession::autoLockSeconds == 0) {
    pausedAtMs_.reset();
    lockNow();
  } else {
    startSlot(AppSession::autoLockSeconds, TimerKind::autoLock, pausedAtMs_);
  }
}

void CoinwrenApp::moveTo(AppLifecycle target) {
  while (lifecycle_ != target) {
    lifecycle_ = static_cast<AppLifecycle>(rank(lifecycle_) + (rank(target) > rank(lifecycle_) ? 1 : -1));
    didChangeAppLifecycleState(lifecycle_);
  }
}

void CoinwrenApp::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (closing_) return;
  if (event->type() == QEvent::ActivationChange) {
    if (isActiveWindow() && dialogReturning_) {
      // Back from a file dialog: the time it was up is no time away.
      pausedAtMs_.reset();
      dialogReturned();
    }
    if (isActiveWindow() && lifecycle_ == AppLifecycle::inactive) moveTo(AppLifecycle::resumed);
    else if (!isActiveWindow() && lifecycle_ == AppLifecycle::resumed) moveTo(AppLifecycle::inactive);
  } else if (event->type() == QEvent::WindowStateChange) {
    if (isMinimized()) moveTo(AppLifecycle::paused);
    else if (rank(lifecycle_) >= rank(AppLifecycle::hidden)) moveTo(AppLifecycle::resumed);
  }
}

void CoinwrenApp::closeEvent(QCloseEvent* event) {
  if (closeFinished_) {
    event->accept();
    return;
  }
  // The window stays until the checkpoint the pause starts and the clean-up
  // have finished, so a write made just before closing reaches the bundle.
  event->ignore();
  if (closing_) return;
  // A form with unsaved input asks first; the window closes once it is answered.
  if (!settleUnsavedForms(this, [this] { close(); })) return;
  closing_ = true;
  moveTo(AppLifecycle::detached);
}

void CoinwrenApp::keyPressEvent(QKeyEvent* event) {
  QWidget* page = navigator_->topPage();
  if (event->key() == Qt::Key_Escape && page && ModalOverlay::shownOverlays(this).isEmpty()) {
    if (QAbstractButton* back = dismissControlIn(page)) {
      back->click();
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

bool CoinwrenApp::focusNextPrevChild(bool next) {
  // A layer open over the window holds the keyboard: Tab goes round it.
  if (const QList<ModalOverlay*> open = ModalOverlay::shownOverlays(this);
      !open.isEmpty() && moveFocusInReadingOrder(open.back()->surface(), next))
    return true;
  if (!ModalOverlay::shownOverlays(this).isEmpty()) return QWidget::focusNextPrevChild(next);
  if (QWidget* page = navigator_->topPage(); page && moveFocusInReadingOrder(page, next)) return true;
  return QWidget::focusNextPrevChild(next);
}

void registerAppShell() {
  AppRouter::registerScreen(QStringLiteral("AppShell"), [](const RouteArgs&) { return new AppShell; });
}

}  // namespace cw
