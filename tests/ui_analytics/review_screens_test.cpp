// The net worth, monthly summary and year in review screens.
#include <QAbstractButton>
#include <QChildEvent>
#include <QHash>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSplineSeries>
#include <QToolButton>
#include <QVBoxLayout>

#include "analytics_ui_fixture.h"
#include "features/analytics/review_figures.h"
#include "features/analytics/ui/components/net_worth_trend_chart.h"
#include "features/analytics/ui/components/year_review_cards.h"
#include "features/analytics/ui/components/year_review_monthly_chart.h"
#include "features/analytics/ui/monthly_summary_screen.h"
#include "features/analytics/ui/net_worth_screen.h"
#include "features/analytics/ui/year_in_review_screen.h"
#include "review_fake_source.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/painted_part.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {
namespace {

using test::FakeReviewSource;
using test::nyMs;

// Checks the review screens in two ways: against the fixture's real database, where a load is
// answered while events are pumped, and against a FakeReviewSource, which records requests in
// order and waits for the test to call done or fail. A test places a screen, acts on it, calls
// settle and then looks widgets up by object name. Colours are read from a "toneRgb" property, not
// from pixels. The expected dates rest on the fixture's clock, which starts on 15 June 2025.
class ReviewScreensTest : public test::AnalyticsUiTest {
 protected:
  // A template so that the caller gets its own screen type back. The window's layout takes the
  // screen as a child, so the returned pointer is good for as long as that window lives.
  template <class Screen>
  Screen* place(Screen* screen, int width = 900, int height = 900) {
    QWidget* win = shownWindow(width, height);
    auto* column = new QVBoxLayout(win);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(screen);
    test::pumpEvents();
    return screen;
  }
  // The order matters: pumping runs the queued work, which may hand old widgets to deleteLater,
  // and the second call then deletes them. Without it findChild could still return a widget that
  // has been replaced.
  void settle() {
    test::pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Callable several times in one test: the account row is shared and a second insert of it is
  // ignored, but every balance needs its own snapshot id.
  void bankBalance(const QString& id, double balance, qint64 at) {
    db().insert(BankAccountsCompanion::insert("acct", "Checking", clock.now()), InsertMode::InsertOrIgnore);
    db().insert(BankSnapshotsCompanion::insert(id, "acct", balance, at, at));
  }
  // Counts the visible rows of every day together, so two visits on one day must leave it at 1.
  int snapshotRows() {
    return int(db().customSelect("SELECT id FROM net_worth_snapshots WHERE is_hidden = 0").size());
  }
  static QString text(QWidget* root, const char* name) {
    auto* l = root->findChild<QLabel*>(name);
    return l ? l->text() : QStringLiteral("<none>");
  }
  // The top section's header: the year at a glance.
  static YearReviewSectionHeader* firstHeader(QWidget* root) {
    // Several sections can carry a header of this name, and findChild returns the first. EXPECT is
    // used because ASSERT works only in functions returning void.
    auto* header = root->findChild<YearReviewSectionHeader*>("sectionHeader");
    EXPECT_TRUE(header);
    return header;
  }
  static QRgb tone(QWidget* row) {
    return QRgb(row->findChild<QLabel*>("amount")->property("toneRgb").toUInt());
  }
};

// Net worth ------------------------------------------------------------------

TEST_F(ReviewScreensTest, NetWorthStoresOneSnapshotPerDayBeforeReadingTheHistory) {
  bankBalance("s1", 1000, nyMs(2025, 6, 1));
  auto* screen = place(new NetWorthScreen);
  ASSERT_FALSE(screen->errorText());
  EXPECT_EQ(text(screen, "netWorthAmount"), "$1,000.00");
  // The history read after the write already holds today's point.
  auto history = screen->chart()->filtered();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history.front().netWorth, 1000);
  // The point is dated at the start of the day, not at the moment of the visit; that lets a second
  // visit on the same day find and replace it.
  EXPECT_EQ(history.front().date, QDate(2025, 6, 15).startOfDay());
  EXPECT_TRUE(screen->findChild<QWidget*>("netWorthBody")->isAncestorOf(screen->chart()));

  // A second visit on the same day overwrites the day's point.
  bankBalance("s2", 1500, nyMs(2025, 6, 10));
  // The second balance is for the same account and dated later, so it replaces the first: the
  // result is 1,500, not 2,500.
  screen->findChild<QToolButton*>("recalculate")->click();
  settle();
  EXPECT_EQ(snapshotRows(), 1);
  history = screen->chart()->filtered();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history.front().netWorth, 1500);
  EXPECT_EQ(text(screen, "netWorthAmount"), "$1,500.00");

  // The next day adds a point; the chosen range survives the reload.
  screen->chart()->setRangeIndex(3);
  // A full 24 hours takes the clock from 15 to 16 June, so the next recalculation writes a new row
  // instead of replacing the old one.
  clock.advance(24LL * 3600 * 1000);
  screen->findChild<QToolButton*>("recalculate")->click();
  settle();
  EXPECT_EQ(snapshotRows(), 2);
  EXPECT_EQ(screen->chart()->rangeIndex(), 3);
  EXPECT_EQ(screen->chart()->filtered().size(), 2u);
  // The chart has to be inside the body again after the reload. Keeping its range but leaving it
  // outside the new body would pass the checks above and show nothing.
  EXPECT_TRUE(screen->findChild<QWidget*>("netWorthBody")->isAncestorOf(screen->chart()));
  EXPECT_TRUE(screen->chart()->isVisibleTo(screen));
  // The legend needs more than a single point, and the second day has just supplied one.
  EXPECT_TRUE(screen->findChild<QWidget*>("trendLegend"));
}

// Notes the names of the children added anywhere and the style changes
// each widget receives while it is installed.
class BuildRecorder : public QObject {
 public:
  QStringList added;
  QHash<QObject*, int> styleChanges;
  // Guarded pointers, because a recorded widget may be deleted before the test looks at the list;
  // such an entry then reads as null.
  QList<QPointer<QWidget>> moved;
  // Installed on the application, the filter sees the events of every object in the GUI thread, so
  // widgets created later need no installing of their own.
  bool eventFilter(QObject* watched, QEvent* e) override {
    // The name is read at the moment the child is added, so a child is listed if it was named
    // before it got its parent.
    if (e->type() == QEvent::ChildAdded)
      if (QObject* child = static_cast<QChildEvent*>(e)->child(); child && !child->objectName().isEmpty())
        added.append(child->objectName());
    if (e->type() == QEvent::StyleChange) ++styleChanges[watched];
    // A widget given a new parent with children already in it: a built
    // subtree moved, restyled widget by widget once more.
    if (e->type() == QEvent::ParentChange && watched->isWidgetType() &&
        watched->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      moved.append(static_cast<QWidget*>(watched));
    // False passes the event on to its receiver; the recorder watches and must not change what the
    // screens do.
    return false;
  }
};

// Answered at once, each review screen (built from its route) shows no
// spinner and builds no empty trend on the way, and builds its body in
// place: no row or card in it is moved under a new parent once built (a
// moved subtree is restyled widget by widget once more).
TEST_F(ReviewScreensTest, ReviewScreensAnsweredAtOnceBuildTheirBodiesOnceInPlace) {
  // One balance and spending in both May and June give all three screens something to show, so
  // that their bodies hold enough widgets for the size check below.
  bankBalance("s1", 1000, nyMs(2025, 6, 1));
  category("food", "Food");
  expense("e1", 40, nyMs(2025, 6, 3), "food");
  expense("e2", 25, nyMs(2025, 5, 3), "food");
  // The routes must be registered before buildScreen can look them up by name.
  registerReviewScreens();
  const std::pair<const char*, const char*> cases[] = {{"NetWorthScreen", "netWorthBody"},
                                                       {"MonthlySummaryScreen", "summaryBody"},
                                                       {"YearInReviewScreen", "yearReviewBody"}};
  for (const auto& [route, bodyName] : cases) {
    SCOPED_TRACE(route);
    BuildRecorder recorder;
    // The filter goes in before the screen exists and comes out before the checks, so the record
    // covers construction, placing and the first round of events. A fresh recorder per route keeps
    // the screens apart.
    qApp->installEventFilter(&recorder);
    QWidget* screen = place(ScreenRegistry::buildScreen(QString::fromLatin1(route), {}));
    qApp->removeEventFilter(&recorder);
    ASSERT_TRUE(screen);
    EXPECT_FALSE(recorder.added.contains("loading"));
    EXPECT_FALSE(recorder.added.contains("emptyTrend"));
    auto* body = screen->findChild<QScrollArea*>(QString::fromLatin1(bodyName));
    ASSERT_TRUE(body);
    // Its cards and rows are there, none of them moved in.
    ASSERT_GT(body->widget()->findChildren<QWidget*>().size(), 15);
    // Entries deleted in the meantime are skipped. The scroll area's content widget is exempt,
    // since QScrollArea::setWidget itself gives it a new parent; what counts is that nothing below
    // it was moved.
    for (const QPointer<QWidget>& w : recorder.moved)
      EXPECT_FALSE(w && w != body->widget() && body->widget()->isAncestorOf(w))
          << w->metaObject()->className() << " " << qPrintable(w->objectName());
    // Destroys the window together with this route's screen, so the next route starts without
    // leftovers.
    window.reset();
    settle();
  }
}

TEST_F(ReviewScreensTest, NetWorthFailingWriteFailsTheLoadUntilRetried) {
  bankBalance("s1", 700, nyMs(2025, 6, 1));
  // The trigger aborts inserts into the snapshot table while reads go on working. That shows that
  // a failed write alone is enough to fail the load, even though the figures could have been read.
  db().customStatement("CREATE TRIGGER refuse BEFORE INSERT ON net_worth_snapshots "
                       "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  auto* screen = place(new NetWorthScreen);
  ASSERT_TRUE(screen->errorText());
  EXPECT_EQ(*screen->errorText(), "Could not load net worth. Please try again.");
  EXPECT_EQ(text(screen, "analyticsErrorMessage"), "Could not load net worth. Please try again.");
  EXPECT_FALSE(screen->findChild<QWidget*>("netWorthBody"));  // no old figures either
  // Recalculate is disabled during a load, so this also shows that the failure ended the load.
  EXPECT_TRUE(screen->findChild<QToolButton*>("recalculate")->isEnabled());
  EXPECT_EQ(snapshotRows(), 0);

  db().customStatement("DROP TRIGGER refuse");
  // With the trigger gone, retry repeats the whole load including the write, hence the one row at
  // the end.
  screen->findChild<QAbstractButton*>("analyticsRetry")->click();
  settle();
  EXPECT_FALSE(screen->errorText());
  EXPECT_EQ(text(screen, "netWorthAmount"), "$700.00");
  EXPECT_EQ(snapshotRows(), 1);
}

TEST_F(ReviewScreensTest, NetWorthRecalculateIsDisabledWhileLoadingAndFailureHidesOldFigures) {
  auto fake = std::make_shared<FakeReviewSource>();
  auto* screen = place(new NetWorthScreen(fake));
  // The button is kept in a variable across the loads: it belongs to the screen and not to the
  // body, which is thrown away on reload.
  auto* recalc = screen->findChild<QToolButton*>("recalculate");
  EXPECT_TRUE(screen->isLoading());
  EXPECT_FALSE(recalc->isEnabled());
  // Answers the first request. Until this call the screen stays in its loading state, which is
  // what the checks above rely on.
  fake->netWorth[0].done({{500, 500, 0, 0, 0}, {{QDate(2025, 6, 15).startOfDay(), 500}}});
  settle();
  EXPECT_TRUE(recalc->isEnabled());
  recalc->click();
  settle();
  // The old figures are gone as soon as the second load starts, before it has failed.
  EXPECT_FALSE(screen->findChild<QWidget*>("netWorthBody"));
  FakeReviewSource::failWith(fake->netWorth[1].fail);
  settle();
  EXPECT_EQ(text(screen, "analyticsErrorMessage"), "Could not load net worth. Please try again.");
  EXPECT_FALSE(screen->findChild<QWidget*>("netWorthAmount"));
}

TEST_F(ReviewScreensTest, NetWorthColoursByState) {
  const QRgb green = kSuccessGreen, amber = kWarningAmber;
  const QRgb muted = appColors().outline.rgb(), error = appColors().error.rgb();
  // The figures begin with net worth and cash and end with loans: in the second case 100 in cash
  // less 500 in loans is -400. The other members are the expected colours and sign text. Zero net
  // worth counts as positive in the header, yet a zero amount in a row is muted and not green.
  struct Case {
    const char* name;
    NetWorthData d;
    QRgb header;
    const char* sign;
    QRgb cash, totalAssets, loans;
  } cases[] = {
      {"zero", {0, 0, 0, 0, 0}, green, "Positive net worth", muted, muted, muted},
      {"negative", {-400, 100, 0, 0, 500}, amber, "Negative net worth", green, green, error},
      // An overdrawn account makes total assets negative: muted, not green.
      {"negative assets", {-250, -250, 0, 0, 0}, amber, "Negative net worth", muted, muted, muted},
  };
  for (const Case& c : cases) {
    auto fake = std::make_shared<FakeReviewSource>();
    auto* screen = place(new NetWorthScreen(fake));
    // Each case has its own source and screen, so its request is number 0. The empty second list
    // is the missing history that the last two checks are about.
    fake->netWorth[0].done({c.d, {}});
    settle();
    auto* amount = screen->findChild<QLabel*>("netWorthAmount");
    EXPECT_EQ(QRgb(amount->property("toneRgb").toUInt()), c.header) << c.name;
    EXPECT_EQ(text(screen, "netWorthSign"), c.sign) << c.name;
    EXPECT_EQ(tone(screen->findChild<QWidget*>("row_Cash")), c.cash) << c.name;
    EXPECT_EQ(tone(screen->findChild<QWidget*>("row_Total Assets")), c.totalAssets) << c.name;
    EXPECT_EQ(tone(screen->findChild<QWidget*>("row_Loans")), c.loans) << c.name;
    // No history: the empty text instead of the chart.
    EXPECT_TRUE(screen->findChild<QWidget*>("emptyTrend")) << c.name;
    EXPECT_FALSE(screen->findChild<QChartView*>("trendChartView")) << c.name;
  }
}

TEST_F(ReviewScreensTest, TrendChartDotsStopAfterTwelvePointsAndColourFollowsTheLastPoint) {
  // Twelve points is the last count with dots and thirteen the first without, so the two cases sit
  // on either side of the limit. A single point still gets a dot, as there is no line to see, but
  // no legend.
  struct Case {
    int count;
    double last;
    bool dots;
    bool legend;
    QRgb colour;
  } cases[] = {{1, 10, true, false, kSuccessGreen},
               {12, 10, true, true, kSuccessGreen},
               {13, -10, false, true, appColors().error.rgb()}};
  for (const Case& c : cases) {
    // The points are consecutive days ending on 15 June: with twelve of them the first is 4 June.
    // Values before the last are 100 and up, so in the third case a red line can come only from
    // the final -10.
    std::vector<NetWorthPoint> history;
    for (int i = 0; i < c.count; ++i)
      history.push_back({QDate(2025, 6, 15).startOfDay().addDays(i - c.count + 1), i + 1 == c.count ? c.last : 100.0 + i});
    auto* chart = place(new NetWorthTrendChart(history));
    auto* view = chart->findChild<QChartView*>("trendChartView");
    ASSERT_TRUE(view) << c.count;
    // The chart may hold series of other kinds, so the line is picked out by its type.
    QSplineSeries* line = nullptr;
    for (auto* s : view->chart()->series())
      if (auto* spline = qobject_cast<QSplineSeries*>(s)) line = spline;
    ASSERT_TRUE(line);
    EXPECT_EQ(line->pointsVisible(), c.dots) << c.count;
    EXPECT_EQ(line->color().rgb(), c.colour) << c.count;
    // Dropping the dots must not drop points: the line still holds the full history.
    EXPECT_EQ(line->count(), c.count);
    EXPECT_EQ(bool(chart->findChild<QWidget*>("trendLegend")), c.legend) << c.count;
  }
}

// Monthly summary ------------------------------------------------------------

TEST_F(ReviewScreensTest, MonthlySummaryJanuaryComparesWithDecember) {
  category("food", "Food");
  category("fuel", "Fuel");
  expense("d1", 50, nyMs(2024, 12, 20), "food");
  expense("j1", 80, nyMs(2025, 1, 10), "food");
  expense("j2", 30, nyMs(2025, 1, 12), "fuel");
  auto* screen = place(new MonthlySummaryScreen);
  // Five steps back from June 2025 reach January, whose previous month lies in another year.
  for (int i = 0; i < 5; ++i) screen->previousMonth();
  settle();
  EXPECT_EQ(text(screen, "monthLabel"), "January 2025");
  auto rows = screen->findChildren<QWidget*>("breakdownRow");
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(text(rows[0], "categoryName"), "Food");
  // 80 in January less 50 in December. Fuel has no December spending to subtract, so it reads
  // "New" instead of showing its full 30 as a rise.
  EXPECT_EQ(text(rows[0], "categoryChange"), "+$30.00");
  EXPECT_EQ(text(rows[1], "categoryChange"), "New");
  // There is no income, so net is 0 less the 80 and 30 spent.
  EXPECT_EQ(text(screen->findChild<QWidget*>("line_Net"), "amount"), "-$110.00");
}

TEST_F(ReviewScreensTest, MonthlySummaryNextStopsAtTheCurrentMonth) {
  auto fake = std::make_shared<FakeReviewSource>();
  auto* screen = place(new MonthlySummaryScreen(false, fake));
  auto* next = screen->findChild<QToolButton*>("nextMonth");
  EXPECT_FALSE(next->isEnabled());
  screen->nextMonth();  // a stale button press does nothing
  // Still the one request from opening the screen: the step is refused before anything is loaded.
  EXPECT_EQ(fake->months.size(), 1u);
  EXPECT_EQ(screen->month(), QDate(2025, 6, 1).startOfDay());
  screen->findChild<QToolButton*>("previousMonth")->click();
  EXPECT_TRUE(next->isEnabled());
  // A request carries three local midnights: the start of the month shown, the start of the next
  // month as its end, and the start of the month before. For May these are 1 May, 1 June and 1
  // April.
  EXPECT_EQ(fake->months.back().start, QDate(2025, 5, 1).startOfDay().toMSecsSinceEpoch());
  EXPECT_EQ(fake->months.back().end, QDate(2025, 6, 1).startOfDay().toMSecsSinceEpoch());
  EXPECT_EQ(fake->months.back().priorStart, QDate(2025, 4, 1).startOfDay().toMSecsSinceEpoch());
  next->click();
  EXPECT_FALSE(next->isEnabled());
  // Returning to June loads it again: the requests are June, May and June. None has been answered,
  // so the month buttons work during a load as well.
  EXPECT_EQ(fake->months.size(), 3u);
}

TEST_F(ReviewScreensTest, MonthlySummaryMonthWithoutSpending) {
  category("food", "Food");
  expense("m1", 42, nyMs(2025, 5, 3), "food");
  auto* screen = place(new MonthlySummaryScreen);
  settle();
  // Spending the month before: last month's category at $0.00, a green fall.
  auto rows = screen->findChildren<QWidget*>("breakdownRow");
  // June has no spending, but food had 42 in May. The row is kept so that the fall can be seen: 0
  // less 42, in green because spending less is good.
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(text(rows[0], "categoryTotal"), "$0.00");
  EXPECT_EQ(text(rows[0], "categoryChange"), "-$42.00");
  EXPECT_EQ(QRgb(rows[0]->findChild<QLabel*>("categoryChange")->property("toneRgb").toUInt()), kSuccessGreen);
  EXPECT_FALSE(screen->findChild<QLabel*>("noExpenses"));
  // Nothing either side: zeros and the no-expenses line.
  screen->previousMonth();
  // Two steps lead past May, which has spending, to April, where both the month and the March
  // before it are empty.
  screen->previousMonth();
  settle();
  EXPECT_EQ(text(screen, "noExpenses"), "No expenses recorded for April 2025.");
  EXPECT_EQ(text(screen->findChild<QWidget*>("line_Income"), "amount"), "$0.00");
}

TEST_F(ReviewScreensTest, MonthlySummaryShowsOnlyTheLatestLoad) {
  auto fake = std::make_shared<FakeReviewSource>();
  auto* screen = place(new MonthlySummaryScreen(false, fake));
  screen->previousMonth();
  screen->previousMonth();  // April is the latest
  ASSERT_EQ(fake->months.size(), 3u);
  // The index is the order of asking: 0 is June, 1 is May and 2 is April. The incomes of 300 and
  // 200 differ so that the figure on screen tells which answer was used.
  fake->months[2].done({{300, 0, 0}, {}});
  fake->months[1].done({{200, 0, 0}, {}});  // May answers late: dropped
  FakeReviewSource::failWith(fake->months[0].fail);  // so is June's failure
  settle();
  EXPECT_EQ(text(screen, "monthLabel"), "April 2025");
  ASSERT_TRUE(screen->shown());
  EXPECT_EQ(screen->shown()->summary.income, 300);
  EXPECT_FALSE(screen->errorText());

  // A failure of the latest shows the message; the month row still works.
  screen->previousMonth();
  // The fourth request is for March, one more step back.
  FakeReviewSource::failWith(fake->months[3].fail);
  settle();
  EXPECT_EQ(text(screen, "analyticsErrorMessage"), "Could not load summary. Please try again.");
  EXPECT_TRUE(screen->findChild<QToolButton*>("previousMonth")->isEnabled());
  screen->findChild<QAbstractButton*>("analyticsRetry")->click();
  // Retry asks again for the same month, which the next line confirms as March; it doesn't go back
  // to the current one.
  EXPECT_EQ(fake->months.size(), 5u);
  EXPECT_EQ(fake->months[4].start, QDate(2025, 3, 1).startOfDay().toMSecsSinceEpoch());
}

TEST_F(ReviewScreensTest, MonthlySummaryOpensAsDialogOrPage) {
  // One width on each side of 700. From 700 up the summary is a dialog with a close button, below
  // that a page with a back button, and never both buttons at once.
  for (int width : {1000, 600}) {
    QWidget* win = shownWindow(width, 800);
    FormRoute* route = openMonthlySummary(win);
    // The route goes away with its overlay, so closing is seen through its signal.
    bool finished = false;
    // Connected before anything is closed; asking the route afterwards would mean using an object
    // that may already be deleted.
    QObject::connect(route, &FormRoute::finished, [&finished] { finished = true; });
    settle();
    auto* screen = win->findChild<MonthlySummaryScreen*>();
    ASSERT_TRUE(screen) << width;
    EXPECT_EQ(route->asDialog(), width >= 700);
    EXPECT_EQ(bool(screen->findChild<QToolButton*>("closeSummary")), width >= 700) << width;
    EXPECT_EQ(bool(screen->findChild<QToolButton*>("screenBack")), width < 700) << width;
    if (width >= 700) {
      EXPECT_EQ(screen->findChild<QToolButton*>("closeSummary")->toolTip(), "Close");
      screen->findChild<QToolButton*>("closeSummary")->click();
      settle();
      EXPECT_TRUE(finished);
    } else {
      route->close();
      settle();
    }
  }
}

// Year in review -------------------------------------------------------------

// The year's figures against the rows summed in SQL: hidden rows left out,
// a year's first moment in and its end out, the leap day, the year before's
// income; and each the same to the bit as the reads made one by one, the
// categories as the year against the year before lists them (a name
// without a colour takes the one it had the year before).
TEST_F(ReviewScreensTest, YearReviewReadsAgreeWithThePlainSums) {
  // Local time, like the dates the year's bounds are made from. Leaving out the hour gives
  // midnight, the first moment of the day.
  const auto at = [](int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch();
  };
  category("food", "Food");
  category("fuel", "Fuel");
  // Two categories share one name on purpose: the breakdown goes by name, so a colour can pass
  // from one to the other.
  category("plain", "Plain");
  category("plain2", "Plain");
  db().customStatement("UPDATE categories SET color = '#E91E63' WHERE id = 'food'", {}, {"categories"});
  db().customStatement("UPDATE categories SET color = '#00897B' WHERE id = 'fuel'", {}, {"categories"});
  db().customStatement("UPDATE categories SET color = NULL WHERE id = 'plain'", {}, {"categories"});
  db().customStatement("UPDATE categories SET color = '#8E24AA' WHERE id = 'plain2'", {}, {"categories"});
  expense("first", 10.5, at(2024, 1, 1), "food");            // the year's first moment
  // One millisecond before the new year still belongs to 2024, and the row after it, exactly at
  // midnight, to 2025. Together they pin the range down as start included, end excluded.
  expense("last", 4.25, at(2025, 1, 1) - 1, "fuel");         // its last
  expense("next", 100, at(2025, 1, 1), "food");              // the next year's first
  expense("leap", 2.75, at(2024, 2, 29, 12), "fuel");        // the leap day
  expense("hidden", 30, at(2024, 2, 29, 13), "food");
  db().customStatement("UPDATE expenses SET is_hidden = 1 WHERE id = 'hidden'", {}, {"expenses"});
  expense("before", 8, at(2023, 12, 31, 23, 59), "food");
  expense("plainNow", 6, at(2024, 7, 4, 9), "plain");        // no colour this year...
  expense("plainThen", 9, at(2023, 5, 5, 9), "plain2");      // ...but the name had one the year before
  category("bare", "Bare");  // no colour in any year
  db().customStatement("UPDATE categories SET color = NULL WHERE id = 'bare'", {}, {"categories"});
  expense("bareNow", 3, at(2024, 9, 9, 9), "bare");
  expense("bareThen", 3, at(2023, 9, 9, 9), "bare");
  // Odd months go to food and even ones to fuel, with 20.1 in January up to 21.2 in December.
  // Amounts such as 20.1 have no exact binary form, so adding them in another order can change the
  // last bits, which the exact comparisons further down would notice.
  for (int m = 1; m <= 12; ++m) expense(QString("m%1").arg(m), 20 + m * 0.1, at(2024, m, 15, 8), m % 2 ? "food" : "fuel");
  // The insert helper takes neither status nor category, so both are set on the companion before
  // it is stored.
  auto charge = [&](const QString& id, double amount, qint64 date, const char* status, const QString& cat) {
    auto c = CcChargesCompanion::insert(id, "card", "Store", amount, date, clock.now());
    c.status = QString::fromLatin1(status);
    c.categoryId = cat;
    db().insert(c);
  };
  charge("c1", 12.5, at(2024, 2, 29, 18), "paid", "food");
  charge("c2", 7, at(2024, 12, 31, 23, 30), "billed", "fuel");
  // Billed and paid charges count; this pending one must not show up in any sum.
  charge("pending", 99, at(2024, 6, 1, 12), "pending", "food");
  // A negative charge is a credit: it adds 5.5 to the year's income and leaves spending as it is.
  // The one from 2023 does the same for the previous year's income.
  charge("credit", -5.5, at(2024, 3, 3, 12), "billed", "food");
  charge("creditBefore", -1.25, at(2023, 3, 3, 12), "paid", "food");
  charge("hiddenCharge", 40, at(2024, 4, 4, 12), "paid", "fuel");
  db().customStatement("UPDATE cc_charges SET is_hidden = 1 WHERE id = 'hiddenCharge'", {}, {"cc_charges"});
  db().insert(IncomePeriodsCompanion::insert("p1", 3000, 2400, "salary", at(2024, 1, 1), clock.now()));
  db().insert(IncomePeriodsCompanion::insert("p2", 3000, 2400.5, "salary", at(2024, 2, 29, 9), clock.now()));
  // Previous income for 2024 is this 2,000 net, the gift of 70 and the credit of 1.25, together
  // 2,071.25.
  db().insert(IncomePeriodsCompanion::insert("p0", 3000, 2000, "salary", at(2023, 6, 1, 9), clock.now()));
  db().insert(IncomePeriodsCompanion::insert("pHidden", 3000, 999, "salary", at(2024, 6, 1, 9), clock.now()));
  db().customStatement("UPDATE income_periods SET is_hidden = 1 WHERE id = 'pHidden'", {}, {"income_periods"});
  db().insert(MoneyReceivedCompanion::insert("mr1", "Gift", 50, at(2024, 8, 8, 9), clock.now()));
  db().insert(MoneyReceivedCompanion::insert("mr0", "Gift", 70, at(2023, 8, 8, 9), clock.now()));
  db().insert(SavingsEntriesCompanion::insert("sv1", 150, "in", "acct", at(2024, 2, 29, 9), clock.now()));
  // Money taken out isn't subtracted: savings for 2024 are the 150 put in, not 110.
  db().insert(SavingsEntriesCompanion::insert("sv2", 40, "out", "acct", at(2024, 3, 1, 9), clock.now()));
  db().insert(SavingsEntriesCompanion::insert("sv3", 75, "in", "acct", at(2025, 1, 1), clock.now()));
  db().insert(LoansCompanion::insert("loan", "Car loan", 12000, 9000, clock.now()));
  db().insert(LoanPaymentsCompanion::insert("lp1", "loan", 300, at(2024, 1, 1), clock.now()));
  db().insert(LoanPaymentsCompanion::insert("lp2", "loan", 300, at(2024, 12, 31, 23), clock.now()));
  // Exactly at the start of 2025, so 2024 counts two payments: the first two, with the hidden one
  // left out as well.
  db().insert(LoanPaymentsCompanion::insert("lp3", "loan", 300, at(2025, 1, 1), clock.now()));
  db().insert(LoanPaymentsCompanion::insert("lpHidden", "loan", 300, at(2024, 5, 1, 9), clock.now()));
  db().customStatement("UPDATE loan_payments SET is_hidden = 1 WHERE id = 'lpHidden'", {}, {"loan_payments"});

  // Takes the first value of the first row, so the query must return one. COALESCE sees to it that
  // a sum over no rows is 0.0 and not NULL.
  const auto real = [&](const char* q, qint64 from, qint64 to) {
    return db().customSelect(QString::fromLatin1(q), {from, to}).front().at(0).toReal();
  };
  // Expenses plus positive charges. For 2024 that is 274.30 and 19.50, together 293.80.
  const auto spent = [&](qint64 from, qint64 to) {
    return real("SELECT COALESCE(SUM(amount), 0.0) FROM expenses WHERE is_hidden = 0 AND date >= ?1 AND date < ?2",
                from, to) +
           real("SELECT COALESCE(SUM(amount), 0.0) FROM cc_charges WHERE is_hidden = 0 AND status IN ('billed', 'paid') "
                "AND amount > 0 AND charge_date >= ?1 AND charge_date < ?2",
                from, to);
  };
  // Net pay, money received and credits with their sign turned. For 2024: 4,800.50, 50 and 5.50,
  // together 4,856.
  const auto income = [&](qint64 from, qint64 to) {
    return real("SELECT COALESCE(SUM(net), 0.0) FROM income_periods WHERE is_hidden = 0 AND pay_date >= ?1 AND "
                "pay_date < ?2",
                from, to) +
           real("SELECT COALESCE(SUM(amount), 0.0) FROM money_received WHERE is_hidden = 0 AND received_date >= ?1 "
                "AND received_date < ?2",
                from, to) +
           real("SELECT COALESCE(SUM(-amount), 0.0) FROM cc_charges WHERE is_hidden = 0 AND status IN ('billed', "
                "'paid') AND amount < 0 AND charge_date >= ?1 AND charge_date < ?2",
                from, to);
  };
  AnalyticsDao& dao = analyticsDao(db());
  // 2024 holds most of the cases, 2023 its comparison rows, 2025 the rows that fall just past the
  // boundary, and 2021 nothing at all, with an empty year before it too.
  for (int year : {2024, 2023, 2025, 2021}) {
    SCOPED_TRACE(year);
    const qint64 from = at(year, 1, 1), to = at(year + 1, 1, 1), before = at(year - 1, 1, 1);
    const YearReviewLoad load = readYearReviewLoad(dao, year);
    // Compared with a small tolerance, because SQL may add the amounts in a different order. The
    // comparisons with the DAO's separate reads below are exact.
    EXPECT_DOUBLE_EQ(load.summary.spending, spent(from, to));
    EXPECT_DOUBLE_EQ(load.summary.income, income(from, to));
    EXPECT_DOUBLE_EQ(load.previousIncome, income(before, from));
    const double saved = real("SELECT COALESCE(SUM(amount), 0.0) FROM savings_entries WHERE is_hidden = 0 AND "
                              "direction = 'in' AND entry_date >= ?1 AND entry_date < ?2",
                              from, to);
    EXPECT_DOUBLE_EQ(load.summary.savings, saved);
    EXPECT_DOUBLE_EQ(load.savingsTotal, saved);
    EXPECT_EQ(load.loanPaymentCount, int(real("SELECT COUNT(*) FROM loan_payments WHERE is_hidden = 0 AND "
                                              "payment_date >= ?1 AND payment_date < ?2",
                                              from, to)));
    // Twelve entries even for the empty year; ASSERT, because the loop indexes them.
    ASSERT_EQ(load.monthly.size(), 12u);
    for (int m = 1; m <= 12; ++m) {
      // December ends where the next year starts, as there is no month 13 to build a date from.
      const qint64 mFrom = at(year, m, 1), mTo = m == 12 ? to : at(year, m + 1, 1);
      EXPECT_DOUBLE_EQ(load.monthly[std::size_t(m - 1)].total, spent(mFrom, mTo)) << m;
    }
    // Each category's year: the names' sums, largest first, with their colours.
    const auto top = topSpendingCategories(load.breakdown);
    // Grouping by name merges the two "Plain" categories, and the join leaves out rows without a
    // category. The lists are compared position by position, which works because no two names have
    // the same total within a year here.
    const QueryRows named = db().customSelect(
        "SELECT c.name, SUM(r.amount) AS total FROM (SELECT amount, category_id FROM expenses WHERE is_hidden = 0 "
        "AND date >= ?1 AND date < ?2 UNION ALL SELECT amount, category_id FROM cc_charges WHERE is_hidden = 0 AND "
        "status IN ('billed', 'paid') AND amount > 0 AND charge_date >= ?1 AND charge_date < ?2) r "
        "JOIN categories c ON c.id = r.category_id GROUP BY c.name HAVING SUM(r.amount) > 0 ORDER BY total DESC",
        {from, to});
    ASSERT_EQ(top.size(), named.size());
    for (std::size_t i = 0; i < top.size(); ++i) {
      EXPECT_EQ(top[i].catName, named[i].text("name"));
      EXPECT_DOUBLE_EQ(top[i].total, named[i].real("total"));
    }
    // To the bit what the reads one by one answer.
    EXPECT_EQ(load.summary, dao.getMonthlySummary(from, to));
    EXPECT_EQ(load.monthly, dao.getMonthlyTotals(from, to));
    EXPECT_EQ(load.previousIncome, dao.getIncomeTotal(before, from));
    // The shown categories: names, colours and totals (the year before's totals are not shown).
    auto full = topSpendingCategories(dao.getAnalyticsBreakdown(from, to, before, from));
    for (CategoryBreakdown& b : full) b.priorTotal = 0;
    auto shown = top;
    for (CategoryBreakdown& b : shown) b.priorTotal = 0;
    EXPECT_EQ(shown, full);
  }
  // "Plain" had no colour in 2024 but had one in 2023.
  const auto top2024 = topSpendingCategories(readYearReviewLoad(dao, 2024).breakdown);
  // Looked up by name, since the position depends on the totals. The ASSERT that follows guards
  // the dereference.
  const auto plain = std::find_if(top2024.begin(), top2024.end(), [](const auto& b) { return b.catName == "Plain"; });
  ASSERT_NE(plain, top2024.end());
  EXPECT_EQ(plain->catColor, std::optional<QString>("#8E24AA"));
  const auto bare = std::find_if(top2024.begin(), top2024.end(), [](const auto& b) { return b.catName == "Bare"; });
  ASSERT_NE(bare, top2024.end());
  // No year offers a colour for this name, so it stays empty rather than taking one from another
  // category.
  EXPECT_EQ(bare->catColor, std::nullopt);
}

// The year picker of the registered screen, its chips put together in
// place: on a narrow window the chosen year is scrolled into view.
TEST_F(ReviewScreensTest, YearPickerKeepsTheChosenYearInViewWhenNarrow) {
  registerReviewScreens();
  QWidget* screen = place(ScreenRegistry::buildScreen(QStringLiteral("YearInReviewScreen"), {}), 420, 900);
  ASSERT_TRUE(screen);
  auto* picker = screen->findChild<QWidget*>("yearPicker");
  auto* scroll = picker->findChild<QScrollArea*>();
  ASSERT_TRUE(scroll);
  const auto inView = [&](int year) {
    auto* chip = screen->findChild<QAbstractButton*>(QStringLiteral("year_%1").arg(year));
    // The chip's rectangle in the viewport's coordinates. All of it must lie inside; a chip cut
    // off at the edge doesn't count as in view.
    const QRect at(chip->mapTo(scroll->viewport(), QPoint(0, 0)), chip->size());
    return scroll->viewport()->rect().contains(at);
  };
  // A condition for the rest: if the chips fitted, both checks would pass without any scrolling.
  EXPECT_LT(scroll->viewport()->width(), scroll->widget()->width());  // narrow: the chips scroll
  EXPECT_TRUE(inView(2025));
  // click() works on a button wherever it is scrolled to, so the chip need not be visible first.
  screen->findChild<QAbstractButton*>("year_2021")->click();
  settle();
  EXPECT_TRUE(inView(2021));
}

// A painted section header asks for the room its two labels asked for and
// paints what they painted, the subtitle wrapped at narrow widths.
TEST_F(ReviewScreensTest, PaintedSectionHeaderMatchesItsLabels) {
  const QString subtitle = QStringLiteral("See which months cost the most -- and why that matters.");
  for (int width : {120, 260, 700}) {
    SCOPED_TRACE(width);
    const ReferenceRow ref = referenceRow(width, 0);
    auto* labels = new QWidget;
    auto* column = new QVBoxLayout(labels);
    // The 8 pixels above and the 2 between the labels are the spacing the painted header has to
    // reproduce; changing one side without the other breaks the comparison.
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(2);
    column->addWidget(makeBoldLabel(QStringLiteral("Monthly Spending"), TextRole::TitleMedium));
    column->addWidget(makeWrappedLabel(subtitle, TextRole::BodySmall, true));
    ref.column->addWidget(labels);
    auto* painted = new YearReviewSectionHeader(QStringLiteral("Monthly Spending"), subtitle);
    ref.column->addWidget(painted);
    ref.column->addStretch(1);
    // Both widgets share the column and so get the same width, which is what makes their heights
    // and pixels comparable.
    window->resize(width, 400);
    test::pumpEvents();
    EXPECT_EQ(painted->sizeHint(), labels->sizeHint());
    EXPECT_EQ(painted->minimumSizeHint(), labels->minimumSizeHint());
    EXPECT_EQ(painted->heightForWidth(width), labels->heightForWidth(width));
    // Stops here on a difference in size, because the image comparison would then fail without
    // saying why.
    ASSERT_EQ(painted->size(), labels->size());
    EXPECT_EQ(painted->grab().toImage(), labels->grab().toImage());
    // The text is painted and not held in labels, so assistive tools can get it only from the
    // accessible name.
    EXPECT_EQ(painted->accessibleName(), "Monthly Spending, " + subtitle);
  }
}

TEST_F(ReviewScreensTest, YearInReviewEmptyYear) {
  auto* screen = place(new YearInReviewScreen);
  settle();
  ASSERT_TRUE(screen->shown());
  auto* chart = screen->findChild<YearReviewMonthlyChart*>();
  ASSERT_TRUE(chart);
  // A year without spending still has a bar for each month, and its axis ends at 100 instead of
  // collapsing to nothing.
  EXPECT_EQ(chart->bars()->count(), 12);
  EXPECT_EQ(chart->maximum(), 100);
  EXPECT_EQ(chart->fullColourBar(), std::optional<int>(5));  // June, the current month
  EXPECT_FALSE(screen->findChild<QWidget*>("topCategoriesCard"));
  EXPECT_FALSE(screen->findChild<QWidget*>("debtCard"));
  EXPECT_EQ(text(screen, "savingsMessage"), "Log income to see your savings rate.");
  auto* glance = screen->findChild<YearReviewGlanceCard*>("glanceCard");
  ASSERT_TRUE(glance);
  // Without income there is nothing to divide by, so the rate is a dash and not 0%. A net of
  // exactly zero counts as saved, not as a deficit.
  EXPECT_EQ(glance->stat("savingsRate")->value->text(), "--");
  EXPECT_EQ(glance->stat("net")->value->text(), "$0.00");
  EXPECT_EQ(glance->stat("net")->label->text(), "Net Saved");
  // The previous year has no income either, so no comparison line is made.
  EXPECT_FALSE(glance->stat("totalIncome")->subLine);
  // Painted whole: no label of its own.
  EXPECT_TRUE(glance->findChildren<QWidget*>().isEmpty());
  EXPECT_EQ(firstHeader(screen)->subtitle(), "Your financial picture so far this year.");

  // A past year has only faded bars.
  screen->chooseYear(2023);
  settle();
  // Fetched again, because changing the year builds a new body and the earlier pointer may no
  // longer be valid.
  chart = screen->findChild<YearReviewMonthlyChart*>();
  EXPECT_EQ(chart->fullColourBar(), std::nullopt);
  EXPECT_EQ(firstHeader(screen)->subtitle(), "Your complete 2023 financial summary.");
  // Choosing the current year again reloads it.
  screen->findChild<QAbstractButton*>("year_2025")->click();
  settle();
  EXPECT_EQ(firstHeader(screen)->subtitle(), "Your financial picture so far this year.");
}

TEST_F(ReviewScreensTest, YearInReviewCardsFromLoadedFigures) {
  auto fake = std::make_shared<FakeReviewSource>();
  auto* screen = place(new YearInReviewScreen(fake));
  YearReviewLoad load;
  // Income, spending and savings. 1,000 less 1,200 is a deficit of 200, which the card shows
  // without a minus sign: the label and the error colour say it.
  load.summary = {1000, 1200, 0};
  load.previousIncome = 800;
  load.loanPaymentCount = 1;
  // Totals rise from 100 to 600, the reverse of the order expected on screen. Cat 5 must come
  // first, Cat 1 fifth, and Cat 0 drops out because five rows are shown.
  for (int i = 0; i < 6; ++i) load.breakdown.push_back({QStringLiteral("Cat %1").arg(i), std::nullopt, 100.0 * (i + 1), 0});
  load.monthly = std::vector<MonthlyExpenseTotal>(12, {"Jan", 100, false});
  fake->years[0].done(load);
  settle();
  auto* glance = screen->findChild<YearReviewGlanceCard*>("glanceCard");
  ASSERT_TRUE(glance);
  const YearReviewGlanceCard::Stat* net = glance->stat("net");
  EXPECT_EQ(net->label->text(), "Net Deficit");
  EXPECT_EQ(net->value->text(), "$200.00");
  EXPECT_EQ(net->valueColor, std::optional<QColor>(appColors().error));
  EXPECT_EQ(glance->stat("savingsRate")->value->text(), "0.0%");
  // 1,000 against 800 the year before: 200 of 800 is 25%.
  EXPECT_EQ(glance->stat("totalIncome")->subLine->text(), "+25.0% vs 2024");
  EXPECT_EQ(glance->stat("totalSpent")->value->text(), "$1,200.00");
  EXPECT_TRUE(glance->accessibleName().startsWith("Total Income $1,000.00, +25.0% vs 2024; Total Spent $1,200.00"));
  EXPECT_EQ(text(screen, "debtTitle"), "1 loan payment made");
  auto rows = screen->findChildren<YearReviewCategoryRow*>("topCategoryRow");
  ASSERT_EQ(rows.size(), 5);
  EXPECT_EQ(rows[0]->rankText(), "#1 ");
  EXPECT_EQ(rows[0]->name(), "Cat 5");
  EXPECT_EQ(rows[0]->shownName(), "Cat 5");
  EXPECT_EQ(rows[0]->amountText(), "$600.00");
  EXPECT_EQ(rows[0]->shareText(), "50%");  // 600 of 1,200
  // The bar shows the share of the year's spending. Measured against the largest category, the
  // first row would be full at 1.0.
  EXPECT_DOUBLE_EQ(rows[0]->barRatio(), 0.5);
  EXPECT_EQ(rows[0]->accessibleName(), "#1 Cat 5, $600.00, 50%");
  EXPECT_EQ(rows[4]->name(), "Cat 1");
  EXPECT_TRUE(rows[0]->toolTip().isEmpty());
  // Too narrow for its name: cut with "…", readable whole on hover.
  rows[0]->resize(90, rows[0]->height());
  EXPECT_NE(rows[0]->shownName(), "Cat 5");
  EXPECT_EQ(rows[0]->toolTip(), "Cat 5");
  // Painted whole: no label or bar of its own.
  EXPECT_TRUE(rows[0]->findChildren<QWidget*>().isEmpty());
  // There is income but nothing saved, which picks a different message from the one for a year
  // without income.
  EXPECT_EQ(text(screen, "savingsMessage"), "No savings logged this year yet. Even a small amount per month adds up.");
}

TEST_F(ReviewScreensTest, YearInReviewShowsOnlyTheLatestYearAndKeepsTheSpinnerOnFailure) {
  auto fake = std::make_shared<FakeReviewSource>();
  auto* screen = place(new YearInReviewScreen(fake));
  screen->chooseYear(2023);
  screen->chooseYear(2024);
  ASSERT_EQ(fake->years.size(), 3u);
  EXPECT_EQ(fake->years[2].year, 2024);
  YearReviewLoad newer, older;
  // The income is set to the year itself, so the figure on screen reveals which answer was used.
  newer.summary.income = 2024;
  older.summary.income = 2023;
  fake->years[2].done(newer);
  fake->years[1].done(older);  // late: dropped
  settle();
  ASSERT_TRUE(screen->shown());
  EXPECT_EQ(screen->shown()->summary.income, 2024);
  EXPECT_EQ(firstHeader(screen)->title(), "2024 at a Glance");

  // A failed load leaves the spinner and says nothing; choosing a year retries.
  screen->chooseYear(2022);
  FakeReviewSource::failWith(fake->years[3].fail);
  settle();
  // Unlike the other two screens, this one stays in its loading state after a failure and offers
  // no retry button. The year chips are the way out.
  EXPECT_TRUE(screen->isLoading());
  EXPECT_TRUE(screen->findChild<QWidget*>("loading"));
  EXPECT_FALSE(screen->findChild<QWidget*>("analyticsErrorState"));
  screen->findChild<QAbstractButton*>("year_2022")->click();
  // Clicking the year that is already chosen sends a new request, the fifth, instead of being
  // ignored.
  EXPECT_EQ(fake->years.size(), 5u);
}

// A source that answers inside the call: the body shows without a spinner
// left behind, and a failure at once still leaves the spinner.
TEST_F(ReviewScreensTest, YearInReviewAnsweredAtOnce) {
  // Calls done or fail before loadYear has returned, so the screen gets its answer while still in
  // the middle of starting the load. A spinner put up after the call would then never be taken
  // down.
  struct AtOnce : FakeReviewSource {
    bool fails = false;
    void loadYear(int year, Done<YearReviewLoad> done, Fail fail) override {
      if (fails) return failWith(fail);
      YearReviewLoad load;
      load.summary.income = year;
      done(load);
    }
  };
  auto fake = std::make_shared<AtOnce>();
  auto* screen = place(new YearInReviewScreen(fake));
  settle();
  EXPECT_FALSE(screen->isLoading());
  EXPECT_FALSE(screen->findChild<QWidget*>("loading"));
  EXPECT_EQ(firstHeader(screen)->title(), "2025 at a Glance");

  screen->chooseYear(2023);
  settle();
  EXPECT_FALSE(screen->findChild<QWidget*>("loading"));
  EXPECT_EQ(firstHeader(screen)->title(), "2023 at a Glance");
  EXPECT_EQ(screen->shown()->summary.income, 2023);

  fake->fails = true;
  // The failure comes after a year that loaded well, so the last check also shows that the 2023
  // body doesn't stay behind under the spinner.
  screen->chooseYear(2022);
  settle();
  EXPECT_TRUE(screen->isLoading());
  EXPECT_TRUE(screen->findChild<QWidget*>("loading"));
  EXPECT_FALSE(screen->findChild<QWidget*>("yearReviewBody"));
}

}  // namespace
}  // namespace cw
