#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/notifications/notification_service.h"
#include "features/loans/loan_payment_plan.h"
#include "features/loans/ui/loan_page/components/plan_payment_sheet.h"
#include "loan_screens_fixture.h"
#include "shared/widgets/card_frame.h"

using namespace cw;
using namespace cw::test;

namespace {

class PlanPaymentSheetTest : public LoanScreensTest {
 protected:
  int reloads = 0;

  Loan addLoan(double balance, std::optional<double> apr, std::optional<double> minPayment,
               std::optional<qint64> dueDay = {}) {
    LoanInput in;
    in.name = "Car loan";
    in.principal = 20000;
    in.currentBalance = balance;
    in.apr = apr;
    in.minPayment = minPayment;
    in.paymentDueDay = dueDay;
    return *loansDao(db()).getLoanById(loansDao(db()).insertLoan(in));
  }
  PlanPaymentSheet* open(const Loan& loan, int width = 1000) {
    QWidget* w = window ? window.get() : makeShownWindow(width, 1200);
    openPlanLoanPayment(w, loan, [this] { ++reloads; });
    pumpEvents();
    return w->findChild<PlanPaymentSheet*>();
  }
  QDate today() const { return QDateTime::fromMSecsSinceEpoch(clock.now()).date(); }
  QList<CardFrame*> optionFrames(PlanPaymentSheet* s) {
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<CardFrame*> shown;
    for (CardFrame* f : s->findChildren<CardFrame*>("planOption"))
      if (f->parentWidget()) shown << f;
    return shown;
  }
};

TEST_F(PlanPaymentSheetTest, TheWorkedExampleOffersFourRoundPayments) {
  const Loan loan = addLoan(10000, 0.0699, 200);
  PlanPaymentSheet* s = open(loan);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->pickedDate().date(), today().addDays(30));  // no due day
  EXPECT_EQ(s->pickedDate().time(), QTime(9, 0));
  EXPECT_EQ(s->findChild<QLabel*>("projectedBalance")->text(), "$10,057.45");
  EXPECT_EQ(s->findChild<QLabel*>("projectionExplanation")->text(), "$10,000.00 + 30 days x $1.92/day");
  EXPECT_EQ(s->findChild<QLabel*>("planLimits")->text(), "Min $200.00");
  ASSERT_EQ(optionFrames(s).size(), 4);
  EXPECT_FALSE(s->saveButton()->isEnabled());
  EXPECT_EQ(s->breakdownPanel(), nullptr);

  s->chooseOption(s->options().front().payment);
  EXPECT_TRUE(s->saveButton()->isEnabled());
  ASSERT_NE(s->breakdownPanel(), nullptr);
  click(s->saveButton());
  pumpEvents();
  const std::optional<LoanPaymentPlan> plan = loadLoanPaymentPlan(db(), loan.id);
  ASSERT_TRUE(plan.has_value());
  EXPECT_NEAR(plan->estimatedAmount, 207.45, 0.005);
  EXPECT_DOUBLE_EQ(plan->targetBalance, 9850);
  EXPECT_EQ(plan->plannedDate.date(), today().addDays(30));
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(window->findChild<PlanPaymentSheet*>() == nullptr || !window->findChild<PlanPaymentSheet*>()->isVisible(),
            true);
}

TEST_F(PlanPaymentSheetTest, TheBudgetLimitsTheOffersAndIsStored) {
  const Loan loan = addLoan(10000, 0.0699, 200);
  PlanPaymentSheet* s = open(loan);
  EXPECT_EQ(s->budgetChip()->text(), "Set budget");
  s->startBudgetEdit();
  type(s->budgetEdit(), "300");
  s->commitBudgetEdit();
  EXPECT_EQ(s->budget(), 300.0);
  EXPECT_EQ(appConfigDao(db()).getValue("loan_budget_" + loan.id), QString("300.0"));
  EXPECT_EQ(optionFrames(s).size(), 2);
  EXPECT_EQ(s->findChild<QLabel*>("planLimits")->text(), "Min $200.00 -- Budget $300.00");
  EXPECT_EQ(s->budgetChip()->text(), "$300.00");

  // An empty or zero budget keeps the one there.
  s->startBudgetEdit();
  type(s->budgetEdit(), "0");
  s->commitBudgetEdit();
  EXPECT_EQ(s->budget(), 300.0);
  EXPECT_EQ(s->budgetEdit()->text(), "300.00");

  s->startBudgetEdit();
  type(s->budgetEdit(), "200");
  s->commitBudgetEdit();
  EXPECT_TRUE(optionFrames(s).empty());
  EXPECT_EQ(s->findChild<QLabel*>("noOptionsText")->text(),
            "Budget ($200.00) must be above the minimum payment ($200.00). Raise your budget to see options.");

  // The custom amount: the minimum is out, a cent more is in, above the budget out.
  s->startCustom();
  type(s->customEdit(), "200");
  EXPECT_FALSE(s->customInRange());
  EXPECT_EQ(s->customNote()->text(), "$200.00 -- $200.00");
  EXPECT_FALSE(s->saveButton()->isEnabled());

  // A later opening reads the stored budget.
  window.reset();
  PlanPaymentSheet* again = open(loan);
  EXPECT_EQ(again->budget(), 200.0);
}

TEST_F(PlanPaymentSheetTest, CustomAmountsAndDates) {
  const Loan loan = addLoan(10000, 0.0699, 200, 15);
  PlanPaymentSheet* s = open(loan);
  EXPECT_GT(s->pickedDate().date(), today().addDays(10));
  EXPECT_EQ(s->pickedDate().date().day() == 15 || s->pickedDate().date().day() < 15, true);
  type(s->customEdit(), "200.01");
  EXPECT_TRUE(s->customMode());
  EXPECT_TRUE(s->customInRange());
  EXPECT_TRUE(s->saveButton()->isEnabled());
  EXPECT_TRUE(s->customNote()->text().startsWith("balance: "));

  ModalOverlay* picker = s->pickDate();
  auto* calendar = picker->findChild<QCalendarWidget*>("datePickerCalendar");
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->minimumDate(), today().addDays(10));
  EXPECT_EQ(calendar->maximumDate(), today().addDays(730));
  calendar->setSelectedDate(today().addDays(60));
  picker->finish(true);
  pumpEvents();
  EXPECT_EQ(s->pickedDate(), QDateTime(today().addDays(60), QTime(0, 0)));
  EXPECT_FALSE(s->customMode());  // picking clears the choice
  EXPECT_EQ(s->customEdit()->text(), "");
  EXPECT_FALSE(s->saveButton()->isEnabled());
}

TEST_F(PlanPaymentSheetTest, WithoutAnAprNoInterestIsShown) {
  const Loan loan = addLoan(980, std::nullopt, 50);
  PlanPaymentSheet* s = open(loan);
  EXPECT_EQ(s->findChild<QLabel*>("projectedBalance")->text(), "$980.00");
  EXPECT_FALSE(s->findChild<QLabel*>("projectionExplanation")->isVisibleTo(s));
  ASSERT_EQ(optionFrames(s).size(), 3);
  s->chooseOption(980);
  EXPECT_EQ(s->breakdownPanel(), nullptr);
  click(s->saveButton());
  pumpEvents();
  EXPECT_EQ(loadLoanPaymentPlan(db(), loan.id)->targetBalance, 0);
}

TEST_F(PlanPaymentSheetTest, AFailedPlanWriteKeepsTheSheetOpen) {
  const Loan loan = addLoan(10000, 0.0699, 200);
  PlanPaymentSheet* s = open(loan);
  s->chooseOption(s->options().back().payment);
  failWritesTo("app_config");
  click(s->saveButton());
  pumpEvents();
  EXPECT_TRUE(snackText(window.get()).startsWith("Error saving plan: ")) << snackText(window.get()).toStdString();
  EXPECT_EQ(reloads, 0);
  EXPECT_TRUE(s->isVisible());
  // The budget write failing is only logged.
  s->startBudgetEdit();
  type(s->budgetEdit(), "5000");
  s->commitBudgetEdit();
  EXPECT_EQ(s->budget(), 5000.0);
  EXPECT_GE(loggedErrors(), 2);
}

TEST_F(PlanPaymentSheetTest, Gallery) {
  const Loan loan = addLoan(10000, 0.0699, 200);
  for (int width : {1000, 420}) {
    window.reset();
    PlanPaymentSheet* s = open(loan, width);
    ASSERT_NE(s, nullptr);
    s->chooseOption(s->options().at(1).payment);
    pumpEvents();
    saveGalleryShot(window.get(), width < 700 ? "loan_plan_sheet_bottom" : "loan_plan_sheet_dialog");
    for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
