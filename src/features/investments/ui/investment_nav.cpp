/*
 * Hands the accounts workspace a builder for the account page instead of a finished page, so the
 * page is made only when the builder runs; both ids are captured by value.
 */
#include "features/investments/ui/investment_nav.h"

#include "features/accounts/ui/accounts_nav.h"
#include "features/investments/ui/account_page/investment_account_page.h"

namespace cw {

void openInvestmentPage(QWidget* context, const QString& accountId, bool leaveOverlay,
                        std::optional<QString> selectedId, std::function<void()> onClosed) {
  openAccountsWorkspacePage(
      context, leaveOverlay,
      [accountId, selectedId]() -> QWidget* { return new InvestmentAccountPage(accountId, selectedId); },
      AccountSection::investments, std::move(onClosed));
}

}  // namespace cw
