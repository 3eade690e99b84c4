/*
 * Checks that the period bar reports a wanted period through its callback and never switches to it
 * by itself. The fixture's callback appends each period to a list, and the tests click segments,
 * chevrons or the range picker and then compare that list with the periods they expect. The
 * expected values take 15 June 2025 as today, which decides where stepping forward stops and which
 * days the picker offers. Events are pumped after a bar is built and after the picker is closed,
 * before the results are read. The last test covers the retry button of the error state.
 */
#include <QCalendarWidget>
#include <QLabel>
#include <QToolButton>

#include "analytics_ui_fixture.h"
#include "features/analytics/ui/components/error_state.h"
#include "features/analytics/ui/components/period_bar.h"
#include "shared/widgets/segmented_button.h"

namespace cw {
namespace {

QDateTime barDay(int y, int m, int d) { return QDate(y, m, d).startOfDay(); }

class PeriodBarTest : public test::AnalyticsUiTest {
 protected:
  // Periods in the order the bar handed them. A second build() in the same test does not clear the
  // list.
  std::vector<AnalyticsPeriod> handed;
  PeriodBar* bar = nullptr;

  // Opens a window on the first call and reuses it after that. The callback records the period and
  // does not pass it back to the bar, so the bar goes on showing the period it was built with.
  PeriodBar* build(const AnalyticsPeriod& p) {
    if (!window) shownWindow(900, 200);
    bar = new PeriodBar(p, [this](const AnalyticsPeriod& next) { handed.push_back(next); }, window.get());
    // The bar has a parent but no layout around it, so its size has to be set by hand before it is
    // shown.
    bar->resize(880, 80);
    bar->show();
    test::pumpEvents();
    return bar;
  }
  QPushButton* segment(const char* v) { return bar->findChild<SegmentedButton*>()->button(QString::fromLatin1(v)); }
  // Returns null when the bar has no such button, which the custom range test relies on. The
  // helpers beside it use what they find at once, so the child they name must exist.
  QToolButton* tool(const char* name) { return bar->findChild<QToolButton*>(QString::fromLatin1(name)); }
  QString text(const char* name) { return bar->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
};

TEST_F(PeriodBarTest, SegmentsHandNewPeriodsAndTheSelectedOneHandsNothing) {
  build(AnalyticsPeriod::month(barDay(2025, 6, 1)));
  EXPECT_TRUE(segment("month")->isChecked());
  // This segment is already selected, so the click must leave the list empty.
  test::click(segment("month"));
  EXPECT_TRUE(handed.empty());
  test::click(segment("last90Days"));
  test::click(segment("year"));
  ASSERT_EQ(handed.size(), 2u);
  EXPECT_EQ(handed[0], AnalyticsPeriod::last90Days(barDay(2025, 6, 15)));
  EXPECT_EQ(handed[1], AnalyticsPeriod::year(2025));
  EXPECT_TRUE(segment("month")->isChecked());  // the bar never changes the period itself
}

TEST_F(PeriodBarTest, AnEarlierMonthDoesNotReturnThroughItsOwnSegment) {
  // February is not the current month but still a period of the month kind, so its segment counts
  // as selected and a click does not jump to June.
  build(AnalyticsPeriod::month(barDay(2025, 2, 1)));
  test::click(segment("month"));
  EXPECT_TRUE(handed.empty());
}

TEST_F(PeriodBarTest, ChevronsStepAndTheForwardOneStopsAtNow) {
  build(AnalyticsPeriod::month(barDay(2025, 6, 1)));
  EXPECT_EQ(text("periodLabel"), "June 2025");
  EXPECT_EQ(text("periodCompared"), "compared with May");
  EXPECT_EQ(tool("periodPrevious")->toolTip(), "Previous month");
  EXPECT_EQ(tool("periodNext")->toolTip(), "Next month");
  // June 2025 contains today, so there is no later month to step to. The year 2023 further down
  // still has later years, so its forward chevron is enabled.
  EXPECT_FALSE(tool("periodNext")->isEnabled());
  EXPECT_TRUE(tool("periodPrevious")->isEnabled());
  test::click(tool("periodPrevious"));
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0], AnalyticsPeriod::month(barDay(2025, 5, 1)));

  // The old bar may live on for a while, but build() points bar at the new one and the helpers
  // search inside that one alone. The May entry also stays in the list, which is why the last
  // check reads back().
  bar->deleteLater();
  build(AnalyticsPeriod::year(2023));
  EXPECT_EQ(tool("periodPrevious")->toolTip(), "Previous year");
  EXPECT_TRUE(tool("periodNext")->isEnabled());
  test::click(tool("periodNext"));
  EXPECT_EQ(handed.back(), AnalyticsPeriod::year(2024));
}

TEST_F(PeriodBarTest, CustomRangeShowsNoChevronsNorSegment) {
  build(AnalyticsPeriod::custom(barDay(2025, 6, 3), barDay(2025, 6, 20)));
  EXPECT_EQ(text("periodLabel"), "Jun 3 - Jun 20");
  // The days are counted with both ends: 20 - 3 + 1 = 18.
  EXPECT_EQ(text("periodCompared"), "compared with the 18 days before");
  EXPECT_EQ(tool("periodPrevious"), nullptr);
  EXPECT_EQ(tool("periodNext"), nullptr);
  for (const char* v : {"month", "last90Days", "year"}) EXPECT_FALSE(segment(v)->isChecked()) << v;
  EXPECT_TRUE(tool("periodCustom")->isChecked());
  test::click(segment("month"));  // from custom, Month leads back
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0], AnalyticsPeriod::month(barDay(2025, 6, 15)));
}

TEST_F(PeriodBarTest, PickerOpensWithTheRangeUpToTodayAndHandsTheConfirmedOne) {
  build(AnalyticsPeriod::month(barDay(2025, 6, 1)));
  EXPECT_FALSE(tool("periodCustom")->isChecked());
  test::click(tool("periodCustom"));
  ModalOverlay* overlay = test::topOverlay(window.get());
  ASSERT_NE(overlay, nullptr);
  auto* first = overlay->findChild<QCalendarWidget*>("rangeFirstDay");
  auto* last = overlay->findChild<QCalendarWidget*>("rangeLastDay");
  EXPECT_EQ(first->selectedDate(), QDate(2025, 6, 1));
  EXPECT_EQ(last->selectedDate(), QDate(2025, 6, 15));  // today, not 30 June
  EXPECT_EQ(first->minimumDate(), QDate(2020, 1, 1));
  EXPECT_EQ(last->maximumDate(), QDate(2025, 6, 15));
  EXPECT_LE(overlay->content()->findChild<QWidget*>("dateRangePicker")->maximumWidth(), 480);
  // Moves the first day and leaves the last one alone, so the confirmed range must join the new 10
  // May to the preset 15 June.
  first->setSelectedDate(QDate(2025, 5, 10));
  test::click(overlay->findChild<QPushButton*>("rangeOk"));
  test::pumpEvents();
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0], AnalyticsPeriod::custom(barDay(2025, 5, 10), barDay(2025, 6, 15)));
}

// Covers two ways out, the cancel button and finishing the overlay from code. Events are pumped in
// between so that the first picker can close before the second opens.
TEST_F(PeriodBarTest, DismissingThePickerChangesNothing) {
  build(AnalyticsPeriod::year(2025));
  ModalOverlay* overlay = bar->pickCustom();
  test::click(overlay->findChild<QPushButton*>("rangeCancel"));
  test::pumpEvents();
  overlay = bar->pickCustom();
  overlay->finish();
  test::pumpEvents();
  EXPECT_TRUE(handed.empty());
}

TEST_F(PeriodBarTest, APeriodBeforeTheSelectableDaysStillOpensClamped) {
  build(AnalyticsPeriod::month(barDay(2012, 3, 1)));
  ModalOverlay* overlay = bar->pickCustom();
  ASSERT_NE(overlay, nullptr);
  // Both ends of March 2012 lie before the earliest selectable day, so both clamp to 1 January
  // 2020. Confirming then hands a range of that single day rather than an empty or reversed one.
  EXPECT_EQ(overlay->findChild<QCalendarWidget*>("rangeFirstDay")->selectedDate(), QDate(2020, 1, 1));
  EXPECT_EQ(overlay->findChild<QCalendarWidget*>("rangeLastDay")->selectedDate(), QDate(2020, 1, 1));
  test::click(overlay->findChild<QPushButton*>("rangeOk"));
  test::pumpEvents();
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0], AnalyticsPeriod::custom(barDay(2020, 1, 1), barDay(2020, 1, 1)));
}

TEST_F(PeriodBarTest, ErrorStateRetries) {
  QWidget* win = shownWindow(400, 300);
  int retries = 0;
  // The callback counts through a reference to a local, so the button may be clicked only while
  // this test body runs.
  auto* state = new AnalyticsErrorState("Could not load insights", [&] { ++retries; }, win);
  state->resize(400, 300);
  state->show();
  EXPECT_EQ(state->findChild<QLabel*>("analyticsErrorMessage")->text(), "Could not load insights");
  test::click(state->findChild<QPushButton*>("analyticsRetry"));
  EXPECT_EQ(retries, 1);
}

}  // namespace
}  // namespace cw
