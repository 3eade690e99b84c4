/*
 * Finds merged actions that look alike, collects the account hints they mention, and reports
 * balance changes that the recorded income and expenses do not cover. The pair scan and the
 * single-pair check share one comparison, which takes its date parser as an argument so that the
 * scan can pass a caching one. The reconciliation groups snapshots by normalised hint and matches
 * flows to them by the same key. Results refer to actions by position in the vector passed in, so
 * removing actions from it makes earlier pairs stale.
 */
#include "features/ai/finance_builder/models/duplicate_detection.h"

#include <QRegularExpression>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>

#include "core/database/daos/expenses_dao.h"
#include "features/ai/data/action_plan_dates.h"
#include "features/ai/data/action_plan_models_result.h"
#include "shared/utils/json_node.h"

namespace cw {

namespace dup_detect_detail {

// Applies to income whichever window the caller asks for.
constexpr int kIncomeWindowDays = 5;
constexpr int kNarrowWindowDays = 3;
constexpr int kWideWindowDays = 7;
constexpr int kMaxSnapshotGapDays = 45;
// The limit itself is tolerated: a residual of exactly 5.0 raises no warning.
constexpr double kResidualTolerance = 5.0;
constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;

// Whole days from a to b, part days dropped (toward zero).
qint64 wholeDaysBetween(const QDateTime& a, const QDateTime& b) { return (b.toMSecsSinceEpoch() - a.toMSecsSinceEpoch()) / kMsPerDay; }

// A date text as epoch milliseconds (local), or none when it does not parse.
std::optional<qint64> parsedTime(const QString& text) {
  const auto date = parseActionDate(text);
  if (!date) return std::nullopt;
  return date->toMSecsSinceEpoch();
}

// Both parsed and at most `windowDays` whole days apart (part days dropped).
bool timesWithin(std::optional<qint64> a, std::optional<qint64> b, int windowDays) {
  if (!a || !b) return false;
  // The division drops part days before the comparison, so a distance of 3 days and 23 hours
  // counts as 3 and passes a 3-day window. The order of the two times does not matter.
  return std::llabs((*b - *a) / kMsPerDay) <= windowDays;
}

using DateTimes = std::function<std::optional<qint64>(const QString&)>;

bool sameIgnoringCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Both actions must be of type T, as the casts are dereferenced unchecked; the caller's switch on
// the kind ensures it. Dates are compared as text and balances exactly, so the same day written in
// two ways does not match.
template <class T>
bool sameSnapshot(const ParsedAction& a, const ParsedAction& b) {
  const auto* x = actionAs<T>(&a);
  const auto* y = actionAs<T>(&b);
  return sameIgnoringCase(x->accountHint, y->accountHint) && x->asOfDate == y->asOfDate && x->balance == y->balance;
}

struct SnapEntry {
  QString hint;
  QString date;
  double balance = 0;
  std::optional<double> interestEarned;
};

// The date and its flow for the reconciliation sum (expense negative).
struct Flow {
  QString date;
  std::optional<QString> hint;
  double amount = 0;
  bool isPayment = false;
};

// Payments carry no hint and an amount of 0 because only their date matters: they mark a period as
// explained. Kinds not listed here, card charges among them, give none and leave the sum
// untouched.
std::optional<Flow> flowOf(const ParsedAction& action) {
  if (const auto* i = actionAs<AddIncomeAction>(&action)) return Flow{i->date, i->accountHint, i->amountNet, false};
  if (const auto* e = actionAs<AddExpenseAction>(&action)) return Flow{e->date, e->accountHint, -e->amount, false};
  if (const auto* p = actionAs<AddCcPaymentAction>(&action)) return Flow{p->paymentDate, std::nullopt, 0, true};
  if (const auto* l = actionAs<AddLoanPaymentAction>(&action)) return Flow{l->paymentDate, std::nullopt, 0, true};
  return std::nullopt;
}

}  // namespace dup_detect_detail

// With balances 1000 and 1500 and a recorded income of 200, the residual is 300, yet this gives
// 500.
double ReconciliationWarning::gap() const { return std::fabs(closingBalance - openingBalance); }

QString ReconciliationWarning::toMessage() const {
  return accountHint + QStringLiteral(": closing $") + realJsonText(closingBalance) + QStringLiteral(" on ") +
         closingDate + QStringLiteral(" -> opening $") + realJsonText(openingBalance) + QStringLiteral(" on ") +
         openingDate + QStringLiteral(" ($") + QString::number(gap(), 'f', 2) + QStringLiteral(" unexplained)");
}

namespace duplicate_detection {

using namespace dup_detect_detail;

namespace {
bool isDuplicateWith(const ParsedAction& a, const ParsedAction& b, int windowDays, const DateTimes& timeOf);
}  // namespace

std::vector<DuplicatePair> detectDuplicates(const std::vector<ParsedActionPtr>& actions, bool wideWindow) {
  const int window = wideWindow ? kWideWindowDays : kNarrowWindowDays;
  // Each date text is parsed once per run, not once per pair: local-time
  // conversions dominate the pair scan.
  QHash<QString, std::optional<qint64>> parsed;
  // Failed parses are cached too, as the stored value is itself optional. The lambda holds the
  // local hash by reference, so it must not outlive this call.
  const DateTimes timeOf = [&parsed](const QString& text) {
    auto it = parsed.constFind(text);
    if (it == parsed.cend()) it = parsed.insert(text, parsedTime(text));
    return it.value();
  };
  std::vector<DuplicatePair> pairs;
  const int n = static_cast<int>(actions.size());
  // Starting j after i gives each pair once, with the lower index first. Three actions that all
  // match one another yield (0,1), (0,2) and (1,2). Null entries are skipped but keep their
  // position, so the indices still fit the input.
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (actions[size_t(i)] && actions[size_t(j)] &&
          isDuplicateWith(*actions[size_t(i)], *actions[size_t(j)], window, timeOf))
        pairs.push_back({i, j, DuplicateResolution::unresolved});
  return pairs;
}

bool _isDuplicate(const ParsedAction& a, const ParsedAction& b, int windowDays) {
  return isDuplicateWith(a, b, windowDays, parsedTime);
}

namespace {

// Amounts are compared before names: the edit distance is the costly test.
bool isDuplicateWith(const ParsedAction& a, const ParsedAction& b, int windowDays, const DateTimes& timeOf) {
  const auto datesWithin = [&](const QString& x, const QString& y, int days) {
    return timesWithin(timeOf(x), timeOf(y), days);
  };
  // The casts in each case below are dereferenced without a null check and depend on this test.
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case ActionKind::addExpense: {
      const auto* x = actionAs<AddExpenseAction>(&a);
      const auto* y = actionAs<AddExpenseAction>(&b);
      // Amounts must be equal to the cent and beyond: 12.50 and 12.51 never pair, however close
      // the names and dates are.
      return x->amount == y->amount && _merchantsMatch(x->merchant, y->merchant) &&
             datesWithin(x->date, y->date, windowDays);
    }
    case ActionKind::addCcCharge: {
      const auto* x = actionAs<AddCcChargeAction>(&a);
      const auto* y = actionAs<AddCcChargeAction>(&b);
      return x->amount == y->amount && _merchantsMatch(x->merchant, y->merchant) &&
             datesWithin(x->date, y->date, windowDays);
    }
    case ActionKind::addIncome: {
      const auto* x = actionAs<AddIncomeAction>(&a);
      const auto* y = actionAs<AddIncomeAction>(&b);
      // The payer must be the same apart from case; the edit distance allowed for merchants does
      // not apply here.
      return x->amountNet == y->amountNet && sameIgnoringCase(x->source, y->source) &&
             datesWithin(x->date, y->date, kIncomeWindowDays);
    }
    case ActionKind::addBankSnapshot:
      return sameSnapshot<AddBankSnapshotAction>(a, b);
    case ActionKind::addSavingsSnapshot:
      return sameSnapshot<AddSavingsSnapshotAction>(a, b);
    case ActionKind::addInvestmentSnapshot:
      return sameSnapshot<AddInvestmentSnapshotAction>(a, b);
    // No date is compared for rate updates, so the same rate for the same account pairs however
    // far apart the two actions are.
    case ActionKind::updateAccountApy: {
      const auto* x = actionAs<UpdateAccountApyAction>(&a);
      const auto* y = actionAs<UpdateAccountApyAction>(&b);
      return sameIgnoringCase(x->accountHint, y->accountHint) && x->apy == y->apy;
    }
    case ActionKind::updateLoanApr: {
      const auto* x = actionAs<UpdateLoanAprAction>(&a);
      const auto* y = actionAs<UpdateLoanAprAction>(&b);
      return sameIgnoringCase(x->loanHint, y->loanHint) && x->apr == y->apr;
    }
    // Every other kind, card and loan payments included, never forms a pair.
    default:
      return false;
  }
}

}  // namespace

bool _datesWithin(const QString& a, const QString& b, int windowDays) {
  return timesWithin(parsedTime(a), parsedTime(b), windowDays);
}

// Two edits still match and three do not, whatever the length of the names. "Corner Cafe" and
// "corner cafes" are one edit apart.
bool _merchantsMatch(const QString& a, const QString& b) { return ExpensesDao::levenshtein(a.toLower(), b.toLower()) < 3; }

// An unknown card agrees with any other, so agreement does not carry over: cards A and B each
// agree with none, but not with each other.
bool _cardsAgree(const std::optional<QString>& a, const std::optional<QString>& b) {
  if (!a || a->isEmpty() || !b || b->isEmpty()) return true;
  return *a == *b;
}

bool _sameSubscription(const AddSubscriptionAction& a, const AddSubscriptionAction& b) {
  return _merchantsMatch(a.name, b.name) && _cardsAgree(a.resolvedCardId, b.resolvedCardId);
}

QStringList extractAccountHints(const std::vector<ParsedActionPtr>& actions) {
  QStringList hints;
  QSet<QString> seen;
  const auto add = [&](const std::optional<QString>& hint) {
    // Compared as written, so "Checking" and "checking" are both kept; _normHint() is not applied
    // here.
    if (!hint || hint->isEmpty() || seen.contains(*hint)) return;
    seen.insert(*hint);
    hints << *hint;
  };
  for (const auto& action : actions) {
    if (!action) continue;
    const ParsedAction* p = action.get();
    // The chain takes at most one hint per action, from the field its kind uses: account, card or
    // loan. Kinds not in the chain contribute nothing.
    if (const auto* e = actionAs<AddExpenseAction>(p)) add(e->accountHint);
    else if (const auto* i = actionAs<AddIncomeAction>(p)) add(i->accountHint);
    else if (const auto* s = actionAs<AddBankSnapshotAction>(p)) add(s->accountHint);
    else if (const auto* v = actionAs<AddSavingsSnapshotAction>(p)) add(v->accountHint);
    else if (const auto* n = actionAs<AddInvestmentSnapshotAction>(p)) add(n->accountHint);
    else if (const auto* y = actionAs<UpdateAccountApyAction>(p)) add(y->accountHint);
    else if (const auto* k = actionAs<Add401kContributionAction>(p)) add(k->accountHint);
    else if (const auto* c = actionAs<AddCcChargeAction>(p)) add(c->cardHint);
    else if (const auto* cp = actionAs<AddCcPaymentAction>(p)) add(cp->cardHint);
    else if (const auto* l = actionAs<AddLoanPaymentAction>(p)) add(l->loanHint);
    else if (const auto* r = actionAs<UpdateLoanAprAction>(p)) add(r->loanHint);
  }
  return hints;
}

QString _normHint(const QString& hint) {
  static const QRegularExpression lastFour(QStringLiteral("\\.{2,4}\\d{4}"));
  static const QRegularExpression nonWord(QStringLiteral("[^a-z0-9_\\s]"));
  static const QRegularExpression spaces(QStringLiteral("\\s+"));
  // Has to come first: the character class below keeps only a-z, so capitals would turn into
  // blanks.
  QString s = hint.toLower();
  // Must run before the punctuation is replaced, or the dots would be gone and the digits would
  // stay in the key. "My-Bank Checking ....1234" ends up as "my bank checking".
  s.remove(lastFour);
  s.replace(nonWord, QStringLiteral(" "));
  s.replace(spaces, QStringLiteral(" "));
  return s.trimmed();
}

QStringList buildReconciliationWarnings(const std::vector<ParsedActionPtr>& actions) {
  // Snapshots grouped by normalised hint, groups in first-seen order.
  QStringList keys;
  QHash<QString, std::vector<SnapEntry>> groups;
  const auto collect = [&](const QString& hint, const QString& date, double balance, std::optional<double> interest) {
    const QString key = _normHint(hint);
    // Without this, hints made only of punctuation would all fall into one group as if they were
    // one account.
    if (key.isEmpty()) return;
    // QHash has no defined order, so `keys` records it. The test has to precede groups[key], which
    // creates the entry.
    if (!groups.contains(key)) keys << key;
    groups[key].push_back({hint, date, balance, interest});
  };
  for (const auto& action : actions) {
    // Only bank and savings snapshots take part. One of each with the same normalised hint lands
    // in the same group.
    if (const auto* b = actionAs<AddBankSnapshotAction>(action.get())) collect(b->accountHint, b->asOfDate, b->balance, {});
    else if (const auto* s = actionAs<AddSavingsSnapshotAction>(action.get()))
      collect(s->accountHint, s->asOfDate, s->balance, s->interestEarned);
  }

  // Flows with their parsed dates, once.
  std::vector<std::pair<QDateTime, Flow>> flows;
  for (const auto& action : actions) {
    if (!action) continue;
    auto flow = flowOf(*action);
    if (!flow) continue;
    // A flow whose date does not parse is dropped, as it cannot be placed between two snapshots.
    if (auto when = parseActionDate(flow->date)) flows.emplace_back(*when, std::move(*flow));
  }

  QStringList messages;
  for (const QString& key : keys) {
    auto entries = groups.value(key);
    if (entries.size() < 2) continue;
    // Sorts the dates as text, which is calendar order for year-month-day texts. The stable sort
    // keeps snapshots of the same date in input order.
    std::stable_sort(entries.begin(), entries.end(), [](const SnapEntry& a, const SnapEntry& b) { return a.date < b.date; });
    for (size_t k = 0; k + 1 < entries.size(); ++k) {
      const SnapEntry& e1 = entries[k];
      const SnapEntry& e2 = entries[k + 1];
      const auto d1 = parseActionDate(e1.date);
      const auto d2 = parseActionDate(e2.date);
      if (!d1 || !d2) continue;
      const qint64 days = wholeDaysBetween(*d1, *d2);
      // Skips snapshots less than a whole day apart and those too far apart: a gap of 30 days is
      // checked, one of 59 is not.
      if (days < 1 || days > kMaxSnapshotGapDays) continue;
      // Interest reported with the later snapshot counts as part of the expected change.
      double sum = e2.interestEarned.value_or(0.0);
      bool explainedByPayments = false;
      for (const auto& [when, flow] : flows) {
        // The start is excluded and the end included, so a flow dated exactly at a snapshot
        // belongs to the period ending there and is not counted again in the next one.
        if (!(when > *d1 && when <= *d2)) continue;
        // Any card or loan payment in the period silences the warning for this pair, whichever
        // account is being checked, since the flow names no account.
        if (flow.isPayment) {
          explainedByPayments = true;
          continue;
        }
        // A flow without a hint cannot be assigned to an account and stays out of the sum.
        if (flow.hint && _normHint(*flow.hint) == key) sum += flow.amount;
      }
      if (explainedByPayments) continue;
      // From 1000 to 1500 with income 600 and expenses 150, the sum is 450 and the residual 50, so
      // a warning follows. With a sum of 497 the residual is 3 and none does.
      const double residual = e2.balance - e1.balance - sum;
      if (std::fabs(residual) > kResidualTolerance)
        messages << ReconciliationWarning{e1.hint, e1.date, e1.balance, e2.date, e2.balance}.toMessage();
    }
  }
  return messages;
}

}  // namespace duplicate_detection

}  // namespace cw
