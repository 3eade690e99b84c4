/*
 * Generates the card-charge and extended-history seed sections under a pinned clock, then queries
 * the rows that landed and checks them against fixed counts and totals. The card tests compare
 * stored charge statuses with what schedule::cardStanding works out from the same database, so
 * seed data and due-date logic must agree. Payments are followed in both directions, to the
 * charges they cover and to the bank expense that mirrors them. The clock has to be set before the
 * foundation is seeded, and the foundation before the section, because dates and ids are taken in
 * that order.
 */
#include <QDate>

#include <algorithm>

#include "core/database/daos/schedule_source_reads.h"
#include "seed_data/seed_fixture.h"

namespace cw::test {
namespace {

class CardChargesTest : public SeedTest {
 protected:
  // The 1st: every card's due day is still ahead, the billed cycles unpaid.
  bool firstOfMonth = (clock.set(QDateTime(QDate(2026, 3, 1), QTime(12, 0)).toMSecsSinceEpoch()), true);
  // Members initialise in declaration order, so the clock already stands at 1 March when this
  // runs. Moved above firstOfMonth, the foundation would be seeded at whatever time the base
  // fixture left.
  SeedIds ids = seedEnsureFoundation(db);
  // Runs after the constructor has filled ids, so the charges are generated on top of an existing
  // foundation and under the March clock.
  void SetUp() override { SeedDataService::generateSection(db, SeedSection::ccCharges); }
  // The condition is pasted into the SQL as text, so it must be a complete expression. COALESCE
  // turns the NULL sum of no matching rows into 0, which lets a card without billed charges
  // compare equal to a due total of 0. Rounding to cents removes the residue of adding binary
  // fractions.
  double chargeSum(const QString& where) {
    return real(QStringLiteral("SELECT ROUND(COALESCE(SUM(amount), 0), 2) FROM cc_charges WHERE ") + where);
  }
  // Returns a bare condition so that callers can append " AND ..." to it.
  QString onCard(const QString& card) const { return QStringLiteral("card_id = '%1'").arg(card); }
};

// Every card keeps its charges; what its due dates gone by asked for was
// paid on them, what its next due date asks for is billed, the rest waits
// pending for its statement (schedule::cardStanding): nothing is late.
TEST_F(CardChargesTest, EachCardGetsItsChargesAndGroupTotals) {
  struct CardCase {
    QString card;
    int charges;
  };
  // The counts are per card and add up to 260 charges. A change to the generated merchants or
  // their frequency shows up here first.
  const CardCase cases[] = {{ids.sapphireId, 39}, {ids.citiId, 43},      {ids.amazonCardId, 45},
                            {ids.autoZoneCardId, 49}, {ids.onePayCardId, 38}, {ids.discoverCardId, 46}};
  const QList<schedule::CardDueInput> inputs = readCardDueInputs(db);
  for (const CardCase& c : cases) {
    SCOPED_TRACE(c.card.toStdString());
    EXPECT_EQ(rows("cc_charges", onCard(c.card)), c.charges);
    // Looked up by id, since the order of the inputs is not part of what is tested. The ASSERT
    // that follows keeps the end iterator from being dereferenced.
    const auto in = std::find_if(inputs.begin(), inputs.end(), [&](const auto& i) { return i.id == c.card; });
    ASSERT_NE(in, inputs.end());
    const schedule::CardStanding s = schedule::cardStanding(*in, QDate(2026, 3, 1));
    EXPECT_FALSE(s.late());
    // A card can have several due parts outstanding; their sum is what the billed rows must add up
    // to. With no parts it stays 0, and the card may then have no billed amount.
    double due = 0;
    for (const schedule::CardDuePart& p : s.dues) due += p.amount;
    EXPECT_NEAR(chargeSum(onCard(c.card) + " AND status = 'billed'"), due, 0.001);
    EXPECT_NEAR(chargeSum(onCard(c.card) + " AND status = 'pending'"), s.pending, 0.001);
  }
  // Together these two counts tie status and link to each other: a paid charge has a payment, and
  // a charge in another state has none.
  EXPECT_EQ(rows("cc_charges", "status = 'paid' AND payment_id IS NULL"), 0);
  EXPECT_EQ(rows("cc_charges", "status != 'paid' AND payment_id IS NOT NULL"), 0);
  EXPECT_EQ(rows("cc_charges", "merchant = 'Walmart Layaway - Christmas Electronics & Gifts'"), 1);
}

TEST_F(CardChargesTest, EveryPaymentCoversItsCycleAndHasItsBankExpense) {
  const QueryRows payments = db.customSelect(
      "SELECT p.id, p.card_id, p.amount, p.name, p.all_cleared, p.bank_payment_status, p.source_bank_account_id, "
      "(SELECT ROUND(SUM(amount), 2) FROM cc_charges c WHERE c.payment_id = p.id) AS charged "
      "FROM cc_payments p");
  // The 18 of the paid cycles and one for each due date of the open cycles gone by.
  ASSERT_GE(payments.size(), 18u);
  for (const QueryRow& p : payments) {
    // The payment's own amount is compared with the sum of the charges that point at it. Two kinds
    // of payment may differ from that sum, and the branches below pick them out before the general
    // rule applies.
    const double amount = p.real("amount");
    const double charged = p.real("charged");
    // Comparing doubles with == works here because 250 has an exact binary form. This payment is a
    // partial one: it covers more than 800 of charges with 250.
    if (p.text("card_id") == ids.autoZoneCardId && amount == 250.00) {
      EXPECT_DOUBLE_EQ(amount, 250.00);
      EXPECT_GT(charged, 800);
    } else if (p.textOrNull("name") == QString("Christmas Shopping")) {
      // The charges exceed this payment by 0.99, so a general equality check would fail on it. The
      // name is read as optional because other payments may have none.
      EXPECT_NEAR(charged - amount, 0.99, 0.001);
    } else {
      EXPECT_NEAR(amount, charged, 0.001);
    }
    EXPECT_EQ(p.integer("all_cleared"), 0);
    EXPECT_EQ(p.text("bank_payment_status"), "confirmed");
    EXPECT_EQ(p.text("source_bank_account_id"), ids.savingsId);
    // The mirror expense is found through cc_payment_id. Exactly one must exist: none would leave
    // the bank side without the outflow, and two would count it twice.
    const QueryRows expense = db.customSelect(
        "SELECT amount, merchant, category_id, bank_account_id FROM expenses WHERE cc_payment_id = ?", {p.text("id")});
    ASSERT_EQ(expense.size(), 1u);
    EXPECT_DOUBLE_EQ(expense.front().real("amount"), amount);
    EXPECT_EQ(expense.front().text("category_id"), "cc-payments");
    EXPECT_EQ(expense.front().text("bank_account_id"), ids.savingsId);
  }
  // Its three paid cycles and one due date of the open cycle gone by.
  EXPECT_EQ(rows("expenses", "merchant = 'CC Payment - Walmart Rewards'"), 4);
  EXPECT_EQ(rows("cc_payments", "name = 'Christmas Shopping'"), 1);
}

// Seeded on the 18th, a card whose due day this month has gone by paid what
// that due date asked for on that day, as a kept card is paid: one payment of
// its total from savings, what came after waits for its statement, and no
// card is late.
TEST(CardChargesAfterTheDueDay, TheBilledCycleIsPaidOnTheDueDayAndTheRestWaits) {
  // Locals are destroyed in reverse order, so the database goes first, while the clock override
  // and the directory holding its file still exist.
  TempDir dir;
  ScopedClockOverride clock(QDateTime(QDate(2026, 3, 18), QTime(12, 0)).toMSecsSinceEpoch());
  AppDatabase db{openEncryptedDatabaseAtPath(testKey(), dir.file("seed.db"))};
  const SeedIds ids = seedEnsureFoundation(db);
  SeedDataService::generateSection(db, SeedSection::ccCharges);
  // Takes the first column of the first row, so it suits aggregates without GROUP BY, which yield
  // one row even when nothing matches.
  const auto real = [&](const QString& sql, const SqlParams& args) {
    return db.customSelect(sql, args).front().at(0).toReal();
  };
  for (const schedule::CardDueInput& in : readCardDueInputs(db))
    EXPECT_FALSE(schedule::cardStanding(in, QDate(2026, 3, 18)).late()) << in.name.toStdString();
  // Amazon Prime Visa, due on the 7th: its newest payment is of that day.
  const QueryRows payment = db.customSelect(
      QStringLiteral("SELECT id, amount, payment_date FROM cc_payments WHERE card_id = ?1 "
                     "ORDER BY payment_date DESC LIMIT 1"),
      {ids.amazonCardId});
  // LIMIT 1 gives one row or none, and front() below needs the one.
  ASSERT_EQ(payment.size(), 1u);
  // Kept as the raw millisecond stamp because the charge queries compare against it directly; the
  // calendar date is derived from it just for the day check.
  const qint64 dueDay = payment.front().integer("payment_date");
  EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(dueDay).date(), QDate(2026, 3, 7));
  const QString paid = payment.front().text("id");
  // The amount must equal the charges linked to this payment, not the card's whole balance, which
  // also holds the pending ones.
  EXPECT_NEAR(payment.front().real("amount"),
              real(QStringLiteral("SELECT SUM(amount) FROM cc_charges WHERE payment_id = ?1"), {paid}), 0.001);
  EXPECT_EQ(real(QStringLiteral("SELECT COUNT(*) FROM cc_charges WHERE payment_id = ?1 AND charge_date > ?2"),
                 {paid, dueDay}),
            0)
      << "nothing charged after the payment";
  EXPECT_GT(real(QStringLiteral("SELECT COUNT(*) FROM cc_charges WHERE card_id = ?1 AND status = 'pending' "
                                "AND charge_date > ?2"),
                 {ids.amazonCardId, dueDay}),
            0)
      << "what came after waits";
  EXPECT_EQ(real(QStringLiteral("SELECT COUNT(*) FROM expenses WHERE cc_payment_id = ?1 AND bank_account_id = ?2"),
                 {paid, ids.savingsId}),
            1);
}

TEST_F(CardChargesTest, CitiSubscriptionsAreFlaggedAndPricesStayInTheirRanges) {
  // The same count with and without the flag condition shows that no subscription charge lacks the
  // flag: 19 in total, 19 flagged monthly.
  EXPECT_EQ(rows("cc_charges", onCard(ids.citiId) + " AND merchant IN ('Spotify', 'Planet Fitness', 'Hulu')"), 19);
  EXPECT_EQ(rows("cc_charges", onCard(ids.citiId) + " AND merchant IN ('Spotify', 'Planet Fitness', 'Hulu') AND "
                                                    "subscription_flag = 'monthly'"),
            19);
  // These count the rows that break a price rule, so zero is the passing result. Both bounds,
  // 38.72 and 45.22, are themselves allowed.
  EXPECT_EQ(rows("cc_charges", "merchant = 'Finance Charge - Synchrony' AND (amount < 38.72 OR amount > 45.22)"), 0);
  EXPECT_EQ(rows("cc_charges", "merchant = 'Great Clips' AND amount != 38.00"), 0);
  EXPECT_EQ(rows("cc_charges", "merchant = 'Netflix' AND amount != 15.99"), 0);
  // The charges span 200 days back through yesterday. With the clock on 1 March 2026 that is 13
  // August 2025 to 28 February 2026, so none is dated today or later.
  EXPECT_EQ(scalar("SELECT MIN(charge_date) FROM cc_charges"), daysAgo(200));
  EXPECT_EQ(scalar("SELECT MAX(charge_date) FROM cc_charges"), daysAgo(1));
  EXPECT_EQ(
      rows("cc_charges", QStringLiteral("category_id = '%1' AND merchant LIKE 'AutoZone - %'").arg("gas-transport")),
      rows("cc_charges", "merchant LIKE 'AutoZone - %'"));
}

class YearReviewTest : public SeedTest {
 protected:
  SeedIds ids = seedEnsureFoundation(db);
  // Local midnight as a millisecond stamp. The queries match dates by equality, so it must agree
  // with the seeded stamps to the millisecond.
  static qint64 midnight(int y, int m, int d) { return QDate(y, m, d).startOfDay().toMSecsSinceEpoch(); }
};

TEST_F(YearReviewTest, TwoCalendarYearsWithTheirMonthlyTotalsAndQuests) {
  SeedDataService::generateSection(db, SeedSection::extendedHistory);
  // Pinned in March 2026: 2024 and 2025 only.
  const QString allDates = QStringLiteral(
      "SELECT %1(d) FROM (SELECT date AS d FROM expenses UNION ALL SELECT pay_date FROM income_periods "
      "UNION ALL SELECT entry_date FROM savings_entries UNION ALL SELECT payment_date FROM loan_payments)");
  // The union puts the dates of four tables in one column d, and the %1 slot takes MIN or MAX. The
  // history therefore starts on 1 January 2024 and ends on 15 December 2025, whichever table holds
  // the extreme.
  EXPECT_EQ(scalar(allDates.arg("MIN")), midnight(2024, 1, 1));
  EXPECT_EQ(scalar(allDates.arg("MAX")), midnight(2025, 12, 15));

  struct Month {
    int month;
    double total;
  };
  for (int year : {2024, 2025}) {
    // Seven sample months with the same expected total in both years. The total covers expenses
    // stamped exactly at midnight on the 5th; loan payments are left out of it and counted
    // separately below.
    for (const Month& m : {Month{1, 2465}, Month{3, 2490}, Month{6, 2600}, Month{7, 2575}, Month{10, 2465},
                           Month{11, 2945}, Month{12, 2970}}) {
      EXPECT_DOUBLE_EQ(real("SELECT SUM(amount) FROM expenses WHERE date = ? AND category_id != 'loan-payments'",
                            {midnight(year, m.month, 5)}),
                       m.total)
          << year << "-" << m.month;
    }
  }
  const auto goal = db.selectOne<FinanceGoal>("WHERE name = 'Emergency Fund (History)'");
  // One savings entry for each month of two years: 2 × 12 = 24.
  EXPECT_EQ(rows("savings_entries", QStringLiteral("goal_id = '%1'").arg(goal->id)), 24);
  EXPECT_DOUBLE_EQ(real("SELECT SUM(amount) FROM savings_entries"), 10200);
  EXPECT_DOUBLE_EQ(real("SELECT current_balance FROM loans WHERE name = 'Rent History Record'"), 0);
  EXPECT_EQ(rows("expenses", "merchant = 'Rent History Record' AND category_id = 'loan-payments'"), 24);
  // Two pay dates a month over 24 months make 48. A NULL period_end would fail the equality and
  // lower the count.
  EXPECT_EQ(rows("income_periods", "pay_date = period_end AND period_start IS NOT NULL"), 48);

  EXPECT_EQ(rows("quest_state", "completed = 1"), 16);
  EXPECT_EQ(rows("quest_state", "quest_id = 'loan_first_payment' AND is_visible = 1 AND completed = 1"), 1);

  // A second run adds its history again but no second set of quests.
  SeedDataService::generateSection(db, SeedSection::extendedHistory);
  // The quest rows stay at 40 with 16 completed, while the loan is inserted a second time. Quests
  // are thus a fixed set, and history rows accumulate with repeated runs.
  EXPECT_EQ(rows("quest_state"), 40);
  EXPECT_EQ(rows("quest_state", "completed = 1"), 16);
  EXPECT_EQ(rows("loans", "name = 'Rent History Record'"), 2);
}

}  // namespace
}  // namespace cw::test
