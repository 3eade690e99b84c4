/*
 * Runs the recurring bills DAO through bills, planned transfers, payments and the lookup of
 * schedules behind a transaction. Bills and payments go in through the DAO, while linked charges,
 * expenses and transfers are inserted directly. Results are read through the DAO or by SQL on the
 * stored columns. Tests of live queries subscribe with a sink and call pumpEvents() after a
 * change, before they count deliveries.
 */
#include "plans_fixture.h"

namespace cw::test {
namespace {

class BillsTest : public PlansTest {
 protected:
  RecurringBillsDao& dao = recurringBillsDao(db);
  const qint64 june = localMs(2024, 6, 1);

  QString bill(const QString& name, int day = 5) {
    BillInput b;
    b.name = name;
    b.expectedAmount = 50;
    b.dueDayOfMonth = day;
    b.paymentMethod = "auto_debit";
    return dao.insertBill(b);
  }
  // The billing month is fixed to June, while the paid date follows the clock. The type tells
  // which table a linked id belongs to: "credit_card" goes with cc_charges and "bank_account" with
  // expenses.
  QString pay(const QString& billId, std::optional<QString> linked = {}, std::optional<QString> type = {},
              const QString& status = "posted") {
    BillPaymentInput p;
    p.billId = billId;
    p.billingMonth = june;
    p.datePaid = clock.now();
    p.amountPaid = 50;
    p.linkedExpenseId = linked;
    p.paidFromAccountType = type;
    p.status = status;
    return dao.markAsPaid(p);
  }
};

// A blank name counts as missing, and a real one is trimmed. "biweekly" is expected to land on the
// monthly label, so giving it a label of its own would break this case.
TEST_F(BillsTest, PlannedTransferNamesFallBackToTheFrequency) {
  struct Case {
    std::optional<QString> name;
    QString frequency;
    QString stored;
  } cases[] = {{QString("   "), "weekly", "Weekly Transfer"},   {std::nullopt, "biweekly", "Monthly Transfer"},
               {QString(""), "daily", "Daily Transfer"},       {std::nullopt, "yearly", "Yearly Transfer"},
               {QString("  Rent pot "), "weekly", "Rent pot"}};
  for (const Case& c : cases) {
    PlannedTransferInput t;
    t.name = c.name;
    t.frequency = c.frequency;
    t.fromAccountId = "a";
    t.toAccountId = "b";
    const QString id = dao.insertTransfer(t);
    EXPECT_EQ(text("SELECT name FROM recurring_bills WHERE id = ?", {id}), c.stored) << c.frequency.toStdString();
    // Joining both columns checks them in one query: each must hold "transfer".
    EXPECT_EQ(text("SELECT payment_method || type FROM recurring_bills WHERE id = ?", {id}), "transfertransfer");
  }
  // Bills and planned transfers share a table, so the DAO has to tell them apart: all five rows
  // show up for account "b" and none as a bill.
  EXPECT_EQ(dao.transfersForAccount("b").size(), 5u);
  EXPECT_TRUE(dao.bills().empty());
}

// Each bill but Water has its own reason to be left out of June: Rent is skipped, Phone has a
// pending payment and Gym is paused. Skips and payments count for their month only, so July lists
// Rent, Phone and Water again.
TEST_F(BillsTest, SkipsPausesAndPendingRowsInTheMonthChecks) {
  const QString rent = bill("Rent", 1), phone = bill("Phone", 9), gym = bill("Gym", 3), water = bill("Water", 20);
  dao.setActive(gym, false);
  dao.skipBillForMonth(rent, june);
  pay(phone, {}, {}, "pending");

  std::vector<QString> unpaid;
  for (const auto& b : dao.getUnpaidBillsForMonth(june)) unpaid.push_back(b.id);
  EXPECT_EQ(unpaid, std::vector<QString>{water});
  EXPECT_EQ(dao.getUnpaidBillsForMonth(localMs(2024, 7, 1)).size(), 3u);  // the paused one stays out
  EXPECT_EQ(dao.bills().size(), 4u);                                       // but is listed, by due day
  EXPECT_EQ(dao.bills().front().id, rent);

  EXPECT_FALSE(dao.hasPaymentForBillMonth(rent, june));  // a skip is no payment
  EXPECT_TRUE(dao.hasPaymentForBillMonth(phone, june));  // a pending row is
  // A skip is stored as a payment row with status "skipped". That is why the month holds two rows
  // although hasPaymentForBillMonth denies one for Rent.
  const auto month = dao.paymentsForMonth(june);
  ASSERT_EQ(month.size(), 2u);
  for (const auto& p : month) EXPECT_EQ(p.status, p.billId == rent ? "skipped" : "pending");
}

TEST_F(BillsTest, LinkedTransactionsDecideThePaymentStatusLive) {
  const QString b = bill("Power");
  addCharge("tx-1", 50, clock.now());
  pay(b, QString("tx-1"), QString("credit_card"), "pending");
  auto e = ExpensesCompanion::insert("exp-1", "Power co", 50, clock.now(), clock.now());
  e.bankStatus = std::optional<QString>("pending");
  db.insert(e);
  // The stored "posted" differs from the expense's "pending" on purpose: the "pending" expected
  // below can then come only from the linked expense.
  pay(b, QString("exp-1"), QString("bank_account"), "posted");

  Deliveries<std::vector<RecurringBillPayment>> seen;
  auto sub = dao.watchPaymentsForBill(b, seen.sink());
  pumpEvents();
  ASSERT_EQ(seen.values.size(), 1u);
  std::map<QString, QString> status;
  // Dereferencing the link relies on both payments having one.
  for (const auto& p : seen.values.back()) status[*p.linkedExpenseId] = p.status;
  EXPECT_EQ(status["tx-1"], "pending");   // follows the pending card charge
  EXPECT_EQ(status["exp-1"], "pending");  // follows the expense

  // The last argument names the table that changed. The payment watch must deliver again although
  // no payment row was touched, and a NULL bank status then reads as posted.
  db.customStatement("UPDATE expenses SET bank_status = NULL WHERE id = 'exp-1'", {}, {"expenses"});
  pumpEvents();
  ASSERT_EQ(seen.values.size(), 2u);
  for (const auto& p : seen.values.back()) EXPECT_EQ(p.status, *p.linkedExpenseId == "tx-1" ? "pending" : "posted");

  db.customStatement("UPDATE cc_charges SET status = 'billed' WHERE id = 'tx-1'", {}, {"cc_charges"});
  pumpEvents();
  ASSERT_EQ(seen.values.size(), 3u);
  for (const auto& p : seen.values.back()) EXPECT_EQ(p.status, "posted");
}

TEST_F(BillsTest, RemovingAPaymentHidesItsTransactionAndAnnouncesBoth) {
  const QString b = bill("Internet");
  // A charge and an expense share one id, so only the payment's account type can decide which of
  // them gets hidden.
  addCharge("same-id", 50, clock.now());
  addExpense("same-id", 50, clock.now());
  const QString cardPay = pay(b, QString("same-id"), QString("credit_card"));
  const QString plain = pay(b);

  Deliveries<std::vector<CcCharge>> charges;
  auto sub = db.watch<std::vector<CcCharge>>(
      {"cc_charges"}, [&] { return db.select<CcCharge>("WHERE is_hidden = 0"); }, charges.sink());
  pumpEvents();
  dao.removePayment(cardPay);
  pumpEvents();
  // One delivery comes from subscribing and one from the hide, so removePayment has to announce
  // cc_charges as well as the payments.
  ASSERT_EQ(charges.values.size(), 2u);  // the hide re-ran the charge list
  EXPECT_TRUE(charges.values.back().empty());
  EXPECT_EQ(scalar("SELECT is_hidden FROM expenses WHERE id = 'same-id'"), 0);  // not the expense

  dao.removePayment(plain);
  // An unknown id must pass without an exception. The count of 2 below covers the card payment and
  // the plain one, which are hidden rather than deleted.
  dao.removePayment("no-such-payment");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM recurring_bill_payments WHERE is_hidden = 1"), 2);
  EXPECT_TRUE(dao.paymentsForBill(b).empty());
}

TEST_F(BillsTest, ScheduleSourcesComeInKindOrder) {
  const QString b1 = bill("Rent"), b2 = bill("Phone");
  db.insert(SubscriptionsCompanion::insert("sub-1", "Stream", 9.99, clock.now()));
  addLinkedExpense("exp-1", 10, clock.now(), QString("sub-1"));
  // The expense is now reachable by three routes: its own subscription id, the payments that link
  // to it, and the transfer whose source is the planned one.
  db.customStatement("UPDATE expenses SET transfer_id = 't-1' WHERE id = 'exp-1'");
  PlannedTransferInput plan;
  plan.name = QString("Save");
  plan.fromAccountId = "a";
  plan.toAccountId = "b";
  const QString planId = dao.insertTransfer(plan);
  auto t = BankTransfersCompanion::insert("t-1", "a", "b", "exp-1", "mr-1", clock.now(), 10, clock.now());
  t.sourceRecurringBillId = std::optional<QString>(planId);
  db.insert(t);
  pay(b1, QString("exp-1"));
  pay(b2, QString("exp-1"));

  const auto sources = dao.scheduleSourcesFor("expense", "exp-1");
  ASSERT_EQ(sources.size(), 4u);
  EXPECT_EQ(sources[0], (ScheduleSource{"subscription", "sub-1", "Stream"}));
  // Only the kind is checked for the two bills, which leaves their order among themselves open.
  EXPECT_EQ(sources[1].kind, "bill");
  EXPECT_EQ(sources[2].kind, "bill");
  EXPECT_EQ(sources[3], (ScheduleSource{"transfer", planId, "Save"}));
  EXPECT_TRUE(dao.scheduleSourcesFor("transfer", "exp-1").empty());
  // No charge has this id, so the subscription and transfer routes find nothing. The bill payments
  // carry no account type and still match.
  EXPECT_TRUE(dao.scheduleSourcesFor("cc_charge", "exp-1").size() == 2u);  // the two bills
}

TEST_F(BillsTest, UpdatesWriteTheirColumnsOnly) {
  BillInput in;
  in.name = "Rent";
  in.expectedAmount = 900;
  in.dueDayOfMonth = 1;
  in.paymentMethod = "check";
  in.categoryId = QString("housing");
  in.notes = QString("  keep  ");
  const QString id = dao.insertBill(in);
  dao.setActive(id, false);
  // An emptied category has to be written as NULL; treating it as "no change" would keep
  // "housing".
  in.categoryId.reset();
  in.name = "  Rent 2 ";
  dao.updateBill(id, in);
  const auto row = db.selectOne<RecurringBill>("WHERE id = ?", {id});
  EXPECT_FALSE(row->categoryId.has_value());
  EXPECT_EQ(row->name, "Rent 2");
  EXPECT_EQ(row->notes, QString("keep"));
  EXPECT_EQ(row->isActive, 0);  // the update leaves the active flag
  // Archiving goes further than pausing: a paused bill stays in bills(), an archived one leaves
  // it.
  dao.archiveBill(id);
  EXPECT_TRUE(dao.bills().empty());
}

}  // namespace
}  // namespace cw::test

namespace cw::test {
namespace {

// By default updateTransfer ignores a changed destination: after the first call the row still
// points to "B" although the input says "G". Only Destination::Write stores "G".
TEST_F(BillsTest, TransferUpdatesWriteTheDestinationOnlyWhenAsked) {
  addThreeAccounts();
  PlannedTransferInput t;
  t.fromAccountId = "A";
  t.toAccountId = "B";
  t.amount = 40;
  const QString id = dao.insertTransfer(t);
  t.toAccountId = "G";
  t.amount = 45;
  dao.updateTransfer(id, t);
  EXPECT_EQ(text("SELECT to_account_id FROM recurring_bills WHERE id = ?", {id}), "B");
  dao.updateTransfer(id, t, RecurringBillsDao::Destination::Write);
  const auto row = db.selectOne<RecurringBill>("WHERE id = ?", {id});
  EXPECT_EQ(row->toAccountId, QString("G"));
  EXPECT_EQ(row->expectedAmount, 45);
  EXPECT_EQ(row->paymentMethod, "transfer");
}

}  // namespace
}  // namespace cw::test
