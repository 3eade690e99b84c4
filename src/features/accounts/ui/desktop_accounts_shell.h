#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>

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
