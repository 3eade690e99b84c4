/*
 * Compares parsed actions and paycheck candidates with the rows the database already holds. The
 * load functions read visible rows into plain structs; the comparisons then work on those structs
 * alone and touch no database. Recurring items go through recurringWritten first, which gives an
 * action the shape of a stored bill or transfer, so that sameRecurring compares like with like.
 * Dated amounts are matched by datedAmountsStored, which hands out stored rows one at a time in
 * action order, so the order of the actions decides which of two equal ones counts as stored.
 */
#include "features/ai/finance_builder/data/already_in_app.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "core/database/app_database.h"
#include "core/database/query_row.h"
#include "core/utils/currency_formatter.h"
#include "features/ai/data/action_plan_models_recurring.h"
#include "features/ai/data/action_plan_models_snapshots.h"
#include "features/ai/data/action_plan_models_transactions.h"
#include "features/ai/data/action_plan_save_handler.h"
#include "features/ai/finance_builder/data/db_duplicate_check.h"
#include "features/ai/finance_builder/models/duplicate_detection.h"
#include "shared/utils/day_ordinal.h"

namespace cw::already_in_app {

namespace {

// Used with a strict less-than on doubles: 10.00 and 10.01 agree, 10.00 and 10.03 do not.
constexpr double kCent = 0.02;

bool present(const std::optional<QString>& text) { return text && !text->isEmpty(); }

// A preset name of blanks only counts as missing, and the payer stands in for it.
QString presetName(const PaycheckCandidate& c) {
  const QString name = c.presetName.trimmed();
  return name.isEmpty() ? c.source : name;
}

}  // namespace

// A null account stays none here, which sameRecurring reads as "not known" and lets agree with any
// account.
std::vector<StoredRecurring> loadRecurring(AppDatabase& db) {
  std::vector<StoredRecurring> out;
  for (const QueryRow& r : db.customSelect(QStringLiteral(
           "SELECT type, name, expected_amount, due_day_of_month, from_account_id, to_account_id FROM recurring_bills "
           "WHERE is_hidden = 0 AND is_active = 1")))
    out.push_back({r.text("type"), r.text("name"), r.real("expected_amount"), int(r.integer("due_day_of_month")),
                   r.textOrNull("from_account_id"), r.textOrNull("to_account_id")});
  return out;
}

std::vector<StoredPreset> loadPresets(AppDatabase& db) {
  std::vector<StoredPreset> out;
  for (const QueryRow& r : db.customSelect(QStringLiteral(
           "SELECT name, employer, typical_net, pay_frequency FROM paycheck_presets WHERE is_hidden = 0 AND is_active = 1")))
    out.push_back({r.text("name"), r.textOrNull("employer"), r.real("typical_net"), r.text("pay_frequency")});
  return out;
}

StoredDatedRecords StoredDatedRecords::load(AppDatabase& db, const std::vector<ParsedActionPtr>& actions) {
  StoredDatedRecords s;
  const std::optional<db_duplicate_check::Window> within = db_duplicate_check::window(actions);
  // Without a window there is no date range to ask for, so every list stays empty and no table is
  // read.
  if (!within) return s;
  // Only the tables the actions can meet.
  struct Table {
    std::vector<ActionKind> kinds;
    // A pointer to the member list the rows go into, so one loop can fill all four lists.
    std::vector<StoredDatedAmount> StoredDatedRecords::*rows;
    // Each select renames its columns to the same id, owner, at, amount and second, and ends
    // inside its WHERE clause, so that the date range can be appended with AND.
    const char* select;
    const char* dated;
  };
  const Table tables[] = {
      {{ActionKind::addLoanPayment}, &StoredDatedRecords::loanPayments,
       "SELECT id, loan_id AS owner, payment_date AS at, amount, 0 AS second FROM loan_payments WHERE is_hidden = 0",
       "payment_date"},
      {{ActionKind::add401kContribution}, &StoredDatedRecords::contributions,
       "SELECT id, account_id AS owner, period_start AS at, employee_contribution AS amount, employer_match AS second "
       "FROM four_oh_one_k_contributions WHERE is_hidden = 0",
       "period_start"},
      {{ActionKind::addBankSnapshot, ActionKind::addSavingsSnapshot}, &StoredDatedRecords::bankSnapshots,
       "SELECT id, account_id AS owner, snapshot_date AS at, balance AS amount, 0 AS second FROM bank_snapshots "
       "WHERE is_hidden = 0",
       "snapshot_date"},
      {{ActionKind::addInvestmentSnapshot}, &StoredDatedRecords::investmentSnapshots,
       "SELECT id, account_id AS owner, snapshot_date AS at, balance AS amount, 0 AS second FROM investment_snapshots "
       "WHERE is_hidden = 0",
       "snapshot_date"},
  };
  for (const Table& t : tables) {
    // Null actions are passed over. Bank and savings snapshots share one table entry, so a plan
    // holding both kinds still reads bank_snapshots once and adds each row once.
    const bool met = std::any_of(actions.begin(), actions.end(), [&t](const ParsedActionPtr& a) {
      return a && std::find(t.kinds.begin(), t.kinds.end(), a->kind()) != t.kinds.end();
    });
    if (!met) continue;
    // Both places marked %1 take the same column name, and both ends of the range are included.
    const QString sql =
        QString::fromLatin1(t.select) + QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(QLatin1String(t.dated));
    for (const QueryRow& r : db.customSelect(sql, {within->fromMs, within->toMs}))
      (s.*t.rows).push_back({r.text("id"), r.text("owner"), r.integer("at"), r.real("amount"), r.real("second")});
  }
  return s;
}

std::vector<bool> datedAmountsStored(const std::vector<ParsedActionPtr>& actions, const StoredDatedRecords& stored,
                                     const db_duplicate_check::RowImports& imports) {
  // Every record id that an earlier import accounts for. An action without an import of its own
  // may not match one of these, or it would pass as stored on the strength of another action's
  // record.
  QSet<QString> claimed;
  for (const auto& imported : imports)
    if (imported) claimed.unite(imported->recordIds);
  // Rows already matched in this run, shared by all kinds of action.
  QSet<QString> taken;
  std::vector<bool> out(actions.size(), false);
  for (size_t i = 0; i < actions.size(); ++i) {
    const ParsedAction* action = actions[i].get();
    if (!action) continue;
    const auto* imported = i < imports.size() && imports[i] ? &*imports[i] : nullptr;
    // The first free row of the owner's day with the same amounts: a row
    // imported before takes only its own records, which no other row takes.
    const auto take = [&](const std::vector<StoredDatedAmount>& rows, const std::optional<QString>& owner,
                          const QString& date, double amount, double second) {
      // An action whose loan or account was not resolved cannot be tied to a row and counts as not
      // stored.
      if (!present(owner)) return false;
      // Days are compared, not moments: the stored milliseconds are turned into a local date
      // below, so the time of day plays no part.
      const QDate day = _parseDate(date).date();
      for (const StoredDatedAmount& s : rows) {
        if (taken.contains(s.id) || (imported ? !imported->recordIds.contains(s.id) : claimed.contains(s.id)))
          continue;
        if (s.ownerId == *owner && std::abs(s.amount - amount) < kCent && std::abs(s.second - second) < kCent &&
            QDateTime::fromMSecsSinceEpoch(s.atMs).date() == day) {
          // Taking the row is what keeps repeats apart: with two equal payments of 250.00 on one
          // day and a single stored row, the first action gets true and the second false.
          taken.insert(s.id);
          return true;
        }
      }
      return false;
    };
    switch (action->kind()) {
      case ActionKind::addLoanPayment: {
        const auto* p = actionAs<AddLoanPaymentAction>(action);
        out[i] = take(stored.loanPayments, p->resolvedLoanId, p->paymentDate, p->paymentAmount, 0);
        break;
      }
      case ActionKind::add401kContribution: {
        const auto* c = actionAs<Add401kContributionAction>(action);
        out[i] = take(stored.contributions, c->resolvedAccountId, c->periodDate, c->employeeContribution,
                      c->employerMatch);
        break;
      }
      case ActionKind::addBankSnapshot: {
        const auto* b = actionAs<AddBankSnapshotAction>(action);
        out[i] = take(stored.bankSnapshots, b->resolvedAccountId, b->asOfDate, b->balance, 0);
        break;
      }
      case ActionKind::addSavingsSnapshot: {
        // The interest is written with the balance: a stored balance holds it too.
        const auto* b = actionAs<AddSavingsSnapshotAction>(action);
        // Searches the same list as bank snapshots, so a row taken by either kind is gone for the
        // other.
        out[i] = take(stored.bankSnapshots, b->resolvedAccountId, b->asOfDate, b->balance, 0);
        break;
      }
      case ActionKind::addInvestmentSnapshot: {
        const auto* b = actionAs<AddInvestmentSnapshotAction>(action);
        out[i] = take(stored.investmentSnapshots, b->resolvedAccountId, b->asOfDate, b->balance, 0);
        break;
      }
      default:
        break;
    }
  }
  return out;
}

// A missing billing day becomes kEstimatedBillingDay, so the due day compared is a definite
// number. None comes back both for a true subscription and for an unrelated kind of action;
// callers that need to tell them apart test for AddSubscriptionAction afterwards.
std::optional<StoredRecurring> recurringWritten(const ParsedAction& action) {
  if (const auto* t = actionAs<AddScheduledTransferAction>(&action))
    return StoredRecurring{QStringLiteral("transfer"), t->name, t->amount, t->billingDay.value_or(kEstimatedBillingDay),
                           t->resolvedFromAccountId, t->resolvedToAccountId};
  const auto* s = actionAs<AddSubscriptionAction>(&action);
  if (!s) return std::nullopt;
  const int day = s->billingDay.value_or(kEstimatedBillingDay);
  switch (subscriptionWrittenAs(*s)) {
    case SubscriptionWrittenAs::plannedTransfer:
      return StoredRecurring{QStringLiteral("transfer"), s->name, s->amount, day, s->resolvedAccountId, std::nullopt};
    case SubscriptionWrittenAs::bill:
      return StoredRecurring{QStringLiteral("bill"), s->name, s->amount, day, s->resolvedAccountId, std::nullopt};
    case SubscriptionWrittenAs::subscription:
      break;
  }
  return std::nullopt;
}

bool sameRecurring(const StoredRecurring& incoming, const StoredRecurring& stored) {
  // An account missing on either side is no disagreement: a bill paid from account A matches a
  // stored bill without an account, but not one paid from B.
  const auto agree = [](const std::optional<QString>& a, const std::optional<QString>& b) {
    return !present(a) || !present(b) || *a == *b;
  };
  return incoming.type == stored.type && db_duplicate_check::_merchantsMatch(incoming.name, stored.name) &&
         std::abs(incoming.amount - stored.amount) < kCent && incoming.dueDay == stored.dueDay &&
         agree(incoming.fromAccountId, stored.fromAccountId) && agree(incoming.toAccountId, stored.toAccountId);
}

bool samePreset(const PaycheckCandidate& c, const StoredPreset& stored) {
  // Either route is enough: the payer against the stored employer, or the preset's name against
  // the stored name. A stored preset without an employer can only match by name. Net pay and
  // frequency must agree as well, the frequency as exact text.
  const bool payer = (stored.employer && db_duplicate_check::_merchantsMatch(c.source, *stored.employer)) ||
                     db_duplicate_check::_merchantsMatch(presetName(c), stored.name);
  return payer && std::abs(c.typicalNet - stored.typicalNet) < kCent && c.detectedFrequency == stored.payFrequency;
}

}  // namespace cw::already_in_app
