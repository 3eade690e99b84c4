#pragma once

#include <QWidget>
#include <functional>

namespace cw {

// The one-time introduction before the first investment account.
class InvestmentsIntroScreen : public QWidget {
  Q_OBJECT
 public:
  InvestmentsIntroScreen(std::function<void()> onSkip, std::function<void()> onGetStarted, QWidget* parent = nullptr);
};

}  // namespace cw
