/*
 * Runs the quest pass over a real test database and reads back which quests it showed or
 * completed. A test inserts rows through the fixture's helpers, calls pass() and looks at
 * quest_state, whose rows exist from the start. The pass handles the week number first, then
 * unlocks, then base quests, then the track rules one by one, and what it wrote stays when a later
 * step throws. Completions persist between passes, so a test that wants to see a rule fail
 * afterwards must clear them first. A table of cases then tries the track rules at and just past
 * their bounds, and the closing tests cover the quest texts.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <cmath>

#include "core/app_session.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/quest_dao.h"
#include "core/security/crypto.h"
#include "daos_accounts/dao_fixture.h"
#include "features/quests/quest_education.h"
#include "features/quests/quest_provider.h"
#include "support/new_york_time.h"

namespace cw::test {
namespace {

// A fixed 24 hours, not a calendar day. Stepping back over a clock change moves the local hour by
// one, which is harmless from the noon start but would change the date near midnight.
constexpr qint64 kDay = 86'400'000;

class QuestPassTest : public DaoTest {
 protected:
  void SetUp() override {
    // The expected weeks, months and midnights are written for New York. The assertion is fatal,
    // so a test body does not run when the zone is not in place.
    ASSERT_TRUE(kNewYorkTimeZone);
    // Noon on a Sunday in the middle of June, so that steps of whole days back stay well inside
    // their dates and the current month has days on both sides of now.
    clock.set(localMs(2025, 6, 15, 12));
  }

  QuestStateData quest(const QString& id) {
    // The result is dereferenced at once, so the id must belong to a stored quest row.
    return *db.selectOne<QuestStateData>(QStringLiteral("WHERE quest_id = ?"), {id});
  }
  bool done(const QString& id) { return quest(id).completed == 1; }
  bool shown(const QString& id) { return quest(id).isVisible == 1; }
  // The PIN question is a callback that reads pinSet when asked, so a test may change the field at
  // any point before its pass.
  void pass() { QuestProvider::initializeOnAppLaunch(db, [this] { return pinSet; }); }
  void config(const QString& key, const QString& value) { db.dao<AppConfigDao>().setValue(key, value); }

  // An expense recorded at `recorded` (its own date far away, so only the
  // recorded time can matter).
  void recorded(double amount, qint64 recorded, bool viaCreatedTs = true) {
    // The last argument is last_modified. By default it is set to 2001 and created_ts carries the
    // wanted time, which also proves that created_ts wins; with viaCreatedTs false, created_ts is
    // left unset and last_modified has to serve.
    auto e = ExpensesCompanion::insert(QStringLiteral("e%1").arg(++seq), "Shop", amount, localMs(2001, 1, 1),
                                       viaCreatedTs ? localMs(2001, 1, 1) : recorded);
    if (viaCreatedTs) e.createdTs = std::optional<qint64>(recorded);
    db.insert(e);
  }
  void income(double net, qint64 payDate) {
    // The same figure fills both amounts, so a case does not depend on which of the two a rule
    // reads.
    db.insert(IncomePeriodsCompanion::insert(QStringLiteral("i%1").arg(++seq), net, net, "salary", payDate,
                                             clock.now()));
  }
  void goal(const QString& id, double target) {
    db.insert(FinanceGoalsCompanion::insert(id, "Goal " + id, target, clock.now()));
  }
  void entry(double amount, const QString& direction, const std::optional<QString>& goalId = {}) {
    // Amounts are passed as positive numbers, and the direction "in" or "out" decides whether they
    // raise or lower the savings. Without a goal id the entry counts only to the overall total.
    auto e = SavingsEntriesCompanion::insert(QStringLiteral("s%1").arg(++seq), amount, direction, "acct",
                                             clock.now() - kDay, clock.now());
    e.goalId = goalId;
    db.insert(e);
  }
  void loan(double principal, double balance) {
    db.insert(LoansCompanion::insert(QStringLiteral("l%1").arg(++seq), "Loan", principal, balance, clock.now()));
  }
  void loanPayment() {
    // The payment refers to a loan id that loan() never creates, as its ids carry a number. The
    // three-payments rule counts payment rows, so no loan row is needed.
    db.insert(LoanPaymentsCompanion::insert(QStringLiteral("lp%1").arg(++seq), "l", 50, clock.now(), clock.now()));
  }
  void bankBalance(double balance) {
    const QString id = QStringLiteral("b%1").arg(++seq);
    db.insert(BankAccountsCompanion::insert(id, "Checking", clock.now()));
    // Net worth is read from snapshots, so the account alone would not be enough. The snapshot is
    // dated a day back but recorded now.
    db.insert(BankSnapshotsCompanion::insert(id + "-s", id, balance, clock.now() - kDay, clock.now()));
  }

  bool pinSet = false;
  // Shared by the insert helpers, so ids stay unique within a test whichever helpers it mixes.
  int seq = 0;
};

const QStringList kBase = {"base_set_pin", "base_add_bank", "base_log_expense", "base_log_income"};

std::vector<QuestStateData> allRows(AppDatabase& db) { return db.select<QuestStateData>(); }

TEST_F(QuestPassTest, AFreshDatabaseWithoutPinStoresTheWeekAndCompletesNothing) {
  pass();
  // The fixture's date, 15 June 2025, falls in week 24 by the pass's own numbering.
  EXPECT_EQ(db.dao<AppConfigDao>().getValue("quest_week_number"), QStringLiteral("24"));
  int shownCount = 0;
  for (const QuestStateData& r : allRows(db)) {
    EXPECT_EQ(r.completed, 0) << r.questId.toStdString();
    if (r.isVisible == 1) {
      ++shownCount;
      EXPECT_TRUE(r.questType == kQuestTypeBase || r.questType == kQuestTypeTrack) << r.questId.toStdString();
    }
  }
  // The 4 base quests and the 25 track quests. The other types start hidden, and progress() counts
  // only visible quests, hence the same 29 below.
  EXPECT_EQ(shownCount, 29);
  EXPECT_EQ(db.dao<QuestDao>().progress(), (QuestProgress{0, 29}));
  // The weekly rows took the week number in the reset.
  EXPECT_EQ(quest("weekly_update_bank").weekNumber, std::optional<qint64>(24));
}

TEST_F(QuestPassTest, BaseQuestsFollowTheirTablesAndThePinQuestion) {
  // Each base quest has its own source: this flag, a bank account, an expense and a paycheck. One
  // of each completes all four.
  pinSet = true;
  db.insert(BankAccountsCompanion::insert("b", "Checking", clock.now()));
  recorded(5, clock.now());
  income(100, clock.now());
  pass();
  for (const QString& id : kBase) EXPECT_TRUE(done(id)) << id.toStdString();
}

TEST_F(QuestPassTest, HiddenRowsNeverCount) {
  recorded(5, clock.now());
  db.insert(CreditCardsCompanion::insert("card", "Visa", clock.now()));
  // Rows are inserted visible, so hiding is a second step. The hidden card must not unlock the
  // card quest either.
  db.customStatement("UPDATE expenses SET is_hidden = 1");
  db.customStatement("UPDATE credit_cards SET is_hidden = 1");
  pass();
  EXPECT_FALSE(done("base_log_expense"));
  EXPECT_FALSE(done("track_starter_expense"));
  EXPECT_FALSE(shown("cc_log_first_charge"));
}

TEST_F(QuestPassTest, AHiddenExpenseLaterLeavesACompletionInPlace) {
  recorded(5, clock.now());
  pass();
  ASSERT_TRUE(done("track_starter_expense"));
  db.customStatement("UPDATE expenses SET is_hidden = 1");
  // The expense is gone from view, but the pass only adds marks for such quests and does not take
  // one back when its rule stops holding.
  pass();
  EXPECT_TRUE(done("track_starter_expense"));
}

TEST_F(QuestPassTest, UnlockShowsOnceAndCompletesWhetherShownOrNot) {
  // A charge without any card: its quest completes while still hidden.
  db.insert(CcChargesCompanion::insert("c1", "no-card", "Store", 12, clock.now(), clock.now()));
  config("ai_access_level", "banks_only");
  // The charge completes the first quest and unlocks the reconcile quest, while showing the first
  // one takes a visible card, which is missing. Completion and visibility are therefore
  // independent, and "banks_only" is too low a level for the AI quest.
  pass();
  EXPECT_TRUE(done("cc_log_first_charge"));
  EXPECT_FALSE(shown("cc_log_first_charge"));
  EXPECT_TRUE(shown("cc_reconcile_payment"));
  EXPECT_FALSE(done("cc_reconcile_payment"));
  EXPECT_FALSE(shown("ai_ask_spending"));

  config("ai_access_level", "full");
  // An investment account without a snapshot and a goal without an entry unlock their quests but
  // do not complete them. The loan comes with a payment, so its first-payment quest is shown and
  // done in the same pass.
  db.insert(InvestmentAccountsCompanion::insert("inv", "Brokerage", clock.now()));
  loan(1000, 900);
  loanPayment();
  goal("g", 100);
  pass();
  EXPECT_TRUE(shown("ai_ask_spending"));
  EXPECT_TRUE(shown("ai_ask_payoff"));
  EXPECT_TRUE(shown("invest_first_snapshot"));
  EXPECT_FALSE(done("invest_first_snapshot"));
  EXPECT_TRUE(shown("loan_first_payment"));
  EXPECT_TRUE(done("loan_first_payment"));
  EXPECT_TRUE(shown("loan_payoff_calc"));
  EXPECT_FALSE(done("loan_payoff_calc"));  // no rule completes it
  EXPECT_TRUE(shown("goal_first_transfer"));
  EXPECT_FALSE(done("goal_first_transfer"));

  // Lowering the level later hides nothing.
  config("ai_access_level", "minimal");
  // Unlocking works in one direction: the pass shows a quest when its condition holds and leaves
  // it shown when the condition ends.
  pass();
  EXPECT_TRUE(shown("ai_ask_spending"));
  EXPECT_FALSE(done("ai_ask_spending"));
}

TEST_F(QuestPassTest, WeeklyQuestsShowOnlyForTheExactWordTrue) {
  const QStringList weekly = {"weekly_update_bank", "weekly_review_cc", "weekly_log_income"};
  struct Case {
    std::optional<QString> value;
    bool shows;
  };
  // The second "true" follows a value that hides the quests, so the list proves they can come
  // back. Unlike unlocked quests, weekly ones are hidden again as soon as the setting differs,
  // even by case or a leading space.
  const Case cases[] = {{QStringLiteral("true"), true}, {QStringLiteral("TRUE"), false}, {QStringLiteral("true"), true},
                        {QStringLiteral("1"), false},   {QStringLiteral(" true"), false}, {std::nullopt, false}};
  for (const Case& c : cases) {
    // Goes to the DAO directly because config() takes a plain string and could not store the
    // absent value of the last case.
    db.dao<AppConfigDao>().setValue("weekly_tasks_enabled", c.value);
    pass();
    for (const QString& id : weekly)
      EXPECT_EQ(shown(id), c.shows) << c.value.value_or("<none>").toStdString() << " " << id.toStdString();
    EXPECT_FALSE(done(weekly.front()));
  }
}

TEST_F(QuestPassTest, WeekNumbersFollowTheDayOfTheYearNotTheIsoCalendar) {
  struct Case {
    QDateTime at;
    int week;
  };
  // The numbers agree with (day of year - weekday + 10) / 7 rounded down, Monday being 1: 15 June
  // 2025 is day 166 and a Sunday, so 169 / 7 gives 24. Near New Year this departs from the ISO
  // calendar, which puts 1 January 2021 in week 53 and 30 December 2024 in week 1.
  const Case cases[] = {
      {QDateTime(QDate(2020, 12, 31), QTime(12, 0)), 53}, {QDateTime(QDate(2021, 1, 1), QTime(0, 0)), 0},
      {QDateTime(QDate(2021, 1, 3), QTime(23, 59)), 0},   {QDateTime(QDate(2021, 1, 4), QTime(0, 0)), 1},
      {QDateTime(QDate(2025, 6, 15), QTime(12, 0)), 24},  {QDateTime(QDate(2024, 12, 30), QTime(9, 0)), 53},
      {QDateTime(QDate(2026, 1, 1), QTime(9, 0)), 1},     {QDateTime(QDate(2027, 1, 1), QTime(9, 0)), 0},
      // Whole 24-hour periods, not calendar days: after the spring change
      // the first hour of a day still counts to the day before.
      {QDateTime(QDate(2026, 3, 9), QTime(0, 30)), 10},   {QDateTime(QDate(2026, 3, 9), QTime(1, 30)), 11},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QuestProvider::isoWeekNumber(c.at), c.week) << c.at.toString(Qt::ISODate).toStdString();
}

TEST_F(QuestPassTest, AYearEndResetsTheWeeklyQuestsEachTimeTheNumberChanges) {
  config("weekly_tasks_enabled", "true");
  // Marks the weekly quests as done, moves the clock and runs a pass; true means that the pass
  // cleared both the mark and its time. No paycheck exists here, so the pass cannot set the mark
  // again itself.
  auto reopenedAfterPass = [&](const QDateTime& at) {
    db.customStatement("UPDATE quest_state SET completed = 1, completed_at = 5 WHERE quest_type = 'weekly'");
    clock.set(at.toMSecsSinceEpoch());
    pass();
    return !done("weekly_log_income") && !quest("weekly_log_income").completedAt;
  };
  EXPECT_TRUE(reopenedAfterPass(QDateTime(QDate(2020, 12, 28), QTime(9, 0))));   // first pass: none stored
  EXPECT_FALSE(reopenedAfterPass(QDateTime(QDate(2020, 12, 30), QTime(9, 0))));  // still 53
  // A reset needs only a different number, not a higher one. Monday 28 December and Friday 1
  // January lie in one calendar week, yet the quests reopen on both days.
  EXPECT_TRUE(reopenedAfterPass(QDateTime(QDate(2021, 1, 1), QTime(9, 0))));     // 53 -> 0
  EXPECT_FALSE(reopenedAfterPass(QDateTime(QDate(2021, 1, 2), QTime(9, 0))));
  EXPECT_TRUE(reopenedAfterPass(QDateTime(QDate(2021, 1, 4), QTime(9, 0))));  // 0 -> 1
  EXPECT_EQ(quest("weekly_log_income").weekNumber, std::optional<qint64>(1));
  EXPECT_EQ(db.dao<AppConfigDao>().getValue("quest_week_number"), QStringLiteral("1"));

  // 5 January is still in week 1, so with a readable stored value nothing would reset. Unreadable
  // text counts as a changed week.
  config("quest_week_number", "not a number");
  EXPECT_TRUE(reopenedAfterPass(QDateTime(QDate(2021, 1, 5), QTime(9, 0))));
}

TEST_F(QuestPassTest, RecordedTimeIsCreatedTsElseLastModifiedNeverTheDate) {
  // Seven days recorded through last_modified alone.
  for (int i = 0; i < 7; ++i) recorded(5, clock.now() - i * kDay, false);
  // Expenses dated on many days but recorded today add no day.
  for (int i = 0; i < 10; ++i) {
    // These rows have no created_ts and a last_modified of now, so all ten fall on today, which
    // the loop above has already covered.
    auto e = ExpensesCompanion::insert(QStringLiteral("dated%1").arg(i), "Shop", 1, clock.now() - (20 + i) * kDay,
                                       clock.now());
    db.insert(e);
  }
  pass();
  EXPECT_TRUE(done("track_builder_7days"));
  EXPECT_FALSE(done("track_builder_30days"));
}

TEST_F(QuestPassTest, ManyExpensesOnOneDayCountOnce) {
  // One minute apart from noon back to 11:31, so thirty different times share one local date.
  for (int i = 0; i < 30; ++i) recorded(1, clock.now() - i * 60'000);
  pass();
  EXPECT_TRUE(done("track_starter_expense"));
  EXPECT_FALSE(done("track_builder_7days"));
  EXPECT_FALSE(done("track_builder_30days"));
}

TEST_F(QuestPassTest, OutEntriesLowerTheSavedTotals) {
  recorded(500, clock.now());  // spending of the last 30 days
  entry(600, "in");
  entry(200, "out");
  // The goal's own entries count both to the goal and to the overall savings, which is why they
  // appear in the sum worked out below.
  goal("g", 1000);
  entry(300, "in", QStringLiteral("g"));
  entry(100, "out", QStringLiteral("g"));
  pass();
  // S = 600 - 200 + 300 - 100 = 600 >= 500; the goal holds 200 of 1000.
  EXPECT_TRUE(done("track_manager_emergency"));
  EXPECT_FALSE(done("track_builder_goal25"));
  // Brings the total down from 600 to 450, under the 500 spent, without changing the goal.
  entry(150, "out");
  pass();
  EXPECT_TRUE(done("track_manager_emergency"));  // completions stay
  // Without clearing the marks the earlier completion would hide that the rule no longer holds.
  db.customStatement("UPDATE quest_state SET completed = 0");
  pass();
  EXPECT_FALSE(done("track_manager_emergency"));  // 450 < 500
}

TEST_F(QuestPassTest, EveryPassCompletesAgainAndMovesTheTime) {
  recorded(5, clock.now());
  pass();
  const qint64 first = *quest("track_starter_expense").completedAt;
  clock.advance(60'000);
  pass();
  // The time is that of the latest pass in which the rule held, not of the first completion, so it
  // cannot be read as the day the quest was won.
  EXPECT_EQ(quest("track_starter_expense").completedAt, std::optional<qint64>(first + 60'000));
  EXPECT_EQ(quest("track_starter_expense").lastModified, first + 60'000);
}

TEST_F(QuestPassTest, AFailingStepKeepsWhatEarlierStepsWrote) {
  db.insert(CreditCardsCompanion::insert("card", "Visa", clock.now()));
  recorded(5, clock.now());
  // Makes the loan query of the unlock step throw. The card unlock comes before it and must
  // survive, so the pass cannot be one transaction that rolls back as a whole.
  db.customStatement("ALTER TABLE loans RENAME TO loans_elsewhere");
  EXPECT_ANY_THROW(pass());
  EXPECT_TRUE(db.dao<AppConfigDao>().getValue("quest_week_number"));
  EXPECT_TRUE(shown("cc_log_first_charge"));
  EXPECT_FALSE(done("base_log_expense"));  // a later step never ran
}

TEST_F(QuestPassTest, AFailingRuleKeepsTheMarksOfTheRulesBeforeIt) {
  recorded(5, clock.now());
  // Three payments in all, enough for rule 9. Its missing mark below therefore shows that the rule
  // was never reached, not that it did not hold.
  loanPayment();
  for (int i = 0; i < 2; ++i) loanPayment();
  db.customStatement("ALTER TABLE subscriptions RENAME TO subscriptions_elsewhere");  // rule 8 fails
  EXPECT_ANY_THROW(pass());
  EXPECT_TRUE(done("base_log_expense"));
  EXPECT_TRUE(done("track_starter_expense"));  // rule 1
  EXPECT_FALSE(done("track_manager_loan3"));   // rule 9 never ran
}

TEST_F(QuestPassTest, StartedWithoutWaitingRunsLaterAndSwallowsAFailure) {
  KeyBytes key = crypto::randomKey();
  // The database is opened with the key before the key is moved into the session. This is a second
  // database beside the fixture's, because startWithoutWaiting takes none as an argument and works
  // on the session's.
  auto shared = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(key->toByteArray(), dir.file("s.db")));
  AppSession::initialize(shared, std::move(key));
  shared->insert(ExpensesCompanion::insert("e", "Shop", 5, clock.now(), clock.now()));
  bool asked = false;
  QuestProvider::startWithoutWaiting([&asked] {
    asked = true;
    return true;
  });
  // The call only queues the pass; the PIN question is first asked once the event loop runs in
  // pumpEvents().
  EXPECT_FALSE(asked);  // nothing ran yet
  pumpEvents();
  EXPECT_TRUE(asked);
  auto row = shared->selectOne<QuestStateData>("WHERE quest_id = 'base_set_pin'");
  EXPECT_EQ(row->completed, 1);

  shared->customStatement("UPDATE quest_state SET completed = 0");
  // The PIN question belongs to the base step, so the throw ends the pass before the expense quest
  // is marked, although an expense exists that would complete it.
  QuestProvider::startWithoutWaiting([]() -> bool { throw std::runtime_error("store unreachable"); });
  pumpEvents();  // the failure stays inside the pass, which ends at its step
  EXPECT_EQ(shared->selectOne<QuestStateData>("WHERE quest_id = 'base_log_expense'")->completed, 0);
  // The session is reached through static calls and outlives the test body, so it is cleared
  // before another test starts.
  AppSession::clear();
}

// Declared ahead because the two types need each other: a case's setup takes the test by
// reference, and the test class has RuleCase as its parameter type.
class QuestRuleTest;

// One rule at and just past its bound.
struct RuleCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // or underscores.
  const char* name;
  const char* quest;
  // The expected state after a single pass. False cases matter as much as true ones, as they pin
  // down the other side of the bound.
  bool holds;
  std::function<void(QuestRuleTest&)> setup;
};

// The setups are free lambdas, not members, so they cannot call the fixture's protected helpers.
// The using declarations make those helpers public here.
class QuestRuleTest : public QuestPassTest, public ::testing::WithParamInterface<RuleCase> {
 public:
  // Gives the cases the fixture's helpers.
  using QuestPassTest::bankBalance;
  using QuestPassTest::config;
  using QuestPassTest::entry;
  using QuestPassTest::goal;
  using QuestPassTest::income;
  using QuestPassTest::loan;
  using QuestPassTest::loanPayment;
  using QuestPassTest::recorded;
  qint64 now() const { return clock.now(); }
  AppDatabase& database() { return db; }
  // Hides the table's first row by id.
  void hideOne(const QString& table) {
    // MIN compares ids as text, so "s10" comes before "s2". In the cases below the table holds few
    // rows and the lowest id is the first one inserted.
    db.customStatement("UPDATE " + table + " SET is_hidden = 1 WHERE id = (SELECT MIN(id) FROM " + table + ")");
  }
};

TEST_P(QuestRuleTest, HoldsExactlyAtItsBound) {
  GetParam().setup(*this);
  pass();
  EXPECT_EQ(done(QString::fromLatin1(GetParam().quest)), GetParam().holds);
}

// Monthly figures: the clock is 15 June 2025, so the month is June.
qint64 june10() { return localMs(2025, 6, 10, 9); }
// The last minute of the previous month, yet only about two weeks before now: outside the month's
// figures but inside those of the last 30 days.
qint64 may31() { return localMs(2025, 5, 31, 23, 59); }
qint64 may10() { return localMs(2025, 5, 10, 9); }

// Records one small expense on each of n days, starting today and going back. A larger step
// spreads the days out, for rules that do not need them close together.
void days(QuestRuleTest& t, int n, qint64 step = kDay) {
  for (int i = 0; i < n; ++i) t.recorded(2, t.now() - i * step);
}

const RuleCase kRules[] = {
    {"SevenDays", "track_builder_7days", true, [](QuestRuleTest& t) { days(t, 7); }},
    {"SixDaysManyExpenses", "track_builder_7days", false,
     [](QuestRuleTest& t) {
       // 24 expenses on the same six dates, so a rule that counted rows instead of days would pass
       // wrongly.
       for (int k = 0; k < 4; ++k) days(t, 6);
     }},
    {"SeventhDayExactlyTenDaysBack", "track_builder_7days", true,
     [](QuestRuleTest& t) {
       days(t, 6);
       // The first six days are today and the five before it. A time exactly ten days back is
       // still inside the window, and the next case moves it out by one millisecond.
       t.recorded(2, t.now() - 10 * kDay);
     }},
    {"SeventhDayJustOutside", "track_builder_7days", false,
     [](QuestRuleTest& t) {
       days(t, 6);
       t.recorded(2, t.now() - 10 * kDay - 1);
     }},
    {"ThirtyDays", "track_builder_30days", true, [](QuestRuleTest& t) { days(t, 30, 3 * kDay); }},
    {"TwentyNineDays", "track_builder_30days", false, [](QuestRuleTest& t) { days(t, 29, 3 * kDay); }},
    // Years apart, and two on the first and the last minute of each day: the days
    // are found one seek at a time from each next midnight on.
    {"ThirtyDaysYearsApart", "track_builder_30days", true, [](QuestRuleTest& t) { days(t, 30, 200 * kDay); }},
    {"TwentyNineDaysEachAtBothEnds", "track_builder_30days", false,
     [](QuestRuleTest& t) {
       // 58 expenses on 29 dates. Counting a date twice, or skipping from one expense to the next
       // instead of to the next midnight, would push the count past 30.
       for (int i = 1; i <= 29; ++i) {
         const QDate d = QDate(2025, 6, 15).addDays(-40 * i);
         t.recorded(2, localMs(d.year(), d.month(), d.day()));
         t.recorded(2, localMs(d.year(), d.month(), d.day(), 23, 59));
       }
     }},
    // Recorded long before the figures' 60 days: still an expense.
    {"AnOldExpenseStillCounts", "track_starter_expense", true,
     [](QuestRuleTest& t) { t.recorded(2, t.now() - 3000 * kDay); }},
    {"GoalAtAQuarter", "track_builder_goal25", true,
     [](QuestRuleTest& t) {
       t.goal("g", 1000);
       t.entry(250, "in", QStringLiteral("g"));
     }},
    {"GoalJustUnderAQuarter", "track_builder_goal25", false,
     [](QuestRuleTest& t) {
       t.goal("g", 1000);
       t.entry(249.99, "in", QStringLiteral("g"));
     }},
    {"GoalWithoutTarget", "track_builder_goal25", false,
     [](QuestRuleTest& t) {
       // 100 saved is more than a quarter of zero, so a goal without a target has to be skipped
       // explicitly or it would complete the quest.
       t.goal("g", 0);
       t.entry(100, "in", QStringLiteral("g"));
     }},
    {"ThreeLoanPayments", "track_manager_loan3", true,
     [](QuestRuleTest& t) {
       for (int i = 0; i < 3; ++i) t.loanPayment();
     }},
    {"TwoLoanPayments", "track_manager_loan3", false,
     [](QuestRuleTest& t) {
       for (int i = 0; i < 2; ++i) t.loanPayment();
     }},
    {"EmergencyFundCoversTheMonth", "track_manager_emergency", true,
     [](QuestRuleTest& t) {
       t.recorded(500, t.now() - 30 * kDay);
       // If this row were counted, the spending would be 600 and the fund of 500 would not cover
       // it.
       t.recorded(100, t.now() - 30 * kDay - 1);  // outside the 30 days
       t.entry(500, "in");
     }},
    {"EmergencyFundJustShort", "track_manager_emergency", false,
     [](QuestRuleTest& t) {
       t.recorded(500, t.now());
       t.entry(499.99, "in");
     }},
    {"EmergencyFundWithoutSpending", "track_manager_emergency", false, [](QuestRuleTest& t) { t.entry(10, "in"); }},
    {"SpendingEqualsIncome", "track_manager_budget", false,
     [](QuestRuleTest& t) {
       t.income(1000, june10());
       // Spending has to stay strictly below income; breaking even is not enough.
       t.recorded(1000, june10());
     }},
    {"SpendingUnderIncome", "track_manager_budget", true,
     [](QuestRuleTest& t) {
       t.income(1000, june10());
       t.recorded(999.99, june10());
       t.recorded(50, may31());  // last month's spending is not this month's
     }},
    {"NoIncomeThisMonth", "track_manager_budget", false, [](QuestRuleTest& t) { t.income(1000, may31()); }},
    {"SavingsRateExactlyTenPercent", "track_builder_savings_rate", true,
     [](QuestRuleTest& t) {
       t.income(1000, june10());
       // (1,000 - 900) / 1,000 is exactly 10 percent, and the bound is included. One cent more
       // spending fails the next case.
       t.recorded(900, june10());
     }},
    {"SavingsRateJustUnder", "track_builder_savings_rate", false,
     [](QuestRuleTest& t) {
       t.income(1000, june10());
       t.recorded(900.01, june10());
     }},
    {"SavingsRateWithoutIncome", "track_builder_savings_rate", false,
     [](QuestRuleTest& t) { t.income(1000, may31()); }},
    // The figures add the ranges their bounds cut the recorded times into:
    // before the month, in it up to now, later in it, and after it.
    {"MonthSpendingFromEachRangeUnderIncome", "track_manager_budget", true,
     [](QuestRuleTest& t) {
       t.income(1000, june10());
       t.recorded(400, june10());
       // Later than now but still in June, so it belongs to the month: 400 + 599.99 = 999.99, just
       // under the income. Counting either 50 would exceed it.
       t.recorded(599.99, localMs(2025, 6, 30, 23, 59));  // later this month
       t.recorded(50, localMs(2025, 7, 1));                // next month
       t.recorded(50, may31());
     }},
    {"MonthSpendingFromEachRangeReachesIncome", "track_manager_budget", false,
     [](QuestRuleTest& t) {
       t.income(1000, june10());
       t.recorded(400, june10());
       t.recorded(600, localMs(2025, 6, 30, 23, 59));
     }},
    {"EmergencyFundCoversEachRange", "track_manager_emergency", true,
     [](QuestRuleTest& t) {
       // The 30-day figure has a lower bound but no upper one, so expenses recorded after now
       // count too: 200 + 200 + 60 + 40 = 500.
       t.recorded(200, localMs(2025, 5, 20));
       t.recorded(200, june10());
       t.recorded(60, localMs(2025, 6, 20));
       t.recorded(40, localMs(2025, 7, 2));
       t.entry(500, "in");
     }},
    {"EmergencyFundShortOfEachRange", "track_manager_emergency", false,
     [](QuestRuleTest& t) {
       t.recorded(200, localMs(2025, 5, 20));
       t.recorded(200, june10());
       t.recorded(60, localMs(2025, 6, 20));
       t.recorded(40, localMs(2025, 7, 2));
       // One cent below the same 500. Dropping any of the four ranges would make this case pass
       // wrongly.
       t.entry(499.99, "in");
     }},
    {"SixMonthsFromBothSidesOfThirtyDays", "track_wealth_6mo", true,
     [](QuestRuleTest& t) {
       t.recorded(100, t.now() - 59 * kDay);
       t.recorded(60, t.now() - 30 * kDay);
       t.recorded(40, localMs(2025, 6, 20));  // X = 200 / 2 * 6 = 600
       t.entry(600, "in");
     }},
    {"SixMonthsShortFromBothSidesOfThirtyDays", "track_wealth_6mo", false,
     [](QuestRuleTest& t) {
       t.recorded(100, t.now() - 59 * kDay);
       t.recorded(60, t.now() - 30 * kDay);
       t.recorded(40, localMs(2025, 6, 20));
       t.entry(599.99, "in");
     }},
    {"SevenDaysIncludingLaterOnes", "track_builder_7days", true,
     [](QuestRuleTest& t) {
       // Five days up to today and two later ones make seven, so the day window is open towards
       // the future as well.
       days(t, 5);
       t.recorded(2, t.now() + kDay);
       t.recorded(2, t.now() + 40 * kDay);
     }},
    {"LoanAtOneCent", "track_wealth_debtfree", true, [](QuestRuleTest& t) { t.loan(1000, 0.01); }},
    {"LoanJustAbove", "track_wealth_debtfree", false, [](QuestRuleTest& t) { t.loan(1000, 0.02); }},
    {"SixMonthsCovered", "track_wealth_6mo", true,
     [](QuestRuleTest& t) {
       // Exactly 60 days back is still inside the window. Without this row there would be no
       // spending to measure the savings against.
       t.recorded(200, t.now() - 60 * kDay);  // X = 200 / 2 * 6 = 600
       t.entry(600, "in");
     }},
    {"SixMonthsJustShort", "track_wealth_6mo", false,
     [](QuestRuleTest& t) {
       t.recorded(200, t.now() - 59 * kDay);
       t.entry(599.99, "in");
     }},
    {"NetWorthZero", "track_wealth_positive", false, [](QuestRuleTest& t) { t.bankBalance(0); }},
    {"NetWorthAboveZero", "track_wealth_positive", true, [](QuestRuleTest& t) { t.bankBalance(0.01); }},
    {"QuarterPaidDown", "track_manager_paydown", true, [](QuestRuleTest& t) { t.loan(1000, 750); }},
    {"JustUnderAQuarterPaidDown", "track_manager_paydown", false, [](QuestRuleTest& t) { t.loan(1000, 750.01); }},
    {"PrincipalZeroSkipped", "track_manager_paydown", false, [](QuestRuleTest& t) { t.loan(0, -5); }},
    {"BudgetTargetEmpty", "track_starter_budget", false, [](QuestRuleTest& t) { t.config("budget_income_target", ""); }},
    {"BudgetTargetSet", "track_starter_budget", true, [](QuestRuleTest& t) { t.config("budget_income_target", "1"); }},
    {"InvestmentSnapshotShowsNetWorth", "track_starter_networth", true,
     [](QuestRuleTest& t) {
       t.database().insert(InvestmentSnapshotsCompanion::insert("s", "inv", 10, t.now(), t.now()));
     }},
    {"InactiveSubscription", "track_builder_sub", true,
     [](QuestRuleTest& t) {
       // A subscription that is no longer active still counts for its quest; only hidden rows are
       // left out.
       auto s = SubscriptionsCompanion::insert("sub", "Stream", 9.99, t.now());
       s.isActive = 0;
       t.database().insert(s);
     }},
    {"FourOhOneK", "track_manager_invest", true,
     [](QuestRuleTest& t) {
       t.database().insert(
           FourOhOneKContributionsCompanion::insert("k", "inv", 100, t.now() - 14 * kDay, t.now(), t.now()));
     }},
    // FIRE: A is last month's 100, so F = 30,000.
    {"SpendingOnlyThisMonthGivesNoAverage", "track_fire_calc", false,
     [](QuestRuleTest& t) { t.recorded(100, june10()); }},
    {"AverageAboveZero", "track_wealth_fire_calc", true, [](QuestRuleTest& t) { t.recorded(100, may10()); }},
    {"NetWorthEqualsFire", "track_fire_fi", true,
     [](QuestRuleTest& t) {
       // The expense must lie in an earlier month, since the current one gives no average. F is
       // 300 times the monthly average, and a net worth equal to it already qualifies.
       t.recorded(100, may10());
       t.bankBalance(30000);
     }},
    {"NetWorthJustUnderFire", "track_fire_fi", false,
     [](QuestRuleTest& t) {
       t.recorded(100, may10());
       t.bankBalance(29999.99);
     }},
    {"HalfOfFire", "track_fire_50pct", true,
     [](QuestRuleTest& t) {
       t.recorded(100, may10());
       t.bankBalance(15000);
     }},
    {"QuarterOfFire", "track_wealth_fire25", true,
     [](QuestRuleTest& t) {
       t.recorded(100, may10());
       // A quarter of 30,000. The later case with 7,499.99 tests the same share through the other
       // quest that uses it.
       t.bankBalance(7500);
     }},
    {"JustUnderAQuarterOfFire", "track_fire_25pct", false,
     [](QuestRuleTest& t) {
       t.recorded(100, may10());
       t.bankBalance(7499.99);
     }},
    {"TenthOfFire", "track_fire_10pct", true,
     [](QuestRuleTest& t) {
       t.recorded(100, may10());
       t.bankBalance(3000);
     }},
    {"NoFireNumberWithWealth", "track_fire_10pct", false, [](QuestRuleTest& t) { t.bankBalance(1e9); }},
    // The single figures of the track rules are read in one query: each still
    // counts its own table's visible rows only.
    {"TwoLoanPaymentsAndAHiddenOne", "track_manager_loan3", false,
     [](QuestRuleTest& t) {
       for (int i = 0; i < 3; ++i) t.loanPayment();
       t.hideOne("loan_payments");
     }},
    {"OnlyAHiddenSubscription", "track_builder_sub", false,
     [](QuestRuleTest& t) {
       t.database().insert(SubscriptionsCompanion::insert("sub", "Stream", 9.99, t.now()));
       t.hideOne("subscriptions");
     }},
    {"AHiddenEntryLeavesTheFundShort", "track_manager_emergency", false,
     [](QuestRuleTest& t) {
       t.recorded(500, t.now());
       t.entry(499.99, "in");
       t.entry(100, "in");
       // Hides the 499.99 entry and leaves 100 against 500 of spending. With both visible the fund
       // would hold 599.99 and pass.
       t.hideOne("savings_entries");
     }},
    {"AHiddenPaycheckIsNoMonthIncome", "track_manager_budget", false,
     [](QuestRuleTest& t) {
       t.income(1000, june10());
       t.hideOne("income_periods");
       t.recorded(10, june10());
     }},
    {"AHiddenPaycheckIsNoPaycheck", "track_starter_paycheck", false,
     [](QuestRuleTest& t) {
       t.income(1000, june10());
       t.hideOne("income_periods");
     }},
    {"AHiddenGoalIsNoGoal", "track_starter_goal", false,
     [](QuestRuleTest& t) {
       t.goal("g", 1000);
       t.hideOne("finance_goals");
     }},
    {"OnlyAHiddenSnapshot", "track_starter_networth", false,
     [](QuestRuleTest& t) {
       t.bankBalance(10);
       // The bank account itself stays visible, so this shows that the quest depends on the
       // snapshot and not on the account.
       t.hideOne("bank_snapshots");
     }},
    {"BankSnapshotShowsNetWorth", "track_starter_networth", true, [](QuestRuleTest& t) { t.bankBalance(10); }},
    {"AHiddenContributionIsNoInvesting", "track_manager_invest", false,
     [](QuestRuleTest& t) {
       t.database().insert(
           FourOhOneKContributionsCompanion::insert("k", "inv", 100, t.now() - 14 * kDay, t.now(), t.now()));
       t.hideOne("four_oh_one_k_contributions");
     }},
    // Past 64 rows the sums may stop early once their rules fail for good;
    // a row that lowers a sum, even a late one, keeps them whole.
    {"ManyRowsPastTheFund", "track_manager_emergency", false,
     [](QuestRuleTest& t) {
       for (int i = 0; i < 200; ++i) t.recorded(10, june10());  // 2,000 > 100
       t.entry(100, "in");
     }},
    {"ALateRefundBringsManyRowsUnderTheFund", "track_manager_emergency", true,
     [](QuestRuleTest& t) {
       for (int i = 0; i < 200; ++i) t.recorded(10, june10());
       // Recorded a day after the others, so in order of recorded time it comes last, when the
       // running sum has long passed the fund. Stopping early there would give the wrong answer.
       t.recorded(-1950, june10() + kDay);  // 2,000 - 1,950 = 50 <= 100
       t.entry(100, "in");
     }},
    {"ALateTextAmountReadAsBelowZeroCountsToo", "track_manager_emergency", true,
     [](QuestRuleTest& t) {
       for (int i = 0; i < 200; ++i) t.recorded(10, june10());
       // Inserted with amount 0 as a placeholder and found again below by the highest rowid,
       // because the update has to hit the row inserted last.
       t.recorded(0, june10() + kDay);
       // Not a number, so it stays text; a sum reads its leading -1950.
       t.database().customStatement(
           "UPDATE expenses SET amount = '-1950 refund' WHERE id = (SELECT id FROM expenses ORDER BY rowid DESC LIMIT 1)");
       t.entry(100, "in");
     }},
    {"ALateRefundBringsTheMonthUnderIncome", "track_manager_budget", true,
     [](QuestRuleTest& t) {
       t.income(1000, june10());
       for (int i = 0; i < 200; ++i) t.recorded(10, june10());
       t.recorded(-1500, localMs(2025, 6, 12));  // 2,000 - 1,500 = 500 < 1,000
     }},
    // A = (100 x 10 - 900) / 1 month = 100, F = 30,000 and N = 3,000.
    {"ALateRefundBringsTheFireNumberDown", "track_fire_10pct", true,
     [](QuestRuleTest& t) {
       for (int i = 0; i < 100; ++i) t.recorded(10, localMs(2025, 3, 10));
       // Without this refund the average would be 1,000 and F 300,000, whose tenth is far above
       // the 3,000 held.
       t.recorded(-900, localMs(2025, 3, 20));
       t.bankBalance(3000);
     }},
    {"ManyRowsPastATenthOfFire", "track_fire_10pct", false,
     [](QuestRuleTest& t) {
       for (int i = 0; i < 100; ++i) t.recorded(10, localMs(2025, 3, 10));  // F = 300,000
       t.bankBalance(3000);
     }},
};

// Uses each case's own name instead of an index, so a failure names the rule and the bound.
INSTANTIATE_TEST_SUITE_P(Rules, QuestRuleTest, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

TEST_F(QuestPassTest, NetWorthAtTheFireNumberCompletesEveryFireQuest) {
  // Gives F = 30,000, and the equal net worth satisfies the 10, 25, 50 and 100 percent marks at
  // once, along with the quests that need only an average or a positive net worth.
  recorded(100, may10());
  bankBalance(30000);
  pass();
  for (const char* id : {"track_wealth_fire_calc", "track_wealth_fire25", "track_fire_calc", "track_fire_10pct",
                         "track_fire_25pct", "track_fire_50pct", "track_fire_fi", "track_wealth_positive"})
    EXPECT_TRUE(done(QString::fromLatin1(id))) << id;
}

// Undecided, the sums are the SQL sums over the recorded-time index, to the
// last bit: equal times sort by amount there, so adding the rows as written
// would round differently.
TEST_F(QuestPassTest, TheSpendingSumsEqualASumOverTheIndexToTheLastBit) {
  const qint64 at = localMs(2025, 6, 10, 9);
  // 37 and 150 share no factor, so i * 37 % 150 takes each value from 0 to 149 once. The amounts
  // run from 0.1 to 15.0 without repeats but are inserted out of order, which makes the order of
  // adding matter.
  for (int i = 0; i < 150; ++i) recorded(0.1 * ((i * 37) % 150 + 1), at);
  // Forces the same index so that the rows are added in index order. Adding doubles in another
  // order can change the last bit, and the test compares at that precision.
  const double sum = db.customSelect("SELECT SUM(amount) FROM expenses INDEXED BY idx_expenses_recorded "
                                     "WHERE COALESCE(created_ts, last_modified) = ?1 AND is_hidden = 0",
                                     {at})
                         .front()
                         .at(0)
                         .toReal();
  // The fund covers the 30 days' spending exactly at that sum, and not a
  // bit under it.
  for (const auto& [fund, holds] : {std::pair{sum, true}, std::pair{std::nextafter(sum, 0.0), false}}) {
    db.customStatement("DELETE FROM savings_entries");
    entry(fund, "in");
    pass();
    EXPECT_EQ(done("track_manager_emergency"), holds) << fund;
    // Otherwise the completion of the first round would remain and the second could never read
    // false.
    db.customStatement("UPDATE quest_state SET completed = 0");
  }
}

TEST(QuestInfoTest, TrackQuestsHaveTheirTextsAndOthersTheDefault) {
  EXPECT_EQ(questInfo("track_starter_goal").title, "Create a Savings Goal");
  EXPECT_TRUE(questInfo("track_starter_goal").explanation.contains("save \"whatever is left.\" A goal"));
  // Two quests share the 25 percent mark and the title, but each has its own explanation, so a
  // title does not identify a quest.
  EXPECT_EQ(questInfo("track_wealth_fire25").title, questInfo("track_fire_25pct").title);
  EXPECT_NE(questInfo("track_wealth_fire25").explanation, questInfo("track_fire_25pct").explanation);
  // Known quests of other types, an unknown id and an empty one all get the same default texts;
  // the lookup does not fail for an id it lacks.
  for (const char* id : {"base_set_pin", "weekly_log_income", "nope", ""}) {
    EXPECT_EQ(questInfo(QString::fromLatin1(id)).title, "Quest") << id;
    EXPECT_EQ(questInfo(QString::fromLatin1(id)).explanation,
              "Complete this to move forward on your financial journey.");
  }
}

TEST_F(QuestPassTest, EverySeededTrackQuestHasItsOwnTitle) {
  int tracks = 0;
  for (const QuestStateData& r : allRows(db)) {
    if (r.questType != kQuestTypeTrack) continue;
    ++tracks;
    // "Quest" is the default title, so a track quest added to the stored rows without texts is
    // caught here.
    EXPECT_NE(questInfo(r.questId).title, "Quest") << r.questId.toStdString();
  }
  // Keeps the loop from passing without checking anything, and must be changed together with the
  // set of track quests, like the 29 in the first test.
  EXPECT_EQ(tracks, 25);
}

}  // namespace
}  // namespace cw::test
