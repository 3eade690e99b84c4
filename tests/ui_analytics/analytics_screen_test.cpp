/*
 * Checks the insights screen and the spending-by-category screen through their widgets, at widths
 * on both sides of each layout limit. The insights tests hold the screen's requests in a fake
 * source and answer them by index, so loading, failed and finished states can be looked at one by
 * one. The category tests mostly read real rows from the fixture's fresh database, and so do the
 * tests that make an AnalyticsProvider directly. Changes reach the widgets through posted events,
 * so a test settles the screen after an action before it looks at the result. Opening a new window
 * destroys the one before it, with its screen.
 */
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "../analytics/analytics_fake_source.h"
#include "../analytics/category_fake_source.h"
#include "analytics_ui_fixture.h"
#include "app/app_router.h"
#include "features/analytics/analytics_provider.h"
#include "features/analytics/category_spending_provider.h"
#include "features/analytics/ui/analytics_screen.h"
#include "features/analytics/ui/category_spending/category_spending_screen.h"
#include "features/analytics/ui/category_spending/components/category_detail.h"
#include "features/analytics/ui/category_spending/components/category_list.h"
#include "features/analytics/ui/category_spending/components/donut_card.h"
#include "features/analytics/ui/components/analytics_stat_tile.h"
#include "features/analytics/ui/components/category_row.h"
#include "features/analytics/ui/components/period_bar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/overview_rows.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/stat_tile.h"
#include "shared/widgets/theme.h"

namespace cw {
namespace {

using test::FakeAnalyticsSource;
using test::periodData;
using test::spendRow;

using test::fill;
using test::settleScreen;

// `source` is shared by the screens a test makes, so its recorded requests pile up across them. A
// test that indexes requests in a loop has to clear `periods` before making the next screen.
class AnalyticsScreenTest : public test::AnalyticsUiTest {
 protected:
  std::shared_ptr<FakeAnalyticsSource> source = std::make_shared<FakeAnalyticsSource>();

  // By the time this returns the screen is shown and settled, and its first period request waits
  // unanswered at `source->periods[0]`. The window owns the screen, so a second call invalidates
  // the pointer from the first.
  AnalyticsScreen* screen(int width, int height = 800) {
    auto* s = new AnalyticsScreen(source);
    fill(shownWindow(width, height), s);
    return s;
  }
  // Null when the tile is not there, which tests use to show that the body has not been made yet.
  PaintedStatTile* tile(AnalyticsScreen* s, const char* name) { return test::child<PaintedStatTile>(s, name); }
};

// Insights -----------------------------------------------------------------------

TEST_F(AnalyticsScreenTest, AFailedFirstLoadShowsTheErrorAndRetryLoadsAgain) {
  AnalyticsScreen* s = screen(1000);
  EXPECT_TRUE(test::child<QWidget>(s, "insightsLoading"));
  // Failing the recorded request by hand leaves the screen without figures to fall back on, which
  // is the case where the error replaces the body.
  FakeAnalyticsSource::failWith(source->periods[0].fail);
  settleScreen();
  auto* message = test::child<QLabel>(s, "analyticsErrorMessage");
  ASSERT_TRUE(message);
  EXPECT_EQ(message->text(), "Could not load analytics. Please try again.");
  EXPECT_FALSE(test::child<QWidget>(s, "analyticsStatRow"));
  // The period bar stays above the error.
  EXPECT_TRUE(s->findChild<QWidget*>("insightsBody")->findChild<PeriodBar*>());

  // Retry has to issue a request of its own: the failed one stays at index 0 and the new one is
  // expected at index 1. Until that is answered the screen is back in its loading state.
  test::click(test::child(s, "analyticsRetry"));
  settleScreen();
  EXPECT_FALSE(test::child<QWidget>(s, "analyticsErrorState"));
  EXPECT_TRUE(test::child<QWidget>(s, "insightsLoading"));
  ASSERT_EQ(source->periods.size(), 2u);
  source->periods[1].done(periodData(3000, 1200, 300, 2));
  settleScreen();
  EXPECT_FALSE(test::child<QWidget>(s, "insightsLoading"));
  ASSERT_TRUE(tile(s, "statSpent"));
  EXPECT_EQ(tile(s, "statSpent")->valueText(), "$1,200.00");
}

TEST_F(AnalyticsScreenTest, ADeferredScreenStartsItsReadsOnTheNextTurn) {
  // The last argument defers the start. The constructor may only build the loading state, so there
  // is no provider yet, and calling provider() before the first turn would be too early.
  auto* s = new AnalyticsScreen(source, nullptr, true);
  EXPECT_FALSE(s->hasProvider());
  EXPECT_TRUE(source->periods.empty());
  EXPECT_TRUE(test::child<QWidget>(s, "insightsLoading"));
  // Filling the window settles the screen, which runs through both read turns, so the side figures
  // and the period's figures have each been requested once afterwards.
  fill(shownWindow(1000, 800), s);
  ASSERT_TRUE(s->hasProvider());
  EXPECT_EQ(source->periods.size(), 1u);
  EXPECT_EQ(source->netWorths.size(), 1u);
}

// The side figures, the period's figures and the body each take a turn of
// their own (one pass of the posted events each), the body made once with
// the figures in.
TEST_F(AnalyticsScreenTest, ADeferredScreenTakesItsReadsAndItsBodyInTurnsOfTheirOwn) {
  auto* s = new AnalyticsScreen(source, nullptr, true);
  // Used in place of settleScreen() to step through the stages one at a time. The second call is
  // needed because the plain one leaves deferred deletes queued when no event loop runs, and the
  // replaced loading widget would still be found.
  auto turn = [] {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  turn();
  ASSERT_TRUE(s->hasProvider());
  EXPECT_EQ(source->netWorths.size(), 1u);
  EXPECT_TRUE(source->periods.empty());
  turn();
  ASSERT_EQ(source->periods.size(), 1u);
  // The answer arrives between two turns. The provider has the figures at once, but the loading
  // state must stay until the next turn makes the body.
  source->periods[0].done(periodData(3000, 1200, 300, 2));
  EXPECT_TRUE(test::child<QWidget>(s, "insightsLoading")) << "the body waits for a turn of its own";
  EXPECT_FALSE(tile(s, "statSpent"));
  turn();
  EXPECT_FALSE(test::child<QWidget>(s, "insightsLoading"));
  ASSERT_TRUE(tile(s, "statSpent"));
  EXPECT_EQ(tile(s, "statSpent")->valueText(), "$1,200.00");
  // This screen was not given a parent or a window, so the test has to delete it, and does so
  // while the session is still open.
  delete s;
}

// The tab left before its figures came in (the shell shows another tab):
// the body with its figures is made when the tab shows again.
TEST_F(AnalyticsScreenTest, ADeferredScreenLeftBeforeItsBodyMakesItWhenShownAgain) {
  QWidget* window = shownWindow(1000, 800);
  auto* stack = new QStackedWidget;
  auto* s = new AnalyticsScreen(source, nullptr, true);
  stack->addWidget(s);
  stack->addWidget(new QWidget);
  fill(window, stack);
  // The tab is hidden while its request is still open. Answering it then must not make the body,
  // however long the events are pumped, because that work is kept for when the tab is visible.
  stack->setCurrentIndex(1);
  ASSERT_EQ(source->periods.size(), 1u);
  source->periods[0].done(periodData(3000, 1200, 300, 2));
  settleScreen();
  EXPECT_TRUE(test::child<QWidget>(s, "insightsLoading"));
  EXPECT_FALSE(tile(s, "statSpent"));
  stack->setCurrentIndex(0);
  settleScreen();
  EXPECT_FALSE(test::child<QWidget>(s, "insightsLoading"));
  ASSERT_TRUE(tile(s, "statSpent"));
  EXPECT_EQ(tile(s, "statSpent")->valueText(), "$1,200.00");
}

TEST_F(AnalyticsScreenTest, FiguresStayWhileAReloadRuns) {
  AnalyticsScreen* s = screen(1000);
  source->periods[0].done(periodData(100, 50));
  // The new period's request is left unanswered on purpose, so what is on screen during the check
  // can only be the figures of the first answer.
  s->provider().setPeriod(AnalyticsPeriod::year(2025));
  settleScreen();
  EXPECT_TRUE(tile(s, "statIncome"));
  EXPECT_FALSE(test::child<QWidget>(s, "insightsLoading"));
}

// Checks the captions under the headline figures, the chip comparing spending with the month
// before, and the colour of the net amount. The clock stands in June 2025, so the month before is
// May.
TEST_F(AnalyticsScreenTest, HeadlineFigures) {
  struct Case {
    const char* what;
    double income, spending, savings;
    int paychecks;
    double prior;
    QString incomeSub, netSub, savedSub;
    QString chip;  // empty: none
    MiniTone tone = MiniTone::mute;
    bool netInError = false;
  };
  // Percentages are shares of income, rounded to whole numbers: 250 of 2000 is 12.5%, shown as
  // 13%, and (200 - 201) / 200 is -0.5%, shown as -1%. Without income there is nothing to divide
  // by, so the net caption is plain text and the saved share is 0%. The chip shows the difference:
  // 13345 - 1000 = 12345 becomes +$12.3k, 100 against 100.004 counts as the same, and zero on both
  // sides gives no chip.
  const Case cases[] = {
      {"no income", 0, 80, 0, 0, 80, "money received", "income minus spending", "0% of income", "Same as May",
       MiniTone::mute, true},
      {"one paycheck", 2000, 500, 250, 1, 0, "1 paycheck", "75% of income kept", "13% of income", "+$500.00 vs May",
       MiniTone::warn},
      {"equal within a cent", 1000, 100, 0, 3, 100.004, "3 paychecks", "90% of income kept", "0% of income",
       "Same as May"},
      {"nothing either side", 1000, 0, 0, 0, 0, "money received", "100% of income kept", "0% of income", ""},
      {"a compact rise", 20000, 13345, 0, 2, 1000, "2 paychecks", "33% of income kept", "0% of income",
       "+$12.3k vs May", MiniTone::warn},
      {"a fall", 400, 300, 0, 0, 350, "money received", "25% of income kept", "0% of income",
       "\u2212$50.00 vs May", MiniTone::ok},
      {"a half rounds away from zero", 200, 201, 1, 0, 201, "money received", "-1% of income kept", "1% of income",
       "Same as May", MiniTone::mute, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, index 0 would still be the request of the previous case's screen, which is
    // destroyed when the next window opens.
    source->periods.clear();
    AnalyticsScreen* s = screen(1000);
    // The prior amount is handed over only in the category row, so the chip's comparison depends
    // on that row. Its current amount equals the period's spending, which keeps both in step.
    source->periods[0].done(periodData(c.income, c.spending, c.savings, c.paychecks,
                                       {spendRow("food", "Food", c.spending, c.prior)}));
    settleScreen();
    EXPECT_EQ(tile(s, "statIncome")->captionText(), c.incomeSub);
    EXPECT_EQ(tile(s, "statNet")->captionText(), c.netSub);
    EXPECT_EQ(tile(s, "statSaved")->captionText(), c.savedSub);
    auto* chip = test::child<MiniChip>(s, "spentChip");
    // An empty chip text stands for no chip at all, so the widget must be missing rather than
    // blank.
    if (c.chip.isEmpty()) {
      EXPECT_FALSE(chip);
    } else {
      ASSERT_TRUE(chip);
      EXPECT_EQ(chip->text(), c.chip);
      EXPECT_EQ(chip->tone(), c.tone);
    }
    // Compared both ways, so the error colour must appear for a negative net, as with 0 - 80, and
    // must be absent for the others.
    EXPECT_EQ(tile(s, "statNet")->valueColor() == appColors().error, c.netInError);
  }
}

TEST_F(AnalyticsScreenTest, SegmentsShowLabelsFrom600AndTheSelectedOneDoesNothing) {
  // 599 and 600 are the two sides of the limit. Below it the segments drop their text and carry
  // the name as a tooltip instead; from it on the text is shown and the tooltip is empty.
  for (int width : {599, 600}) {
    SCOPED_TRACE(width);
    AnalyticsScreen* s = screen(width);
    QPushButton* insights = s->findChild<SegmentedButton*>("analyticsViewSwitch")->button("insights");
    QPushButton* quests = s->findChild<SegmentedButton*>("analyticsViewSwitch")->button("quests");
    EXPECT_EQ(insights->text(), width < 600 ? "" : "Insights");
    EXPECT_EQ(quests->toolTip(), width < 600 ? "Quests" : "");
    EXPECT_TRUE(insights->isChecked());
  }
  AnalyticsScreen* s = screen(800);
  auto* sw = s->findChild<SegmentedButton*>("analyticsViewSwitch");
  test::click(sw->button("quests"));
  settleScreen();
  EXPECT_TRUE(s->showsQuests());
  EXPECT_EQ(s->findChild<QLabel*>("analyticsHeadline")->text(), "Quests & progress");
  ASSERT_TRUE(test::child<QWidget>(s, "questsView"));
  EXPECT_TRUE(test::child<QWidget>(s, "questsView")->isVisible());
  // A second click on the selected segment. A checkable button unchecks itself when clicked unless
  // something holds it, so the checked states are tested along with the view.
  test::click(sw->button("quests"));
  settleScreen();
  EXPECT_TRUE(s->showsQuests());
  EXPECT_TRUE(sw->button("quests")->isChecked());
  EXPECT_FALSE(sw->button("insights")->isChecked());
  test::click(sw->button("insights"));
  settleScreen();
  EXPECT_EQ(s->findChild<QLabel*>("analyticsHeadline")->text(), "Where your money went");
}

TEST_F(AnalyticsScreenTest, TheCategoryViewKeepsItsOwnPeriodAndClosingReloadsOnlyThePeriodFigures) {
  AnalyticsScreen* s = screen(1000);
  // Index 0 answers the opening month and index 1 the change to the year, so the screen stands on
  // 2025 with figures before the category view opens.
  source->periods[0].done(periodData(100, 50));
  s->provider().setPeriod(AnalyticsPeriod::year(2025));
  source->periods[1].done(periodData(1200, 600));
  settleScreen();

  ASSERT_TRUE(test::child<QWidget>(s, "spendingByCategoryCard"));
  // Dated in February, the expense lies within the year the view opens on but outside June. It is
  // stored without a category.
  db().insert(ExpensesCompanion::insert("u1", "Corner shop", 12, test::nyMs(2025, 2, 3), clock.now()));
  s->openCategories(QString(""));
  settleScreen();
  ASSERT_TRUE(s->categoryView());
  EXPECT_EQ(s->categoryView()->provider().period(), AnalyticsPeriod::year(2025));
  EXPECT_EQ(s->categoryView()->provider().selectedId(), QString(""));
  EXPECT_FALSE(test::child<QWidget>(s, "analyticsHeadline")->isVisibleTo(s));

  // Only the category view moves to June. The screen behind keeps 2025, and the reload after
  // closing must ask for that year again.
  s->categoryView()->provider().setPeriod(AnalyticsPeriod::month(QDateTime::fromMSecsSinceEpoch(clock.now())));
  EXPECT_EQ(s->provider().period(), AnalyticsPeriod::year(2025));

  // Counted right before closing, so requests made earlier in the test do not matter and exactly
  // one more is expected.
  const size_t loads = source->periods.size();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Sent straight to the view, so the test does not depend on which widget has the keyboard focus.
  QCoreApplication::sendEvent(s->categoryView(), &escape);
  settleScreen();
  EXPECT_FALSE(s->categoryViewOpen());
  EXPECT_TRUE(test::child<QWidget>(s, "analyticsHeadline")->isVisibleTo(s));
  ASSERT_EQ(source->periods.size(), loads + 1);
  EXPECT_EQ(source->periods.back().period, AnalyticsPeriod::year(2025));
  // The side figures were requested once when the screen started. Still one request of each kind
  // shows that closing the view leaves them alone.
  EXPECT_EQ(source->netWorths.size(), 1u);
  EXPECT_EQ(source->totals.size(), 1u);
  EXPECT_EQ(source->tags.size(), 1u);

  // Its back arrow closes it the same way; Alt+Left too.
  s->openCategories(std::nullopt);
  settleScreen();
  test::click(test::child<QWidget>(s->categoryView(), "screenBack"));
  settleScreen();
  EXPECT_FALSE(s->categoryViewOpen());
  s->openCategories(std::nullopt);
  // No events are pumped between opening and this key, so openCategories() must have made the view
  // by the time it returns.
  QKeyEvent altLeft(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
  QCoreApplication::sendEvent(s->categoryView(), &altLeft);
  settleScreen();
  EXPECT_FALSE(s->categoryViewOpen());
}

TEST_F(AnalyticsScreenTest, MonthlySummaryOpensAsADialogFrom700ElseAsAPage) {
  std::vector<bool> asDialog;
  // A blank page stands in for the real screen and notes how it was asked to open. The route
  // argument `asDialog` is the only thing this test looks at.
  AppRouter::registerScreen("MonthlySummaryScreen", [&asDialog](const RouteArgs& a) -> QWidget* {
    asDialog.push_back(a.values.value("asDialog").toBool());
    return new QWidget;
  });
  for (int width : {699, 700}) {
    AnalyticsScreen* s = screen(width);
    test::click(test::child<QWidget>(s, "monthlySummaryButton"));
    settleScreen();
    // A page opened as a dialog lies in an overlay on this window. It is finished before the next
    // pass replaces the window underneath it.
    for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    settleScreen();
  }
  // The registration outlives the test, and its lambda refers to the local `asDialog`. Left in
  // place, a later opening would write through a dangling reference.
  AppRouter::unregisterScreen("MonthlySummaryScreen");
  EXPECT_EQ(asDialog, (std::vector<bool>{false, true}));
}

TEST_F(AnalyticsScreenTest, EveryNewProviderStoresTodaysNetWorthOnce) {
  auto first = std::make_unique<AnalyticsProvider>();
  ASSERT_TRUE(first->netWorth());
  // The clock is fixed, so both providers start on the same day. The second must reuse that day's
  // history entry instead of adding another, and the stored value has to match what it shows.
  auto second = std::make_unique<AnalyticsProvider>();
  EXPECT_EQ(analyticsDao(db()).getNetWorthHistory().size(), 1u);
  ASSERT_TRUE(second->netWorth());
  EXPECT_EQ(analyticsDao(db()).getNetWorthHistory().back().netWorth, second->netWorth()->netWorth);
}

TEST_F(AnalyticsScreenTest, TheSessionFiguresAreReadOnceAtStartAndOnceForTheWritesOfOneTurn) {
  category("food", "Food");
  AnalyticsProvider p;  // the session's reads, as the tab makes them
  ASSERT_TRUE(p.summary());
  const int first = p.generation();
  // Settled twice, so that a reload queued during the first pass would also have run before the
  // generation is compared.
  settleScreen();
  settleScreen();
  EXPECT_EQ(p.generation(), first) << "nothing was written: the figures are not read again";

  // Two commits in one turn load the figures once, and the load has both.
  expense("e1", 12, test::nyMs(2025, 6, 3), "food");
  // Written before any events are handled, so both inserts fall in one turn. The single reload
  // must come after both: 12 + 30 = 42, while a load after the first insert alone would give 12.
  expense("e2", 30, test::nyMs(2025, 6, 4), "food");
  settleScreen();
  settleScreen();
  EXPECT_EQ(p.generation(), first + 1);
  ASSERT_TRUE(p.summary());
  EXPECT_DOUBLE_EQ(p.summary()->spending, 42);
  p.dispose();
}

// Spending by category -------------------------------------------------------------

class CategorySpendingScreenTest : public test::AnalyticsUiTest {
 protected:
  AnalyticsPeriod june = AnalyticsPeriod::month(QDateTime(QDate(2025, 6, 10), QTime(12, 0)));

  // The base SetUp must run first, because it opens the session that db() reads from. June then
  // has food 120 and gas 30, together 150, and May has only gas with 80. Books is visible without
  // spending, and the old hobby is hidden without spending, so there is a row for each group of
  // the list.
  void SetUp() override {
    test::AnalyticsUiTest::SetUp();
    category("food", "Food");
    category("gas", "Gas");
    category("books", "Books");
    category("old", "Old hobby");
    categoriesDao(db()).setCategoryUserHidden("old", true);
    expense("e1", 120, test::nyMs(2025, 6, 3), "food");
    expense("e2", 30, test::nyMs(2025, 6, 4), "gas");
    expense("e3", 80, test::nyMs(2025, 5, 4), "gas");
  }
  // Without `focus` the screen picks its own selection. The returned pointer is valid until the
  // next window is opened.
  CategorySpendingScreen* screen(int width, std::optional<QString> focus = std::nullopt) {
    auto* s = new CategorySpendingScreen(june, std::move(focus));
    fill(shownWindow(width, 900), s);
    return s;
  }
  // A missing header gives a text no real title has, so a comparison fails with a readable message
  // instead of reading through a null pointer.
  QString groupTitle(QWidget* s, const char* header) {
    auto* h = test::child<CategoryGroupHeader>(s, header);
    return h ? h->title() : QString("<none>");
  }
};

TEST_F(CategorySpendingScreenTest, WideFrom900WithTheDetailBesideNarrowBelowWithASheet) {
  for (int width : {899, 900}) {
    SCOPED_TRACE(width);
    CategorySpendingScreen* s = screen(width);
    EXPECT_EQ(s->wide(), width >= 900);
    EXPECT_EQ(test::child<QWidget>(s, "detailColumn")->isVisibleTo(s), width >= 900);
    CategoryRow* gas = test::child<CategoryRow>(s, "categoryRow_gas");
    ASSERT_TRUE(gas);
    // The click goes to the card inside the row. It must change the selection at both widths,
    // while only the narrow one answers with a sheet, since the wide one already has the detail
    // beside the list.
    test::click(test::child<QWidget>(gas, "categoryRowCard"));
    settleScreen();
    EXPECT_EQ(s->provider().selectedId(), QString("gas"));
    EXPECT_EQ(s->detailSheet() != nullptr, width < 900);
    if (s->detailSheet()) {
      EXPECT_TRUE(s->detailSheet()->content()->findChild<QWidget*>("categoryName"));
      // Finished here so that no sheet is left open on this window when the next pass replaces it.
      s->detailSheet()->finish();
    }
    settleScreen();
  }
}

// The narrow layout shows the detail in a sheet only: the side column's
// panel is made when the wide layout first shows it, and only once.
TEST_F(CategorySpendingScreenTest, TheSideDetailIsMadeWhenTheWideLayoutFirstShowsIt) {
  CategorySpendingScreen* s = screen(600);
  QWidget* column = test::child<QWidget>(s, "detailColumn");
  ASSERT_TRUE(column);
  EXPECT_TRUE(column->findChildren<CategoryDetailPanel*>().isEmpty());
  // Resizing the same window keeps the screen alive across the layout change, which a new window
  // would not.
  window->resize(1100, 900);
  settleScreen();
  ASSERT_TRUE(s->wide());
  const QList<CategoryDetailPanel*> panels = column->findChildren<CategoryDetailPanel*>();
  ASSERT_EQ(panels.size(), 1);
  EXPECT_EQ(test::child<QLabel>(column, "categoryName")->text(), "Food");
  window->resize(600, 900);
  settleScreen();
  window->resize(1100, 900);
  settleScreen();
  // Comparing the pointers shows that going narrow and wide again reuses the panel. A second
  // panel, or a new one in its place, would fail.
  EXPECT_EQ(column->findChildren<CategoryDetailPanel*>(), panels);
}

TEST_F(CategorySpendingScreenTest, TheDonutCardIsCompactBelow620) {
  for (int width : {619, 620}) {
    CategorySpendingScreen* s = screen(width);
    auto* card = s->findChild<CategoryDonutCard*>("categoryDonutCard");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->compact(), width < 620) << width;
    // The ring changes size with the card: 200 in the compact form at 619, 210 at 620.
    EXPECT_EQ(card->donut()->options().size, width < 620 ? 200 : 210);
  }
}

TEST_F(CategorySpendingScreenTest, TheDefaultSelectionIsMarkedAndShownInTheWideDetail) {
  // No focus is given, so the selection falls to food, the category with the most spending. Its
  // share is 120 of 150, which is 80%, and gas falls from 80 in May to 30, the drop of $50.00 in
  // the last highlight.
  CategorySpendingScreen* s = screen(1100);
  auto* food = test::child<CategoryRow>(s, "categoryRow_food");
  ASSERT_TRUE(food);
  EXPECT_TRUE(food->selected());
  EXPECT_FALSE(test::child<CategoryRow>(s, "categoryRow_gas")->selected());
  auto* name = test::child<QLabel>(test::child<QWidget>(s, "detailColumn"), "categoryName");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->text(), "Food");
  auto* card = s->findChild<CategoryDonutCard*>("categoryDonutCard");
  EXPECT_EQ(card->donut()->options().centerLabel, "Food");
  EXPECT_EQ(card->donut()->options().centerSub, QString("80% of spending"));
  // The highlights: spent across two categories, gas dropped against May.
  EXPECT_EQ(test::child<StatTile>(s, "highlightSpent")->captionText(), "across 2 categories");
  EXPECT_EQ(test::child<StatTile>(s, "highlightBiggest")->captionText(), "$120.00 · 80%");
  auto* drop = test::child<StatTile>(s, "highlightDrop")->findChild<MiniChip*>();
  ASSERT_TRUE(drop);
  EXPECT_EQ(drop->text(), "\u2212$50.00 vs May");
}

TEST_F(CategorySpendingScreenTest, ASearchMatchingNothingKeepsTheUnfilteredTotalAndTheFullCount) {
  CategorySpendingScreen* s = screen(1000);
  QLineEdit* search = s->list()->searchField();
  const QString hint = search->placeholderText();
  const CategoryGroups all = s->provider().groups();
  ASSERT_FALSE(all.hidden.empty());
  // The count covers all three groups, hidden ones included, and is taken from the provider
  // instead of being written out as a number.
  EXPECT_EQ(hint, QString("Search %1 categories...").arg(all.spent.size() + all.zero.size() + all.hidden.size()));

  // No category name contains this text. The header's count goes to 0, but its amount stays 120 +
  // 30 = 150, because the total belongs to the period and not to the search.
  QTest::keyClicks(search, "zzz");
  settleScreen();
  EXPECT_EQ(s->provider().query(), "zzz");
  EXPECT_EQ(groupTitle(s, "spentHeader"), "WITH SPENDING · 0");
  EXPECT_EQ(test::child<CategoryGroupHeader>(s, "spentHeader")->trailing(), "$150.00");
  EXPECT_EQ(test::child<QLabel>(s, "noSpentRows")->text(), "No matches with spending.");
  EXPECT_FALSE(test::child<QWidget>(s, "zeroHeader"));
  EXPECT_FALSE(test::child<QWidget>(s, "hiddenHeader"));
  EXPECT_EQ(search->placeholderText(), hint);
  // Typing keeps the field (and its focus) in place.
  EXPECT_EQ(s->list()->searchField(), search);
}

TEST_F(CategorySpendingScreenTest, LowerGroupsOpenOnTheirFlagOrWhileSearching) {
  CategorySpendingScreen* s = screen(1000);
  EXPECT_EQ(groupTitle(s, "hiddenHeader"), "HIDDEN FROM PICKERS · 1");
  EXPECT_FALSE(test::child<CategoryRow>(s, "categoryRow_old"));
  // Opens the hidden group alone. Books belongs to the group without spending, which has a flag of
  // its own and stays closed.
  test::click(test::child<QWidget>(s, "hiddenHeader"));
  settleScreen();
  ASSERT_TRUE(test::child<CategoryRow>(s, "categoryRow_old"));
  EXPECT_FALSE(test::child<CategoryRow>(s, "categoryRow_books"));
  // Searching opens both; the rows without spending carry a last-used text.
  QTest::keyClicks(s->list()->searchField(), "o");
  // The letter is in both Books and Food, so both rows pass the filter, and Books shows although
  // its header was not clicked.
  settleScreen();
  EXPECT_TRUE(test::child<CategoryRow>(s, "categoryRow_books"));
  EXPECT_TRUE(test::child<CategoryRow>(s, "categoryRow_food"));
}

TEST_F(CategorySpendingScreenTest, SortMenuMarksTheCurrentSortAndSetsTheChosenOne) {
  CategorySpendingScreen* s = screen(1000);
  EXPECT_EQ(s->list()->sortChip()->text(), "Sort: Amount");
  // The actions come in a fixed order: amount at 0, change at 1, name at 2. The checks rely on
  // those positions.
  QMenu* menu = s->list()->openSortMenu();
  ASSERT_EQ(menu->actions().size(), 3);
  EXPECT_EQ(menu->actions()[1]->text(), "Change vs prior");
  EXPECT_TRUE(menu->actions()[0]->isChecked());
  // Triggered directly instead of through a mouse click, so the menu does not close by itself and
  // is closed on the next line.
  menu->actions()[2]->trigger();
  menu->close();
  settleScreen();
  EXPECT_EQ(s->provider().sort(), CategorySort::name);
  EXPECT_EQ(s->list()->sortChip()->text(), "Sort: Name");
}

TEST_F(CategorySpendingScreenTest, ClosingTheCategoriesFormReloadsEvenWithoutChanges) {
  CategorySpendingScreen* s = screen(1000);
  // Set up after the first load has settled, so it counts only signals from here on. Opening the
  // form must add none, which ties the later ones to closing it.
  QSignalSpy spy(&s->provider(), &CategorySpendingProvider::changed);
  FormRoute* form = s->manage();
  ASSERT_TRUE(form);
  settleScreen();
  EXPECT_EQ(spy.count(), 0);
  form->close();
  settleScreen();
  EXPECT_GE(spy.count(), 2);  // started and finished
  EXPECT_FALSE(s->provider().loading());
}

// The body is made for the first width the screen gets, also when it is only
// painted into a picture without being shown, and is not made again while
// that width holds.
TEST_F(CategorySpendingScreenTest, TheBodyIsMadeForTheFirstWidthItGets) {
  for (int width : {420, 700, 1280}) {
    SCOPED_TRACE(width);
    CategorySpendingScreen s(june, std::nullopt);
    // A hidden widget gets its resize event late. grab() delivers it before painting, so the body
    // can be made for this width without the screen being shown.
    s.resize(width, 900);
    const QPixmap shot = s.grab();
    EXPECT_FALSE(shot.isNull());
    // The guarded pointer turns null if the overview is deleted, so a rebuilt one cannot pass the
    // last check by landing at the same address.
    QPointer<QWidget> overview = test::child<QWidget>(&s, "categoryOverview");
    ASSERT_TRUE(overview);
    EXPECT_EQ(s.wide(), width >= CategorySpendingScreen::kWideFrom);
    // isVisibleTo() is used because the screen itself is not shown, and isVisible() would be false
    // whatever the layout does.
    EXPECT_TRUE(test::child<QWidget>(&s, "categoryList")->isVisibleTo(&s));
    settleScreen();
    EXPECT_EQ(test::child<QWidget>(&s, "categoryOverview"), overview.data());
  }
}

TEST_F(CategorySpendingScreenTest, AFailedLoadShowsTheErrorUnderThePeriodBar) {
  auto fake = std::make_shared<test::FakeCategorySource>();
  // The source is handed in so the load can be failed by hand; the other tests here leave it out
  // and read the database.
  auto* s = new CategorySpendingScreen(june, std::nullopt, {}, fake);
  fill(shownWindow(1000, 800), s);
  EXPECT_TRUE(test::child<QWidget>(s, "categorySpendingLoading"));
  test::FakeCategorySource::failWith(fake->periods[0].fail);
  settleScreen();
  EXPECT_TRUE(test::child<QWidget>(s, "analyticsErrorState"));
  EXPECT_FALSE(test::child<QWidget>(s, "categoryOverview"));
  // The list exists from the start and is only hidden on failure, whereas the overview must not
  // have been made at all.
  EXPECT_FALSE(s->list()->isVisibleTo(s));
}

}  // namespace
}  // namespace cw
