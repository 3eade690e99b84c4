// The FIRE card: 25 x a year of spending and the way there.
#include <QProgressBar>

#include "features/goals/ui/fire_calc_card.h"
#include "goals_list_fixture.h"
#include "platform/gui/launcher.h"
#include "shared/widgets/widget_services.h"

using namespace cw;
using namespace cw::test;

namespace {

constexpr qint64 kMay2024 = 1715774400000;  // 2024-05-15 12:00 UTC
// A 31-day step keeps up to twelve entries in twelve different calendar months: counting back from
// 15 May 2024 gives 14 April, 14 March, 12 February and so on to 9 June 2023.
constexpr qint64 kMonthMs = 31 * kDayMs;

}  // namespace

class FireCardTest : public GoalsListTest {
 protected:
  RecordingLauncher launcher;
  void SetUp() override {
    GoalsListTest::SetUp();
    // The shared services hold a plain pointer to a member of this fixture, so it is taken back in
    // TearDown before the fixture is destroyed.
    widgetServices().launcher = &launcher;
  }
  void TearDown() override {
    widgetServices().launcher = nullptr;
    GoalsListTest::TearDown();
  }
  // `months` months of spending of `perMonth`, from May 2024 back.
  void spend(double perMonth, int months) {
    // Ids restart at e0 on each call, so a test can fill the table only once.
    for (int i = 0; i < months; ++i) {
      auto e = ExpensesCompanion::insert(QString("e%1").arg(i), "Rent", perMonth, kMay2024 - i * kMonthMs,
                                         clock->now());
      e.createdTs = kMay2024 - i * kMonthMs;
      db().insert(e);
    }
  }
  void netWorth(double amount) { bankWithBalance("nw", "Checking", amount); }
  FireCalcCard* card() { return host(new FireCalcCard, 700); }
  QString text(FireCalcCard* c, const char* name) {
    // An absent label reads as an empty text, which fails the comparison instead of crashing the
    // test.
    auto* l = named<QLabel>(c, name);
    return l ? l->text() : QString();
  }
};

// Spending of 3,000 a month is 36,000 a year, and 25 times that is 900,000. A net worth of 225,000
// is then 25%, 2,000,000 would be 222% but stops at 100, and a negative worth stops at 0.
TEST_F(FireCardTest, FiguresFollowSpendingAndNetWorth) {
  struct Case {
    double worth;
    const char* percent;
    bool green;
  } cases[] = {{225000, "25.0% there", false}, {2000000, "100.0% there", true}, {-5000, "0.0% there", false}};
  spend(3000, 12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.worth);
    // netWorth() reuses the id "nw", so the previous round's account has to go first or the worths
    // would mix.
    db().customStatement("DELETE FROM bank_snapshots", {}, {"bank_snapshots"});
    db().customStatement("DELETE FROM bank_accounts", {}, {"bank_accounts"});
    netWorth(c.worth);
    FireCalcCard* f = card();
    EXPECT_FALSE(f->loading());
    EXPECT_EQ(text(f, "fireNumber"), "$900,000.00");
    EXPECT_EQ(text(f, "firePercent"), c.percent);
    const QColor expected = c.green ? QColor(0x4C, 0xAF, 0x50) : appColors().primary;
    EXPECT_EQ(named<QLabel>(f, "firePercent")->property("cwColor").value<QColor>(), expected);
    EXPECT_EQ(named<QProgressBar>(f, "fireProgress")->property("cwColor").value<QColor>(), expected);
    EXPECT_EQ(text(f, "fireBasis"), "Based on $3,000.00/mo avg expenses");
  }
}

// The average divides by the months that have data: 4,500 over 3 months is 1,500, where dividing
// by 12 would give 375.
TEST_F(FireCardTest, FewMonthsOfDataAreNamed) {
  spend(1500, 3);
  netWorth(1000);
  FireCalcCard* f = card();
  EXPECT_EQ(text(f, "fireBasis"), "Based on $1,500.00/mo avg expenses (3 mo of data)");
}

TEST_F(FireCardTest, WithoutSpendingItAsksForAMonthAndLinksTheArticle) {
  netWorth(1000);
  FireCalcCard* f = card();
  EXPECT_FALSE(named(f, "fireNumber"));
  EXPECT_EQ(text(f, "fireNoData"),
            "Once you have a month or more of expenses, your FIRE number can be calculated.");
  click(named<QPushButton>(f, "fireWhatIs"));
  ASSERT_EQ(launcher.openedLinks().size(), 1u);
  EXPECT_EQ(launcher.openedLinks()[0].scheme(), "https");
}

TEST_F(FireCardTest, ExpandingAddsOnlyTheExplanation) {
  spend(3000, 12);
  netWorth(225000);
  FireCalcCard* f = card();
  EXPECT_FALSE(named(f, "fireExplanation"));
  click(named<QToolButton>(f, "fireHelp"));
  settle();
  EXPECT_TRUE(f->expanded());
  EXPECT_TRUE(named(f, "fireExplanation"));
  EXPECT_EQ(text(f, "firePercent"), "25.0% there");
  click(named<QToolButton>(f, "fireHelp"));
  settle();
  EXPECT_FALSE(named(f, "fireExplanation"));
  EXPECT_EQ(text(f, "fireNumber"), "$900,000.00");
}

// The table is dropped before the card is built, so its very first read fails. The card then stays
// in its loading state and takes up no height.
TEST_F(FireCardTest, AFailedReadLeavesTheCardEmpty) {
  db().customStatement("DROP TABLE expenses", {}, {"expenses"});
  FireCalcCard* f = card();
  EXPECT_TRUE(f->loading());
  EXPECT_FALSE(named(f, "fireCard"));
  EXPECT_EQ(f->sizeHint().height(), 0);
  EXPECT_GE(loggedErrors(), 1);
}
