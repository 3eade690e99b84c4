/*
 * Turns the free-text hints of a plan's actions into ids of stored records. Candidate lists are
 * loaded first, then each action is matched according to its kind and its resolved ids are
 * overwritten. A last step gives card payments the account the plan's statement belongs to; it
 * reads ids the main loop has just written, so it has to come after that loop. The hint helpers
 * share one shape: an exact pass over the list, then containment, with a list of one answering an
 * empty hint.
 */
#include "features/ai/data/action_plan_matcher.h"

#include "core/database/app_database.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/tables/all_tables.h"

namespace cw {

namespace {

// Each pass runs over the whole list before the next starts.
std::optional<QString> exactName(const QString& h, const std::vector<MatchCandidate>& list) {
  // Expects h in lower case already, since just the candidate's name is lowered here. Of two equal
  // names the first in the list wins.
  for (const MatchCandidate& c : list) {
    if (c.name.toLower() == h) return c.id;
  }
  return std::nullopt;
}

// Also expects a lower-case h. "everyday checking 1234" finds a candidate "Everyday Checking", and
// so does "checking". The first hit in list order wins, not the closest one.
std::optional<QString> containment(const QString& h, const std::vector<MatchCandidate>& list) {
  for (const MatchCandidate& c : list) {
    const QString name = c.name.toLower();
    if (name.contains(h) || h.contains(name)) return c.id;
  }
  return std::nullopt;
}

// Answers an empty hint. With no candidate or with several the hint stays unresolved, so no record
// is picked at random.
std::optional<QString> onlyCandidate(const std::vector<MatchCandidate>& list) {
  if (list.size() == 1) return list.front().id;
  return std::nullopt;
}

// Finishing the exact pass first lets the hint "savings" pick an account named "Savings" even when
// "Holiday Savings" stands earlier in the list.
std::optional<QString> nameMatch(const QString& hint, const std::vector<MatchCandidate>& list) {
  const QString h = hint.toLower();
  if (auto id = exactName(h, list)) return id;
  return containment(h, list);
}

// The four digits the raw hint ends in, when it ends in four digits.
std::optional<QString> trailingFourDigits(const QString& hint) {
  // "card 4321" gives "4321"; "card 432" gives none, because its last four characters include the
  // space.
  if (hint.size() < 4) return std::nullopt;
  const QString tail = hint.right(4);
  for (QChar c : tail) {
    // Compares with ASCII digits, whereas QChar::isDigit would also accept the digits of other
    // scripts.
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  }
  return tail;
}

// Works for row types that have an id and a name. It leaves lastFour empty, which is why load()
// builds the card list itself.
template <class Row>
std::vector<MatchCandidate> candidates(const std::vector<Row>& rows) {
  std::vector<MatchCandidate> out;
  out.reserve(rows.size());
  for (const Row& r : rows) out.push_back({r.id, r.name, std::nullopt});
  return out;
}

bool blank(const std::optional<QString>& id) { return !id || id->isEmpty(); }

// The bank account a plan's statement is of: a bank or savings statement's
// account hint resolved as its snapshots' hints are (else the one account
// its snapshots name); another document's only when its hint names a bank
// account and no card. None for a card statement, whose payments came from
// an account it does not show.
std::optional<QString> statementAccount(const ActionPlanResult& plan, const std::vector<MatchCandidate>& accounts,
                                        const std::vector<MatchCandidate>& cards) {
  const QString& type = plan.documentType;
  if (type == QLatin1String("bank_statement") || type == QLatin1String("savings_statement")) {
    // An empty hint also resolves here when there is a single account, so the snapshots are
    // consulted just when this finds nothing.
    if (auto id = _matchBankAccount(plan.accountHint, accounts)) return id;
    std::optional<QString> named;
    for (const ParsedActionPtr& a : plan.actions) {
      if (!a || (a->kind() != ActionKind::addBankSnapshot && a->kind() != ActionKind::addSavingsSnapshot) ||
          blank(a->resolvedAccountId))
        continue;
      // Snapshots of two different accounts leave the statement's account open: ids "a", "a" give
      // "a", while "a", "b" give none.
      if (named && *named != *a->resolvedAccountId) return std::nullopt;
      named = a->resolvedAccountId;
    }
    return named;
  }
  static const QStringList notBank{"cc_statement", "investment_statement", "loan_statement", "paycheck", "receipt"};
  // The blank test matters: without it an empty hint would reach the last line and take the sole
  // account, though the document named none.
  if (notBank.contains(type) || blank(plan.accountHint) || _matchCard(plan.accountHint, cards)) return std::nullopt;
  return _matchBankAccount(plan.accountHint, accounts);
}

}  // namespace

// A hint that is given but matches nothing yields none, even when there is just one account; the
// fallback is for a missing or empty hint.
std::optional<QString> _matchBankAccount(const std::optional<QString>& hint,
                                         const std::vector<MatchCandidate>& accounts) {
  if (hint && !hint->isEmpty()) return nameMatch(*hint, accounts);
  return onlyCandidate(accounts);
}

// The digits outrank containment. With cards "Rewards" (1111) and "Travel" (4321), the hint
// "rewards 4321" resolves to "Travel", where containment would have taken "Rewards".
std::optional<QString> _matchCard(const std::optional<QString>& hint, const std::vector<MatchCandidate>& cards) {
  if (!hint || hint->isEmpty()) return onlyCandidate(cards);
  const QString h = hint->toLower();
  if (auto id = exactName(h, cards)) return id;
  if (const std::optional<QString> four = trailingFourDigits(*hint)) {
    for (const MatchCandidate& c : cards) {
      // A card without stored digits compares as an empty text, which cannot equal four digits.
      if (c.lastFour.value_or(QString()) == *four) return c.id;
    }
  }
  return containment(h, cards);
}

std::optional<QString> _matchLoan(const QString& hint, const std::vector<MatchCandidate>& candidatesList) {
  if (!hint.isEmpty()) return nameMatch(hint, candidatesList);
  return onlyCandidate(candidatesList);
}

// Hidden cards, loans and investment accounts are filtered out here, so a hint cannot resolve to
// them.
MatchLists MatchLists::load(AppDatabase& db) {
  MatchLists lists;
  lists.accounts = candidates(BankAccountsDao(db).accountsWithSnapshots());
  for (const CreditCard& c : db.select<CreditCard>(QStringLiteral("WHERE is_hidden = 0"))) {
    lists.cards.push_back({c.id, c.name, c.lastFour});
  }
  lists.loans = candidates(db.select<Loan>(QStringLiteral("WHERE is_hidden = 0")));
  lists.investments = candidates(db.select<InvestmentAccount>(QStringLiteral("WHERE is_hidden = 0")));
  return lists;
}

void matchActions(ActionPlanResult& plan, AppDatabase& db) { matchActionsAgainst(plan, MatchLists::load(db)); }

void matchActionsAgainst(ActionPlanResult& plan, const MatchLists& lists) {
  const std::vector<MatchCandidate>& accounts = lists.accounts;
  const std::vector<MatchCandidate>& cards = lists.cards;
  const std::vector<MatchCandidate>& loans = lists.loans;
  const std::vector<MatchCandidate>& investments = lists.investments;

  for (const ParsedActionPtr& action : plan.actions) {
    ParsedAction* a = action.get();
    if (!a) continue;
    // The cases cover all 14 kinds and there is no default. Each case has already fixed the kind,
    // so actionAs does not return null inside it.
    switch (a->kind()) {
      case ActionKind::addExpense:
        a->resolvedAccountId = _matchBankAccount(actionAs<AddExpenseAction>(a)->accountHint, accounts);
        break;
      case ActionKind::addIncome:
        a->resolvedAccountId = _matchBankAccount(actionAs<AddIncomeAction>(a)->accountHint, accounts);
        break;
      case ActionKind::addBankSnapshot:
        a->resolvedAccountId = _matchBankAccount(actionAs<AddBankSnapshotAction>(a)->accountHint, accounts);
        break;
      case ActionKind::addSavingsSnapshot:
        a->resolvedAccountId = _matchBankAccount(actionAs<AddSavingsSnapshotAction>(a)->accountHint, accounts);
        break;
      case ActionKind::updateAccountApy:
        a->resolvedAccountId = _matchBankAccount(actionAs<UpdateAccountApyAction>(a)->accountHint, accounts);
        break;
      case ActionKind::addInvestmentSnapshot:
        // Investment ids share resolvedAccountId with bank accounts; whoever reads that field must
        // look at the kind to know which table it points into.
        a->resolvedAccountId = _matchLoan(actionAs<AddInvestmentSnapshotAction>(a)->accountHint, investments);
        break;
      case ActionKind::add401kContribution:
        a->resolvedAccountId = _matchLoan(actionAs<Add401kContributionAction>(a)->accountHint, investments);
        break;
      case ActionKind::addLoanPayment:
        a->resolvedLoanId = _matchLoan(actionAs<AddLoanPaymentAction>(a)->loanHint, loans);
        break;
      case ActionKind::updateLoanApr:
        a->resolvedLoanId = _matchLoan(actionAs<UpdateLoanAprAction>(a)->loanHint, loans);
        break;
      case ActionKind::addCcCharge:
        a->resolvedCardId = _matchCard(actionAs<AddCcChargeAction>(a)->cardHint, cards);
        break;
      case ActionKind::addCcPayment:
        // Leaves resolvedAccountId alone, so the step after the loop can tell whether an account
        // was set before.
        a->resolvedCardId = _matchCard(actionAs<AddCcPaymentAction>(a)->cardHint, cards);
        break;
      case ActionKind::addCreditCardProfile:
        a->resolvedCardId = _matchCard(actionAs<AddCreditCardProfileAction>(a)->cardHint, cards);
        break;
      case ActionKind::addSubscription: {
        // The two hints are resolved independently, so a subscription can end up with both a card
        // and an account.
        auto* x = actionAs<AddSubscriptionAction>(a);
        x->resolvedCardId = _matchCard(x->cardHint, cards);
        x->resolvedAccountId = _matchBankAccount(x->accountHint, accounts);
        break;
      }
      case ActionKind::addScheduledTransfer: {
        auto* x = actionAs<AddScheduledTransferAction>(a);
        // The two ends have id fields of their own; the shared resolvedAccountId is not written
        // for transfers.
        x->resolvedFromAccountId = _matchBankAccount(x->fromAccountHint, accounts);
        x->resolvedToAccountId = _matchBankAccount(x->toAccountHint, accounts);
        break;
      }
    }
  }
  // A card payment on a bank account's statement left that account; one the
  // user (or an earlier step) gave an account keeps it.
  const std::optional<QString> payer = statementAccount(plan, accounts, cards);
  if (!payer) return;
  for (const ParsedActionPtr& action : plan.actions)
    if (action && action->kind() == ActionKind::addCcPayment && blank(action->resolvedAccountId))
      action->resolvedAccountId = payer;
}

}  // namespace cw
