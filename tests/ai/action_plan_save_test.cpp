/*
 * Turns short JSON action lists into records, saves them into a test database and reads the rows
 * back with SQL. The fixture stores one bank account, card, loan and investment account, and its
 * helper gives the parsed records the ids of those rows, so no matching step runs here. A test
 * that wants another id, a chosen category or an unmatched record changes the list between parsing
 * and saving. The returned count is checked beside the rows, because some records write two rows
 * and others none. The last test calls the date and note helpers directly and needs no database.
 */
#include <gtest/gtest.h>

#include "ai/action_plan_db_fixture.h"
#include "ai/action_plan_test_support.h"
#include "core/database/daos/credit_cards_dao.h"
#include "base/errors.h"
#include "features/ai/data/action_plan_save_handler.h"

namespace cw::test {
namespace {

class ActionPlanSaveTest : public ActionPlanDbTest {
 protected:
  // The four ids are repeated as plain text in actions() and in the SQL of the tests, so renaming
  // one here means renaming it there too.
  void SetUp() override {
    bankAccount("acc", "Main Checking");
    card("card", "Everyday Visa");
    loan("loan", "Car Loan");
    investmentAccount("inv", "Fidelity 401k");
  }

  // Reads entries written without "confidence"; every resolved id is set
  // to the stored row of its kind unless the entry is listed in `unresolved`.
  static std::vector<ParsedActionPtr> actions(QString json) {
    // The confidence is spliced in by text, so it reaches only objects that open with exactly
    // {"action": and no space. Reward objects inside a card profile open with other keys and stay
    // as written. The parameter is taken by value because replace() edits the string in place.
    auto list = readActions(json.replace(R"({"action":)", R"({"confidence":0.9,"action":)")).actions;
    for (const ParsedActionPtr& a : list) {
      // These two kinds point at the investment account; every other kind gets the bank account,
      // savings snapshots included.
      const bool investment =
          a->kind() == ActionKind::addInvestmentSnapshot || a->kind() == ActionKind::add401kContribution;
      a->resolvedAccountId = investment ? QStringLiteral("inv") : QStringLiteral("acc");
      // Card and loan ids are set on every record, whatever its kind. That is why the Stream
      // subscription further down is expected to be linked to the card although its JSON names
      // none.
      a->resolvedCardId = QStringLiteral("card");
      a->resolvedLoanId = QStringLiteral("loan");
    }
    return list;
  }
  // Checks every record. The flags go by position and must be as long as the list; a test that
  // leaves a record unchecked calls saveActionPlan itself.
  int save(const std::vector<ParsedActionPtr>& list) {
    return saveActionPlan(list, std::vector<bool>(list.size(), true), db);
  }
  // The query must name its column v. A NULL comes back as the visible text <null>, so it can't
  // pass for an empty string in a comparison.
  QString text(const QString& sql) { return row(sql).textOrNull("v").value_or(QStringLiteral("<null>")); }
  double real(const QString& sql) { return row(sql).real("v"); }
};

// Entries 0 to 13 hold each kind once. Entries 14 and 15 repeat two kinds to show the two ways a
// record is left out: not checked, and checked without an account.
TEST_F(ActionPlanSaveTest, EveryKindWritesItsRowsAndCounts) {
  auto list = actions(
      R"([{"action":"add_401k_contribution","employee_contribution":250,"employer_match":125,"period_date":"2026-01-15"},)"
      R"({"action":"add_loan_payment","payment_amount":300,"principal_portion":250,"interest_portion":50,"payment_date":"2026-01-05"},)"
      R"({"action":"add_cc_payment","amount":40,"payment_date":"2026-01-12"},)"
      R"({"action":"add_income","source":"Acme","amount_net":4000,"amount_gross":5000,"source_type":"paycheck","date":"2026-01-15"},)"
      R"({"action":"add_cc_charge","merchant":"Cafe","amount":12,"date":"2026-01-03"},)"
      R"({"action":"add_expense","merchant":"Grocer","amount":80,"date":"2026-01-04"},)"
      R"({"action":"update_loan_apr","apr":6.5},)"
      R"({"action":"update_account_apy","apy":4.5},)"
      R"({"action":"add_investment_snapshot","balance":10000,"as_of_date":"2026-01-31","notes":"Q4"},)"
      R"({"action":"add_savings_snapshot","account_hint":"Main Checking","balance":900,"interest_earned":12.5,"as_of_date":"2026-01-31"},)"
      R"({"action":"add_bank_snapshot","balance":1500,"as_of_date":"2026-01-31"},)"
      R"({"action":"add_scheduled_transfer","name":"To savings","amount":200,"billing_day":3},)"
      R"({"action":"add_subscription","name":"Flix","amount":15.99,"billing_day":9},)"
      R"({"action":"add_credit_card_profile","card_hint":"Everyday","rewards":[)"
      R"({"category_hint":"entertainment","reward_percent":3},{"category_hint":"Boats","reward_percent":2,"notes":"Promo"}]},)"
      R"({"action":"add_expense","merchant":"Unchecked","amount":1,"date":"2026-01-04"},)"
      R"({"action":"add_bank_snapshot","balance":7,"as_of_date":"2026-01-31"}])");
  list[15]->resolvedAccountId.reset();  // checked but unmatched: skipped silently
  std::vector<bool> flags(list.size(), true);
  // Index 14 is the expense named Unchecked. Both this index and 15 above are positions in the
  // JSON, so new entries have to go after them or the numbers must move.
  flags[14] = false;
  // Fourteen records are saved and the savings interest counts as a second write: 14 + 1 = 15. The
  // card profile adds one to the count although it writes two rates.
  EXPECT_EQ(saveActionPlan(list, flags, db), 15);

  // The action carries a single date, which fills both ends of the period.
  EXPECT_EQ(count("four_oh_one_k_contributions", "period_start = period_end AND account_id = 'inv'"), 1);
  EXPECT_EQ(row("SELECT period_start AS v FROM four_oh_one_k_contributions").integer("v"), nyMs(2026, 1, 15));
  EXPECT_EQ(count("loan_payments", "loan_id = 'loan' AND amount = 300"), 1);
  EXPECT_EQ(count("cc_payments", "card_id = 'card' AND amount = 40"), 1);
  // The gross amount gets two decimals and the parts are joined with a bar. The source type is in
  // the note as well as in its own column.
  EXPECT_EQ(text("SELECT notes AS v FROM money_received WHERE source = 'Acme'"), "Gross: $5000.00 | Type: paycheck");
  EXPECT_EQ(text("SELECT status AS v FROM money_received WHERE source = 'Acme'"), "posted");
  EXPECT_EQ(text("SELECT source_type AS v FROM money_received WHERE source = 'Acme'"), "paycheck");
  EXPECT_EQ(count("expenses", "merchant = 'Grocer' AND bank_account_id = 'acc'"), 1);
  EXPECT_EQ(count("expenses", "merchant = 'Unchecked'"), 0);
  // A loan rate is stored as a fraction, 6.5 becoming 0.065, while the account yield below stays
  // in percent as 4.5. Mixing up the two units would put a rate off by a factor of 100.
  EXPECT_DOUBLE_EQ(real("SELECT apr AS v FROM loans WHERE id = 'loan'"), 0.065);
  // The exact match holds because the save and the test read the time from the same fixture clock.
  EXPECT_EQ(row("SELECT apy_last_confirmed_at AS v FROM loans").integer("v"), clock.now());
  EXPECT_DOUBLE_EQ(real("SELECT apy AS v FROM bank_accounts WHERE id = 'acc'"), 4.5);
  EXPECT_EQ(text("SELECT apy_source AS v FROM bank_accounts WHERE id = 'acc'"), "ai_statement");
  EXPECT_EQ(text("SELECT notes AS v FROM investment_snapshots"), "Q4");
  // Savings and bank snapshots share this table, which makes two rows. The third snapshot, the one
  // with no account, must not appear.
  EXPECT_EQ(count("bank_snapshots", "account_id = 'acc'"), 2);
  // Interest on a savings snapshot becomes money received, with the account as its source.
  EXPECT_EQ(text("SELECT notes AS v FROM money_received WHERE source = 'Main Checking' AND amount = 12.5"),
            "Interest earned (from AI statement parse)");
  // With a billing day given, nothing is estimated, so no marker is added and the note stays NULL.
  EXPECT_EQ(count("recurring_bills", "name = 'To savings' AND due_day_of_month = 3 AND notes IS NULL"), 1);
  EXPECT_EQ(count("subscriptions", "name = 'Flix' AND billing_day = 9 AND notes IS NULL"), 1);
  EXPECT_EQ(count("cc_reward_rates", "card_id = 'card' AND category_id = 'entertainment' AND reward_percent = 3"), 1);
  // A category not yet kept is made, as the card's rate form makes one.
  EXPECT_EQ(text("SELECT notes AS v FROM cc_reward_rates WHERE reward_percent = 2"), "Promo");
  EXPECT_EQ(text("SELECT c.name AS v FROM cc_reward_rates r JOIN categories c ON c.id = r.category_id "
                 "WHERE r.reward_percent = 2"),
            "Boats");
}

// The same snapshot is saved with interest of 12.5, with 0 and with no interest key, giving counts
// of 2, 1 and 1. Zero is treated like a missing value.
TEST_F(ActionPlanSaveTest, SavingsInterestCountsOnlyWhenPositive) {
  // The %1 stands directly after the balance, so each variant adds its own leading comma and an
  // empty argument still leaves valid JSON.
  const QString snap =
      R"({"action":"add_savings_snapshot","account_hint":"Vault","balance":900%1,"as_of_date":"2026-01-31"})";
  EXPECT_EQ(save(actions("[" + snap.arg(R"(,"interest_earned":12.5)") + "]")), 2);
  EXPECT_EQ(save(actions("[" + snap.arg(R"(,"interest_earned":0)") + "]")), 1);
  EXPECT_EQ(save(actions("[" + snap.arg("") + "]")), 1);
  // The rows of all three saves are still in the table, so a single row proves that only the
  // positive interest was written.
  EXPECT_EQ(count("money_received"), 1);
  EXPECT_EQ(text("SELECT status AS v FROM money_received"), "posted");
}

TEST_F(ActionPlanSaveTest, ChargesCreditsAndIncomeDefaults) {
  EXPECT_EQ(
      save(actions(
          R"([{"action":"add_cc_charge","merchant":"Refund","amount":-25.0,"date":"2026-01-03"},)"
          R"({"action":"add_cc_charge","merchant":"Cafe","amount":4,"date":"2026-01-03","charge_status":"billed"},)"
          R"({"action":"add_income","source":"Me","amount_net":100,"date":"2026-01-03","source_type":"transfer",)"
          R"("receipt_status":"pending"}])")),
      3);
  // A negative charge is a credit: it keeps its sign and gets the credit category and cashback
  // type without any hint in the JSON.
  const QueryRow credit = row("SELECT * FROM cc_charges WHERE merchant = 'Refund'");
  EXPECT_DOUBLE_EQ(credit.real("amount"), -25.0);
  EXPECT_EQ(credit.textOrNull("category_id"), std::optional<QString>("statement-credit"));
  EXPECT_EQ(credit.textOrNull("cashback_type"), std::optional<QString>("statement_credit"));
  // No charge_status was given, so pending is the default; the Cafe charge shows that a given
  // status is kept.
  EXPECT_EQ(credit.text("status"), "pending");
  EXPECT_EQ(text("SELECT status AS v FROM cc_charges WHERE merchant = 'Cafe'"), "billed");
  const QueryRow income = row("SELECT * FROM money_received");
  EXPECT_EQ(income.text("source_type"), "transfer");
  // The source type alone picks this category, as the entry has no category hint.
  EXPECT_EQ(income.textOrNull("category_id"), std::optional<QString>("internal-transfer"));
  EXPECT_EQ(income.textOrNull("notes"), std::optional<QString>("Type: transfer"));
  // The given receipt status wins over the default, which is posted, as the Acme income above
  // shows.
  EXPECT_EQ(income.text("status"), "pending");
  EXPECT_EQ(income.integer("received_date"), nyMs(2026, 1, 3));
}

// A category taken from a hint is used for the row but not remembered for the merchant. Only a
// category set as resolved on the record is learned.
TEST_F(ActionPlanSaveTest, MerchantLearningOnlyFromAChosenCategory) {
  auto list = actions(
      R"([{"action":"add_expense","merchant":"Zelle To Sam","amount":50,"date":"2026-01-04","category_hint":"transfer"},)"
      R"({"action":"add_expense","merchant":"Zelle To Ann","amount":50,"date":"2026-01-04","category_hint":"transfer"},)"
      R"({"action":"add_cc_charge","merchant":"FRESH MART #12","amount":20,"date":"2026-01-04"}])");
  // Ann keeps the same transfer hint as Sam, so the two rows differ only by this id, which takes
  // precedence over the hint.
  actionAs<AddExpenseAction>(list[1])->resolvedCategoryId = QStringLiteral("grocery-food");
  actionAs<AddCcChargeAction>(list[2])->resolvedCategoryId = QStringLiteral("grocery-food");
  EXPECT_EQ(save(list), 3);
  EXPECT_EQ(text("SELECT category_id AS v FROM expenses WHERE merchant = 'Zelle To Sam'"), "internal-transfer");
  EXPECT_EQ(text("SELECT category_id AS v FROM expenses WHERE merchant = 'Zelle To Ann'"), "grocery-food");
  // Three records are saved but two merchants learned, Ann and the market. The query for sam below
  // confirms which one is absent.
  EXPECT_EQ(count("merchant_category_map"), 2);
  EXPECT_EQ(count("merchant_category_map", "user_confirmed = 1 AND category_id = 'grocery-food'"), 2);
  EXPECT_EQ(count("merchant_category_map", "merchant_normalized LIKE '%sam%'"), 0);
}

// Rent and utility entries go to recurring_bills whatever their letter case, as do scheduled
// transfers; the other subscriptions go to subscriptions. What the columns can't hold is kept as
// bracketed markers in the notes.
TEST_F(ActionPlanSaveTest, SubscriptionsRoutedByCategoryWithTheirMarkers) {
  auto list = actions(
      R"([{"action":"add_subscription","name":"Rent A","amount":1500,"category":"Rent"},)"
      R"({"action":"add_subscription","name":"Rent B","amount":1500,"category":"rent","billing_day":1},)"
      R"({"action":"add_subscription","name":"Power","amount":90,"category":"Utility","notes":"Elec"},)"
      R"({"action":"add_subscription","name":"Stream","amount":22,"category":"streaming","notes":"Family plan",)"
      R"("next_billing_date":"2026-02-01"},)"
      R"({"action":"add_subscription","name":"Gym","amount":30,"next_billing_date":"soon","billing_day":4},)"
      R"({"action":"add_scheduled_transfer","name":"Q","amount":10,"billing_cycle":"quarterly"},)"
      R"({"action":"add_scheduled_transfer","name":"Y","amount":10,"billing_cycle":"annual","billing_day":2},)"
      R"({"action":"add_scheduled_transfer","name":"W","amount":10,"billing_cycle":"weekly","billing_day":2}])");
  // Index 5 is the transfer named Q. actions() doesn't set a destination account, so it is given
  // here.
  actionAs<AddScheduledTransferAction>(list[5])->resolvedToAccountId = QStringLiteral("acc");
  EXPECT_EQ(save(list), 8);

  const QueryRow rentA = row("SELECT * FROM recurring_bills WHERE name = 'Rent A'");
  // Two markers meet here. The category is kept because it is spelled Rent, while the lower case
  // rent of Rent B leaves none, and the missing billing day adds the estimate marker.
  EXPECT_EQ(rentA.textOrNull("notes"), std::optional<QString>("[category:Rent] | [bd:est]"));
  EXPECT_EQ(rentA.integer("due_day_of_month"), 15);
  // NULL and an empty string are both accepted as no destination account.
  EXPECT_EQ(rentA.textOrNull("to_account_id").value_or(""), "");
  EXPECT_EQ(rentA.textOrNull("from_account_id"), std::optional<QString>("acc"));
  EXPECT_EQ(count("recurring_bills", "name = 'Rent B' AND notes IS NULL AND due_day_of_month = 1"), 1);
  const QueryRow power = row("SELECT * FROM recurring_bills WHERE name = 'Power'");
  EXPECT_EQ(power.text("payment_method"), "auto_debit");
  EXPECT_EQ(power.textOrNull("notes"), std::optional<QString>("Elec | [bd:est]"));
  const QueryRow stream = row("SELECT * FROM subscriptions WHERE name = 'Stream'");
  EXPECT_EQ(stream.textOrNull("notes"), std::optional<QString>("Family plan | [category:streaming] | [bd:est]"));
  // The day isn't taken from the next billing date: that date is the 1st, yet the day is the
  // estimated 15.
  EXPECT_EQ(stream.integer("billing_day"), 15);
  EXPECT_EQ(stream.integer("next_billing_date"), nyMs(2026, 2, 1));
  EXPECT_EQ(stream.textOrNull("linked_card_id"), std::optional<QString>("card"));
  // An unreadable next date is stored as NULL. It doesn't turn into the current time, which is
  // what _parseDate returns for such text.
  EXPECT_EQ(count("subscriptions", "name = 'Gym' AND next_billing_date IS NULL AND notes IS NULL"), 1);
  // The cycle words are mapped to the frequencies of this table: quarterly becomes monthly, annual
  // becomes yearly and weekly stays.
  EXPECT_EQ(text("SELECT frequency AS v FROM recurring_bills WHERE name = 'Q'"), "monthly");
  EXPECT_EQ(text("SELECT notes AS v FROM recurring_bills WHERE name = 'Q'"), "[bd:est]");
  EXPECT_EQ(text("SELECT to_account_id AS v FROM recurring_bills WHERE name = 'Q'"), "acc");
  EXPECT_EQ(text("SELECT frequency AS v FROM recurring_bills WHERE name = 'Y'"), "yearly");
  EXPECT_EQ(text("SELECT frequency AS v FROM recurring_bills WHERE name = 'W'"), "weekly");
}

// The card already has a 1 percent rate with no category, and the profile offers 5 percent, also
// with no category. It adds no second row and the save counts nothing.
TEST_F(ActionPlanSaveTest, CardProfileLeavesExistingRatesAlone) {
  CreditCardsDao(db).insertRewardRate({QStringLiteral("card"), QStringLiteral("category"), 1.0});
  const QString profile = R"([{"action":"add_credit_card_profile","card_hint":"x","rewards":[{"reward_percent":5}]}])";
  EXPECT_EQ(save(actions(profile)), 0);
  EXPECT_EQ(count("cc_reward_rates"), 1);
  // A profile without rewards has nothing to write, so it counts as 0 even though its card is
  // matched.
  EXPECT_EQ(save(actions(R"([{"action":"add_credit_card_profile","card_hint":"x"}])")), 0);
}

// Each payment lowers what the card owes by its full amount: charges it
// covers are paid, the first it covers in part keeps that part as paid, and
// what is left over stays on the card as a credit.
TEST_F(ActionPlanSaveTest, PaymentsLinkTheChargesTheyCover) {
  struct Case {
    double payment;
    int paid;
    double partlyPaid;  // on the oldest charge it could not cover
  };
  // The charges due are A 60, B 30 and C 20. A payment of 100 pays A and B and leaves 10 for C, 90
  // pays the two exactly, and 0.0005 is below one cent and pays nothing.
  for (const Case& c : {Case{100.0, 2, 10.0}, Case{90.0, 2, 0.0}, Case{0.0005, 0, 0.0}}) {
    // Only the charges are cleared. Payments from earlier rounds stay in their table and must not
    // cover the new charges, or the paid counts below would be too high.
    db.customStatement("DELETE FROM cc_charges", {}, {"cc_charges"});
    // The charge named Later is dated one day after the payment, so it must stay unpaid even when
    // money is left over.
    const QString json =
        QStringLiteral(R"([{"action":"add_cc_charge","merchant":"A","amount":60,"date":"2026-01-01"},)"
                       R"({"action":"add_cc_charge","merchant":"B","amount":30,"date":"2026-01-02"},)"
                       R"({"action":"add_cc_charge","merchant":"C","amount":20,"date":"2026-01-03"},)"
                       R"({"action":"add_cc_payment","amount":%1,"payment_date":"2026-01-10"},)"
                       R"({"action":"add_cc_charge","merchant":"Later","amount":5,"date":"2026-01-11"}])")
            .arg(c.payment);
    // Four charges and one payment. Linking them adds nothing to the count, and the payment too
    // small to cover anything still counts.
    EXPECT_EQ(save(actions(json)), 5);
    EXPECT_EQ(count("cc_charges", "status = 'paid' AND payment_id IS NOT NULL"), c.paid) << c.payment;
    EXPECT_DOUBLE_EQ(row("SELECT COALESCE(paid_amount, 0) AS v FROM cc_charges WHERE merchant = 'C'").real("v"),
                     c.partlyPaid);
    EXPECT_EQ(count("cc_charges", "merchant = 'Later' AND payment_id IS NULL AND status = 'pending'"), 1);
    // 115 charged: the card owes it less the whole payment (money is placed in whole cents).
    EXPECT_NEAR(CreditCardsDao(db).getCardWithStatsById("card")->pendingBilledTotal, 115.0 - c.payment, 0.001);
  }
  // A credit raises what the payment still covers; the 5 left over is the card's credit.
  db.customStatement("DELETE FROM cc_charges", {}, {"cc_charges"});
  save(actions(R"([{"action":"add_cc_charge","merchant":"Refund","amount":-20,"date":"2026-01-01"},)"
               R"({"action":"add_cc_charge","merchant":"A","amount":40,"date":"2026-01-02"},)"
               R"({"action":"add_cc_charge","merchant":"B","amount":15,"date":"2026-01-03"},)"
               R"({"action":"add_cc_payment","amount":40.0,"payment_date":"2026-01-10"}])"));
  // The refund of 20 and the payment of 40 make 60, against 40 + 15 = 55 owed. The refund is
  // marked paid along with A and B, as it has been used up.
  EXPECT_EQ(count("cc_charges", "status = 'paid'"), 3);
  // The 5 left over becomes a row of its own with a negative amount, which the card's total then
  // picks up.
  EXPECT_DOUBLE_EQ(row("SELECT amount AS v FROM cc_charges WHERE charge_type = 'payment_credit'").real("v"), -5.0);
  EXPECT_DOUBLE_EQ(CreditCardsDao(db).getCardWithStatsById("card")->pendingBilledTotal, -5.0);
}

// The payments are listed newest first, so list order would give the oldest charge to the wrong
// one. By date, the 60 of January 10 takes A and the 30 of January 20 takes B.
TEST_F(ActionPlanSaveTest, EarlierPaymentTakesTheOldestCharges) {
  db.customStatement("DELETE FROM cc_payments", {}, {"cc_payments"});
  save(actions(R"([{"action":"add_cc_charge","merchant":"A","amount":60,"date":"2026-01-01"},)"
               R"({"action":"add_cc_charge","merchant":"B","amount":30,"date":"2026-01-02"},)"
               R"({"action":"add_cc_payment","amount":30,"payment_date":"2026-01-20"},)"
               R"({"action":"add_cc_payment","amount":60,"payment_date":"2026-01-10"}])"));
  // The JSON gives payments no id, so each one is found again by its date, stored as midnight in
  // New York.
  const QString early = text(QString("SELECT id AS v FROM cc_payments WHERE payment_date = %1").arg(nyMs(2026, 1, 10)));
  const QString late = text(QString("SELECT id AS v FROM cc_payments WHERE payment_date = %1").arg(nyMs(2026, 1, 20)));
  EXPECT_EQ(text("SELECT payment_id AS v FROM cc_charges WHERE merchant = 'A'"), early);
  EXPECT_EQ(text("SELECT payment_id AS v FROM cc_charges WHERE merchant = 'B'"), late);
}

TEST_F(ActionPlanSaveTest, AFailureInsideTheCallersTransactionWritesNothing) {
  const QString json = R"([{"action":"add_expense","merchant":"First","amount":5,"date":"2026-01-04"},)"
                       R"({"action":"add_loan_payment","payment_amount":300,"payment_date":"2026-01-05"},)"
                       R"({"action":"add_expense","merchant":"After","amount":5,"date":"2026-01-04"}])";
  auto list = actions(json);
  // An id without a row is an error, unlike an id that isn't set, which is skipped silently.
  list[1]->resolvedLoanId = QStringLiteral("gone");
  try {
    // The exception has to leave the transaction for the rollback to happen, so it is caught
    // outside it.
    db.transaction([&] { return save(list); });
    FAIL() << "a missing loan must fail the save";
  } catch (const StateError& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), "Loan gone not found");
  }
  // The first expense was written before the loan failed, so zero rows shows the rollback and not
  // merely an early stop.
  EXPECT_EQ(count("expenses"), 0);

  // Without a transaction what came before stays and nothing after is tried.
  EXPECT_THROW(save(list), StateError);
  // saveActionPlan doesn't undo its earlier writes by itself. A caller that needs all or nothing
  // must wrap the call in a transaction.
  EXPECT_EQ(count("expenses", "merchant = 'First'"), 1);
  EXPECT_EQ(count("expenses", "merchant = 'After'"), 0);
}

TEST(ActionPlanSaveHelpers, DatesAndNotes) {
  // The clock is held still because unreadable dates fall back to the current time, which is
  // compared exactly below.
  const ScopedClockOverride clock(nyMs(2026, 1, 20, 12));
  EXPECT_EQ(_parseDate("2026-01-05").toMSecsSinceEpoch(), nyMs(2026, 1, 5));
  // A time without a zone is read as New York time. The next case ends in Z and is converted:
  // 15:00 UTC is 10:00 in New York in January.
  EXPECT_EQ(_parseDate("2026-01-05T10:00:00").toMSecsSinceEpoch(), nyMs(2026, 1, 5, 10));
  EXPECT_EQ(_parseDate("2026-01-05T15:00:00Z").toMSecsSinceEpoch(), nyMs(2026, 1, 5, 10));
  EXPECT_EQ(_parseDate("Jan 5").toMSecsSinceEpoch(), clock.now());
  // This text has the right shape but names no real day. It falls back to the current time and
  // doesn't roll over into March.
  EXPECT_EQ(_parseDate("2026-02-30").toMSecsSinceEpoch(), clock.now());

  using Text = std::optional<QString>;
  struct Case {
    Text notes;
    Text category;
    bool estimated;
    Text want;
  };
  // Empty strings count as missing, and a result with no parts is no value, not an empty string.
  // The category marker depends on exact spelling: Transfer leaves one, transfer and rent don't.
  for (const Case& c : {Case{{}, {}, false, {}}, Case{"", "", false, {}}, Case{"N", "transfer", true, "N | [bd:est]"},
                        Case{{}, "Transfer", false, "[category:Transfer]"}, Case{{}, "rent", false, {}}}) {
    EXPECT_EQ(_buildSubNotes(c.notes, c.category, c.estimated), c.want);
  }
  AddIncomeAction income;
  // The default source type adds no Type part, so a fresh income has no note at all.
  EXPECT_EQ(_buildIncomeNotes(income), Text{});
  income.amountGross = 1234.5;
  income.notes = QStringLiteral("Bonus");
  // Gross comes before the income's own note, with two decimals and no thousands separator.
  EXPECT_EQ(_buildIncomeNotes(income), Text("Gross: $1234.50 | Bonus"));
}

}  // namespace
}  // namespace cw::test
