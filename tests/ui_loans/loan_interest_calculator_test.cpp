/*
 * Checks the loan interest calculator widget by building it from in-memory loans, placing it in a
 * real window and reading its named labels back. The fixture helpers make the loan and payments,
 * and show() lays the widget out, so that tests can ask about its width-dependent arrangement. The
 * tests then cover the computed figures, the day-count override, the payoff tips and the cases
 * with no figures. The last one saves pictures at two widths.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/loans/ui/components/loan_interest_calculator.h"
#include "loan_screens_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class LoanInterestCalculatorTest : public LoanScreensTest {
 protected:
  // Rates are fractions, so 0.065 means 6.5%. An empty optional stands for a value the user never
  // entered, which differs from zero.
  static Loan loanOf(double balance, std::optional<double> apr, std::optional<double> minPayment,
                     std::optional<qint64> dueDay = {}) {
    Loan l;
    l.id = "L";
    l.name = "Car";
    l.currentBalance = balance;
    l.apr = apr;
    l.minPayment = minPayment;
    l.paymentDueDay = dueDay;
    return l;
  }
  LoanPayment paymentDaysAgo(int days) {
    LoanPayment p;
    p.amount = 100;
    p.paymentDate = QDateTime::fromMSecsSinceEpoch(clock.now()).addDays(-days).toMSecsSinceEpoch();
    return p;
  }
  // The layout hands the widget to the window, which then owns and deletes it. Events are pumped
  // before returning so that the widget has its real width when a test asks about the layout.
  LoanInterestCalculator* show(LoanInterestCalculator* calc, int width) {
    makeShownWindow(width, 700);
    auto* column = new QVBoxLayout(window.get());
    column->addWidget(calc);
    pumpEvents();
    return calc;
  }
};

TEST_F(LoanInterestCalculatorTest, FiguresOverrideAndLayout) {
  auto* calc = show(new LoanInterestCalculator(loanOf(10000, 0.065, 200, 15), {}), 800);
  // 10000 × 0.065 / 365 is 1.780822 a day, or 0.017808% of the balance. The costs multiply the
  // unrounded figure: 31 days give 55.2055, shown as $55.21, while 31 × 1.78 would give $55.18.
  EXPECT_EQ(calc->valueLabel("aprBadge")->text(), "6.500% APR");
  EXPECT_EQ(calc->valueLabel("dpr")->text(), "DPR: 0.017808% per day");
  EXPECT_EQ(calc->valueLabel("daily")->text(), "$1.78");
  EXPECT_EQ(calc->valueLabel("cost30")->text(), "$53.42");
  EXPECT_EQ(calc->valueLabel("cost31")->text(), "$55.21");
  EXPECT_TRUE(calc->isSideBySide());
  const int predicted = calc->predictedDays();
  EXPECT_EQ(calc->customDays(), predicted);
  EXPECT_EQ(calc->valueLabel("daysChip")->text(), QString::number(predicted) + " days");
  EXPECT_TRUE(calc->valueLabel("periodLabel")->text().endsWith(" est."));

  click(calc->findChild<QToolButton*>("overrideDays"));
  ASSERT_TRUE(calc->isOverriding());
  type(calc->daysEdit(), "45");
  EXPECT_EQ(calc->customDays(), 45);
  // 45 × 1.780822 = 80.137, rounded only for display.
  EXPECT_EQ(calc->valueLabel("periodCost")->text(), "$80.14");
  type(calc->daysEdit(), "0");
  EXPECT_EQ(calc->customDays(), 45);  // a zero or blank keeps the figure
  calc->daysEdit()->clear();
  EXPECT_EQ(calc->customDays(), 45);
  // A new payment does not replace an override in progress.
  calc->setPayments({paymentDaysAgo(3)});
  EXPECT_EQ(calc->customDays(), 45);
  click(calc->findChild<QPushButton*>("resetDays"));
  EXPECT_FALSE(calc->isOverriding());
  // `predicted` was read before the payment list changed, so this also expects the one added
  // payment to leave the prediction where it was.
  EXPECT_EQ(calc->customDays(), predicted);
  // Without the override a list of another length predicts again.
  calc->setPayments({paymentDaysAgo(3), paymentDaysAgo(33)});
  EXPECT_EQ(calc->customDays(), calc->predictedDays());

  window->resize(500, 700);
  pumpEvents();
  EXPECT_FALSE(calc->isSideBySide());
}

TEST_F(LoanInterestCalculatorTest, TipsFollowThePayoffCount) {
  auto* calc = show(new LoanInterestCalculator(loanOf(1000, 0.18, 15, 12), {}), 800);
  // A month's interest is 1000 × 0.18 / 12 = 15.00, exactly the minimum. Nothing is left to reduce
  // the balance, so there is no payoff count to give a tip about.
  EXPECT_EQ(calc->valueLabel("tip0")->text(), "Pay $15.00 by Day 12 each month to stay current.");
  EXPECT_NE(calc->valueLabel("tip1"), nullptr);
  EXPECT_EQ(calc->valueLabel("tip2"), nullptr);  // the minimum does not cover the interest
}

TEST_F(LoanInterestCalculatorTest, NothingWithoutAnAprOrBalance) {
  auto* none = show(new LoanInterestCalculator(loanOf(1000, std::nullopt, 15), {}), 800);
  EXPECT_EQ(none->valueLabel("dpr"), nullptr);
  // Destroys the first calculator along with its window, so `none` must not be used below this
  // point.
  window.reset();
  auto* paid = show(new LoanInterestCalculator(loanOf(0, 0.1, 15), {}), 800);
  EXPECT_EQ(paid->valueLabel("dpr"), nullptr);
}

TEST_F(LoanInterestCalculatorTest, Gallery) {
  for (int width : {480, 760}) {
    window.reset();
    show(new LoanInterestCalculator(loanOf(18500, 0.0725, 385, 12), {paymentDaysAgo(20), paymentDaysAgo(50)}), width);
    saveGalleryShot(window.get(), width < LoanInterestCalculator::kSideBySideWidth ? "loan_interest_narrow"
                                                                                   : "loan_interest_wide");
  }
}

}  // namespace
