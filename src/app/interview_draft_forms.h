#pragma once

#include <vector>

#include "features/accounts/bank_account_form_logic.h"
#include "features/ai/finance_builder/models/builder_session.h"
#include "features/credit_cards/card_form_logic.h"
#include "features/credit_cards/reward_rates_logic.h"
#include "features/investments/ui/add_edit_investment_account_screen.h"
#include "features/loans/loan_editor_logic.h"

namespace cw {

// The interview's drafts meet the owning features' forms here, where both
// are known: the form's values are written into the draft. No write sets
// isConfigured or changes discoveryId or accountType.
std::vector<PendingRewardRate> pendingRewardRatesOf(const std::vector<CcRewardRateInput>& rewards);
std::vector<CcRewardRateInput> rewardInputsOf(const std::vector<PendingRewardRate>& rates);

void writeBankFormValues(DiscoveredAccount& draft, const BankAccountFormValues& values);
// The form was opened with all of the draft's rates, so an absent list
// means the user removed them all.
void writeConfiguredCard(DiscoveredAccount& draft, const ConfiguredCard& card);
void writeLoanEditorValues(DiscoveredAccount& draft, const LoanEditorValues& values);
void writeInvestmentFormValues(DiscoveredAccount& draft, const InvestmentAccountFormValues& values);

// Registers the "InterviewDraftForm" screen: the bank, card, loan,
// investment or subscription form in its configure mode for one draft.
void registerInterviewDraftForms();

}  // namespace cw
