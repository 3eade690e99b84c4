/*
 * Connects the accounts screens to the app's routes and to the main shell. Each registration
 * stores a factory under a screen name, and the factory turns loosely typed route arguments into
 * the options of its screen when the route is opened. The services given at registration are kept
 * in one program-wide object that screens read later. The workspace part also adds an opener for
 * sections and wraps the shell's tab factory.
 */
#include "features/accounts/ui/accounts_screens.h"

#include "shared/navigation/ui/app_navigator.h"
#include "features/accounts/ui/account_list_page.h"
#include "features/accounts/ui/account_page/account_page.h"
#include "features/accounts/ui/accounts_nav.h"
#include "features/accounts/ui/accounts_overview_screen.h"
#include "features/accounts/ui/add_bank_snapshot_screen.h"
#include "features/accounts/ui/bank_accounts_screen.h"
#include "features/accounts/ui/budget_progress_screen.h"
#include "features/accounts/ui/components/budget_panel.h"
#include "features/shell/ui/app_shell.h"

namespace cw {

namespace {

// Matches the exact spelling, case included: "loans" gives the loans section, while "Loans", an
// empty name or an unknown one ends at credit cards.
AccountSection sectionNamed(const QString& name) {
  static const std::pair<const char*, AccountSection> kNames[] = {
      {"overview", AccountSection::overview},         {"rewards", AccountSection::rewards},
      {"bankAccounts", AccountSection::bankAccounts}, {"creditCards", AccountSection::creditCards},
      {"investments", AccountSection::investments},   {"loans", AccountSection::loans},
      {"savingsGoals", AccountSection::savingsGoals}};
  for (const auto& [n, section] : kNames)
    if (name == QLatin1String(n)) return section;
  return AccountSection::creditCards;
}

}  // namespace

AccountsScreenServices& accountsScreenServices() {
  // Created on first use with an empty startCheckpoint, so callers have to test the function
  // before they call it.
  static AccountsScreenServices services;
  return services;
}

void registerAccountsScreens(AccountsScreenServices services) {
  // Replaces the whole set of services; a second registration does not merge with the first.
  accountsScreenServices() = std::move(services);
  ScreenRegistry::registerScreen(QStringLiteral("AddBankSnapshotScreen"), [](const RouteArgs& args) -> QWidget* {
    // Just the arguments that were passed are copied, so an absent one keeps the default of the
    // options and can be told from an empty one.
    AddBankSnapshotOptions options;
    if (args.has(QStringLiteral("accountId"))) options.accountId = args.value(QStringLiteral("accountId")).toString();
    if (args.has(QStringLiteral("accountName")))
      options.accountName = args.value(QStringLiteral("accountName")).toString();
    if (args.has(QStringLiteral("institution")))
      options.institution = args.value(QStringLiteral("institution")).value<FinancialInstitution>();
    // A route shows the screen as a full page, which gives it the app bar instead of the dialog
    // header.
    options.asDialog = false;
    return new AddBankSnapshotScreen(options);
  });
  // The page of one bank account or card: "kind" ("bank" or "card"), "accountId",
  // and optionally "year", "month" and "selectedId" for the wide ledgers.
  ScreenRegistry::registerScreen(QStringLiteral("AccountPage"), [](const RouteArgs& args) -> QWidget* {
    AccountPageArgs a;
    // Everything but "card" opens as a bank account, a missing kind included.
    a.kind = args.value(QStringLiteral("kind")).toString() == QLatin1String("card") ? AccountPageKind::card
                                                                                     : AccountPageKind::bank;
    a.accountId = args.value(QStringLiteral("accountId")).toString();
    // The presence test matters: toInt() on a missing value would give 0, which would look like a
    // chosen year.
    if (args.has(QStringLiteral("year"))) a.year = args.value(QStringLiteral("year")).toInt();
    if (args.has(QStringLiteral("month"))) a.month = args.value(QStringLiteral("month")).toInt();
    if (args.has(QStringLiteral("selectedId"))) a.selectedId = args.value(QStringLiteral("selectedId")).toString();
    return new AccountPage(a);
  });
  // "/accounts/credit-cards": "section" is fixed by the route table.
  ScreenRegistry::registerScreen(QStringLiteral("AccountListPage"), [](const RouteArgs& args) -> QWidget* {
    // The name is resolved when the route opens, so a misspelt section in the route table shows
    // the credit card list instead of failing.
    return new AccountListPage(sectionNamed(args.value(QStringLiteral("section")).toString()));
  });
  ScreenRegistry::registerScreen(QStringLiteral("BudgetPanel"), [](const RouteArgs&) -> QWidget* { return new BudgetPanel; });
  ScreenRegistry::registerScreen(QStringLiteral("BudgetProgressScreen"),
                            [](const RouteArgs&) -> QWidget* { return new BudgetProgressScreen; });
}

void registerAccountsWorkspaceScreens() {
  ScreenRegistry::registerScreen(QStringLiteral("BankAccountsScreen"), [](const RouteArgs& args) -> QWidget* {
    return new BankAccountsScreen(args.value(QStringLiteral("openAdd")).toBool());
  });
  // A section of the accounts side ("section" by name, "openAdd"), wherever
  // the caller sits: the workspace, the Accounts tab or the section's screen.
  ScreenRegistry::registerOpener(QStringLiteral("AccountsSection"), [](QWidget* context, const QVariantMap& values) {
    openAccountsSection(context, sectionNamed(values.value(QStringLiteral("section")).toString()),
                        values.value(QStringLiteral("openAdd")).toBool());
  });
  ShellServices& shell = shellServices();
  // Tabs another feature fills keep their screen.
  std::function<QWidget*(int)> previous = shell.tabScreen;
  shell.tabScreen = [previous](int tab) -> QWidget* {
    // Tested first, so this screen wins even if the earlier factory also serves the tab.
    if (tab == kAccountsTab) return new AccountsOverviewScreen;
    return previous ? previous(tab) : nullptr;
  };
}

}  // namespace cw
