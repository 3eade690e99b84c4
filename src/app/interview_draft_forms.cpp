#include "app/interview_draft_forms.h"

#include <memory>

#include "features/accounts/ui/add_edit_bank_account_screen.h"
#include "features/ai/finance_builder/components/ai_setup_step/draft_form_request.h"
#include "features/credit_cards/ui/add_edit_credit_card_screen.h"
#include "features/loans/ui/add_edit_loan_screen.h"
#include "features/subscriptions/ui/add_edit_subscription_screen.h"
#include "shared/navigation/ui/screen_registry.h"

namespace cw {

std::vector<PendingRewardRate> pendingRewardRatesOf(const std::vector<CcRewardRateInput>& rewards) {
  std::vector<PendingRewardRate> rates;
  for (const CcRewardRateInput& r : rewards) {
    PendingRewardRate p;
    p.rewardType = r.kind;
    p.rewardPercent = r.rewardPercent;
    p.label = r.siteName ? *r.siteName : r.categoryHint.value_or(QString());
    p.rewardUnit = r.rewardUnit;
    p.notes = r.notes;
    rates.push_back(std::move(p));
  }
  return rates;
}

std::vector<CcRewardRateInput> rewardInputsOf(const std::vector<PendingRewardRate>& rates) {
  std::vector<CcRewardRateInput> rewards;
  for (const PendingRewardRate& p : rates) {
    CcRewardRateInput r;
    const bool site = p.rewardType == QLatin1String("site");
    if (site) r.siteName = p.label;
    else r.categoryHint = p.label;
    r.kind = site ? QStringLiteral("site") : QStringLiteral("category");
    r.rewardPercent = p.rewardPercent;
    r.rewardUnit = p.rewardUnit;
    r.notes = p.notes;
    rewards.push_back(std::move(r));
  }
  return rewards;
}

void writeBankFormValues(DiscoveredAccount& d, const BankAccountFormValues& v) {
  d.suggestedName = v.name;
  d.bankAccountSubtype = v.accountType;
  d.institutionId = v.institutionId;
  d.institution = v.institutionName;
  d.apy = v.apy;
  d.currentBalance = v.balance;
  d.lastFour = v.lastFour;
  d.statementDay = v.statementDay;
  d.notes = v.notes;
  if (!v.accountTier.isEmpty()) d.accountTier = v.accountTier;
  d.includeInTab = v.includeInTab;
  d.isGoalAccount = v.isGoalAccount;
}

void writeConfiguredCard(DiscoveredAccount& d, const ConfiguredCard& c) {
  d.suggestedName = c.name;
  // A listed institution the form could not name keeps the draft's name.
  if (!(c.institutionId && !c.institutionName)) d.institution = c.institutionName;
  d.institutionId = c.institutionId;
  d.apr = c.apr;
  d.dueDay = c.dueDay;
  d.lastFour = c.lastFour;
  d.cardNetwork = c.cardNetwork;
  d.creditLimit = c.creditLimit;
  d.cardColor = c.cardColor;
  d.rewards = c.rewards ? rewardInputsOf(*c.rewards) : std::vector<CcRewardRateInput>{};
}

void writeLoanEditorValues(DiscoveredAccount& d, const LoanEditorValues& v) {
  d.suggestedName = v.name;
  d.institutionId = v.institutionId;
  d.institution = v.institutionName;
  d.loanType = v.loanType;
  d.apr = v.apr;
  d.originalPrincipal = v.principal;
  d.currentBalance = v.balance;
  d.monthlyPayment = v.minPayment;
  d.dueDay = v.dueDay;
  d.notes = v.notes;
  d.countAgainstNetWorth = v.countAgainstNetWorth;
}

void writeInvestmentFormValues(DiscoveredAccount& d, const InvestmentAccountFormValues& v) {
  d.suggestedName = v.name;
  d.institutionId = v.institutionId;
  d.institution = v.institutionName;
  d.bankAccountSubtype = v.accountType;
  d.currentBalance = v.currentValue;
  d.totalContributions = v.totalContributions;
  d.notes = v.notes;
}

namespace {

// Hands `values` to the request as a write into the draft when it is still an account.
template <class Values, class Write>
auto accountWriter(const DraftFormRequest& r, Write write) {
  return [onEdited = r.onEdited, write](const Values& values) {
    if (!onEdited) return;
    onEdited([&values, write](AiDraft& draft) {
      if (auto* a = std::get_if<DiscoveredAccount>(&draft)) write(*a, values);
    });
  };
}

QWidget* bankForm(const DraftFormRequest& r, const DiscoveredAccount& a) {
  AddEditBankAccountOptions o;
  o.asDialog = r.asDialog;
  o.initialName = a.suggestedName;
  o.initialAccountType = a.bankAccountSubtype;
  o.initialApy = a.apy;
  o.initialBalance = a.currentBalance;
  o.initialInstitutionId = a.institutionId;
  o.initialInstitutionName = a.institution;
  o.initialLastFour = a.lastFour;
  o.initialAccountTier = a.accountTier;
  o.initialStatementDay = a.statementDay;
  o.initialNotes = a.notes;
  o.initialIncludeInTab = a.includeInTab;
  o.initialIsGoalAccount = a.isGoalAccount;
  o.onConfigure = accountWriter<BankAccountFormValues>(r, writeBankFormValues);
  return new AddEditBankAccountScreen(std::move(o));
}

QWidget* cardForm(const DraftFormRequest& r, const DiscoveredAccount& a) {
  AddEditCreditCardOptions o;
  o.asDialog = r.asDialog;
  o.prefillName = a.suggestedName;
  o.prefillInstitutionId = a.institutionId;
  o.prefillApr = a.apr;
  o.prefillDueDay = a.dueDay;
  o.prefillLastFour = a.lastFour;
  o.prefillCardNetwork = a.cardNetwork;
  o.prefillCreditLimit = a.creditLimit;
  o.prefillRewards = pendingRewardRatesOf(a.rewards);
  o.onConfigure = accountWriter<ConfiguredCard>(r, writeConfiguredCard);
  return new AddEditCreditCardScreen(std::move(o));
}

QWidget* loanForm(const DraftFormRequest& r, const DiscoveredAccount& a) {
  AddEditLoanOptions o;
  o.asDialog = r.asDialog;
  o.initialName = a.suggestedName;
  o.initialLoanType = a.loanType;
  o.initialApr = a.apr;
  o.initialPrincipal = a.originalPrincipal;
  o.initialBalance = a.currentBalance;
  o.initialMinPayment = a.monthlyPayment;
  o.initialDueDay = a.dueDay;
  o.initialInstitutionId = a.institutionId;
  o.initialNotes = a.notes;
  o.initialCountAgainstNetWorth = a.countAgainstNetWorth;
  o.onDelete = r.onRemove;
  o.onConfigure = accountWriter<LoanEditorValues>(r, writeLoanEditorValues);
  return new AddEditLoanScreen(std::move(o));
}

QWidget* investmentForm(const DraftFormRequest& r, const DiscoveredAccount& a) {
  InvestmentAccountFormArgs o;
  o.asDialog = r.asDialog;
  o.initialName = a.suggestedName;
  o.initialAccountType = a.bankAccountSubtype;
  o.initialInstitutionId = a.institutionId;
  o.initialCurrentValue = a.currentBalance;
  o.initialTotalContributions = a.totalContributions;
  o.initialNotes = a.notes;
  o.onDelete = r.onRemove;
  o.onConfigure = accountWriter<InvestmentAccountFormValues>(r, writeInvestmentFormValues);
  return new AddEditInvestmentAccountScreen(std::move(o));
}

QWidget* subscriptionForm(const DraftFormRequest& r, const AddSubscriptionAction& s) {
  // The form edits its own copy, which lives as long as the form.
  auto copy = std::make_shared<AddSubscriptionAction>(s);
  SubscriptionEditorInput in;
  in.action = copy.get();
  in.onActionSaved = [copy, onEdited = r.onEdited] {
    if (!onEdited) return;
    onEdited([&copy](AiDraft& draft) {
      if (auto* target = std::get_if<AddSubscriptionAction>(&draft)) *target = *copy;
    });
  };
  return new AddEditSubscriptionScreen(std::move(in), r.asDialog);
}

QWidget* draftForm(const DraftFormRequest& r) {
  if (const auto* a = std::get_if<DiscoveredAccount>(&r.draft)) {
    if (a->accountType == QLatin1String("bank")) return bankForm(r, *a);
    if (a->accountType == QLatin1String("credit_card")) return cardForm(r, *a);
    if (a->accountType == QLatin1String("loan")) return loanForm(r, *a);
    if (a->accountType == QLatin1String("investment")) return investmentForm(r, *a);
  }
  if (const auto* s = std::get_if<AddSubscriptionAction>(&r.draft)) return subscriptionForm(r, *s);
  return nullptr;
}

}  // namespace

void registerInterviewDraftForms() {
  ScreenRegistry::registerScreen(QLatin1String(kInterviewDraftFormScreen), [](const RouteArgs& args) -> QWidget* {
    return draftForm(args.value(QStringLiteral("request")).value<DraftFormRequest>());
  });
}

}  // namespace cw
