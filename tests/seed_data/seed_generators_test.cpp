/*
 * Runs the seed data sections one at a time on a database with the foundation rows and checks what
 * each writes. The parameterized test covers reported counts and added rows per table; the others
 * look at dates, amounts, tags and links between rows. Several run sections in a chosen order or
 * twice, because a section may use rows that an earlier one left. The numbers depend on the pinned
 * date, so moving the fixture's clock changes many of them.
 */
#include "seed_data/seed_fixture.h"

namespace cw::test {
namespace {

using Counts = std::map<QString, qint64>;

class GeneratorsTest : public SeedTest {
 protected:
  // Created before the test body starts, so foundation rows are already in the `before` counts and
  // never show up as added by a section.
  SeedIds ids = seedEnsureFoundation(db);

  // Runs one section and returns its reported count and what it added.
  std::pair<int, Counts> run(SeedSection section) {
    const Counts before = tableCounts();
    const int count = SeedDataService::generateSection(db, section);
    return {count, delta(before, tableCounts())};
  }
  // An empty group sums to 0 instead of NULL, which lets a test expect "no rows, total 0". `where`
  // is pasted in as SQL, so quotes inside names must be doubled.
  double sum(const QString& where) {
    return real(QStringLiteral("SELECT ROUND(COALESCE(SUM(amount), 0), 2) FROM expenses WHERE ") + where);
  }
};

// `added` has to name each counted table that changes; one left out or listed needlessly fails the
// comparison.
struct GeneratorCase {
  SeedSection section;
  int count;
  Counts added;
};

// Combines the database fixture with the parameter, so each case starts from a new database and no
// section sees another's rows.
class GeneratorCountTest : public GeneratorsTest, public ::testing::WithParamInterface<GeneratorCase> {};

// Each on a database holding only the foundation: the reported count, and
// no table but the listed ones changes.
TEST_P(GeneratorCountTest, ReportsItsCountAndAddsExactlyItsRows) {
  const auto [count, added] = run(GetParam().section);
  EXPECT_EQ(count, GetParam().count);
  EXPECT_EQ(added, GetParam().added);
}

// The reported count is not simply the sum of the added rows. Bank transactions report 206: 30
// transfers, 160 other expenses and 16 other receipts. The 30 expenses and 30 receipts that are
// the two sides of the transfers are left out, and so are the 37 tags. Income likewise reports 18
// + 4 without its 12 tags, and loans 3 + 18 + 1 without the 18 expenses logged for the payments.
INSTANTIATE_TEST_SUITE_P(
    Sections, GeneratorCountTest,
    ::testing::Values(
        GeneratorCase{SeedSection::bankAccounts, 28, {{"bank_snapshots", 28}}},
        GeneratorCase{SeedSection::creditCards, 14, {{"cc_reward_rates", 14}}},
        GeneratorCase{
            SeedSection::income,
            22,
            {{"income_periods", 18}, {"money_received", 4}, {"transaction_tags", 12}}},
        GeneratorCase{SeedSection::bankTransactions,
                      206,
                      {{"bank_transfers", 30}, {"expenses", 190}, {"money_received", 46}, {"transaction_tags", 37}}},
        GeneratorCase{
            SeedSection::loans, 22, {{"loans", 3}, {"loan_payments", 18}, {"loans_given", 1}, {"expenses", 18}}},
        GeneratorCase{SeedSection::investments,
                      26,
                      {{"investment_accounts", 2},
                       {"investment_snapshots", 8},
                       {"four_oh_one_k_contributions", 4},
                       {"expenses", 12}}},
        GeneratorCase{SeedSection::savingsGoals,
                      10,
                      {{"finance_goals", 4},
                       {"bank_transfers", 3},
                       {"expenses", 5},
                       {"money_received", 3},
                       {"goal_allocations", 3},
                       {"investment_accounts", 1},
                       {"investment_snapshots", 1}}},
        // On 2026-03-18: the planned transfers of the 2nd and 3rd of January,
        // February and March made (6, each with its two sides).
        GeneratorCase{SeedSection::recurringBills,
                      9,
                      {{"recurring_bills", 9}, {"bank_transfers", 6}, {"expenses", 6}, {"money_received", 6}}},
        // This month's charges of the days that have come (1, 5, 8, 14, 18).
        GeneratorCase{SeedSection::subscriptions, 7, {{"subscriptions", 7}, {"cc_charges", 5}}},
        // On the 18th the open cycles' charges whose due dates have gone by
        // were paid on those dates: one payment more for each such date.
        GeneratorCase{SeedSection::ccCharges, 284, {{"cc_charges", 260}, {"cc_payments", 24}, {"expenses", 24}}},
        GeneratorCase{SeedSection::extendedHistory,
                      314,
                      {{"finance_goals", 1},
                       {"loans", 1},
                       {"income_periods", 48},
                       {"expenses", 240},
                       {"savings_entries", 24},
                       {"loan_payments", 24}}}));

TEST_F(GeneratorsTest, SnapshotsAreSevenPerAccountOnTheSameDays) {
  run(SeedSection::bankAccounts);
  // Oldest first, to match the ORDER BY below: steps of 30 days from 163 down to 13, then one more
  // at 5 days. Seven dates for four accounts give the 28 rows of the count test.
  const std::vector<qint64> expected = {daysAgo(163), daysAgo(133), daysAgo(103), daysAgo(73),
                                        daysAgo(43),  daysAgo(13),  daysAgo(5)};
  for (const QString& account : {ids.checkingId, ids.savingsId, ids.hysaId, ids.onePayId}) {
    std::vector<qint64> dates;
    for (const QueryRow& r : db.customSelect("SELECT snapshot_date FROM bank_snapshots WHERE account_id = ? "
                                             "ORDER BY snapshot_date",
                                             {account}))
      dates.push_back(r.at(0).toInteger());
    EXPECT_EQ(dates, expected);
  }
  EXPECT_DOUBLE_EQ(real("SELECT balance FROM bank_snapshots WHERE account_id = ? AND snapshot_date = ?",
                        {ids.savingsId, daysAgo(5)}),
                   58000);
}

TEST_F(GeneratorsTest, RewardRatesSkipTheAutoZoneCardAndRebuildTheOthersNotes) {
  run(SeedSection::creditCards);
  EXPECT_EQ(rows("cc_reward_rates", QStringLiteral("card_id = '%1'").arg(ids.autoZoneCardId)), 0);
  EXPECT_FALSE(db.selectOne<CreditCard>("WHERE id = ?", {ids.autoZoneCardId})->rewardsNote);
  // The note is only checked for being present, not for its wording, so a change of text doesn't
  // break this test.
  for (const QString& card : {ids.sapphireId, ids.citiId, ids.amazonCardId, ids.discoverCardId, ids.onePayCardId})
    EXPECT_TRUE(db.selectOne<CreditCard>("WHERE id = ?", {card})->rewardsNote) << card.toStdString();
  EXPECT_EQ(rows("cc_reward_rates", QStringLiteral("card_id = '%1'").arg(ids.sapphireId)), 4);
  EXPECT_EQ(rows("cc_reward_rates",
                 QStringLiteral("card_id = '%1' AND category_id = '%2'").arg(ids.sapphireId, ids.diningCatId)),
            1);
  EXPECT_EQ(rows("cc_reward_rates", "reward_type = 'site' AND site_name IN ('Amazon', 'Walmart')"), 2);
}

TEST_F(GeneratorsTest, IncomeHasTaggedBiweeklyPaychecksAndNinetyPercentFreelance) {
  run(SeedSection::income);
  const QueryRows paychecks = db.customSelect(
      "SELECT id, pay_date, period_start, period_end FROM income_periods WHERE income_type = 'salary' "
      "ORDER BY pay_date DESC");
  // ASSERT rather than EXPECT, since the loop below relies on the size and takes the paycheck's
  // age from its index.
  ASSERT_EQ(paychecks.size(), 12u);
  for (size_t i = 0; i < paychecks.size(); ++i) {
    // Index 0 is the paycheck of 4 days ago, covering days 18 to 4; index 11 is that of 158 days
    // ago. Each period starts where the next older one ends, so there are no gaps.
    const int day = 4 + 14 * static_cast<int>(i);
    EXPECT_EQ(paychecks[i].integer("pay_date"), daysAgo(day));
    EXPECT_EQ(paychecks[i].integer("period_start"), daysAgo(day + 14));
    EXPECT_EQ(paychecks[i].integer("period_end"), daysAgo(day));
    EXPECT_EQ(rows("transaction_tags", QStringLiteral("tag_id = '%1' AND transaction_id = '%2' AND "
                                                      "transaction_type = 'income'")
                                           .arg(ids.workTagId, paychecks[i].text("id"))),
              1);
  }
  // Compared with a tolerance, because gross * 0.9 in floating point need not equal the stored net
  // exactly. Freelance income has no pay period, hence the NULL start.
  EXPECT_EQ(
      rows("income_periods", "income_type = 'freelance' AND period_start IS NULL AND ABS(net - gross * 0.9) < 0.001"),
      5);
  EXPECT_EQ(rows("income_periods", "income_type = 'bonus' AND net = 500"), 1);
  // 12 salaries, 5 freelance payments and 1 bonus make the 18, all posted to checking.
  EXPECT_EQ(rows("income_periods", QStringLiteral("bank_account_id = '%1' AND status = 'posted'").arg(ids.checkingId)),
            18);
  EXPECT_EQ(rows("money_received", "source_type = 'person' AND status = 'posted'"), 4);
  // The first and the last payment name the same person.
  const QueryRows people = db.customSelect("SELECT source FROM money_received ORDER BY received_date");
  // Cuts the source at the first " (" and so compares the names without whatever note follows in
  // brackets.
  EXPECT_EQ(people.front().text("source").section(" (", 0, 0), people.back().text("source").section(" (", 0, 0));
}

TEST_F(GeneratorsTest, BillsAndSubscriptionsArePaidOnTimeUpToToday) {
  run(SeedSection::recurringBills);
  run(SeedSection::subscriptions);
  run(SeedSection::income);
  // 2026-03-18: the seven bills of January and February, and the five of
  // March due by the 18th, each paid from checking on its day.
  EXPECT_EQ(rows("recurring_bill_payments", QStringLiteral("status = 'posted' AND paid_from_account_id = '%1'")
                                                .arg(ids.checkingId)),
            19);
  // Seven subscriptions exist, but only five have had their charge day by the 18th; the other two
  // have no charge yet.
  EXPECT_EQ(rows("subscription_charges"), 5);
  EXPECT_EQ(rows("cc_charges", "subscription_id IS NOT NULL"), 5);
  // Charged this month, each is on the statement closing on its card's due
  // day this month or next: none is what the next due date asks for, so
  // each waits, pending, for its statement.
  EXPECT_EQ(rows("cc_charges", "status = 'billed' AND subscription_id IS NOT NULL"), 0);
  EXPECT_EQ(rows("cc_charges", "status = 'pending' AND subscription_id IS NOT NULL"), 5);
  EXPECT_EQ(rows("paycheck_presets"), 1);
  // The 12 salary paychecks share the single preset; the freelance and bonus rows stay without
  // one.
  EXPECT_EQ(rows("income_periods", "preset_id IS NOT NULL"), 12);
}

TEST_F(GeneratorsTest, BankTransactionsHitTheirGroupTotalsAndDates) {
  run(SeedSection::bankTransactions);
  // Every transfer has posted (a well-kept file); the paying side's category
  // follows the target.
  EXPECT_EQ(rows("bank_transfers", "is_pending = 0"), 30);
  // This group of 24 and the 6 below make up all 30 transfers, so no paying side ends up in a
  // third category.
  EXPECT_EQ(rows("expenses",
                 "transfer_id IS NOT NULL AND category_id = 'savings-transfers' AND "
                 "bank_status IS NULL"),
            24);
  EXPECT_EQ(rows("expenses",
                 "transfer_id IS NOT NULL AND category_id = 'internal-transfer' AND "
                 "merchant = 'Transfer to Walmart One Pay'"),
            6);
  EXPECT_DOUBLE_EQ(real("SELECT SUM(amount) FROM bank_transfers"), 68400);
  EXPECT_EQ(rows("transaction_tags",
                 QStringLiteral("tag_id = '%1' AND transaction_type = 'expense'").arg(ids.recurringTagId)),
            37);

  // `where` selects the expenses, and both their number and their total are checked, so a lost row
  // can't be hidden by a changed amount elsewhere.
  struct Group {
    QString where;
    int rows;
    double total;
  };
  const QString checking = QStringLiteral("bank_account_id = '%1'").arg(ids.checkingId);
  const QString onePay = QStringLiteral("bank_account_id = '%1'").arg(ids.onePayId);
  const QString dining = QStringLiteral(" AND category_id = '%1'").arg(ids.diningCatId);
  // Groups may overlap. The 34 dining rows include the 11 restaurant and 11 coffee rows above,
  // leaving 12 others worth 147.65. Totals are written as sums to keep their parts visible: the
  // loan payments are 6 of 385, 5 of 287 and 6 of 150, which gives 17 rows and 4645.
  const Group groups[] = {
      {checking + dining +
           " AND merchant IN ('Chick-fil-A', 'Texas Roadhouse', 'Panera Bread', 'Chipotle', 'Outback Steakhouse', "
           "'Applebee''s', 'Five Guys', 'Sonic Drive-In', 'Olive Garden')",
       11, 456.20},
      {checking + " AND category_id = 'gas-transport'", 12, 718.10},
      {checking + " AND merchant IN ('Starbucks', 'Dunkin''')", 11, 73.30},
      {checking + dining, 34, 456.20 + 73.30 + 147.65},
      {onePay + " AND merchant = 'Walmart Supercenter - Groceries'", 18, 2302.54},
      {onePay + dining, 10, 116.40},
      {checking + " AND category_id = 'bills-fixed'", 37, 1600.03 + 870 + 250.25 + 1100},
      {checking + " AND category_id = 'loan-payments'", 17, 6 * 385 + 5 * 287 + 6 * 150},
      {QStringLiteral("category_id = 'healthcare'"), 0, 0},
  };
  // The condition is printed on failure, as the line number is the same for each group.
  for (const Group& g : groups) {
    EXPECT_EQ(rows("expenses", g.where), g.rows) << g.where.toStdString();
    EXPECT_NEAR(sum(g.where), g.total, 0.001) << g.where.toStdString();
  }
  // With 12 fuel rows totalling 718.10, the average is about 59.84; the two limits also pin the
  // spread, which the total alone would not.
  EXPECT_DOUBLE_EQ(real("SELECT MAX(amount) FROM expenses WHERE category_id = 'gas-transport'"), 67.30);
  EXPECT_DOUBLE_EQ(real("SELECT MIN(amount) FROM expenses WHERE category_id = 'gas-transport'"), 52.90);
  EXPECT_EQ(rows("money_received", "source_type = 'bank_interest'"), 12);

  // Oldest 176 days back (fuel), newest 1 day back (a personal-loan payment).
  const QString dates = QStringLiteral(
      "SELECT %1(d) FROM (SELECT date AS d FROM expenses UNION ALL SELECT received_date FROM money_received "
      "UNION ALL SELECT transfer_date FROM bank_transfers)");
  // The same query text serves for both ends: arg() puts MIN or MAX in place of %1, over the dates
  // of all three tables.
  EXPECT_EQ(scalar(dates.arg("MIN")), daysAgo(176));
  EXPECT_EQ(scalar(dates.arg("MAX")), daysAgo(1));
  EXPECT_EQ(db.customSelect("SELECT merchant FROM expenses WHERE date = ?", {daysAgo(1)}).front().text("merchant"),
            QStringLiteral("Jordan Reyes - Personal Loan"));
}

TEST_F(GeneratorsTest, LoansAloneLogTheirOwnExpensesInLoanPayments) {
  run(SeedSection::loans);
  // Without bank transactions there is nothing to attach to, so each of the 18 payments, six for
  // each of three loans, logs an expense of its own under the loan's name.
  EXPECT_EQ(rows("expenses", "category_id = 'loan-payments'"), 18);
  for (const char* name : {"2021 Toyota Camry Loan", "Federal Student Loan", "PC Upgrade - Personal Loan"})
    EXPECT_EQ(rows("expenses", QStringLiteral("merchant = '%1'").arg(QLatin1String(name))), 6) << name;
  struct Balance {
    const char* name;
    double balance;
  };
  // These are balances after the six payments, so a payment that is dropped or applied twice would
  // show here.
  for (const Balance& b : {Balance{"2021 Toyota Camry Loan", 18184.73}, Balance{"Federal Student Loan", 22615.82},
                           Balance{"PC Upgrade - Personal Loan", 600}})
    EXPECT_NEAR(real("SELECT current_balance FROM loans WHERE name = ?", {QString::fromLatin1(b.name)}), b.balance,
                0.001)
        << b.name;
  const auto personal = db.selectOne<Loan>("WHERE name = 'PC Upgrade - Personal Loan'");
  EXPECT_EQ(personal->institution, QString("Friend - Jordan Reyes"));
  EXPECT_EQ(personal->notes, QString("PC upgrade parts -- paying back Jordan Reyes"));
  EXPECT_EQ(personal->countAgainstNetWorth, 1);
  EXPECT_EQ(rows("loans_given", "principal_lent = 2000 AND outstanding_balance = 2000"), 1);
}

TEST_F(GeneratorsTest, LoansAfterBankTransactionsAttachToTheSameDaysPayments) {
  run(SeedSection::bankTransactions);
  // Moves the time by 90 seconds so that the timestamps of the two sections differ. Matching by
  // exact time would now find nothing; matching by day still works.
  clock.advance(90 * 1000);  // another moment on the same days
  run(SeedSection::loans);
  // 17 bank payments attach; the student loan's oldest (165 days) has none.
  EXPECT_EQ(rows("loan_payments"), 18);
  // The 17 bank expenses are reused and only one is added, for the student loan's oldest payment.
  // Without attaching there would be 17 + 18 = 35.
  EXPECT_EQ(rows("expenses", "category_id = 'loan-payments'"), 18);
  EXPECT_EQ(rows("expenses", "merchant = 'Federal Student Loan'"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM loan_payments lp JOIN expenses e ON e.id = lp.expense_id "
                   "WHERE e.merchant LIKE '% - %Loan'"),
            17);

  // Run again: the bank payments are taken, so the new loans log their own
  // rather than silently dropping their payments.
  run(SeedSection::loans);
  EXPECT_EQ(rows("loans"), 6);
  EXPECT_EQ(rows("loan_payments"), 36);
  // The first 18 are those left by the earlier runs; the second 18 belong to the new loans, one
  // for each payment.
  EXPECT_EQ(rows("expenses", "category_id = 'loan-payments'"), 18 + 18);
}

TEST_F(GeneratorsTest, LoansTwiceGiveSixLoansWithSixPaymentsEach) {
  run(SeedSection::loans);
  run(SeedSection::loans);
  EXPECT_EQ(rows("loans"), 6);
  // Running the section again makes new loans and doesn't reuse those of the same name: three
  // names, each found twice.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM (SELECT name FROM loans GROUP BY name HAVING COUNT(*) = 2)"), 3);
  // Counts per loan, because a total of 36 would also fit an uneven split of the payments.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM (SELECT loan_id FROM loan_payments GROUP BY loan_id HAVING COUNT(*) = 6)"), 6);
}

TEST_F(GeneratorsTest, SavingsEarmarkPostedTransfersAndHoldOneGoalInAnInvestmentAccount) {
  run(SeedSection::savingsGoals);
  const auto vacation = db.selectOne<FinanceGoal>("WHERE name = 'Europe Vacation'");
  ASSERT_TRUE(vacation);
  // Target dates are counted from the pinned clock, so the goal lies 120 days ahead whenever the
  // seed is run.
  EXPECT_EQ(vacation->targetDate, clock.now() + 120 * kSeedDay);
  EXPECT_EQ(rows("bank_transfers", "is_pending = 0"), 3);
  EXPECT_EQ(rows("money_received", "source = 'Vacation savings' AND status = 'posted'"), 3);
  // Each of the three posted transfers has one allocation, and all of them belong to this goal.
  EXPECT_EQ(rows("goal_allocations", QStringLiteral("goal_id = '%1'").arg(vacation->id)), 3);
  const auto surgery = db.selectOne<FinanceGoal>("WHERE name = 'Knee Surgery'");
  EXPECT_EQ(surgery->goalAccountKind, QString("investment"));
  EXPECT_EQ(surgery->targetDate, clock.now() + 200 * kSeedDay);
  // Follows the goal's account id into the investment table; the kind checked above tells which
  // table the id belongs to.
  EXPECT_EQ(db.selectOne<InvestmentAccount>("WHERE id = ?", {*surgery->goalAccountId})->accountType, QString("hsa"));
  // The other three of the four goals are held in bank accounts.
  EXPECT_EQ(rows("finance_goals", "goal_account_kind = 'bank'"), 3);
}

TEST_F(GeneratorsTest, TheLast401kContributionEndsNow) {
  run(SeedSection::investments);
  // Exact equality works because the clock stands still during the test.
  EXPECT_EQ(scalar("SELECT MAX(period_end) FROM four_oh_one_k_contributions"), clock.now());
  // Half of the 12 expenses that this section adds; both the link to an investment account and the
  // category must be set.
  EXPECT_EQ(rows("expenses",
                 "merchant = 'Fidelity Investment Transfer' AND investment_account_id IS NOT NULL "
                 "AND category_id = 'investments'"),
            6);
}

}  // namespace
}  // namespace cw::test
