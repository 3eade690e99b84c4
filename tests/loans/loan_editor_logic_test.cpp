/*
 * Pins down the conversions and checks behind the loan, lent-money and repayment forms. A stored
 * loan is turned into a lender choice with its text, and a choice with its text is turned back
 * into the id and name to store. The field checks return a message to show, or nullopt when the
 * text is accepted. Each test builds its own input, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "features/loans/loan_editor_logic.h"
#include "features/onboarding/step6_bank_account/bank_account_actions.h"
#include "features/onboarding/step_loans_onboarding/loans_actions.h"

using namespace cw;

namespace {

TEST(LoanEditorLogic, AprMovesBetweenPercentAndFraction) {
  EXPECT_DOUBLE_EQ(*aprFractionOf(6.5), 0.065);
  EXPECT_DOUBLE_EQ(*aprPercentOf(0.065), 6.5);
  // Zero percent becomes no APR at all, the same result as an empty field.
  EXPECT_EQ(aprFractionOf(0.0), std::nullopt);
  EXPECT_EQ(aprFractionOf(std::nullopt), std::nullopt);
  EXPECT_EQ(aprPercentOf(std::nullopt), std::nullopt);
  // Nothing caps the rate: 200 percent is stored as 2.0.
  EXPECT_DOUBLE_EQ(*aprFractionOf(200), 2.0);
}

// The stored id decides first. The local bank keeps its stored name, while a listed institution
// opens with empty text even if a name was stored. Without an id, a non-empty name opens as the
// other lender, and an empty or missing one leaves nothing picked.
TEST(LoanEditorLogic, AStoredLoanOpensWithItsLender) {
  struct Case {
    std::optional<QString> institutionId;
    std::optional<QString> institution;
    OpenedLender expected;
  } cases[] = {
      {kLocalBankInstitution, QString("First State"), {kLocalBankInstitution, "First State", "p"}},
      {kLocalBankInstitution, std::nullopt, {kLocalBankInstitution, "", "p"}},
      {std::nullopt, QString("Uncle Bob"), {kOtherLender, "Uncle Bob", "p"}},
      {std::nullopt, QString(""), {std::nullopt, "", "p"}},
      {std::nullopt, std::nullopt, {std::nullopt, "", "p"}},
      {QString("inst-chase"), QString("ignored"), {QString("inst-chase"), "", "p"}},
  };
  for (const Case& c : cases) {
    Loan l;
    l.institutionId = c.institutionId;
    l.institution = c.institution;
    l.portalUrl = QString("p");
    EXPECT_EQ(openedLender(l), c.expected) << c.institution.value_or("-").toStdString();
  }
}

TEST(LoanEditorLogic, ThePickedLenderHandedBack) {
  FinancialInstitution chase;
  chase.id = "inst-chase";
  chase.name = "Chase";
  const std::vector<FinancialInstitution> all{chase};
  EXPECT_EQ(pickedLender(kOtherLender, " Bob ", all), (PickedLender{std::nullopt, QString("Bob")}));
  EXPECT_EQ(pickedLender(kOtherLender, "", all), (PickedLender{}));
  EXPECT_EQ(pickedLender(kLocalBankInstitution, "", all), (PickedLender{kLocalBankInstitution, std::nullopt}));
  // The name comes from the list, so the typed text is dropped.
  EXPECT_EQ(pickedLender(QString("inst-chase"), "typed", all), (PickedLender{QString("inst-chase"), QString("Chase")}));
  // An id that is not in the list is still handed back, only without a name.
  EXPECT_EQ(pickedLender(QString("inst-gone"), "", all), (PickedLender{QString("inst-gone"), std::nullopt}));
  EXPECT_EQ(pickedLender(std::nullopt, "x", all), (PickedLender{}));
}

TEST(LoanEditorLogic, FieldChecks) {
  EXPECT_EQ(loanPrincipalError(" "), QString("Principal is required"));
  EXPECT_EQ(loanPrincipalError("."), QString("Enter a valid amount"));
  // A principal of 0 is accepted, unlike a repayment of 0 below.
  EXPECT_EQ(loanPrincipalError("0"), std::nullopt);
  EXPECT_EQ(lenderNameError(kOtherLender, "  "), QString("Enter a lender name"));
  // The limit applies after trimming: 130 characters with two outer spaces count as 128.
  EXPECT_EQ(lenderNameError(kOtherLender, " " + QString(128, 'a') + " "), std::nullopt);
  EXPECT_EQ(lenderNameError(kOtherLender, QString(129, 'a')), QString("Too long (max 128 characters)"));
  EXPECT_EQ(lenderNameError(kLocalBankInstitution, ""), std::nullopt);
  EXPECT_EQ(borrowerNameError(""), QString("Name is required"));
  EXPECT_EQ(borrowerNameError(QString(129, 'a')), QString("Too long (max 128 characters)"));
  EXPECT_EQ(lentAmountError(""), QString("Amount is required"));
  EXPECT_EQ(lentAmountError("1,500.00"), std::nullopt);
  for (const char* bad : {"", "0", "0.00", "."}) EXPECT_EQ(repaymentAmountError(bad), QString("Enter the amount received")) << bad;
  EXPECT_EQ(repaymentAmountError("0.01"), std::nullopt);
}

TEST(LoanEditorLogic, TheRepaymentStartsAtTheExpectedPaymentClamped) {
  LoansGivenData g;
  g.outstandingBalance = 120;
  EXPECT_EQ(initialRepaymentAmount(g), "");
  g.expectedMonthlyPayment = 300;
  // The smaller of the two amounts is offered, here min(300, 120).
  EXPECT_EQ(initialRepaymentAmount(g), "120.00");
  g.expectedMonthlyPayment = 1250;
  g.outstandingBalance = 5000;
  EXPECT_EQ(initialRepaymentAmount(g), "1,250.00");
  // A negative balance is raised to 0 instead of giving a negative repayment.
  g.outstandingBalance = -3;
  EXPECT_EQ(initialRepaymentAmount(g), "0.00");
  // No thousands separator here, unlike the 1,250.00 that initialRepaymentAmount gives.
  EXPECT_EQ(plainExpectedPayment(1250.0), "1250.00");
  EXPECT_EQ(plainExpectedPayment(std::nullopt), "");
}

}  // namespace
