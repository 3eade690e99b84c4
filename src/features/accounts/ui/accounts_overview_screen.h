#pragma once

#include <QPointer>
#include <QWidget>

namespace cw {

class AccountsHubProvider;
class DesktopAccountsShell;

// The narrow Accounts tab: "Accounts" over the overview panel with its own
// hub, and rows to the rewards, loans and savings analysis pages.
class NarrowAccounts : public QWidget {
  Q_OBJECT
 public:
  explicit NarrowAccounts(QWidget* parent = nullptr);
  ~NarrowAccounts() override;
  AccountsHubProvider* hub() const { return hub_; }
  // Pushes "Rewards" over the same hub.
  void openRewards();

 private:
  AccountsHubProvider* hub_ = nullptr;
};

// The Accounts tab's screen: the accounts workspace (the one that consumes
// navigation requests) from 700 pixels of its own width, else the narrow page.
class AccountsOverviewScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kShellWidth = 700;
  explicit AccountsOverviewScreen(QWidget* parent = nullptr);
  // Whichever is shown; the other is null.
  DesktopAccountsShell* shell() const;
  NarrowAccounts* narrow() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void arrange(int width);
  QPointer<QWidget> current_;
  bool wide_ = false;
};

}  // namespace cw
