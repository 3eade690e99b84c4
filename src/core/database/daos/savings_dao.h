#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/daos/goal_progress.h"
#include "core/database/models/monthly_net.h"
#include "core/database/tables/finance_goals_table.h"
#include "core/database/tables/goal_allocations_table.h"
#include "core/database/tables/savings_entries_table.h"

namespace cw {

class AppDatabase;
class QueryRow;

// The goal account value that stands for all goal bank accounts together.
inline constexpr const char* kAllGoalAccounts = "__sag_all__";

struct GoalInput {
  std::optional<QString> goalAccountId;
  QString name;
  double targetAmount = 0;
  std::optional<qint64> targetDate;
  std::optional<QString> notes;
  QString goalAccountKind = QStringLiteral("bank");
  std::optional<QString> category;
  int goalPriority = 0;
  QString completionClaimMode = QStringLiteral("lock");
};

struct SavingsEntryInput {
  QString accountId;
  QString direction;  // "in" adds to the goal, anything else takes away
  qint64 entryDate = 0;
  std::optional<QString> goalId;
  double amount = 0;
  std::optional<QString> notes;
  bool isTaxDeductible = false;
  std::optional<QString> taxDeductibleNote;
};

struct SavingsEntryWithGoal {
  SavingsEntry entry;
  std::optional<QString> goalName;
  bool operator==(const SavingsEntryWithGoal&) const = default;
};

class SavingsDao {
 public:
  explicit SavingsDao(AppDatabase& db) : db_(db) {}

  // Goals -------------------------------------------------------------------
  QString insertGoal(const GoalInput& goal);
  // Keeps the stored amount, completion, milestone and visibility.
  void updateGoal(const QString& id, const GoalInput& goal);
  void archiveGoal(const QString& id);
  void completeGoal(const QString& id);
  void reopenGoal(const QString& id);
  void updateMilestoneNotifiedPct(const QString& id, int pct);

  // Open goals, dated ones first (soonest first), then by name.
  std::vector<FinanceGoal> activeGoalsByDate();
  [[nodiscard]] Subscription watchActiveGoals(dao::OnData<std::vector<FinanceGoal>> onData,
                                              std::function<void(const std::exception&)> onError = {});
  std::vector<FinanceGoal> getActiveGoals();  // by name
  std::optional<FinanceGoal> getGoalById(const QString& id);
  [[nodiscard]] Subscription watchGoal(const QString& id, dao::OnData<std::optional<FinanceGoal>> onData,
                                       std::function<void(const std::exception&)> onError = {});
  std::vector<FinanceGoal> goalsForAccount(const QString& accountId);
  [[nodiscard]] Subscription watchGoalsForAccount(const QString& accountId,
                                                  dao::OnData<std::vector<FinanceGoal>> onData,
                                                  std::function<void(const std::exception&)> onError = {});
  std::optional<FinanceGoal> getGoalForAccount(const QString& accountId);
  std::vector<FinanceGoal> completedGoals();
  [[nodiscard]] Subscription watchCompletedGoals(dao::OnData<std::vector<FinanceGoal>> onData,
                                                 std::function<void(const std::exception&)> onError = {});
  // Completed visible goals of an account, by priority then age.
  std::vector<FinanceGoal> completedGoalsForAccount(const QString& accountId);
  // The open goal whose account a visible transfer out of the expense pays into.
  std::optional<FinanceGoal> findGoalForExpenseTransfer(const QString& expenseId);

  // Entries -----------------------------------------------------------------
  // The entry and the goal amounts it moves are written together.
  QString insertEntry(const SavingsEntryInput& entry);
  void updateEntry(const QString& id, const SavingsEntryInput& entry);
  void hideEntry(const QString& id);
  std::vector<SavingsEntryWithGoal> entries();
  std::vector<SavingsEntryWithGoal> entriesForGoal(const QString& goalId);
  [[nodiscard]] Subscription watchEntries(dao::OnData<std::vector<SavingsEntryWithGoal>> onData,
                                          std::function<void(const std::exception&)> onError = {});
  [[nodiscard]] Subscription watchEntriesForGoal(const QString& goalId,
                                                 dao::OnData<std::vector<SavingsEntryWithGoal>> onData,
                                                 std::function<void(const std::exception&)> onError = {});

  // Goal tags ---------------------------------------------------------------
  // Sets, moves or clears (null goal) the one tag row of a transaction.
  void setGoalTag(const std::optional<QString>& goalId, const QString& sourceId, const QString& sourceType);
  // Tags the incoming or the outgoing side; throws StateError for an unknown transfer.
  void setTransferGoalTag(const QString& transferId, const std::optional<QString>& goalId, bool incoming);
  std::optional<QString> getGoalTag(const QString& sourceType, const QString& sourceId);
  // "source_type:source_id" -> goal id.
  std::map<QString, QString> goalTags();
  [[nodiscard]] Subscription watchGoalTags(dao::OnData<std::map<QString, QString>> onData,
                                           std::function<void(const std::exception&)> onError = {});
  // Goal id -> net tagged amount, for goals with a visible tag row.
  std::map<QString, double> goalEarmarks();
  [[nodiscard]] Subscription watchGoalEarmarks(dao::OnData<std::map<QString, double>> onData,
                                               std::function<void(const std::exception&)> onError = {});

  // Goal accounts and months ------------------------------------------------
  // Net flow in [from, to) into the accounts open goals follow.
  double goalAccountNetFlow(qint64 from, qint64 to);
  [[nodiscard]] Subscription watchGoalAccountNetFlow(qint64 from, qint64 to, dao::OnData<double> onData,
                                                     std::function<void(const std::exception&)> onError = {});
  // Local calendar months from six months back, oldest first.
  std::vector<MonthlyNet> getMonthlyNetForGoal(const QString& goalId);
  QSet<QString> getSavingsLikeAccountIds();

  // Live progress of every open goal, in the order of watchActiveGoals; the
  // bank balances come from `balances`. Destroying the result cancels it.
  [[nodiscard]] std::unique_ptr<GoalProgressWatch> watchGoalsWithProgress(
      GoalProgressWatch::BalanceSource balances, dao::OnData<std::vector<GoalWithProgress>> onData);

  static FinanceGoal rowToGoal(const QueryRow& row);

 private:
  std::vector<FinanceGoal> goalsWhere(const QString& tail, const SqlParams& params = {});
  std::vector<SavingsEntryWithGoal> entriesWhere(const QString& where, const QString& order, const SqlParams& params);
  void setGoalColumns(const FinanceGoalsCompanion& values, const QString& id);
  void updateGoalAmount(const QString& goalId, const QString& direction, qint64 now, double amount);
  void recalcAllGoalAmounts();

  AppDatabase& db_;
};

}  // namespace cw
