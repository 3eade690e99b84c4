#pragma once

#include <QSet>
#include <QString>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/cc_charges_table.h"
#include "core/database/tables/dismissed_subscription_suggestions_table.h"
#include "core/database/tables/expenses_table.h"
#include "core/database/tables/subscription_charges_table.h"
#include "core/database/tables/subscriptions_table.h"

namespace cw {

class AppDatabase;

// The values of a subscription as the forms give them. Inserts always start
// active; updates always write "USD".
struct SubscriptionInput {
  QString name;
  double amount = 0;
  QString billingCycle = QStringLiteral("monthly");
  std::optional<qint64> billingDay;
  std::optional<QString> linkedCardId;
  std::optional<qint64> nextBillingDate;
  std::optional<qint64> repeatIntervalDays;
  std::optional<QString> fromAccountId;
  std::optional<QString> notes;
  std::optional<QString> categoryId;
  bool isActive = true;
  bool notifyEnabled = false;
  qint64 notifyDaysBefore = 1;
  QString currency = QStringLiteral("USD");
};

// One month's spend on subscriptions (card credits lower it).
struct SubMonthlyTotal {
  int year = 0;
  int month = 0;  // 1..12
  double total = 0;
  bool operator==(const SubMonthlyTotal&) const = default;
};

struct YoyData {
  int previousYear = 0;
  int currentYear = 0;
  std::vector<double> previousMonthly;  // twelve, January first
  std::vector<double> currentMonthly;
};

// A merchant charged the same amount at a steady rhythm, not yet tracked.
struct SubscriptionCandidate {
  QString merchantNormalized;
  QString merchantDisplay;  // as written on the newest transaction
  double detectedAmount = 0;
  QString detectedCycle;  // "weekly", "bi-weekly" or "monthly"
  int occurrences = 0;
  bool operator==(const SubscriptionCandidate&) const = default;
};

// The detection's merchant key: lower case with everything but a-z and 0-9 removed.
QString subscriptionMerchantKey(const QString& merchant);

class SubscriptionsDao {
 public:
  explicit SubscriptionsDao(AppDatabase& db) : db_(db) {}

  // Visible subscriptions (paused included) by name, byte order.
  std::vector<SubscriptionRow> getAll();
  [[nodiscard]] Subscription watchAll(dao::OnData<std::vector<SubscriptionRow>> onData,
                                      std::function<void(const std::exception&)> onError = {});
  std::optional<SubscriptionRow> getById(const QString& id);
  [[nodiscard]] Subscription watchById(const QString& id, dao::OnData<std::optional<SubscriptionRow>> onData,
                                       std::function<void(const std::exception&)> onError = {});
  // Active subscriptions within 0.95..1.05 times the amount, bounds included.
  std::vector<SubscriptionRow> findAmountMatches(double amount);

  QString insertSubscription(const SubscriptionInput& s);
  // Writes every column as given and sets the subscription's category on
  // all its visible linked charges and expenses, in one transaction.
  void updateSubscription(const QString& id, const SubscriptionInput& s);
  void updateSubscriptionAmount(const QString& id, double amount);
  void setActive(const QString& id, bool active);
  void setNotifyEnabled(const QString& id, bool enabled);
  void hideSubscription(const QString& id);
  void unhideSubscription(const QString& id);

  [[nodiscard]] Subscription watchLinkedExpenses(const QString& subscriptionId, dao::OnData<std::vector<Expense>> onData,
                                                 std::function<void(const std::exception&)> onError = {});
  [[nodiscard]] Subscription watchLinkedCcCharges(const QString& subscriptionId,
                                                  dao::OnData<std::vector<CcCharge>> onData,
                                                  std::function<void(const std::exception&)> onError = {});
  // Links the row to the subscription and records it as the month's charge
  // (recordChargedMonth).
  void linkExpense(const QString& expenseId, const QString& subscriptionId);
  void linkCcCharge(const QString& chargeId, const QString& subscriptionId);
  // The expense or card charge, already linked to the subscription, is its
  // real row for the month it is dated in: marks that month charged, so the
  // start does not charge it again, and sets aside the pending row the start
  // wrote for that month while it is still the start's own (pending, never
  // edited, billed or paid into), in one transaction. The rows set aside.
  int recordChargedMonth(const QString& subscriptionId, const QString& rowId);
  // The user's row is being removed: brings back what recordChargedMonth set
  // aside for it, and only that, when no other visible row of the
  // subscription's month remains; otherwise the month's mark goes to that
  // row. Called in the removal's transaction. The rows brought back.
  int giveBackStartsRow(const QString& rowId, qint64 now);

  // Subscriptions with a visible linked transaction dated in [start, end].
  QSet<QString> getPaidSubscriptionIds(qint64 start, qint64 end);
  [[nodiscard]] Subscription watchPaidSubscriptionIds(qint64 start, qint64 end, dao::OnData<QSet<QString>> onData,
                                                      std::function<void(const std::exception&)> onError = {});
  // The given subscriptions that count as paid for the month, by cycle.
  QSet<QString> getPaidForPeriod(const std::vector<SubscriptionRow>& subscriptions, qint64 billingMonth);

  // Local calendar months.
  std::vector<SubMonthlyTotal> monthlyLinkedSpend(int year);
  std::vector<SubMonthlyTotal> perSubscriptionMonthly(const QString& subscriptionId);
  YoyData yoyComparison(int previousYear, int currentYear);

  // Recurring merchants of the last 180 days, most occurrences first.
  std::vector<SubscriptionCandidate> detectRecurringPatterns();
  QString dismissSuggestion(const SubscriptionCandidate& candidate);
  std::vector<DismissedSubscriptionSuggestion> dismissed();
  [[nodiscard]] Subscription watchDismissed(dao::OnData<std::vector<DismissedSubscriptionSuggestion>> onData,
                                            std::function<void(const std::exception&)> onError = {});
  void undismissSuggestion(const QString& id);

 private:
  void setColumnsById(const SubscriptionsCompanion& values, const QString& id);
  template <class Companion>
  void linkTransaction(const QString& transactionId, const QString& subscriptionId);
  // Another visible row of the subscription's month the row's mark names,
  // the earliest; none when the row marks no month or is the month's last.
  std::optional<QString> otherRowOfMarkedMonth(const QString& rowId);

  AppDatabase& db_;
};

}  // namespace cw
