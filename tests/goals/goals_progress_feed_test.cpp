/*
 * Checks that the readers of one database share a single GoalsProgressFeed and its reads. A Reader
 * returned by join stands for membership: while it lives its callbacks are called, and destroying
 * it leaves the feed. The feed's lists are optionals, without a value until the first answers
 * arrive in pumpEvents. The tests record deliveries in told and look at late joining, at leaving
 * in the middle of a call and at what remains once nobody reads.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "features/goals/goals_progress_feed.h"
#include "goals_fixture.h"

namespace cw::test {
namespace {

class GoalsFeed : public GoalsTest {
 protected:
  // Each reader's deliveries as goal names, in the order they came.
  std::vector<std::pair<int, QStringList>> told;

  // The delivery is recorded before also runs, so a reader that leaves inside its own call is
  // still counted for that call. The categories callback is left empty, and the feed has to cope
  // with that.
  GoalsProgressFeed::Callbacks callbacksFor(int reader, std::function<void()> also = {}) {
    return {.goals =
                [this, reader, also](const std::vector<GoalWithProgress>& list) {
                  QStringList names;
                  for (const GoalWithProgress& g : list) names << g.goal.name;
                  told.emplace_back(reader, names);
                  if (also) also();
                },
            .categories = {}};
  }
  // Reads the optional without a check, so call it only once the goals have arrived.
  static QStringList names(const GoalsProgressFeed* feed) {
    QStringList out;
    for (const GoalWithProgress& g : *feed->goals()) out << g.goal.name;
    return out;
  }
};

TEST_F(GoalsFeed, ReadersShareOneReadAndALateReaderFindsTheListsAtOnce) {
  addGoal("A", 1000);
  GoalsProgressFeed::Reader first = GoalsProgressFeed::join(db, callbacksFor(1));
  // Joining does not deliver anything by itself; the first lists come with the next pump.
  EXPECT_FALSE(first.feed()->goals().has_value());
  pumpEvents();
  ASSERT_EQ(told.size(), 1u);
  ASSERT_TRUE(first.feed()->categories().has_value());
  EXPECT_FALSE(first.feed()->categories()->empty());

  const int statements = db.statementCount();
  GoalsProgressFeed::Reader second = GoalsProgressFeed::join(db, callbacksFor(2));
  EXPECT_EQ(second.feed(), first.feed());
  // Checked before any pump: the late reader finds the goals through feed() at once. It gets no
  // call for them, which is why told still has one entry below.
  EXPECT_EQ(names(second.feed()), QStringList{"A"});
  pumpEvents();
  EXPECT_EQ(db.statementCount(), statements);  // nothing read again for the second
  EXPECT_EQ(told.size(), 1u);

  // Each delivery of a change goes to both, in the order they joined.
  told.clear();
  addGoal("B", 500);
  pumpEvents();
  ASSERT_FALSE(told.empty());
  // One write may lead to several deliveries, so the test does not fix their number. It only asks
  // that they come in pairs, first reader then second, with the same list.
  ASSERT_EQ(told.size() % 2, 0u);
  for (size_t k = 0; k < told.size(); k += 2) {
    EXPECT_EQ(told[k].first, 1);
    EXPECT_EQ(told[k + 1].first, 2);
    EXPECT_EQ(told[k].second, told[k + 1].second);
  }
  EXPECT_EQ(told.back().second, (QStringList{"A", "B"}));
}

TEST_F(GoalsFeed, ReadersMayLeaveWhileTold) {
  addGoal("A", 1000);
  struct Case {
    const char* name;
    bool firstLeaves;
    bool secondLeaves;
  };
  const Case cases[] = {
      {"the first leaves in its call", true, false},
      {"the second leaves in its call", false, true},
      {"both leave in their calls", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Optionals let a callback destroy its own Reader by reset(), so the feed has to stand losing
    // a reader while it is going through them.
    std::optional<GoalsProgressFeed::Reader> first, second;
    // Set only after both have joined and had their first lists, so that nobody leaves during the
    // setup.
    bool armed = false;
    first = GoalsProgressFeed::join(db, callbacksFor(1, [&] {
      if (armed && c.firstLeaves) first.reset();
    }));
    second = GoalsProgressFeed::join(db, callbacksFor(2, [&] {
      if (armed && c.secondLeaves) second.reset();
    }));
    pumpEvents();
    const auto count = [&](int reader) {
      return std::count_if(told.begin(), told.end(), [&](const auto& t) { return t.first == reader; });
    };
    // The first change is the one during which readers leave; the second shows who is still told
    // afterwards.
    for (const QString& name : QStringList{QString::fromLatin1(c.name), QString::fromLatin1(c.name) + " again"}) {
      told.clear();
      armed = true;
      addGoal(name, 10);
      pumpEvents();
      // A reader that left is told no more; one that stays hears the change.
      const bool firstRound = !name.endsWith(QStringLiteral(" again"));
      EXPECT_EQ(count(1) > 0, !c.firstLeaves || firstRound);
      EXPECT_EQ(count(2) > 0, !c.secondLeaves || firstRound);
      if (c.firstLeaves) EXPECT_LE(count(1), 1);
      if (c.secondLeaves) EXPECT_LE(count(2), 1);
      // Asked only where the second reader stays. After both have left, told is empty in the
      // second round and back() would not be valid.
      if (!c.secondLeaves) EXPECT_TRUE(told.back().second.contains(name));
    }
  }
}

TEST_F(GoalsFeed, AfterTheLastReaderLeavesTheNextStartsAfresh) {
  addGoal("A", 1000);
  {
    GoalsProgressFeed::Reader only = GoalsProgressFeed::join(db, callbacksFor(1));
    pumpEvents();
    ASSERT_TRUE(only.feed()->goals().has_value());
  }
  const size_t toldBefore = told.size();
  addGoal("B", 500);  // no reader hears of it
  pumpEvents();
  EXPECT_EQ(told.size(), toldBefore);
  GoalsProgressFeed::Reader next = GoalsProgressFeed::join(db, callbacksFor(2));
  // Nothing is kept from the earlier feed: the new one starts without lists and reads both goals
  // itself.
  EXPECT_FALSE(next.feed()->goals().has_value());
  pumpEvents();
  EXPECT_EQ(names(next.feed()), (QStringList{"A", "B"}));
}

}  // namespace
}  // namespace cw::test
