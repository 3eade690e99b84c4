/*
 * Keeps one shared set of reads per database and passes each result on to the readers that joined.
 * The registry holds only weak pointers, so the readers themselves own the feed, and releasing the
 * last one destroys it. Each result is stored before it is delivered, which lets a callback or a
 * newcomer read the current lists.
 */
#include "features/goals/goals_progress_feed.h"

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "shared/utils/provider_support.h"

namespace cw {

namespace {

// The live feed of each open database.
std::map<const AppDatabase*, std::weak_ptr<GoalsProgressFeed>>& feeds() {
  static std::map<const AppDatabase*, std::weak_ptr<GoalsProgressFeed>> all;
  return all;
}

}  // namespace

GoalsProgressFeed::Reader::Reader(Reader&& o) noexcept : feed_(std::move(o.feed_)), id_(o.id_) { o.id_ = 0; }

GoalsProgressFeed::Reader& GoalsProgressFeed::Reader::operator=(Reader&& o) noexcept {
  if (this != &o) {
    reset();
    feed_ = std::move(o.feed_);
    id_ = o.id_;
    o.id_ = 0;
  }
  return *this;
}

void GoalsProgressFeed::Reader::reset() {
  // Erase while the feed is still held: dropping feed_ may destroy it and readers_ with it.
  if (feed_) feed_->readers_.erase(id_);
  id_ = 0;
  feed_.reset();
}

GoalsProgressFeed::Reader GoalsProgressFeed::join(AppDatabase& db, Callbacks callbacks) {
  std::shared_ptr<GoalsProgressFeed> feed = feeds()[&db].lock();
  if (!feed) {
    feed = std::make_shared<GoalsProgressFeed>(db);
    feeds()[&db] = feed;
    // The feed must already have a shared owner, because deliver() calls shared_from_this(). The
    // newcomer is registered only afterwards, so anything delivered inside start() must be read
    // from goals() and categories().
    feed->start();
  }
  Reader reader;
  reader.id_ = feed->nextId_++;
  feed->readers_.emplace(reader.id_, std::move(callbacks));
  reader.feed_ = std::move(feed);
  return reader;
}

GoalsProgressFeed::GoalsProgressFeed(AppDatabase& db) : db_(db) {}

GoalsProgressFeed::~GoalsProgressFeed() {
  progressWatch_.reset();
  categoriesSub_.cancel();
  auto it = feeds().find(&db_);
  // Only an expired entry goes; a newer feed registered for the same database stays.
  if (it != feeds().end() && it->second.expired()) feeds().erase(it);
}

void GoalsProgressFeed::start() {
  progressWatch_ = savingsDao(db_).watchGoalsWithProgress({}, [this](const std::vector<GoalWithProgress>& list) {
    goals_ = list;
    deliver(&Callbacks::goals, *goals_);
  });
  categoriesSub_ = savingsGoalCategoriesDao(db_).watchAll(
      [this](const std::vector<SavingsGoalCategory>& list) {
        std::map<QString, SavingsGoalCategory> bySlug;
        for (const SavingsGoalCategory& c : list) bySlug.emplace(c.slug, c);
        categories_ = std::move(bySlug);
        deliver(&Callbacks::categories, *categories_);
      },
      logStreamError("Goals", "categories"));
}

template <class Member, class Value>
void GoalsProgressFeed::deliver(Member member, const Value& value) {
  // A reader may leave (even the last one) or join while it is told.
  const std::shared_ptr<GoalsProgressFeed> keep = shared_from_this();
  std::vector<quint64> ids;
  // Ids are copied because callbacks may change readers_. If reader 1 releases reader 2, the
  // lookup below skips 2.
  for (const auto& [id, callbacks] : readers_) ids.push_back(id);
  for (quint64 id : ids) {
    auto it = readers_.find(id);
    if (it == readers_.end()) continue;
    const auto callback = it->second.*member;  // copy: the reader may leave during it
    if (callback) callback(value);
  }
}

}  // namespace cw
