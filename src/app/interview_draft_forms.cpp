#include "app/interview_draft_forms.h"

#include <memory>

#include "features/ai/finance_builder/components/ai_setup_step/draft_form_request.h"
#include "features/ai/finance_builder/data/apply_plan.h"
#include "features/subscriptions/ui/add_edit_subscription_screen.h"
#include "shared/navigation/ui/screen_registry.h"

namespace cw {

void writeBankFormValues(DiscoveredAccount& d, const BankAccountFormValues& v) { writeIntoDraft(bankFormFields(), d, v); }

void writeConfiguredCard(DiscoveredAccount& d, const ConfiguredCard& c) { writeIntoDraft(cardFormFields(), d, c); }

void writeLoanEditorValues(DiscoveredAccount& d, const LoanEditorValues& v) { writeIntoDraft(loanFormFields(), d, v); }

void writeInvestmentFormValues(DiscoveredAccount& d, const InvestmentAccountFormValues& v) {
  writeIntoDraft(investmentFormFields(), d, v);
}

namespace {

// The owning feature's form in its configure mode, opened with the draft's
// fields; its values go back into the very draft while it is still an account.
template <class Form, class Options, class Values>
QWidget* accountForm(const DraftFormRequest& r, const DiscoveredAccount& a,
                     const AccountFormFields<Options, Values>& fields) {
  Options o;
  o.asDialog = r.asDialog;
  prefillForm(fields, o, a, FormPrefill::draft);
  // The forms that can remove the draft's account do so through the request.
  if constexpr (requires { o.onDelete; }) o.onDelete = r.onRemove;
  o.onConfigure = [onEdited = r.onEdited, &fields](const Values& values) {
    if (!onEdited) return;
    onEdited([&values, &fields](AiDraft& draft) {
      if (auto* account = std::get_if<DiscoveredAccount>(&draft)) writeIntoDraft(fields, *account, values);
    });
  };
  return new Form(std::move(o));
}

QWidget* subscriptionForm(const DraftFormRequest& r, const AddSubscriptionAction& s) {
  // The form edits its own copy, which lives as long as the form.
  auto copy = std::make_shared<AddSubscriptionAction>(s);
  // A card or account the interview drafted is chosen as the one its hint names.
  if (!copy->resolvedCardId)
    if (const auto card = apply_plan::namedByHint(copy->cardHint, r.pendingCardNames))
      copy->cardHint = r.pendingCardNames[*card];
  if (!copy->resolvedAccountId)
    if (const auto account = apply_plan::namedByHint(copy->accountHint, r.pendingBankAccountNames))
      copy->accountHint = r.pendingBankAccountNames[*account];
  SubscriptionEditorInput in;
  in.action = copy.get();
  in.pendingBankAccountNames = r.pendingBankAccountNames;
  in.pendingCardNames = r.pendingCardNames;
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
    if (a->accountType == QLatin1String("bank")) return accountForm<AddEditBankAccountScreen>(r, *a, bankFormFields());
    if (a->accountType == QLatin1String("credit_card"))
      return accountForm<AddEditCreditCardScreen>(r, *a, cardFormFields());
    if (a->accountType == QLatin1String("loan")) return accountForm<AddEditLoanScreen>(r, *a, loanFormFields());
    if (a->accountType == QLatin1String("investment"))
      return accountForm<AddEditInvestmentAccountScreen>(r, *a, investmentFormFields());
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
