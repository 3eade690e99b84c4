#pragma once

#include <functional>
#include <vector>

#include "features/accounts/ui/add_edit_bank_account_screen.h"
#include "features/ai/finance_builder/components/account_discovery_card/discovery_card_logic.h"
#include "features/ai/finance_builder/models/builder_session.h"
#include "features/credit_cards/reward_rates_logic.h"
#include "features/credit_cards/ui/add_edit_credit_card_screen.h"
#include "features/investments/ui/add_edit_investment_account_screen.h"
#include "features/loans/ui/add_edit_loan_screen.h"

// How the four account forms meet the finance builder's accounts: one table
// per form, a row per field, saying where a DiscoveredAccount's field goes in
// the form's options, where it comes back in the form's values, and whether
// the discovery card shows it. The setup interview's drafts and the
// discovery step's cards both open the forms through these tables.
namespace cw {

// A draft of the interview opens with every field it has; a discovery card
// with the fields the card shows (the institution by its id alone), an
// empty name as none.
enum class FormPrefill { draft, discovery };

template <class Options, class Values>
struct AccountFormField {
  std::function<void(Options&, const DiscoveredAccount&, FormPrefill)> prefill;
  // Into the interview's draft; nothing else of the draft changes.
  std::function<void(DiscoveredAccount&, const Values&)> write;
  // To the discovery card; empty for a field the card does not show.
  std::function<void(discovery::DiscoveryFormValues&, const Values&)> report;
};

template <class Options, class Values>
using AccountFormFields = std::vector<AccountFormField<Options, Values>>;

// A card's reward rates as the card form lists them, and back.
std::vector<PendingRewardRate> pendingRewardRatesOf(const std::vector<CcRewardRateInput>& rewards);
std::vector<CcRewardRateInput> rewardInputsOf(const std::vector<PendingRewardRate>& rates);

const AccountFormFields<AddEditBankAccountOptions, BankAccountFormValues>& bankFormFields();
const AccountFormFields<AddEditCreditCardOptions, ConfiguredCard>& cardFormFields();
const AccountFormFields<AddEditLoanOptions, LoanEditorValues>& loanFormFields();
const AccountFormFields<InvestmentAccountFormArgs, InvestmentAccountFormValues>& investmentFormFields();

template <class Options, class Values>
void prefillForm(const AccountFormFields<Options, Values>& fields, Options& options, const DiscoveredAccount& account,
                 FormPrefill mode) {
  for (const auto& f : fields)
    if (f.prefill) f.prefill(options, account, mode);
}

template <class Options, class Values>
void writeIntoDraft(const AccountFormFields<Options, Values>& fields, DiscoveredAccount& draft, const Values& values) {
  for (const auto& f : fields)
    if (f.write) f.write(draft, values);
}

template <class Options, class Values>
discovery::DiscoveryFormValues reportedValues(const AccountFormFields<Options, Values>& fields, const Values& values) {
  discovery::DiscoveryFormValues out;
  for (const auto& f : fields)
    if (f.report) f.report(out, values);
  return out;
}

}  // namespace cw
