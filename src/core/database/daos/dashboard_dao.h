#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/models/monthly_net.h"

namespace cw {

class AppDatabase;

enum class UpcomingBillSource { recurringBill, subscription, ccCharge, expense, scheduledTransfer };
using OverdueBillSource = UpcomingBillSource;

// The source's name, as the dashboard keys items ("ccCharge:<id>").
QString billSourceName(UpcomingBillSource source);

struct UpcomingBillItem {
  UpcomingBillSource source = UpcomingBillSource::recurringBill;
  QString id;
  QString label;
  double amount = 0;
  qint64 dueDateMs = 0;
  std::optional<QString> accountName;
  bool reducesTab = true;
  bool operator==(const UpcomingBillItem&) const = default;
};

// A past-due obligation: the same fields plus the card that pays it.
struct OverdueBillItem : UpcomingBillItem {
  std::optional<QString> linkedCardId;
  bool operator==(const OverdueBillItem&) const = default;
};

struct MonthSummary {
  double earned = 0;
  double spent = 0;
  double net() const { return earned - spent; }
  bool operator==(const MonthSummary&) const = default;
};

struct NudgeInfo {
  QString id;
  QString message;
  bool operator==(const NudgeInfo&) const = default;
};

// What each line of the balance breakdown is; anchor, income and transferIn
// add to the balance, the others take from it.
enum class TabEntryType { anchor, income, expense, transferIn, transferOut, ccPayment, ccCharge };

struct TabBreakdownEntry {
  TabEntryType type = TabEntryType::anchor;
  QString label;
  double amount = 0;  // a sum as stored, never negated
  bool operator==(const TabBreakdownEntry&) const = default;
};

// The home dashboard's questions: what is due and overdue, this month's
// figures, per-account monthly nets, the nudge and the available-balance
// breakdown. Streams that depend on the time take "now" when made and keep it.
class DashboardDao {
 public:
  using ErrorHandler = std::function<void(const std::exception&)>;
  template <class T>
  using Items = std::vector<T>;

  static constexpr qint64 kDayMs = 86'400'000;
  static constexpr qint64 kUpcomingWindowMs = 30 * kDayMs;

  explicit DashboardDao(AppDatabase& db) : db_(db) {}

  // Bills -------------------------------------------------------------------
  // Card payments due and bill expenses in [startMs, endMs), the first five by date.
  Items<UpcomingBillItem> upcomingBills(qint64 startMs, qint64 endMs);
  // What the cards ask for as of startMs's date (schedule::cardStanding): all
  // that is late as one part on its earliest due date, then each part to come
  // on its due date, when that day is before endMs. Cards without a due day
  // or with nothing due have none. Source ccCharge, id
  // and linked card the card, label its name; never lowers the available
  // balance again (its charges are already subtracted there).
  Items<OverdueBillItem> cardPaymentsDue(qint64 startMs, qint64 endMs);
  Items<UpcomingBillItem> upcomingRecurringBills(qint64 nowMs);
  // Each subscription's next date before endMs that the schedule has still
  // coming (readSubscriptionItems), with its card's name.
  Items<UpcomingBillItem> upcomingSubscriptions(qint64 nowMs, qint64 endMs);
  Items<UpcomingBillItem> upcomingScheduledTransfers(qint64 nowMs);
  // The overdue lists hold only unsettled items, each once.
  Items<OverdueBillItem> overdueRecurringBills(qint64 nowMs);
  Items<OverdueBillItem> overdueScheduledTransfers(qint64 nowMs);
  // The subscriptions the schedule calls late this month, one item each on
  // its earliest late date for what all its late dates owe.
  Items<OverdueBillItem> overdueSubscriptions(qint64 nowMs);
  // Never charge by charge: a card with something late, as one line for it
  // (cardPaymentsDue's late part); the upcoming bills hold the rest.
  Items<OverdueBillItem> overdueCcCharges(qint64 nowMs);
  Items<OverdueBillItem> overdueExpenses(qint64 nowMs);

  [[nodiscard]] Subscription watchUpcomingBills(qint64 startMs, qint64 endMs,
                                                dao::OnData<Items<UpcomingBillItem>> onData, ErrorHandler onError = {});
  [[nodiscard]] Subscription watchUpcomingRecurringBills(qint64 nowMs, dao::OnData<Items<UpcomingBillItem>> onData,
                                                         ErrorHandler onError = {});
  [[nodiscard]] Subscription watchUpcomingSubscriptions(qint64 nowMs, qint64 endMs,
                                                        dao::OnData<Items<UpcomingBillItem>> onData,
                                                        ErrorHandler onError = {});
  [[nodiscard]] Subscription watchUpcomingScheduledTransfers(qint64 nowMs, dao::OnData<Items<UpcomingBillItem>> onData,
                                                             ErrorHandler onError = {});
  [[nodiscard]] Subscription watchOverdueRecurringBills(qint64 nowMs, dao::OnData<Items<OverdueBillItem>> onData,
                                                        ErrorHandler onError = {});
  [[nodiscard]] Subscription watchOverdueScheduledTransfers(qint64 nowMs, dao::OnData<Items<OverdueBillItem>> onData,
                                                            ErrorHandler onError = {});
  [[nodiscard]] Subscription watchOverdueSubscriptions(qint64 nowMs, dao::OnData<Items<OverdueBillItem>> onData,
                                                       ErrorHandler onError = {});
  [[nodiscard]] Subscription watchOverdueCcCharges(qint64 nowMs, dao::OnData<Items<OverdueBillItem>> onData,
                                                   ErrorHandler onError = {});
  [[nodiscard]] Subscription watchOverdueExpenses(qint64 nowMs, dao::OnData<Items<OverdueBillItem>> onData,
                                                  ErrorHandler onError = {});

  // Figures -----------------------------------------------------------------
  bool hasAnyData();
  [[nodiscard]] Subscription watchHasAnyData(dao::OnData<bool> onData, ErrorHandler onError = {});
  MonthSummary monthSummary(qint64 startMs, qint64 endMs);
  [[nodiscard]] Subscription watchMonthSummary(qint64 startMs, qint64 endMs, dao::OnData<MonthSummary> onData,
                                               ErrorHandler onError = {});
  // The summary's earned figure alone: it reads no expense, so no expense
  // write runs it again.
  double monthEarned(qint64 startMs, qint64 endMs);
  [[nodiscard]] Subscription watchMonthEarned(qint64 startMs, qint64 endMs, dao::OnData<double> onData,
                                              ErrorHandler onError = {});
  // 0: nothing or nothing categorised, 1: some uncategorised, 2: all categorised.
  int reconciliationStatus(qint64 startMs, qint64 endMs);
  // The status the app's month mark shows: done (2) only when, besides every
  // expense having a category, no counted account's balance disagrees with
  // its latest snapshot; such a drift makes a done month "in progress" (1).
  int monthMarkStatus(qint64 startMs, qint64 endMs);
  static const QStringList& monthMarkTables();
  [[nodiscard]] Subscription watchReconciliationStatus(qint64 startMs, qint64 endMs, dao::OnData<int> onData,
                                                       ErrorHandler onError = {});
  // From the first of the month six months back; received counts up, spent down.
  std::vector<MonthlyNet> getMonthlyNetForAccount(const QString& accountId);
  [[nodiscard]] Subscription watchMonthlyNetForAccount(const QString& accountId,
                                                       dao::OnData<std::vector<MonthlyNet>> onData,
                                                       ErrorHandler onError = {});
  std::vector<MonthlyNet> getMonthlyInterestForAccount(const QString& accountId);

  // Nudges and the breakdown --------------------------------------------------
  // The first nudge that applies and is not dismissed.
  std::optional<NudgeInfo> getNudgeInfo();
  // What the nudges read, so the home screen can ask again after a write.
  static const QStringList& nudgeTables();
  // Hidden for 24 hours from now; dismissing again restarts the 24 hours.
  void dismissNudge(const QString& nudgeId);
  bool isNudgeDismissed(const QString& nudgeId);
  std::vector<TabBreakdownEntry> getTabBreakdown();
  // The sum of each counted account's latest visible snapshots (two on that
  // same time both count), added in the snapshots' row order.
  double latestCountedSnapshotTotal();

 private:
  enum class CardParts { all, overdue, upcoming };
  Items<OverdueBillItem> cardPayments(qint64 startMs, qint64 endMs, CardParts parts);
  template <class T, class F>
  Subscription live(const QStringList& tables, F query, dao::OnData<T> onData, ErrorHandler onError) {
    return db_.watch<T>(tables, std::move(query), std::move(onData), std::move(onError));
  }
  std::optional<QString> ccDueSoonMessage(qint64 now);
  bool tabLowerThanUsual(qint64 now);
  bool noRecentActivity(qint64 now);
  std::vector<MonthlyNet> monthlySums(const QString& sql, const QString& accountId);

  AppDatabase& db_;
};

}  // namespace cw
