/*
 * Shows the progress of a data-folder move and, after it, a prompt that closes or restarts the
 * app. LocationMoveDialog keeps the last progress it was given and redraws everything from it in
 * render, so its widgets hold no state of their own. CloseOrRestartPrompt runs a one-second timer
 * whose last tick takes the same closeApp path as the button. Both ways of ending the app come in
 * through AppRestart, which lets a caller replace the real process start and window close.
 */
#include "features/settings/ui/components/location_move_dialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

QLabel* dialogTitle(const QString& text) {
  QLabel* title = makeLabel(text, TextRole::HeadlineSmall);
  title->setWordWrap(true);
  return title;
}

// An empty style sheet removes the colour again, so a label can go back from error to normal.
void setErrorInk(QLabel* label, bool error) {
  label->setStyleSheet(error ? QStringLiteral("color: %1;").arg(cssColor(appColors().error)) : QString());
}

}  // namespace

LocationMoveDialog::LocationMoveDialog(std::function<void()> onSucceeded, std::function<void()> onFailed,
                                       QWidget* parent)
    : QWidget(parent), onSucceeded_(std::move(onSucceeded)), onFailed_(std::move(onFailed)) {
  setObjectName(QStringLiteral("locationMoveDialog"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 20);
  column->setSpacing(0);
  title_ = dialogTitle(QString());
  title_->setObjectName(QStringLiteral("moveTitle"));
  column->addWidget(title_);
  column->addSpacing(16);
  bar_ = new QProgressBar;
  bar_->setObjectName(QStringLiteral("moveBar"));
  bar_->setTextVisible(false);
  bar_->setFixedHeight(6);
  column->addWidget(bar_);
  column->addSpacing(16);
  message_ = makeWrappedLabel(QString(), TextRole::BodyMedium);
  message_->setObjectName(QStringLiteral("moveMessage"));
  column->addWidget(message_);
  column->addSpacing(20);
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  ok_ = makeButton(QStringLiteral("OK"), ButtonVariant::Text);
  ok_->setObjectName(QStringLiteral("moveOk"));
  connect(ok_, &QPushButton::clicked, this, &LocationMoveDialog::okPressed);
  actions->addWidget(ok_);
  column->addLayout(actions);
  setMinimumWidth(320);
  // Draws the initial progress, so the dialog has its texts and a hidden or shown OK before the
  // first showProgress call.
  render();
}

// The switch has no default, which lets the compiler warn when a stage is added. The return after
// it covers values outside the enum, and a failed stage with a missing or empty error falls back
// to a fixed text.
QString LocationMoveDialog::stageMessage(const MoveProgress& p) {
  switch (p.stage) {
    case MoveStage::idle: return QStringLiteral("Starting...");
    case MoveStage::verifyingTarget: return QStringLiteral("Checking folder...");
    case MoveStage::checkpointingSource: return QStringLiteral("Finalizing current data...");
    case MoveStage::copyingFidb: return QStringLiteral("Copying data file...");
    case MoveStage::copyingBackups: return QStringLiteral("Copying backups...");
    case MoveStage::hashVerify: return QStringLiteral("Verifying copy...");
    case MoveStage::openVerify: return QStringLiteral("Testing new location...");
    case MoveStage::committingPointer: return QStringLiteral("Committing...");
    case MoveStage::notifyingClose:
    case MoveStage::succeeded: return QStringLiteral("Done.");
    case MoveStage::failed:
      return p.error && !p.error->isEmpty() ? *p.error : QStringLiteral("Move failed.");
  }
  return QString();
}

QString LocationMoveDialog::titleText() const { return title_->text(); }
QString LocationMoveDialog::messageText() const { return message_->text(); }

// The progress is stored and drawn before a callback runs, so the callback finds the dialog in its
// final state. Nothing remembers that a callback ran: feeding a final stage twice calls it twice.
void LocationMoveDialog::showProgress(const MoveProgress& progress) {
  progress_ = progress;
  render();
  if (progress.stage == MoveStage::succeeded && onSucceeded_) onSucceeded_();
  if (progress.stage == MoveStage::failed && onFailed_) onFailed_();
}

// Wrapped as a failed stage, so the error gets the same title, colour, OK button and onFailed call
// as a failure reported by the move itself.
void LocationMoveDialog::showStreamError(const QString& error) {
  showProgress(MoveProgress{MoveStage::failed, 0, 0, QStringLiteral("Unexpected error: ") + error});
}

void LocationMoveDialog::render() {
  const MoveStage stage = progress_.stage;
  const bool failed = stage == MoveStage::failed;
  const bool ended = failed || stage == MoveStage::succeeded;
  title_->setText(failed ? QStringLiteral("Move failed") : QStringLiteral("Moving data..."));
  bar_->setVisible(!ended);
  // Only the data file copy has a measurable share. The check for a positive total also keeps the
  // division below from dividing by zero.
  if (stage == MoveStage::copyingFidb && progress_.total > 0) {
    // Per mille keeps the range inside int for any file size.
    bar_->setRange(0, 1000);
    // With 3 of 8 bytes done the bar stands at 3 * 1000 / 8 = 375. The clamp holds it at 1000 if
    // more is reported than the total.
    bar_->setValue(static_cast<int>(std::clamp<qint64>(progress_.done * 1000 / progress_.total, 0, 1000)));
  } else {
    bar_->setRange(0, 0);  // indeterminate
  }
  message_->setText(stageMessage(progress_));
  setErrorInk(message_, failed);
  ok_->setVisible(ended);
}

AppRestart AppRestart::system() {
  // The detached process does not depend on this one, so it keeps running after this app has
  // closed.
  return {[] { return QProcess::startDetached(QCoreApplication::applicationFilePath(), {}); },
          [](QWidget* context) {
            if (context && context->window()) context->window()->close();
          }};
}

// The countdown text is set before the timer starts, so the prompt opens at 30 and the first tick,
// a second later, shows 29.
CloseOrRestartPrompt::CloseOrRestartPrompt(AppRestart restart, QWidget* parent)
    : QWidget(parent), restart_(std::move(restart)) {
  setObjectName(QStringLiteral("closeOrRestartPrompt"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 20);
  column->setSpacing(0);
  column->addWidget(dialogTitle(QStringLiteral("Data moved successfully")));
  column->addSpacing(16);
  column->addWidget(makeWrappedLabel(
      QStringLiteral("Coinwren will use the new location on the next launch. Close the app now to switch."),
      TextRole::BodyMedium));
  column->addSpacing(16);
  countdown_ = makeLabel(QString(), TextRole::BodySmall, true);
  countdown_->setObjectName(QStringLiteral("promptCountdown"));
  column->addWidget(countdown_);
  failure_ = makeWrappedLabel(QString(), TextRole::BodySmall);
  failure_->setObjectName(QStringLiteral("promptFailure"));
  setErrorInk(failure_, true);
  failure_->hide();
  column->addWidget(failure_);
  column->addSpacing(20);
  auto* actions = new QHBoxLayout;
  actions->setSpacing(8);
  actions->addStretch(1);
  closeButton_ = makeButton(QStringLiteral("Close now"), ButtonVariant::Text);
  closeButton_->setObjectName(QStringLiteral("promptClose"));
  restartButton_ = makeButton(QStringLiteral("Restart"), ButtonVariant::Filled);
  restartButton_->setObjectName(QStringLiteral("promptRestart"));
  actions->addWidget(closeButton_);
  actions->addWidget(restartButton_);
  column->addLayout(actions);
  setMinimumWidth(320);
  connect(closeButton_, &QPushButton::clicked, this, &CloseOrRestartPrompt::closeApp);
  connect(restartButton_, &QPushButton::clicked, this, &CloseOrRestartPrompt::restartApp);
  countdown_->setText(countdownText());
  timer_.setInterval(kTickMs);
  connect(&timer_, &QTimer::timeout, this, &CloseOrRestartPrompt::tick);
  timer_.start();
}

QString CloseOrRestartPrompt::countdownText() const {
  // U+202F is a narrow no-break space: the number and its unit stay on one line.
  return QStringLiteral("Auto-closing in ") + QString::number(secondsLeft_) + QChar(0x202F) + u's';
}

// Counts down before testing, so the thirtieth tick shows 0 and closes the app.
void CloseOrRestartPrompt::tick() {
  --secondsLeft_;
  countdown_->setText(countdownText());
  if (secondsLeft_ < 1) closeApp();
}

// The timer stops first, so no further tick can ask for a close while the first one is being
// handled.
void CloseOrRestartPrompt::closeApp() {
  timer_.stop();
  if (restart_.closeApp) restart_.closeApp(this);
}

// The new process is started before this one closes; if that fails, the app stays open with the
// message below.
void CloseOrRestartPrompt::restartApp() {
  timer_.stop();
  if (restart_.startAgain && restart_.startAgain()) {
    closeApp();
    return;
  }
  // The countdown stays stopped: the user closes by hand.
  failure_->setText(QStringLiteral("Coinwren could not be started again. Close it and open it yourself."));
  failure_->show();
}

}  // namespace cw
