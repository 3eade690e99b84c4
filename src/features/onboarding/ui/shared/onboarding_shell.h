#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "features/onboarding/onboarding_steps.h"

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace cw {

// The side list of all setup steps: done, current and pending.
class OnboardingProgressPanel : public QWidget {
  Q_OBJECT
 public:
  using StepTap = std::function<void(const QString& stepKey)>;
  OnboardingProgressPanel(const QString& currentStep, std::optional<bool> securityShown, StepTap onStepTap = {},
                          QWidget* parent = nullptr);
  // The rows shown, in order.
  QStringList visibleSteps() const;
  bool isDone(const QString& stepKey) const;
  bool isTappable(const QString& stepKey) const;
  // Taps the row of a step, as a click would.
  void tapStep(const QString& stepKey);

 private:
  void load();
  QString current_;
  std::optional<bool> security_;
  StepTap onStepTap_;
  ProgressPanelState state_;
  QVBoxLayout* rows_;
};

// The dots with "Step n of m" of the narrow frame.
class OnboardingTopProgressBar : public QWidget {
  Q_OBJECT
 public:
  explicit OnboardingTopProgressBar(const QString& currentStep, QWidget* parent = nullptr);
  const TopBarState& state() const { return state_; }
  QString counterText() const;
  QSize sizeHint() const override { return {320, 52}; }
  // Taps a dot, as a click would: only dots before the current one with a route.
  void tapDot(int index);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QPointF dotCentre(int index) const;
  TopBarState state_;
};

// The page frame of a setup step: wide (side panel, content at most 660
// wide) from a window width of 820, else narrow (app bar and top bar).
class OnboardingShell : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideBreakpoint = 820;
  OnboardingShell(const QString& stepKey, const QString& title, QWidget* body, QWidget* parent = nullptr);
  bool isWide() const { return wide_; }
  QString stepKey() const { return stepKey_; }
  // Back: one page back, or the previous step's page in place of this one.
  void goBack();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void arrange();
  QString stepKey_;
  QWidget* body_;
  QStackedLayout* stack_;
  QWidget* desktop_;
  QWidget* mobile_;
  QVBoxLayout* desktopSlot_;
  QVBoxLayout* mobileSlot_;
  QWidget* appBarBack_ = nullptr;
  bool hasPrevious_ = false;
  bool wide_ = false;
  bool arranged_ = false;
};

// A scrolling, centred column at most `maxWidth` wide holding `content`.
QWidget* centredScrollColumn(QWidget* content, int maxWidth);
// The narrow layout's bar: a back arrow named `backName`, then the title.
QWidget* onboardingAppBar(const QString& title, const QString& backName, std::function<void()> onBack);

}  // namespace cw
