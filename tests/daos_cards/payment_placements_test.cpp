// Several payments paying parts of the same charges, one of them undone:
// the undo takes off exactly what that payment placed, whichever way it was
// recorded (a payment batch, or a statement payment linked to the charges),
// undone (a batch deleted, a statement payment reverted or deleted) and
// whichever of them is undone, so the card owes what was charged less
// the payments that remain, worked out from the rows with plain SQL.
#include "cards_fixture.h"
#include "core/database/daos/schedule_source_reads.h"

using namespace cw;
using namespace cw::test;

namespace {

// A statement payment is undone by its revert, or by deleting it.
enum class Way { batch, statement, deletedStatement };

const char* wayName(Way w) {
  return w == Way::batch ? "batch" : w == Way::statement ? "statement" : "statement deleted";
}

class PaymentPlacementsTest : public CardsTest {
 protected:
  QString c = card("Card");

  double owed() { return cards.getCardWithStatsById(c)->pendingBilledTotal; }
  // What was charged less what the payments still standing paid, from the rows.
  double owedByHand() {
    return real(
               "SELECT COALESCE(SUM(amount), 0) FROM cc_charges WHERE card_id = ?1 AND is_hidden = 0 "
               "AND COALESCE(charge_type, '') <> 'payment_credit'",
               {c}) -
           real("SELECT COALESCE(SUM(payment_amount), 0) FROM cc_payment_batches WHERE card_id = ?1 AND is_hidden = 0",
                {c}) -
           real(
               "SELECT COALESCE(SUM(amount), 0) FROM cc_payments WHERE card_id = ?1 AND is_hidden = 0 "
               "AND bank_payment_status <> 'reverted'",
               {c});
  }
  // What payments left beyond what was owed and later payments did not spend, from the rows.
  double paymentCreditsLeft() {
    return real(
        "SELECT COALESCE(SUM(COALESCE(paid_amount, 0) - amount), 0) FROM cc_charges WHERE card_id = ?1 "
        "AND is_hidden = 0 AND status = 'billed' AND charge_type = 'payment_credit'",
        {c});
  }
  QString pay(Way way, double amount, qint64 date) {
    if (way == Way::batch) return cards.confirmPayment(c, false, date, amount);
    return statementPayment(c, amount, date);
  }
  void undo(Way way, const QString& id) {
    if (way == Way::batch)
      cards.softDeletePaymentBatch(id);
    else if (way == Way::statement)
      cards.revertBankPayment(id);
    else
      cards.softDeletePayment(id);
  }
  // Every stored paid amount is what the visible placements put on the charge
  // less what they spent of it.
  void expectPaidAmountsFollowThePlacements() {
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges ch WHERE ch.is_hidden = 0 AND ABS(COALESCE(ch.paid_amount, 0) - ("
                     "COALESCE((SELECT SUM(amount) FROM cc_payment_placements p WHERE p.charge_id = ch.id "
                     "AND p.kind = 'charge' AND p.is_hidden = 0), 0) - COALESCE((SELECT SUM(amount) FROM "
                     "cc_payment_placements p WHERE p.source_charge_id = ch.id AND p.is_hidden = 0), 0))) > 0.001"),
              0);
  }
  // What the card page lists each payment as placing: the charges it put
  // money on and the credit it left, counted from its rows by hand.
  void expectPlacedAsTheRowsSay() {
    const QHash<QString, CcPaymentPlaced> placed = cards.placedByPayerForCard(c);
    for (const char* payers : {"SELECT id FROM cc_payments", "SELECT id FROM cc_payment_batches"})
      for (const QueryRow& r : db.customSelect(QLatin1String(payers))) {
        const QString id = r.text("id");
        const SqlParams p{id};
        // Its own money: a credit it spent on a charge is the card's.
        const int charges =
            int(scalar("SELECT COUNT(DISTINCT charge_id) FROM cc_payment_placements WHERE is_hidden = 0 "
                       "AND kind = 'charge' AND amount > 0 AND source_charge_id IS NULL "
                       "AND (payment_id = ?1 OR payment_batch_id = ?1)",
                       p));
        const double onCharges = real(
            "SELECT COALESCE(SUM(amount), 0) FROM cc_payment_placements WHERE is_hidden = 0 "
            "AND kind = 'charge' AND amount > 0 AND source_charge_id IS NULL "
            "AND (payment_id = ?1 OR payment_batch_id = ?1)",
            p);
        const double credit = real("SELECT COALESCE(SUM(amount), 0) FROM cc_payment_placements WHERE is_hidden = 0 "
                                   "AND kind = 'credit' AND (payment_id = ?1 OR payment_batch_id = ?1)",
                                   p);
        const CcPaymentPlaced got = placed.value(id);
        EXPECT_EQ(got.charges, charges) << id.toStdString();
        EXPECT_NEAR(got.onCharges, onCharges, 1e-9) << id.toStdString();
        EXPECT_NEAR(got.credit, credit, 1e-9) << id.toStdString();
        EXPECT_EQ(cards.placedByPayer(id), got) << id.toStdString();
      }
  }
  // A payment's rows of its own money and its credit add up to what it paid.
  void expectPlacesWhatItPaid(const QString& id, double paid) {
    double own = 0;
    for (const CcPaymentPlacement& p : cards.placementsOf(id))
      if (!p.sourceChargeId) own += p.amount;
    EXPECT_NEAR(own, paid, 1e-9);
  }
};

TEST_F(PaymentPlacementsTest, UndoingOnePaymentTakesOffExactlyItsOwnPart) {
  // What happens day by day: a charge, or a payment (kPay + its amount).
  constexpr double kPay = 1e6;
  struct Case {
    const char* name;
    std::vector<double> days;
    int undone;   // which payment, counted from 0
    double owes;  // by hand
  };
  const std::vector<Case> cases = {
      {"100 charged, 30 and 30 paid, the earlier undone", {100, kPay + 30, kPay + 30}, 0, 70},
      {"100 charged, 30 and 30 paid, the later undone", {100, kPay + 30, kPay + 30}, 1, 70},
      {"50 and 100 charged, 80 then 100 paid (a 30 credit), the earlier undone",
       {50, 100, kPay + 80, kPay + 100},
       0,
       50},
      {"50 and 100 charged, 80 then 100 paid (a 30 credit), the later undone", {50, 100, kPay + 80, kPay + 100}, 1, 70},
      {"a 40 credit spent on a later charge, the payment that left it undone", {60, kPay + 100, 70, kPay + 10}, 0, 120},
      {"a 40 credit spent on a later charge, the payment that spent it undone", {60, kPay + 100, 70, kPay + 10}, 1, 30},
      {"three part payments of one charge, the middle one undone", {90, kPay + 20, kPay + 30, kPay + 25}, 1, 45},
      {"a refund spent by the payment undone", {80, -20, kPay + 50}, 0, 60},
  };
  for (Way first : {Way::batch, Way::statement, Way::deletedStatement}) {
    for (Way later : {Way::batch, Way::statement, Way::deletedStatement}) {
      for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.name) + ", " + wayName(first) + " then " + wayName(later));
        for (const char* t : {"cc_charges", "cc_payment_batches", "cc_payments", "cc_payment_placements"})
          db.customStatement(QStringLiteral("DELETE FROM ") + QLatin1String(t), {}, {QLatin1String(t)});
        std::vector<std::pair<Way, QString>> made;
        std::vector<double> paid;
        for (size_t day = 0; day < k.days.size(); ++day) {
          const qint64 date = localMs(2024, 5, 1 + int(day));
          if (k.days[day] < kPay) {
            charge(c, k.days[day], date);
            continue;
          }
          const Way way = made.empty() ? first : later;
          paid.push_back(k.days[day] - kPay);
          made.emplace_back(way, pay(way, paid.back(), date));
        }
        ASSERT_NEAR(owed(), owedByHand(), 1e-9);
        const auto& [way, id] = made[size_t(k.undone)];
        undo(way, id);
        EXPECT_NEAR(owed(), k.owes, 1e-9);
        EXPECT_NEAR(owedByHand(), k.owes, 1e-9);
        EXPECT_NEAR(cards.activeTotalAll(), k.owes, 1e-9);
        EXPECT_TRUE(cards.placementsOf(id).empty());
        EXPECT_FALSE(cards.placedByPayerForCard(c).contains(id));
        for (size_t i = 0; i < made.size(); ++i)
          if (int(i) != k.undone) expectPlacesWhatItPaid(made[i].second, paid[i]);
        expectPaidAmountsFollowThePlacements();
        expectPlacedAsTheRowsSay();
      }
    }
  }
}

TEST_F(PaymentPlacementsTest, AChargeKeepsNamingAPaymentThatStillPaysIt) {
  const QString ch = charge(c, 100, localMs(2024, 5, 1));
  const QString earlier = pay(Way::batch, 30, localMs(2024, 5, 2));
  const QString later = pay(Way::batch, 70, localMs(2024, 5, 3));
  EXPECT_EQ(row(ch)->status, "paid");
  EXPECT_EQ(row(ch)->paymentBatchId, later);
  EXPECT_EQ(cards.getChargesForBatch(earlier).size(), 1u);
  cards.softDeletePaymentBatch(later);
  // The card page lists it under the batch that still pays 30 of it.
  EXPECT_EQ(row(ch)->status, "billed");
  EXPECT_EQ(row(ch)->paidAmount, 30.0);
  EXPECT_EQ(row(ch)->paymentBatchId, earlier);
  cards.softDeletePaymentBatch(earlier);
  EXPECT_FALSE(row(ch)->paymentBatchId);
  EXPECT_FALSE(row(ch)->paidAmount);
}

TEST_F(PaymentPlacementsTest, TheCardsCreditIsWhatIsLeftOfItsPaymentCredits) {
  charge(c, 60, localMs(2024, 5, 1));
  const QString over = pay(Way::statement, 100, localMs(2024, 5, 2));
  EXPECT_DOUBLE_EQ(paymentCreditsLeft(), 40.0);
  EXPECT_DOUBLE_EQ(cardAmountsOf(*cards.getCardWithStatsById(c)).credit, 40.0);
  // A new charge is paid from the credit first when the next payment comes;
  // what that payment brings beyond it is a credit of its own.
  const QString bought = charge(c, 25, localMs(2024, 5, 3));
  const QString next = pay(Way::batch, 5, localMs(2024, 5, 4));
  EXPECT_EQ(row(bought)->status, "paid");
  EXPECT_DOUBLE_EQ(paymentCreditsLeft(), 20.0);
  EXPECT_DOUBLE_EQ(cardAmountsOf(*cards.getCardWithStatsById(c)).credit, 20.0);
  EXPECT_DOUBLE_EQ(owed(), -20.0);
  EXPECT_DOUBLE_EQ(owedByHand(), -20.0);
  expectPlacesWhatItPaid(over, 100);
  expectPlacesWhatItPaid(next, 5);
  // Undoing the first takes its credit, and what was spent of it, away.
  undo(Way::statement, over);
  EXPECT_DOUBLE_EQ(owed(), 60.0 + 25.0 - 5.0);
  EXPECT_DOUBLE_EQ(paymentCreditsLeft(), 5.0);
  EXPECT_EQ(row(bought)->status, "billed");
  expectPaidAmountsFollowThePlacements();
}

TEST_F(PaymentPlacementsTest, ADeletedOrEditedChargeKeepsWhatPaymentsPlacedOnIt) {
  enum class Act { remove, edit };
  struct Case {
    const char* name;
    double refund;  // a refund before the payment, 0 for none
    double paid;
    Act act;
    double newAmount;  // of the 100 charge (edit)
    double owes;       // by hand, after the act
    const char* status;
    double paidOnIt;  // of the 100 charge after the act
    double credit;    // the payment's credit left on the card
  };
  const std::vector<Case> cases = {
      {"40 of 100 paid, the charge deleted", 0, 40, Act::remove, 0, -40, "billed", 0, 40},
      {"40 of 100 paid, edited to 30", 0, 40, Act::edit, 30, -10, "paid", 30, 10},
      {"40 of 100 paid, edited to 40", 0, 40, Act::edit, 40, 0, "paid", 40, 0},
      {"40 of 100 paid, edited to 150", 0, 40, Act::edit, 150, 110, "billed", 40, 0},
      {"100 paid in full, edited to 60", 0, 100, Act::edit, 60, -40, "paid", 60, 40},
      {"100 paid in full, the charge deleted", 0, 100, Act::remove, 0, -100, "billed", 0, 100},
  };
  for (Way way : {Way::batch, Way::statement}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.name) + ", " + wayName(way));
      for (const char* t : {"cc_charges", "cc_payment_batches", "cc_payments", "cc_payment_placements"})
        db.customStatement(QStringLiteral("DELETE FROM ") + QLatin1String(t), {}, {QLatin1String(t)});
      const QString ch = charge(c, 100, localMs(2024, 5, 1));
      const QString payment = pay(way, k.paid, localMs(2024, 5, 2));
      ASSERT_NEAR(owed(), owedByHand(), 1e-9);
      double kept = 0;
      if (k.act == Act::remove) {
        kept = cards.hideCharge(ch);
      } else {
        CcChargeUpdate u{ch, c, QStringLiteral("Shop"), k.newAmount, std::nullopt, localMs(2024, 5, 1), std::nullopt};
        cards.updateCharge(u);
      }
      EXPECT_NEAR(owed(), k.owes, 1e-9);
      EXPECT_NEAR(owedByHand(), k.owes, 1e-9);
      EXPECT_NEAR(paymentCreditsLeft(), k.credit, 1e-9);
      EXPECT_NEAR(cards.placedByPayer(payment).credit, k.credit, 1e-9);
      if (k.act == Act::remove) EXPECT_NEAR(kept, k.credit, 1e-9);
      EXPECT_EQ(row(ch)->status, k.status);
      EXPECT_NEAR(row(ch)->paidAmount.value_or(0), k.paidOnIt, 1e-9);
      expectPlacesWhatItPaid(payment, k.paid);
      expectPaidAmountsFollowThePlacements();
      expectPlacedAsTheRowsSay();
      // Undoing the payment then takes off exactly what it has placed now.
      undo(way, payment);
      const double charged = k.act == Act::remove ? 0 : k.newAmount;
      EXPECT_NEAR(owed(), charged, 1e-9);
      EXPECT_NEAR(owedByHand(), charged, 1e-9);
      EXPECT_NEAR(paymentCreditsLeft(), 0, 1e-9);
      if (k.act == Act::edit) EXPECT_EQ(row(ch)->status, "billed");
    }
  }
}

TEST_F(PaymentPlacementsTest, WhatACreditPaidIsOwedAgainWhenItGoesOrShrinks) {
  // 80 charged, a refund of 20, a batch of 60: 20 of the refund and 60 of the
  // batch on the charge.
  struct Case {
    const char* name;
    std::optional<double> refundBecomes;  // none: deleted
    double owes;
    double chargePaid;
  };
  for (const Case& k : {Case{"the refund deleted", std::nullopt, 20, 60}, Case{"the refund edited to 5", -5.0, 15, 65},
                        Case{"the refund edited to 30", -30.0, -10, 80}}) {
    SCOPED_TRACE(k.name);
    for (const char* t : {"cc_charges", "cc_payment_batches", "cc_payments", "cc_payment_placements"})
      db.customStatement(QStringLiteral("DELETE FROM ") + QLatin1String(t), {}, {QLatin1String(t)});
    const QString bought = charge(c, 80, localMs(2024, 5, 1));
    const QString refund = charge(c, -20, localMs(2024, 5, 2));
    const QString batch = pay(Way::batch, 60, localMs(2024, 5, 3));
    ASSERT_EQ(row(bought)->status, "paid");
    if (k.refundBecomes)
      cards.updateCharge(
          {refund, c, QStringLiteral("Shop"), *k.refundBecomes, std::nullopt, localMs(2024, 5, 2), std::nullopt});
    else
      EXPECT_DOUBLE_EQ(cards.hideCharge(refund), 0.0);
    EXPECT_NEAR(owed(), k.owes, 1e-9);
    EXPECT_NEAR(owedByHand(), k.owes, 1e-9);
    EXPECT_NEAR(row(bought)->paidAmount.value_or(0), k.chargePaid, 1e-9);
    EXPECT_EQ(row(bought)->status, k.chargePaid >= 80 ? "paid" : "billed");
    expectPlacesWhatItPaid(batch, 60);
    expectPaidAmountsFollowThePlacements();
  }
}

TEST_F(PaymentPlacementsTest, APaymentsCreditOrACreditItCountedKeepsItsAmount) {
  const QString bought = charge(c, 60, localMs(2024, 5, 1));
  pay(Way::statement, 100, localMs(2024, 5, 2));
  const QString credit =
      *db.customSelect("SELECT id FROM cc_charges WHERE charge_type = 'payment_credit'").front().textOrNull("id");
  // A credit a recorded payment counted when its charges were marked paid with it.
  const QString refund = charge(c, -15, localMs(2024, 5, 3));
  const QString other = charge(c, 50, localMs(2024, 5, 3));
  NewCcPayment p;
  p.cardId = c;
  p.amount = 35;
  p.paymentDate = localMs(2024, 5, 4);
  cards.markChargesPaid({other, refund}, cards.insertPayment(p));
  const double before = owed();
  const qint64 rows = scalar("SELECT COUNT(*) FROM cc_payment_placements WHERE is_hidden = 0");
  for (const QString& id : {credit, refund}) {
    const CcCharge stored = *row(id);
    EXPECT_THROW(cards.hideCharge(id), DomainException);
    EXPECT_THROW(
        cards.updateCharge({id, c, stored.merchant, stored.amount - 5, std::nullopt, stored.chargeDate, std::nullopt}),
        DomainException);
    EXPECT_EQ(row(id)->isHidden, 0);
    EXPECT_DOUBLE_EQ(row(id)->amount, stored.amount);
    // Its notes still change.
    cards.updateCharge(
        {id, c, stored.merchant, stored.amount, std::nullopt, stored.chargeDate, QStringLiteral("kept")});
    EXPECT_EQ(row(id)->notes, QStringLiteral("kept"));
  }
  EXPECT_DOUBLE_EQ(owed(), before);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_payment_placements WHERE is_hidden = 0"), rows);
  EXPECT_EQ(row(bought)->status, "paid");
}

TEST_F(PaymentPlacementsTest, AFailedUndoChangesNothing) {
  for (Way way : {Way::batch, Way::statement, Way::deletedStatement}) {
    SCOPED_TRACE(wayName(way));
    db.customStatement("DROP TRIGGER IF EXISTS refuse");
    for (const char* t : {"cc_charges", "cc_payment_batches", "cc_payments", "cc_payment_placements"})
      db.customStatement(QStringLiteral("DELETE FROM ") + QLatin1String(t), {}, {QLatin1String(t)});
    const QString a = charge(c, 50, localMs(2024, 5, 1));
    const QString b = charge(c, 100, localMs(2024, 5, 2));
    pay(Way::batch, 80, localMs(2024, 5, 3));
    const QString later = pay(way, 100, localMs(2024, 5, 4));
    const double before = owed();
    const qint64 rows = scalar("SELECT COUNT(*) FROM cc_payment_placements WHERE is_hidden = 0");
    // The second charge can no longer be written: the undo stops half way.
    db.customStatement("CREATE TRIGGER refuse BEFORE UPDATE ON cc_charges WHEN NEW.id = '" + b +
                       "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_ANY_THROW(undo(way, later));
    EXPECT_DOUBLE_EQ(owed(), before);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_payment_placements WHERE is_hidden = 0"), rows);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE charge_type = 'payment_credit' AND is_hidden = 0"), 1);
    EXPECT_EQ(row(a)->status, "paid");
    if (way == Way::statement) EXPECT_NE(cards.getPaymentById(later)->bankPaymentStatus, "reverted");
    if (way == Way::deletedStatement) EXPECT_EQ(cards.getPaymentById(later)->isHidden, 0);
    if (way == Way::batch) EXPECT_EQ(cards.getPaymentBatchById(later)->isHidden, 0);
  }
}

}  // namespace
