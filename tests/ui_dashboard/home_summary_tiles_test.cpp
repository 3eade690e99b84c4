/*
 * Tests the summary tiles of the home page against an encrypted database in a temporary folder,
 * with the clock pinned to one afternoon. The fixture opens the database, makes it the current
 * session and owns a window; the tests insert rows, put a tile in the window, turn the event loop
 * and read the tile's labels and bars by object name. Tiles over live queries must change in place
 * after an insert, whereas the safe-to-spend tile keeps what it read when it was made. Because
 * tiles work on the session's database, the window is torn down before the session is cleared.
 */
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "../support/new_york_time.h"
#include "../support/temp_dir.h"
#include "../ui_controls/ui_test_helpers.h"
#include "home_test_support.h"
#include "app/app_router.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/migrations.h"
#include "core/security/crypto.h"
#include "features/dashboard/ui/widgets/home_summary_tiles.h"
#include "features/dashboard/ui/widgets/net_worth_tiles.h"
#include "features/dashboard/ui/widgets/spending_tiles.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/share_bar.h"

namespace cw::test {
namespace {

// 12 June 2025, 15:00 local time, is both the pinned clock and the creation stamp of the inserted
// rows. June is therefore "this month" and May "last month", except in the test that moves the
// clock to January.
const qint64 kSummaryNow = homeNyMs(2025, 6, 12, 15);

class SummaryTilesUi : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedClockOverride clock{kSummaryNow};
  std::unique_ptr<QWidget> window;
  // Numbers the inserted expenses so that spend() makes unique ids: e1, e2 and so on. GoogleTest
  // builds a new fixture for each test, so the count starts at 0 again.
  int expenses = 0;

  void SetUp() override {
    ensureTheme();
    KeyBytes master = crypto::randomKey();
    auto database = std::make_shared<AppDatabase>(
        openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("s.db")), defaultMigration());
    AppSession::initialize(database, std::make_shared<SecureBytes>(master->toByteArray()));
    window = makeWindow(900, 800);
  }
  void TearDown() override {
    // The tiles hold the session's database, so they are destroyed first; settle() then runs
    // deletions still queued, and only after that may the session drop the database. Clearing the
    // session earlier would leave live tiles over a closed database.
    window.reset();
    settle();
    AppSession::clear();
  }
  AppDatabase& db() { return AppSession::current()->database(); }
  // Hands the tile to the window, which then owns it. setParent() hides a widget, so show() has to
  // come after it, and settle() lets the queries and the first build finish before the caller
  // reads labels.
  template <class W>
  W* show(W* tile, int width = 360) {
    tile->setParent(window.get());
    tile->resize(width, 320);
    tile->show();
    settle();
    return tile;
  }
  // The id doubles as the display name, which is why the tests can compare name labels with ids. A
  // nullopt budget is stored as no budget, which is not the same as a budget of 0.
  void addCategory(const QString& id, std::optional<double> budget) {
    auto c = CategoriesCompanion::insert(id, id, kSummaryNow);
    c.budgetAmount = budget;
    c.color = QStringLiteral("#1E88E5");
    db().insert(c);
  }
  // Without a date the expense falls on 5 June at noon, inside the pinned month. The category is
  // only referred to by id, so a test may spend on one it never added, as "groceries" shows below.
  void spend(const QString& category, double amount, qint64 date = homeNyMs(2025, 6, 5, 12)) {
    auto e = ExpensesCompanion::insert(QStringLiteral("e%1").arg(++expenses), "Shop", amount, date, kSummaryNow);
    e.categoryId = category;
    db().insert(e);
  }
  // One pay period received on 30 May with 4,000 gross; the tiles show the net figure. The id is
  // fixed, so this is meant to be called once per test.
  void addPaycheck(qint64 next, double net = 3000) {
    auto p = IncomePeriodsCompanion::insert("pay", 4000, net, "salary", homeNyMs(2025, 5, 30), kSummaryNow);
    p.nextExpectedDate = next;
    p.incomeSource = QStringLiteral("Acme Corp");
    db().insert(p);
  }
  static ShareBar* barOf(QWidget* w, const char* name) { return w->findChild<ShareBar*>(QString::fromLatin1(name)); }
};

TEST_F(SummaryTilesUi, BudgetTileListsTheFiveLargestSpendersAndFollowsNewExpenses) {
  // The largest spender has no budget, so its 9,000 must not put it on the list.
  addCategory("none", std::nullopt);
  spend("none", 9000);
  for (int i = 1; i <= 8; ++i) {
    const QString id = QStringLiteral("cat%1").arg(i);
    addCategory(id, 1000);
    spend(id, i * 10);
  }
  auto* tile = show(new BudgetProgressWidget(db()));
  EXPECT_EQ(textsOf(tile, "budgetName"), (QStringList{"cat8", "cat7", "cat6", "cat5", "cat4"}));
  // cat1 was last with $10 of spending; 900 more makes 910 and moves it to the top, which pushes
  // cat4 out of the five.
  spend("cat1", 900);
  settle();
  EXPECT_EQ(textsOf(tile, "budgetName"), (QStringList{"cat1", "cat8", "cat7", "cat6", "cat5"}));
  EXPECT_EQ(textsOf(tile, "budgetSpent").first(), "$910.00");
  EXPECT_EQ(textsOf(tile, "budgetOf").first(), "/ $1,000.00");
}

TEST_F(SummaryTilesUi, BudgetBarsByState) {
  addCategory("near", 100);
  addCategory("full", 100);
  addCategory("over", 100);
  spend("over", 120);
  spend("full", 100);
  spend("near", 80);
  auto* tile = show(new BudgetProgressWidget(db()));
  // Bars come in order of spending, not of insertion: over (120), full (100), near (80). The first
  // would be 1.2 of its budget, and its share stops at 1.0.
  const QList<ShareBar*> bars = tile->findChildren<ShareBar*>("budgetBar");
  ASSERT_EQ(bars.size(), 3);
  EXPECT_DOUBLE_EQ(bars[0]->share(), 1.0);
  EXPECT_EQ(bars[0]->fill(), appColors().error);
  EXPECT_DOUBLE_EQ(bars[1]->share(), 1.0);
  EXPECT_EQ(bars[1]->fill(), QColor(0xFF, 0xA0, 0x00));  // exactly at the budget: near, not over
  EXPECT_DOUBLE_EQ(bars[2]->share(), 0.8);
  EXPECT_EQ(bars[2]->fill(), QColor(0xFF, 0xA0, 0x00));

  auto* empty = show(new BudgetProgressWidget(db()));
  // The tile is built while budgets still exist, then they are removed under it. Raw SQL bypasses
  // the typed insert, so the statement names the table it changed; that is how the live query
  // learns to run again.
  db().customStatement("UPDATE categories SET budget_amount = NULL", {}, {"categories"});
  settle();
  EXPECT_EQ(textOf(empty, "budgetEmpty"), "No budgets set. Go to Accounts > Budget Groups to set monthly limits.");
}

TEST_F(SummaryTilesUi, SafeToSpendReadsOnceAndShowsItsStatus) {
  // With no income row there is nothing to derive a budget from, so the tile shows its prompt. It
  // is built before the paycheck is inserted.
  auto* none = show(new SafeToSpendWidget(db()));
  EXPECT_EQ(textOf(none, "safeNoIncome"), "Log income to see your spending budget.");

  // Paid 30 May, the next a month on: the month's rent and the whole monthly target count.
  addPaycheck(homeNyMs(2025, 6, 30, 9));
  db().insert(RecurringBillsCompanion::insert("rent", "Rent", 1800, 1, "bank", kSummaryNow, kSummaryNow));
  // Net pay 3,000 less rent 1,800 less the target 600 leaves 600 safe to spend, which is 20% of
  // the pay. The 150 spent below is 25% of that 600, and does not lower the 600 itself.
  appConfigDao(db()).setValue("savings_transfer_target", "600");
  spend("groceries", 150);
  auto* tile = show(new SafeToSpendWidget(db()));
  EXPECT_EQ(textOf(tile, "safeAmount"), "$600.00");
  EXPECT_EQ(tile->findChild<QWidget*>("safeStatusIcon")->property("status").toInt(), 0);  // exactly 20%: healthy
  EXPECT_EQ(textOf(tile, "safeUsedText"), "You have used 25% of your safe-to-spend budget this period.");
  EXPECT_DOUBLE_EQ(barOf(tile, "safeBar")->share(), 0.25);
  EXPECT_EQ(textsOf(tile, "miniStatValue"), (QStringList{"$150.00", "$1,800.00", "$3,000.00"}));
  EXPECT_TRUE(tile->card()->isTappable());

  // Read once: new spending shows only in a new tile.
  spend("groceries", 1000);
  settle();
  EXPECT_EQ(textOf(tile, "safeUsedText"), "You have used 25% of your safe-to-spend budget this period.");
  // 150 + 1,000 = 1,150 spent of 600 would be about 192%; the text stops at 100%.
  auto* again = show(new SafeToSpendWidget(db()));
  EXPECT_EQ(textOf(again, "safeUsedText"), "You have used 100% of your safe-to-spend budget this period.");

  // One dollar more in the target leaves 599 of 3,000, just under 20%, so the status moves from 0
  // to 1. The boundary itself belongs to the healthy side.
  appConfigDao(db()).setValue("savings_transfer_target", "601");
  auto* tight = show(new SafeToSpendWidget(db()));
  EXPECT_EQ(tight->findChild<QWidget*>("safeStatusIcon")->property("status").toInt(), 1);
  // 3,000 - 1,800 - 5,000 is -3,800. The amount is held at zero, the status becomes 2, and the bar
  // is empty because there is no positive budget to take a share of.
  appConfigDao(db()).setValue("savings_transfer_target", "5000");
  auto* over = show(new SafeToSpendWidget(db()));
  EXPECT_EQ(textOf(over, "safeAmount"), "$0.00");
  EXPECT_EQ(over->findChild<QWidget*>("safeStatusIcon")->property("status").toInt(), 2);
  EXPECT_EQ(textOf(over, "safeUsedText"), "Bills and savings target exceed your income.");
  EXPECT_DOUBLE_EQ(barOf(over, "safeBar")->share(), 0.0);
}

TEST_F(SummaryTilesUi, IncomeSummaryPredictionAndFailure) {
  // The payday is 18 hours after the pinned time, less than a full day, yet reads "Tomorrow": the
  // tile counts calendar days.
  addPaycheck(homeNyMs(2025, 6, 13, 9), 2450);
  auto* tile = show(new IncomeSummaryWidget(db()));
  ASSERT_TRUE(tile->isLoaded());
  EXPECT_EQ(textOf(tile, "incomeFrom"), "From: Acme Corp");
  EXPECT_EQ(textOf(tile, "incomeLine"), "~$2,450.00 on Jun 13, 2025");
  EXPECT_EQ(textOf(tile, "incomeDaysAway"), "Tomorrow");

  // Renaming the table makes the prediction query fail. A tile built after that must still end its
  // loading state and fall back to the same wording as for too little data, instead of waiting
  // forever or throwing.
  db().customStatement("ALTER TABLE income_periods RENAME TO income_periods_gone", {}, {});
  auto* failed = show(new IncomeSummaryWidget(db()));
  EXPECT_TRUE(failed->isLoaded());
  EXPECT_EQ(textOf(failed, "incomeNoPrediction"), "Not enough income data to predict yet.");
}

TEST_F(SummaryTilesUi, GoalTileShowsTheFirstThreeGoals) {
  auto* tile = show(new GoalProgressWidget(db()));
  EXPECT_EQ(textOf(tile, "goalsEmpty"), "No active goals. Add one in Savings.");
  const auto goal = [&](const QString& id, double target, double current, std::optional<qint64> date = {}) {
    auto g = FinanceGoalsCompanion::insert(id, id, target, kSummaryNow);
    g.currentAmount = current;
    g.targetDate = date;
    db().insert(g);
  };
  // Goals with a target date come first, the nearest leading: Dated (1 August), then Zoo (1
  // September), then Boat without a date. Car is the fourth and is left out. Zoo's target of 0
  // also checks that the share is 0 and no division by zero takes place.
  goal("Zoo", 0, 250, homeNyMs(2025, 9, 1));
  goal("Boat", 1000, 500);
  goal("Car", 2000, 500);
  goal("Dated", 100, 10, homeNyMs(2025, 8, 1));
  settle();
  EXPECT_EQ(textsOf(tile, "goalName"), (QStringList{"Dated", "Zoo", "Boat"}));
  EXPECT_EQ(textsOf(tile, "goalAmounts")[1], "$250.00 / $0.00");
  EXPECT_DOUBLE_EQ(tile->findChildren<ShareBar*>("goalBar")[1]->share(), 0.0);
  EXPECT_DOUBLE_EQ(tile->findChildren<ShareBar*>("goalBar")[2]->share(), 0.5);
}

TEST_F(SummaryTilesUi, NetWorthTileSignsAndColours) {
  auto* tile = new NetWorthWidget(db());
  // Read before show() turns the event loop, so the tile is still without data. Once it has
  // loaded, an empty database gives $0.00 in the neutral outline colour, not the placeholder.
  EXPECT_EQ(textOf(tile, "netWorthNoData"), "No data yet.");
  show(tile);
  EXPECT_EQ(textOf(tile, "netWorthAmount"), "$0.00");
  EXPECT_TRUE(tile->findChild<QLabel*>("netWorthAmount")->styleSheet().contains(cssColor(appColors().outline)));
  EXPECT_EQ(textsOf(tile, "netWorthRowLabel"), (QStringList{"Bank", "Investments"}));

  db().insert(BankAccountsCompanion::insert("acc", "Checking", kSummaryNow));
  db().insert(BankSnapshotsCompanion::insert("s", "acc", -200, homeNyMs(2025, 6, 1), kSummaryNow));
  // The loan counts with its 500, not with the 9,000, and only because countAgainstNetWorth is
  // set. With the bank at -200 the total is -200 - 500 = -700. The Loans row joins Bank and
  // Investments once there is such a loan.
  auto loan = LoansCompanion::insert("loan", "Car", 9000, 500, kSummaryNow);
  loan.countAgainstNetWorth = qint64(1);
  db().insert(loan);
  settle();
  EXPECT_EQ(textOf(tile, "netWorthAmount"), "-$700.00");
  EXPECT_TRUE(tile->findChild<QLabel*>("netWorthAmount")->styleSheet().contains(cssColor(appColors().error)));
  // The sign follows the line's kind: a negative bank total still reads "+".
  EXPECT_EQ(textsOf(tile, "netWorthRowAmount"), (QStringList{"+$200.00", "+$0.00", "-$500.00"}));
  EXPECT_EQ(textsOf(tile, "netWorthRowLabel").last(), "Loans");
}

TEST_F(SummaryTilesUi, NetWorthTrendNeedsTwoMonths) {
  const auto snapshot = [&](const QString& id, int month, double nw) {
    db().insert(NetWorthSnapshotsCompanion::insert(id, homeNyMs(2025, month, 10), nw, nw, kSummaryNow));
  };
  // A single month cannot make a line, so the tile keeps its no-data text although a row exists.
  // It stays tappable in that state.
  snapshot("a", 6, 1000);
  auto* one = show(new NetWorthTrendWidget(db()));
  EXPECT_FALSE(one->isLoading());
  EXPECT_EQ(textOf(one, "trendNoData"), "No net worth data yet.");
  EXPECT_TRUE(one->card()->isTappable());

  // April and May are inserted after June on purpose: by date the line runs 1,200, 1,250, 1,000
  // and falls, while in order of insertion it would run 1,000, 1,200, 1,250 and rise.
  snapshot("b", 4, 1200);
  snapshot("c", 5, 1250);
  auto* two = show(new NetWorthTrendWidget(db()));
  auto* line = two->findChild<SparklineView*>("sparkline");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->lineColor(), appColors().error);  // fell from the first month to the last
  EXPECT_EQ(line->fillColor().alpha(), 30);
  EXPECT_EQ(two->findChildren<QLabel*>("trendNoData").size(), 0);
  saveGalleryShot(two, "home_net_worth_trend");
}

TEST_F(SummaryTilesUi, SpendingShapeFollowsTheMonthAndOpensTheInsightsAsAPage) {
  auto* shape = show(new SpendingShapeWidget(db()));
  EXPECT_EQ(countOf(shape, "shapeEmpty"), 1);
  // Spending only last month: the grid shows with the shape at the centre.
  addCategory("food", std::nullopt);
  // The category has an axis because of May alone; its current value is 0 until something is spent
  // in June.
  spend("food", 80, homeNyMs(2025, 5, 10, 12));
  settle();
  EXPECT_EQ(countOf(shape, "shapeEmpty"), 0);
  ASSERT_EQ(countOf(shape, "miniRadar"), 1);
  ASSERT_EQ(shape->data()->axes.size(), 1u);
  EXPECT_EQ(shape->data()->axes[0].current, 0);
  spend("food", 40);
  settle();
  EXPECT_GT(shape->data()->axes[0].current, 0);

  // The tap needs a navigator in the same window to push onto. The blank page gives it depth 1, so
  // opening the insights as a page, not as an overlay, shows as depth 2.
  auto* nav = new AppNavigator(window.get());
  nav->push(new QWidget);
  AppRouter::registerScreen("AnalyticsScreen", [](const RouteArgs&) -> QWidget* {
    auto* w = new QWidget;
    w->setObjectName("insightsPage");
    return w;
  });
  QTest::mouseClick(shape->card(), Qt::LeftButton);
  settle();
  AppRouter::unregisterScreen("AnalyticsScreen");
  EXPECT_EQ(nav->depth(), 2);
  EXPECT_TRUE(nav->findChild<QWidget*>("insightsPage"));
}

TEST_F(SummaryTilesUi, SpendingShapeInJanuaryComparesWithDecember) {
  // The clock must move before the tile is made, since the tile takes its month from it. The
  // previous month of January 2025 has to be December 2024, in another year.
  clock.set(homeNyMs(2025, 1, 10, 12));
  addCategory("food", std::nullopt);
  spend("food", 60, homeNyMs(2024, 12, 20, 12));
  spend("food", 30, homeNyMs(2025, 1, 5, 12));
  auto* shape = show(new SpendingShapeWidget(db()));
  EXPECT_EQ(shape->month().lastStart, homeNyMs(2024, 12, 1, 0));
  ASSERT_TRUE(shape->data());
  ASSERT_EQ(shape->data()->axes.size(), 1u);
  // The busier December sets the scale: January reaches half of it.
  EXPECT_NEAR(shape->data()->axes[0].current / shape->data()->axes[0].prior, 0.5, 1e-9);
}

TEST_F(SummaryTilesUi, SpendingComparisonRowsAndChanges) {
  auto* empty = show(new SpendingComparisonWidget(db()));
  EXPECT_EQ(countOf(empty, "comparisonEmpty"), 1);
  delete empty;
  const qint64 may = homeNyMs(2025, 5, 8, 12);
  for (const char* id : {"a", "b", "c", "d", "e"}) addCategory(id, std::nullopt);
  // June against May: a has 500 against 300, b 90 against nothing, c 70 against 70, and e nothing
  // against 40. The rows follow June's totals, so e comes last with $0.00; d has no spending yet
  // and gets no row.
  spend("a", 500);
  spend("a", 300, may);  // rose
  spend("b", 90);        // new: no change
  spend("c", 70);
  spend("c", 70, may);  // equal
  spend("e", 40, may);  // only last month
  auto* tile = show(new SpendingComparisonWidget(db()));
  EXPECT_EQ(textsOf(tile, "comparisonName"), (QStringList{"a", "b", "c", "e"}));
  EXPECT_EQ(textsOf(tile, "comparisonTotal"), (QStringList{"$500.00", "$90.00", "$70.00", "$0.00"}));
  EXPECT_EQ(textsOf(tile, "comparisonChange"), (QStringList{"+$200.00", "$0.00", "-$40.00"}));
  // There are three change labels for four rows, as b has none, so index 1 is c, not b. An
  // unchanged total takes the green of a fall; only a rise is in the error colour.
  const auto changes = tile->findChildren<QLabel*>("comparisonChange");
  EXPECT_TRUE(changes[0]->styleSheet().contains(cssColor(appColors().error)));
  EXPECT_TRUE(changes[1]->styleSheet().contains(cssColor(QColor(0xFF4CAF50))));
  // A fifth category this month pushes the last-month-only one out; live.
  spend("d", 60);
  // June now reads a 500, b 90, c 70, d 60, e 1. The tile has four rows, so e drops out even
  // though it has spending in both months.
  spend("e", 1);
  settle();
  EXPECT_EQ(textsOf(tile, "comparisonName"), (QStringList{"a", "b", "c", "d"}));
}

TEST_F(SummaryTilesUi, SavingsRateAmountBarAndIncome) {
  auto* tile = show(new SavingsRateWidget(db()));
  // No goal accounts: nothing saved, and no income yet.
  EXPECT_EQ(textsOf(tile, "savedAmount"), QStringList{"$0.00"});
  EXPECT_EQ(countOf(tile, "savingsBar"), 0);
  EXPECT_EQ(countOf(tile, "savingsEarned"), 0);
  // Written out here because addPaycheck() dates its pay on 30 May, outside this month. The tile
  // measures against the net 3,000 and not the gross 3,200, and the bar appears at 0% as soon as
  // there is income to compare with.
  auto pay = IncomePeriodsCompanion::insert("pay", 3200, 3000, "salary", homeNyMs(2025, 6, 6, 9), kSummaryNow);
  db().insert(pay);
  settle();
  ASSERT_EQ(countOf(tile, "savingsBar"), 1);
  EXPECT_EQ(barOf(tile, "savingsBar")->share(), 0);
  EXPECT_EQ(textsOf(tile, "savingsPercent"), QStringList{"0%"});
  EXPECT_EQ(textsOf(tile, "savingsEarned"), QStringList{"of $3,000.00 earned"});
}

TEST_F(SummaryTilesUi, LiveTilesFollowANewExpenseWhileSafeToSpendWaitsForANewTile) {
  addCategory("food", 100);
  spend("food", 10);
  addPaycheck(homeNyMs(2025, 6, 27, 9));
  auto* budget = show(new BudgetProgressWidget(db()));
  auto* shape = show(new SpendingShapeWidget(db()));
  auto* comparison = show(new SpendingComparisonWidget(db()));
  // All four tiles are built on the same $10 of spending. After 25 more, the budget and comparison
  // tiles must read $35 while this one still says $10, so a failure tells which kind of tile
  // changed its behaviour.
  auto* safe = show(new SafeToSpendWidget(db()));
  ASSERT_FALSE(textsOf(safe, "miniStatValue").isEmpty());
  EXPECT_EQ(textsOf(safe, "miniStatValue").first(), "$10.00");
  spend("food", 25);
  settle();
  EXPECT_EQ(textsOf(budget, "budgetSpent"), QStringList{"$35.00"});
  EXPECT_EQ(textsOf(comparison, "comparisonTotal"), QStringList{"$35.00"});
  ASSERT_TRUE(shape->data());
  EXPECT_FALSE(shape->data()->isEmpty());
  EXPECT_EQ(textsOf(safe, "miniStatValue").first(), "$10.00");
}

TEST_F(SummaryTilesUi, Gallery) {
  // Stacks the nine tiles in a page of fixed width and saves a picture of it. The page is deleted
  // at once so that its live tiles do not go on rebuilding during the next board.
  const auto board = [&](const QString& name, int width) {
    auto* page = new QWidget(window.get());
    page->setAutoFillBackground(true);
    page->setFixedWidth(width);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    column->addWidget(new BudgetProgressWidget(db()));
    column->addWidget(new SafeToSpendWidget(db()));
    column->addWidget(new IncomeSummaryWidget(db()));
    column->addWidget(new GoalProgressWidget(db()));
    column->addWidget(new NetWorthWidget(db()));
    column->addWidget(new NetWorthTrendWidget(db()));
    column->addWidget(new SpendingShapeWidget(db()));
    column->addWidget(new SpendingComparisonWidget(db()));
    column->addWidget(new SavingsRateWidget(db()));
    page->show();
    settle();
    // The tiles fill in while the loop turns, which changes their heights; the page is therefore
    // fitted afterwards and given another turn to lay itself out.
    page->adjustSize();
    settle();
    saveGalleryShot(page, name + (width < 400 ? QStringLiteral("_small") : QStringLiteral("_medium")));
    delete page;
  };
  // Pictures of the empty state have to be taken before the rows below are inserted. Width 300
  // gives the suffix _small and 560 gives _medium.
  for (int width : {300, 560}) board("home_summary_empty", width);
  addCategory("Groceries", 400);
  addCategory("Dining out and takeaway", 150);
  addCategory("Fuel", 100);
  // The three budgets show different states: 310 of 400 is under, 180 of 150 is over, and 40 of
  // 100 is well below. The long category and goal names test cutting at width 300.
  spend("Groceries", 310);
  spend("Dining out and takeaway", 180);
  spend("Fuel", 40);
  addPaycheck(homeNyMs(2025, 6, 27, 9), 2450);
  db().insert(RecurringBillsCompanion::insert("rent", "Rent", 1200, 1, "bank", kSummaryNow, kSummaryNow));
  auto g = FinanceGoalsCompanion::insert("g1", "Emergency fund for a rainy day", 5000, kSummaryNow);
  g.currentAmount = 3100;
  db().insert(g);
  db().insert(FinanceGoalsCompanion::insert("g2", "Trip", 1200, kSummaryNow));
  for (int width : {300, 560}) board("home_summary_tiles", width);
}

}  // namespace
}  // namespace cw::test
