#pragma once

#include <QWidget>

namespace cw {

class GoalsScreen;

// "/savings": switches the goal lists to all activity (remembered like any
// choice) and shows the savings analysis.
class SavingsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit SavingsScreen(QWidget* parent = nullptr);
  GoalsScreen* goals() const { return goals_; }

 private:
  GoalsScreen* goals_;
};

}  // namespace cw
