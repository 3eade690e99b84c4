/*
 * Picks the first route at start-up: PIN entry when the account and its data file are there, the
 * welcome page when there is no account. Control runs from route to afterAccount to afterDataFile,
 * with a time limit on each probe, and a failure at any step lands in onError. generation_ ties an
 * answer to the run that asked for it, so answers from an older run are dropped. error_ and
 * resetOfferedFor_ hold what the failure page shows, and showState copies them into the widgets.
 */
#include "app/bootstrap_screen.h"

#include <QDir>
#include <QFutureWatcher>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "core/error_logger.h"
#include "base/errors.h"
#include "features/security/ui/pin_recovery_sheet.h"
#include "shared/widgets/app_lock_badge.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"

namespace cw {

// The 10 s in the text is fixed and matches the default accountTimeoutMs of 10'000, so change the
// two together. Keep it on one line, since bootstrapErrorText shows just the first.
const QString BootstrapScreen::kTimeoutMessage = QStringLiteral(
    "Startup timed out reading secure storage (>10 s). The OS keychain may be locked or the app file may be "
    "inaccessible.");

QString BootstrapScreen::resetLosesText(const QString& chosenFolder) {
  return QStringLiteral(
             "Your data folder (%1) holds none of your data right now. If it is on a drive or network folder that "
             "is not connected, your data are still there: connect it and choose Retry instead. A reset deletes "
             "what opens them on this computer (the keys, the choice of that folder and your settings), so they "
             "could no longer be opened.")
      .arg(QDir::toNativeSeparators(chosenFolder));
}

QString bootstrapErrorText(const QString& errorText, const QString& hint) {
  // Without a newline the whole text is kept. "disk full\nat open" with no hint gives "Could not
  // start Coinwren.", "disk full" and "Tap Retry to try again.", each a paragraph.
  const QString firstLine = errorText.section(QLatin1Char('\n'), 0, 0);
  const QString advice = hint.isEmpty() ? QString() : QStringLiteral("\n\n") + hint;
  return QStringLiteral("Could not start Coinwren.\n\n") + firstLine + advice + QStringLiteral("\n\nTap Retry to try again.");
}

namespace {

// Runs `onResult` with the probe's answer, or `onTimeout` when it takes
// longer than `limitMs`; whichever comes first wins.
void awaitProbe(QObject* context, const QFuture<StartupProbe>& future, int limitMs,
                std::function<void(const StartupProbe&)> onResult, std::function<void()> onTimeout) {
  // Shared by both lambdas: they capture by copy, and a plain bool would give each its own flag.
  auto done = std::make_shared<bool>(false);
  auto* watcher = new QFutureWatcher<StartupProbe>(context);
  QObject::connect(watcher, &QFutureWatcher<StartupProbe>::finished, context, [=] {
    // Deleted later because the watcher is still emitting its signal. After a timeout the probe
    // runs on, and its late finish comes here just to free the watcher.
    watcher->deleteLater();
    if (*done) return;
    *done = true;
    onResult(watcher->result());
  });
  QTimer::singleShot(limitMs, context, [=] {
    if (*done) return;
    *done = true;
    onTimeout();
  });
  // Set after the connection is made, so a future that has already finished is still reported.
  watcher->setFuture(future);
}

}  // namespace

BootstrapScreen::BootstrapScreen(BootstrapServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("bootstrapScreen"));
  setAutoFillBackground(true);
  // The order of the addWidget calls matters: showState picks page 0 for deciding and page 1 for
  // the failure.
  stack_ = new QStackedLayout(this);

  auto* deciding = new QWidget;
  auto* dcol = new QVBoxLayout(deciding);
  dcol->addStretch(1);
  dcol->addWidget(new AppLockBadge, 0, Qt::AlignHCenter);
  dcol->addSpacing(48);
  auto* spinner = new QProgressBar;
  spinner->setObjectName(QStringLiteral("bootstrapSpinner"));
  // An empty range makes the bar a busy indicator, as the probes report no progress.
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setFixedWidth(160);
  dcol->addWidget(spinner, 0, Qt::AlignHCenter);
  dcol->addStretch(1);
  stack_->addWidget(deciding);

  auto* failed = new QWidget;
  auto* fcol = new QVBoxLayout(failed);
  fcol->setContentsMargins(32, 32, 32, 32);
  fcol->addStretch(1);
  fcol->addWidget(new AppLockBadge, 0, Qt::AlignHCenter);
  fcol->addSpacing(40);
  fcol->addWidget(new IconView(MaterialIcon::Warning, 40, appColors().error), 0, Qt::AlignHCenter);
  fcol->addSpacing(16);
  errorLabel_ = new QLabel;
  errorLabel_->setObjectName(QStringLiteral("bootstrapError"));
  errorLabel_->setAlignment(Qt::AlignCenter);
  errorLabel_->setWordWrap(true);
  setTextRole(errorLabel_, TextRole::BodyMedium);
  fcol->addWidget(errorLabel_);
  fcol->addSpacing(24);
  auto* retryButton = new QPushButton(QStringLiteral("Retry"));
  retryButton->setObjectName(QStringLiteral("bootstrapRetry"));
  retryButton->setIcon(materialIcon(MaterialIcon::Check, appColors().onPrimary));
  setButtonVariant(retryButton, ButtonVariant::Filled);
  connect(retryButton, &QPushButton::clicked, this, &BootstrapScreen::retry);
  fcol->addWidget(retryButton, 0, Qt::AlignHCenter);
  fcol->addSpacing(8);
  resetButton_ = new QPushButton(QStringLiteral("Reset Coinwren"));
  resetButton_->setObjectName(QStringLiteral("bootstrapReset"));
  resetButton_->setAccessibleName(resetButton_->text());
  setButtonVariant(resetButton_, ButtonVariant::Text);
  resetButton_->setAutoDefault(true);  // Return presses it once it has the focus
  connect(resetButton_, &QPushButton::clicked, this, &BootstrapScreen::confirmReset);
  fcol->addWidget(resetButton_, 0, Qt::AlignHCenter);
  fcol->addStretch(1);
  stack_->addWidget(failed);

  // Waits for the event loop, so the caller can put the screen in its navigator before route asks
  // replaceWith to replace it.
  QTimer::singleShot(0, this, &BootstrapScreen::route);
}

void BootstrapScreen::showState() {
  errorLabel_->setText(error_);
  // Needs both an error and a chosen folder without data. Any other failure offers Retry alone.
  resetButton_->setVisible(!error_.isEmpty() && !resetOfferedFor_.isEmpty());
  stack_->setCurrentIndex(error_.isEmpty() ? 0 : 1);
}

void BootstrapScreen::retry() {
  // Cleared before route runs, because route may fail at once and set both again through onError.
  error_.clear();
  resetOfferedFor_.clear();
  showState();
  route();
}

void BootstrapScreen::confirmReset() {
  if (resetOfferedFor_.isEmpty()) return;
  // The dialog may answer after the screen is gone, so the callback tests this pointer before it
  // touches a member.
  QPointer<BootstrapScreen> self(this);
  showResetConfirmDialog(
      this,
      [this, self](bool confirmed) {
        if (!self || !confirmed) return;
        ++generation_;  // an answer still out changes nothing now
        try {
          services_.resetApp();
        } catch (const std::exception& e) {
          // A failed reset stays on this screen with the error shown, and the welcome page is not
          // opened.
          return onError(StartupProbe::failed(e));
        }
        services_.replaceWith(QStringLiteral("/onboarding/welcome"));
      },
      resetLosesText(resetOfferedFor_));
}

void BootstrapScreen::route() {
  // Each run keeps its own number. If retry comes while run 1 still waits, generation_ becomes 2
  // and the answer to run 1 is ignored, as 1 no longer matches.
  const int run = ++generation_;
  if (services_.decideDataFolder) {
    // Runs to its end before either probe starts, since the probes depend on where the data are.
    if (const std::exception_ptr failed = services_.decideDataFolder()) {
      try {
        // Rethrown because an exception_ptr cannot be read directly, and StartupProbe::failed
        // needs the exception itself.
        std::rethrow_exception(failed);
      } catch (const std::exception& e) {
        return onError(StartupProbe::failed(e));
      }
    }
  }
  awaitProbe(
      this, services_.isAccountInitialized(), services_.accountTimeoutMs,
      [this, run](const StartupProbe& p) {
        if (run == generation_) afterAccount(p);
      },
      [this, run] {
        // No answer about the account is an error, not a "no": a "no" would send the owner of a
        // locked keychain to onboarding.
        if (run == generation_) onError(StartupProbe::error(QStringLiteral("Bad state: ") + kTimeoutMessage));
      });
}

void BootstrapScreen::afterAccount(const StartupProbe& account) {
  if (account.isError()) return onError(account);
  // Without an account the welcome page opens directly, and no reset runs.
  if (!account.isYes()) return services_.replaceWith(QStringLiteral("/onboarding/welcome"));
  // Read, not raised: the data file probe belongs to the same run as the account probe.
  const int run = generation_;
  awaitProbe(
      this, services_.hasDataFile(), services_.dataFileTimeoutMs,
      [this, run](const StartupProbe& p) {
        if (run == generation_) afterDataFile(p);
      },
      // A slow disk counts as "present": it never triggers the reset.
      [this, run] {
        if (run == generation_) afterDataFile(StartupProbe::yes());
      });
}

void BootstrapScreen::afterDataFile(const StartupProbe& dataFile) {
  if (dataFile.isError()) return onError(dataFile);
  if (!dataFile.isYes()) {
    try {
      // Reached on a definite "no" alone, since errors returned above and a timeout counts as
      // "yes". The reset comes before the welcome page so that onboarding does not start over the
      // old account.
      services_.resetApp();
    } catch (const std::exception& e) {
      return onError(StartupProbe::failed(e));
    }
    return services_.replaceWith(QStringLiteral("/onboarding/welcome"));
  }
  services_.replaceWith(QStringLiteral("/pin-entry"));
}

void BootstrapScreen::onError(const StartupProbe& failure) {
  // The log gets the full message, while the screen shows its first line.
  AppErrorLogger::log(QStringLiteral("Bootstrap _route failed"), StateError(failure.message));
  error_ = bootstrapErrorText(failure.message, failure.storeUnreachable ? services_.storeUnreachableHint : QString());
  // Assigned on every failure, so an offer from an earlier one does not linger. An empty value
  // hides the reset button.
  resetOfferedFor_ = failure.chosenFolderHoldsNothing;
  showState();
}

}  // namespace cw
