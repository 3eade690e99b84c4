/*
 * Chooses where a page or section of the accounts side opens, and reports when a page closes
 * again. A workspace around the caller comes first, then a request in the shared slot with a
 * switch to the Accounts tab, and last the root navigator, with the nearest page host as a
 * fallback for pages. Page and request reach the decision as builders, so just the one that the
 * chosen way needs is made. The close callback is moved along that way and runs a single time.
 */
#include "features/accounts/ui/accounts_nav.h"

#include <QPointer>
#include <memory>

#include "shared/navigation/ui/app_navigator.h"
#include "features/accounts/ui/account_page/account_page.h"
#include "features/shell/ui/app_shell.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/page_host.h"

namespace cw {

namespace {

// Pushes the page on the root navigator (or the nearest page host) and
// calls onClosed once, when the page leaves the stack.
void pushOnRoot(QWidget* context, QWidget* page, std::function<void()> onClosed) {
  if (AppNavigator* nav = AppNavigator::root()) {
    pushWatchingClose(nav, page, std::move(onClosed));
    return;
  }
  // Connected before the push, so that the delete at the end also reports a close when there is
  // neither a navigator nor a host.
  QObject::connect(page, &QObject::destroyed, [cb = std::move(onClosed)] {
    if (cb) cb();
  });
  if (PageHost* host = PageHost::of(context)) {
    host->pushPage(page);
    return;
  }
  delete page;
}

// Inside a workspace: its push; else the hand-off to the Accounts tab when
// `handOff` holds; else a page on the root navigator.
void decide(QWidget* context, bool leaveOverlay, const std::function<QWidget*()>& build,
            const std::function<AccountsNavRequest()>& request, std::function<void()> onClosed) {
  if (!context) return;
  if (AccountsShellScope* scope = AccountsShellScope::maybeOf(context)) {
    scope->push(build(), std::move(onClosed));
    return;
  }
  // A caller on a page pushed over the tabs stays there unless leaveOverlay is set: in a window
  // 1000 wide it fails this test and gets its page on the root navigator.
  if (windowWidthOf(context) >= kAccountsHandOffWidth && (leaveOverlay || isOnShellTabs(context))) {
    accountsNavRequests().set(request());
    goToShellTab(context, kAccountsTab);
    if (onClosed) onClosed();
    return;
  }
  pushOnRoot(context, build(), std::move(onClosed));
}

}  // namespace

void pushWatchingClose(AppNavigator* nav, QWidget* page, std::function<void()> onClosed) {
  // Two signals can report the end, the page's destruction and its absence from the routes, so
  // both share this one callback.
  auto fire = std::make_shared<std::function<void()>>(std::move(onClosed));
  auto once = [fire] {
    if (!*fire) return;
    // Emptied before the call, so a callback that sets off either signal again finds nothing left
    // to run.
    auto cb = std::move(*fire);
    *fire = nullptr;
    cb();
  };
  QObject::connect(page, &QObject::destroyed, once);
  QPointer<QWidget> watched(page);
  auto conn = std::make_shared<QMetaObject::Connection>();
  *conn = QObject::connect(nav, &AppNavigator::routesChanged, page, [nav, watched, once, conn] {
    // While the page is still among the entries, even under others, it has not closed.
    for (const AppNavigator::Entry& e : nav->entries())
      if (e.page == watched) return;
    QObject::disconnect(*conn);
    once();
  });
  nav->push(page);
}

void AccountsNavRequests::set(std::optional<AccountsNavRequest> request) {
  value_ = std::move(request);
  Q_EMIT changed();
}

std::optional<AccountsNavRequest> AccountsNavRequests::take() {
  std::optional<AccountsNavRequest> out = std::move(value_);
  // A moved-from optional still counts as holding a value, so the slot needs this reset to read as
  // empty.
  value_.reset();
  // A listener that calls take() again from this signal gets nothing and causes no further signal.
  if (out) Q_EMIT changed();
  return out;
}

AccountsNavRequests& accountsNavRequests() {
  static AccountsNavRequests slot;
  return slot;
}

bool isOnShellTabs(const QWidget* context) {
  // The page of the root navigator that holds the context, if any.
  for (const QWidget* w = context; w; w = w->parentWidget()) {
    auto* nav = qobject_cast<AppNavigator*>(w->parentWidget());
    if (!nav) continue;
    const auto& entries = nav->entries();
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].page == w) return i == 0 || entries[i].settings.name == QLatin1String("/dashboard");
    return true;  // a child of the navigator that is no route
  }
  // A caller outside any navigator, or a null context, counts as being on the tabs.
  return true;
}

void openAccountPage(QWidget* context, const QString& accountId, AccountPageKind kind,
                     const AccountPageOpenOptions& options, std::function<void()> onClosed) {
  AccountPageArgs args{kind, accountId, options.year, options.month, options.selectedId};
  // The request builder may capture by reference because decide calls it, if at all, before
  // returning.
  decide(
      context, options.leaveOverlay, [args] { return new AccountPage(args); },
      [&] {
        AccountsNavRequest r;
        r.section = kind == AccountPageKind::card ? AccountSection::creditCards : AccountSection::bankAccounts;
        r.kind = kind;
        r.accountId = accountId;
        r.year = options.year;
        r.month = options.month;
        r.selectedId = options.selectedId;
        return r;
      },
      std::move(onClosed));
}

void openAccountsWorkspacePage(QWidget* context, bool leaveOverlay, std::function<QWidget*()> pageBuilder,
                               AccountSection section, std::function<void()> onClosed) {
  decide(
      context, leaveOverlay, pageBuilder,
      [&] {
        AccountsNavRequest r;
        r.section = section;
        r.pageBuilder = pageBuilder;
        return r;
      },
      std::move(onClosed));
}

void openAccountsSection(QWidget* context, AccountSection section, bool openAdd) {
  if (!context) return;
  if (AccountsShellScope* scope = AccountsShellScope::maybeOf(context)) {
    scope->select(section, openAdd);
    return;
  }
  // Width alone decides here, so a caller on a page pushed over the tabs is sent to the Accounts
  // tab too.
  if (windowWidthOf(context) >= kAccountsHandOffWidth) {
    AccountsNavRequest r;
    r.section = section;
    r.openAdd = openAdd;
    accountsNavRequests().set(std::move(r));
    goToShellTab(context, kAccountsTab);
    return;
  }
  if (AppNavigator* nav = AppNavigator::root())
    nav->pushNamed(section == AccountSection::creditCards ? QStringLiteral("/settings/credit-cards")
                                                          : QStringLiteral("/settings/bank-accounts"),
                   QVariantMap{{QStringLiteral("openAdd"), openAdd}});
}

}  // namespace cw
