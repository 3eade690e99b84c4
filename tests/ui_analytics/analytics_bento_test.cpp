// The insights board over a source the tests answer by hand.
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "../analytics/analytics_fake_source.h"
#include "../analytics/category_fake_source.h"
#include "analytics_ui_fixture.h"
#include "features/analytics/insight_figures.h"
#include "features/analytics/ui/analytics_screen.h"
#include "features/analytics/ui/components/analytics_bento.h"
#include "features/analytics/ui/components/analytics_charts.h"
#include "features/analytics/ui/components/analytics_stat_tile.h"
#include "features/analytics/ui/components/category_row.h"
#include "features/analytics/ui/components/category_tile.h"
#include "features/analytics/ui/components/insight_tiles.h"
#include "features/analytics/ui/components/net_worth_tile.h"
#include "features/analytics/ui/components/radar_section.h"
#include "features/analytics/ui/components/tag_spend_section.h"
#include "core/database/app_database_daos.h"
#include "core/utils/currency_formatter.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/bento_card.h"
#include "shared/widgets/stat_tile.h"
#include "shared/widgets/overview_rows.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {
namespace {

using test::FakeAnalyticsSource;
using test::spendRow;

// Checks the insights board, its tiles and the figures behind them, from single tiles up to the
// registered screen. Loads queue callbacks in a fake source; a test answers the newest one,
// settles the event queue and then looks widgets up by type or object name. Three fixtures share
// that pattern: the board alone over a provider, the screen with a builder that counts its calls,
// and the registered screen reading the fixture's database. The last also covers tiles whose
// bodies are made only when they come into view. Many expected texts and sums rest on a test clock
// that stands in June 2025.
QString lineValue(const QWidget* root, const char* name) {
  const auto* line = root->findChild<QWidget*>(QString::fromLatin1(name));
  // A missing line gives a marker text, so the same EXPECT_EQ can check a figure or its absence.
  if (!line) return QStringLiteral("<none>");
  // The name must belong to an InsightLine: for another kind of widget the cast gives null, and
  // value() is called on it at once.
  return qobject_cast<const InsightLine*>(line)->value();
}

// Keeps the order tiles() gives, so comparing the lists checks which tiles are there and their
// order in one step.
QStringList tileNames(const AnalyticsBento* b) {
  QStringList out;
  for (QWidget* t : b->tiles()) out << t->objectName();
  return out;
}

// Every optional tile with something to say.
AnalyticsPeriodData everything() {
  AnalyticsPeriodData d = test::periodData(4000, 2500, 500, 2, {spendRow("food", "Groceries", 600)});
  // Net pay of 3800 and 200 received make the income of 4000. Gross less net, 4600 - 3800, is the
  // $800.00 the income tile shows as taken out.
  d.incomeSummary.netTotal = 3800;
  d.incomeSummary.grossTotal = 4600;
  d.incomeSummary.moneyReceivedTotal = 200;
  // The order is needs, savings, wants, income. Needs and wants, 1500 + 1000, make the 2500 spent.
  d.budgetTotals = {1500, 500, 1000, 4000};
  d.loanSummary.totalBalance = 9000;
  d.loanSummary.paymentsTotal = 400;
  d.loanSummary.loans = {{"Car", 12000, 9000}};
  d.investmentSummary = {25000, 2, 300};
  return d;
}

// The value at index i stands for the first day of month i + 1 of 2025, and a gap stays in its
// place. Twelve values are the limit, since a thirteenth would give an invalid date.
std::vector<std::optional<NetWorthPoint>> series(const std::vector<std::optional<double>>& values) {
  std::vector<std::optional<NetWorthPoint>> out;
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i])
      out.push_back(NetWorthPoint{QDateTime(QDate(2025, int(i) + 1, 1), QTime(0, 0)), *values[i]});
    else
      out.push_back(std::nullopt);
  return out;
}

// Holds the provider outside the board, so a test can start loads itself and watch what the board
// does with them. The callbacks only record, which lets the tests check taps without another
// screen.
class AnalyticsBentoTest : public test::AnalyticsUiTest {
 protected:
  std::shared_ptr<FakeAnalyticsSource> source = std::make_shared<FakeAnalyticsSource>();
  std::unique_ptr<AnalyticsProvider> provider;
  // Two kinds of empty differ here: no value means the link to all categories, while a null string
  // is the id passed on for the uncategorized slice.
  std::vector<std::optional<QString>> opened;
  int netWorthOpened = 0;
  int yearOpened = 0;

  void SetUp() override {
    test::AnalyticsUiTest::SetUp();
    provider = std::make_unique<AnalyticsProvider>(source);
  }
  void TearDown() override {
    // The board refers to the provider, so the window and widgets waiting for deletion must be
    // gone before the provider is.
    window.reset();
    settle();
    provider.reset();
    test::AnalyticsUiTest::TearDown();
  }
  static void settle() {
    test::pumpEvents();
    // Delivers pending deleteLater calls, without which findChild could still find a tile that was
    // taken off the board.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  AnalyticsBento* show(int width) {
    QWidget* win = shownWindow(width, 1600);
    win->setAutoFillBackground(true);
    auto* box = new QVBoxLayout(win);
    box->setContentsMargins(0, 0, 0, 0);
    // The board gets the provider by reference and callbacks that capture the fixture, so both
    // have to outlive it.
    auto* bento = new AnalyticsBento(*provider, {[this](const std::optional<QString>& id) { opened.push_back(id); },
                                                 [this] { ++netWorthOpened; }, [this] { ++yearOpened; }});
    box->addWidget(bento);
    // The stretch takes the spare height of the window, so that the board's tiles are not pulled
    // taller to fill it.
    box->addStretch(1);
    settle();
    return bento;
  }
  // Answers the newest period load. To answer again, a test first calls provider->load(), which
  // queues a new request.
  void answer(AnalyticsPeriodData d) {
    source->periods.back().done(std::move(d));
    settle();
  }
  // Gives each of the twelve months the same total and marks none as current. Zero therefore makes
  // a year without spending.
  void answerYear(double perMonth) {
    std::vector<MonthlyExpenseTotal> months;
    for (const char* m : {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"})
      months.push_back({m, perMonth, false});
    source->totals.back().done(months);
    settle();
  }
  void answerNetWorth(const std::vector<std::optional<double>>& values) {
    AnalyticsNetWorth n;
    // The total comes first, then cash, savings, investments and loans: 8000 + 12000 + 41000 -
    // 9000 = 52000.
    n.netWorth = {52000, 8000, 12000, 41000, 9000};
    n.series = series(values);
    source->netWorths.back()(n);
    settle();
  }
};

// Each case clears the full period and then sets one figure just past its tile's condition, so a
// tile that shows can only be there for that figure.
TEST_F(AnalyticsBentoTest, EachOptionalTileShowsOnlyPastItsEdge) {
  struct Case {
    const char* name;
    std::function<void(AnalyticsPeriodData&)> change;
    InsightTilesShown shown;
  };
  // Replaces the whole period instead of zeroing fields, so nothing of everything() is left to
  // show a tile by accident.
  const auto none = [](AnalyticsPeriodData& d) {
    d = test::periodData(0, 0);
  };
  // One paycheck counts even when it brought nothing, as does a credit of one cent. Income of 10
  // and -10 nets to zero and shows no tile, so the sum is what counts there and not its parts.
  const Case cases[] = {
      {"nothing to say", none, {}},
      {"one paycheck of nothing", [&](AnalyticsPeriodData& d) { none(d); d.incomeSummary.paycheckCount = 1; },
       {.income = true}},
      {"a card credit only", [&](AnalyticsPeriodData& d) { none(d); d.incomeSummary.cardCreditsTotal = 0.01; },
       {.income = true}},
      {"income that nets to nothing",
       [&](AnalyticsPeriodData& d) {
         none(d);
         d.incomeSummary.netTotal = 10;
         d.incomeSummary.moneyReceivedTotal = -10;
       },
       {}},
      {"budget income above zero", [&](AnalyticsPeriodData& d) { none(d); d.budgetTotals.income = 0.01; },
       {.budgetSplit = true}},
      {"one loan", [&](AnalyticsPeriodData& d) { none(d); d.loanSummary.loans = {{"Car", 0, 0}}; }, {.debt = true}},
      {"one investment account", [&](AnalyticsPeriodData& d) { none(d); d.investmentSummary.accountCount = 1; },
       {.investments = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnalyticsPeriodData d = everything();
    c.change(d);
    // Each case needs a load of its own, since answer() replies to the newest request.
    provider->load();
    answer(d);
    EXPECT_EQ(insightTilesShown(*provider), c.shown);
  }
  // The figures read once per provider.
  source->tags.back()(false);
  // Tags and year totals were unanswered during the loop, which is why no case there expects their
  // tiles. Answered now with no tags and twelve zeros, both still stay away.
  answerYear(0);
  EXPECT_FALSE(insightTilesShown(*provider).tags);
  EXPECT_FALSE(insightTilesShown(*provider).yearSoFar);  // a year of nothing
}

// Goes from the four fixed tiles to all ten and back, on one board, to show that tiles are added
// and removed by each load without disturbing the order.
TEST_F(AnalyticsBentoTest, TilesComeAndGoInTheirOrderAsLoadsChangeTheirCondition) {
  AnalyticsBento* bento = show(420);
  answer(test::periodData(0, 0));
  const QStringList fixed{"categoryTile", "netWorthTile", "monthlySpendingTile", "spendingShapeTile"};
  EXPECT_EQ(tileNames(bento), fixed);
  source->tags.back()(true);
  answerYear(100);
  provider->load();
  answer(everything());
  EXPECT_EQ(tileNames(bento), fixed + QStringList({"incomeTile", "budgetSplitTile", "debtTile", "investmentsTile",
                                                  "tagsTile", "yearSoFarTile"}));
  for (QWidget* t : bento->tiles()) EXPECT_TRUE(t->isVisible()) << t->objectName().toStdString();
  provider->load();
  answer(test::periodData(0, 0));
  // The tags and year tiles stay although the new period is empty, because their figures belong to
  // the provider and not to a single load.
  EXPECT_EQ(tileNames(bento), fixed + QStringList({"tagsTile", "yearSoFarTile"}));
  // Looks in the widget tree as well, since a tile could be off the list and still be a child of
  // the board.
  EXPECT_FALSE(bento->findChild<QWidget*>("incomeTile"));
}

// Crosses the board's edge at 900 pixels in both directions: one column below it, rows from it on.
TEST_F(AnalyticsBentoTest, ArrangesByItsOwnWidth) {
  AnalyticsBento* bento = show(899);
  source->tags.back()(true);
  answerYear(100);
  AnalyticsPeriodData d = everything();
  d.investmentSummary.accountCount = 0;  // five optional tiles: a row of three, then two
  answer(d);
  // A missing tile is reported by name and gives an empty rectangle, so the test goes on without a
  // null pointer.
  auto geo = [&](const char* name) {
    const QWidget* tile = bento->findChild<QWidget*>(name);
    EXPECT_TRUE(tile) << name;
    return tile ? tile->geometry() : QRect();
  };

  EXPECT_FALSE(bento->wide());
  // Starts below zero so that the first tile may sit at the very top.
  int lastY = -1;
  for (QWidget* t : bento->tiles()) {
    EXPECT_EQ(t->geometry().left(), 0);
    EXPECT_EQ(t->width(), 899);
    EXPECT_GT(t->geometry().top(), lastY);
    lastY = t->geometry().top();
  }

  window->resize(900, 1600);
  settle();
  ASSERT_TRUE(bento->wide());
  EXPECT_EQ(geo("categoryTile").top(), geo("netWorthTile").top());
  EXPECT_EQ(geo("categoryTile").height(), geo("netWorthTile").height());  // stretched alike
  // Two shares to one: 900 less a gap of 12 leaves 888, so about 592 and 296. The tolerance of 2
  // covers rounding, which the doubling makes larger.
  EXPECT_NEAR(geo("categoryTile").width(), 2 * geo("netWorthTile").width(), 2);
  // QRect::bottom() is the last row inside the rectangle, so 1 leads to the first row below it and
  // 12 is the gap between tiles.
  EXPECT_EQ(geo("monthlySpendingTile").top(), geo("categoryTile").bottom() + 1 + 12);
  EXPECT_EQ(geo("monthlySpendingTile").top(), geo("spendingShapeTile").top());
  // Rows of three share the width; the last two spread over all of it.
  EXPECT_EQ(geo("incomeTile").top(), geo("debtTile").top());
  EXPECT_NEAR(geo("incomeTile").width(), geo("debtTile").width(), 1);
  // Three tiles have two gaps of 12 between them, (900 - 24) / 3 = 292. The last two have one gap,
  // (900 - 12) / 2 = 444.
  EXPECT_NEAR(geo("incomeTile").width(), (900 - 24) / 3, 1);
  EXPECT_EQ(geo("tagsTile").top(), geo("yearSoFarTile").top());
  EXPECT_NEAR(geo("tagsTile").width(), (900 - 12) / 2, 1);
  EXPECT_GT(geo("tagsTile").top(), geo("incomeTile").bottom());

  // Going back checks that the columns are undone too, not only set up once.
  window->resize(899, 1600);
  settle();
  EXPECT_FALSE(bento->wide());
  EXPECT_EQ(geo("netWorthTile").width(), 899);
}

// One pixel on either side of the edge. The donut is the larger one in the compact layout, 180
// against 170.
TEST_F(AnalyticsBentoTest, TheCategoryTileIsCompactBelow560) {
  AnalyticsBento* bento = show(559);
  answer(everything());
  EXPECT_TRUE(bento->categoryTile()->compact());
  EXPECT_DOUBLE_EQ(bento->categoryTile()->donut()->options().size, 180);
  window->resize(560, 1600);
  settle();
  EXPECT_FALSE(bento->categoryTile()->compact());
  EXPECT_DOUBLE_EQ(bento->categoryTile()->donut()->options().size, 170);
}

// A width change across 560 moves the donut and the rows in place: the same
// row widgets, laid out as in a tile made at the new width.
TEST_F(AnalyticsBentoTest, ACompactChangeKeepsTheRowsAndLaysThemOutAsANewTile) {
  struct Case {
    int from, to;
  };
  // Both directions over the 560 edge, and then a jump that also crosses 900, where the whole
  // board changes from one column to rows.
  for (const Case c : {Case{559, 560}, Case{560, 559}, Case{420, 1280}}) {
    SCOPED_TRACE(c.to);
    AnalyticsPeriodData d = everything();
    d.categorySpending = {spendRow("food", "Groceries", 600), spendRow("gas", "Gas", 120), spendRow("fun", "Fun", 80)};
    AnalyticsBento* bento = show(c.from);
    answer(d);
    CategoryTile* tile = bento->categoryTile();
    // Kept as pointers: equal lists after the resize mean the same widgets in the same order, not
    // merely rows that look alike.
    const QList<CategoryRow*> rows = tile->findChildren<CategoryRow*>();
    ASSERT_EQ(rows.size(), 3);
    window->resize(c.to, 1600);
    settle();
    EXPECT_EQ(tile->findChildren<CategoryRow*>(), rows);
    // The tile's size, and the donut's and each row's place in it.
    auto shape = [](CategoryTile* t) {
      QList<QRect> out{QRect(QPoint(), t->size()), QRect(t->donut()->mapTo(t, QPoint()), t->donut()->size())};
      for (CategoryRow* r : t->findChildren<CategoryRow*>()) out << QRect(r->mapTo(t, QPoint()), r->size());
      return out;
    };
    // Measured before the second show(), so that the comparison does not depend on the first board
    // still being there.
    const QList<QRect> moved = shape(tile);
    const double size = tile->donut()->options().size;
    // The fresh board gets no answer of its own and fills itself from what the provider already
    // holds.
    AnalyticsBento* fresh = show(c.to);
    EXPECT_EQ(shape(fresh->categoryTile()), moved);
    EXPECT_EQ(fresh->categoryTile()->donut()->options().size, size);
    // Queues a request for the next round, whose answer() would otherwise reply to one already
    // answered.
    provider->load();
  }
}

TEST(MonthlySpendingFiguresTest, TheRunningMonthStaysOutOfTheAverageUnlessAlone) {
  struct Case {
    const char* name;
    std::vector<MonthlyExpenseTotal> months;
    MonthlySpendingFigures expected;
  };
  // Only the last entry can be marked as current here, which is what makes a month count as
  // running.
  auto months = [](std::vector<double> totals, bool lastCurrent) {
    std::vector<MonthlyExpenseTotal> out;
    for (size_t i = 0; i < totals.size(); ++i)
      out.push_back({QString::number(i), totals[i], lastCurrent && i + 1 == totals.size()});
    return out;
  };
  // With a running month the other five are averaged: 1500 / 5 = 300, and the 9000 stays out. A
  // full year gives 78 / 12 = 6.5. A running month on its own is its own average, and no months
  // give 0 rather than a division by zero.
  const Case cases[] = {
      {"a current month: six months, the last running", months({100, 200, 300, 400, 500, 9000}, true),
       {6, true, 300}},
      {"a past year: all twelve", months({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, false), {12, false, 6.5}},
      {"the current year ends in December: nothing running",
       [&] {
         auto m = months({120, 120, 120, 120, 120, 120, 0, 0, 0, 0, 0, 0}, false);
         // Being current is not enough, as the running month must also be the last entry. So all
         // twelve count, zeros included: 720 / 12 = 60.
         m[5].isCurrentMonth = true;  // June, not the last entry
         return m;
       }(),
       {12, false, 60}},
      {"only the running month", months({80}, true), {1, true, 80}},
      {"no months", {}, {0, false, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MonthlySpendingFigures f = monthlySpendingFigures(c.months);
    EXPECT_EQ(f.months, c.expected.months);
    EXPECT_EQ(f.lastIsRunning, c.expected.lastIsRunning);
    EXPECT_DOUBLE_EQ(f.average, c.expected.average);
  }
}

TEST_F(AnalyticsBentoTest, MonthlySpendingHeadingAndBars) {
  // March is running, so the average is (100 + 300) / 2 = 200, while the heading still counts all
  // three months.
  std::vector<MonthlyExpenseTotal> months{{"Jan", 100, false}, {"Feb", 300, false}, {"Mar", 50, true}};
  MonthlySpendingTile tile(months);
  const auto labels = tile.findChildren<TileLabel*>();
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0]->text(), "MONTHLY SPENDING · LAST 3 MONTHS");
  EXPECT_EQ(tile.findChild<QLabel*>("monthlyAverage")->text(), "avg $200.00");
  // A single month of nothing takes the singular heading and gets no average label at all, rather
  // than one of $0.00.
  MonthlySpendingTile empty({{"Jun", 0, true}});
  EXPECT_EQ(empty.findChildren<TileLabel*>()[0]->text(), "MONTHLY SPENDING · LAST 1 MONTH");
  EXPECT_FALSE(empty.findChild<QLabel*>("monthlyAverage"));
}

// First a period whose only income is a card credit, then one with pay, to see which lines stay at
// zero and which are left out.
TEST_F(AnalyticsBentoTest, IncomeTileFigures) {
  AnalyticsBento* bento = show(420);
  AnalyticsPeriodData credit = test::periodData(25, 0);  // the summary counts the credit as income
  credit.incomeSummary.cardCreditsTotal = 25;
  answer(credit);
  auto* tile = bento->findChild<QWidget*>("incomeTile");
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->findChild<QLabel*>("incomeBig")->text(), "$25.00");
  EXPECT_EQ(lineValue(tile, "incomePaychecks"), "$0.00");
  // Gross and net are equal here, so nothing was taken out and the line is left out, while
  // paychecks and other income stay as $0.00.
  EXPECT_EQ(lineValue(tile, "incomeTakenOut"), "<none>");
  EXPECT_EQ(lineValue(tile, "incomeOther"), "$0.00");
  EXPECT_EQ(lineValue(tile, "incomeCredits"), "$25.00");
  EXPECT_EQ(lineValue(tile, "incomeSavingsRate"), "0%");

  provider->load();
  answer(everything());  // income 4000, savings 500: 12.5% rounds away from zero
  // Looked up again, so the check does not rely on the tile from before the load still being in
  // use.
  tile = bento->findChild<QWidget*>("incomeTile");
  EXPECT_EQ(lineValue(tile, "incomeTakenOut"), "$800.00");
  EXPECT_EQ(lineValue(tile, "incomeCredits"), "<none>");
  EXPECT_EQ(lineValue(tile, "incomeSavingsRate"), "13%");
  // Without a total as its first argument, the amount is worked out from the summary, here the
  // credit of 25 alone.
  EXPECT_DOUBLE_EQ(incomeTileAmount(std::nullopt, credit.incomeSummary), 25);
}

TEST(BudgetBarFiguresTest, OverOnlyForNeedsAndWants) {
  struct Case {
    double actual, target;
    bool savings;
    double fill;
    bool over;
  };
  // The fill stops at 1, so 2600 of 2500 is a full bar and only the flag tells that it is over. A
  // target of zero gives an empty bar instead of a division by zero, yet any amount against it
  // still counts as over.
  const Case cases[] = {
      {2600, 2500, false, 1, true},   // needs above half the income
      {1000, 1500, false, 2.0 / 3, false},
      {1500, 1000, true, 1, false},   // savings above 20% are never over
      {10, 0, false, 0, true},        // no income: nothing to fill
      {0, 0, true, 0, false},
  };
  for (const Case& c : cases) {
    const BudgetBarFigures f = budgetBarFigures(c.actual, c.target, c.savings);
    EXPECT_DOUBLE_EQ(f.fill, c.fill) << c.actual << " of " << c.target;
    EXPECT_EQ(f.over, c.over) << c.actual << " of " << c.target;
  }
}

TEST_F(AnalyticsBentoTest, BudgetSplitShowsOverInTheErrorColour) {
  // Needs, savings, wants, income. Half of 5000 is 2500, so needs of 2600 are over. Savings of
  // 1500 against 20%, or 1000, fill the bar without being over.
  BudgetSplitTile tile({2600, 1500, 200, 5000});
  auto* needs = tile.findChild<QWidget*>("needsBar");
  EXPECT_TRUE(needs->property("over").toBool());
  EXPECT_EQ(lineValue(needs, "needsBarLine"), "$2,600.00 / $2,500.00");
  EXPECT_EQ(needs->findChild<InsightLine*>("needsBarLine")->valueColor(), appColors().error);
  auto* saved = tile.findChild<QWidget*>("savingsBar");
  EXPECT_FALSE(saved->property("over").toBool());
  EXPECT_DOUBLE_EQ(saved->property("fill").toDouble(), 1);
  EXPECT_FALSE(tile.findChild<QWidget*>("wantsBar")->property("over").toBool());
}

TEST_F(AnalyticsBentoTest, DebtTileListsTheThreeLargestLoansWithTheirPaidShare) {
  // More is owed than was borrowed, which would give a share of -25%. The tile shows 0% instead.
  DebtTile one({5000, 0, {{"Car", 4000, 5000}}}, "Jun 2025");
  EXPECT_EQ(one.findChild<QLabel*>("debtNote")->text(), "remaining on 1 loan");
  EXPECT_EQ(lineValue(&one, "loanLine"), "0% paid");  // balance above the principal
  EXPECT_EQ(one.findChild<InsightLine*>("debtPaid")->label(), "Paid in Jun 2025");

  // A is paid off, B has 250 of 1000 left, and C has no principal to divide by and reads 0%. D and
  // E would both read 50%, so they would stand out if they were listed.
  DebtTile five({100, 50, {{"A", 1000, 0}, {"B", 1000, 250}, {"C", 0, 50}, {"D", 10, 5}, {"E", 10, 5}}}, "2025");
  EXPECT_EQ(five.findChild<QLabel*>("debtNote")->text(), "remaining on 5 loans");
  QStringList paid;
  for (QWidget* line : five.findChildren<QWidget*>("loanLine"))
    paid << qobject_cast<InsightLine*>(line)->value();
  // The tile keeps the order it is given and takes the first three. A stays on top with nothing
  // left to pay, so sorting by balance is up to whoever fills the list.
  EXPECT_EQ(paid, (QStringList{"100% paid", "75% paid", "0% paid"}));
  EXPECT_EQ(five.findChildren<QWidget*>("loanBar").size(), 3);
}

// Covers the wording at one and at several, which the larger tests do not reach.
TEST_F(AnalyticsBentoTest, InvestmentsAndYearSoFarTexts) {
  InvestmentsTile one({1000, 1, 0}, "Jun 2025");
  EXPECT_EQ(one.findChild<QLabel*>("investmentsNote")->text(), "across 1 account");
  InvestmentsTile two({1000, 2, 10}, "Jun 2025");
  EXPECT_EQ(two.findChild<QLabel*>("investmentsNote")->text(), "across 2 accounts");

  int taps = 0;
  YearSoFarTile year({2025, 1234.5, 1, QString("Mar")}, [&] { ++taps; });
  EXPECT_EQ(year.findChild<QLabel*>("yearSoFarNote")->text(), "across 1 month · biggest month: Mar");
  EXPECT_TRUE(year.isTappable());
  // The card as a whole takes the tap. A link inside that was tappable as well would compete with
  // it for the same click.
  for (TileLink* link : year.findChildren<TileLink*>()) EXPECT_FALSE(link->isTappable());
  // Without a biggest month, that part of the note goes along with its separator.
  YearSoFarTile noPeak({2025, 10, 3, std::nullopt}, {});
  EXPECT_EQ(noPeak.findChild<QLabel*>("yearSoFarNote")->text(), "across 3 months");
}

TEST_F(AnalyticsBentoTest, TheYearSoFarCardOpensTheReview) {
  AnalyticsBento* bento = show(420);
  // Leaves the tags tile out, while 10 a month is enough to bring the year tile in.
  source->tags.back()(false);
  answerYear(10);
  answer(test::periodData(0, 0));
  // On its figure: once no second click follows.
  test::click(bento->findChild<QWidget*>("yearSoFarTile"));
  // The tap is reported only after the wait for a second click, so checking the count right after
  // the click would be too early.
  EXPECT_TRUE(test::waitFor([&] { return yearOpened == 1; }));
}

// The tile covers one month whatever the period is: a year gives its January, and the last 90 days
// begin on 17 March and give March. A month gives itself.
TEST_F(AnalyticsBentoTest, TagsTileShowsTheMonthThePeriodBeginsIn) {
  const QDateTime now = clockNow();
  EXPECT_EQ(TagsTile::monthOf(AnalyticsPeriod::year(2024)), AnalyticsPeriod::month(periodDate(2024, 1)));
  EXPECT_EQ(TagsTile::monthOf(AnalyticsPeriod::last90Days(now)), AnalyticsPeriod::month(periodDate(2025, 3, 17)));
  EXPECT_EQ(TagsTile::monthOf(AnalyticsPeriod::month(now)), AnalyticsPeriod::month(now));
  TagsTile tile(AnalyticsPeriod::year(2024));
  // The expected heading is built from the label function, so a change in how months are written
  // does not break this test.
  EXPECT_EQ(tile.findChildren<TileLabel*>()[0]->text(),
            "TAGS · " + AnalyticsPeriod::month(periodDate(2024, 1)).shortLabel(now).toUpper());
}

// Rows with spending, then rows without.
std::vector<CategorySpend> categories(int spent, int zero) {
  std::vector<CategorySpend> rows;
  for (int i = 0; i < spent; ++i)
    rows.push_back(spendRow(QString("s%1").arg(i), QString("Spent %1").arg(i), 100.0 * (spent - i)));
  for (int i = 0; i < zero; ++i) rows.push_back(spendRow(QString("z%1").arg(i), QString("Zero %1").arg(i), 0, 10));
  return rows;
}

// Follows one tile through collapsed, expanded, a reload with the same rows and a reload with
// fewer. Eleven rows pass both limits: 5 listed when collapsed and 10 when expanded.
TEST_F(AnalyticsBentoTest, CategoryTileCollapsesExpandsAndKeepsItsFlagAcrossLoads) {
  AnalyticsBento* bento = show(1000);
  answer(test::periodData(0, 2800, 0, 0, categories(7, 4)));
  CategoryTile* tile = bento->categoryTile();
  EXPECT_EQ(tile->findChildren<CategoryRow*>().size(), 5);
  EXPECT_EQ(tile->donut()->options().slices.size(), 7u);  // every spent row, listed or not
  auto* toggle = tile->findChild<QPushButton*>("categoryTileToggle");
  ASSERT_TRUE(toggle);
  EXPECT_EQ(toggle->text(), "Show all 11 categories");
  EXPECT_FALSE(tile->findChild<QWidget*>("categoryTileOverflow"));
  toggle->click();
  settle();
  EXPECT_EQ(tile->findChildren<CategoryRow*>().size(), 10);
  // The toggle is found anew instead of reusing the old pointer, as opening the list may have
  // replaced the button.
  EXPECT_EQ(tile->findChild<QPushButton*>("categoryTileToggle")->text(), "Show fewer");
  // Ten of eleven rows are listed, which leaves one for the overflow line.
  EXPECT_EQ(tile->findChild<QLabel*>("overflowCount")->text(), "+1 more · ");

  provider->load();
  answer(test::periodData(0, 2800, 0, 0, categories(7, 4)));
  EXPECT_EQ(bento->categoryTile(), tile);
  // The choice lives in the tile, so it lasts only because the board keeps this tile and gives it
  // new rows.
  EXPECT_TRUE(tile->showAll());
  EXPECT_EQ(tile->findChildren<CategoryRow*>().size(), 10);

  provider->load();
  answer(test::periodData(0, 600, 0, 0, categories(3, 0)));
  // Three rows fit in the collapsed list, so there is nothing to toggle even though the tile is
  // still set to show all.
  EXPECT_FALSE(tile->findChild<QPushButton*>("categoryTileToggle"));
  EXPECT_TRUE(tile->findChild<QWidget*>("allCategoriesLink"));
}

TEST_F(AnalyticsBentoTest, CategoryTileWithoutSpendingAndItsTaps) {
  AnalyticsBento* bento = show(420);
  answer(test::periodData(0, 0));
  CategoryTile* tile = bento->categoryTile();
  EXPECT_TRUE(tile->findChild<QLabel*>("categoryTileEmpty"));
  EXPECT_EQ(tile->findChild<QLabel*>("categoryTileTotal")->text(), "$0.00");
  EXPECT_TRUE(tile->donut()->options().slices.empty());

  provider->load();
  answer(test::periodData(0, 300, 0, 0, {spendRow("food", "Food", 200), spendRow(std::nullopt, "Uncategorized", 100)}));
  // Calls the donut's tap handler directly with a null id, which spares the test from finding a
  // slice by its pixels.
  tile->donut()->options().onTap(QString());
  // The id must arrive as a string that is null. If it were lost on the way, the tap would look
  // like the link to all categories.
  EXPECT_EQ(opened, (std::vector<std::optional<QString>>{QString()}));
  auto* all = tile->findChild<TileLink*>("allCategoriesLink");
  test::click(all->findChild<QPushButton*>());
  // The link carries no id at all, unlike the slice before it.
  EXPECT_EQ(opened.back(), std::nullopt);
}

// Starts before net worth has arrived, then answers it, reveals it and loads the period again. The
// tile must be the same one all along, as it holds the revealed state.
TEST_F(AnalyticsBentoTest, NetWorthTileHidesAmountsAndKeepsItsRevealAcrossLoads) {
  AnalyticsBento* bento = show(420);
  answer(test::periodData(0, 0));
  NetWorthTile* tile = bento->netWorthTile();
  EXPECT_TRUE(tile->findChild<QWidget*>("netWorthWaiting"));
  // The link does not wait for the figures.
  EXPECT_TRUE(tile->findChild<TileLink*>("openNetWorth")->isTappable());

  answerNetWorth({std::nullopt, 50000, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 52000});
  EXPECT_EQ(tile->findChild<QLabel*>("netWorthFigure")->text(), "***");
  for (const char* line : {"netWorthCash", "netWorthSavings", "netWorthInvestments", "netWorthLoans"})
    EXPECT_EQ(lineValue(tile, line), "***") << line;
  EXPECT_TRUE(tile->findChild<QWidget*>("netWorthSparkline"));  // shown while hidden
  // The chip states an amount, so it has to stay away while amounts are hidden. The line chart
  // shows a shape without numbers and may stay.
  EXPECT_FALSE(tile->findChild<MiniChip*>("netWorthChip"));

  test::click(tile->findChild<QWidget*>("revealButton"));
  settle();
  ASSERT_TRUE(tile->revealed());
  EXPECT_EQ(tile->findChild<QLabel*>("netWorthFigure")->text(), "$52,000.00");
  // Loans are shown with a true minus sign, U+2212, although the figure handed in is a positive
  // 9000.
  EXPECT_EQ(lineValue(tile, "netWorthLoans"), "\u2212$9,000.00");
  // The change runs from the first known point to the last, 52000 - 50000. The count is of points
  // with a value, so two, although they lie five months apart.
  EXPECT_EQ(tile->findChild<MiniChip*>("netWorthChip")->text(), "+$2,000.00 in 2 months");

  provider->load();
  answer(test::periodData(0, 0));
  EXPECT_EQ(bento->netWorthTile(), tile);
  EXPECT_TRUE(tile->revealed());
  test::click(tile->findChild<QWidget*>("openNetWorth")->findChild<QPushButton*>());
  EXPECT_EQ(netWorthOpened, 1);
}

TEST_F(AnalyticsBentoTest, NetWorthChangeChip) {
  struct Case {
    const char* name;
    std::vector<std::optional<double>> points;
    std::optional<QString> chip;
    MiniTone tone;
  };
  // A fall gives the warning tone: 40 - 100 = -60 over two known points. No change counts as good
  // and is written with a plus sign. A single point has nothing to be compared with, so there is
  // no chip.
  const Case cases[] = {
      {"fell", {100, std::nullopt, 40}, QString("\u2212$60.00 in 2 months"), MiniTone::warn},
      {"unchanged", {100, 100, 100}, QString("+$0.00 in 3 months"), MiniTone::ok},
      {"one point", {std::nullopt, 100}, std::nullopt, MiniTone::ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NetWorthTile tile(NetWorthData{100, 0, 0, 0, 0}, series(c.points), {});
    // The chip shows only while amounts are revealed, so without this each case would find none.
    tile.setRevealed(true);
    settle();
    auto* chip = tile.findChild<MiniChip*>("netWorthChip");
    EXPECT_EQ(chip ? std::optional<QString>(chip->text()) : std::nullopt, c.chip);
    if (chip) {
      EXPECT_EQ(chip->tone(), c.tone);
    }
    // Chart and chip share their condition, at least two known points, so the chip's presence
    // serves as the expectation for both.
    EXPECT_EQ(bool(tile.findChild<QWidget*>("netWorthSparkline")), bool(c.chip));
  }
}

// Loan names come from the user, so markup in them has to appear as typed, on the line and in the
// text for screen readers.
TEST_F(AnalyticsBentoTest, NamesAreShownAsPlainText) {
  DebtTile tile({1, 0, {{"<b>Car</b>", 10, 5}}}, "Jun 2025");
  auto* line = tile.findChild<InsightLine*>("loanLine");
  EXPECT_EQ(line->label(), "<b>Car</b>");
  EXPECT_EQ(line->accessibleName(), "<b>Car</b>, 50% paid");
}

// The painted line looks as the row of two labels it stands for did: the
// muted label elided on the left, the value in weight 600 on the right.
TEST_F(AnalyticsBentoTest, APaintedLineLooksAsItsTwoLabelsDid) {
  struct Case {
    QString label, value;
    QColor color;
    int width;
  };
  // An invalid colour stands for the default one. The long name in 160 pixels is there to make the
  // label run out of room.
  const Case cases[] = {{"Paychecks (2)", "$4,600.00", QColor(), 300},
                        {"A loan with a very long name indeed", "75% paid", appColors().error, 160},
                        {"Savings", "\u2212$9,000.00", QColor(0x2e, 0x7d, 0x32), 240}};
  for (const Case& c : cases) {
    // Builds the old layout and the painted line in one column of the same width, so that both are
    // laid out under the same conditions.
    const ReferenceRow ref = referenceRow(c.width, 8);
    QVBoxLayout* col = ref.column;
    QWidget* labels = ref.reference;
    QHBoxLayout* row = ref.row;
    auto* name = new ElidedLabel(c.label);
    name->setTextFormat(Qt::PlainText);
    name->setFont(textFont(TextRole::BodyMedium));
    name->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().onSurfaceVariant)));
    row->addWidget(name, 1);
    auto* value = new QLabel(c.value);
    value->setTextFormat(Qt::PlainText);
    QFont f = textFont(TextRole::BodyMedium);
    f.setWeight(QFont::DemiBold);
    value->setFont(f);
    // Applies the same fallback the painted line must have: without a valid colour the value takes
    // the normal text colour.
    value->setStyleSheet(
        QStringLiteral("color: %1;").arg(cssColor(c.color.isValid() ? c.color : appColors().onSurface)));
    row->addWidget(value);
    col->addWidget(labels);
    auto* painted = insightLine(c.label, c.value, c.color);
    col->addWidget(painted);
    col->addStretch(1);
    test::pumpEvents();
    EXPECT_EQ(painted->sizeHint(), labels->sizeHint()) << c.label.toStdString();
    EXPECT_EQ(painted->minimumSizeHint(), labels->minimumSizeHint()) << c.label.toStdString();
    // Stops here on a difference in size, since images of unequal size could not match and would
    // hide the real cause.
    ASSERT_EQ(painted->size(), labels->size()) << c.label.toStdString();
    // Compared pixel by pixel, so both must use the same font, weight, colour and point of
    // elision.
    EXPECT_EQ(painted->grab().toImage(), labels->grab().toImage()) << c.label.toStdString();
    // Only whether there is a tooltip is compared, not its text.
    EXPECT_EQ(painted->toolTip().isEmpty(), name->toolTip().isEmpty()) << c.label.toStdString();
  }
}

}  // namespace
}  // namespace cw

namespace cw {
namespace {

// The screen builds the board once and keeps it through reloads and errors.
class AnalyticsScreenBoardTest : public test::AnalyticsUiTest {
 protected:
  std::shared_ptr<FakeAnalyticsSource> source = std::make_shared<FakeAnalyticsSource>();
  // Counts the boards made, which tells a kept board from one that was rebuilt to look the same.
  int built = 0;

  void SetUp() override {
    test::AnalyticsUiTest::SetUp();
    // Hands on the screen's own function for opening categories, so a tap on the board really
    // reaches the screen. The other two actions do nothing here.
    setAnalyticsBoardBuilder([this](AnalyticsProvider& p, const OpenCategoriesFn& open, QWidget* parent) -> QWidget* {
      ++built;
      return new AnalyticsBento(p, {open, [] {}, [] {}}, parent);
    });
  }
  void TearDown() override {
    // The builder captures this fixture and must be cleared before the fixture is gone, or a later
    // screen would call into a dead object.
    setAnalyticsBoardBuilder({});
    test::AnalyticsUiTest::TearDown();
  }
  static void settle() {
    test::pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

// One screen goes through waiting, figures, a failed load and figures again.
TEST_F(AnalyticsScreenBoardTest, OneBoardLivesThroughReloadsAndFailures) {
  QWidget* win = shownWindow(1000, 1200);
  auto* box = new QVBoxLayout(win);
  auto* s = new AnalyticsScreen(source);
  box->addWidget(s);
  settle();
  EXPECT_EQ(built, 0);  // nothing to show before the first figures
  source->periods.back().done(test::periodData(0, 300, 0, 0, categories(7, 0)));
  settle();
  auto* bento = s->findChild<AnalyticsBento*>();
  ASSERT_TRUE(bento);
  // Leaves a mark on the board: the flag is off in a new tile, so finding it set later shows that
  // the state survived.
  bento->categoryTile()->setShowAll(true);

  s->provider().load();
  FakeAnalyticsSource::failWith(source->periods.back().fail);
  settle();
  EXPECT_FALSE(s->findChild<AnalyticsBento*>());  // the error state stands alone
  s->provider().load();
  source->periods.back().done(test::periodData(0, 300, 0, 0, categories(7, 0)));
  settle();
  // The board was out of the screen's widget tree during the error but not deleted, and the same
  // one comes back.
  EXPECT_EQ(s->findChild<AnalyticsBento*>(), bento);
  EXPECT_TRUE(bento->isVisible());
  EXPECT_TRUE(bento->categoryTile()->showAll());
  EXPECT_EQ(built, 1);

  // The category view's link reaches the screen through the board.
  test::click(bento->categoryTile()->findChild<TileLink*>("allCategoriesLink")->findChild<QPushButton*>());
  EXPECT_TRUE(s->categoryViewOpen());
}


// The spending shape on the session's figures: the period's load makes the
// comparison from its own category sums, and the tile shows exactly what a
// read of its own gives, after a write and for another period too. A source
// that makes none leaves the tile reading for itself.
TEST_F(AnalyticsScreenBoardTest, TheShapeTileShowsTheComparisonTheLoadMade) {
  // Swaps the fixture's counting builder for the registered board, which is the one whose shape
  // tile is checked here.
  setAnalyticsBoardBuilder({});
  registerAnalyticsBoard();
  category("food", "Food");
  category("gas", "Gas");
  expense("e1", 120.25, test::nyMs(2025, 6, 3), "food");
  expense("e2", 30.5, test::nyMs(2025, 5, 4), "gas");
  // The last hour of May must count for May, so a month edge set too early would show. The amount
  // 0.1 has no exact binary form, which makes the equality checks below sensitive to how the sums
  // are made.
  expense("e3", 0.1, test::nyMs(2025, 5, 31, 23), "food");
  QWidget* win = shownWindow(1000, 1200);
  auto* box = new QVBoxLayout(win);
  auto* s = new AnalyticsScreen;  // the session's reads
  box->addWidget(s);
  settle();
  // Gives no value when there is no shape tile, which then fails the comparison instead of
  // crashing.
  auto shown = [&] {
    auto* tile = s->findChild<SpendingShapeTile*>();
    return tile ? tile->section()->data() : std::nullopt;
  };
  auto read = [&] {
    const AnalyticsPeriod& period = s->provider().period();
    // The prior range ends where the current one begins, so an expense on the edge falls into
    // exactly one of them.
    return analyticsDao(db()).fetchRadarComparison(period.priorFromMs(), period.fromMs(), period.fromMs(),
                                                   period.toMs());
  };
  ASSERT_TRUE(s->provider().radar());
  EXPECT_EQ(shown(), read());
  // Gas has spending only in May and Food in both months, so a category gets its axis even if just
  // one side has a figure.
  EXPECT_EQ(read().axes.size(), 2u);

  const RadarComparisonData before = read();
  expense("e4", 75, test::nyMs(2025, 6, 10), "gas");
  // Two rounds, to give the write's notice and the load that follows it time to reach the tile.
  settle();
  settle();
  // Makes sure the write changed the comparison, or the next check would pass with a tile that was
  // never updated.
  EXPECT_NE(read(), before);
  EXPECT_EQ(shown(), read());

  s->provider().setPeriod(AnalyticsPeriod::year(2025));
  settle();
  EXPECT_EQ(shown(), read());
  delete s;
  settle();

  // A source without the comparison: the tile reads it.
  auto* own = new AnalyticsScreen(source);
  box->addWidget(own);
  settle();
  source->periods.back().done(test::periodData(0, 300, 0, 0, categories(2, 0)));
  settle();
  // Confirms that this load brought no comparison, so what the tile shows further down must come
  // from its own read.
  EXPECT_FALSE(own->provider().radar());
  auto* tile = own->findChild<SpendingShapeTile*>();
  ASSERT_TRUE(tile);
  const AnalyticsPeriod& month = own->provider().period();
  EXPECT_EQ(tile->section()->data(), analyticsDao(db()).fetchRadarComparison(month.priorFromMs(), month.fromMs(),
                                                                             month.fromMs(), month.toMs()));
}

}  // namespace
}  // namespace cw

namespace cw {
namespace {

// The tags tile below the fold costs its card only: its tags and their
// month's totals are read and made once it comes into view, and once.
class AnalyticsTagsTileTest : public test::AnalyticsUiTest {
 protected:

  void SetUp() override {
    test::AnalyticsUiTest::SetUp();
    // These tests open the screen by its name, so the screen has to be registered along with the
    // board.
    registerAnalyticsScreen();
    registerAnalyticsBoard();
  }
  void TearDown() override {
    setAnalyticsBoardBuilder({});
    test::AnalyticsUiTest::TearDown();
  }
};

// Scrolls to the end of the page until it stops growing.
void scrollToTheEnd(QScrollArea* scroll) {
  // Starting at -1 makes the loop run at least once, even on a page that does not scroll. Tiles
  // that come into view get their bodies and lengthen the page, so the end moves until a round
  // leaves it where it was.
  for (int last = -1; scroll->verticalScrollBar()->maximum() != last;) {
    last = scroll->verticalScrollBar()->maximum();
    scroll->verticalScrollBar()->setValue(last);
    test::settleScreen();
    test::settleScreen();
  }
}

TEST_F(AnalyticsTagsTileTest, TheTagsOfATileBelowTheFoldAreMadeWhenItIsScrolledTo) {
  using test::fill;
  using test::settleScreen;
  category("food", "Food");
  expense("e1", 12.5, test::nyMs(2025, 6, 3), "food");
  expense("e2", 30, test::nyMs(2025, 6, 9), "food");
  const QString trip = tagsDao(db()).createTag("Trip", "all");
  // Both expenses carry the tag, so its total for June is 12.5 + 30 = 42.5.
  tagsDao(db()).addTagToTransaction(trip, "e1", "expense");
  tagsDao(db()).addTagToTransaction(trip, "e2", "expense");
  for (const int width : {420, 1280}) {
    QWidget* win = shownWindow(width, 900);
    QWidget* s = fill(win, ScreenRegistry::buildScreen(QStringLiteral("AnalyticsScreen"), {}));
    settleScreen();
    auto* tile = s->findChild<TagsTile*>(QStringLiteral("tagsTile"));
    ASSERT_TRUE(tile) << width;
    // The section is made together with the tags' read, so a null pointer here shows that neither
    // has been paid for yet.
    EXPECT_FALSE(tile->section()) << width << ": below the fold, nothing is made for it yet";
    EXPECT_TRUE(s->findChildren<TagSpendSection*>().isEmpty()) << width;

    // Scrolled down to the end, as the tiles on the way grow when made.
    auto* scroll = s->findChild<QScrollArea*>(QStringLiteral("insightsScroll"));
    scrollToTheEnd(scroll);
    ASSERT_TRUE(tile->section()) << width;
    EXPECT_EQ(s->findChildren<TagSpendSection*>().size(), 1) << width;
    // The month's total under the tag, worked out from the rows.
    const QueryRows sum = db().customSelect(
        "SELECT SUM(e.amount) FROM expenses e JOIN transaction_tags t ON t.transaction_id = e.id "
        "WHERE t.tag_id = ?1 AND e.date >= ?2 AND e.date < ?3",
        {trip, test::nyMs(2025, 6, 1), test::nyMs(2025, 7, 1)});
    QStringList texts;
    for (QLabel* l : tile->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("Trip")) << texts.join(" | ").toStdString();
    // The texts are joined first, because the total may be part of a longer label.
    EXPECT_TRUE(texts.join(" ").contains(formatCurrency(sum.front().at(0).toReal())))
        << texts.join(" | ").toStdString();

    // Painted again (scrolled away and back), nothing is made again.
    TagSpendSection* section = tile->section();
    scroll->verticalScrollBar()->setValue(0);
    settleScreen();
    // Brings the tile itself into view, which need not be the case at the very end or top of the
    // page.
    scroll->ensureWidgetVisible(tile);
    settleScreen();
    EXPECT_EQ(tile->section(), section) << width;
    EXPECT_EQ(s->findChildren<TagSpendSection*>().size(), 1) << width;
    // Closes this screen before the next width, so that counts and reads there belong to one
    // screen only.
    window.reset();
    settleScreen();
  }
}

// The registered screen paints its headline figures, its tiles' headings
// and the category tile's rows; the shape chart makes its loading and empty
// texts only when it shows them.
TEST_F(AnalyticsTagsTileTest, TheFirstViewPaintsItsFiguresHeadingsAndRows) {
  using test::fill;
  using test::settleScreen;
  // June holds 12.5 for Food and 30 for Fuel, 42.5 together. The 8 in May must stay out of the
  // month's figures.
  category("food", "Food");
  category("fuel", "Fuel");
  expense("e1", 12.5, test::nyMs(2025, 6, 3), "food");
  expense("e2", 30, test::nyMs(2025, 6, 9), "fuel");
  expense("e3", 8, test::nyMs(2025, 5, 9), "food");
  // The month's spending and each category's, worked out from the rows.
  auto spent = [&](qint64 from, qint64 to, const char* cat) {
    // The category condition and its third parameter come and go together, as the number of bound
    // values has to match the statement. COALESCE turns the null sum of no rows into 0.
    return db()
        .customSelect(QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM expenses WHERE date >= ?1 AND date < ?2") +
                          (cat ? QStringLiteral(" AND category_id = ?3") : QString()),
                      cat ? std::vector<SqlValue>{from, to, QString::fromLatin1(cat)} : std::vector<SqlValue>{from, to})
        .front()
        .at(0)
        .toReal();
  };
  const qint64 june = test::nyMs(2025, 6, 1, 0), july = test::nyMs(2025, 7, 1, 0);
  for (const int width : {420, 1280}) {
    SCOPED_TRACE(width);
    QWidget* win = shownWindow(width, 900);
    QWidget* s = fill(win, ScreenRegistry::buildScreen(QStringLiteral("AnalyticsScreen"), {}));
    settleScreen();
    auto* spentTile = s->findChild<PaintedStatTile*>(QStringLiteral("statSpent"));
    ASSERT_TRUE(spentTile);
    EXPECT_EQ(spentTile->valueText(), formatCurrency(spent(june, july, nullptr)));
    EXPECT_EQ(s->findChildren<PaintedStatTile*>().size(), 4);
    // The painted tiles take the place of the ones built from widgets, so none of the latter may
    // be left on the screen.
    EXPECT_TRUE(s->findChildren<StatTile*>().isEmpty());
    // Every tile heading is painted, the category tile's with the month's total.
    const QList<TileLabel*> headings = s->findChildren<TileLabel*>();
    EXPECT_FALSE(headings.isEmpty());
    for (const TileLabel* h : headings)
      EXPECT_LE(h->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 1) << h->text().toStdString();
    auto* tile = s->findChild<CategoryTile*>(QStringLiteral("categoryTile"));
    ASSERT_TRUE(tile);
    ASSERT_EQ(tile->findChildren<TileLabel*>().size(), 1);
    EXPECT_EQ(tile->findChildren<TileLabel*>()[0]->text(), QStringLiteral("SPENDING BY CATEGORY · JUNE"));
    EXPECT_EQ(tile->findChild<QLabel*>(QStringLiteral("categoryTileTotal"))->text(),
              formatCurrency(spent(june, july, nullptr)));
    // Its rows are painted cards: the chip and the menu button are their only widgets.
    const QList<CategoryRow*> rows = tile->findChildren<CategoryRow*>();
    ASSERT_EQ(rows.size(), 2);
    // Fuel comes first with 30 and Food after it with 12.5, so the rows are ordered by amount and
    // not by name or by when they were added.
    EXPECT_EQ(rows[0]->amountText(), formatCurrency(spent(june, july, "fuel")));
    EXPECT_EQ(rows[1]->amountText(), formatCurrency(spent(june, july, "food")));
    for (CategoryRow* r : rows) {
      EXPECT_LE(r->findChildren<QWidget*>().size(), 3);
      // A name label would mean that the row was built from widgets again instead of being
      // painted.
      EXPECT_FALSE(r->findChild<QLabel*>(QStringLiteral("categoryName")));
    }
    // The shape chart opened on its figures: no spinner or empty text made.
    auto* shape = s->findChild<AnalyticsRadarSection*>();
    ASSERT_TRUE(shape);
    EXPECT_FALSE(shape->findChild<QWidget*>(QStringLiteral("radarSpinner")));
    EXPECT_FALSE(shape->findChild<QWidget*>(QStringLiteral("radarEmpty")));
    window.reset();
    settleScreen();
  }
  // A month without spending shows the empty text, made then.
  QWidget* win = shownWindow(1280, 900);
  QWidget* s = fill(win, ScreenRegistry::buildScreen(QStringLiteral("AnalyticsScreen"), {}));
  settleScreen();
  // Two steps back lead from June to April. May would not do, as it has an expense of 8.
  for (int back = 0; back < 2; ++back) {
    test::click(s->findChild<QToolButton*>(QStringLiteral("periodPrevious")));
    settleScreen();
  }
  auto* shape = s->findChild<AnalyticsRadarSection*>();
  ASSERT_TRUE(shape);
  auto* empty = shape->findChild<QLabel*>(QStringLiteral("radarEmpty"));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->isVisible());
  EXPECT_EQ(empty->text(), QStringLiteral("No spending data for this period."));
}

// The tiles whose bodies wait: those in view are made before the first
// paint, the rest once scrolled to, each once.
TEST_F(AnalyticsTagsTileTest, TilesInViewAreMadeBeforeTheFirstPaintAndTheRestWhenScrolledTo) {
  using test::fill;
  using test::settleScreen;
  category("food", "Food");
  expense("e1", 12.5, test::nyMs(2025, 6, 3), "food");
  struct Case {
    int width;
    // The narrow window shows one column, where the first tile that waits lies below 900 pixels.
    // The wide one sets tiles side by side and brings monthly spending into view.
    int builtAtFirst;  // of the tiles that wait, in view at a 900 pixel window
  };
  for (const Case& c : {Case{420, 0}, Case{1280, 1}}) {
    SCOPED_TRACE(c.width);
    QWidget* win = shownWindow(c.width, 900);
    QWidget* s = fill(win, ScreenRegistry::buildScreen(QStringLiteral("AnalyticsScreen"), {}));
    settleScreen();
    auto* scroll = s->findChild<QScrollArea*>(QStringLiteral("insightsScroll"));
    ASSERT_TRUE(scroll);
    QWidget* view = scroll->viewport();
    const auto tiles = s->findChildren<DeferredBodyTile*>();
    ASSERT_GE(tiles.size(), 2);
    // Counts the bodies made and also checks that no tile in view is without one. The count alone
    // would miss the wrong tile having been made.
    auto check = [&](int expectBuilt) {
      int built = 0;
      for (DeferredBodyTile* t : tiles) {
        built += t->bodyBuilt();
        const int top = t->mapTo(view, QPoint(0, 0)).y();
        // A tile counts as in view if a part of it is: with a view 900 tall, a top at 880 does and
        // one at 900 does not.
        const bool inView = top < view->height() && top + t->height() > 0;
        EXPECT_TRUE(!inView || t->bodyBuilt()) << t->objectName().toStdString() << " is in view and empty";
      }
      if (expectBuilt >= 0) EXPECT_EQ(built, expectBuilt);
    };
    check(c.builtAtFirst);
    if (c.width == 1280) EXPECT_TRUE(s->findChild<DeferredBodyTile*>("monthlySpendingTile")->bodyBuilt());
    // The picture of the page shows what a paint on screen shows.
    (void)s->grab();
    // Taking the picture must not make further bodies, so the count has to be the same as before
    // it.
    check(c.builtAtFirst);
    scrollToTheEnd(scroll);
    check(int(tiles.size()));
    QList<QWidget*> bodies;
    // The body is the first item in its tile's layout. Its pointer is kept to tell it from a body
    // made a second time.
    for (DeferredBodyTile* t : tiles) bodies << t->layout()->itemAt(0)->widget();
    scroll->verticalScrollBar()->setValue(0);
    settleScreen();
    scrollToTheEnd(scroll);
    for (int i = 0; i < tiles.size(); ++i) EXPECT_EQ(tiles[i]->layout()->itemAt(0)->widget(), bodies[i]) << "made again";
    window.reset();
    settleScreen();
  }
}

// Rendered to a picture without being shown, the page makes the tiles in
// its view as it is laid out for the picture.
TEST_F(AnalyticsTagsTileTest, APageRenderedUnshownMakesTheTilesInItsView) {
  // Not shown and given no expenses, so the bodies can only come from the layout done for the
  // grab.
  AnalyticsScreen s;
  s.resize(1280, 900);
  (void)s.grab();
  auto* monthly = s.findChild<DeferredBodyTile*>("monthlySpendingTile");
  ASSERT_TRUE(monthly);
  EXPECT_TRUE(monthly->bodyBuilt());
  EXPECT_TRUE(s.findChild<MonthBars*>("monthBars"));
  auto* scroll = s.findChild<QScrollArea*>(QStringLiteral("insightsScroll"));
  for (DeferredBodyTile* t : s.findChildren<DeferredBodyTile*>()) {
    const int top = t->mapTo(scroll->viewport(), QPoint(0, 0)).y();
    // Checked both ways: tiles that begin inside the view have a body and those below it do not.
    // The page has not been scrolled, so the upper edge needs no check.
    EXPECT_EQ(t->bodyBuilt(), top < scroll->viewport()->height()) << t->objectName().toStdString();
  }
}

}  // namespace
}  // namespace cw
