/*
 * Drives the loan payoff tab in a shown window and checks what a user would read there: summary
 * rows, notices, the payment schedule, the extra-payment slider and the payoff chart. Each test
 * builds a loan and its payments in memory, hands them to show(), then acts through the tab's own
 * widgets, signals or setters. Where an action may replace child widgets, settle() has to run
 * before the next lookup. Dates are measured from the fixture's fixed clock. The last test asserts
 * nothing and saves pictures at two widths.
 */
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSlider>
#include <QStackedBarSeries>
#include <QTableView>
#include <QVBoxLayout>

#include "features/loans/ui/components/loan_payoff_chart.h"
#include "features/loans/ui/loan_page/components/loan_payoff_tab.h"
#include "loan_screens_fixture.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/detail_rows.h"

using namespace cw;
using namespace cw::test;

namespace {

class LoanPayoffTabTest : public LoanScreensTest {
 protected:
  // The id and name are fixed, so two calls with the same figures give equal rows. The slider test
  // relies on that to show that an equal loan starts no new schedule run.
  static Loan loanOf(double balance, std::optional<double> apr, std::optional<double> minPayment) {
    Loan l;
    l.id = "L";
    l.name = "Car";
    l.currentBalance = balance;
    l.apr = apr;
    l.minPayment = minPayment;
    return l;
  }
  // Steps back in blocks of 24 hours from the fixed clock. The id is built from the day count, so
  // two payments with the same daysAgo would share an id.
  LoanPayment paid(int daysAgo, double amount, std::optional<double> before, std::optional<double> after) {
    LoanPayment p;
    p.id = QString("pay%1").arg(daysAgo);
    p.amount = amount;
    p.paymentDate = clock.now() - qint64(daysAgo) * 86400000LL;
    p.balanceBefore = before;
    p.newBalance = after;
    return p;
  }
  LoanPayoffTab* show(Loan loan, std::vector<LoanPayment> payments = {}, int width = 900) {
    makeShownWindow(width, 900);
    auto* column = new QVBoxLayout(window.get());
    // With no margins the tab gets the full window width. The breakpoint test needs this, because
    // a window of 760 would otherwise give the tab less than 760.
    column->setContentsMargins(0, 0, 0, 0);
    auto* tab = new LoanPayoffTab(std::move(loan), std::move(payments), [this] { ++plans; });
    column->addWidget(tab);
    pumpEvents();
    return tab;
  }
  static QString row(const LoanPayoffTab* tab, const QString& label) { return detailRowValue(tab, label); }
  // Gives null when the chart has no breakdown view or when its first series is not a stacked bar
  // series, so callers assert on the result before using it.
  static QStackedBarSeries* bars(LoanPayoffChart* chart) {
    auto* view = chart->findChild<QChartView*>("breakdownChart");
    return view ? qobject_cast<QStackedBarSeries*>(view->chart()->series().front()) : nullptr;
  }
  // Qt holds back deleteLater() requests while events are pumped outside a running event loop.
  // Sending them by hand makes replaced widgets disappear, so a later findChild can't return a
  // stale one.
  void settle() {
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Counts how often the tab calls the callback that show() gives it.
  int plans = 0;
};

}  // namespace

TEST_F(LoanPayoffTabTest, SummaryNoticesAndTheSchedule) {
  // No minimum: nothing to schedule and the first notice.
  LoanPayoffTab* tab = show(loanOf(5000, 0.06, std::nullopt));
  EXPECT_TRUE(tab->schedule().rows.empty());
  EXPECT_EQ(row(tab, "Months to pay off"), "-");
  EXPECT_EQ(row(tab, "Debt-free"), "");
  EXPECT_EQ(row(tab, "Interest still to pay"), "-");
  EXPECT_TRUE(tab->valueLabel("payoffNotice")->isVisible());
  EXPECT_EQ(tab->valueLabel("payoffNotice")->text(),
            "Add a minimum payment (Info, then Edit) to see when this loan is paid off.");
  EXPECT_FALSE(tab->table()->isVisible());

  // 12,000 at 10 % paying 100: only the interest, until extra is added.
  tab = show(loanOf(12000, 0.1, 100));
  // One month of interest is 12,000 × 0.10 / 12 = 100, exactly the payment, so the balance would
  // never fall and no rows are produced.
  EXPECT_TRUE(tab->schedule().rows.empty());
  EXPECT_EQ(tab->valueLabel("payoffNotice")->text(),
            "The payment doesn't cover the monthly interest. Pay extra to make progress on the balance.");
  tab->slider()->setValue(10);  // +100
  // With the extra 100 the monthly total is 200, of which 100 goes to principal in the first
  // month, so a schedule now exists.
  settle();
  EXPECT_EQ(tab->extra(), 100);
  EXPECT_FALSE(tab->valueLabel("payoffNotice")->isVisible());
  EXPECT_FALSE(tab->schedule().rows.empty());
  EXPECT_EQ(tab->valueLabel("extraPayment")->text(), "+$100.00");
  EXPECT_EQ(tab->valueLabel("totalMonthly")->text(), "$200.00");
  EXPECT_TRUE(tab->table()->isVisible());
  EXPECT_EQ(tab->table()->model()->rowCount(), int(tab->schedule().rows.size()));

  // Twelve months at no interest: debt-free 365 days out, no interest left.
  tab = show(loanOf(1200, std::nullopt, 100));
  // 1,200 / 100 gives twelve equal payments. This is an assertion that stops the test, since row
  // 11 of the model is read further down.
  ASSERT_EQ(tab->schedule().rows.size(), 12u);
  EXPECT_EQ(row(tab, "Months to pay off"), "12 months");
  // The expected date adds calendar days in local time, so a change to or from daylight saving in
  // between doesn't shift it.
  EXPECT_EQ(row(tab, "Debt-free"), formatDate(QDateTime::fromMSecsSinceEpoch(clock.now()).addDays(365).toMSecsSinceEpoch()));
  EXPECT_EQ(row(tab, "Interest still to pay"), "-");
  EXPECT_EQ(row(tab, "Next payment to principal"), "$100.00");
  EXPECT_EQ(row(tab, "Balance after it"), "$1,100.00");
  EXPECT_FALSE(tab->valueLabel("payoffNotice")->isVisible());
  QAbstractItemModel* m = tab->table()->model();
  EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "#");
  EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), "Balance");
  // Model rows count from 0 while the first column counts from 1, so row 11 reads "12". Its
  // balance below is exactly zero and is shown without cents.
  EXPECT_EQ(m->data(m->index(11, 0)).toString(), "12");
  EXPECT_EQ(m->data(m->index(0, 4)).toString(), "$1,100.00");
  EXPECT_EQ(m->data(m->index(11, 4)).toString(), "$0");

  click(tab->findChild<QPushButton*>("planPayment"));
  EXPECT_EQ(plans, 1);
}

TEST_F(LoanPayoffTabTest, TheSliderRoundsToTenAndRerunsOnlyWhenNeeded) {
  LoanPayoffTab* tab = show(loanOf(10000, 0.06, 500));
  EXPECT_EQ(tab->slider()->maximum(), 100);
  EXPECT_EQ(tab->valueLabel("sliderValue")->text(), "No extra");
  // The number of runs made while opening is not fixed by this test; what counts is how far it
  // grows from here.
  const int runs = tab->scheduleRuns();
  tab->slider()->setValue(23);  // 1,500 / 100 × 23 = 345
  // The 345 from the slider position is rounded to the nearest ten, giving 350. The 347 set below
  // also rounds to 350, so the schedule is not computed again.
  EXPECT_EQ(tab->extra(), 350);
  EXPECT_EQ(tab->scheduleRuns(), runs + 1);
  tab->setExtra(347);  // the same amount once rounded
  EXPECT_EQ(tab->scheduleRuns(), runs + 1);
  // New payments redraw the chart only; an equal loan row changes nothing.
  tab->setPayments({paid(10, 500, 10450, 10000)});
  tab->setLoan(loanOf(10000, 0.06, 500));
  EXPECT_EQ(tab->scheduleRuns(), runs + 1);
  Loan changed = loanOf(9500, 0.06, 500);
  tab->setLoan(changed);
  // A different balance does need a new schedule, and exactly one run is made for it.
  EXPECT_EQ(tab->scheduleRuns(), runs + 2);
  EXPECT_EQ(tab->extra(), 350);  // the extra is kept
}

TEST_F(LoanPayoffTabTest, CardsSitSideBySideFrom760) {
  // One pixel on each side of the breakpoint shows that 760 itself already counts as wide.
  for (const auto& [width, side] : std::vector<std::pair<int, bool>>{{759, false}, {760, true}}) {
    LoanPayoffTab* tab = show(loanOf(10000, 0.06, 200), {}, width);
    EXPECT_EQ(tab->isSideBySide(), side) << width;
  }
}

TEST_F(LoanPayoffTabTest, TheChartShowsWithAnAprOrASplitAndFollowsTheTouchedBar) {
  // No APR and no split: no chart.
  LoanPayoffTab* tab = show(loanOf(1000, std::nullopt, 100), {paid(30, 100, std::nullopt, 900)});
  EXPECT_EQ(tab->findChild<LoanPayoffChart*>(), nullptr);

  // The payment of 120 took the balance from 1,000 to 900, so 100 was principal and 20 interest.
  // The projection pays 300 a month at 1 %: 900 falls to 609, 315.09 and 18.24, and a fourth,
  // smaller payment ends it. One recorded point and four projected ones make five.
  tab = show(loanOf(900, 0.12, 300), {paid(30, 120, 1000, 900)});
  auto* chart = tab->findChild<LoanPayoffChart*>();
  ASSERT_NE(chart, nullptr);
  // One recorded point, then the projection from the balance.
  ASSERT_EQ(chart->points().size(), 5u);
  EXPECT_FALSE(chart->points()[0].projected);
  EXPECT_EQ(chart->points()[0].principal, 100);
  EXPECT_EQ(chart->findChild<QLabel*>("interestPaid")->text(), "$20.00");
  QStackedBarSeries* series = bars(chart);
  ASSERT_NE(series, nullptr);
  EXPECT_EQ(series->barSets().size(), 4);

  // Hover sets the touched bar, release clears it.
  Q_EMIT series->hovered(true, 2, series->barSets().front());
  settle();
  EXPECT_EQ(chart->touchedIndex(), 2);
  ASSERT_NE(chart->findChild<QWidget*>("touchedPointCard"), nullptr);
  EXPECT_NE(chart->findChild<QLabel*>("projectedBadge"), nullptr);
  // The press moves the selection straight from bar 2 to bar 0 with no hover-leave in between. Bar
  // 0 is the recorded payment, so the projected badge has to go.
  Q_EMIT series->pressed(0, series->barSets().front());
  settle();
  EXPECT_EQ(chart->touchedIndex(), 0);
  EXPECT_EQ(chart->findChild<QLabel*>("projectedBadge"), nullptr);
  EXPECT_EQ(chart->findChild<QLabel*>("balanceBefore")->text(), "$1,000.00");
  // 100 of the 120 paid is 83.3 %.
  EXPECT_EQ(chart->findChild<QLabel*>("principalPortion")->text(), "83.3% of payment");
  Q_EMIT series->released(0, series->barSets().front());
  settle();
  EXPECT_EQ(chart->touchedIndex(), std::nullopt);
  EXPECT_EQ(chart->findChild<QWidget*>("touchedPointCard"), nullptr);

  // The projected line starts at the last recorded point.
  auto* view = chart->findChild<QChartView*>("balanceChart");
  QLineSeries* projected = nullptr;
  for (QAbstractSeries* s : view->chart()->series())
    if (s->objectName() == "projectedLine") projected = qobject_cast<QLineSeries*>(s);
  ASSERT_NE(projected, nullptr);
  EXPECT_EQ(projected->at(0), QPointF(0, 900));
  // The recorded point at balance 900 opens the line and the four projected payments follow, which
  // joins it to the recorded part without a gap.
  EXPECT_EQ(projected->count(), 5);
}

TEST_F(LoanPayoffTabTest, Gallery) {
  std::vector<LoanPayment> history;
  double balance = 15000;
  for (int i = 8; i >= 1; --i) {
    // Runs from the oldest payment to the newest, carrying the balance along. The first round has
    // 15,000 × 0.0649 / 12 = 81.13 interest, so 338.87 of the 420 lowers the balance.
    const double interest = balance * 0.0649 / 12;
    LoanPayment p = paid(i * 30, 420, balance, balance - (420 - interest));
    p.principalPortion = 420 - interest;
    p.interestPortion = interest;
    balance -= 420 - interest;
    // Inserting at the front leaves the history newest first, although it is built oldest first.
    history.insert(history.begin(), p);
  }
  // The widths lie on either side of kSideBySideWidth, so each layout gets its own picture. The
  // loan uses the balance left after the loop and so agrees with the newest payment.
  for (int width : {600, 1000}) {
    LoanPayoffTab* tab = show(loanOf(balance, 0.0649, 420), history, width);
    window->resize(width, 1500);
    tab->setExtra(100);
    tab->findChild<LoanPayoffChart*>()->setTouchedIndex(10);
    settle();
    QTest::qWait(400);  // the line animation
    saveGalleryShot(window.get(), width < LoanPayoffTab::kSideBySideWidth ? "loan_payoff_narrow" : "loan_payoff_wide");
  }
}
