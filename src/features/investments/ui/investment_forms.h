#pragma once

#include <QString>
#include <optional>

#include "core/database/tables/expenses_table.h"
#include "core/database/tables/investment_accounts_table.h"
#include "core/database/tables/money_received_table.h"
#include "features/investments/ui/investment_form_parts.h"

class QWidget;

namespace cw {

// Route "/investments/checkin" and the screens the add menu builds by name
// ("LogInvestmentContributionScreen", "LogInvestmentWithdrawalScreen" with
// "accountId", "accountName" and "asDialog"; "AddEditInvestmentAccountScreen"
// with "accountId" or nothing); fills the services.
void registerInvestmentScreens(InvestmentScreenServices services);

// The form openers of the account page, the hub and the goal page: a
// dialog on windows of 700 pixels and more, else a page (the check-in opens
// by name, openInvestmentCheckin in shared/navigation).
void openInvestmentContribution(QWidget* context, const InvestmentAccount& account,
                                const std::optional<Expense>& existing = std::nullopt,
                                const std::optional<QString>& goalId = std::nullopt);
void openInvestmentWithdrawal(QWidget* context, const InvestmentAccount& account,
                              const std::optional<MoneyReceivedData>& existing = std::nullopt,
                              const std::optional<QString>& goalId = std::nullopt);
void openInvestmentAccountEdit(QWidget* context, const QString& accountId);

}  // namespace cw
