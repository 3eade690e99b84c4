#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/goal_progress.h"
#include "core/database/tables/savings_goal_categories_table.h"

namespace cw {

class AppDatabase;

// The open goals with their progress and the goal categories of one
// database, read once for every view alive at the same time (the goals
// list and the sidebar's goals block beside it): each extra reader would
// repeat the goals', balances', investments' and earmarks' reads and the
// progress computation. A reader joining late finds the lists read so far
// at once; every later delivery goes to all readers in the order they
// joined. The reads stop with the last reader.
class GoalsProgressFeed : public std::enable_shared_from_this<GoalsProgressFeed> {
 public:
  // A reader's place in the feed; leaving is releasing it.
  class Reader {
   public:
    Reader() = default;
    Reader(Reader&& o) noexcept;
    Reader& operator=(Reader&& o) noexcept;
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() { reset(); }
    void reset();
    GoalsProgressFeed* feed() const { return feed_.get(); }

   private:
    friend class GoalsProgressFeed;
    std::shared_ptr<GoalsProgressFeed> feed_;
    quint64 id_ = 0;
  };

  struct Callbacks {
    std::function<void(const std::vector<GoalWithProgress>&)> goals;
    std::function<void(const std::map<QString, SavingsGoalCategory>&)> categories;  // by slug
  };

  // Joins the feed of `db`, starting its reads when no reader is left.
  static Reader join(AppDatabase& db, Callbacks callbacks);

  // The lists as last delivered; empty until their reads land.
  const std::optional<std::vector<GoalWithProgress>>& goals() const { return goals_; }
  const std::optional<std::map<QString, SavingsGoalCategory>>& categories() const { return categories_; }

  explicit GoalsProgressFeed(AppDatabase& db);
  ~GoalsProgressFeed();
  GoalsProgressFeed(const GoalsProgressFeed&) = delete;
  GoalsProgressFeed& operator=(const GoalsProgressFeed&) = delete;

 private:
  void start();
  template <class Member, class Value>
  void deliver(Member member, const Value& value);

  AppDatabase& db_;
  std::optional<std::vector<GoalWithProgress>> goals_;
  std::optional<std::map<QString, SavingsGoalCategory>> categories_;
  std::map<quint64, Callbacks> readers_;
  quint64 nextId_ = 1;
  std::unique_ptr<GoalProgressWatch> progressWatch_;
  Subscription categoriesSub_;
};

}  // namespace cw
