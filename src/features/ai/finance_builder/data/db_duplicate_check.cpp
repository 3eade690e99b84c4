#include "features/ai/finance_builder/data/db_duplicate_check.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/database/app_database.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/query_row.h"
#include "features/ai/data/action_plan_dates.h"
#include "features/ai/data/action_plan_models_snapshots.h"
#include "features/ai/data/action_plan_models_transactions.h"
#include "features/ai/finance_builder/models/duplicate_detection.h"
#include "shared/utils/format_ms.h"

namespace cw::db_duplicate_check {

namespace {

constexpr double kAmountTolerance = 0.02;

std::optional<qint64> parsedMs(const QString& text) {
  const auto parsed = parseActionDate(text);
  if (!parsed) return std::nullopt;
  return parsed->toMSecsSinceEpoch();
}

// The date text of every dated kind, or none.
std::optional<QString> actionDateText(const ParsedAction& a) {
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

QString alphanumericLower(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text.toLower())
    if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) out.append(c);
  return out;
}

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
  if (!hint || hint->isEmpty()) return nullptr;
  auto it = cache.constFind(*hint);
  if (it == cache.cend()) it = cache.insert(*hint, resolve());
  return it.value();
}

// Rows of one card or account as (stored time, read position), by time: the
// two-day range is found by bisection, and the earliest read row in it that
// passes the other tests wins.
using DatedRows = std::vector<std::pair<qint64, int>>;

DatedRows datedRows(const std::vector<StoredMoneyRow>& rows, const std::vector<int>& positions) {
  DatedRows out;
  out.reserve(positions.size());
  for (int p : positions) out.emplace_back(rows[size_t(p)].atMs, p);
  std::sort(out.begin(), out.end());
  return out;
}

// By card or account.
QHash<QString, DatedRows> bucketRows(const std::vector<StoredMoneyRow>& rows) {
  QHash<QString, std::vector<int>> positions;
  for (int i = 0; i < int(rows.size()); ++i) positions[rows[size_t(i)].owner].push_back(i);
  QHash<QString, DatedRows> out;
  for (auto it = positions.cbegin(); it != positions.cend(); ++it) out.insert(it.key(), datedRows(rows, it.value()));
  return out;
}

// The first row in read order within 2 days of the time that passes `test`, or -1.
template <class Test>
int firstMatching(const DatedRows& rows, qint64 actionMs, Test test) {
  auto lo = std::lower_bound(rows.begin(), rows.end(), std::pair<qint64, int>(actionMs - kDateToleranceMs, -1));
  int best = -1;
  for (auto it = lo; it != rows.end() && it->first <= actionMs + kDateToleranceMs; ++it)
    if ((best < 0 || it->second < best) && test(it->second)) best = it->second;
  return best;
}

// Below 0.02; the small margin keeps a difference of exactly two cents out
// whatever its binary rounding (25.03 - 25.01 computes to 0.0199999...).
bool amountsMatch(double a, double b) {
  constexpr double kBinaryMargin = 1e-9;
  return std::abs(a - b) < kAmountTolerance - kBinaryMargin;
}

// The parsed date of each action, once: local-time conversions are the
// costly part of the check.
std::vector<std::optional<qint64>> actionTimes(const std::vector<ParsedActionPtr>& actions) {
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

std::vector<DbDuplicateCandidate> compare(const std::vector<ParsedActionPtr>& actions,
                                          const std::vector<std::optional<qint64>>& times, const StoredRows& s);

}  // namespace

std::optional<Window> window(const std::vector<ParsedActionPtr>& actions) { return windowOf(actionTimes(actions)); }

StoredRows StoredRows::load(AppDatabase& db, const Window& w) {
  StoredRows s;
  s.bankAccounts = BankAccountsDao(db).accountsWithSnapshots();
  s.cards = CreditCardsDao(db).cards();
  // Only the five columns compared, as (id, owner, name, amount, time). The
  // unary plus keeps the planner on the date index, not the is_hidden one.
  const auto read = [&](const char* sql) {
    std::vector<StoredMoneyRow> out;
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
  s.payments = read(
      "SELECT id, card_id AS owner, NULL AS name, amount, payment_date AS at FROM cc_payments "
      "WHERE +is_hidden = 0 AND payment_date >= ?1 AND payment_date <= ?2");
  return s;
}

std::vector<DbDuplicateCandidate> findCandidates(const std::vector<ParsedActionPtr>& actions, const StoredRows& stored) {
  return compare(actions, actionTimes(actions), stored);
}

namespace {

std::vector<DbDuplicateCandidate> compare(const std::vector<ParsedActionPtr>& actions,
                                          const std::vector<std::optional<qint64>>& times, const StoredRows& s) {
  const auto expensesByAccount = bucketRows(s.expenses);
  const auto chargesByCard = bucketRows(s.charges);
  const auto paymentsByCard = bucketRows(s.payments);
  std::vector<int> allReceived(s.moneyReceived.size());
  for (int i = 0; i < int(allReceived.size()); ++i) allReceived[size_t(i)] = i;
  const DatedRows received = datedRows(s.moneyReceived, allReceived);
  static const DatedRows kNone;
  const auto bucket = [](const QHash<QString, DatedRows>& buckets, const QString& key) -> const DatedRows& {
    const auto it = buckets.constFind(key);
    return it == buckets.cend() ? kNone : it.value();
  };

  DateTexts dates;
  QHash<QString, const CreditCard*> cardByHint;
  QHash<QString, const BankAccountWithSnapshot*> accountByHint;
  QHash<QString, const CreditCard*> cardById;
  for (const CreditCard& c : s.cards) cardById.insert(c.id, &c);
  QHash<QString, const BankAccountWithSnapshot*> accountById;
  for (const BankAccountWithSnapshot& a : s.bankAccounts) accountById.insert(a.id, &a);
  // The card or account the action is matched to (what saving writes it
  // on), else the one its hint names.
  const auto cardOf = [&](const ParsedAction& a, const std::optional<QString>& hint) -> const CreditCard* {
    if (a.resolvedCardId && !a.resolvedCardId->isEmpty()) return cardById.value(*a.resolvedCardId);
    return resolvedOnce(cardByHint, hint, [&] { return _resolveCard(hint, s.cards); });
  };
  const auto accountOf = [&](const ParsedAction& a,
                             const std::optional<QString>& hint) -> const BankAccountWithSnapshot* {
    if (a.resolvedAccountId && !a.resolvedAccountId->isEmpty()) return accountById.value(*a.resolvedAccountId);
    return resolvedOnce(accountByHint, hint, [&] { return _resolveAccount(hint, s.bankAccounts); });
  };

  std::vector<DbDuplicateCandidate> out;
  for (int index = 0; index < int(actions.size()); ++index) {
    const ParsedActionPtr& action = actions[size_t(index)];
    if (!action) continue;
    const auto add = [&](QString description, QString label) {
      out.push_back({index, action, std::move(description), std::move(label), DbDuplicateDecision::unresolved});
    };
    if (const auto* charge = actionAs<AddCcChargeAction>(action.get())) {
      const CreditCard* card = cardOf(*charge, charge->cardHint);
      const auto& ms = times[size_t(index)];
      if (!card || !ms) continue;
      const int row = firstMatching(bucket(chargesByCard, card->id), *ms, [&](int p) {
        const StoredMoneyRow& c = s.charges[size_t(p)];
        return amountsMatch(charge->amount, c.amount) && _merchantsMatch(charge->merchant, c.name);
      });
      if (row >= 0) {
        const StoredMoneyRow& c = s.charges[size_t(row)];
        add(storedDescription(c.name, c.amount, dates.of(c.atMs)), card->name);
      }
    } else if (const auto* expense = actionAs<AddExpenseAction>(action.get())) {
      const BankAccountWithSnapshot* account = accountOf(*expense, expense->accountHint);
      const auto& ms = times[size_t(index)];
      if (!account || !ms) continue;
      const int row = firstMatching(bucket(expensesByAccount, account->id), *ms, [&](int p) {
        const StoredMoneyRow& e = s.expenses[size_t(p)];
        return amountsMatch(expense->amount, e.amount) && _merchantsMatch(expense->merchant, e.name);
      });
      if (row >= 0) {
        const StoredMoneyRow& e = s.expenses[size_t(row)];
        add(storedDescription(e.name, e.amount, dates.of(e.atMs)), account->name);
      }
    } else if (const auto* income = actionAs<AddIncomeAction>(action.get())) {
      const auto& ms = times[size_t(index)];
      if (!ms) continue;
      const int row = firstMatching(received, *ms, [&](int p) {
        const StoredMoneyRow& m = s.moneyReceived[size_t(p)];
        return amountsMatch(income->amountNet, m.amount) && _merchantsMatch(income->source, m.name);
      });
      if (row >= 0) {
        const StoredMoneyRow& m = s.moneyReceived[size_t(row)];
        const bool hasHint = income->accountHint && !income->accountHint->isEmpty();
        add(storedDescription(m.name, m.amount, dates.of(m.atMs)),
            hasHint ? *income->accountHint : QStringLiteral("Income"));
      }
    } else if (const auto* payment = actionAs<AddCcPaymentAction>(action.get())) {
      const CreditCard* card = cardOf(*payment, payment->cardHint);
      const auto& ms = times[size_t(index)];
      if (!card || !ms) continue;
      const int row = firstMatching(bucket(paymentsByCard, card->id), *ms, [&](int p) {
        return amountsMatch(payment->amount, s.payments[size_t(p)].amount);
      });
      if (row >= 0) {
        const StoredMoneyRow& p = s.payments[size_t(row)];
        add(QStringLiteral("Payment  $") + QString::number(p.amount, 'f', 2) + QStringLiteral("  ") + dates.of(p.atMs),
            card->name + QStringLiteral(" payment"));
      }
    }
  }
  return out;
}

}  // namespace

std::vector<DbDuplicateCandidate> runCheck(AppDatabase& db, const std::vector<ParsedActionPtr>& actions) {
  const auto times = actionTimes(actions);
  const auto w = windowOf(times);
  if (!w) return {};
  return compare(actions, times, StoredRows::load(db, *w));
}

std::vector<StoredSubscription> loadActiveSubscriptions(AppDatabase& db) {
  std::vector<StoredSubscription> out;
  for (const QueryRow& r : db.customSelect(
           QStringLiteral("SELECT s.name, s.linked_card_id, s.billing_day, c.name AS card_name FROM subscriptions s "
                          "LEFT JOIN credit_cards c ON c.id = s.linked_card_id AND c.is_hidden = 0 "
                          "WHERE s.is_hidden = 0 AND s.is_active = 1"))) {
    const std::optional<qint64> day = r.integerOrNull("billing_day");
    out.push_back({r.text("name"), r.textOrNull("linked_card_id"), r.textOrNull("card_name"),
                   day ? std::optional<int>(int(*day)) : std::nullopt});
  }
  return out;
}

bool _matchesStoredSubscription(const AddSubscriptionAction& action, const StoredSubscription& stored) {
  return _merchantsMatch(action.name, stored.name) && duplicate_detection::_cardsAgree(action.resolvedCardId, stored.cardId);
}

const BankAccountWithSnapshot* _resolveAccount(const std::optional<QString>& hint,
                                               const std::vector<BankAccountWithSnapshot>& accounts) {
  if (!hint || hint->isEmpty()) return nullptr;
  const QString h = hint->toLower();
  for (const auto& a : accounts)
    if (nameLinks(a.name.toLower(), h)) return &a;
  return nullptr;
}

const CreditCard* _resolveCard(const std::optional<QString>& hint, const std::vector<CreditCard>& cards) {
  if (!hint || hint->isEmpty()) return nullptr;
  const QString h = hint->toLower();
  for (const auto& c : cards)
    if (nameLinks(c.name.toLower(), h)) return &c;
  return nullptr;
}

bool _merchantsMatch(const QString& actionText, const QString& storedText) {
  constexpr int kPrefix = 8;
  const QString a = alphanumericLower(actionText);
  const QString b = alphanumericLower(storedText);
  if (a.isEmpty() || b.isEmpty()) return false;
  if (a == b || a.contains(b) || b.contains(a)) return true;
  return a.size() >= kPrefix && b.size() >= kPrefix && a.left(kPrefix) == b.left(kPrefix);
}

bool _datesMatch(const QString& actionDate, qint64 storedMs) {
  const auto ms = parsedMs(actionDate);
  return ms && std::abs(*ms - storedMs) <= kDateToleranceMs;
}

}  // namespace cw::db_duplicate_check
