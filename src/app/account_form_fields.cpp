/*
 * Builds, for each of the four account forms, a static list of rows that move single fields
 * between a DiscoveredAccount and the form. In a row, prefill carries the account into the form's
 * options, write carries the form's values back into a draft, and report carries them to the
 * discovery card. The FieldRows helpers make the common rows from member pointers, the fuller ones
 * starting from a simpler one and adding or replacing a function; fields with a rule of their own
 * get lambdas in the table. The header's loops run a list from first to last and skip empty
 * functions.
 */
#include "app/account_form_fields.h"

namespace cw {

namespace {

using discovery::DiscoveryFormValues;

// The kinds of row, for a form of these options and values.
template <class Options, class Values>
struct FieldRows {
  using Field = AccountFormField<Options, Values>;

  // The name: a draft's as it is, a discovery card's only when it has one.
  template <class OptionT, class ValueT>
  static Field name(OptionT Options::*option, ValueT Values::*value) {
    // The option must be able to hold nothing. A draft with an empty name still sets it, to the
    // empty text, while a discovery account with an empty name resets it to std::nullopt, even
    // over a value set earlier.
    return {[option](Options& o, const DiscoveredAccount& a, FormPrefill mode) {
              if (mode == FormPrefill::draft || !a.suggestedName.isEmpty()) o.*option = a.suggestedName;
              else o.*option = std::nullopt;
            },
            [value](DiscoveredAccount& d, const Values& v) { d.suggestedName = v.*value; },
            [value](DiscoveryFormValues& c, const Values& v) { c.name = v.*value; }};
  }

  // On the discovery card: every form opens with it.
  template <class DraftT, class OptionT, class ValueT, class CardT>
  static Field shown(DraftT DiscoveredAccount::*draft, OptionT Options::*option, ValueT Values::*value,
                     CardT DiscoveryFormValues::*card) {
    Field f = shownAfterwards(draft, option, value, card);
    // Replaces the draft-only prefill that came with the row, so the mode no longer matters. The
    // copy has no condition: an account without a value also overwrites what the option held.
    f.prefill = [draft, option](Options& o, const DiscoveredAccount& a, FormPrefill) { o.*option = a.*draft; };
    return f;
  }

  // On the discovery card once the form has it; only a draft opens the form with it.
  template <class DraftT, class OptionT, class ValueT, class CardT>
  static Field shownAfterwards(DraftT DiscoveredAccount::*draft, OptionT Options::*option, ValueT Values::*value,
                               CardT DiscoveryFormValues::*card) {
    Field f = draftOnly(draft, option, value);
    // Adds only the way to the card. The prefill stays the one from draftOnly, so the card can
    // receive a value its form was not opened with, such as a bank's institution name.
    f.report = [value, card](DiscoveryFormValues& c, const Values& v) { c.*card = v.*value; };
    return f;
  }

  // Not on the discovery card: only a draft opens the form with it.
  template <class DraftT, class OptionT, class ValueT>
  static Field draftOnly(DraftT DiscoveredAccount::*draft, OptionT Options::*option, ValueT Values::*value) {
    Field f = given(draft, value);
    f.prefill = [draft, option](Options& o, const DiscoveredAccount& a, FormPrefill mode) {
      // In discovery mode the option is left as the caller had it, neither copied nor cleared,
      // unlike the name row, which resets it.
      if (mode == FormPrefill::draft) o.*option = a.*draft;
    };
    return f;
  }

  // What the form gives back without taking it in.
  template <class DraftT, class ValueT>
  static Field given(DraftT DiscoveredAccount::*draft, ValueT Values::*value) {
    // The braces follow the member order prefill, write, report. The empty ones are allowed
    // because prefillForm and reportedValues test a function before calling it; calling an empty
    // std::function throws.
    return {{}, [draft, value](DiscoveredAccount& d, const Values& v) { d.*draft = v.*value; }, {}};
  }
  // Also reports to the card. It suits a field such as a loan's institution name, which the form
  // returns although its options receive only the institution's id.
  template <class DraftT, class ValueT, class CardT>
  static Field given(DraftT DiscoveredAccount::*draft, ValueT Values::*value, CardT DiscoveryFormValues::*card) {
    Field f = given(draft, value);
    f.report = [value, card](DiscoveryFormValues& c, const Values& v) { c.*card = v.*value; };
    return f;
  }
};

}  // namespace

// Folds a rate's two optional texts, site name and category hint, into the single label of the
// card form. Order and count are kept. The kind travels along because rewardInputsOf needs it to
// put the label back in its place.
std::vector<PendingRewardRate> pendingRewardRatesOf(const std::vector<CcRewardRateInput>& rewards) {
  std::vector<PendingRewardRate> rates;
  for (const CcRewardRateInput& r : rewards) {
    PendingRewardRate p;
    p.rewardType = r.kind;
    p.rewardPercent = r.rewardPercent;
    // A site name wins when both are set, even if it is an empty text, since only its presence is
    // tested. With neither, the label is empty.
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
    // Exact match, case included: "site" puts the label into siteName, and every other type, an
    // empty one too, becomes a category. So "site" with label "Shop" returns as siteName "Shop",
    // and "category" with label "Dining" as categoryHint "Dining"; the other field stays unset.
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

namespace {

struct AccountFormTables {
  AccountFormFields<AddEditBankAccountOptions, BankAccountFormValues> bank;
  AccountFormFields<AddEditCreditCardOptions, ConfiguredCard> card;
  AccountFormFields<AddEditLoanOptions, LoanEditorValues> loan;
  AccountFormFields<InvestmentAccountFormArgs, InvestmentAccountFormValues> investment;
};

const AccountFormTables& tables() {
  using A = DiscoveredAccount;
  using C = DiscoveryFormValues;
  using BankO = AddEditBankAccountOptions;
  using BankV = BankAccountFormValues;
  using Bank = FieldRows<BankO, BankV>;
  using CardO = AddEditCreditCardOptions;
  using CardV = ConfiguredCard;
  using Card = FieldRows<CardO, CardV>;
  using LoanO = AddEditLoanOptions;
  using LoanV = LoanEditorValues;
  using Loan = FieldRows<LoanO, LoanV>;
  using InvO = InvestmentAccountFormArgs;
  using InvV = InvestmentAccountFormValues;
  using Inv = FieldRows<InvO, InvV>;
  // Built on the first call and kept until the program ends. Within a list no two rows write the
  // same target, so their order does not change the result. The designated initializers must keep
  // the struct's member order.
  static const AccountFormTables t{
      .bank =
          {
              Bank::name(&BankO::initialName, &BankV::name),
              Bank::shown(&A::bankAccountSubtype, &BankO::initialAccountType, &BankV::accountType, &C::accountType),
              Bank::shown(&A::institutionId, &BankO::initialInstitutionId, &BankV::institutionId, &C::institutionId),
              Bank::shownAfterwards(&A::institution, &BankO::initialInstitutionName, &BankV::institutionName,
                                    &C::institutionName),
              Bank::shown(&A::apy, &BankO::initialApy, &BankV::apy, &C::apy),
              Bank::shown(&A::currentBalance, &BankO::initialBalance, &BankV::balance, &C::balance),
              Bank::shown(&A::lastFour, &BankO::initialLastFour, &BankV::lastFour, &C::lastFour),
              {[](BankO& o, const A& a, FormPrefill mode) {
                 if (mode == FormPrefill::draft) o.initialAccountTier = a.accountTier;
               },
               // A form without a tier keeps the draft's.
               [](A& d, const BankV& v) {
                 if (!v.accountTier.isEmpty()) d.accountTier = v.accountTier;
               },
               {}},
              Bank::draftOnly(&A::statementDay, &BankO::initialStatementDay, &BankV::statementDay),
              Bank::draftOnly(&A::notes, &BankO::initialNotes, &BankV::notes),
              Bank::draftOnly(&A::includeInTab, &BankO::initialIncludeInTab, &BankV::includeInTab),
              Bank::draftOnly(&A::isGoalAccount, &BankO::initialIsGoalAccount, &BankV::isGoalAccount),
          },
      .card =
          {
              Card::name(&CardO::prefillName, &CardV::name),
              Card::shown(&A::institutionId, &CardO::prefillInstitutionId, &CardV::institutionId, &C::institutionId),
              {{},
               // A listed institution the form could not name keeps the draft's name.
               [](A& d, const CardV& c) {
                 // An id with a name takes the name, an id without a name leaves the draft alone,
                 // and no id takes whatever the form has, so with neither set the draft's old name
                 // is cleared. The report below has no such test and passes on a missing name.
                 if (!(c.institutionId && !c.institutionName)) d.institution = c.institutionName;
               },
               [](C& card, const CardV& c) { card.institutionName = c.institutionName; }},
              Card::shown(&A::apr, &CardO::prefillApr, &CardV::apr, &C::apr),
              Card::shown(&A::dueDay, &CardO::prefillDueDay, &CardV::dueDay, &C::dueDay),
              // The closing day set, else the one a statement gave: the form
              // shows what the card will hold, and hands back what it holds.
              {[](CardO& o, const A& a, FormPrefill) { o.prefillStatementDay = discovery::cardStatementDay(a); },
               [](A& d, const CardV& c) { d.statementDay = c.statementDay; },
               [](C& card, const CardV& c) { card.statementDay = c.statementDay; }},
              Card::shown(&A::lastFour, &CardO::prefillLastFour, &CardV::lastFour, &C::lastFour),
              Card::shown(&A::cardNetwork, &CardO::prefillCardNetwork, &CardV::cardNetwork, &C::cardNetwork),
              Card::shown(&A::creditLimit, &CardO::prefillCreditLimit, &CardV::creditLimit, &C::creditLimit),
              // The balance owed: a draft's form asks for it and gives it back.
              {[](CardO& o, const A& a, FormPrefill mode) {
                 if (mode != FormPrefill::draft) return;
                 // Set even when the draft has no balance yet, so the form still asks. The write
                 // that follows copies balanceOwed back without a check, which relies on the form
                 // having asked for it.
                 o.askBalanceOwed = true;
                 o.prefillBalanceOwed = a.currentBalance;
               },
               [](A& d, const CardV& c) { d.currentBalance = c.balanceOwed; },
               {}},
              Card::given(&A::cardColor, &CardV::cardColor),
              // A draft opens the form with all of its rates, so a card
              // without rates had them all removed; a discovery card without
              // rates opens none.
              {[](CardO& o, const A& a, FormPrefill mode) {
                 if (mode == FormPrefill::draft || !a.rewards.empty())
                   o.prefillRewards = pendingRewardRatesOf(a.rewards);
               },
               [](A& d, const CardV& c) {
                 // The list is replaced as a whole, not merged: a draft with three rates and a
                 // form that returns one ends with one, and a form without a list ends with none.
                 d.rewards = c.rewards ? rewardInputsOf(*c.rewards) : std::vector<CcRewardRateInput>{};
               },
               {}},
          },
      .loan =
          {
              Loan::name(&LoanO::initialName, &LoanV::name),
              Loan::shown(&A::loanType, &LoanO::initialLoanType, &LoanV::loanType, &C::loanType),
              Loan::shown(&A::apr, &LoanO::initialApr, &LoanV::apr, &C::apr),
              Loan::shown(&A::originalPrincipal, &LoanO::initialPrincipal, &LoanV::principal, &C::principal),
              Loan::shown(&A::currentBalance, &LoanO::initialBalance, &LoanV::balance, &C::balance),
              Loan::shown(&A::monthlyPayment, &LoanO::initialMinPayment, &LoanV::minPayment, &C::minPayment),
              Loan::shown(&A::dueDay, &LoanO::initialDueDay, &LoanV::dueDay, &C::dueDay),
              Loan::shown(&A::institutionId, &LoanO::initialInstitutionId, &LoanV::institutionId, &C::institutionId),
              Loan::given(&A::institution, &LoanV::institutionName, &C::institutionName),
              Loan::draftOnly(&A::notes, &LoanO::initialNotes, &LoanV::notes),
              Loan::draftOnly(&A::countAgainstNetWorth, &LoanO::initialCountAgainstNetWorth,
                              &LoanV::countAgainstNetWorth),
          },
      .investment =
          {
              Inv::name(&InvO::initialName, &InvV::name),
              Inv::shown(&A::bankAccountSubtype, &InvO::initialAccountType, &InvV::accountType, &C::accountType),
              Inv::shown(&A::institutionId, &InvO::initialInstitutionId, &InvV::institutionId, &C::institutionId),
              Inv::given(&A::institution, &InvV::institutionName, &C::institutionName),
              Inv::shown(&A::currentBalance, &InvO::initialCurrentValue, &InvV::currentValue, &C::currentValue),
              Inv::shown(&A::totalContributions, &InvO::initialTotalContributions, &InvV::totalContributions,
                         &C::totalContributions),
              Inv::draftOnly(&A::notes, &InvO::initialNotes, &InvV::notes),
          },
  };
  return t;
}

}  // namespace

// The first call to one of these four accessors builds all four lists. The references stay valid
// for the rest of the run and may be kept.
const AccountFormFields<AddEditBankAccountOptions, BankAccountFormValues>& bankFormFields() { return tables().bank; }
const AccountFormFields<AddEditCreditCardOptions, ConfiguredCard>& cardFormFields() { return tables().card; }
const AccountFormFields<AddEditLoanOptions, LoanEditorValues>& loanFormFields() { return tables().loan; }
const AccountFormFields<InvestmentAccountFormArgs, InvestmentAccountFormValues>& investmentFormFields() {
  return tables().investment;
}

}  // namespace cw
