/*
 * Checks how subscription spending is charted and how recurring charges become suggestions, first
 * through plain helper functions and then through the real screens. The screen tests write
 * subscriptions and card charges to the fixture's database, open a screen in the fixture's window,
 * and read the result from its labels, tabs and accessors. Each step that changes the data or the
 * tab is followed by settle() before the next check. Dates are fixed relative to the fixture's
 * clock, so which year counts as the current one does not depend on the day the tests run.
 */
#include <QTabBar>

#include "core/database/daos/subscriptions_dao.h"
#include "features/subscriptions/subscription_chart_logic.h"
#include "features/subscriptions/ui/components/subscription_charts.h"
#include "features/subscriptions/ui/subscription_analytics_screen.h"
#include "features/subscriptions/ui/subscription_suggestions_screen.h"
#include "recurring_bills_fixture.h"

namespace cw::test {
namespace {

// The axis top leaves room above the tallest bar: a maximum of 40 gives 50, a quarter more. With
// no values, or only zeroes, it falls back to 100 so that the axis never has zero height.
TEST(SubscriptionChartLogicTest, ScalesLabelsAndSteps) {
  EXPECT_EQ(subscriptionChartMaxY({0, 0}), 100);
  EXPECT_EQ(subscriptionChartMaxY({}), 100);
  EXPECT_DOUBLE_EQ(subscriptionChartMaxY({10, 40, -5}), 50);
  EXPECT_EQ(subscriptionChartValueLabel(0), "");
  // Axis labels are whole dollars, and the half is rounded up: 12.5 becomes $13. Zero gets no
  // label.
  EXPECT_EQ(subscriptionChartValueLabel(12.5), "$13");
  EXPECT_EQ(subscriptionChartValueLabel(25), "$25");
  EXPECT_EQ(subscriptionChartMonthLabel(0), "Jan");
  EXPECT_EQ(subscriptionChartMonthLabel(11), "Dec");
  EXPECT_EQ(subscriptionChartMonthLabel(12), "");
  EXPECT_EQ(subscriptionChartMonthLabel(-1), "");
  // Pairs of point count and label step. The step is the count divided by six, rounded up, and at
  // least 1, which keeps the labels to six or fewer: 13 points give step 3 and labels at 0, 3, 6,
  // 9 and 12.
  const std::vector<std::pair<int, int>> steps = {{1, 1}, {6, 1}, {7, 2}, {13, 3}, {0, 1}};
  for (const auto& [n, k] : steps) EXPECT_EQ(subscriptionDetailLabelStep(n), k) << n;
  EXPECT_EQ(subscriptionDetailLabelPositions(13), (std::vector<int>{0, 3, 6, 9, 12}));
  // Months are counted from 1 in a year-month point but from 0 in the bar tooltips, so 3 is March
  // here while 0 is January below.
  EXPECT_EQ(yearMonthLabel({2025, 3, 0}), "2025-03");
  EXPECT_EQ(monthlyBarTooltip(0, 12.34), "Jan\n$12.34");
  EXPECT_EQ(yoyBarTooltip(2025, 0, 12.34), "2025 Jan\n$12.34");
  EXPECT_EQ(detailPointTooltip({2025, 3, 12.34}), "2025-03\n$12.34");
  EXPECT_EQ(suggestionCycleLabel("bi-weekly"), "Bi-weekly");
  // Only the hyphenated key is known; an unknown cycle comes back unchanged.
  EXPECT_EQ(suggestionCycleLabel("bi_weekly"), "bi_weekly");
}

// The fixture's clock is 10 June 2026.
class SubscriptionAnalyticsTest : public RecurringBillsTest {
 protected:
  SubscriptionsDao subs() { return SubscriptionsDao(db()); }
  // Leaves the cycle at its default, which the picker test below sees as monthly. Returns the new
  // row's id for linking charges.
  QString addSub(const QString& name, double amount = 9.99) {
    SubscriptionInput in;
    in.name = name;
    in.amount = amount;
    return subs().insertSubscription(in);
  }
  // Passing std::nullopt leaves the charge unlinked, which is the kind the suggestion test feeds
  // to the detection.
  void addCharge(const QString& id, double amount, qint64 date, std::optional<QString> subscription,
                 const QString& merchant = "Shop") {
    auto c = CcChargesCompanion::insert(id, "card-1", merchant, amount, date, clock->now());
    c.subscriptionId = std::move(subscription);
    db().insert(c);
  }
  // The layout makes the screen a child of the window's widget, so Qt owns it and the tests never
  // delete it.
  template <class Screen>
  Screen* open(Screen* screen, int width = 900) {
    QWidget* w = showWindow(width, 700);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screen);
    w->show();
    settle();
    return screen;
  }
};

TEST_F(SubscriptionAnalyticsTest, MonthlyAndYearOverYearFollowTheChosenYear) {
  const QString hidden = addSub("Old");
  addCharge("c1", 20, localMs(2025, 2, 3), hidden);
  addCharge("c2", 5, localMs(2026, 1, 3), hidden);
  subs().hideSubscription(hidden);  // its charges still count

  auto* screen = open(new SubscriptionAnalyticsScreen);
  auto* monthly = qobject_cast<MonthlyAnalyticsTab*>(screen->currentTab());
  ASSERT_NE(monthly, nullptr);
  // 2026 is the clock's current year, so there is no later year to step to.
  EXPECT_FALSE(monthly->nextYear()->isEnabled());
  EXPECT_EQ(labelTexts(screen, "yearTotal"), QStringList{"$5.00"});
  QTest::qWait(250);  // the charts' 150 ms animation
  saveGalleryShot(window.get(), "subscription_analytics_monthly_900");

  monthly->previousYear()->click();
  settle();
  EXPECT_EQ(screen->year(), 2025);
  // The tab is fetched again after the year changes, so the checks do not rely on the earlier tab
  // object still being the one shown.
  monthly = qobject_cast<MonthlyAnalyticsTab*>(screen->currentTab());
  EXPECT_TRUE(monthly->nextYear()->isEnabled());
  EXPECT_EQ(labelTexts(screen, "yearTotal"), QStringList{"$20.00"});
  monthly->previousYear()->click();
  settle();
  // A year without spending: twelve zero bars, a total of $0.00.
  EXPECT_EQ(labelTexts(screen, "yearTotal"), QStringList{"$0.00"});
  EXPECT_EQ(monthTotals(qobject_cast<MonthlyAnalyticsTab*>(screen->currentTab())->totals()),
            std::vector<double>(12, 0.0));
  monthly = qobject_cast<MonthlyAnalyticsTab*>(screen->currentTab());
  // Steps from 2024 forward to 2025, the year the comparison tab then takes as its current one.
  monthly->nextYear()->click();
  settle();

  screen->showTab(1);
  settle();
  auto* yoy = qobject_cast<YoyAnalyticsTab*>(screen->currentTab());
  ASSERT_NE(yoy, nullptr);
  EXPECT_EQ(yoy->data().previousYear, 2024);
  EXPECT_EQ(yoy->data().currentYear, 2025);
  // Index 1 is February, the month of the 2025 charge.
  EXPECT_DOUBLE_EQ(yoy->data().currentMonthly[1], 20);
  QTest::qWait(250);  // the charts' 150 ms animation
  saveGalleryShot(window.get(), "subscription_analytics_yoy_900");
}

TEST_F(SubscriptionAnalyticsTest, PickerOmitsHiddenRowsAndTheDetailChartsOnlyMonthsWithSpending) {
  auto* screen = open(new SubscriptionAnalyticsScreen, 420);
  // With no subscriptions stored, the picker answers with a message instead of a sheet.
  screen->showSubscriptionPicker();
  settle();
  EXPECT_EQ(snack(), "No subscriptions found.");

  const QString music = addSub("Music", 9.99);
  const QString gone = addSub("Gone");
  subs().hideSubscription(gone);
  screen->showSubscriptionPicker();
  settle();
  auto* sheet = window->findChild<QWidget*>("SubscriptionPickerSheet");
  ASSERT_NE(sheet, nullptr);
  const auto rows = sheet->findChildren<QWidget*>("subscriptionPickerRow");
  ASSERT_EQ(rows.size(), 1);
  QStringList texts;
  for (QLabel* l : rows.front()->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains("$9.99 / monthly")) << texts.join(" | ").toStdString();
  saveGalleryShot(window.get(), "subscription_analytics_picker_420");
  // Closes the picker before the detail screen is opened in its place.
  for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
  settle();

  // The charges lie fifteen calendar months apart when both ends are counted, yet the chart must
  // hold two points, because months without spending are left out.
  addCharge("j", 9.99, localMs(2024, 1, 15), music);
  addCharge("m", 12.5, localMs(2025, 3, 15), music);
  auto* detail = open(new SubscriptionAnalyticsDetailScreen(music), 420);
  EXPECT_EQ(detail->title(), "Music");
  auto* chart = detail->findChild<SubscriptionDetailChart*>();
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->points().size(), 2u);
  EXPECT_EQ(yearMonthLabel(chart->points()[0]), "2024-01");
  EXPECT_EQ(yearMonthLabel(chart->points()[1]), "2025-03");
  QTest::qWait(250);  // the charts' 150 ms animation
  saveGalleryShot(window.get(), "subscription_analytics_detail_420");

  // An id without a row still opens a page, with a general title and the empty notice.
  auto* missing = open(new SubscriptionAnalyticsDetailScreen("nope"));
  EXPECT_EQ(missing->title(), "Subscription History");
  EXPECT_NE(missing->findChild<QLabel*>("noLinkedCharges"), nullptr);
}

TEST_F(SubscriptionAnalyticsTest, SuggestionsDetectDismissAndRestore) {
  // Three charges on the first of March, April and May. The June one added further down is spelled
  // "ACME Music *" and must join the same group, giving four occurrences.
  for (int m : {3, 4, 5}) addCharge(QString("s%1").arg(m), 15.49, localMs(2026, m, 1), std::nullopt, "acme music");
  addCharge("s6", 15.49, localMs(2026, 5, 2), std::nullopt, "xx");  // a single charge suggests nothing
  // A paused subscription's name suppresses its merchant; a hidden one does not.
  const QString paused = addSub("Gym Club");
  subs().setActive(paused, false);
  const QString hidden = addSub("Paper");
  subs().hideSubscription(hidden);
  // Two charges 14 days apart are enough for a bi-weekly suggestion. "GYM-CLUB" must match the
  // paused "Gym Club" despite its case and hyphen, so only "Paper" comes through.
  for (int d : {1, 15}) addCharge(QString("g%1").arg(d), 30, localMs(2026, 5, d), std::nullopt, "GYM-CLUB");
  for (int d : {1, 15}) addCharge(QString("p%1").arg(d), 4, localMs(2026, 5, d), std::nullopt, "Paper");
  addCharge("s-latest", 15.49, localMs(2026, 6, 1), std::nullopt, "ACME Music *");

  auto* screen = open(new SubscriptionSuggestionsScreen);
  ASSERT_TRUE(screen->candidates());
  QStringList lines = labelTexts(screen, "candidateLine");
  QStringList names = labelTexts(screen, "candidateName");
  ASSERT_EQ(names.size(), 2) << names.join(", ").toStdString();
  // The group is shown under the spelling of its latest charge, not the one used most.
  EXPECT_EQ(names.front(), "ACME Music *");
  EXPECT_EQ(lines.front(), "$15.49 · Monthly · 4 occurrences");
  EXPECT_TRUE(names.contains("Paper"));
  EXPECT_TRUE(lines.contains("$4.00 · Bi-weekly · 2 occurrences"));
  saveGalleryShot(window.get(), "subscription_suggestions_900");

  const int before = screen->refreshCount();
  screen->dismiss(screen->candidates()->front());
  settle();
  // Dismissing must reload the lists exactly once.
  EXPECT_EQ(screen->refreshCount(), before + 1);
  EXPECT_EQ(labelTexts(screen, "candidateName"), QStringList{"Paper"});
  screen->showTab(1);
  settle();
  ASSERT_TRUE(screen->dismissed());
  ASSERT_FALSE(screen->dismissed()->empty());
  EXPECT_EQ(screen->dismissed()->front().merchantDisplay, "ACME Music *");
  saveGalleryShot(window.get(), "subscription_suggestions_dismissed_900");
  // Restoring goes by the id of the dismissal record, while dismissing took the candidate itself.
  screen->restore(screen->dismissed()->front().id);
  settle();
  EXPECT_TRUE(labelTexts(screen, "dismissedEmpty").size() == 1);
  screen->showTab(0);
  settle();
  EXPECT_EQ(labelTexts(screen, "candidateName").size(), 2);

  // A failing detection says so.
  db().customStatement("DROP TABLE dismissed_subscription_suggestions", {}, {});
  // With its table gone the scan cannot finish. An unset candidates() tells this failure apart
  // from a scan that found nothing. The case comes last because the table is not created again.
  auto* failing = open(new SubscriptionSuggestionsScreen, 420);
  EXPECT_FALSE(failing->candidates());
  EXPECT_EQ(labelTexts(failing, "scanFailed"), QStringList{"Unable to scan for patterns. Please try again."});
}

}  // namespace
}  // namespace cw::test
