#pragma once

#include <QWidget>
#include <optional>

#include "features/onboarding/onboarding_steps.h"

class QCheckBox;
class QLabel;

namespace cw {

class OnboardingContinueButton;
class OnboardingOptionCard;
class OnboardingSwitchRow;

// How experienced the user is with money, which optional steps follow and
// where the data is kept. Once saved the choices are locked; only the
// storage switch can still change.
class Step4FinancialSituationScreen : public QWidget {
  Q_OBJECT
 public:
  explicit Step4FinancialSituationScreen(QWidget* parent = nullptr);

  std::optional<QString> comfortLevel() const { return comfort_; }
  bool locked() const { return locked_; }
  bool saving() const { return saving_; }
  const OptionalSteps& optionalSteps() const { return steps_; }
  bool customLocation() const { return customLocation_; }

  void selectComfort(const QString& value);
  void continuePressed();

 private:
  void load();
  void refresh();

  std::optional<QString> comfort_;
  bool saving_ = false;
  bool locked_ = false;
  bool aiDeclined_ = false;  // "Not for me" at the welcome quiz
  OptionalSteps steps_;
  bool customLocation_ = false;

  QWidget* lockNote_ = nullptr;
  std::vector<std::pair<QString, OnboardingOptionCard*>> cards_;
  QWidget* optionalSection_ = nullptr;
  QCheckBox* savingsGoals_ = nullptr;
  QCheckBox* loans_ = nullptr;
  QCheckBox* investments_ = nullptr;
  QCheckBox* aiSetup_ = nullptr;
  OnboardingSwitchRow* location_ = nullptr;
  OnboardingContinueButton* continue_ = nullptr;
};

}  // namespace cw
