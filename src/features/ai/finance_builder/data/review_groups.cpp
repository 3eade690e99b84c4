/*
 * Sorts a session's merged actions and duplicate pairs into one group per account for review, and
 * counts the stored records of each account. An action's account hint is reduced to a lower-case
 * key, the key picks or creates the group, and the group takes its name and type from a discovered
 * account, then a stored one, then the key itself. Groups hold positions in mergedActions and
 * duplicatePairs, not copies, so they must be rebuilt when either list changes. Whatever has no
 * usable hint gathers under the key "other", which also serves as the type of unmatched accounts.
 */
#include "features/ai/finance_builder/data/review_groups.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

#include "core/database/app_database.h"
#include "core/database/daos/credit_cards_dao.h"
#include "features/ai/data/action_plan_models_recurring.h"
#include "features/ai/data/action_plan_models_snapshots.h"
#include "features/ai/data/action_plan_models_transactions.h"

namespace cw {

namespace {

const QString kOtherGroupKey = QStringLiteral("other");

// Two or more bullets, middle dots, asterisks or full stops and four digits
// at the end. Unlike the duplicate check's and the validator's patterns.
const QRegularExpression& _maskedLastFourRe() {
  // "Everyday **1234" matches and gives 1234, while "Everyday *1234" does not, as a single mark is
  // not enough. The leading \s* takes in the space before the marks, and trailing spaces are
  // allowed.
  static const QRegularExpression re(QStringLiteral("\\s*[\u2022\u00B7*.]{2,}(\\d{4})\\s*$"));
  return re;
}

enum class ReviewList { snapshot, rate, transaction, recurring };

struct ReviewPlace {
  std::optional<QString> hint;
  ReviewList list = ReviewList::transaction;
};

// Picks the hint that names an action's account and the list it is shown in. The casts rely on
// kind() agreeing with the concrete type, as their results are used without a null check.
ReviewPlace reviewPlaceOf(const ParsedActionPtr& a) {
  switch (a->kind()) {
    case ActionKind::addExpense:
      return {actionAs<AddExpenseAction>(a)->accountHint, ReviewList::transaction};
    case ActionKind::addIncome:
      return {actionAs<AddIncomeAction>(a)->accountHint, ReviewList::transaction};
    case ActionKind::add401kContribution:
      return {actionAs<Add401kContributionAction>(a)->accountHint, ReviewList::transaction};
    case ActionKind::addCcCharge:
      return {actionAs<AddCcChargeAction>(a)->cardHint, ReviewList::transaction};
    case ActionKind::addCcPayment:
      return {actionAs<AddCcPaymentAction>(a)->cardHint, ReviewList::transaction};
    case ActionKind::addLoanPayment:
      return {actionAs<AddLoanPaymentAction>(a)->loanHint, ReviewList::transaction};
    case ActionKind::updateAccountApy:
      return {actionAs<UpdateAccountApyAction>(a)->accountHint, ReviewList::rate};
    case ActionKind::updateLoanApr:
      return {actionAs<UpdateLoanAprAction>(a)->loanHint, ReviewList::rate};
    case ActionKind::addBankSnapshot:
      return {actionAs<AddBankSnapshotAction>(a)->accountHint, ReviewList::snapshot};
    case ActionKind::addSavingsSnapshot:
      return {actionAs<AddSavingsSnapshotAction>(a)->accountHint, ReviewList::snapshot};
    case ActionKind::addInvestmentSnapshot:
      return {actionAs<AddInvestmentSnapshotAction>(a)->accountHint, ReviewList::snapshot};
    case ActionKind::addSubscription: {
      const auto s = actionAs<AddSubscriptionAction>(a);
      // A subscription is placed by its card when it has a card hint and by its account otherwise.
      return {s->cardHint ? s->cardHint : s->accountHint, ReviewList::recurring};
    }
    case ActionKind::addScheduledTransfer: {
      const auto t = actionAs<AddScheduledTransferAction>(a);
      // A transfer shows up once, under the account the money leaves; the receiving account is
      // used only when no source is given.
      return {t->fromAccountHint ? t->fromAccountHint : t->toAccountHint, ReviewList::recurring};
    }
    // Remaining kinds have no hint here, so they land in "other" as transactions.
    default:
      return {std::nullopt, ReviewList::transaction};
  }
}

// The hint that places a duplicate pair: only these kinds give one, so pairs
// of investment snapshots and rate updates land in "other".
std::optional<QString> reviewPairHintOf(const ParsedActionPtr& a) {
  switch (a->kind()) {
    case ActionKind::addExpense:
    case ActionKind::addIncome:
    case ActionKind::addCcCharge:
    case ActionKind::addCcPayment:
    case ActionKind::addLoanPayment:
    case ActionKind::addBankSnapshot:
    case ActionKind::addSavingsSnapshot:
      return reviewPlaceOf(a).hint;
    default:
      return std::nullopt;
  }
}

QString reviewPairKey(const std::vector<ParsedActionPtr>& actions, int index) {
  // A pair may carry an index outside the action list; it is treated like an action without a
  // hint.
  if (index < 0 || index >= int(actions.size())) return kOtherGroupKey;
  return hintKey(reviewPairHintOf(actions[index]));
}

// Fills in a new group's identity. The key is already lower case, so names are lowered before
// comparing. Discovered accounts come first, and accountId is then whatever stored match the
// discovery carries.
ReviewAccountGroup newReviewGroup(const QString& key, const std::vector<DiscoveredAccount>& discovered,
                            const StoredAccountLists& stored) {
  ReviewAccountGroup g;
  g.key = key;
  for (const DiscoveredAccount& d : discovered) {
    if (d.suggestedName.toLower() == key) {
      g.discoveredAccount = d;
      g.accountName = d.suggestedName;
      g.accountType = d.accountType;
      g.accountId = d.matchedDbId;
      return g;
    }
  }
  // The catch-all key skips the stored accounts, so one that happens to be named "Other" does not
  // take over the group of unplaced items.
  if (key != kOtherGroupKey) {
    // Fills the group on a match, so the caller can return at once. When two stored accounts share
    // a name, the first wins in the order bank, card, loan, investment.
    auto match = [&](const QString& name, const QString& id, const char* type) {
      if (name.toLower() != key) return false;
      g.accountName = name;
      g.accountType = QString::fromLatin1(type);
      g.accountId = id;
      return true;
    };
    for (const auto& b : stored.bankAccounts)
      if (match(b.name, b.id, "bank")) return g;
    for (const auto& c : stored.cards)
      if (match(c.name, c.id, "credit_card")) return g;
    for (const auto& l : stored.loans)
      if (match(l.loan.name, l.loan.id, "loan")) return g;
    for (const auto& i : stored.investments)
      if (match(i.account.name, i.account.id, "investment")) return g;
  }
  // No account matched: the group still appears under its hint, with the lower-case key as its
  // name.
  g.accountType = kOtherGroupKey;
  g.accountName = key == kOtherGroupKey ? QStringLiteral("Other") : key;
  return g;
}

int reviewTypeRank(const QString& type) {
  static const QStringList order{"bank", "credit_card", "investment", "loan", "other"};
  return int(order.indexOf(type));  // -1 for a type outside the list: first
}

// Decides whether the catch-all group is worth showing; recurring items alone do not count.
bool reviewGroupHasMoreThanRecurring(const ReviewAccountGroup& g) {
  return !g.transactionIndices.empty() || !g.snapshotIndices.empty() || !g.rateIndices.empty() ||
         !g.lowConfidenceIndices.empty() || !g.duplicatePairIndices.empty();
}

// Rows per owner id, counted in one grouped query that answers the owner,
// the hidden flag and the count of each group; hidden rows are left out.
QHash<QString, int> visibleCountsBy(AppDatabase& db, const QString& sql) {
  QHash<QString, int> out;
  for (const QueryRow& r : db.customSelect(sql)) {
    const std::optional<QString> owner = r.textOrNull("owner");
    // Adds rather than assigns, because one owner can come back in several rows: a card has a row
    // per charge status, and an investment account up to three from the joined selects. Rows of 2,
    // 3 and 1 give 6.
    if (owner && r.integer("hidden") == 0) out[*owner] += int(r.integer("n"));
  }
  return out;
}

}  // namespace

std::vector<int> ReviewAccountGroup::allIndices() const {
  std::vector<int> out;
  // buildReviewGroups puts each action in exactly one of these lists, so no position repeats. The
  // duplicate pair indices stay out because they count pairs, not actions.
  for (const auto* list : {&snapshotIndices, &rateIndices, &transactionIndices, &recurringIndices,
                           &lowConfidenceIndices})
    out.insert(out.end(), list->begin(), list->end());
  return out;
}

StoredAccountLists StoredAccountLists::load(AppDatabase& db) {
  return {BankAccountsDao(db).accountsWithSnapshots(), CreditCardsDao(db).cards(),
          InvestmentsDao(db).accountsWithSnapshot(), LoansDao(db).loansWithPayments()};
}

std::pair<QString, std::optional<QString>> _parseHint(const QString& hint) {
  const QRegularExpressionMatch m = _maskedLastFourRe().match(hint);
  if (!m.hasMatch()) return {hint.trimmed(), std::nullopt};
  // Cutting at the start of the match removes the marks and digits: "Everyday **1234" becomes the
  // name "Everyday" and the digits "1234".
  return {hint.left(m.capturedStart()).trimmed(), m.captured(1)};
}

// Hints that differ only in case or in a masked number share a key, so "Everyday **1234" and
// "everyday" both give "everyday". Two accounts with the same name and different last fours
// therefore share one group.
QString hintKey(const std::optional<QString>& hint) {
  if (!hint || hint->trimmed().isEmpty()) return kOtherGroupKey;
  const QString name = _parseHint(*hint).first.toLower();
  // A hint made of nothing but a masked number, such as "**1234", leaves no name and goes to
  // "other".
  return name.isEmpty() ? kOtherGroupKey : name;
}

std::vector<ReviewAccountGroup> buildReviewGroups(const std::vector<ParsedActionPtr>& mergedActions,
                                                  const std::vector<DiscoveredAccount>& discoveredAccounts,
                                                  const std::vector<DuplicatePair>& duplicatePairs,
                                                  const StoredAccountLists& stored) {
  std::vector<ReviewAccountGroup> groups;
  QHash<QString, size_t> byKey;
  // The returned reference is valid only until the next call, since adding a group may move the
  // others. The stored positions also stop being right once groups is sorted, so this must not be
  // called after the sort.
  auto getOrCreate = [&](const QString& key) -> ReviewAccountGroup& {
    auto it = byKey.find(key);
    if (it == byKey.end()) {
      it = byKey.insert(key, groups.size());
      groups.push_back(newReviewGroup(key, discoveredAccounts, stored));
    }
    return groups[*it];
  };

  for (int i = 0; i < int(mergedActions.size()); ++i) {
    const ReviewPlace place = reviewPlaceOf(mergedActions[i]);
    ReviewAccountGroup& g = getOrCreate(hintKey(place.hint));
    // A low-confidence action goes into this list instead of the one for its kind, so it is listed
    // once. Exactly 0.7 counts as confident enough.
    if (mergedActions[i]->confidence < 0.7) {  // a confidence that is not a number is not below
      g.lowConfidenceIndices.push_back(i);
      continue;
    }
    switch (place.list) {
      case ReviewList::snapshot: g.snapshotIndices.push_back(i); break;
      case ReviewList::rate: g.rateIndices.push_back(i); break;
      case ReviewList::transaction: g.transactionIndices.push_back(i); break;
      case ReviewList::recurring: g.recurringIndices.push_back(i); break;
    }
  }

  for (int k = 0; k < int(duplicatePairs.size()); ++k) {
    // A pair is shown in a single group: that of its first action, or of the second when the first
    // gives no account. This can create a group that has no actions of its own.
    QString key = reviewPairKey(mergedActions, duplicatePairs[k].indexA);
    if (key == kOtherGroupKey) key = reviewPairKey(mergedActions, duplicatePairs[k].indexB);
    getOrCreate(key).duplicatePairIndices.push_back(k);
  }

  // Orders by account type, then by name without regard to case. Within a type the catch-all goes
  // last, so an unmatched "zebra fund" still precedes "Other". Equal names keep the order in which
  // their groups were created.
  std::stable_sort(groups.begin(), groups.end(), [](const ReviewAccountGroup& a, const ReviewAccountGroup& b) {
    const int ra = reviewTypeRank(a.accountType);
    const int rb = reviewTypeRank(b.accountType);
    if (ra != rb) return ra < rb;
    const bool ao = a.key == kOtherGroupKey;
    const bool bo = b.key == kOtherGroupKey;
    if (ao != bo) return bo;
    return a.accountName.toLower() < b.accountName.toLower();
  });

  // Drops the catch-all when it holds nothing but recurring items; those then appear in no group.
  // Groups with any other key are kept.
  std::vector<ReviewAccountGroup> out;
  for (ReviewAccountGroup& g : groups)
    if (g.key != kOtherGroupKey || reviewGroupHasMoreThanRecurring(g)) out.push_back(std::move(g));
  return out;
}

void setCheckedAt(std::vector<bool>& checked, const std::vector<int>& positions, bool value) {
  for (const int p : positions) {
    if (p < 0) continue;
    // Positions beyond the end count as checked, so the gap is filled with true. With two entries,
    // setting position 4 to false adds true, true and false.
    if (p >= int(checked.size())) checked.resize(size_t(p) + 1, true);
    checked[size_t(p)] = value;
  }
}

std::vector<AccountCompleteness> loadCompletenessData(AppDatabase& db) {
  std::vector<AccountCompleteness> out;
  // Each count walks a covering index in its own order, so no temporary
  // sort is needed: the card charges' (status, is_hidden, card_id, ...) index
  // is grouped by status as well and summed per card here.
  const QHash<QString, int> snapshots = visibleCountsBy(
      db, QStringLiteral("SELECT account_id AS owner, is_hidden AS hidden, COUNT(*) AS n FROM bank_snapshots "
                         "GROUP BY account_id, is_hidden"));
  // Accounts without a visible record are listed too: value() gives 0 for an owner the query did
  // not return.
  for (const BankAccountWithSnapshot& b : BankAccountsDao(db).accountsWithSnapshots())
    out.push_back({b.name, QStringLiteral("bank"), snapshots.value(b.id)});
  const QHash<QString, int> charges = visibleCountsBy(
      db, QStringLiteral("SELECT card_id AS owner, is_hidden AS hidden, COUNT(*) AS n FROM cc_charges "
                         "GROUP BY status, is_hidden, card_id"));
  for (const CreditCard& c : CreditCardsDao(db).cards())
    out.push_back({c.name, QStringLiteral("credit_card"), charges.value(c.id)});
  // An investment account's check-ins and the money put in and taken out
  // (a 401(k) contribution's parts among them), as its page lists them.
  const QHash<QString, int> checkIns = visibleCountsBy(
      db, QStringLiteral("SELECT account_id AS owner, 0 AS hidden, COUNT(*) AS n FROM investment_snapshots "
                         "WHERE is_hidden = 0 GROUP BY account_id UNION ALL SELECT investment_account_id, 0, COUNT(*) "
                         "FROM expenses WHERE is_hidden = 0 AND investment_account_id IS NOT NULL GROUP BY "
                         "investment_account_id UNION ALL SELECT investment_account_id, 0, COUNT(*) FROM "
                         "money_received WHERE is_hidden = 0 AND investment_account_id IS NOT NULL GROUP BY "
                         "investment_account_id"));
  // The joined selects use UNION ALL because UNION would merge identical rows: 2 check-ins and 2
  // expenses of one account would count as 2 instead of 4. Hidden accounts are left out here.
  for (const InvestmentAccount& i : db.select<InvestmentAccount>(QStringLiteral("WHERE is_hidden = 0")))
    out.push_back({i.name, QStringLiteral("investment"), checkIns.value(i.id)});
  return out;
}

}  // namespace cw
