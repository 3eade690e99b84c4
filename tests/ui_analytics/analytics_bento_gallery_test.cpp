// The insights tab with its tile board at a narrow and a wide width, written
// to test-output/gallery.
#include <QVBoxLayout>

#include "../analytics/analytics_fake_source.h"
#include "../analytics/category_fake_source.h"
#include "analytics_ui_fixture.h"
#include "features/analytics/ui/analytics_screen.h"
#include "features/analytics/ui/components/analytics_bento.h"

namespace cw {
namespace {

using test::FakeAnalyticsSource;
using test::spendRow;

// Renders the insights screen with its registered tile board at 420 and 1280 pixels and saves
// pictures of it for a person to look at. Each test places a screen over a fresh hand-answered
// source, answers its newest requests, lets the event queue settle and then grabs the window.
// place() replaces the shared source, so answers given through back() must come after it. No
// picture is compared with another: the tests check only that the reveal button exists and that
// slices are saved.
class AnalyticsBentoGallery : public test::AnalyticsUiTest {
 protected:
  std::shared_ptr<FakeAnalyticsSource> source;

  void SetUp() override {
    test::AnalyticsUiTest::SetUp();
    registerAnalyticsBoard();
  }
  void TearDown() override {
    setAnalyticsBoardBuilder({});
    test::AnalyticsUiTest::TearDown();
  }
  static void settle() {
    test::pumpEvents();
    // Widgets dropped with deleteLater stay until this event reaches them, so it is sent by hand
    // to keep replaced tiles out of the next grab.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  AnalyticsScreen* place(int width, int height) {
    // A new source for each width, so that back() means a request of this screen and not one left
    // by the screen before.
    source = std::make_shared<FakeAnalyticsSource>();
    QWidget* win = shownWindow(width, height);
    win->setAutoFillBackground(true);
    auto* box = new QVBoxLayout(win);
    box->setContentsMargins(0, 0, 0, 0);
    auto* s = new AnalyticsScreen(source);
    box->addWidget(s);
    settle();
    return s;
  }
  static std::vector<CategorySpend> rows() {
    // The spent figures add up to 2710, the spending total full() passes along with these rows.
    std::vector<CategorySpend> out{spendRow("rent", "Rent", 1500, 1500),         spendRow("food", "Groceries", 612.4, 540),
                                   spendRow("dining", "Dining out", 248.1, 190),   spendRow("fuel", "Gas & fuel", 131, 150),
                                   spendRow("fun", "Entertainment", 96.5, 40),    spendRow("books", "Books", 42, 0),
                                   spendRow(std::nullopt, "Uncategorized", 80, 20), spendRow("gym", "Gym", 0, 45)};
    const char* colors[] = {"#5C6BC0", "#43A047", "#FB8C00", "#8E24AA", "#E53935", "#00897B", "", "#6D4C41"};
    // The index runs over both lists, so a new row needs its entry in colors too. A row whose
    // entry is empty keeps the colour spendRow gave it.
    for (size_t i = 0; i < out.size(); ++i)
      if (*colors[i]) out[i].color = QString::fromLatin1(colors[i]);
    return out;
  }
  // A tall narrow board in slices of at most 1100 pixels, so each can be read.
  static void saveSlices(QWidget* w, const QString& name) {
    test::pumpEvents(5);
    const QString dir = QStringLiteral(COINWREN_TEST_OUTPUT_DIR) + QStringLiteral("/gallery");
    int part = 1;
    // A height of 4200 gives slices from 0, 1100, 2200 and 3300, the last one 900 pixels tall. A
    // failed save ends this helper but not the test that called it.
    for (int y = 0; y < w->height(); y += 1100, ++part)
      ASSERT_TRUE(w->grab(QRect(0, y, w->width(), std::min(1100, w->height() - y)))
                      .save(dir + QStringLiteral("/%1_part%2.png").arg(name).arg(part)));
  }
  // Needs a placed screen whose requests are already queued. The flag decides both the year's
  // totals and whether there are tags.
  void answerOnce(bool withYear) {
    AnalyticsNetWorth n;
    n.netWorth = {84250.75, 9120.4, 18400, 71230.35, 14500};
    // December 2024 to June 2025, rising by 900 a month except for a dip in March: 79000 + 2700 -
    // 1500 = 80200, below February's 80800.
    for (int m = 0; m < 7; ++m)
      n.series.push_back(NetWorthPoint{QDateTime(QDate(2024, 12, 1).addMonths(m), QTime(0, 0)),
                                       79000.0 + m * 900 - (m == 3 ? 1500 : 0)});
    source->netWorths.back()(n);
    std::vector<MonthlyExpenseTotal> months;
    const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 0; m < 12; ++m) months.push_back({names[m], withYear && m < 6 ? 2400.0 + 130 * (m % 3) : 0, m == 5});
    source->totals.back().done(months);
    source->tags.back()(withYear);
  }
  static AnalyticsPeriodData full() {
    AnalyticsPeriodData d = test::periodData(5120, 2710, 820, 2, rows());
    // Net pay, money received and card credits make up the period's income: 4600 + 480 + 40 =
    // 5120.
    d.incomeSummary.netTotal = 4600;
    d.incomeSummary.grossTotal = 6180;
    d.incomeSummary.moneyReceivedTotal = 480;
    d.incomeSummary.cardCreditsTotal = 40;
    const double trend[] = {2480, 2950, 2610, 3105, 2720, 2710};
    const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun"};
    for (int i = 0; i < 6; ++i) d.monthlyTotals.push_back({names[i], trend[i], i == 5});
    d.budgetTotals = {2850, 820, 1100, 5120};
    d.loanSummary.totalBalance = 14500;
    d.loanSummary.paymentsTotal = 610;
    d.loanSummary.loans = {{"Car loan", 18000, 9800}, {"Student loan", 12000, 4200}, {"Sofa", 900, 500}};
    d.investmentSummary = {71230.35, 3, 750};
    return d;
  }
};

TEST_F(AnalyticsBentoGallery, EveryTile) {
  for (int width : {420, 1280}) {
    AnalyticsScreen* s = place(width, width < 900 ? 4200 : 1900);
    answerOnce(true);
    source->periods.back().done(full());
    settle();
    auto* reveal = s->findChild<QWidget*>("revealButton");
    ASSERT_TRUE(reveal);
    // Net worth amounts start out hidden, so the picture would show only asterisks without this
    // click.
    test::click(reveal);
    settle();
    test::saveGalleryShot(window.get(), QString("analytics_board_all_%1").arg(width));
    if (width < 900) saveSlices(window.get(), QString("analytics_board_all_%1").arg(width));
  }
}

// With no income, loans, accounts, tags or year totals, no optional tile has a reason to show. The
// two rows still add up to the 540 spent.
TEST_F(AnalyticsBentoGallery, OnlyTheFourFixedTiles) {
  for (int width : {420, 1280}) {
    place(width, width < 900 ? 2000 : 1100);
    answerOnce(false);
    AnalyticsPeriodData d = test::periodData(0, 540, 0, 0,
                                             {spendRow("food", "Groceries", 412.3), spendRow("fuel", "Gas", 127.7)});
    d.monthlyTotals = {{"Jan", 380, false}, {"Feb", 0, false}, {"Mar", 215, false},
                       {"Apr", 460, false}, {"May", 505, false}, {"Jun", 540, true}};
    source->periods.back().done(d);
    settle();
    test::saveGalleryShot(window.get(), QString("analytics_board_fixed_%1").arg(width));
  }
}

TEST_F(AnalyticsBentoGallery, Loading) {
  for (int width : {420, 1280}) {
    // Nothing is answered before the first shot, which is what catches the loading state.
    place(width, 1100);
    test::saveGalleryShot(window.get(), QString("analytics_board_loading_%1").arg(width));
    // Figures in, net worth still on its way.
    source->periods.back().done(test::periodData(0, 0));
    settle();
    test::saveGalleryShot(window.get(), QString("analytics_board_waiting_%1").arg(width));
  }
}

}  // namespace
}  // namespace cw
