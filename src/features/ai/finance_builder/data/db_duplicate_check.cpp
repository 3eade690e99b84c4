#include "features/ai/finance_builder/data/db_duplicate_check.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/database/app_database.h"
#include "core/database/daos/credit_cards_dao.h"
#include "features/ai/data/action_plan_dates.h"
#include "features/ai/data/action_plan_models_snapshots.h"
#include "features/ai/data/action_plan_models_transactions.h"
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
QString storedDescription(const QString& name, double amount, qint64 dateMs) {
  return name + QStringLiteral("  $") + QString::number(amount, 'f', 2) + QStringLiteral("  ") + formatMs(dateMs);
}

// Rows of one card or account as (stored time, read position), by time: the
// two-day range is found by bisection, and the earliest read row in it that
// passes the other tests wins.
using DatedRows = std::vector<std::pair<qint64, int>>;

template <class Row, class TimeOf>
DatedRows datedRows(const std::vector<Row>& rows, const std::vector<int>& positions, TimeOf timeOf) {
  DatedRows out;
  out.reserve(positions.size());
  for (int p : positions) out.emplace_back(timeOf(rows[size_t(p)]), p);
  std::sort(out.begin(), out.end());
  return out;
}

template <class Row, class KeyOf, class TimeOf>
QHash<QString, DatedRows> bucketRows(const std::vector<Row>& rows, KeyOf keyOf, TimeOf timeOf) {
  QHash<QString, std::vector<int>> positions;
  for (int i = 0; i < int(rows.size()); ++i) positions[keyOf(rows[size_t(i)])].push_back(i);
  QHash<QString, DatedRows> out;
  for (auto it = positions.cbegin(); it != positions.cend(); ++it) out.insert(it.key(), datedRows(rows, it.value(), timeOf));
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

bool amountsMatch(double a, double b) { return std::abs(a - b) < kAmountTolerance; }

}  // namespace

std::optional<Window> window(const std::vector<ParsedActionPtr>& actions) {
  std::optional<qint64> first;
  std::optional<qint64> last;
  for (const auto& a : actions) {
    if (!a) continue;
    const auto text = actionDateText(*a);
    if (!text) continue;
    const auto ms = parsedMs(*text);
    if (!ms) continue;
    if (!first || *ms < *first) first = ms;
    if (!last || *ms > *last) last = ms;
  }
  if (!first) return std::nullopt;
  return Window{*first - kWindowPaddingMs, *last + kWindowPaddingMs};
}

StoredRows StoredRows::load(AppDatabase& db, const Window& w) {
  StoredRows s;
  const SqlParams range{w.fromMs, w.toMs};
  s.bankAccounts = BankAccountsDao(db).accountsWithSnapshots();
  s.cards = CreditCardsDao(db).cards();
  s.expenses = db.select<Expense>(QStringLiteral("WHERE is_hidden = 0 AND date >= ? AND date <= ?"), range);
  s.charges =
      db.select<CcCharge>(QStringLiteral("WHERE is_hidden = 0 AND charge_date >= ? AND charge_date <= ?"), range);
  s.moneyReceived = db.select<MoneyReceivedData>(
      QStringLiteral("WHERE is_hidden = 0 AND received_date >= ? AND received_date <= ?"), range);
  s.payments =
      db.select<CcPayment>(QStringLiteral("WHERE is_hidden = 0 AND payment_date >= ? AND payment_date <= ?"), range);
  return s;
}

std::vector<DbDuplicateCandidate> findCandidates(const std::vector<ParsedActionPtr>& actions, const StoredRows& s) {
  const auto expensesByAccount = bucketRows(
      s.expenses, [](const Expense& e) { return e.bankAccountId.value_or(QString()); },
      [](const Expense& e) { return e.date; });
  const auto chargesByCard =
      bucketRows(s.charges, [](const CcCharge& c) { return c.cardId; }, [](const CcCharge& c) { return c.chargeDate; });
  const auto paymentsByCard = bucketRows(
      s.payments, [](const CcPayment& p) { return p.cardId; }, [](const CcPayment& p) { return p.paymentDate; });
  std::vector<int> allReceived(s.moneyReceived.size());
  for (int i = 0; i < int(allReceived.size()); ++i) allReceived[size_t(i)] = i;
  const DatedRows received =
      datedRows(s.moneyReceived, allReceived, [](const MoneyReceivedData& m) { return m.receivedDate; });
  static const DatedRows kNone;
  const auto bucket = [](const QHash<QString, DatedRows>& buckets, const QString& key) -> const DatedRows& {
    const auto it = buckets.constFind(key);
    return it == buckets.cend() ? kNone : it.value();
  };

  std::vector<DbDuplicateCandidate> out;
  for (int index = 0; index < int(actions.size()); ++index) {
    const ParsedActionPtr& action = actions[size_t(index)];
    if (!action) continue;
    const auto add = [&](QString description, QString label) {
      out.push_back({index, action, std::move(description), std::move(label), DbDuplicateDecision::unresolved});
    };
    if (const auto* charge = actionAs<AddCcChargeAction>(action.get())) {
      const CreditCard* card = _resolveCard(charge->cardHint, s.cards);
      const auto ms = parsedMs(charge->date);
      if (!card || !ms) continue;
      const int row = firstMatching(bucket(chargesByCard, card->id), *ms, [&](int p) {
        const CcCharge& c = s.charges[size_t(p)];
        return amountsMatch(charge->amount, c.amount) && _merchantsMatch(charge->merchant, c.merchant);
      });
      if (row >= 0) {
        const CcCharge& c = s.charges[size_t(row)];
        add(storedDescription(c.merchant, c.amount, c.chargeDate), card->name);
      }
    } else if (const auto* expense = actionAs<AddExpenseAction>(action.get())) {
      const BankAccountWithSnapshot* account = _resolveAccount(expense->accountHint, s.bankAccounts);
      const auto ms = parsedMs(expense->date);
      if (!account || !ms) continue;
      const int row = firstMatching(bucket(expensesByAccount, account->id), *ms, [&](int p) {
        const Expense& e = s.expenses[size_t(p)];
        return amountsMatch(expense->amount, e.amount) && _merchantsMatch(expense->merchant, e.merchant);
      });
      if (row >= 0) {
        const Expense& e = s.expenses[size_t(row)];
        add(storedDescription(e.merchant, e.amount, e.date), account->name);
      }
    } else if (const auto* income = actionAs<AddIncomeAction>(action.get())) {
      const auto ms = parsedMs(income->date);
      if (!ms) continue;
      const int row = firstMatching(received, *ms, [&](int p) {
        const MoneyReceivedData& m = s.moneyReceived[size_t(p)];
        return amountsMatch(income->amountNet, m.amount) && _merchantsMatch(income->source, m.source);
      });
      if (row >= 0) {
        const MoneyReceivedData& m = s.moneyReceived[size_t(row)];
        const bool hasHint = income->accountHint && !income->accountHint->isEmpty();
        add(storedDescription(m.source, m.amount, m.receivedDate),
            hasHint ? *income->accountHint : QStringLiteral("Income"));
      }
    } else if (const auto* payment = actionAs<AddCcPaymentAction>(action.get())) {
      const CreditCard* card = _resolveCard(payment->cardHint, s.cards);
      const auto ms = parsedMs(payment->paymentDate);
      if (!card || !ms) continue;
      const int row = firstMatching(bucket(paymentsByCard, card->id), *ms, [&](int p) {
        return amountsMatch(payment->amount, s.payments[size_t(p)].amount);
      });
      if (row >= 0) {
        const CcPayment& p = s.payments[size_t(row)];
        add(QStringLiteral("Payment  $") + QString::number(p.amount, 'f', 2) + QStringLiteral("  ") +
                formatMs(p.paymentDate),
            card->name + QStringLiteral(" payment"));
      }
    }
  }
  return out;
}

std::vector<DbDuplicateCandidate> runCheck(AppDatabase& db, const std::vector<ParsedActionPtr>& actions) {
  const auto w = window(actions);
  if (!w) return {};
  return findCandidates(actions, StoredRows::load(db, *w));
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
