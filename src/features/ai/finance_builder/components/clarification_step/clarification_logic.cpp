/*
 * Matches detected patterns to their actions and accounts, edits them in the session, and prepares
 * the texts of the pattern card. A pattern holds only indexes into the session's mergedActions, so
 * actions are appended or replaced in place, and indexes are range-checked before use. Account
 * choices are positions in one list of options: the list that loadAccountOptions() gives must be
 * the same one that the lookups, the inference and writeTransfer() get. An account is written to a
 * transfer as a name hint, plus an id when it is already stored.
 */
#include "features/ai/finance_builder/components/clarification_step/clarification_logic.h"

#include <QSet>
#include <QUuid>
#include <algorithm>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/investments_dao.h"
#include "features/ai/data/action_plan_dates.h"
#include "features/ai/data/action_plan_models_snapshots.h"
#include "features/ai/data/action_plan_models_transactions.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/day_ordinal.h"

namespace cw::clarification {

namespace {

// Splits a name into a set of lower-case words, so a repeated word counts once. Only a-z, 0-9 and
// the underscore belong to a word: "My 401k Plan" gives "401k" and "plan", while an accented
// letter splits its word in two.
QSet<QString> matchWords(const QString& name) {
  QSet<QString> words;
  QString word;
  const auto flush = [&] {
    if (word.size() >= 3) words.insert(word);
    word.clear();
  };
  for (const QChar c : name.toLower()) {
    const bool kept = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
    if (kept)
      word.append(c);
    else
      flush();
  }
  // The last word has no separator after it to trigger the flush.
  flush();
  return words;
}

bool indexInActions(int index, const std::vector<ParsedActionPtr>& actions) {
  return index >= 0 && index < static_cast<int>(actions.size());
}

std::optional<QString> hintOrNone(const std::optional<QString>& text) {
  return text && !text->isEmpty() ? text : std::nullopt;
}

}  // namespace

// The order decides ties, because the lookups take the earliest match: a stored account wins over
// a pending one of the same name. The suffixes go only into the label, as name is what gets
// compared and written as a hint.
std::vector<AccountOption> loadAccountOptions(AppDatabase& database, const BuilderSession& session) {
  std::vector<AccountOption> options;
  for (const auto& a : BankAccountsDao(database).accountsWithSnapshots()) options.push_back({a.name, a.id, a.name});
  for (const auto& i : InvestmentsDao(database).accountsWithSnapshot())
    options.push_back({i.account.name + QStringLiteral(" (Investment)"), i.account.id, i.account.name});
  for (const auto& d : session.discoveredAccounts)
    if (d.accountType == QLatin1String("bank") || d.accountType == QLatin1String("investment"))
      options.push_back({d.suggestedName + QStringLiteral(" (pending)"), std::nullopt, d.suggestedName});
  return options;
}

// Both tests run on each option in turn, so the id has no precedence: with options A (id 1) and B
// (id 2), id 2 and hint "A" give index 0. The check on id itself matters because pending options
// have none, and two empty optionals compare equal.
std::optional<int> findOptionIndex(const std::vector<AccountOption>& options, const std::optional<QString>& id,
                                   const std::optional<QString>& hint) {
  if (!id && !hint) return std::nullopt;
  for (size_t i = 0; i < options.size(); ++i) {
    if ((id && options[i].id == id) || (hint && options[i].name == *hint)) return static_cast<int>(i);
  }
  return std::nullopt;
}

// For "Savings Transfer" against "Checking" and "Joint Savings" the counts are 0 and 1, so the
// result is 1. The strict comparison below leaves a tie with the earlier candidate.
std::optional<int> inferAccountByWordMatch(const QString& name, const QStringList& candidates,
                                           std::optional<int> excluded) {
  const QSet<QString> words = matchWords(name);
  if (words.isEmpty()) return std::nullopt;
  int best = -1;
  int bestCount = 0;
  for (int i = 0; i < candidates.size(); ++i) {
    if (excluded && *excluded == i) continue;
    const int count = static_cast<int>(matchWords(candidates[i]).intersect(words).size());
    if (count > bestCount) {
      best = i;
      bestCount = count;
    }
  }
  return bestCount >= 1 ? std::optional<int>(best) : std::nullopt;
}

// Compares names rather than labels, so that "pending" or "investment" in a suffix doesn't count
// as a shared word. There is one name per option, so the index found is valid for options too.
std::optional<int> inferToAccount(const QString& name, const std::vector<AccountOption>& options,
                                  std::optional<int> excluded) {
  QStringList names;
  for (const auto& o : options) names << o.name;
  return inferAccountByWordMatch(name, names, excluded);
}

// The returned pointer shares the action with the session, so an edit through it changes the
// session as well.
ParsedActionPtr actionForPattern(const BuilderSession& session, const DetectedPattern& pattern) {
  for (const int i : pattern.actionIndices) {
    if (!indexInActions(i, session.mergedActions)) continue;
    const ParsedActionPtr& a = session.mergedActions[static_cast<size_t>(i)];
    if (actionAs<AddSubscriptionAction>(a) || actionAs<AddScheduledTransferAction>(a)) return a;
  }
  return nullptr;
}

QString patternLabel(const QString& name, double amount, const QString& cycle) {
  return name + QStringLiteral(" - $") + QString::number(amount, 'f', 2) + QLatin1Char('/') + cycle;
}

// A utility reads "monthly" here whatever billing cycle its action holds.
std::optional<QString> labelFromAction(const ParsedAction* action, bool utility) {
  if (const auto* s = actionAs<AddSubscriptionAction>(action))
    return patternLabel(s->name, s->amount, utility ? QStringLiteral("monthly") : s->billingCycle);
  if (const auto* t = actionAs<AddScheduledTransferAction>(action))
    return patternLabel(t->name, t->amount, t->billingCycle);
  return std::nullopt;
}

QStringList pendingNames(const BuilderSession& session, const QString& accountType) {
  QStringList names;
  for (const auto& d : session.discoveredAccounts)
    if (d.accountType == accountType) names << d.suggestedName;
  return names;
}

// Any kind other than "utility" becomes "utility", and toggling again gives "subscription", not
// the earlier kind. When the pattern's action is a scheduled transfer or is absent, only the kind
// changes. The label is left for the caller to refresh.
void toggleUtility(BuilderSession& session, DetectedPattern& pattern) {
  auto subscription = actionAs<AddSubscriptionAction>(actionForPattern(session, pattern));
  if (pattern.kind == QLatin1String("utility")) {
    pattern.kind = QStringLiteral("subscription");
    if (subscription) subscription->category.reset();
  } else {
    pattern.kind = QStringLiteral("utility");
    if (subscription) subscription->category = QStringLiteral("utility");
  }
}

// mergedActions and checked run in parallel and must grow together. With four actions present, the
// new one gets index 4. The returned reference points into detectedPatterns, so the next append
// can invalidate it, along with references the caller already held.
DetectedPattern& appendPattern(BuilderSession& session, ParsedActionPtr action, const QString& kind,
                               const QString& label) {
  session.mergedActions.push_back(std::move(action));
  session.checked.push_back(true);
  DetectedPattern p;
  p.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  p.kind = kind;
  p.label = label;
  p.actionIndices = {static_cast<int>(session.mergedActions.size()) - 1};
  session.detectedPatterns.push_back(std::move(p));
  return session.detectedPatterns.back();
}

std::shared_ptr<AddSubscriptionAction> newSubscriptionAction(bool utility) {
  auto a = std::make_shared<AddSubscriptionAction>(QString(), 0, QStringLiteral("monthly"), QStringLiteral("USD"), 1.0);
  if (utility) a->category = QStringLiteral("utility");
  return a;
}

// The arguments are name, amount, cycle, currency and confidence, in the order
// transferFromSubscription() passes them.
std::shared_ptr<AddScheduledTransferAction> newTransferAction() {
  return std::make_shared<AddScheduledTransferAction>(QString(), 0, QStringLiteral("monthly"), QStringLiteral("USD"),
                                                      1.0);
}

// An id or a hint alone already counts as having a to-account. The from-account is excluded so
// that a transfer is not proposed into its own source.
std::optional<int> proposedToAccount(const AddScheduledTransferAction& transfer,
                                     const std::vector<AccountOption>& options) {
  if (transfer.resolvedToAccountId || transfer.toAccountHint) return std::nullopt;
  const auto from = findOptionIndex(options, transfer.resolvedFromAccountId, transfer.fromAccountHint);
  return inferToAccount(transfer.name, options, from);
}

// The from-account comes from the subscription's resolved id, else from the first option matching
// its account hint, else from the first primary bank account discovered. If all three fail, it
// stays empty.
std::shared_ptr<AddScheduledTransferAction> transferFromSubscription(const AddSubscriptionAction& subscription,
                                                                     const BuilderSession& session,
                                                                     const std::vector<AccountOption>& options) {
  std::optional<QString> fromId = subscription.resolvedAccountId;
  std::optional<QString> fromHint;
  const QString hint = subscription.accountHint.value_or(QString()).trimmed().toLower();
  // An empty hint has to be kept out, since every name contains the empty string and the first
  // option would match. The test goes both ways: "checking" finds "Joint Checking", and so does
  // "joint checking 12".
  if (!fromId && !hint.isEmpty()) {
    for (const auto& o : options) {
      const QString name = o.name.toLower();
      if (name == hint || name.contains(hint) || hint.contains(name)) {
        fromId = o.id;
        fromHint = o.name;
        break;
      }
    }
  }
  // A match on a pending option sets the hint but no id, so both are tested before falling back to
  // the primary bank.
  if (!fromId && !fromHint) {
    for (const auto& d : session.discoveredAccounts) {
      if (d.accountType != QLatin1String("bank") || !d.isPrimary) continue;
      // The suggested name stands if no option matches. Otherwise the option supplies its own
      // spelling and, for a stored account, the id.
      fromHint = d.suggestedName;
      for (const auto& o : options) {
        if (o.name.toLower() == d.suggestedName.toLower()) {
          fromId = o.id;
          fromHint = o.name;
          break;
        }
      }
      break;
    }
  }
  auto t = std::make_shared<AddScheduledTransferAction>(subscription.name, subscription.amount,
                                                        subscription.billingCycle, subscription.currency,
                                                        subscription.confidence);
  t->billingDay = subscription.billingDay;
  t->notes = subscription.notes;
  t->resolvedFromAccountId = fromId;
  t->fromAccountHint = fromHint;
  // Finds the position of the from-account again so that the inference can't choose it as the
  // destination too.
  const auto fromIndex = findOptionIndex(options, fromId, fromHint);
  if (const auto to = inferToAccount(t->name, options, fromIndex)) {
    t->resolvedToAccountId = options[static_cast<size_t>(*to)].id;
    t->toAccountHint = options[static_cast<size_t>(*to)].name;
  }
  return t;
}

// Looks for the same object, not an equal one. Replacing it in its slot keeps the indexes of other
// patterns and the checked flags valid. After a true result, original may dangle if the slot held
// its last owner; on false the session is unchanged.
bool replacePatternAction(BuilderSession& session, const DetectedPattern& pattern, const ParsedAction* original,
                          ParsedActionPtr replacement) {
  for (const int i : pattern.actionIndices) {
    if (!indexInActions(i, session.mergedActions)) continue;
    auto& slot = session.mergedActions[static_cast<size_t>(i)];
    if (slot.get() == original) {
      slot = std::move(replacement);
      return true;
    }
  }
  return false;
}

// Overwrites both accounts completely, so a missing or out-of-range choice clears the earlier id
// and hint. The day is kept only for a monthly cycle, with 15 as the default: weekly with day 3
// stores no day.
void writeTransfer(AddScheduledTransferAction& transfer, const TransferValues& values,
                   const std::vector<AccountOption>& options) {
  transfer.name = values.name.trimmed();
  transfer.amount = values.amount;
  transfer.billingCycle = values.cycle;
  if (values.cycle == QLatin1String("monthly"))
    transfer.billingDay = values.day.value_or(15);
  else
    transfer.billingDay.reset();
  const auto pick = [&](std::optional<int> index) -> const AccountOption* {
    if (options.empty() || !index || *index < 0 || *index >= static_cast<int>(options.size())) return nullptr;
    return &options[static_cast<size_t>(*index)];
  };
  const AccountOption* from = pick(values.from);
  const AccountOption* to = pick(values.to);
  transfer.fromAccountHint = from ? std::optional<QString>(from->name) : std::nullopt;
  transfer.toAccountHint = to ? std::optional<QString>(to->name) : std::nullopt;
  // A pending account has no id, so here the transfer keeps only the hint set above.
  transfer.resolvedFromAccountId = from ? from->id : std::nullopt;
  transfer.resolvedToAccountId = to ? to->id : std::nullopt;
}

QString dialogFrequency(const QString& cycle) {
  if (cycle == QLatin1String("weekly") || cycle == QLatin1String("annual")) return cycle;
  return QStringLiteral("monthly");
}

PatternType patternType(const QString& kind) {
  if (kind == QLatin1String("recurring_income")) return {QStringLiteral("Recurring Income"), 0xFF4CAF50u};
  if (kind == QLatin1String("utility")) return {QStringLiteral("Utility"), std::nullopt};
  if (kind == QLatin1String("internal_transfer")) return {QStringLiteral("Internal Transfer"), 0xFFFF9800u};
  return {QStringLiteral("Subscription"), 0xFF9C27B0u};
}

// Returns the action's text unparsed, and the callers deal with dates that can't be read. The
// casts are dereferenced without a check, so each case must name the type that belongs to its
// kind. Scheduled transfers fall to the default and have no date.
std::optional<QString> actionDateText(const ParsedAction& a) {
  switch (a.kind()) {
    case ActionKind::add401kContribution:
      return actionAs<Add401kContributionAction>(&a)->periodDate;
    case ActionKind::addLoanPayment:
      return actionAs<AddLoanPaymentAction>(&a)->paymentDate;
    case ActionKind::addCcPayment:
      return actionAs<AddCcPaymentAction>(&a)->paymentDate;
    case ActionKind::addIncome:
      return actionAs<AddIncomeAction>(&a)->date;
    case ActionKind::addCcCharge:
      return actionAs<AddCcChargeAction>(&a)->date;
    case ActionKind::addExpense:
      return actionAs<AddExpenseAction>(&a)->date;
    case ActionKind::addInvestmentSnapshot:
      return actionAs<AddInvestmentSnapshotAction>(&a)->asOfDate;
    case ActionKind::addSavingsSnapshot:
      return actionAs<AddSavingsSnapshotAction>(&a)->asOfDate;
    case ActionKind::addBankSnapshot:
      return actionAs<AddBankSnapshotAction>(&a)->asOfDate;
    case ActionKind::addSubscription:
      return actionAs<AddSubscriptionAction>(&a)->nextBillingDateStr;
    default:
      return std::nullopt;
  }
}

// Where an action has two hints, the second is used only when the first is absent.
std::optional<QString> actionHintText(const ParsedAction& a) {
  switch (a.kind()) {
    case ActionKind::addCcPayment:
      return hintOrNone(actionAs<AddCcPaymentAction>(&a)->cardHint);
    case ActionKind::addIncome: {
      const auto* i = actionAs<AddIncomeAction>(&a);
      return i->accountHint ? i->accountHint : i->institutionHint;
    }
    case ActionKind::addCcCharge: {
      const auto* c = actionAs<AddCcChargeAction>(&a);
      return c->cardHint ? c->cardHint : c->institutionHint;
    }
    case ActionKind::addExpense: {
      const auto* e = actionAs<AddExpenseAction>(&a);
      return e->accountHint ? e->accountHint : e->institutionHint;
    }
    case ActionKind::addSubscription: {
      const auto* s = actionAs<AddSubscriptionAction>(&a);
      return s->cardHint ? s->cardHint : s->accountHint;
    }
    case ActionKind::addSavingsSnapshot:
      return hintOrNone(actionAs<AddSavingsSnapshotAction>(&a)->accountHint);
    case ActionKind::addBankSnapshot:
      return hintOrNone(actionAs<AddBankSnapshotAction>(&a)->accountHint);
    default:
      return std::nullopt;
  }
}

// Two passes, so that a billing day on any action beats a date on an earlier one. For a charge
// dated the 5th followed by a subscription with billing day 12 the result is 12; without that
// billing day it is 5, and with no readable date 15.
int effectiveBillingDay(const DetectedPattern& pattern, const std::vector<ParsedActionPtr>& actions) {
  for (const int i : pattern.actionIndices) {
    if (!indexInActions(i, actions)) continue;
    const ParsedAction* a = actions[static_cast<size_t>(i)].get();
    if (const auto* s = actionAs<AddSubscriptionAction>(a); s && s->billingDay) return *s->billingDay;
    if (const auto* t = actionAs<AddScheduledTransferAction>(a); t && t->billingDay) return *t->billingDay;
  }
  for (const int i : pattern.actionIndices) {
    if (!indexInActions(i, actions)) continue;
    const auto text = actionDateText(*actions[static_cast<size_t>(i)]);
    if (!text) continue;
    if (const auto when = parseActionDate(*text)) return when->date().day();
  }
  return 15;
}

// The count takes in all indexes, even out-of-range ones that patternDetails() skips. A
// single-index utility reads "1 matching transaction", since the "Detected by AI" wording is for
// subscriptions alone.
QString patternInfoLine(const DetectedPattern& pattern, const std::vector<ParsedActionPtr>& actions) {
  const QString due = QStringLiteral("Due ") + ordinalDay(effectiveBillingDay(pattern, actions)) +
                      QStringLiteral(" of month");
  const QString dot = QStringLiteral("  \u00B7  ");
  const int n = static_cast<int>(pattern.actionIndices.size());
  if (pattern.kind == QLatin1String("subscription") && n == 1) return QStringLiteral("Detected by AI") + dot + due;
  return QString::number(n) + QStringLiteral(" matching transaction") + (n == 1 ? QString() : QStringLiteral("s")) +
         dot + due;
}

std::vector<TxDetail> patternDetails(const DetectedPattern& pattern, const std::vector<ParsedActionPtr>& actions) {
  // Carries the sort key beside the detail, which holds the date only as display text.
  struct Line {
    TxDetail detail;
    std::optional<qint64> atMs;
  };
  std::vector<Line> lines;
  for (const int i : pattern.actionIndices) {
    if (!indexInActions(i, actions)) continue;
    const ParsedAction& a = *actions[static_cast<size_t>(i)];
    Line line;
    line.detail.hint = actionHintText(a);
    const auto text = actionDateText(a);
    if (!text) {
      line.detail.date = QStringLiteral("--");
    } else if (const auto when = parseActionDate(*text)) {
      line.detail.date = formatDate(when->toMSecsSinceEpoch());
      line.detail.day = when->date().day();
      line.atMs = when->toMSecsSinceEpoch();
    } else {
      line.detail.date = *text;
    }
    lines.push_back(std::move(line));
  }
  // By the date itself (a text order would put Feb before Jan); lines
  // without a readable date follow in index order.
  std::stable_sort(lines.begin(), lines.end(), [](const Line& x, const Line& y) {
    // Two lines without a key compare as equal, as do two with the same time, and the stable sort
    // then keeps their index order.
    if (x.atMs && y.atMs) return *x.atMs < *y.atMs;
    return x.atMs.has_value() && !y.atMs.has_value();
  });
  std::vector<TxDetail> details;
  for (auto& l : lines) details.push_back(std::move(l.detail));
  return details;
}

}  // namespace cw::clarification
