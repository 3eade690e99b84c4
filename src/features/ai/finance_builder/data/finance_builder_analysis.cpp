/*
 * Looks through a session's merged actions for recurring items and open questions, counts what an
 * import would take or leave out, and removes actions again. Patterns and duplicate pairs point at
 * actions by position in the merged list, and the checked flags run parallel to it. Code that
 * erases an action therefore has to drop the matching flag and then either renumber those
 * positions or clear the lists holding them. Detection rebuilds its patterns and questions from
 * scratch, so it can run again after the actions change.
 */
#include "features/ai/finance_builder/data/finance_builder_analysis.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "features/ai/data/action_plan_models_recurring.h"
#include "features/ai/data/action_plan_models_snapshots.h"
#include "features/ai/data/action_plan_models_transactions.h"
#include "features/ai/data/action_plan_save_handler.h"
#include "features/ai/finance_builder/data/review_groups.h"

namespace cw {

namespace {

// Serves twice: the fewest actions in a recurring group, and the fewest distinct days when only
// dates speak for recurrence.
constexpr int kMinPatternSize = 3;
constexpr double kPatternConfidentAt = 0.7;


QString patternMoney(double amount) { return QString::number(amount, 'f', 2); }

// Rounded to a whole number, halves away from zero (15.50 -> 16).
QString patternRoundedAmount(double amount) {
  // Casting NaN or an infinity to an integer is undefined, so these are keyed by their text
  // instead.
  if (!std::isfinite(amount)) return QString::number(amount);
  return QString::number(static_cast<qint64>(std::round(amount)));
}

// A merchant "Gym" at 29.99 with category "fitness" gives "Gym__30__fitness". The parts are used
// as they stand, so names that differ in case or spacing form different groups.
QString patternKey(std::initializer_list<QString> parts) {
  QStringList list(parts);
  return list.join(QStringLiteral("__"));
}

// Merged-action indices grouped by key, the groups in the order their keys
// were first met.
class PatternKeyedGroups {
 public:
  void add(const QString& key, int index) {
    auto it = byKey_.find(key);
    if (it == byKey_.end()) {
      // The size is read before the new group is appended, so it is that group's index. The map
      // stores an index rather than a pointer because the vector may move its groups as it grows.
      it = byKey_.insert(key, groups_.size());
      groups_.emplace_back();
    }
    groups_[*it].push_back(index);
  }
  const std::vector<std::vector<int>>& groups() const { return groups_; }

 private:
  // QHash iterates in no dependable order, so it serves for lookup only and the vector keeps the
  // order in which keys were met.
  QHash<QString, size_t> byKey_;
  std::vector<std::vector<int>> groups_;
};

// Categories of everyday spending: repeated, but no standing item to plan.
bool isOrdinarySpendingCategory(const QString& category) {
  // The match is exact, so callers pass the category trimmed and in lower case.
  static const QSet<QString> ordinary{
      QStringLiteral("dining"),    QStringLiteral("restaurants"), QStringLiteral("restaurant"), QStringLiteral("food"),
      QStringLiteral("groceries"), QStringLiteral("grocery"),     QStringLiteral("gas"),        QStringLiteral("fuel"),
      QStringLiteral("shopping"),  QStringLiteral("travel"),      QStringLiteral("healthcare"), QStringLiteral("medical"),
      QStringLiteral("auto"),      QStringLiteral("fees"),        QStringLiteral("fee"),        QStringLiteral("bank fees"),
      QStringLiteral("housing"),   QStringLiteral("rent"),        QStringLiteral("mortgage"),   QStringLiteral("cash"),
      QStringLiteral("atm"),       QStringLiteral("taxes"),       QStringLiteral("interest")};
  return ordinary.contains(category);
}

// What a merchant's name says when the category does not: a utility, or a
// payment that is not a subscription (rent, a bank's fee or interest).
const QRegularExpression& utilityMerchantWords() {
  // The word boundaries keep parts of longer words out: "City Power" matches, "Powerhouse Gym"
  // does not.
  static const QRegularExpression re(
      QStringLiteral("\\b(electric|electricity|power|energy|water|sewer|utility|utilities|gas (&|and) electric)\\b"),
      QRegularExpression::CaseInsensitiveOption);
  return re;
}
const QRegularExpression& ordinaryMerchantWords() {
  static const QRegularExpression re(
      QStringLiteral("\\b(rent|lease|landlord|mortgage|property management|apartments?|hoa|fees?|service charge|"
                     "overdraft|atm|interest charge|finance charge|interest)\\b"),
      QRegularExpression::CaseInsensitiveOption);
  return re;
}

// The kind of a spending group from its first action's category hint and
// merchant: "transfer" and "utilities" (or "utility") name their kinds;
// everyday spending (dining, groceries, fees, rent, ...) is no standing item
// at all (none); any other category, or none, is a subscription unless the
// merchant's name says utility, rent or fee.
std::optional<QString> patternSpendingKind(const std::optional<QString>& categoryHint, const QString& merchant) {
  // The category outranks the merchant: "rent" with merchant "City Electric" gives none. When the
  // category decides nothing, utility words are tried before rent and fee words, so "Water Service
  // Charge" is a utility and not dropped.
  const QString category = categoryHint.value_or(QString()).trimmed().toLower();
  if (category == u"transfer") return QStringLiteral("internal_transfer");
  if (category == u"utilities" || category == u"utility") return QStringLiteral("utility");
  if (isOrdinarySpendingCategory(category)) return std::nullopt;
  if (utilityMerchantWords().match(merchant).hasMatch()) return QStringLiteral("utility");
  if (ordinaryMerchantWords().match(merchant).hasMatch()) return std::nullopt;
  return QStringLiteral("subscription");
}

// For actions that already are subscriptions, so a kind always results; none and any category
// other than the two words give "subscription".
QString patternSubscriptionKind(const std::optional<QString>& category) {
  if (category == QStringLiteral("transfer")) return QStringLiteral("internal_transfer");
  if (category == QStringLiteral("utility")) return QStringLiteral("utility");
  return QStringLiteral("subscription");
}

// The fresh id is what removePatternFromSession later looks the pattern up by.
DetectedPattern newDetectedPattern(QString kind, QString label, std::vector<int> indices) {
  DetectedPattern p;
  p.id = newSessionRecordId();
  p.kind = std::move(kind);
  p.label = std::move(label);
  p.actionIndices = std::move(indices);
  return p;
}

// The fields the two spending stages read, for an expense or a card charge.
struct PatternSpending {
  QString merchant;
  double amount = 0;
  std::optional<QString> categoryHint;
  std::optional<QString> recurrenceHint;
  bool isCharge = false;
  QString date;
};

// None for any other kind of action, which is how the spending stages skip it. Expenses and
// charges look alike afterwards except for isCharge.
std::optional<PatternSpending> patternSpendingOf(const ParsedActionPtr& action) {
  if (const auto e = actionAs<AddExpenseAction>(action))
    return PatternSpending{e->merchant, e->amount, e->categoryHint, e->recurrenceHint, false, e->date};
  if (const auto c = actionAs<AddCcChargeAction>(action))
    return PatternSpending{c->merchant, c->amount, c->categoryHint, c->recurrenceHint, true, c->date};
  return std::nullopt;
}

// Without a frequency from the reader, only dates spaced like a bill make a
// group recurring: at least three distinct days, each a week or more after
// the one before (three lunches in one week are not a subscription).
constexpr qint64 kMinRecurringGapDays = 6;
// Each index in the group must be an expense or a charge, since the optional is dereferenced
// unchecked. Days 1, 7 and 13 of a month pass with gaps of 6; days 1, 6 and 12 fail on the gap of
// 5. There is no upper limit on a gap.
bool datesLookRecurring(const BuilderSession& s, const std::vector<int>& group) {
  std::vector<QDate> days;
  for (const int i : group) {
    // Ten characters cover yyyy-MM-dd, so a time after the date does not matter. Unreadable dates
    // are dropped and do not count towards the three days.
    const QDate d = QDate::fromString(patternSpendingOf(s.mergedActions[i])->date.left(10), Qt::ISODate);
    if (d.isValid()) days.push_back(d);
  }
  std::sort(days.begin(), days.end());
  // Two payments on one day count as one day; kept apart, their gap of 0 would fail the whole
  // group. unique only joins neighbours, hence the sort before it.
  days.erase(std::unique(days.begin(), days.end()), days.end());
  if (int(days.size()) < kMinPatternSize) return false;
  for (size_t k = 1; k < days.size(); ++k)
    if (days[k - 1].daysTo(days[k]) < kMinRecurringGapDays) return false;
  return true;
}

// Missing and "one_time" are no recurrence; any other text that is present counts.
bool hasPatternRecurrence(const std::optional<QString>& hint) { return hint && *hint != QLatin1String("one_time"); }

// These actions state their own billing cycle, so one is enough for a pattern and no grouping is
// needed. A label reads like "Gym - $30.00/monthly".
void detectPlannedItems(BuilderSession& s) {
  for (int i = 0; i < int(s.mergedActions.size()); ++i) {
    const ParsedActionPtr& a = s.mergedActions[i];
    if (const auto sub = actionAs<AddSubscriptionAction>(a)) {
      s.detectedPatterns.push_back(newDetectedPattern(
          patternSubscriptionKind(sub->category),
          sub->name + QStringLiteral(" - $") + patternMoney(sub->amount) + QLatin1Char('/') + sub->billingCycle, {i}));
    } else if (const auto t = actionAs<AddScheduledTransferAction>(a)) {
      s.detectedPatterns.push_back(newDetectedPattern(
          QStringLiteral("internal_transfer"),
          t->name + QStringLiteral(" - $") + patternMoney(t->amount) + QLatin1Char('/') + t->billingCycle, {i}));
    }
  }
}

// Groups by source and rounded net amount; the recurrence hint is not in the key. The label takes
// amount and hint from the group's first action, whose hint is present because only actions with
// one were added.
void detectRecurringIncome(BuilderSession& s) {
  PatternKeyedGroups groups;
  for (int i = 0; i < int(s.mergedActions.size()); ++i) {
    const auto income = actionAs<AddIncomeAction>(s.mergedActions[i]);
    if (income && hasPatternRecurrence(income->recurrenceHint))
      groups.add(patternKey({income->source, patternRoundedAmount(income->amountNet)}), i);
  }
  for (const std::vector<int>& g : groups.groups()) {
    if (int(g.size()) < kMinPatternSize) continue;
    const auto first = actionAs<AddIncomeAction>(s.mergedActions[g.front()]);
    s.detectedPatterns.push_back(newDetectedPattern(QStringLiteral("recurring_income"),
                                             first->source + QStringLiteral(" - $") + patternMoney(first->amountNet) +
                                                 QLatin1Char('/') + *first->recurrenceHint,
                                             g));
  }
}

// Stage 3 (with a recurrence hint, keyed with the category) or stage 4 (no
// hint at all, keyed without it).
void detectSpending(BuilderSession& s, bool withFrequency) {
  // The two stages cannot share an action: the first takes those with a recurrence hint, the
  // second those without any, and "one_time" falls in neither. Expenses and charges with the same
  // key land in one group.
  PatternKeyedGroups groups;
  for (int i = 0; i < int(s.mergedActions.size()); ++i) {
    const std::optional<PatternSpending> sp = patternSpendingOf(s.mergedActions[i]);
    if (!sp) continue;
    if (withFrequency) {
      if (hasPatternRecurrence(sp->recurrenceHint))
        groups.add(patternKey({sp->merchant, patternRoundedAmount(sp->amount), sp->categoryHint.value_or(QString())}), i);
    } else if (!sp->recurrenceHint) {
      groups.add(patternKey({sp->merchant, patternRoundedAmount(sp->amount)}), i);
    }
  }
  for (const std::vector<int>& g : groups.groups()) {
    if (int(g.size()) < kMinPatternSize) continue;
    const PatternSpending first = *patternSpendingOf(s.mergedActions[g.front()]);
    // The first action speaks for the whole group: its category and merchant decide the kind, and
    // its amount and type go into the label. In the stage without hints, later members may carry
    // other categories.
    const std::optional<QString> kind = patternSpendingKind(first.categoryHint, first.merchant);
    if (!kind) continue;  // everyday spending: no standing item
    // Only groups without a stated frequency have to prove themselves by their dates. Three card
    // charges that do are labelled like "Gym - $30.00 x3 (possible recurring, CC)".
    if (!withFrequency && !datesLookRecurring(s, g)) continue;
    QString label = first.merchant + QStringLiteral(" - $") + patternMoney(first.amount);
    if (withFrequency)
      label += QLatin1Char('/') + *first.recurrenceHint + (first.isCharge ? QStringLiteral(" (CC)") : QStringLiteral(" (bank)"));
    else
      label += QStringLiteral(" x") + QString::number(g.size()) +
               (first.isCharge ? QStringLiteral(" (possible recurring, CC)") : QStringLiteral(" (possible recurring, bank)"));
    s.detectedPatterns.push_back(newDetectedPattern(*kind, label, g));
  }
}

void askMissingAccounts(BuilderSession& s) {
  for (const ParsedActionPtr& a : s.mergedActions) {
    // A confidence that is not a number is not below the bar.
    if (!(a->confidence < kPatternConfidentAt)) continue;
    // One resolved id of the three kinds is enough; the question is for actions tied to nothing.
    if (a->resolvedAccountId || a->resolvedCardId || a->resolvedLoanId) continue;
    ClarificationQuestion q;
    q.id = newSessionRecordId();
    q.kind = QStringLiteral("missing_account");
    q.question = QStringLiteral("I couldn't identify the account for this transaction. Provide it or skip.");
    q.detail = actionSummary(*a);
    s.clarificationQuestions.push_back(std::move(q));
  }
}

// One question per discovered credit card without a four-character ending; the length is tested,
// not whether the characters are digits.
void askMissingLastFour(BuilderSession& s) {
  for (const DiscoveredAccount& d : s.discoveredAccounts) {
    if (d.accountType != QLatin1String("credit_card")) continue;
    if (d.lastFour && d.lastFour->size() == 4) continue;
    ClarificationQuestion q;
    q.id = newSessionRecordId();
    q.kind = QStringLiteral("missing_last_four");
    q.question = QStringLiteral("What are the last 4 digits of the card \"") + d.suggestedName +
                 QStringLiteral("\"? You can find them on the front of the card or on your statement. Skip if you "
                                "don't have the card handy -- you can update this in Settings later.");
    q.detail = QStringLiteral("Enter the 4-digit number printed on the card");
    s.clarificationQuestions.push_back(std::move(q));
  }
}

// Decides both what stripIndividualTransactions removes and what builderImportOutlook counts as
// left out, so the two stay in agreement. Kinds not listed, such as loan payments and
// subscriptions, are kept. Snapshots are listed too, but the outlook counts them apart.
bool isIndividualTransaction(ActionKind kind) {
  switch (kind) {
    case ActionKind::addExpense:
    case ActionKind::addCcCharge:
    case ActionKind::addIncome:
    case ActionKind::addCcPayment:
    case ActionKind::addBankSnapshot:
    case ActionKind::addSavingsSnapshot:
    case ActionKind::addInvestmentSnapshot:
      return true;
    default:
      return false;
  }
}

// Removes the action at `index` and the flag at the same index (when the
// flags reach that far).
void eraseMergedAction(BuilderSession& s, int index) {
  // The index must lie inside the merged actions; callers see to that. Positions held in patterns
  // and pairs are not touched here.
  s.mergedActions.erase(s.mergedActions.begin() + index);
  if (index < int(s.checked.size())) s.checked.erase(s.checked.begin() + index);
}

}  // namespace

QString actionSummary(const ParsedAction& action) {
  if (const auto* i = actionAs<AddIncomeAction>(&action))
    return i->source + QStringLiteral(" $") + patternMoney(i->amountNet) + QStringLiteral(" on ") + i->date;
  if (const auto* e = actionAs<AddExpenseAction>(&action))
    return e->merchant + QStringLiteral(" $") + patternMoney(e->amount) + QStringLiteral(" on ") + e->date;
  if (const auto* c = actionAs<AddCcChargeAction>(&action))
    return c->merchant + QStringLiteral(" $") + patternMoney(c->amount) + QStringLiteral(" on ") + c->date;
  return QStringLiteral("Unknown action");
}

// Both lists are cleared first, so a second run does not add to the first; patterns get new ids
// each time, and ids kept from an earlier run no longer match. The stage order is the order of the
// resulting list.
void runPatternDetection(BuilderSession& session) {
  session.detectedPatterns.clear();
  session.clarificationQuestions.clear();
  detectPlannedItems(session);
  detectRecurringIncome(session);
  detectSpending(session, true);
  detectSpending(session, false);
  askMissingAccounts(session);
  askMissingLastFour(session);
  // Taken last, once all stages have filled the lists.
  session.hadClarificationWork = session.hasClarificationWork();
}

namespace {

// The records an action the builder takes stands for: a card profile its
// card, what the card owes and each reward rate; any other what saving it
// writes once what it names is found.
int recordsTaken(const ParsedAction& a) {
  // A card profile with a balance of 500 and three rewards counts 1 + 1 + 3 = 5; a missing or zero
  // balance adds nothing.
  if (const auto* p = actionAs<AddCreditCardProfileAction>(&a))
    return 1 + (p->currentBalance && *p->currentBalance > 0 ? 1 : 0) + int(p->rewards.size());
  return recordsFoundIn(a).total();
}

}  // namespace

// Actions already held back by the caller start the left-out count; null entries are skipped.
// Nothing in the session is changed.
BuilderImportOutlook builderImportOutlook(const std::vector<ParsedActionPtr>& actions, int heldBack) {
  BuilderImportOutlook out;
  out.transactionsLeftOut = heldBack;
  QSet<QString> balances;  // the accounts a snapshot gives a balance, by kind and name
  const auto balanceOf = [&](const QString& family, const std::optional<QString>& hint) {
    // Bank and savings snapshots share one prefix, so a name used by both is one account, while an
    // investment account of that name stays separate. Three bank or savings snapshots for one name
    // give one applied and two earlier balances.
    const QString key = family + hintKey(hint);
    if (balances.contains(key)) {
      ++out.earlierBalances;
      return;
    }
    balances.insert(key);
    ++out.applied;
  };
  for (const ParsedActionPtr& a : actions) {
    if (!a) continue;
    const ParsedAction* p = a.get();
    if (isIndividualTransaction(p->kind())) {
      if (const auto* b = actionAs<AddBankSnapshotAction>(p)) balanceOf(QStringLiteral("bank:"), b->accountHint);
      else if (const auto* v = actionAs<AddSavingsSnapshotAction>(p)) balanceOf(QStringLiteral("bank:"), v->accountHint);
      else if (const auto* n = actionAs<AddInvestmentSnapshotAction>(p)) balanceOf(QStringLiteral("investment:"), n->accountHint);
      else ++out.transactionsLeftOut;
    } else {
      out.applied += recordsTaken(*p);
    }
  }
  // Summed after the loop, when the counts it rests on are final.
  out.offered = out.applied + out.leftOut();
  return out;
}

// Empty when nothing is left out, so callers can show it as it comes. Only the reasons that occur
// are listed, joined by "and" when both do.
QString transactionsLeftOutNotice(const BuilderImportOutlook& o) {
  if (o.leftOut() <= 0) return {};
  const auto count = [](int n, const char* one, const char* many) -> QString {
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
  };
  QStringList parts;
  if (o.transactionsLeftOut > 0)
    parts << count(o.transactionsLeftOut, "transaction", "transactions") +
                 QStringLiteral(" (expenses, card charges, income, card payments and transfers)");
  if (o.earlierBalances > 0)
    parts << count(o.earlierBalances, "earlier balance", "earlier balances") +
                 QStringLiteral(" of an account whose latest balance is taken");
  return QString::number(o.leftOut()) + QStringLiteral(" of ") + count(o.offered, "record", "records") +
         QStringLiteral(" will not be imported: ") + parts.join(QStringLiteral(" and ")) + QStringLiteral(". ") +
         QStringLiteral("The finance builder takes the other ") + QString::number(o.applied) +
         QStringLiteral(
             ": your accounts, balances, paychecks and recurring items. To bring the transactions in, use "
             "Process Statement (the + button, under AI) once your accounts are set up.");
}

void stripIndividualTransactions(BuilderSession& session) {
  // Runs backwards because erasing shifts only the later actions, which have been visited by then.
  for (int i = int(session.mergedActions.size()) - 1; i >= 0; --i)
    if (isIndividualTransaction(session.mergedActions[i]->kind())) eraseMergedAction(session, i);
  // The remaining positions no longer fit the shortened list, so both lists are emptied, not
  // renumbered.
  session.duplicatePairs.clear();
  session.detectedPatterns.clear();
}

// Removes the pattern together with the actions it covers, and renumbers what the other patterns
// and duplicate pairs point at. False with nothing changed when the id is unknown.
bool removePatternFromSession(BuilderSession& session, const QString& patternId) {
  auto& patterns = session.detectedPatterns;
  const auto target =
      std::find_if(patterns.begin(), patterns.end(), [&](const DetectedPattern& p) { return p.id == patternId; });
  if (target == patterns.end()) return false;
  std::vector<int> indices = target->actionIndices;
  // Highest first, so an erase does not move the positions still to come. For {2, 5}, erasing 2
  // first would put the old 5 at 4, and the next erase would hit the old 6.
  std::sort(indices.begin(), indices.end(), std::greater<int>());
  for (const int b : indices) {
    if (b < 0 || b >= int(session.mergedActions.size())) continue;
    eraseMergedAction(session, b);
    auto& pairs = session.duplicatePairs;
    // A pair that loses one side is no pair any more. It goes before the renumbering, which would
    // otherwise leave it pointing at the neighbour that moved up.
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                               [b](const DuplicatePair& p) { return p.indexA == b || p.indexB == b; }),
                pairs.end());
    // With 5 and then 2 erased, a pair (1, 6) becomes (1, 5) and then (1, 4).
    for (DuplicatePair& p : pairs) {
      if (p.indexA > b) --p.indexA;
      if (p.indexB > b) --p.indexB;
    }
    for (DetectedPattern& other : patterns) {
      // The target is deleted at the end, so its own positions need no upkeep.
      if (&other == &*target) continue;
      auto& own = other.actionIndices;
      // Another pattern may cover the same action and then loses it; it stays in the list even
      // with fewer actions left.
      own.erase(std::remove(own.begin(), own.end(), b), own.end());
      for (int& i : own)
        if (i > b) --i;
    }
  }
  // Erased only after the loop, which still compares against this iterator.
  patterns.erase(target);
  return true;
}

}  // namespace cw
