#include "features/accounts/ui/accounts_screens.h"

#include "app/app_router.h"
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
}

}  // namespace cw
