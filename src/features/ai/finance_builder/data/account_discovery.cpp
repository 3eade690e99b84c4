/*
 * Turns the account names mentioned in a session's merged actions into draft accounts.
 * runDiscovery loads the stored names, lets discoverAccounts build the drafts, then resolves
 * institutions and may mark one bank account as primary. Discoverer walks the actions in order:
 * the first usable mention of a name creates a draft, and later ones can only fill fields still
 * unset. One set of seen names spans banks, cards, loans and investments, so the first kind to
 * claim a name keeps it. Statement closing dates must be recorded before that walk, because card
 * balances are dated from them.
 */
#include "features/ai/finance_builder/data/account_discovery.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "core/database/app_database.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/institutions_dao.h"
#include "core/database/tables/credit_cards_table.h"
#include "core/database/tables/investment_accounts_table.h"
#include "core/database/tables/loans_table.h"
#include "features/ai/data/action_plan_dates.h"
#include "features/ai/data/action_plan_models_recurring.h"
#include "features/ai/data/action_plan_models_snapshots.h"
#include "features/ai/data/action_plan_models_transactions.h"
#include "features/ai/finance_builder/components/ai_setup_step/institution_resolver.h"
#include "features/ai/finance_builder/data/review_groups.h"

namespace cw::account_discovery {

namespace {

// These strings become a draft's accountType, and every later lookup by kind compares against
// them.
const QString kBank = QStringLiteral("bank");
const QString kCard = QStringLiteral("credit_card");
const QString kLoan = QStringLiteral("loan");
const QString kInvestment = QStringLiteral("investment");

// The first known value wins: a field holding 250.0 keeps it when 300.0 arrives, and an empty
// value changes nothing. A stated 0.0 counts as known, since only presence is tested.
template <class T>
void fillGap(std::optional<T>& field, const std::optional<T>& value) {
  if (!field && value) field = value;
}

// A hint split into its name (as written, trimmed), its key (lower case) and
// the digits of a trailing masked last four. Empty when the hint names nothing.
struct Hint {
  QString name;
  QString key;
  std::optional<QString> lastFour;

  // Name and key differ only in letter case, which is what lets firstOf find a draft again from
  // its suggestedName.
  static std::optional<Hint> of(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    auto [name, digits] = _parseHint(*text);
    if (name.isEmpty()) return std::nullopt;
    return Hint{name, name.toLower(), digits};
  }
};

// Gives an empty string for a hint that names nothing. Comparing it with a Hint's own key is still
// sound, because that key is never empty.
QString keyOf(const std::optional<QString>& text) {
  const auto h = Hint::of(text);
  return h ? h->key : QString();
}

// What one action states about a bank account. Members the caller leaves out stay empty, which
// bank() reads as not stated.
struct BankValues {
  std::optional<double> balance;
  std::optional<double> apy;
  std::optional<QString> asOfDate;
  std::optional<QString> institutionHint;
  std::optional<QString> subtype;
};

// The same for an investment account; its subtype ends up in the draft's bankAccountSubtype.
struct InvestmentValues {
  std::optional<double> balance;
  std::optional<QString> institution;
  std::optional<QString> subtype;
  std::optional<QString> asOfDate;
};

// One run over the merged actions.
class Discoverer {
 public:
  // Collects card names from all charges and payments before any draft is made, because an APR
  // update may come earlier in the list than the charge that shows its name to be a card. Only
  // references to the two arguments are kept, so both must outlive this object.
  Discoverer(const std::vector<ParsedActionPtr>& actions, const StoredNames& stored) : actions_(actions), stored_(stored) {
    for (const auto& a : actions_) {
      if (const auto* c = actionAs<AddCcChargeAction>(a.get()); c && c->cardHint) cardKeysWithActivity_.insert(keyOf(c->cardHint));
      if (const auto* p = actionAs<AddCcPaymentAction>(a.get())) cardKeysWithActivity_.insert(keyOf(p->cardHint));
    }
    // Hints that name nothing all share the empty key; dropping it leaves only real card names.
    cardKeysWithActivity_.remove(QString());
  }

  // Moves the list out, so call it once, after the last maybeDiscover.
  std::vector<DiscoveredAccount> take() { return std::move(list_); }

  // The closing date of the statement each action was read from, when known:
  // a card balance a statement gives is owed as of that day.
  QHash<const ParsedAction*, QString> closingDates;

  // Passes one action to the builder for its kind of account. The order of calls matters: it
  // decides which kind owns a name used for two kinds, and which document is first noted as the
  // source.
  void maybeDiscover(const ParsedAction& a, const std::optional<QString>& source) {
    switch (a.kind()) {
      case ActionKind::addExpense: {
        const auto* x = actionAs<AddExpenseAction>(&a);
        bank(x->accountHint, source, {.institutionHint = x->institutionHint});
        break;
      }
      case ActionKind::addIncome: {
        const auto* x = actionAs<AddIncomeAction>(&a);
        bank(x->accountHint, source, {.institutionHint = x->institutionHint});
        break;
      }
      case ActionKind::addBankSnapshot: {
        const auto* x = actionAs<AddBankSnapshotAction>(&a);
        bank(x->accountHint, source,
             {.balance = x->balance, .asOfDate = x->asOfDate, .institutionHint = x->institutionHint});
        break;
      }
      case ActionKind::addSavingsSnapshot: {
        const auto* x = actionAs<AddSavingsSnapshotAction>(&a);
        bank(x->accountHint, source,
             {.balance = x->balance,
              .asOfDate = x->asOfDate,
              .institutionHint = x->institutionHint,
              .subtype = QStringLiteral("savings")});
        break;
      }
      case ActionKind::updateAccountApy: {
        const auto* x = actionAs<UpdateAccountApyAction>(&a);
        bank(x->accountHint, source, {.apy = x->apy});
        break;
      }
      case ActionKind::addScheduledTransfer: {
        const auto* x = actionAs<AddScheduledTransferAction>(&a);
        // The transfer carries a single institution hint, so both ends receive it; an account
        // already drafted takes it only if its institution is still empty.
        bank(x->fromAccountHint, source, {.institutionHint = x->institutionHint});
        bank(x->toAccountHint, source, {.institutionHint = x->institutionHint});
        break;
      }
      case ActionKind::addSubscription: {
        const auto* x = actionAs<AddSubscriptionAction>(&a);
        // The card goes first. Should both hints hold the same name, it becomes a card and the
        // bank call then finds the name taken.
        card(x->cardHint, source, x->institutionHint);
        bank(x->accountHint, source, {.institutionHint = x->institutionHint});
        break;
      }
      case ActionKind::addCcCharge: {
        const auto* x = actionAs<AddCcChargeAction>(&a);
        card(x->cardHint, source, x->institutionHint);
        break;
      }
      case ActionKind::addCcPayment: {
        const auto* x = actionAs<AddCcPaymentAction>(&a);
        card(x->cardHint, source, x->institutionHint);
        break;
      }
      case ActionKind::addCreditCardProfile:
        cardFromProfile(*actionAs<AddCreditCardProfileAction>(&a), source);
        break;
      case ActionKind::addLoanPayment: {
        const auto* x = actionAs<AddLoanPaymentAction>(&a);
        // For a new loan the balance passed here is only a fallback, because loan() scans all the
        // payments for the latest dated one.
        loan(x->loanHint, source, x->remainingBalance, std::nullopt, x->institutionHint);
        break;
      }
      case ActionKind::updateLoanApr: {
        const auto* x = actionAs<UpdateLoanAprAction>(&a);
        // The APR of a card with charges or payments belongs to that card.
        if (cardKeysWithActivity_.contains(keyOf(x->loanHint))) break;
        loan(x->loanHint, source, std::nullopt, x->apr, std::nullopt);
        break;
      }
      case ActionKind::addInvestmentSnapshot: {
        const auto* x = actionAs<AddInvestmentSnapshotAction>(&a);
        investment(x->accountHint, source,
                   {.balance = x->balance,
                    .institution = x->institutionHint,
                    .subtype = x->accountType,
                    .asOfDate = x->asOfDate});
        break;
      }
      case ActionKind::add401kContribution: {
        const auto* x = actionAs<Add401kContributionAction>(&a);
        investment(x->accountHint, source, {.institution = x->institutionHint, .subtype = QStringLiteral("401k")});
        break;
      }
    }
  }

 private:
  // Creates a draft and marks its name as seen. The lookup must be the stored names of the same
  // kind: a match there links the draft to that record and turns createIt off, otherwise it is on.
  // The returned reference is valid only until the next append, since the vector may then move its
  // elements.
  DiscoveredAccount& append(const Hint& hint, const QString& type, const QHash<QString, QString>& lookup,
                            const std::optional<QString>& source) {
    seen_.insert(hint.key);
    DiscoveredAccount a;
    a.discoveryId = newSessionRecordId();
    a.suggestedName = hint.name;
    a.accountType = type;
    const auto match = lookup.constFind(hint.key);
    a.alreadyExistsInDb = match != lookup.cend();
    a.createIt = !a.alreadyExistsInDb;
    if (a.alreadyExistsInDb) a.matchedDbId = match.value();
    a.sourceDocName = source;
    list_.push_back(std::move(a));
    return list_.back();
  }

  // Returns null when the name was claimed by another kind. If "Everyday" was first seen as a bank
  // account, a later investment snapshot for "Everyday" finds nothing to update and is passed
  // over.
  DiscoveredAccount* firstOf(const QString& type, const QString& key) {
    for (auto& a : list_)
      if (a.accountType == type && a.suggestedName.toLower() == key) return &a;
    return nullptr;
  }

  // Creates the bank draft on first mention, otherwise fills its gaps. The subtype is guessed from
  // the name only when the action states none.
  void bank(const std::optional<QString>& text, const std::optional<QString>& source, const BankValues& v) {
    const auto hint = Hint::of(text);
    if (!hint) return;
    if (!seen_.contains(hint->key)) {
      DiscoveredAccount& a = append(*hint, kBank, stored_.banks, source);
      a.institution = v.institutionHint;
      a.apy = v.apy;
      a.bankAccountSubtype = v.subtype ? v.subtype : _inferBankSubtype(hint->name);
      a.currentBalance = v.balance;
      a.lastFour = hint->lastFour;
      a.snapshotAsOfDate = v.asOfDate;
      return;
    }
    // A date alone is no reason to go on, since it only has meaning beside a balance.
    if (!v.balance && !v.apy && !hint->lastFour && !v.institutionHint) return;
    if (DiscoveredAccount* a = firstOf(kBank, hint->key)) {
      fillGap(a->currentBalance, v.balance);
      fillGap(a->apy, v.apy);
      fillGap(a->lastFour, hint->lastFour);
      fillGap(a->snapshotAsOfDate, v.asOfDate);
      fillGap(a->institution, v.institutionHint);
    }
  }

  // Drafts a card first met through a charge, payment or subscription. A seen name returns at
  // once, because the first call already searched the whole action list, including actions that
  // come after the one being handled.
  void card(const std::optional<QString>& text, const std::optional<QString>& source,
            const std::optional<QString>& institutionHint) {
    const auto hint = Hint::of(text);
    if (!hint || seen_.contains(hint->key)) return;
    std::optional<QString> lastFour = hint->lastFour;
    std::optional<QString> network;
    std::optional<QString> institution = institutionHint;
    std::optional<double> limit;
    std::optional<int> dueDay;
    std::optional<double> apr;
    std::optional<double> owed;
    QString owedAsOf;
    std::vector<CcRewardRateInput> rewards;
    // Works for profiles, charges and payments alike, as all three have these fields. The digits
    // and institution of the triggering hint were set beforehand and so take precedence.
    const auto gatherCardFields = [&](const auto& x) {
      fillGap(lastFour, x.cardLastFour);
      fillGap(network, x.cardNetwork);
      fillGap(institution, x.institutionHint);
      fillGap(limit, x.creditLimit);
      fillGap(dueDay, x.paymentDueDay);
    };
    // The scan runs in list order, so for each field the earliest action that has a value supplies
    // it.
    for (const auto& action : actions_) {
      if (const auto* p = actionAs<AddCreditCardProfileAction>(action.get())) {
        if (p->cardHint.isEmpty() || keyOf(p->cardHint) != hint->key) continue;
        gatherCardFields(*p);
        fillGap(apr, p->purchaseApr);
        // This must come before owed is filled: the test for an empty owed is what ties the date
        // to the same profile that supplies the balance.
        if (!owed && p->currentBalance) owedAsOf = closingDates.value(p, QString());
        fillGap(owed, p->currentBalance);
        if (rewards.empty() && !p->rewards.empty()) rewards = p->rewards;
      } else if (const auto* c = actionAs<AddCcChargeAction>(action.get())) {
        if (c->cardHint && keyOf(c->cardHint) == hint->key) gatherCardFields(*c);
      } else if (const auto* m = actionAs<AddCcPaymentAction>(action.get())) {
        if (keyOf(m->cardHint) == hint->key) gatherCardFields(*m);
      } else if (const auto* r = actionAs<UpdateLoanAprAction>(action.get())) {
        if (keyOf(r->loanHint) == hint->key) fillGap(apr, std::optional<double>(r->apr));
      }
    }
    DiscoveredAccount& a = append(*hint, kCard, stored_.cards, source);
    a.institution = institution;
    a.apr = apr;
    a.dueDay = dueDay;
    a.creditLimit = limit;
    a.lastFour = lastFour;
    a.cardNetwork = network;
    a.cardColor = cardColorForNetwork(network);
    a.currentBalance = owed;
    if (owed && !owedAsOf.isEmpty()) a.snapshotAsOfDate = owedAsOf;
    a.rewards = std::move(rewards);
  }

  // Leaves the date as it is when the profile's statement has no known closing date.
  void setBalanceDate(DiscoveredAccount& a, const AddCreditCardProfileAction& p) const {
    const QString closing = closingDates.value(&p, QString());
    if (!closing.isEmpty()) a.snapshotAsOfDate = closing;
  }

  // Drafts a card from its profile, or fills the gaps of one already drafted. Unlike card(), it
  // reads this profile alone and does not scan the other actions.
  void cardFromProfile(const AddCreditCardProfileAction& p, const std::optional<QString>& source) {
    const auto hint = Hint::of(p.cardHint);
    if (!hint) return;
    if (seen_.contains(hint->key)) {
      DiscoveredAccount* a = firstOf(kCard, hint->key);
      if (!a) return;
      fillGap(a->lastFour, p.cardLastFour);
      fillGap(a->cardNetwork, p.cardNetwork);
      fillGap(a->institution, p.institutionHint);
      fillGap(a->creditLimit, p.creditLimit);
      fillGap(a->dueDay, p.paymentDueDay);
      fillGap(a->apr, p.purchaseApr);
      // The date is set before the balance is filled, while an empty currentBalance still shows
      // that this profile's balance will be the one used.
      if (!a->currentBalance && p.currentBalance) setBalanceDate(*a, p);
      fillGap(a->currentBalance, p.currentBalance);
      if (a->rewards.empty() && !p.rewards.empty()) a->rewards = p.rewards;
      return;
    }
    DiscoveredAccount& a = append(*hint, kCard, stored_.cards, source);
    a.institution = p.institutionHint;
    a.lastFour = p.cardLastFour;  // the hint's own digits are not used here
    a.cardNetwork = p.cardNetwork;
    a.apr = p.purchaseApr;
    a.dueDay = p.paymentDueDay;
    a.creditLimit = p.creditLimit;
    a.currentBalance = p.currentBalance;
    if (p.currentBalance) setBalanceDate(a, p);
    // A colour given by the profile comes before the one derived from the network.
    a.cardColor = p.cardColor ? p.cardColor : cardColorForNetwork(p.cardNetwork);
    a.rewards = p.rewards;
  }

  // A loan's first mention gathers facts from all payments with the same name. Later mentions can
  // add only an APR or a balance, as the scan has already covered the rest.
  void loan(const std::optional<QString>& text, const std::optional<QString>& source, std::optional<double> balance,
            std::optional<double> apr, const std::optional<QString>& institutionHint) {
    const auto hint = Hint::of(text);
    if (!hint) return;
    if (seen_.contains(hint->key)) {
      if (!apr && !balance) return;
      if (DiscoveredAccount* a = firstOf(kLoan, hint->key)) {
        fillGap(a->apr, apr);
        fillGap(a->currentBalance, balance);
      }
      return;
    }
    seen_.insert(hint->key);
    std::vector<double> amounts;
    std::optional<QString> institution;
    std::optional<QString> loanType;
    std::optional<double> latestBalance;
    std::optional<qint64> latestMs;
    std::optional<int> dueDay;
    for (const auto& action : actions_) {
      const auto* p = actionAs<AddLoanPaymentAction>(action.get());
      if (!p || keyOf(p->loanHint) != hint->key) continue;
      amounts.push_back(p->paymentAmount);
      fillGap(institution, p->institutionHint);
      fillGap(loanType, p->loanType);
      const auto date = parseActionDate(p->paymentDate);
      // A payment without a readable date still counts towards the monthly amount, but cannot
      // supply the latest balance or the due day.
      if (!date) continue;
      const qint64 ms = date->toMSecsSinceEpoch();
      // Keeps the balance of the latest payment whatever the list order: 9,000 dated 1 March
      // replaces 9,400 dated 1 February, never the reverse. On equal dates the first one found
      // stays.
      if (p->remainingBalance && (!latestBalance || ms > *latestMs)) {
        latestBalance = p->remainingBalance;
        latestMs = ms;
      }
      // The due day is the day of the month of the first dated payment in list order, not of the
      // latest.
      if (!dueDay) dueDay = date->date().day();
    }
    std::optional<double> monthly;
    if (!amounts.empty()) {
      std::sort(amounts.begin(), amounts.end());
      // The median resists a single extra-large payment: 450, 450 and 2,000 give 450. With an even
      // count the upper middle is taken, so 300 and 400 give index 1, which is 400.
      monthly = amounts[amounts.size() / 2];
    }
    DiscoveredAccount& a = append(*hint, kLoan, stored_.loans, source);
    // The triggering action's own institution comes first, then the earliest one found among the
    // payments.
    a.institution = institutionHint ? institutionHint : institution;
    a.apr = apr;
    a.dueDay = dueDay;
    a.loanType = loanType ? loanType : _inferLoanType(hint->name);
    a.currentBalance = latestBalance ? latestBalance : balance;
    a.monthlyPayment = monthly;
  }

  // Follows the same pattern as bank(), but the subtype is taken as stated and never guessed from
  // the name.
  void investment(const std::optional<QString>& text, const std::optional<QString>& source,
                  const InvestmentValues& v) {
    const auto hint = Hint::of(text);
    if (!hint) return;
    if (!seen_.contains(hint->key)) {
      DiscoveredAccount& a = append(*hint, kInvestment, stored_.investments, source);
      a.institution = v.institution;
      a.bankAccountSubtype = v.subtype;
      a.currentBalance = v.balance;
      a.lastFour = hint->lastFour;
      a.snapshotAsOfDate = v.asOfDate;
      return;
    }
    if (!v.balance && !hint->lastFour && !v.institution) return;
    if (DiscoveredAccount* a = firstOf(kInvestment, hint->key)) {
      fillGap(a->currentBalance, v.balance);
      fillGap(a->lastFour, hint->lastFour);
      fillGap(a->snapshotAsOfDate, v.asOfDate);
      fillGap(a->institution, v.institution);
    }
  }

  const std::vector<ParsedActionPtr>& actions_;
  const StoredNames& stored_;
  QSet<QString> seen_;  // shared by all four kinds
  QSet<QString> cardKeysWithActivity_;
  std::vector<DiscoveredAccount> list_;
};

// Where two rows have the same name apart from letter case, the later row's id replaces the
// earlier one.
template <class Row>
void addNames(QHash<QString, QString>& lookup, const std::vector<Row>& rows) {
  for (const Row& r : rows) lookup.insert(r.name.toLower(), r.id);
}

}  // namespace

// Hidden cards, investments and loans are left out, so a draft with the name of a hidden one is
// treated as new.
StoredNames StoredNames::load(AppDatabase& db) {
  StoredNames s;
  addNames(s.banks, BankAccountsDao(db).accountsWithSnapshots());
  addNames(s.cards, db.select<CreditCard>(QStringLiteral("WHERE is_hidden = 0")));
  addNames(s.investments, db.select<InvestmentAccount>(QStringLiteral("WHERE is_hidden = 0")));
  addNames(s.loans, db.select<Loan>(QStringLiteral("WHERE is_hidden = 0")));
  return s;
}

// Makes three passes: record closing dates, build the drafts, then correct their source documents.
// The session is only read, and null actions or documents are skipped.
std::vector<DiscoveredAccount> discoverAccounts(const BuilderSession& session, const StoredNames& stored) {
  Discoverer discoverer(session.mergedActions, stored);
  for (int i = 0; i < int(session.mergedActions.size()); ++i) {
    const ParsedActionPtr& action = session.mergedActions[size_t(i)];
    const int doc = _docIndexForAction(session, i);
    if (!action || doc < 0 || !session.documents[size_t(doc)]) continue;
    const std::optional<ActionPlanResult>& plan = session.documents[size_t(doc)]->result;
    // The key is the record's address, which stays valid because the session holds the action
    // throughout.
    if (plan && plan->statementTo && !plan->statementTo->isEmpty())
      discoverer.closingDates.insert(action.get(), *plan->statementTo);
  }
  std::vector<std::optional<QString>> sources(session.mergedActions.size());
  for (int i = 0; i < int(session.mergedActions.size()); ++i) {
    const ParsedActionPtr& action = session.mergedActions[size_t(i)];
    if (!action) continue;
    const int doc = _docIndexForAction(session, i);
    if (doc >= 0 && session.documents[size_t(doc)]) sources[size_t(i)] = session.documents[size_t(doc)]->displayName();
    discoverer.maybeDiscover(*action, sources[size_t(i)]);
  }
  // The set below stores addresses of elements in this vector, so it must not grow or be reordered
  // until the last pass ends.
  std::vector<DiscoveredAccount> accounts = discoverer.take();
  // An account is found in the document that states it (its balance, its
  // card profile, its payment), not in the first one that names it (a
  // checking statement's transfer to the savings).
  QSet<const DiscoveredAccount*> stated;
  for (size_t i = 0; i < session.mergedActions.size(); ++i) {
    const ParsedAction* a = session.mergedActions[i].get();
    if (!a || !sources[i]) continue;
    std::optional<QString> hint;
    QString type;
    if (const auto* b = actionAs<AddBankSnapshotAction>(a)) hint = b->accountHint, type = kBank;
    else if (const auto* v = actionAs<AddSavingsSnapshotAction>(a)) hint = v->accountHint, type = kBank;
    else if (const auto* n = actionAs<AddInvestmentSnapshotAction>(a)) hint = n->accountHint, type = kInvestment;
    else if (const auto* p = actionAs<AddCreditCardProfileAction>(a)) hint = p->cardHint, type = kCard;
    else if (const auto* l = actionAs<AddLoanPaymentAction>(a)) hint = l->loanHint, type = kLoan;
    const QString key = keyOf(hint);
    if (key.isEmpty()) continue;
    // The first action that states an account settles its source. With January and February
    // snapshots of one account in that order, January's document stays.
    for (DiscoveredAccount& account : accounts)
      if (account.accountType == type && account.suggestedName.toLower() == key && !stated.contains(&account)) {
        account.sourceDocName = sources[i];
        stated.insert(&account);
      }
  }
  return accounts;
}

// Runs the whole discovery against the database. The pointer lists refer into accounts, which
// therefore keeps its size until the function returns.
std::vector<DiscoveredAccount> runDiscovery(AppDatabase& db, const BuilderSession& session) {
  std::vector<DiscoveredAccount> accounts = discoverAccounts(session, StoredNames::load(db));
  std::vector<DiscoveredAccount*> banks;
  std::vector<DiscoveredAccount*> brokers;
  // Cards and loans go in with the bank accounts; only investments are resolved as brokers.
  for (auto& a : accounts) (a.accountType == kInvestment ? brokers : banks).push_back(&a);
  InstitutionsDao institutions(db);
  resolveDraftInstitutions(institutions, banks, {.broker = false});
  resolveDraftInstitutions(institutions, brokers, {.broker = true});
  inferPrimaryFromIncomeHints(accounts, session.mergedActions);
  return accounts;
}

// Picks the bank account that income is paid into. Hints are tried in order of first appearance,
// and the first to match any bank draft decides.
void inferPrimaryFromIncomeHints(std::vector<DiscoveredAccount>& accounts, const std::vector<ParsedActionPtr>& actions) {
  QStringList hints;
  for (const auto& action : actions) {
    const auto* income = actionAs<AddIncomeAction>(action.get());
    if (!income || !income->accountHint) continue;
    const QString hint = income->accountHint->trimmed().toLower();
    if (!hint.isEmpty() && !hints.contains(hint)) hints.append(hint);
  }
  DiscoveredAccount* found = nullptr;
  for (const QString& hint : hints) {
    for (auto& a : accounts) {
      if (a.accountType != kBank) continue;
      const QString name = a.suggestedName.toLower();
      // Containment is tested both ways because either text may be the longer: "checking" matches
      // "everyday checking", and a hint still carrying masked digits contains the plain name.
      if (name == hint || name.contains(hint) || hint.contains(name)) {
        found = &a;
        break;
      }
    }
    if (found) break;
  }
  if (!found) return;
  // A primary account that is already marked is left alone, whichever account it is.
  if (std::any_of(accounts.begin(), accounts.end(), [](const DiscoveredAccount& a) { return a.isPrimary; })) return;
  found->isPrimary = true;
}

// Assigns subscriptions with no stated payment source to the primary bank account. It reads
// session.discoveredAccounts, so the drafts must be stored there first; without a primary it
// changes nothing.
void propagatePrimaryToSubscriptions(BuilderSession& session) {
  const auto primary = std::find_if(session.discoveredAccounts.begin(), session.discoveredAccounts.end(),
                                    [](const DiscoveredAccount& a) { return a.accountType == kBank && a.isPrimary; });
  if (primary == session.discoveredAccounts.end()) return;
  for (const auto& action : session.mergedActions) {
    auto* s = actionAs<AddSubscriptionAction>(action.get());
    // This writes to the action record itself, so a document result holding the same record shows
    // the change too.
    if (s && !s->cardHint && (!s->accountHint || s->accountHint->isEmpty())) s->accountHint = primary->suggestedName;
  }
}

// The tests run in order, so "Money Market Savings" gives savings. With no match the subtype stays
// unknown.
std::optional<QString> _inferBankSubtype(const QString& name) {
  const QString n = name.toLower();
  if (n.contains(QLatin1String("saving"))) return QStringLiteral("savings");
  if (n.contains(QLatin1String("money market"))) return QStringLiteral("money_market");
  if (n.contains(QLatin1String("certificate of deposit"))) return QStringLiteral("cd");
  // The leading space keeps words that merely end in those letters, such as "abcd", from matching,
  // while "12 Month CD" does.
  if (n.contains(QLatin1String(" cd ")) || n.endsWith(QLatin1String(" cd"))) return QStringLiteral("cd");
  return std::nullopt;
}

// Mortgage words are tried before vehicle words, and those before student words, so "Student Car
// Loan" gives auto.
std::optional<QString> _inferLoanType(const QString& name) {
  const QString n = name.toLower();
  const auto any = [&](std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return n.contains(QLatin1String(w)); });
  };
  if (any({"mortgage", "home loan", "heloc"})) return QStringLiteral("mortgage");
  if (any({"auto", "car", "vehicle", "truck"})) return QStringLiteral("auto");
  if (any({"student", "education", "sallie"})) return QStringLiteral("student");
  return std::nullopt;
}

// The match is exact and in lower case: "visa" has a colour, "Visa" has none.
std::optional<QString> cardColorForNetwork(const std::optional<QString>& network) {
  if (!network) return std::nullopt;
  if (*network == QLatin1String("visa")) return QStringLiteral("#1A1F71");
  if (*network == QLatin1String("mastercard")) return QStringLiteral("#FF5F00");
  if (*network == QLatin1String("amex")) return QStringLiteral("#006FCF");
  if (*network == QLatin1String("discover")) return QStringLiteral("#F76522");
  return std::nullopt;
}

// Finds the document an action came from, first by identity and then by counting. It returns -1
// only when there are no documents; the index may point to a null entry, so callers test the
// document before using it.
int _docIndexForAction(const BuilderSession& session, int actionIndex) {
  if (session.documents.empty()) return -1;
  // The document whose reply holds this very record: the merged list loses
  // records (duplicates, records already stored) that the documents keep.
  if (actionIndex >= 0 && actionIndex < int(session.mergedActions.size()) &&
      session.mergedActions[size_t(actionIndex)]) {
    const ParsedAction* action = session.mergedActions[size_t(actionIndex)].get();
    for (int d = 0; d < int(session.documents.size()); ++d) {
      const auto& doc = session.documents[size_t(d)];
      if (!doc || !doc->result) continue;
      for (const ParsedActionPtr& own : doc->result->actions)
        if (own.get() == action) return d;
    }
  }
  // The fallback treats the index as a position in all documents' actions laid end to end. With 3
  // and 2 actions, index 3 is not below the first total of 3 but is below 5, so it gives document
  // 1.
  qsizetype total = 0;
  for (int d = 0; d < int(session.documents.size()); ++d) {
    const auto& doc = session.documents[size_t(d)];
    if (doc && doc->result) total += qsizetype(doc->result->actions.size());
    if (total > actionIndex) return d;
  }
  // An index beyond all the counted actions falls to the last document.
  return int(session.documents.size()) - 1;
}

}  // namespace cw::account_discovery
