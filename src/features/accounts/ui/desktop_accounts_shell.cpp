#include "features/accounts/ui/desktop_accounts_shell.h"

#include <QVBoxLayout>
#include <memory>

namespace cw {

AccountsShellScope::AccountsShellScope(QWidget* child, Hooks hooks, QWidget* parent)
    : QWidget(parent),
      hooks_(std::move(hooks)),
      focusedCard_(new OptionalTextNotifier(this)),
      fabVisible_(new BoolNotifier(true, this)),
      openAccountId_(new OptionalTextNotifier(this)) {
  setObjectName(QStringLiteral("accountsShellScope"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (child) column->addWidget(child);
}

void AccountsShellScope::select(AccountSection section, bool openAdd) const {
  if (hooks_.select) hooks_.select(section, openAdd);
}

void AccountsShellScope::push(QWidget* page, std::function<void()> onClosed) const {
  if (hooks_.push) {
    hooks_.push(page, std::move(onClosed));
    return;
  }
  delete page;
  if (onClosed) onClosed();
}

AccountsShellScope* AccountsShellScope::maybeOf(const QWidget* context) {
  for (const QWidget* w = context; w; w = w->parentWidget())
    if (auto* scope = qobject_cast<AccountsShellScope*>(const_cast<QWidget*>(w))) return scope;
  return nullptr;
}

BoolNotifier* AccountsShellScope::fabNotifierOf(const QWidget* context) {
  AccountsShellScope* scope = maybeOf(context);
  return scope ? scope->fabVisible() : nullptr;
}

OptionalTextNotifier* AccountsShellScope::focusedCardNotifier(const QWidget* context) {
  AccountsShellScope* scope = maybeOf(context);
  return scope ? scope->focusedCard() : nullptr;
}

void withShellFabHiddenAsync(const QWidget* context, const std::function<void(std::function<void()> done)>& action) {
  QPointer<BoolNotifier> notifier = AccountsShellScope::fabNotifierOf(context);
  const bool previous = notifier ? notifier->value() : true;
  if (notifier) notifier->set(false);
  auto restored = std::make_shared<bool>(false);
  auto restore = [notifier, previous, restored] {
    if (*restored) return;
    *restored = true;
    if (notifier) notifier->set(previous);
  };
  try {
    action(restore);
  } catch (...) {
    restore();
    throw;
  }
}

}  // namespace cw
