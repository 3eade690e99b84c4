#include "core/database/daos/app_config_dao.h"
#include "plans_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class OverdueTest : public PlansTest {
 protected:
  OverdueAutoPending& runner() { return overdueAutoPending(db); }
  QString addBill(const QString& id, int dueDay, std::optional<QString> card = {},
                  std::optional<QString> account = {}) {
    auto b = RecurringBillsCompanion::insert(id, "Power", 80.0, dueDay, "auto_debit", clock.now(), clock.now());
    b.linkedCardId = card;
    b.fromAccountId = account;
    b.categoryId = std::optional<QString>("bills-fixed");
    db.insert(b);
    return id;
  }
  QString addSub(const QString& id, const QString& cycle, std::optional<int> day, std::optional<QString> card,
                 std::optional<QString> account) {
    auto s = SubscriptionsCompanion::insert(id, "Streamly", 9.99, clock.now());
    s.billingCycle = cycle;
    if (day) s.billingDay = std::optional<qint64>(*day);
    s.linkedCardId = card;
    s.fromAccountId = account;
    db.insert(s);
    return id;
  }
  // The June payment of the $80 bill due the 5th the user records, with
  // its money.
  static BillPaymentInput usersPayment(const QString& bill, const QString& payer, const QString& payerType,
                                       const QString& linked) {
    BillPaymentInput p;
    p.billId = bill;
    p.billingMonth = localMs(2024, 6, 1);
    p.datePaid = localMs(2024, 6, 5);
    p.amountPaid = 80;
    p.paidFromAccountId = payer;
    p.paidFromAccountType = payerType;
    p.linkedExpenseId = linked;
    return p;
  }
  void pendingSince(qint64 ms) { db.dao<AppConfigDao>().setValue("transfers_pending_since", QString::number(ms)); }
  std::vector<qint64> placeholderDates(const QString& schedule) {
    std::vector<qint64> out;
    for (const auto& t : db.select<BankTransfer>(
             "WHERE source_recurring_bill_id = ? AND expense_id = '' ORDER BY transfer_date", {schedule})) {
      EXPECT_TRUE(t.expenseId.isEmpty() && t.moneyReceivedId.isEmpty() && t.isPending == 1);
      out.push_back(t.transferDate);
    }
    return out;
  }
};

}  // namespace

// A bill falls due on its day, or on the last day of a shorter month, as the
// Schedule dates it: a bill due on the 30th or 31st is not late on 29
// September, and both are on the 30th.
TEST_F(OverdueTest, BillsFallDueOnTheirDayOrTheMonthsLastAndRespectAnyRowOfTheMonth) {
  const qint64 now = localMs(2024, 9, 29, 10);  // September has 30 days
  addBill("due30", 30, QString("card"), QString("A"));
  addBill("due31", 31);
  addBill("due29", 29);
  addBill("skipped", 5, std::nullopt, QString("A"));
  addBill("removed", 5);
  addBill("paused", 5);
  db.customStatement("UPDATE recurring_bills SET is_active = 0 WHERE id = 'paused'");
  const qint64 month = localMs(2024, 9, 1);
  for (const char* bill : {"skipped", "removed"}) {
    auto p = RecurringBillPaymentsCompanion::insert(dao::newId(), bill, 0.0, now, month, now);
    p.status = QString(std::string_view(bill) == "skipped" ? "skipped" : "posted");
    p.isHidden = qint64(std::string_view(bill) == "removed" ? 1 : 0);
    db.insert(p);
  }

  EXPECT_EQ(runner().createPendingForOverdueItems(now), 1);
  ASSERT_TRUE(db.selectOne<RecurringBillPayment>("WHERE bill_id = 'due29'"));
  EXPECT_EQ(db.selectOne<RecurringBillPayment>("WHERE bill_id = 'due29'")->datePaid, localMs(2024, 9, 29));
  EXPECT_FALSE(db.selectOne<RecurringBillPayment>("WHERE bill_id IN ('due30', 'due31')")) << "not yet due";

  const qint64 lastDay = localMs(2024, 9, 30, 10);
  EXPECT_EQ(runner().createPendingForOverdueItems(lastDay), 2);
  const auto p = db.selectOne<RecurringBillPayment>("WHERE bill_id = 'due30'");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->datePaid, localMs(2024, 9, 30));
  EXPECT_EQ(db.selectOne<RecurringBillPayment>("WHERE bill_id = 'due31'")->datePaid, localMs(2024, 9, 30));
  EXPECT_EQ(p->billingMonth, month);
  EXPECT_DOUBLE_EQ(p->amountPaid, 80);
  EXPECT_EQ(p->status, "pending");
  EXPECT_EQ(p->paidFromAccountId, "card");
  EXPECT_EQ(p->paidFromAccountType, "credit_card");
  EXPECT_EQ(p->categoryId, "bills-fixed");
  EXPECT_FALSE(db.selectOne<RecurringBillPayment>("WHERE bill_id = 'due31'")->paidFromAccountType);
  EXPECT_EQ(runner().createPendingForOverdueItems(lastDay), 0);
}

TEST_F(OverdueTest, ScheduledTransfersStartTrackingAtTheFirstRun) {
  addSchedule("S", "monthly", 10);
  const qint64 now = localMs(2024, 6, 20, 12);
  EXPECT_EQ(runner().createPendingForScheduledTransfers(now), 0);
  EXPECT_EQ(db.dao<AppConfigDao>().getTransfersPendingSince(), now);

  pendingSince(localMs(2024, 6, 10, 18));  // the start day is that day's midnight
  EXPECT_EQ(runner().createPendingForScheduledTransfers(now), 1);
  EXPECT_EQ(placeholderDates("S"), (std::vector<qint64>{localMs(2024, 6, 10)}));
  EXPECT_EQ(runner().createPendingForOverdueItems(now), 0);
}

TEST_F(OverdueTest, WeeklyScheduleGetsOnePlaceholderPerOverdueDateAcrossDst) {
  pendingSince(localMs(2024, 1, 1));
  addSchedule("W", "weekly", 1, 1);  // Mondays: March 4, 11, 18, 25 (clocks change on the 10th)
  addSchedule("noDay", "weekly", 1);
  addSchedule("daily", "daily", 1);
  addSchedule("noTo", "monthly", 1, std::nullopt, QString("A"), std::nullopt);
  EXPECT_EQ(runner().createPendingForOverdueItems(localMs(2024, 3, 29, 9)), 4);
  EXPECT_EQ(placeholderDates("W"), (std::vector<qint64>{localMs(2024, 3, 4), localMs(2024, 3, 11),
                                                         localMs(2024, 3, 18), localMs(2024, 3, 25)}));
}

TEST_F(OverdueTest, NearbyTransfersSkipsAndSkippedMonthsPreventPlaceholders) {
  pendingSince(localMs(2024, 1, 1));
  const qint64 now = localMs(2024, 6, 28, 9);
  addSchedule("linked", "monthly", 10);
  addTransferRow("old", localMs(2024, 6, 16, 20), QString("linked"), "e", true);  // hidden, 6.8 days away
  addSchedule("far", "monthly", 10);
  addTransferRow("x", localMs(2024, 6, 18), QString("far"), "e");  // 8 days away
  addSchedule("dateSkipped", "monthly", 10);
  scheduleSkipsDao(db).skip(QDateTime(QDate(2024, 6, 10), QTime(7, 0)), "transfer", "dateSkipped");
  addSchedule("monthSkipped", "monthly", 10);
  auto p = RecurringBillPaymentsCompanion::insert(dao::newId(), "monthSkipped", 0.0, now, localMs(2024, 6, 1), now);
  p.status = QString("skipped");
  db.insert(p);

  EXPECT_EQ(runner().createPendingForScheduledTransfers(now), 1);
  EXPECT_EQ(placeholderDates("far"), (std::vector<qint64>{localMs(2024, 6, 10)}));
  EXPECT_TRUE(placeholderDates("linked").empty());
  EXPECT_TRUE(placeholderDates("dateSkipped").empty());
  EXPECT_TRUE(placeholderDates("monthSkipped").empty());
}

TEST_F(OverdueTest, SubscriptionsPreferTheCardAndNeedAPayer) {
  const qint64 now = localMs(2024, 6, 20, 9);
  addSub("both", "monthly", 31, QString("card"), QString("A"));  // June's last day, the 30th, is to come
  addSub("cardAndAccount", "monthly", 3, QString("card"), QString("A"));
  addSub("account", "monthly", 3, std::nullopt, QString("A"));
  addSub("nobody", "monthly", 3, std::nullopt, std::nullopt);
  addSub("weekly", "weekly", 1, std::nullopt, QString("A"));  // the Monday before: June 17

  EXPECT_EQ(runner().createPendingForOverdueItems(now), 3);
  const auto charges = db.select<CcCharge>();
  ASSERT_EQ(charges.size(), 1u);
  EXPECT_EQ(charges[0].subscriptionId, "cardAndAccount");
  EXPECT_EQ(charges[0].status, "pending");
  EXPECT_EQ(charges[0].chargeDate, localMs(2024, 6, 3));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses WHERE subscription_id = 'cardAndAccount'"), 0);
  const auto weekly = db.selectOne<Expense>("WHERE subscription_id = 'weekly'");
  ASSERT_TRUE(weekly);
  EXPECT_EQ(weekly->date, localMs(2024, 6, 17));
  EXPECT_EQ(weekly->status, "pending");
  EXPECT_FALSE(weekly->bankStatus);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM subscription_charges WHERE billing_month = ?", {localMs(2024, 6, 1)}), 3);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM subscription_charges WHERE subscription_id = 'nobody'"), 0);
  EXPECT_EQ(scalar("SELECT transaction_link_id = ? FROM subscription_charges WHERE subscription_id = 'cardAndAccount'",
                   {charges[0].id}),
            1);
  EXPECT_EQ(runner().createPendingForOverdueItems(now + 3600'000), 0);
  // Billed on the 31st: in June on the 30th, so not yet on the 29th.
  EXPECT_EQ(runner().createPendingForOverdueItems(localMs(2024, 6, 29, 9)), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE subscription_id = 'both'"), 0);
}

// A card set up with its balance after the billing day already holds that
// day's charge; only a visible opening balance of that very card counts, and
// the read seeks it in its own index rather than walking the card's charges.
TEST_F(OverdueTest, ACardsOpeningBalanceAfterTheBillingDayHoldsTheCharge) {
  const qint64 now = localMs(2024, 6, 20, 9);
  const auto charge = [&](const QString& id, const QString& card, const QString& merchant, qint64 day) {
    auto c = CcChargesCompanion::insert(id, card, merchant, 300.0, day, clock.now());
    db.insert(c);
    return id;
  };
  struct Case {
    const char* what;
    std::function<void()> arrange;
    int created;
  };
  const std::vector<Case> cases = {
      {"no opening balance", [] {}, 1},
      {"set up after the billing day", [&] { charge("ob", "card", "Opening Balance", localMs(2024, 6, 10, 12)); }, 0},
      {"set up at midnight of the billing day (a whole day)",
       [&] { charge("ob", "card", "Opening Balance", localMs(2024, 6, 3)); }, 0},
      {"set up during the billing day", [&] { charge("ob", "card", "Opening Balance", localMs(2024, 6, 3, 12)); }, 1},
      {"set up before the billing day", [&] { charge("ob", "card", "Opening Balance", localMs(2024, 6, 1, 12)); }, 1},
      {"another card's", [&] { charge("ob", "other", "Opening Balance", localMs(2024, 6, 10, 12)); }, 1},
      {"a hidden one",
       [&] {
         charge("ob", "card", "Opening Balance", localMs(2024, 6, 10, 12));
         db.customStatement("UPDATE cc_charges SET is_hidden = 1 WHERE id = 'ob'");
       },
       1},
      {"a categorised charge of that name",
       [&] {
         charge("ob", "card", "Opening Balance", localMs(2024, 6, 10, 12));
         db.customStatement("UPDATE cc_charges SET category_id = 'shopping' WHERE id = 'ob'");
       },
       1},
      {"another merchant", [&] { charge("ob", "card", "Corner Shop", localMs(2024, 6, 10, 12)); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db.customStatement("DELETE FROM cc_charges");
    db.customStatement("DELETE FROM subscription_charges");
    db.customStatement("DELETE FROM subscriptions");
    addSub("sub", "monthly", 3, QString("card"), std::nullopt);
    c.arrange();
    EXPECT_EQ(runner().createPendingForOverdueItems(now), c.created);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE subscription_id = 'sub'"), c.created);
  }
  QStringList plan;
  for (const QueryRow& r : db.customSelect(
           QStringLiteral("EXPLAIN QUERY PLAN SELECT MAX(charge_date) FROM cc_charges WHERE card_id = ? AND "
                          "is_hidden = 0 AND merchant = 'Opening Balance' AND category_id IS NULL AND "
                          "subscription_id IS NULL"),
           {QStringLiteral("card")}))
    plan << r.text(QStringLiteral("detail"));
  EXPECT_TRUE(plan.join(u' ').contains(QLatin1String("idx_cc_charges_opening_balance"))) << plan.join(u'\n').toStdString();
}

TEST_F(OverdueTest, AFailingItemRollsBackAloneAndTheRunGoesOn) {
  const qint64 now = localMs(2024, 6, 20, 9);
  addBill("bill", 5, std::nullopt, QString("A"));
  addSub("sub", "monthly", 3, QString("card"), std::nullopt);
  db.customStatement(
      "CREATE TRIGGER no_link BEFORE INSERT ON subscription_charges BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_EQ(runner().createPendingForOverdueItems(now), 1);  // the bill only
  // The charge written before the refused link row went with it.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges"), 0);
  db.customStatement("DROP TRIGGER no_link");
  EXPECT_EQ(runner().createPendingForOverdueItems(now), 1);  // now the subscription
}

TEST_F(OverdueTest, ARunOfManyRowsCommitsOnce) {
  pendingSince(localMs(2024, 1, 1));
  const qint64 now = localMs(2024, 6, 20, 9);
  addBill("bill1", 5, std::nullopt, QString("A"));
  addBill("bill2", 6, QString("card"));
  addSchedule("S", "monthly", 10);
  addSub("sub1", "monthly", 3, QString("card"), std::nullopt);
  addSub("sub2", "monthly", 4, std::nullopt, QString("A"));
  const auto ended = [&] { return db.connection().writeStamp().ended; };

  struct Case {
    const char* what;
    std::function<int()> run;
    int rows;
  };
  const std::vector<Case> cases = {
      {"everything overdue", [&] { return runner().createPendingForOverdueItems(now); }, 5},
      {"nothing left", [&] { return runner().createPendingForOverdueItems(now); }, 0},
      {"transfers alone, nothing left", [&] { return runner().createPendingForScheduledTransfers(now); }, 0},
  };
  for (const Case& c : cases) {
    const quint64 before = ended();
    EXPECT_EQ(c.run(), c.rows) << c.what;
    // One sync at most, whatever the number of rows written.
    EXPECT_LE(ended() - before, 1u) << c.what;
    if (c.rows > 0) EXPECT_EQ(ended() - before, 1u) << c.what;
  }
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM recurring_bill_payments WHERE status = 'pending'"), 2);
  EXPECT_EQ(placeholderDates("S"), (std::vector<qint64>{localMs(2024, 6, 10)}));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM subscription_charges"), 2);
}

// An auto debit paid from an account takes its money there as it came due:
// the payment links an expense of the account, pending at the bank unless a
// bank figure of a later day holds it. A bill paid by hand (a check) gets
// nothing: it stays due. A payment
// the user records for the month takes the place of the start's row and its
// money, so the debit counts once.
TEST_F(OverdueTest, AnAutoDebitTakesItsMoneyFromItsAccountOnceAndARecordedPaymentReplacesIt) {
  const qint64 now = localMs(2024, 6, 12, 9);
  const qint64 month = localMs(2024, 6, 1);
  for (const char* id : {"fresh", "snapped"}) db.insert(BankAccountsCompanion::insert(id, id, now));
  bankAccountsDao(db).insertSnapshot("fresh", 1000, localMs(2024, 6, 1, 8));
  bankAccountsDao(db).insertSnapshot("snapped", 1000, localMs(2024, 6, 11, 20));
  addBill("debit", 5, std::nullopt, QString("fresh"));
  addBill("held", 5, std::nullopt, QString("snapped"));
  addBill("check", 5, std::nullopt, QString("fresh"));
  db.customStatement("UPDATE recurring_bills SET payment_method = 'check' WHERE id = 'check'");
  addBill("card", 5, QString("visa"), QString("fresh"));

  EXPECT_EQ(runner().createPendingForOverdueItems(now), 3);
  EXPECT_FALSE(db.selectOne<RecurringBillPayment>("WHERE bill_id = 'check'")) << "a check is the user's to write";
  struct Case {
    const char* bill;
    bool money;
    std::optional<QString> bankStatus;
  } cases[] = {{"debit", true, QString("pending")}, {"held", true, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bill);
    const auto p = db.selectOne<RecurringBillPayment>("WHERE bill_id = ? AND is_hidden = 0", {QString(c.bill)});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->status, "pending");
    ASSERT_EQ(p->linkedExpenseId.has_value(), c.money);
    if (!c.money) continue;
    const auto e = db.selectOne<Expense>("WHERE id = ?", {*p->linkedExpenseId});
    ASSERT_TRUE(e);
    EXPECT_EQ(e->merchant, "Power");
    EXPECT_DOUBLE_EQ(e->amount, 80);
    EXPECT_EQ(e->date, localMs(2024, 6, 5));
    EXPECT_EQ(e->bankAccountId, p->paidFromAccountId);
    EXPECT_EQ(e->bankStatus, c.bankStatus);
    EXPECT_EQ(e->categoryId, "bills-fixed");
  }
  // The schedule reads the payment's status from its money.
  QHash<QString, QString> derived;
  for (const RecurringBillPayment& p : recurringBillsDao(db).paymentsForMonth(month)) derived[p.billId] = p.status;
  EXPECT_EQ(derived.value("debit"), "pending");
  EXPECT_EQ(derived.value("held"), "posted");
  EXPECT_EQ(runner().createPendingForOverdueItems(now + 3'600'000), 0) << "once a month";

  // The user logs the debit, linked to the bill: one payment, one expense.
  const auto moneyOf = [&](const char* bill) {
    return db.customSelect("SELECT COUNT(*), COALESCE(SUM(e.amount), 0) FROM recurring_bill_payments p "
                           "JOIN expenses e ON e.id = p.linked_expense_id AND e.is_hidden = 0 "
                           "WHERE p.bill_id = ? AND p.is_hidden = 0",
                           {QString(bill)})
        .front();
  };
  const QString logged = expensesDao(db).insertExpense(80, QString("fresh"), QString("bills-fixed"),
                                                       localMs(2024, 6, 5), "Power", {});
  BillPaymentInput paid = usersPayment("debit", "fresh", "bank_account", logged);
  recurringBillsDao(db).markAsPaid(paid);
  const QueryRow debit = moneyOf("debit");
  EXPECT_EQ(debit.at(0).toInteger(), 1);
  EXPECT_DOUBLE_EQ(debit.at(1).toReal(), 80);
  EXPECT_EQ(recurringBillsDao(db).paymentsForMonth(month).size(), 3u);

  // A second payment of the user's replaces none of theirs.
  paid.linkedExpenseId = expensesDao(db).insertExpense(80, QString("fresh"), QString("bills-fixed"),
                                                       localMs(2024, 6, 6), "Power", {});
  recurringBillsDao(db).markAsPaid(paid);
  EXPECT_EQ(moneyOf("debit").at(0).toInteger(), 2);
}

// An auto debit paid by card is charged to the card as it came due: the
// payment links a pending charge of the card, which the card's figures
// count; a balance the card owed after the due day holds the debit, so it
// is charged no second time. A payment the user records by card takes the
// place of the start's row and its charge, once; a charge the statement
// billed, or the user's own pending payment, is never taken back.
TEST_F(OverdueTest, AnAutoDebitByCardChargesTheCardOnceAndARecordedPaymentReplacesTheCharge) {
  const qint64 now = localMs(2024, 6, 12, 9);
  const qint64 month = localMs(2024, 6, 1);
  for (const char* card : {"visa", "held"}) db.insert(CreditCardsCompanion::insert(card, card, now));
  auto balance = CcChargesCompanion::insert("ob", "held", "Opening Balance", 500.0, localMs(2024, 6, 8, 12), now);
  db.insert(balance);
  addBill("card", 5, QString("visa"), QString("A"));
  addBill("heldByBalance", 5, QString("held"));
  const auto owed = [&](const char* card) {
    return db
        .customSelect(
            "SELECT COALESCE(SUM(amount), 0) FROM cc_charges WHERE card_id = ? AND is_hidden = 0 "
            "AND status IN ('pending', 'billed')",
            {QString(card)})
        .front()
        .at(0)
        .toReal();
  };

  EXPECT_EQ(runner().createPendingForOverdueItems(now), 2);
  const auto p = db.selectOne<RecurringBillPayment>("WHERE bill_id = 'card' AND is_hidden = 0");
  ASSERT_TRUE(p && p->linkedExpenseId);
  EXPECT_EQ(p->paidFromAccountType, "credit_card");
  const auto c = db.selectOne<CcCharge>("WHERE id = ?", {*p->linkedExpenseId});
  ASSERT_TRUE(c);
  EXPECT_EQ(c->cardId, "visa");
  EXPECT_EQ(c->merchant, "Power");
  EXPECT_DOUBLE_EQ(c->amount, 80);
  EXPECT_EQ(c->chargeDate, localMs(2024, 6, 5));
  EXPECT_EQ(c->status, "pending");
  EXPECT_EQ(c->categoryId, "bills-fixed");
  EXPECT_FALSE(c->subscriptionId);
  EXPECT_DOUBLE_EQ(owed("visa"), 80);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM recurring_bill_payments p WHERE bill_id = 'heldByBalance' "
                   "AND status = 'pending' AND linked_expense_id IS NULL"),
            1);
  EXPECT_DOUBLE_EQ(owed("held"), 500) << "the balance owed holds the debit";
  QHash<QString, QString> derived;
  for (const RecurringBillPayment& row : recurringBillsDao(db).paymentsForMonth(month))
    derived[row.billId] = row.status;
  EXPECT_EQ(derived.value("card"), "pending");
  EXPECT_EQ(runner().createPendingForOverdueItems(now + 3'600'000), 0) << "once a month";

  // The user logs the charge on the card, linked to the bill, as the card's
  // charge form does: one payment, one charge.
  const auto userCharge = [&](const QString& id, const QString& status) {
    auto mine = CcChargesCompanion::insert(id, "visa", "Power", 80.0, localMs(2024, 6, 5), now);
    mine.status = status;
    db.insert(mine);
    BillPaymentInput paid = usersPayment("card", "visa", "credit_card", id);
    paid.paidFromLabel = QString("visa");
    paid.status = QString("pending");
    recurringBillsDao(db).markAsPaid(paid);
  };
  userCharge("mine", "pending");
  EXPECT_TRUE(hidden("cc_charges", c->id));
  EXPECT_DOUBLE_EQ(owed("visa"), 80);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM recurring_bill_payments WHERE bill_id = 'card' AND is_hidden = 0"), 1);
  // A second payment of the user's takes back none of theirs.
  userCharge("again", "pending");
  EXPECT_FALSE(hidden("cc_charges", "mine"));
  EXPECT_DOUBLE_EQ(owed("visa"), 160);

  // Billed by a statement, the start's charge is the card's to keep.
  db.customStatement("DELETE FROM recurring_bill_payments WHERE bill_id = 'card'");
  db.customStatement("DELETE FROM cc_charges WHERE card_id = 'visa'");
  EXPECT_EQ(runner().createPendingForOverdueItems(now), 1);
  db.customStatement("UPDATE cc_charges SET status = 'billed' WHERE card_id = 'visa'");
  EXPECT_EQ(recurringBillsDao(db).retireStartsPayment("card", month), 0);
  EXPECT_DOUBLE_EQ(owed("visa"), 80);
}

// The user's own row of a subscription's month takes the place of the
// pending row the start wrote for it, in the same write, and removing the
// user's row gives back exactly what it set aside. Only the start's row of
// that subscription and month, as the start wrote it, is set aside.
TEST_F(OverdueTest, TheUsersChargeOfASubscriptionsMonthReplacesTheStartsRowAndItsRemovalGivesItBack) {
  const qint64 now = localMs(2024, 6, 12, 9);
  clock.set(now);
  db.insert(CreditCardsCompanion::insert("visa", "Visa", now));
  addAccount("A", "Checking");
  struct Case {
    const char* sub;
    bool onCard;           // the subscription's payer, and where the user logs the row
    const char* linkedTo;  // the subscription the user's row is linked to
    int userDay;           // the user's row's date: June, or May when negative
    const char* startsRowChange;  // SQL on the start's row before the user's row is written
    bool replaces;
  };
  const Case cases[] = {
      {"cardCharge", true, "cardCharge", 3, nullptr, true},
      {"bankExpense", false, "bankExpense", 4, nullptr, true},
      {"otherMonth", true, "otherMonth", -3, nullptr, false},
      {"otherSub", true, "elsewhere", 3, nullptr, false},
      {"billed", true, "billed", 3, "UPDATE cc_charges SET status = 'billed' WHERE id = ?", false},
      {"edited", false, "edited", 3, "UPDATE expenses SET amount = 12, last_modified = last_modified + 1 WHERE id = ?",
       false},
  };
  addSub("elsewhere", "monthly", 3, std::nullopt, std::nullopt);
  for (const Case& c : cases)
    addSub(c.sub, "monthly", 3, c.onCard ? std::optional<QString>("visa") : std::nullopt,
           c.onCard ? std::nullopt : std::optional<QString>("A"));
  ASSERT_EQ(runner().createPendingForOverdueItems(now), int(std::size(cases)));

  // What the card and the account count for a subscription's June, by SQL.
  const auto counted = [&](const QString& sub) {
    return db
        .customSelect("SELECT (SELECT COALESCE(SUM(amount), 0) FROM cc_charges WHERE subscription_id = ?1 AND "
                      "is_hidden = 0 AND charge_date >= ?2 AND charge_date < ?3) + (SELECT COALESCE(SUM(amount), 0) "
                      "FROM expenses WHERE subscription_id = ?1 AND is_hidden = 0 AND date >= ?2 AND date < ?3)",
                      {sub, localMs(2024, 6, 1), localMs(2024, 7, 1)})
        .front()
        .at(0)
        .toReal();
  };
  const auto startsRow = [&](const Case& c) {
    return text(QString("SELECT transaction_link_id FROM subscription_charges WHERE subscription_id = ? AND "
                        "billing_month = ?"),
                {QString(c.sub), localMs(2024, 6, 1)});
  };
  // The user's row, logged and linked as the charge and expense forms do.
  const auto write = [&](const Case& c) {
    const qint64 date = c.userDay > 0 ? localMs(2024, 6, c.userDay, 8) : localMs(2024, 5, -c.userDay, 8);
    if (c.onCard) {
      NewCcCharge charge;
      charge.cardId = "visa";
      charge.amount = 9.99;
      charge.chargeDate = date;
      charge.merchant = "Streamly";
      charge.status = "pending";
      const QString id = creditCardsDao(db).insertCharge(charge);
      subscriptionsDao(db).linkCcCharge(id, c.linkedTo);
      return id;
    }
    const QString id = expensesDao(db).insertExpense(9.99, QString("A"), std::nullopt, date, "Streamly", {});
    subscriptionsDao(db).linkExpense(id, c.linkedTo);
    return id;
  };
  const auto remove = [&](const Case& c, const QString& id) {
    if (c.onCard) creditCardsDao(db).hideCharge(id);
    else expensesDao(db).archiveExpense(id);
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.sub);
    const QString starts = startsRow(c);
    ASSERT_FALSE(starts.isEmpty());
    if (c.startsRowChange) db.customStatement(c.startsRowChange, {starts});
    const double before = counted(c.sub);
    const QString mine = write(c);
    EXPECT_EQ(hidden(c.onCard ? "cc_charges" : "expenses", starts), c.replaces);
    const bool mineInJune = c.userDay > 0 && QString(c.linkedTo) == c.sub;
    EXPECT_DOUBLE_EQ(counted(c.sub), c.replaces ? 9.99 : before + (mineInJune ? 9.99 : 0));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM subscription_charges WHERE subscription_id = ? AND billing_month = ? AND "
                     "is_hidden = 0 AND transaction_link_id = ?",
                     {QString(c.sub), localMs(2024, 6, 1), c.replaces ? mine : starts}),
              1);
    if (!c.replaces) continue;

    // A second row of the user's sets aside none of the first.
    const QString again = write(c);
    EXPECT_FALSE(hidden(c.onCard ? "cc_charges" : "expenses", mine));
    EXPECT_DOUBLE_EQ(counted(c.sub), 2 * 9.99);
    remove(c, again);
    EXPECT_TRUE(hidden(c.onCard ? "cc_charges" : "expenses", starts)) << "that removal gives nothing back";

    // Removing the user's row brings back the start's row and its mark, once.
    clock.advance(60'000);
    remove(c, mine);
    EXPECT_FALSE(hidden(c.onCard ? "cc_charges" : "expenses", starts));
    EXPECT_DOUBLE_EQ(counted(c.sub), 9.99);
    EXPECT_EQ(startsRow(c), starts);
    EXPECT_EQ(runner().createPendingForOverdueItems(clock.now()), 0);
    // Brought back as written, it is replaced again by the next row the user logs.
    write(c);
    EXPECT_TRUE(hidden(c.onCard ? "cc_charges" : "expenses", starts));
    EXPECT_DOUBLE_EQ(counted(c.sub), 9.99);
  }
}

// A month the user logged twice, the first row removed: the second still
// charges the month, takes its mark and keeps the start's row aside; its own
// removal then gives the start's row back, once.
TEST_F(OverdueTest, TheFirstOfTwoRowsOfAMonthRemovedLeavesTheMarkWithTheSecond) {
  const qint64 now = localMs(2024, 6, 12, 9);
  clock.set(now);
  db.insert(CreditCardsCompanion::insert("visa", "Visa", now));
  addAccount("A", "Checking");
  for (const bool onCard : {true, false}) {
    SCOPED_TRACE(onCard ? "card" : "account");
    const QString sub = onCard ? "twiceOnCard" : "twiceOnAccount";
    addSub(sub, "monthly", 3, onCard ? std::optional<QString>("visa") : std::nullopt,
           onCard ? std::nullopt : std::optional<QString>("A"));
    ASSERT_EQ(runner().createPendingForOverdueItems(clock.now()), 1);
    const char* table = onCard ? "cc_charges" : "expenses";
    const QString starts =
        text(QString("SELECT transaction_link_id FROM subscription_charges WHERE subscription_id = ?"), {sub});
    const auto june = [&] {
      return db
          .customSelect(QString("SELECT COALESCE(SUM(amount), 0) FROM %1 WHERE subscription_id = ?1 AND is_hidden = 0 "
                                "AND %2 >= ?2 AND %2 < ?3")
                            .arg(table, onCard ? "charge_date" : "date"),
                        {sub, localMs(2024, 6, 1), localMs(2024, 7, 1)})
          .front()
          .at(0)
          .toReal();
    };
    const auto write = [&](int day) {
      if (onCard) {
        NewCcCharge c;
        c.cardId = "visa";
        c.amount = 9.99;
        c.chargeDate = localMs(2024, 6, day, 8);
        c.merchant = "Streamly";
        c.status = "pending";
        const QString id = creditCardsDao(db).insertCharge(c);
        subscriptionsDao(db).linkCcCharge(id, sub);
        return id;
      }
      const QString id = expensesDao(db).insertExpense(9.99, QString("A"), std::nullopt, localMs(2024, 6, day, 8),
                                                       "Streamly", {});
      subscriptionsDao(db).linkExpense(id, sub);
      return id;
    };
    const auto remove = [&](const QString& id) {
      clock.advance(60'000);
      if (onCard) creditCardsDao(db).hideCharge(id);
      else expensesDao(db).archiveExpense(id);
    };
    const auto markedBy = [&] {
      return text(QString("SELECT transaction_link_id FROM subscription_charges WHERE subscription_id = ? AND "
                          "is_hidden = 0"),
                  {sub});
    };
    const QString first = write(4);
    const QString second = write(5);
    EXPECT_TRUE(hidden(table, starts));
    EXPECT_DOUBLE_EQ(june(), 2 * 9.99);
    EXPECT_EQ(markedBy(), first);

    remove(first);
    EXPECT_TRUE(hidden(table, starts)) << "the second row still charges June";
    EXPECT_DOUBLE_EQ(june(), 9.99);
    EXPECT_EQ(markedBy(), second);

    remove(second);
    EXPECT_FALSE(hidden(table, starts));
    EXPECT_DOUBLE_EQ(june(), 9.99);
    EXPECT_EQ(markedBy(), starts);
    EXPECT_EQ(runner().createPendingForOverdueItems(clock.now()), 0);
  }
}
