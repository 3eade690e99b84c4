/*
 * Installs the opener that turns a discovery card's request into an account form, chosen by the
 * account type. openForDiscoveryCard fills the form's options from the stored record or from the
 * card's fields, then passes them to an open function. Three types get that function from
 * formOpener, while loans go through openAddEditLoan. The opener returns false when it opens
 * nothing.
 */
#include "app/builder_account_forms.h"

#include <type_traits>

#include "app/account_form_fields.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/credit_cards_dao.h"
#include "features/ai/finance_builder/components/account_discovery_card/ui/discovery_form_opener.h"
#include "shared/widgets/form_dialog_helper.h"

namespace cw {

namespace {

// Opens `Form` over the options as a dialog or a page; `onClosed` runs when it closes.
template <typename Form, typename Options>
std::function<void(Options)> formOpener(QWidget* context, std::function<void()> onClosed) {
  return [context, onClosed](Options options) {
    openFormAdaptive(
        context,
        [options](bool asDialog) {
          // The captured options are const inside this lambda, so a copy takes asDialog and is
          // then moved into the form.
          Options o = options;
          o.asDialog = asDialog;
          return new Form(std::move(o));
        },
        [onClosed](const QVariant&) {
          // The form's result is dropped here: the card gets its values through onConfigure.
          if (onClosed) onClosed();
        });
  };
}

// The form edits the stored record (`stored` fills the options; false when
// it is gone), or configures the card's account: the card's fields go in,
// and what the card shows of the form's values comes back.
template <typename Options, typename Values>
bool openForDiscoveryCard(const DiscoveryFormRequest& r, const AccountFormFields<Options, Values>& fields,
                          const DiscoveryConfigured& onConfigure,
                          const std::type_identity_t<std::function<bool(Options&, const QString& id)>>& stored,
                          const std::type_identity_t<std::function<void(Options)>>& open) {
  // Options and Values are deduced from `fields` alone. type_identity_t keeps the two callbacks
  // out of the deduction, so plain lambdas can be passed for them.
  Options o;
  if (r.storedId) {
    // Leaves before anything opens, so the caller learns that the record is gone. A stored record
    // gets no onConfigure.
    if (!stored(o, *r.storedId)) return false;
  } else {
    prefillForm(fields, o, r.prefill, FormPrefill::discovery);
    // `fields` is held by reference and used when the form reports, after this function has
    // returned. It must outlive the form, so do not pass a temporary.
    o.onConfigure = [&fields, onConfigure](const Values& values) { onConfigure(reportedValues(fields, values)); };
  }
  open(std::move(o));
  return true;
}

}  // namespace

void registerBuilderAccountForms() {
  registerDiscoveryFormOpener([](QWidget* context, const DiscoveryFormRequest& r, DiscoveryConfigured onConfigure,
                                 std::function<void()> onClosed) {
    if (!context || !r.database) return false;
    // The reference is used by the `stored` callbacks, which run before this opener returns, and
    // is not kept by the forms' callbacks.
    AppDatabase& db = *r.database;
    if (r.accountType == QLatin1String("bank"))
      return openForDiscoveryCard(
          r, bankFormFields(), onConfigure,
          [&db](AddEditBankAccountOptions& o, const QString& id) {
            // Stores the look-up in the options and tests it in one step: an empty optional means
            // the account is gone.
            return (o.account = BankAccountsDao(db).getAccountById(id)).has_value();
          },
          formOpener<AddEditBankAccountScreen, AddEditBankAccountOptions>(context, onClosed));
    if (r.accountType == QLatin1String("credit_card"))
      return openForDiscoveryCard(
          r, cardFormFields(), onConfigure,
          [&db](AddEditCreditCardOptions& o, const QString& id) {
            return (o.card = CreditCardsDao(db).getCardWithStatsById(id)).has_value();
          },
          formOpener<AddEditCreditCardScreen, AddEditCreditCardOptions>(context, onClosed));
    if (r.accountType == QLatin1String("loan"))
      return openForDiscoveryCard(
          r, loanFormFields(), onConfigure,
          [](AddEditLoanOptions& o, const QString& id) {
            // Only the id is handed over. There is no look-up here, so a missing loan still counts
            // as opened.
            o.loanId = id;
            return true;
          },
          [context, onClosed](AddEditLoanOptions o) {
            openAddEditLoan(context, std::move(o), [onClosed](const QVariant&) {
              if (onClosed) onClosed();
            });
          });
    if (r.accountType == QLatin1String("investment"))
      return openForDiscoveryCard(
          r, investmentFormFields(), onConfigure,
          [](InvestmentAccountFormArgs& o, const QString& id) {
            // As with loans, the id goes to the form unchecked.
            o.accountId = id;
            return true;
          },
          formOpener<AddEditInvestmentAccountScreen, InvestmentAccountFormArgs>(context, onClosed));
    // An account type outside the four above opens nothing.
    return false;
  });
}

}  // namespace cw
