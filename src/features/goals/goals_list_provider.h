#pragma once

#include <QObject>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/goal_progress.h"
#include "core/database/tables/savings_goal_categories_table.h"
#include "features/goals/goals_logic.h"
#include "features/goals/goals_progress_feed.h"

namespace cw {

class AppDatabase;

// The view-model of the goals list (tiles, table, grouped, completed group,
// summary strip). Made by the list body and disposed with it. Every new
// list of open goals starts a pace run; only the newest run's paces are
// applied, and nothing after dispose. `changed` follows every update.
class GoalsListProvider : public QObject {
  Q_OBJECT
 public:
  // Runs one pace run; the default runs it at once. Tests defer runs to make
  // them overlap or finish after dispose.
  using Runner = GoalProgressWatch::Runner;

  explicit GoalsListProvider(AppDatabase& db, Runner runner = {}, QObject* parent = nullptr);
  ~GoalsListProvider() override;

  // Open goals in progress-stream order (dated first, then by name).
  const std::vector<GoalWithProgress>& active() const { return active_; }
  const std::vector<FinanceGoal>& completed() const { return completed_; }  // newest completion first
  const std::map<QString, SavingsGoalCategory>& categories() const { return categories_; }  // by slug
  // Bank account id -> "sequential", "proportional" or "full_balance".
  const std::map<QString, QString>& distributionModes() const { return distributionModes_; }
  // Goal id -> dollars per month; a goal missing counts 0.
  const std::map<QString, double>& paces() const { return paces_; }
  bool activeLoaded() const { return activeLoaded_; }
  bool completedLoaded() const { return completedLoaded_; }
  bool disposed() const { return disposed_; }

  GoalsSummary summary() const;
  bool isEmpty() const { return active_.empty() && completed_.empty(); }
  std::optional<double> neededOf(const GoalWithProgress& goal) const;
  GoalPace paceOf(const GoalWithProgress& goal) const;

  // Write through the data access (errors are thrown); the streams update the lists.
  void archive(const QString& goalId);
  void reopen(const QString& goalId);
  void complete(const QString& goalId);
  void dispose();

  // One goal's pace as the list computes it: a manual or goal-group goal
  // from its entries per month (sum / 6); an account goal from the
  // account's active scheduled transfers, else its six-month net average
  // (bank) or contributions minus withdrawals (investment).
  static double accountPace(AppDatabase& db, const QString& accountId);
  static double investmentPace(AppDatabase& db, const QString& accountId, const QDateTime& now);
  // Paces of a list, accounts computed once each (the first goal met on an
  // account decides bank or investment).
  static std::map<QString, double> computePaces(AppDatabase& db, const std::vector<GoalWithProgress>& goals,
                                                const QDateTime& now);

 Q_SIGNALS:
  void changed();

 private:
  void onActive(const std::vector<GoalWithProgress>& list);
  void onCategories(const std::map<QString, SavingsGoalCategory>& categories);
  void loadPaces(const std::vector<GoalWithProgress>& goals);
  void notify();

  AppDatabase& db_;
  Runner runner_;
  std::vector<GoalWithProgress> active_;
  std::vector<FinanceGoal> completed_;
  std::map<QString, SavingsGoalCategory> categories_;
  std::map<QString, QString> distributionModes_;
  std::map<QString, double> paces_;
  bool activeLoaded_ = false;
  bool completedLoaded_ = false;
  bool disposed_ = false;
  quint64 paceGeneration_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  GoalsProgressFeed::Reader feed_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace cw
