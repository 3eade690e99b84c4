#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>

#include "core/database/change_notifier.h"

namespace cw {

// The sections of the accounts workspace; the order is relied on.
enum class AccountSection { overview, rewards, bankAccounts, creditCards, investments, loans, savingsGoals };

// A value that tells its listeners whenever it is set.
class OptionalTextNotifier : public QObject {
  Q_OBJECT
 public:
  explicit OptionalTextNotifier(QObject* parent = nullptr) : QObject(parent) {}
  const std::optional<QString>& value() const { return value_; }
  void set(std::optional<QString> v) {
    value_ = std::move(v);
    Q_EMIT changed();
  }
 Q_SIGNALS:
  void changed();

 private:
  std::optional<QString> value_;
};

class BoolNotifier : public QObject {
  Q_OBJECT
 public:
  explicit BoolNotifier(bool value = true, QObject* parent = nullptr) : QObject(parent), value_(value) {}
  bool value() const { return value_; }
  void set(bool v) {
    value_ = v;
    Q_EMIT changed();
  }
 Q_SIGNALS:
  void changed();

 private:
  bool value_;
};

// The marker the accounts workspace places around its scaffold. Anything
// below finds it by walking its ancestors and reaches the workspace's
// notifiers and its select and push hooks. Nothing below is rebuilt when it
// changes: every change travels through the notifiers.
class AccountsShellScope : public QWidget {
  Q_OBJECT
 public:
  struct Hooks {
    // Selects a section; with openAdd also runs its add action.
    std::function<void(AccountSection, bool openAdd)> select;
    // Shows the page in the workspace (replacing an open one); onClosed
    // runs when that page closes.
    std::function<void(QWidget* page, std::function<void()> onClosed)> push;
  };

  explicit AccountsShellScope(QWidget* child, Hooks hooks = {}, QWidget* parent = nullptr);

  OptionalTextNotifier* focusedCard() const { return focusedCard_; }
  BoolNotifier* fabVisible() const { return fabVisible_; }
  OptionalTextNotifier* openAccountId() const { return openAccountId_; }
  void select(AccountSection section, bool openAdd = false) const;
  void push(QWidget* page, std::function<void()> onClosed = {}) const;

  static bool isActive(const QWidget* context) { return maybeOf(context) != nullptr; }
  static AccountsShellScope* maybeOf(const QWidget* context);
  static BoolNotifier* fabNotifierOf(const QWidget* context);
  static OptionalTextNotifier* focusedCardNotifier(const QWidget* context);

 private:
  Hooks hooks_;
  OptionalTextNotifier* focusedCard_;
  BoolNotifier* fabVisible_;
  OptionalTextNotifier* openAccountId_;
};

// Runs `action` with the workspace's add button hidden and gives back its
// result; the button's previous state (shown when there is no workspace)
// returns afterwards, also when the action throws, and the error goes on to
// the caller unchanged.
template <class Action>
auto withShellFabHidden(const QWidget* context, Action&& action) -> decltype(action()) {
  QPointer<BoolNotifier> notifier = AccountsShellScope::fabNotifierOf(context);
  const bool previous = notifier ? notifier->value() : true;
  if (notifier) notifier->set(false);
  struct Restore {
    QPointer<BoolNotifier>& n;
    bool previous;
    ~Restore() {
      if (n) n->set(previous);
    }
  } restore{notifier, previous};
  return action();
}

// The same for work that finishes later: `action` gets a `done` callback to
// call once it is over (at most the first call counts). When `action`
// throws, the button comes back at once and the error is rethrown.
void withShellFabHiddenAsync(const QWidget* context, const std::function<void(std::function<void()> done)>& action);

}  // namespace cw

class QPushButton;
class QAbstractScrollArea;

namespace cw {

class AccountsHubProvider;
class AccountsSidebar;
class AppNavigator;

// The accounts workspace of wide windows: the sidebar, a divider and a
// navigator of its own whose root page shows the selected section's panel;
// pages of single accounts stack above it so the sidebar stays visible.
// As the Accounts tab (not standalone) it consumes the accounts navigation
// requests; standalone it is a page of its own with a back row.
class DesktopAccountsShell : public QWidget {
  Q_OBJECT
 public:
  explicit DesktopAccountsShell(AccountSection initialSection, bool standalone, QWidget* parent = nullptr);
  ~DesktopAccountsShell() override;

  AccountSection selected() const { return selected_; }
  bool standalone() const { return standalone_; }
  // Pages standing above the workspace root page.
  int pageDepth() const { return pageDepth_; }
  bool fabShown() const;
  QPushButton* fab() const { return fab_; }
  AppNavigator* workspace() const { return nav_; }
  AccountsShellScope* scope() const { return scope_; }
  AccountsSidebar* sidebar() const { return sidebar_; }
  AccountsHubProvider* hub() const { return hub_; }
  // The panel on the workspace root page.
  QWidget* sectionPanel() const { return panel_; }

  // The sidebar's section callback: closes every page, then shows the section.
  void onSelect(AccountSection section);
  void select(AccountSection section, bool openAdd);
  // Shows `page` in the workspace, replacing an open page.
  void push(QWidget* page, std::function<void()> onClosed);
  // The selected section's add action.
  void doAdd(QWidget* context);

  // The label of the add button of a section; empty for none.
  static QString addLabel(AccountSection section);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Standalone, Escape leaves the screen as its sidebar's back entry does
  // (a page open in the workspace closes first).
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildPanel();
  void buildSidebar();
  void refreshFab();
  void placeFab();
  void onDepthChanged(int depth);
  void popToRoot();
  void onNavRequest();
  void watchScrollAreas();
  void queueScrollAreaWatch();
  void watchContainers(QWidget* w);
  void onListDimensions(QAbstractScrollArea* area);
  void openAddLoan(QWidget* context);

  AccountSection selected_;
  bool standalone_;
  bool firstShown_ = false;
  bool watchQueued_ = false;
  int pageDepth_ = 0;
  int goalCount_ = 0;
  int completedGoalCount_ = 0;
  AccountsHubProvider* hub_ = nullptr;
  AccountsShellScope* scope_ = nullptr;
  QWidget* frame_ = nullptr;
  QWidget* sidebarSlot_ = nullptr;
  AccountsSidebar* sidebar_ = nullptr;
  AppNavigator* nav_ = nullptr;
  QWidget* root_ = nullptr;
  QWidget* panel_ = nullptr;
  QPushButton* fab_ = nullptr;
  Subscription goalsSub_;
  Subscription completedGoalsSub_;
};

}  // namespace cw
