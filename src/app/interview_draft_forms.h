#pragma once

#include "app/account_form_fields.h"

namespace cw {

// The interview's drafts meet the owning features' forms here, where both
// are known: the form's values are written into the draft (through the
// forms' field tables). No write sets isConfigured or changes discoveryId or
// accountType.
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
