#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

#include "core/database/location_migrator.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace cw {

// Follows a data-folder move stage by stage. Fed one progress at a time
// (or the error the move raised); it calls onSucceeded / onFailed once the
// final stage is shown and never closes itself.
class LocationMoveDialog : public QWidget {
  Q_OBJECT
 public:
  LocationMoveDialog(std::function<void()> onSucceeded, std::function<void()> onFailed, QWidget* parent = nullptr);

  void showProgress(const MoveProgress& progress);
  // The move itself failed (not one of its stages).
  void showStreamError(const QString& error);

  static QString stageMessage(const MoveProgress& progress);
  const MoveProgress& progress() const { return progress_; }
  QString titleText() const;
  QString messageText() const;
  QProgressBar* bar() const { return bar_; }
  QPushButton* okButton() const { return ok_; }

 Q_SIGNALS:
  void okPressed();

 private:
  void render();

  std::function<void()> onSucceeded_;
  std::function<void()> onFailed_;
  MoveProgress progress_;
  QLabel* title_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QLabel* message_ = nullptr;
  QPushButton* ok_ = nullptr;
};

// How the prompt ends the app: start the executable again (false when it
// could not be started) and close through the window's normal close path.
struct AppRestart {
  std::function<bool()> startAgain;
  std::function<void(QWidget* context)> closeApp;
  // The running executable, detached, without arguments; its window closed.
  static AppRestart system();
};

// After a successful move: the new folder takes effect at the next start,
// so the app closes (or restarts) by itself after a 30 s countdown.
class CloseOrRestartPrompt : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSeconds = 30;
  static constexpr int kTickMs = 1000;

  explicit CloseOrRestartPrompt(AppRestart restart, QWidget* parent = nullptr);

  int secondsLeft() const { return secondsLeft_; }
  bool counting() const { return timer_.isActive(); }
  QString countdownText() const;
  // One second of the countdown (the timer's tick; tests drive it).
  void tick();
  void closeApp();
  void restartApp();
  QPushButton* closeButton() const { return closeButton_; }
  QPushButton* restartButton() const { return restartButton_; }

 private:
  AppRestart restart_;
  int secondsLeft_ = kSeconds;
  QTimer timer_;
  QLabel* countdown_ = nullptr;
  QLabel* failure_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  QPushButton* restartButton_ = nullptr;
};

}  // namespace cw
