/*
 * Tells which incoming expenses, card charges, income and card payments the database already
 * holds. runCheck parses the actions' dates, spans a padded time window over them, loads the
 * stored rows inside it and passes both to compare; findCandidates enters at that last step with
 * rows the caller has loaded. compare collects each plausible pair of action and stored row, lets
 * pairOneToOne settle who gets which row, and turns the result into candidates in action order.
 * Rows known from an earlier import are tied to their own records throughout. The name-matching
 * helpers at the end are shared with the account, card and subscription lookups.
 */
#include "features/ai/finance_builder/data/db_duplicate_check.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "core/database/app_database.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/daos/imported_rows_dao.h"
#include "core/database/query_row.h"
#include "features/ai/data/action_plan_dates.h"
#include "features/ai/data/action_plan_models_snapshots.h"
#include "features/ai/data/action_plan_models_transactions.h"
#include "features/ai/finance_builder/models/duplicate_detection.h"
#include "shared/utils/format_ms.h"

namespace cw::db_duplicate_check {

namespace {

// An exclusive limit, applied by amountsMatch: 25.00 and 25.01 match, 25.00 and 25.02 do not.
constexpr double kAmountTolerance = 0.02;

// A text that cannot be read as a date gives none, and the action is then treated like one without
// a date: it does not widen the window and is not compared.
std::optional<qint64> parsedMs(const QString& text) {
  const auto parsed = parseActionDate(text);
  if (!parsed) return std::nullopt;
  return parsed->toMSecsSinceEpoch();
}

// The date text of every dated kind, or none.
std::optional<QString> actionDateText(const ParsedAction& a) {
  // Loan payments, contributions and snapshots are covered too, although compare handles four
  // kinds only. Their dates still stretch the window that windowOf computes.
  switch (a.kind()) {
    case ActionKind::addExpense:
      return actionAs<AddExpenseAction>(&a)->date;
    case ActionKind::addCcCharge:
      return actionAs<AddCcChargeAction>(&a)->date;
    case ActionKind::addIncome:
      return actionAs<AddIncomeAction>(&a)->date;
    case ActionKind::addCcPayment:
      return actionAs<AddCcPaymentAction>(&a)->paymentDate;
    case ActionKind::addLoanPayment:
      return actionAs<AddLoanPaymentAction>(&a)->paymentDate;
    case ActionKind::add401kContribution:
      return actionAs<Add401kContributionAction>(&a)->periodDate;
    case ActionKind::addBankSnapshot:
      return actionAs<AddBankSnapshotAction>(&a)->asOfDate;
    case ActionKind::addSavingsSnapshot:
      return actionAs<AddSavingsSnapshotAction>(&a)->asOfDate;
    case ActionKind::addInvestmentSnapshot:
      return actionAs<AddInvestmentSnapshotAction>(&a)->asOfDate;
    default:
      return std::nullopt;
  }
}

// Only ASCII letters and digits survive, so "McDonald's #12" becomes "mcdonalds12" and "Café"
// becomes "caf". A name written wholly in another script becomes empty, a case _merchantsMatch has
// to turn away.
QString alphanumericLower(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text.toLower())
    if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) out.append(c);
  return out;
}

// Both sides have to be lower-cased by the caller. An empty hint has to be turned away first as
// well, because every string contains the empty one and the first name in the list would win.
bool nameLinks(const QString& lowerName, const QString& lowerHint) {
  return lowerName == lowerHint || lowerName.contains(lowerHint) || lowerHint.contains(lowerName);
}

// "merchant  $12.34  2024-01-05": the stored row's own values.
QString storedDescription(const QString& name, double amount, const QString& date) {
  return name + QStringLiteral("  $") + QString::number(amount, 'f', 2) + QStringLiteral("  ") + date;
}

// formatMs of each time once: a local-time conversion costs far more than a
// lookup, and stored rows share their days.
class DateTexts {
 public:
  // The reference points into the hash, and a later call that inserts may move the entries. Use
  // the text at once or copy it; do not hold it across another call.
  const QString& of(qint64 ms) {
    auto it = texts_.constFind(ms);
    if (it == texts_.cend()) it = texts_.insert(ms, formatMs(ms));
    return it.value();
  }

 private:
  QHash<qint64, QString> texts_;
};

// The resolution of each hint once (each compares it with every name).
template <class T, class Resolve>
const T* resolvedOnce(QHash<QString, const T*>& cache, const std::optional<QString>& hint, Resolve resolve) {
  // A hint that resolves to nothing is cached as a null pointer, so the iterator is tested and not
  // the value; otherwise each failed hint would be searched again. The cached pointers refer to
  // the caller's vectors, which have to stay unchanged while the cache is in use.
  if (!hint || hint->isEmpty()) return nullptr;
  auto it = cache.constFind(*hint);
  if (it == cache.cend()) it = cache.insert(*hint, resolve());
  return it.value();
}

// Rows of one card or account as (stored time, read position), by time: the
// two-day range is found by bisection.
using DatedRows = std::vector<std::pair<qint64, int>>;

// Pairs sort by time and then by read position. allMatching relies on exactly this order for its
// bisection.
DatedRows datedRows(const std::vector<StoredMoneyRow>& rows, const std::vector<int>& positions) {
  DatedRows out;
  out.reserve(positions.size());
  for (int p : positions) out.emplace_back(rows[size_t(p)].atMs, p);
  std::sort(out.begin(), out.end());
  return out;
}

// By card or account.
QHash<QString, DatedRows> bucketRows(const std::vector<StoredMoneyRow>& rows) {
  // The positions are gathered per owner first, so that each bucket is sorted once, when complete.
  // A row without an owner was loaded with an empty one and lands in the bucket under the empty
  // key.
  QHash<QString, std::vector<int>> positions;
  for (int i = 0; i < int(rows.size()); ++i) positions[rows[size_t(i)].owner].push_back(i);
  QHash<QString, DatedRows> out;
  for (auto it = positions.cbegin(); it != positions.cend(); ++it) out.insert(it.key(), datedRows(rows, it.value()));
  return out;
}

// An incoming record and a stored row it resembles, that far apart in time.
struct Resembling {
  // The order of the members in operator< is the priority in which pairOneToOne hands out rows: a
  // smaller distance beats an earlier action, and the row position only breaks the remaining ties.
  // With no two pairs equal, the result is the same on each run.
  qint64 distance = 0;
  int action = -1;
  int row = -1;
  bool operator<(const Resembling& o) const {
    return std::tie(distance, action, row) < std::tie(o.distance, o.action, o.row);
  }
};

// Every row within 2 days of the time that passes `test`.
template <class Test>
void allMatching(const DatedRows& rows, int action, qint64 actionMs, Test test, std::vector<Resembling>& out) {
  // Read positions start at 0, so the -1 puts the search key before every row of that same
  // millisecond. A row lying exactly at the lower limit is therefore included, as one at the upper
  // limit is by the <= below.
  auto lo = std::lower_bound(rows.begin(), rows.end(), std::pair<qint64, int>(actionMs - kDateToleranceMs, -1));
  for (auto it = lo; it != rows.end() && it->first <= actionMs + kDateToleranceMs; ++it)
    if (test(it->second)) out.push_back({std::abs(it->first - actionMs), action, it->second});
}

// One stored row stands for at most one incoming record: the pairs nearest
// in time first (then the earlier record, then the row read first), each
// taken while both sides are free. Sets matched[action] to its row.
void pairOneToOne(std::vector<Resembling>& pairs, size_t rowCount, std::vector<int>& matched) {
  // Two incoming coffees of $5.00 on the 3rd and the 4th and one stored on the 4th give the
  // distances one day and zero. The pair at zero is taken first, so the coffee of the 4th is the
  // duplicate and the one of the 3rd finds the row taken and counts as new.
  std::sort(pairs.begin(), pairs.end());
  std::vector<bool> taken(rowCount, false);
  for (const Resembling& p : pairs) {
    // `matched` has to arrive with one entry per action, set to -1 where nothing is matched yet.
    // Row positions count within one table, which is why `taken` is local to the call.
    if (matched[size_t(p.action)] >= 0 || taken[size_t(p.row)]) continue;
    matched[size_t(p.action)] = p.row;
    taken[size_t(p.row)] = true;
  }
}

// Below 0.02; the small margin keeps a difference of exactly two cents out
// whatever its binary rounding (25.03 - 25.01 computes to 0.0199999...).
bool amountsMatch(double a, double b) {
  // The margin has to be far larger than the rounding error of a subtraction and far smaller than
  // a cent, so that it moves only the borderline case of two cents and leaves a difference of 0.01
  // matching.
  constexpr double kBinaryMargin = 1e-9;
  return std::abs(a - b) < kAmountTolerance - kBinaryMargin;
}

// The parsed date of each action, once: local-time conversions are the
// costly part of the check.
std::vector<std::optional<qint64>> actionTimes(const std::vector<ParsedActionPtr>& actions) {
  // The result has one entry per action at the same position, with none for a null action, an
  // undated kind or an unreadable date. Dates that failed to parse are cached as well, so a
  // repeated bad text is tried once.
  std::vector<std::optional<qint64>> out;
  out.reserve(actions.size());
  QHash<QString, std::optional<qint64>> parsed;
  for (const auto& a : actions) {
    const auto text = a ? actionDateText(*a) : std::nullopt;
    if (!text) {
      out.emplace_back();
      continue;
    }
    auto it = parsed.constFind(*text);
    if (it == parsed.cend()) it = parsed.insert(*text, parsedMs(*text));
    out.push_back(it.value());
  }
  return out;
}

// The padding has to be at least kDateToleranceMs, or a stored row just before the first action or
// just after the last one would not be loaded and its duplicate would be missed. With no readable
// date there is no window, which callers take to mean that there is nothing to compare.
std::optional<Window> windowOf(const std::vector<std::optional<qint64>>& times) {
  std::optional<qint64> first;
  std::optional<qint64> last;
  for (const auto& ms : times) {
    if (!ms) continue;
    if (!first || *ms < *first) first = ms;
    if (!last || *ms > *last) last = ms;
  }
  if (!first) return std::nullopt;
  return Window{*first - kWindowPaddingMs, *last + kWindowPaddingMs};
}

// Declared ahead because findCandidates and runCheck call it before its body appears.
std::vector<DbDuplicateCandidate> compare(const std::vector<ParsedActionPtr>& actions,
                                          const std::vector<std::optional<qint64>>& times, const StoredRows& s,
                                          const RowImports& imports);

}  // namespace

// Serves a caller that loads the rows itself: this, then StoredRows::load, then findCandidates do
// in separate steps what runCheck does in one.
std::optional<Window> window(const std::vector<ParsedActionPtr>& actions) { return windowOf(actionTimes(actions)); }

// The window restricts the four money tables only. Accounts and cards are read without it, since a
// hint can name one that has no rows in that period.
StoredRows StoredRows::load(AppDatabase& db, const Window& w) {
  StoredRows s;
  s.bankAccounts = BankAccountsDao(db).accountsWithSnapshots();
  s.cards = CreditCardsDao(db).cards();
  // Only the five columns compared, as (id, owner, name, amount, time). The
  // unary plus keeps the planner on the date index, not the is_hidden one.
  const auto read = [&](const char* sql) {
    std::vector<StoredMoneyRow> out;
    // The four queries use the same column aliases and the same two placeholders, so this one
    // reader serves them all; a new query has to follow suit. A null owner or name becomes empty
    // text, and an empty name does not match any merchant.
    for (const QueryRow& r : db.customSelect(QString::fromLatin1(sql), {w.fromMs, w.toMs}))
      out.push_back({r.text("id"), r.textOrNull("owner").value_or(QString()), r.textOrNull("name").value_or(QString()),
                     r.real("amount"), r.integer("at")});
    return out;
  };
  s.expenses = read(
      "SELECT id, bank_account_id AS owner, merchant AS name, amount, date AS at FROM expenses "
      "WHERE +is_hidden = 0 AND date >= ?1 AND date <= ?2");
  s.charges = read(
      "SELECT id, card_id AS owner, merchant AS name, amount, charge_date AS at FROM cc_charges "
      "WHERE +is_hidden = 0 AND charge_date >= ?1 AND charge_date <= ?2");
  s.moneyReceived = read(
      "SELECT id, bank_account_id AS owner, source AS name, amount, received_date AS at FROM money_received "
      "WHERE +is_hidden = 0 AND received_date >= ?1 AND received_date <= ?2");
  // A card payment has no merchant, so the name is selected as NULL to fit the common row shape.
  // compare judges payments by card, amount and time alone.
  s.payments = read(
      "SELECT id, card_id AS owner, NULL AS name, amount, payment_date AS at FROM cc_payments "
      "WHERE +is_hidden = 0 AND payment_date >= ?1 AND payment_date <= ?2");
  return s;
}

std::vector<DbDuplicateCandidate> findCandidates(const std::vector<ParsedActionPtr>& actions, const StoredRows& stored,
                                                 const RowImports& imports) {
  return compare(actions, actionTimes(actions), stored, imports);
}

// Actions are looked up by their source row key whether or not they carry a date. With no keys the
// result is empty and the table of imported rows is not queried.
RowImportsByKey loadRowImports(AppDatabase& db, const std::vector<ParsedActionPtr>& actions) {
  QStringList keys;
  for (const ParsedActionPtr& a : actions)
    if (a && a->sourceRow && !a->sourceRow->isEmpty()) keys << *a->sourceRow;
  RowImportsByKey out;
  if (keys.isEmpty()) return out;
  const auto records = ImportedRowsDao(db).recordsOf(keys);
  for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
    RowImport& imported = out[it.key()];
    for (const ImportedRowsDao::Record& r : it.value()) {
      imported.recordIds.insert(r.id);
      // One visible record is enough to set this for good. If a row was imported as two records
      // and one of them is hidden, the row counts as changed; it counts as removed only when no
      // visible record is left.
      imported.anyVisible = imported.anyVisible || r.visible;
    }
  }
  return out;
}

// Moves the imports from row keys to action positions, the form compare works with. Each position
// gets a copy, so two actions with the same source row both carry the same import.
RowImports rowImportsOf(const std::vector<ParsedActionPtr>& actions, const RowImportsByKey& imports) {
  RowImports out(actions.size());
  if (imports.isEmpty()) return out;
  for (size_t i = 0; i < actions.size(); ++i) {
    const ParsedAction* a = actions[i].get();
    if (!a || !a->sourceRow) continue;
    const auto it = imports.constFind(*a->sourceRow);
    if (it != imports.constEnd()) out[i] = *it;
  }
  return out;
}

namespace {

// Works in three passes: collect every acceptable pair per table, settle the pairs one to one,
// then describe the outcome. Matching each action as it is met would let an early action take a
// row that lies nearer to a later one.
std::vector<DbDuplicateCandidate> compare(const std::vector<ParsedActionPtr>& actions,
                                          const std::vector<std::optional<qint64>>& times, const StoredRows& s,
                                          const RowImports& imports) {
  const auto expensesByAccount = bucketRows(s.expenses);
  const auto chargesByCard = bucketRows(s.charges);
  const auto paymentsByCard = bucketRows(s.payments);
  // Income is kept in one list instead of being bucketed by account, so a deposit is recognised on
  // whichever account it was stored.
  std::vector<int> allReceived(s.moneyReceived.size());
  for (int i = 0; i < int(allReceived.size()); ++i) allReceived[size_t(i)] = i;
  const DatedRows received = datedRows(s.moneyReceived, allReceived);
  // `bucket` returns a reference, so the answer for a card or account without rows has to be an
  // object that outlives the lambda.
  static const DatedRows kNone;
  const auto bucket = [](const QHash<QString, DatedRows>& buckets, const QString& key) -> const DatedRows& {
    const auto it = buckets.constFind(key);
    return it == buckets.cend() ? kNone : it.value();
  };

  DateTexts dates;
  QHash<QString, const CreditCard*> cardByHint;
  QHash<QString, const BankAccountWithSnapshot*> accountByHint;
  QHash<QString, const CreditCard*> cardById;
  // The lookup tables hold pointers into the vectors of `s`, which is constant and outlives this
  // function's work. No such pointer is put into the result.
  for (const CreditCard& c : s.cards) cardById.insert(c.id, &c);
  QHash<QString, const BankAccountWithSnapshot*> accountById;
  for (const BankAccountWithSnapshot& a : s.bankAccounts) accountById.insert(a.id, &a);
  // The card or account the action is matched to (what saving writes it
  // on), else the one its hint names.
  const auto cardOf = [&](const ParsedAction& a, const std::optional<QString>& hint) -> const CreditCard* {
    // A matched id is final: if it is not among the loaded cards the result is null, and the hint
    // is not tried, because it could name a different card than the one the action will be saved
    // on.
    if (a.resolvedCardId && !a.resolvedCardId->isEmpty()) return cardById.value(*a.resolvedCardId);
    return resolvedOnce(cardByHint, hint, [&] { return _resolveCard(hint, s.cards); });
  };
  const auto accountOf = [&](const ParsedAction& a,
                             const std::optional<QString>& hint) -> const BankAccountWithSnapshot* {
    if (a.resolvedAccountId && !a.resolvedAccountId->isEmpty()) return accountById.value(*a.resolvedAccountId);
    return resolvedOnce(accountByHint, hint, [&] { return _resolveAccount(hint, s.bankAccounts); });
  };

  // A row imported before stands for its own records only, and they for no
  // other incoming record.
  QSet<QString> claimed;
  // Collected over all the actions before the comparison starts, so that an earlier action cannot
  // take a record belonging to the import of a later one.
  for (const std::optional<RowImport>& imported : imports)
    if (imported) claimed.unite(imported->recordIds);
  const auto importOf = [&imports](int index) -> const RowImport* {
    // `imports` may be shorter than the actions or empty, and a position beyond its end means that
    // the row was not imported before.
    return size_t(index) < imports.size() && imports[size_t(index)] ? &*imports[size_t(index)] : nullptr;
  };
  // If row A was imported as record r1, A may match r1 and nothing else. A second incoming row
  // with the same merchant, amount and day may match any record but r1, so it is not mistaken for
  // A.
  const auto mayStandFor = [&](int index, const QString& id) {
    const RowImport* imported = importOf(index);
    return imported ? imported->recordIds.contains(id) : !claimed.contains(id);
  };

  // The values index both `rowsOf` and `pairs`, so the initialiser below has to keep this order.
  // kTables comes last to give the count.
  enum Table { kCharges, kExpenses, kReceived, kPayments, kTables };
  const std::vector<StoredMoneyRow>* rowsOf[kTables] = {&s.charges, &s.expenses, &s.moneyReceived, &s.payments};
  std::vector<Resembling> pairs[kTables];
  // The compared actions: their table and the heading their candidate goes under.
  std::vector<std::optional<std::pair<Table, QString>>> compared(actions.size());
  for (int index = 0; index < int(actions.size()); ++index) {
    const ParsedActionPtr& action = actions[size_t(index)];
    const auto& ms = times[size_t(index)];
    // An action without a readable date gets no entry in `compared` and so yields no candidate,
    // even if its row was imported before. The same holds when the card or account of a charge,
    // expense or card payment cannot be determined.
    if (!action || !ms) continue;
    if (const auto* charge = actionAs<AddCcChargeAction>(action.get())) {
      const CreditCard* card = cardOf(*charge, charge->cardHint);
      if (!card) continue;
      compared[size_t(index)] = {kCharges, card->name};
      allMatching(bucket(chargesByCard, card->id), index, *ms, [&](int p) {
        const StoredMoneyRow& c = s.charges[size_t(p)];
        // The set lookup and the subtraction come first because _merchantsMatch builds two
        // normalised strings per call, which is worth doing only for rows that are still possible.
        return mayStandFor(index, c.id) && amountsMatch(charge->amount, c.amount) &&
               _merchantsMatch(charge->merchant, c.name);
      }, pairs[kCharges]);
    } else if (const auto* expense = actionAs<AddExpenseAction>(action.get())) {
      const BankAccountWithSnapshot* account = accountOf(*expense, expense->accountHint);
      if (!account) continue;
      compared[size_t(index)] = {kExpenses, account->name};
      allMatching(bucket(expensesByAccount, account->id), index, *ms, [&](int p) {
        const StoredMoneyRow& e = s.expenses[size_t(p)];
        return mayStandFor(index, e.id) && amountsMatch(expense->amount, e.amount) &&
               _merchantsMatch(expense->merchant, e.name);
      }, pairs[kExpenses]);
    } else if (const auto* income = actionAs<AddIncomeAction>(action.get())) {
      // The hint only supplies the heading here and does not narrow the search. Without one the
      // candidate is listed under "Income".
      const bool hasHint = income->accountHint && !income->accountHint->isEmpty();
      compared[size_t(index)] = {kReceived, hasHint ? *income->accountHint : QStringLiteral("Income")};
      allMatching(received, index, *ms, [&](int p) {
        const StoredMoneyRow& m = s.moneyReceived[size_t(p)];
        // The net amount is compared, because that is what the incoming action and the stored
        // deposit have in common; a gross figure would differ by the deductions.
        return mayStandFor(index, m.id) && amountsMatch(income->amountNet, m.amount) &&
               _merchantsMatch(income->source, m.name);
      }, pairs[kReceived]);
    } else if (const auto* payment = actionAs<AddCcPaymentAction>(action.get())) {
      const CreditCard* card = cardOf(*payment, payment->cardHint);
      if (!card) continue;
      compared[size_t(index)] = {kPayments, card->name + QStringLiteral(" payment")};
      allMatching(bucket(paymentsByCard, card->id), index, *ms, [&](int p) {
        const StoredMoneyRow& r = s.payments[size_t(p)];
        return mayStandFor(index, r.id) && amountsMatch(payment->amount, r.amount);
      }, pairs[kPayments]);
    }
  }
  // One array serves the four tables, because an action belongs to one table at most and so its
  // entry is written by one pass only.
  std::vector<int> matched(actions.size(), -1);
  for (int t = 0; t < kTables; ++t) pairOneToOne(pairs[t], rowsOf[t]->size(), matched);

  std::vector<DbDuplicateCandidate> out;
  for (int index = 0; index < int(actions.size()); ++index) {
    const auto& c = compared[size_t(index)];
    if (!c) continue;
    const int row = matched[size_t(index)];
    QString description;
    if (row >= 0) {
      const StoredMoneyRow& r = (*rowsOf[c->first])[size_t(row)];
      // A payment's stored name is empty, so the fixed word takes the place that storedDescription
      // gives to the merchant.
      description = c->first == kPayments ? QStringLiteral("Payment  $") + QString::number(r.amount, 'f', 2) +
                                                QStringLiteral("  ") + dates.of(r.atMs)
                                          : storedDescription(r.name, r.amount, dates.of(r.atMs));
    } else if (const RowImport* imported = importOf(index)) {
      // Reached when the row was imported before but none of its own records fits it any longer. A
      // row imported at $12.00 whose record was edited to $15.00 ends here as changed; if its
      // records are all hidden, they were not loaded for comparison and it ends here as removed.
      description = QLatin1String(imported->anyVisible ? kChangedByYou : kRemovedByYou);
    } else {
      continue;
    }
    out.push_back({index, actions[size_t(index)], std::move(description), c->second, DbDuplicateDecision::unresolved});
  }
  return out;
}

}  // namespace

std::vector<DbDuplicateCandidate> runCheck(AppDatabase& db, const std::vector<ParsedActionPtr>& actions,
                                           const RowImportsByKey* imports) {
  // The times are parsed once here and used both for the window and for the comparison.
  const auto times = actionTimes(actions);
  const auto w = windowOf(times);
  // Without a dated action neither the money rows nor the imports are read from the database.
  if (!w) return {};
  // The loaded rows are a temporary that lives until compare returns. That is enough because a
  // candidate keeps copied texts and the action pointer, and nothing that points into the rows.
  return compare(actions, times, StoredRows::load(db, *w),
                 rowImportsOf(actions, imports ? *imports : loadRowImports(db, actions)));
}

// The test for a hidden card stands in the join condition and not in the WHERE clause. A
// subscription linked to a hidden card is thus still returned, with its card id but without a card
// name, as is one with no card at all.
std::vector<StoredSubscription> loadActiveSubscriptions(AppDatabase& db) {
  std::vector<StoredSubscription> out;
  for (const QueryRow& r : db.customSelect(
           QStringLiteral("SELECT s.name, s.linked_card_id, s.billing_day, c.name AS card_name FROM subscriptions s "
                          "LEFT JOIN credit_cards c ON c.id = s.linked_card_id AND c.is_hidden = 0 "
                          "WHERE s.is_hidden = 0 AND s.is_active = 1"))) {
    // A missing billing day is passed on as none, so that it is not confused with a day numbered
    // 0.
    const std::optional<qint64> day = r.integerOrNull("billing_day");
    out.push_back({r.text("name"), r.textOrNull("linked_card_id"), r.textOrNull("card_name"),
                   day ? std::optional<int>(int(*day)) : std::nullopt});
  }
  return out;
}

// The card is taken from the action's resolved id and not from its hint, so the actions have to be
// matched to cards before this is asked.
bool _matchesStoredSubscription(const AddSubscriptionAction& action, const StoredSubscription& stored) {
  return _merchantsMatch(action.name, stored.name) && duplicate_detection::_cardsAgree(action.resolvedCardId, stored.cardId);
}

// The order of the list decides: with the hint "summit" and the accounts "Summit Savings" and
// "Summit Checking", the first of them is returned. The pointer refers into `accounts` and is
// valid only as long as that vector is.
const BankAccountWithSnapshot* _resolveAccount(const std::optional<QString>& hint,
                                               const std::vector<BankAccountWithSnapshot>& accounts) {
  if (!hint || hint->isEmpty()) return nullptr;
  const QString h = hint->toLower();
  for (const auto& a : accounts)
    if (nameLinks(a.name.toLower(), h)) return &a;
  return nullptr;
}

// Follows the same rule as _resolveAccount, with the result pointing into `cards`.
const CreditCard* _resolveCard(const std::optional<QString>& hint, const std::vector<CreditCard>& cards) {
  if (!hint || hint->isEmpty()) return nullptr;
  const QString h = hint->toLower();
  for (const auto& c : cards)
    if (nameLinks(c.name.toLower(), h)) return &c;
  return nullptr;
}

// "StreamBox Inc" and "STREAMBOX*4421" reduce to "streamboxinc" and "streambox4421". Neither
// contains the other, but both begin with "streambo", so they match. The prefix rule asks for
// eight characters on both sides, so shorter names have to be equal or contained.
bool _merchantsMatch(const QString& actionText, const QString& storedText) {
  constexpr int kPrefix = 8;
  const QString a = alphanumericLower(actionText);
  const QString b = alphanumericLower(storedText);
  // Needed before the containment test, which would otherwise let an empty name match anything.
  if (a.isEmpty() || b.isEmpty()) return false;
  if (a == b || a.contains(b) || b.contains(a)) return true;
  return a.size() >= kPrefix && b.size() >= kPrefix && a.left(kPrefix) == b.left(kPrefix);
}

// Uses the same inclusive limit as allMatching, so a single comparison agrees with the range
// search. An unreadable date does not match.
bool _datesMatch(const QString& actionDate, qint64 storedMs) {
  const auto ms = parsedMs(actionDate);
  return ms && std::abs(*ms - storedMs) <= kDateToleranceMs;
}

}  // namespace cw::db_duplicate_check
