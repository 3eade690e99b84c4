// What a card owes after payments that do not match whole charges: every
// payment lowers it by its full amount, whether it is placed by the statement
// import's linking or by a payment batch. A partly covered charge counts for
// what is still open on it, money left over stays on the card as a credit
// that later charges use, and the card's figure, the all-card totals and the
// True Available Balance's card term agree.
#include "cards_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

enum class Path { statementLink, paymentBatch };

class CardCreditTest : public CardsTest {
 protected:
  QString c = card("Card");

  // Sum of what the card's open charges still count for, read from the rows.
  double openFromRows() {
    return real(
        "SELECT COALESCE(SUM(amount - COALESCE(paid_amount, 0)), 0) FROM cc_charges "
        "WHERE card_id = ? AND is_hidden = 0 AND status IN ('pending', 'billed')",
        {c});
  }
  double owed() { return cards.getCardWithStatsById(c)->pendingBilledTotal; }

  // Records a payment of `amount` on `date` by the path; returns its id.
  QString pay(Path path, double amount, qint64 date) {
    if (path == Path::paymentBatch) return cards.confirmPayment(c, false, date, amount);
    return statementPayment(c, amount, date);
  }
};

TEST_F(CardCreditTest, EveryPaymentLowersWhatTheCardOwesByItsFullAmount) {
  struct Case {
    const char* name;
    std::vector<double> charges;
    double payment;
  };
  const std::vector<Case> cases = {
      {"a charge covered in part", {60, 60}, 100},
      {"exactly the charges", {60, 60}, 120},
      {"more than the charges", {60, 60}, 150},
      {"a refund adds to what it covers", {-20, 40, 15}, 40},
      {"several partly covered", {10.10, 20.20, 30.30}, 25.25},
  };
  for (Path path : {Path::statementLink, Path::paymentBatch}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.name) + (path == Path::statementLink ? " (statement)" : " (batch)"));
      db.customStatement("DELETE FROM cc_charges", {}, {"cc_charges"});
      double charged = 0;
      int day = 1;
      for (double amount : k.charges) {
        charge(c, amount, localMs(2024, 5, day++));
        charged += amount;
      }
      pay(path, k.payment, localMs(2024, 5, 20));
      const double expected = charged - k.payment;  // by hand: what was charged less what was paid
      EXPECT_NEAR(owed(), expected, 1e-9);
      EXPECT_NEAR(openFromRows(), expected, 1e-9);
      EXPECT_NEAR(cards.activeTotalAll(), expected, 1e-9);
      EXPECT_NEAR(balanceDao(db).getActiveCcChargesTotal(), expected, 1e-9);
      EXPECT_NEAR(balanceDao(db).activeCcChargesTotalFromRows(), expected, 1e-9);
      // A surplus is one credit row; nothing else is written below zero.
      EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE charge_type = 'payment_credit' AND is_hidden = 0"),
                expected < -0.005 ? 1 : 0);
    }
  }
}

TEST_F(CardCreditTest, TheCaseOfTwoSixtiesAndAHundredKeepsThePartPaid) {
  const QString first = charge(c, 60, localMs(2024, 5, 1));
  const QString second = charge(c, 60, localMs(2024, 5, 2));
  const QString payment = pay(Path::statementLink, 100, localMs(2024, 5, 10));
  EXPECT_EQ(row(first)->status, "paid");
  EXPECT_EQ(row(first)->paymentId, payment);
  EXPECT_EQ(row(second)->status, "billed");
  EXPECT_EQ(row(second)->paidAmount, 40.0);
  EXPECT_EQ(row(second)->paymentId, payment);
  EXPECT_DOUBLE_EQ(owed(), 20.0);

  // The next payment continues on the same charge; the surplus is a credit.
  const QString next = pay(Path::statementLink, 50, localMs(2024, 5, 25));
  EXPECT_EQ(row(second)->status, "paid");
  EXPECT_DOUBLE_EQ(owed(), -30.0);
  EXPECT_DOUBLE_EQ(
      real("SELECT amount FROM cc_charges WHERE charge_type = 'payment_credit' AND payment_id = ?", {next}), -30.0);
  EXPECT_EQ(
      scalar("SELECT COUNT(*) FROM cc_charges WHERE charge_type = 'payment_credit' AND merchant = 'Payment credit' "
             "AND status = 'billed' AND charge_date = ?",
             {localMs(2024, 5, 25)}),
      1);
}

TEST_F(CardCreditTest, ACreditIsUsedByLaterChargesAndTakenByTheNextPayment) {
  for (Path path : {Path::statementLink, Path::paymentBatch}) {
    SCOPED_TRACE(path == Path::statementLink ? "statement" : "batch");
    db.customStatement("DELETE FROM cc_charges", {}, {"cc_charges"});
    charge(c, 60, localMs(2024, 4, 1));
    pay(path, 100, localMs(2024, 4, 10));
    EXPECT_DOUBLE_EQ(owed(), -40.0);
    // A later charge is met by the credit first.
    charge(c, 25, localMs(2024, 4, 20));
    EXPECT_DOUBLE_EQ(owed(), -15.0);
    charge(c, 35, localMs(2024, 4, 22));
    EXPECT_DOUBLE_EQ(owed(), 20.0);
    // The next payment takes the credit with it: 20 settles both charges.
    pay(path, 20, localMs(2024, 4, 28));
    EXPECT_NEAR(owed(), 0.0, 1e-9);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE is_hidden = 0 AND status <> 'paid'"), 0);
  }
}

TEST_F(CardCreditTest, UndoingAPaymentTakesItsCreditAndWhatItPlacedAway) {
  // A statement payment reverted at the bank.
  charge(c, 60, localMs(2024, 5, 1));
  charge(c, 60, localMs(2024, 5, 2));
  const QString partial = pay(Path::statementLink, 100, localMs(2024, 5, 10));
  cards.revertBankPayment(partial);
  EXPECT_DOUBLE_EQ(owed(), 120.0);
  const QString over = pay(Path::statementLink, 150, localMs(2024, 5, 11));
  EXPECT_DOUBLE_EQ(owed(), -30.0);
  cards.revertBankPayment(over);
  EXPECT_DOUBLE_EQ(owed(), 120.0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE is_hidden = 0 AND charge_type = 'payment_credit'"), 0);

  // A batch deleted: its credit goes, a credit it had taken comes back.
  db.customStatement("DELETE FROM cc_charges", {}, {"cc_charges"});
  charge(c, 60, localMs(2024, 5, 1));
  const QString first = pay(Path::paymentBatch, 100, localMs(2024, 5, 10));
  EXPECT_DOUBLE_EQ(owed(), -40.0);
  charge(c, 70, localMs(2024, 5, 12));
  const QString second = pay(Path::paymentBatch, 10, localMs(2024, 5, 14));
  EXPECT_DOUBLE_EQ(owed(), 130.0 - 110.0);  // 130 charged, 110 paid
  cards.softDeletePaymentBatch(second);
  EXPECT_DOUBLE_EQ(owed(), 30.0);  // 70 charged, the first batch's credit of 40 back
  cards.softDeletePaymentBatch(first);
  EXPECT_DOUBLE_EQ(owed(), 130.0);
}

}  // namespace
