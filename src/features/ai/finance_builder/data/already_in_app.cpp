#include "features/ai/finance_builder/data/already_in_app.h"

#include <QDateTime>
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

constexpr double kCent = 0.02;

bool present(const std::optional<QString>& text) { return text && !text->isEmpty(); }

QString presetName(const PaycheckCandidate& c) {
  const QString name = c.presetName.trimmed();
  return name.isEmpty() ? c.source : name;
}

}  // namespace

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

std::vector<StoredDatedAmount> loadLoanPayments(AppDatabase& db) {
  std::vector<StoredDatedAmount> out;
  for (const QueryRow& r : db.customSelect(
           QStringLiteral("SELECT loan_id, payment_date, amount FROM loan_payments WHERE is_hidden = 0")))
    out.push_back({r.text("loan_id"), r.integer("payment_date"), r.real("amount"), 0});
  return out;
}

std::vector<StoredDatedAmount> loadContributions(AppDatabase& db) {
  std::vector<StoredDatedAmount> out;
  for (const QueryRow& r : db.customSelect(QStringLiteral(
           "SELECT account_id, period_start, employee_contribution, employer_match FROM four_oh_one_k_contributions "
           "WHERE is_hidden = 0")))
    out.push_back({r.text("account_id"), r.integer("period_start"), r.real("employee_contribution"),
                   r.real("employer_match")});
  return out;
}

bool datedAmountStored(const ParsedAction& action, const std::vector<StoredDatedAmount>& loanPayments,
                       const std::vector<StoredDatedAmount>& contributions) {
  const auto sameDay = [](qint64 storedMs, const QString& date) {
    return QDateTime::fromMSecsSinceEpoch(storedMs).date() == _parseDate(date).date();
  };
  if (const auto* p = actionAs<AddLoanPaymentAction>(&action)) {
    if (!present(p->resolvedLoanId)) return false;
    return std::any_of(loanPayments.begin(), loanPayments.end(), [&](const StoredDatedAmount& s) {
      return s.ownerId == *p->resolvedLoanId && std::abs(s.amount - p->paymentAmount) < kCent &&
             sameDay(s.atMs, p->paymentDate);
    });
  }
  if (const auto* c = actionAs<Add401kContributionAction>(&action)) {
    if (!present(c->resolvedAccountId)) return false;
    return std::any_of(contributions.begin(), contributions.end(), [&](const StoredDatedAmount& s) {
      return s.ownerId == *c->resolvedAccountId && std::abs(s.amount - c->employeeContribution) < kCent &&
             std::abs(s.second - c->employerMatch) < kCent && sameDay(s.atMs, c->periodDate);
    });
  }
  return false;
}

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
  const auto agree = [](const std::optional<QString>& a, const std::optional<QString>& b) {
    return !present(a) || !present(b) || *a == *b;
  };
  return incoming.type == stored.type && db_duplicate_check::_merchantsMatch(incoming.name, stored.name) &&
         std::abs(incoming.amount - stored.amount) < kCent && incoming.dueDay == stored.dueDay &&
         agree(incoming.fromAccountId, stored.fromAccountId) && agree(incoming.toAccountId, stored.toAccountId);
}

bool samePreset(const PaycheckCandidate& c, const StoredPreset& stored) {
  const bool payer = (stored.employer && db_duplicate_check::_merchantsMatch(c.source, *stored.employer)) ||
                     db_duplicate_check::_merchantsMatch(presetName(c), stored.name);
  return payer && std::abs(c.typicalNet - stored.typicalNet) < kCent && c.detectedFrequency == stored.payFrequency;
}

}  // namespace cw::already_in_app
