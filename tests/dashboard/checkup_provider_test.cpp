/*
 * Checks how a checkup run is started, advanced, stored as JSON text in app_config and read back,
 * together with the saved step order, the view of today and the completion streak. A run is a
 * plain value: starting, finishing, skipping and jumping hand back the new state, so a test keeps
 * the returned copy and passes it to the next call. loadState then shows that copy and database
 * agree. The step order saved under its own key decides which steps a new run gets. Tests work
 * through the fixture's database and clock, and the clock is set before any call whose date
 * matters.
 */
#include <gtest/gtest.h>

#include "core/database/daos/app_config_dao.h"
#include "daos_accounts/dao_fixture.h"
#include "features/checkup/checkup_provider.h"
#include "support/new_york_time.h"

namespace cw::test {
namespace {

using S = CheckupStepState;
using P = CheckupProvider;

class CheckupTest : public DaoTest {
 protected:
  AppConfigDao& config() { return db.dao<AppConfigDao>(); }
  std::optional<QString> stored(const QString& key) { return config().getValue(key); }
  // A missing row and an empty text both come back as an empty string, so a test that has to prove
  // the value is gone asks stored() instead.
  QString storedRun() { return stored(P::kStateKey).value_or(QString()); }
  // Lists the states by stepOrder, not by the map that holds them, so an expected vector reads in
  // walking order.
  std::vector<S> states(const CheckupState& run) {
    std::vector<S> out;
    for (const QString& id : run.stepOrder) out.push_back(run.stateOf(id));
    return out;
  }
  // Rows of app_config rewritten since `since` (every write stamps the row).
  qint64 writesSince(qint64 since) {
    // Counts rows under any key, and the comparison includes `since` itself. Advance the clock
    // between set-up and taking `since`, or rows stamped in the same millisecond are counted too.
    return scalar("SELECT COUNT(*) FROM app_config WHERE last_modified >= ?", {since});
  }
};

TEST_F(CheckupTest, AFreshRunStartsOnStepOneAndWalksForward) {
  CheckupState run = P::startCheckup(db);
  ASSERT_EQ(run.totalCount(), 8);
  EXPECT_EQ(run.stepOrder.front(), "update_bank");
  EXPECT_EQ(states(run), (std::vector<S>{S::inProgress, S::pending, S::pending, S::pending, S::pending, S::pending,
                                         S::pending, S::pending}));
  EXPECT_EQ(run.currentIndex(), 0);
  EXPECT_EQ(run.progress(), 0.0);
  EXPECT_EQ(run.doneCount(), 0);
  EXPECT_EQ(P::loadState(db), run);

  run = P::markStepDone(db, run, "update_bank");
  EXPECT_EQ(run.stateOf("log_income"), S::inProgress);
  EXPECT_EQ(run.currentIndex(), 1);
  EXPECT_EQ(P::loadState(db), run);  // every change is stored

  // Done on step 3 while 1..2 wait: the walk goes forward only.
  CheckupState fresh = P::startCheckup(db);
  // Index 2 is finished and index 3 starts while index 0 is still in progress. Two steps are then
  // in progress at once, and currentIndex() reports the earlier one.
  fresh = P::markStepDone(db, fresh, "clear_pending");
  EXPECT_EQ(fresh.stateOf("update_bank"), S::inProgress);
  EXPECT_EQ(fresh.stateOf("log_income"), S::pending);
  EXPECT_EQ(fresh.stateOf("log_expenses"), S::inProgress);
  EXPECT_EQ(fresh.currentIndex(), 0);

  // Skipping the last unfinished step completes the run.
  CheckupState all = P::startCheckup(db);
  // Finishes indexes 0 to 6 and leaves index 7, cc_payoff. The result replaces `all` each time,
  // since the next call builds on the state passed in.
  for (int i = 0; i < 7; ++i) all = P::markStepDone(db, all, all.stepOrder[i]);
  all = P::skipStep(db, all, "cc_payoff");
  EXPECT_TRUE(all.isComplete());
  // Skipped steps count toward progress: (7 + 1) / 8 = 1.0. With nothing left to do,
  // currentIndex() stays on the last valid index, 7, and does not run on to 8.
  EXPECT_EQ(all.completedCount(), 7);
  EXPECT_EQ(all.skippedCount(), 1);
  EXPECT_EQ(all.progress(), 1.0);
  EXPECT_EQ(all.currentIndex(), 7);
}

TEST_F(CheckupTest, AJumpOnlyStartsAWaitingStepAndOtherwiseWritesNothing) {
  CheckupState run = P::startCheckup(db);
  run = P::markStepDone(db, run, "update_bank");  // 0 complete, 1 in progress
  run = P::skipStep(db, run, "log_income");       // 1 skipped, 2 in progress
  const QString before = storedRun();
  // Moves the clock past the stamps of the set-up writes, so that a count from `t` shows just what
  // the jumps write.
  clock.advance(1000);
  const qint64 t = clock.now();
  // Index 0 is complete, 1 is skipped and 2 is already in progress; -1 and 8 lie just outside the
  // valid range of 0 to 7.
  for (int index : {0, 1, 2, -1, 8}) {
    EXPECT_EQ(P::jumpToStep(db, run, index), run) << index;
    EXPECT_EQ(writesSince(t), 0) << index;
  }
  EXPECT_EQ(storedRun(), before);
  const CheckupState jumped = P::jumpToStep(db, run, 5);
  EXPECT_EQ(jumped.stateOf("update_cc_balance"), S::inProgress);
  EXPECT_EQ(jumped.currentIndex(), 2);  // the first unfinished step still leads
  EXPECT_EQ(P::loadState(db), jumped);
}

TEST_F(CheckupTest, StoredTextIsCompactOrderedAndSurvivesARoundTrip) {
  CheckupState run;
  run.startedAt = QDateTime(QDate(2024, 3, 10), QTime(1, 59, 59, 250));
  // With b ahead of a, a writer that sorted its keys would produce different text and fail the
  // comparison.
  run.stepOrder = {"b", "a"};
  run.stepStates = {{"b", S::complete}, {"a", S::inProgress}};
  EXPECT_EQ(run.toJson(),
            R"({"session_started_at":"2024-03-10T01:59:59.250","step_order":["b","a"],)"
            R"("step_states":{"b":"complete","a":"inProgress"}})");

  // The map's order comes from the text, not from sorted keys.
  const QString text = R"({"session_started_at":"2024-06-01T09:00:00.000","step_order":["z","m","a"],)"
                       R"("step_states":{"z":"skipped","m":"pending","a":"complete"}})";
  const auto read = CheckupState::fromJson(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->toJson(), text);

  struct Case {
    const char* name;
    QString started;
    bool readable;
  };
  // The fraction may have six digits or be absent; a start that is no date makes the whole run
  // unreadable, not just that field.
  for (const Case& c : {Case{"six fraction digits", "2024-06-01T09:00:00.123456", true},
                        Case{"no fraction", "2024-06-01T09:00:00", true},
                        Case{"not a date", "yesterday", false}}) {
    const auto r = CheckupState::fromJson(QStringLiteral(R"({"session_started_at":"%1","step_order":[],)"
                                                         R"("step_states":{}})")
                                              .arg(c.started));
    EXPECT_EQ(r.has_value(), c.readable) << c.name;
  }
  const auto six = CheckupState::fromJson(
      R"({"session_started_at":"2024-06-01T09:00:00.123456","step_order":[],"step_states":{}})");
  ASSERT_TRUE(six);
  // QTime holds whole milliseconds, so .123456 comes back as 123 and the last three digits are
  // lost.
  EXPECT_EQ(six->startedAt.time(), QTime(9, 0, 0, 123));
}

// A missing start or a value of the wrong JSON type rejects the whole run, whereas an unknown
// state name costs just that one step. Loading must not repair or delete what it cannot read, so
// the text is compared again after each load.
TEST_F(CheckupTest, UnreadableStoredRunsReadAsNoneAndAreLeftAlone) {
  struct Case {
    const char* name;
    QString text;
  };
  for (const Case& c : {
           Case{"not json", "{oops"},
           Case{"an array", "[1,2]"},
           Case{"no start", R"({"step_order":["a"],"step_states":{}})"},
           Case{"order of numbers", R"({"session_started_at":"2024-06-01T09:00:00.000","step_order":[1],)"
                                    R"("step_states":{}})"},
           Case{"state not a text", R"({"session_started_at":"2024-06-01T09:00:00.000","step_order":["a"],)"
                                    R"("step_states":{"a":3}})"},
       }) {
    config().setValue(P::kStateKey, c.text);
    EXPECT_FALSE(P::loadState(db)) << c.name;
    EXPECT_EQ(storedRun(), c.text) << c.name;
  }
  config().setValue(P::kStateKey,
                    QString(R"({"session_started_at":"2024-06-01T09:00:00.000","step_order":["a","b"],)"
                            R"("step_states":{"a":"finished","b":"skipped"}})"));
  const auto run = P::loadState(db);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->stateOf("a"), S::pending);  // an unknown name reads as pending
  // Abandoning must leave no value at all, which is why stored() is asked here and not
  // storedRun().
  P::abandonCheckup(db);
  EXPECT_FALSE(P::loadState(db));
  EXPECT_FALSE(stored(P::kStateKey));
}

TEST_F(CheckupTest, StoredOrdersDropRepeatsAndFallBackToTheCatalogue) {
  struct Case {
    const char* name;
    std::optional<QString> stored;
    QStringList expected;
  };
  QStringList defaults;
  for (const CheckupStep& s : P::catalogue()) defaults << s.id;
  // The order of these cases matters. The absent case writes nothing, so it has to run before any
  // case that saves an order, and the last case leaves its value for the startCheckup call below.
  for (const Case& c : {Case{"absent", std::nullopt, defaults}, Case{"not json", "nope", defaults},
                        Case{"an object", "{}", defaults}, Case{"empty", "[]", defaults},
                        Case{"repeats", R"(["log_income","update_bank","log_income"])", {"log_income", "update_bank"}},
                        Case{"unknown id", R"(["mystery","cc_payoff"])", {"mystery", "cc_payoff"}}}) {
    if (c.stored) config().setValue(P::kStepOrderKey, *c.stored);
    EXPECT_EQ(P::loadStepOrder(db), c.expected) << c.name;
  }
  // An unknown id shows as the first catalogue step while the run tracks it.
  const CheckupState run = P::startCheckup(db);
  EXPECT_EQ(run.stepOrder.front(), "mystery");
  // An unknown id keeps its place instead of being dropped, so this list stays as long as the
  // run's order and an index means the same step in both.
  const auto steps = P::orderedSteps(run);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].id, "update_bank");
  EXPECT_EQ(steps[1].id, "cc_payoff");
  // A repeated order can be finished now.
  config().setValue(P::kStepOrderKey, QString(R"(["log_income","log_income"])"));
  CheckupState one = P::startCheckup(db);
  one = P::markStepDone(db, one, "log_income");
  EXPECT_TRUE(one.isComplete());
}

TEST_F(CheckupTest, OnlyAnUnfinishedOrTodaysFinishedRunCountsForToday) {
  clock.set(localMs(2024, 6, 5, 10));
  CheckupState run = P::startCheckup(db);
  run.startedAt = QDateTime::fromMSecsSinceEpoch(localMs(2024, 6, 2, 10));  // three days ago
  P::saveState(db, run);
  EXPECT_TRUE(P::loadToday(db).state);

  // Started yesterday, finished after midnight: not today's.
  run.startedAt = QDateTime::fromMSecsSinceEpoch(localMs(2024, 6, 4, 23, 50));
  // copyWithStepState changes the value in memory; the saveState call below is what makes
  // loadToday see it.
  for (const QString& id : run.stepOrder) run = run.copyWithStepState(id, S::complete);
  P::saveState(db, run);
  CheckInToday today = P::loadToday(db);
  // With yesterday's finished run set aside, the view still offers the eight steps with none done,
  // and next() points to the first.
  EXPECT_FALSE(today.state);
  EXPECT_EQ(today.steps.size(), 8u);
  EXPECT_EQ(today.doneCount(), 0);
  ASSERT_TRUE(today.next());
  EXPECT_EQ(today.next()->id, "update_bank");

  // The date of startedAt decides: 00:05 on 5 June falls on the clock's day, so the same finished
  // run now counts.
  run.startedAt = QDateTime::fromMSecsSinceEpoch(localMs(2024, 6, 5, 0, 5));
  P::saveState(db, run);
  today = P::loadToday(db);
  ASSERT_TRUE(today.state);
  EXPECT_EQ(today.doneCount(), 8);
  EXPECT_FALSE(today.next());
}

// The stored date is compared with the clock's local date: yesterday adds one, today leaves the
// count alone, and a gap, a later date or an unreadable one starts again at 1.
TEST_F(CheckupTest, TheStreakCountsCalendarDays) {
  // Across the spring-forward night (2024-03-10 has 23 hours in New York).
  struct Case {
    const char* name;
    std::optional<QString> lastDate;
    std::optional<QString> streak;
    int expected;
  };
  for (const Case& c : {Case{"first ever", std::nullopt, std::nullopt, 1},
                        Case{"next day over the clock change", "2024-03-10", "4", 5},
                        Case{"same day", "2024-03-11", "4", 4}, Case{"same day at zero", "2024-03-11", "0", 0},
                        Case{"a gap", "2024-03-08", "4", 1}, Case{"in the future", "2024-03-12", "4", 1},
                        Case{"unparsable", "last week", "4", 1}, Case{"streak not a number", "2024-03-10", "x", 1}}) {
    // Half past midnight after the short day: 24 hours earlier is 23:30 on 9 March, so subtracting
    // a fixed day length would miss 10 March and break the streak. Comparing dates gives 4 + 1 =
    // 5.
    clock.set(localMs(2024, 3, 11, 0, 30));
    // Both keys are set afresh for each case, because recordCompletion moves the date to today and
    // would turn the next case into a same-day one.
    config().setValue(P::kLastDateKey, c.lastDate);
    config().setValue(P::kStreakKey, c.streak);
    P::recordCompletion(db);
    EXPECT_EQ(P::loadStreak(db), c.expected) << c.name;
    EXPECT_EQ(stored(P::kLastDateKey), QString("2024-03-11")) << c.name;
  }
}

}  // namespace
}  // namespace cw::test
