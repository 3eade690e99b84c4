// The loan page built from its route, the payoff and interest tabs' figures
// read off their labels and compared with closed forms worked out here.
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "../loans/payoff_oracle.h"
#include "app/app_router.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "features/loans/ui/components/loan_interest_calculator.h"
#include "features/loans/ui/components/loan_payoff_chart.h"
#include "features/loans/ui/loan_page/components/loan_payoff_tab.h"
#include "features/loans/ui/loan_page/loan_page.h"
#include "loan_screens_fixture.h"
#include "shared/finance/payoff_math.h"
#include "shared/widgets/detail_rows.h"

using namespace cw;
using namespace cw::test;

namespace {

struct ScreenCase {
  const char* name;
  double balance;
  double apr;
  double payment;
};

class PayoffScreensTest : public LoanScreensTest {
 protected:
  void SetUp() override {
    LoanScreensTest::SetUp();
    registerLoanPageScreen();
  }
  // The loan, with one payment of the minimum recorded a month ago when
  // `recorded`, all of it interest.
  LoanPage* openRouted(const ScreenCase& c, const QString& id, bool recorded = false) {
    auto l = LoansCompanion::insert(id, QString::fromLatin1(c.name), c.balance, c.balance, clock.now());
    l.apr = c.apr;
    l.minPayment = c.payment;
    db().insert(l);
    if (recorded) {
      auto p = LoanPaymentsCompanion::insert(id + "-p", id, c.payment,
                                             QDateTime::fromMSecsSinceEpoch(clock.now()).addMonths(-1).toMSecsSinceEpoch(),
                                             clock.now());
      p.interestPortion = c.payment;
      p.principalPortion = 0.0;
      db().insert(p);
    }
    makeShownWindow(1280, 900);
    const PageRoute route = AppRouter::onGenerateRoute({QStringLiteral("/loans/detail"), id});
    auto* column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(route.page);
    auto* page = qobject_cast<LoanPage*>(route.page);
    if (!page) page = route.page->findChild<LoanPage*>();
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    EXPECT_TRUE(waitFor([&] { return page->provider()->loaded(); }));
    settle();
    return page;
  }
  void settle() {
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pumpEvents();
  }
  static QString text(const QWidget* w, const char* name) {
    const QLabel* l = w ? w->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
    return l ? l->text() : QString("<none>");
  }
};

// 300,000 at 7 % is 1,750 a month of interest; 5,000 at 24.99 % is 104.125.
const ScreenCase kCases[] = {
    {"ordinary", 10000, 0.06, 200},
    {"0 %", 1000, 0.0, 300},
    {"one payment left", 150, 0.12, 200},
    {"payment equal to the interest", 12000, 0.10, 100},
    {"30-year term", 300000, 0.07, levelPayment(300000, 0.07, 360)},
    {"50-year term", 300000, 0.07, levelPayment(300000, 0.07, 600)},
    {"617 months", 300000, 0.07, 1800},
    {"24.99 %", 5000, 0.2499, 200},
    {"24.99 % below the interest", 5000, 0.2499, 100},
    {"paid off after the limit", 300000, 0.07, 1750.50},
};

}  // namespace

TEST_F(PayoffScreensTest, ThePayoffTabAndItsChartFromTheRoute) {
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock.now());
  int n = 0;
  for (const ScreenCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<PayoffOracle> o = payoffOracle(c.balance, c.apr, c.payment);
    const bool never = !o || o->payments > kPayoffMonthLimit;
    LoanPage* page = openRouted(c, QStringLiteral("L%1").arg(++n), never);
    ASSERT_NE(page, nullptr);
    page->setTab(LoanTab::payoff);
    settle();
    auto* tab = page->findChild<LoanPayoffTab*>();
    ASSERT_NE(tab, nullptr);
    auto* chart = tab->findChild<LoanPayoffChart*>();
    ASSERT_NE(chart, nullptr);
    const QString notice = tab->valueLabel("payoffNotice")->isVisibleTo(tab) ? tab->valueLabel("payoffNotice")->text()
                                                                           : QString();
    if (never) {
      // No payoff date and no finite interest anywhere, only the notice.
      EXPECT_EQ(detailRowValue(tab, "Months to pay off"), "-");
      EXPECT_EQ(detailRowValue(tab, "Debt-free"), "");
      EXPECT_EQ(detailRowValue(tab, "Interest still to pay"), "-");
      EXPECT_FALSE(tab->table()->isVisibleTo(tab));
      EXPECT_EQ(notice, o ? "At this payment the loan is not paid off within 100 years. Pay extra to make progress on "
                            "the balance."
                          : "The payment doesn't cover the monthly interest. Pay extra to make progress on the "
                            "balance.");
      // The recorded payment alone is drawn; what is still to come has no total.
      EXPECT_EQ(text(chart, "interestPaid"), formatCurrency(c.payment));
      EXPECT_EQ(text(chart, "remainingInterest"), "-");
      EXPECT_EQ(text(chart, "totalInterest"), "-");
      ASSERT_EQ(chart->points().size(), 1u);
      EXPECT_FALSE(chart->points()[0].projected);
      if (!o) {
        QTest::qWait(250);
        saveGalleryShot(window.get(), "loan_payoff_never");
      }
      continue;
    }
    EXPECT_EQ(notice, "");
    EXPECT_EQ(detailRowValue(tab, "Months to pay off"), o->payments == 1 ? QStringLiteral("1 month") : formatCount(o->payments) + QStringLiteral(" months"));
    const QDate last = calendarMonthsAfter(now.date(), o->payments);
    EXPECT_EQ(detailRowValue(tab, "Debt-free"), formatDate(QDateTime(last, now.time()).toMSecsSinceEpoch()));
    EXPECT_EQ(detailRowValue(tab, "Interest still to pay"), o->interest > 0 ? formatCurrency(o->interest) : "-");
    EXPECT_EQ(tab->table()->model()->rowCount(), o->payments);
    // The schedule's last row: the balance left plus its interest.
    const QModelIndex lastPayment = tab->table()->model()->index(o->payments - 1, 1);
    EXPECT_EQ(lastPayment.data().toString(), formatCurrencyCompact(o->lastPayment));
    // The chart's interest to come and its last projected month: the tab's debt-free day.
    EXPECT_EQ(text(chart, "remainingInterest"), formatCurrency(o->interest));
    EXPECT_EQ(text(chart, "totalInterest"), formatCurrency(o->interest));
    ASSERT_EQ(int(chart->points().size()), o->payments);
    chart->setTouchedIndex(o->payments - 1);
    settle();
    EXPECT_EQ(text(chart, "touchedDate"), formatShortDate(QDateTime(last, now.time()).toMSecsSinceEpoch()));
    if (QString(c.name) == "617 months" || QString(c.name) == "ordinary") {
      QTest::qWait(250);  // the chart's animation
      saveGalleryShot(window.get(), QString(c.name) == "ordinary" ? "loan_payoff_routed" : "loan_payoff_617_months");
    }
  }
}

TEST_F(PayoffScreensTest, TheInterestTabsTipsFromTheRoute) {
  int n = 0;
  for (const ScreenCase& c : kCases) {
    SCOPED_TRACE(c.name);
    if (!(c.apr > 0)) continue;  // the tab is offered with an APR only
    LoanPage* page = openRouted(c, QStringLiteral("I%1").arg(++n));
    ASSERT_NE(page, nullptr);
    page->setTab(LoanTab::interest);
    settle();
    auto* calc = page->findChild<LoanInterestCalculator*>();
    ASSERT_NE(calc, nullptr);
    QStringList tips;
    for (int i = 0; calc->valueLabel(QStringLiteral("tip%1").arg(i)); ++i)
      tips << calc->valueLabel(QStringLiteral("tip%1").arg(i))->text();
    const std::optional<PayoffOracle> at = payoffOracle(c.balance, c.apr, c.payment);
    const std::optional<PayoffOracle> more = payoffOracle(c.balance, c.apr, c.payment + 50);
    const std::optional<PayoffOracle> most = payoffOracle(c.balance, c.apr, c.payment + 100);
    QStringList expected{QString("Interest costs you %1/month -- every extra dollar paid reduces future interest.")
                             .arg(formatCurrency(c.balance * c.apr / 365 * 30))};
    if (at && at->payments <= kPayoffMonthLimit) {
      const int saved = at->payments - more->payments;
      if (saved > 0)
        expected << QString("Adding $50/month saves ~%1 payments and %2 total.")
                        .arg(saved)
                        .arg(formatCurrency(at->interest - more->interest));
      if (at->payments - most->payments > 0)
        expected << QString("Adding $100/month knocks off ~%1 payments.").arg(at->payments - most->payments);
      expected << QString("At %1/month, payoff is in ~%2 months.").arg(formatCurrency(c.payment)).arg(at->payments);
    }
    EXPECT_EQ(tips, expected);
  }
}
