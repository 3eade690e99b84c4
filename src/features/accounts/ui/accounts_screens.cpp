#include "features/accounts/ui/accounts_screens.h"

#include "app/app_router.h"
#include "features/accounts/ui/account_page/account_page.h"
#include "features/accounts/ui/account_page/components/account_upcoming.h"
#include "features/accounts/ui/add_bank_snapshot_screen.h"

namespace cw {

AccountsScreenServices& accountsScreenServices() {
  static AccountsScreenServices services;
  return services;
}

void registerAccountsScreens(AccountsScreenServices services) {
  accountsScreenServices() = std::move(services);
  AppRouter::registerScreen(QStringLiteral("AddBankSnapshotScreen"), [](const RouteArgs& args) -> QWidget* {
    AddBankSnapshotOptions options;
    if (args.has(QStringLiteral("accountId"))) options.accountId = args.value(QStringLiteral("accountId")).toString();
    if (args.has(QStringLiteral("accountName")))
      options.accountName = args.value(QStringLiteral("accountName")).toString();
    if (args.has(QStringLiteral("institution")))
      options.institution = args.value(QStringLiteral("institution")).value<FinancialInstitution>();
    options.asDialog = false;
    return new AddBankSnapshotScreen(options);
  });
  // The page of one bank account or card: "kind" ("bank" or "card"), "accountId",
  // and optionally "year", "month" and "selectedId" for the wide ledgers.
  AppRouter::registerScreen(QStringLiteral("AccountPage"), [](const RouteArgs& args) -> QWidget* {
    AccountPageArgs a;
    a.kind = args.value(QStringLiteral("kind")).toString() == QLatin1String("card") ? AccountPageKind::card
                                                                                     : AccountPageKind::bank;
    a.accountId = args.value(QStringLiteral("accountId")).toString();
    if (args.has(QStringLiteral("year"))) a.year = args.value(QStringLiteral("year")).toInt();
    if (args.has(QStringLiteral("month"))) a.month = args.value(QStringLiteral("month")).toInt();
    if (args.has(QStringLiteral("selectedId"))) a.selectedId = args.value(QStringLiteral("selectedId")).toString();
    return new AccountPage(a);
  });
  registerAccountUpcomingSection();
}

}  // namespace cw
