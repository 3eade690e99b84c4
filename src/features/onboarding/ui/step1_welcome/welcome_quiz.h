#pragma once

#include <QWidget>

#include "features/onboarding/ui/step1_welcome/welcome_quiz_controller.h"

class QVBoxLayout;

namespace cw {

// The three quiz views, one at a time by the controller's step; the views
// only show and call back, the routing lives here.
class WelcomeQuizScreen : public QWidget {
  Q_OBJECT
 public:
  explicit WelcomeQuizScreen(QWidget* parent = nullptr);
  const WelcomeQuizController& controller() const { return quiz_; }
  bool busy() const { return busy_; }

  // "Just let me in". The busy state shows first; the account is made on
  // the next turn.
  void skip();
  // The PIN question's "Continue".
  void pinContinue();

 private:
  void rebuild();
  QWidget* buildEntry();
  QWidget* buildSetupStyle();
  QWidget* buildPin();
  void setBusy(bool busy);
  // Creates the account without a PIN unless a session is open; false (with
  // the message shown) when that failed.
  bool ensureAccount();
  // The PIN question's answer without a PIN now: the account, then the next screen.
  void continueWithAccount(SetupChoice choice);
  void storeAnswers();
  void afterConsentScreen();

  WelcomeQuizController quiz_;
  bool busy_ = false;
  QVBoxLayout* layout_;
};

// The first page of a new installation: the beta banner over the quiz.
class Step1WelcomeScreen : public QWidget {
  Q_OBJECT
 public:
  explicit Step1WelcomeScreen(QWidget* parent = nullptr);
  WelcomeQuizScreen* quiz() const { return quiz_; }

 private:
  WelcomeQuizScreen* quiz_;
};

}  // namespace cw
