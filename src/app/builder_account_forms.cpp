#include "app/builder_account_forms.h"

#include <QPointer>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/credit_cards_dao.h"
#include "features/accounts/ui/add_edit_bank_account_screen.h"
#include "features/ai/finance_builder/components/account_discovery_card/ui/discovery_form_opener.h"
#include "features/credit_cards/reward_rates_logic.h"
#include "features/credit_cards/ui/add_edit_credit_card_screen.h"
#include "features/investments/ui/add_edit_investment_account_screen.h"
#include "features/loans/ui/add_edit_loan_screen.h"
#include "shared/widgets/form_dialog_helper.h"

namespace cw {

namespace {

using discovery::DiscoveryFormValues;

std::optional<QString> nameOrNone(const QString& name) {
  return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

std::vector<PendingRewardRate> pendingRatesOf(const std::vector<CcRewardRateInput>& rewards) {
  std::vector<PendingRewardRate> rates;
  for (const auto& r : rewards) {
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

template <typename Form, typename Options>
void openForm(QWidget* context, Options options, const std::function<void()>& onClosed) {
  openFormAdaptive(
      context,
      [options](bool asDialog) {
        Options o = options;
        o.asDialog = asDialog;
        return new Form(std::move(o));
      },
      [onClosed](const QVariant&) {
        if (onClosed) onClosed();
      });
}

bool openBankForm(QWidget* context, const DiscoveryFormRequest& r, const DiscoveryConfigured& onConfigure,
                  const std::function<void()>& onClosed) {
  AddEditBankAccountOptions o;
  if (r.storedId) {
    o.account = BankAccountsDao(*r.database).getAccountById(*r.storedId);
    if (!o.account) return false;
  } else {
    const DiscoveredAccount& a = r.prefill;
    o.initialName = nameOrNone(a.suggestedName);
    o.initialAccountType = a.bankAccountSubtype;
    o.initialApy = a.apy;
    o.initialBalance = a.currentBalance;
    o.initialInstitutionId = a.institutionId;
    o.initialLastFour = a.lastFour;
    o.onConfigure = [onConfigure](const BankAccountFormValues& v) {
      DiscoveryFormValues d;
      d.name = v.name;
      d.accountType = v.accountType;
      d.institutionId = v.institutionId;
      d.institutionName = v.institutionName;
      d.apy = v.apy;
      d.balance = v.balance;
      d.lastFour = v.lastFour;
      onConfigure(d);
    };
  }
  openForm<AddEditBankAccountScreen>(context, std::move(o), onClosed);
  return true;
}

bool openCardForm(QWidget* context, const DiscoveryFormRequest& r, const DiscoveryConfigured& onConfigure,
                  const std::function<void()>& onClosed) {
  AddEditCreditCardOptions o;
  if (r.storedId) {
    o.card = CreditCardsDao(*r.database).getCardWithStatsById(*r.storedId);
    if (!o.card) return false;
  } else {
    const DiscoveredAccount& a = r.prefill;
    o.prefillName = nameOrNone(a.suggestedName);
    o.prefillInstitutionId = a.institutionId;
    o.prefillApr = a.apr;
    o.prefillDueDay = a.dueDay;
    o.prefillLastFour = a.lastFour;
    o.prefillCardNetwork = a.cardNetwork;
    o.prefillCreditLimit = a.creditLimit;
    if (!a.rewards.empty()) o.prefillRewards = pendingRatesOf(a.rewards);
    o.onConfigure = [onConfigure](const ConfiguredCard& v) {
      DiscoveryFormValues d;
      d.name = v.name;
      d.institutionId = v.institutionId;
      d.institutionName = v.institutionName;
      d.apr = v.apr;
      d.dueDay = v.dueDay;
      d.lastFour = v.lastFour;
      d.cardNetwork = v.cardNetwork;
      d.creditLimit = v.creditLimit;
      onConfigure(d);
    };
  }
  openForm<AddEditCreditCardScreen>(context, std::move(o), onClosed);
  return true;
}

bool openLoanForm(QWidget* context, const DiscoveryFormRequest& r, const DiscoveryConfigured& onConfigure,
                  const std::function<void()>& onClosed) {
  AddEditLoanOptions o;
  if (r.storedId) {
    o.loanId = *r.storedId;
  } else {
    const DiscoveredAccount& a = r.prefill;
    o.initialName = nameOrNone(a.suggestedName);
    o.initialLoanType = a.loanType;
    o.initialApr = a.apr;
    o.initialPrincipal = a.originalPrincipal;
    o.initialBalance = a.currentBalance;
    o.initialMinPayment = a.monthlyPayment;
    o.initialDueDay = a.dueDay;
    o.initialInstitutionId = a.institutionId;
    o.onConfigure = [onConfigure](const LoanEditorValues& v) {
      DiscoveryFormValues d;
      d.name = v.name;
      d.institutionId = v.institutionId;
      d.institutionName = v.institutionName;
      d.loanType = v.loanType;
      d.apr = v.apr;
      d.principal = v.principal;
      d.balance = v.balance;
      d.minPayment = v.minPayment;
      d.dueDay = v.dueDay;
      onConfigure(d);
    };
  }
  openAddEditLoan(context, std::move(o), [onClosed](const QVariant&) {
    if (onClosed) onClosed();
  });
  return true;
}

bool openInvestmentForm(QWidget* context, const DiscoveryFormRequest& r, const DiscoveryConfigured& onConfigure,
                        const std::function<void()>& onClosed) {
  InvestmentAccountFormArgs o;
  if (r.storedId) {
    o.accountId = *r.storedId;
  } else {
    const DiscoveredAccount& a = r.prefill;
    o.initialName = nameOrNone(a.suggestedName);
    o.initialAccountType = a.bankAccountSubtype;
    o.initialInstitutionId = a.institutionId;
    o.initialCurrentValue = a.currentBalance;
    o.initialTotalContributions = a.totalContributions;
    o.onConfigure = [onConfigure](const InvestmentAccountFormValues& v) {
      DiscoveryFormValues d;
      d.name = v.name;
      d.institutionId = v.institutionId;
      d.institutionName = v.institutionName;
      d.accountType = v.accountType;
      d.currentValue = v.currentValue;
      d.totalContributions = v.totalContributions;
      onConfigure(d);
    };
  }
  openForm<AddEditInvestmentAccountScreen>(context, std::move(o), onClosed);
  return true;
}

}  // namespace

void registerBuilderAccountForms() {
  registerDiscoveryFormOpener([](QWidget* context, const DiscoveryFormRequest& r, DiscoveryConfigured onConfigure,
                                 std::function<void()> onClosed) {
    if (!context || !r.database) return false;
    if (r.accountType == QLatin1String("bank")) return openBankForm(context, r, onConfigure, onClosed);
    if (r.accountType == QLatin1String("credit_card")) return openCardForm(context, r, onConfigure, onClosed);
    if (r.accountType == QLatin1String("loan")) return openLoanForm(context, r, onConfigure, onClosed);
    if (r.accountType == QLatin1String("investment")) return openInvestmentForm(context, r, onConfigure, onClosed);
    return false;
  });
}

}  // namespace cw
