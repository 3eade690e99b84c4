#pragma once

#include "features/investments/ui/investment_form_parts.h"

namespace cw {

// Route "/investments/checkin" and the screens the add menu builds by name
// ("LogInvestmentContributionScreen", "LogInvestmentWithdrawalScreen" with
// "accountId", "accountName" and "asDialog"; "AddEditInvestmentAccountScreen"
// with "accountId" or nothing); fills the services.
void registerInvestmentScreens(InvestmentScreenServices services);

}  // namespace cw
