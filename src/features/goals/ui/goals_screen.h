#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

namespace cw {

class DesktopAccountsShell;
class GoalsListBody;

// "/savings/goals": from 700 pixels of width outside the accounts workspace
// the workspace on its savings-goals section; otherwise a page titled with
// the title over the goals list.
class GoalsScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kShellWidth = 700;
  explicit GoalsScreen(QString title, QWidget* parent = nullptr);
  DesktopAccountsShell* shell() const;
  GoalsListBody* body() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void arrange();
  QString title_;
  std::optional<bool> wide_;
  QPointer<QWidget> current_;
};

// The savings-goals section of the accounts workspace.
class GoalsInlineBody : public QWidget {
  Q_OBJECT
 public:
  explicit GoalsInlineBody(QWidget* parent = nullptr);
  GoalsListBody* body() const { return body_; }

 private:
  GoalsListBody* body_;
};

// "GoalsScreen", "GoalsInlineBody", "SavingsScreen" and "GoalsSidebarItems"
// by class name.
void registerGoalsListScreens();

}  // namespace cw
