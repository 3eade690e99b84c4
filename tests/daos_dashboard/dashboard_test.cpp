#include "daos_accounts/dao_fixture.h"

namespace cw::test {
namespace {

class DashboardTest : public DaoTest {
 protected:
  DashboardDao& dash = dashboardDao(db);
  const qint64 created = localMs(2024, 1, 1);

  void addAccount(const QString& id, bool inTab = true, bool hidden = false) {
    auto a = BankAccountsCompanion::insert(id, id + "-name", created);
    a.includeInTab = qint64(inTab ? 1 : 0);
    a.isHidden = qint64(hidden ? 1 : 0);
    db.insert(a);
  }
  void addCard(const QString& id, bool inTab = true) {
    auto c = CreditCardsCompanion::insert(id, id + "-card", created);
    c.includeInTab = qint64(inTab ? 1 : 0);
    db.insert(c);
  }
  void addCharge(const QString& id, qint64 date, double amount = 10, const QString& status = "pending",
                 const std::optional<QString>& subscription = {}) {
    auto ch = CcChargesCompanion::insert(id, "card", "m", amount, date, created);
    ch.status = status;
    ch.subscriptionId = subscription;
    db.insert(ch);
  }
  void addBill(const QString& id, qint64 day, const QString& type = "bill") {
    auto b = RecurringBillsCompanion::insert(id, id, 50, day, "bank", created, created);
    b.type = type;
    db.insert(b);
  }
  void addBillPayment(const QString& id, const QString& bill, qint64 month, const QString& status) {
    auto p = RecurringBillPaymentsCompanion::insert(id, bill, 50, month, month, created);
    p.status = status;
    db.insert(p);
  }
  void addSubscription(const QString& id, const QString& cycle, std::optional<qint64> day,
                       std::optional<qint64> next = {}) {
    auto s = SubscriptionsCompanion::insert(id, id, 9.99, created);
    s.billingCycle = cycle;
    s.billingDay = day;
    s.nextBillingDate = next;
    db.insert(s);
  }
  template <class Item>
  static QStringList ids(const std::vector<Item>& items) {
    QStringList out;
    for (const Item& i : items) out << i.id;
    return out;
  }
};

// A bill is due on its day of the month, or on the month's last day when the
// month is shorter, as the Schedule dates it; a day of 0 or below is the 1st.
// It is coming up until its day is over and late from the next day on, in
// its month, as the Schedule rates it; the next month's date comes up too.
TEST_F(DashboardTest, ABillIsDueOnItsDayOrTheMonthsLastAndMovesFromUpcomingToOverdue) {
  addBill("late", 31);
  addBill("zero", 0);
  const qint64 june30 = localMs(2024, 6, 30);
  auto upcoming = dash.upcomingRecurringBills(localMs(2024, 6, 29, 12));
  ASSERT_EQ(ids(upcoming), (QStringList{"late", "zero"}));
  EXPECT_EQ(upcoming.front().dueDateMs, june30) << "June has no 31st";
  EXPECT_EQ(upcoming.back().dueDateMs, localMs(2024, 7, 1)) << "July's date, two days on";
  EXPECT_EQ(ids(dash.overdueRecurringBills(localMs(2024, 6, 29, 12))), QStringList{"zero"});

  // All of its own day it is due, not late.
  const qint64 lateThatDay = june30 + 23 * 3'600'000;
  EXPECT_EQ(ids(dash.upcomingRecurringBills(lateThatDay)), (QStringList{"late", "zero"}));
  EXPECT_EQ(ids(dash.overdueRecurringBills(lateThatDay)), QStringList{"zero"});

  // The due day in months of each length, the last day worked out by hand.
  struct Case {
    int year, month, day, dueOn;
  } cases[] = {{2024, 7, 31, 31}, {2024, 2, 30, 29}, {2023, 2, 29, 28}, {2024, 4, 31, 30}, {2024, 9, 29, 29}, {2024, 9, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1-%2 day %3").arg(c.year).arg(c.month).arg(c.day).toStdString());
    db.customStatement("DELETE FROM recurring_bills");
    addBill("b", c.day);
    db.customStatement("UPDATE recurring_bills SET created_at = ?1", {localMs(2020, 1, 1)});  // before every case
    const auto items = dash.upcomingRecurringBills(localMs(c.year, c.month, 2));
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front().dueDateMs, localMs(c.year, c.month, c.dueOn));
    const QDate after = QDate(c.year, c.month, c.dueOn).addDays(1);
    const auto overdue = dash.overdueRecurringBills(localMs(after.year(), after.month(), after.day(), 12));
    if (after.month() != c.month) {
      EXPECT_TRUE(overdue.empty()) << "a month gone by is not logged, not late";
      continue;
    }
    ASSERT_EQ(overdue.size(), 1u);
    EXPECT_EQ(overdue.front().dueDateMs, localMs(c.year, c.month, c.dueOn));
  }
}

// Home calls a bill late exactly where the Schedule does: a payment row of
// the month, pending (the start's own) or posted or skipped, settles it; a
// hidden one settles nothing. Each month counts its own rows: a bill paid
// for June still comes up on its July date.
TEST_F(DashboardTest, ABillIsLateOnHomeOnlyWhileTheScheduleCallsItOverdue) {
  addBill("rent", 5);
  const qint64 now = localMs(2024, 6, 10, 9);
  const qint64 month = localMs(2024, 6, 1);
  Deliveries<std::vector<OverdueBillItem>> seen;
  auto sub = dash.watchOverdueRecurringBills(now, seen.sink());
  pumpEvents();
  ASSERT_EQ(ids(seen.values.back()), QStringList{"rent"});

  struct Step {
    const char* what;
    const char* sql;
    bool late;
  } steps[] = {
      {"the start's pending row", "INSERT INTO recurring_bill_payments (id, bill_id, amount_paid, date_paid, "
                                  "billing_month, status, last_modified) VALUES ('p1', 'rent', 50, ?1, ?1, 'pending', ?1)",
       false},
      {"posted", "UPDATE recurring_bill_payments SET status = 'posted' WHERE id = 'p1'", false},
      {"hidden", "UPDATE recurring_bill_payments SET is_hidden = 1 WHERE id = 'p1'", true},
      {"a skip", "INSERT INTO recurring_bill_payments (id, bill_id, amount_paid, date_paid, billing_month, status, "
                 "last_modified) VALUES ('p2', 'rent', 0, ?1, ?1, 'skipped', ?1)",
       false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const QString sql = QString::fromLatin1(step.sql);
    db.customStatement(sql, sql.contains(u'?') ? SqlParams{month} : SqlParams{}, {"recurring_bill_payments"});
    pumpEvents();
    EXPECT_EQ(seen.values.back().empty(), !step.late);
    EXPECT_EQ(dash.overdueRecurringBills(now).empty(), !step.late);
  }
  addBillPayment("old", "rent", localMs(2024, 5, 1), "posted");
  EXPECT_TRUE(dash.upcomingRecurringBills(localMs(2024, 6, 2)).empty()) << "June's date is settled";
  const auto july = dash.upcomingRecurringBills(localMs(2024, 6, 28, 9));
  ASSERT_EQ(ids(july), QStringList{"rent"});
  EXPECT_EQ(july.front().dueDateMs, localMs(2024, 7, 5));
  addBillPayment("early", "rent", localMs(2024, 7, 1), "posted");
  EXPECT_TRUE(dash.upcomingRecurringBills(localMs(2024, 6, 28, 9)).empty()) << "July paid early";
}

TEST_F(DashboardTest, UpcomingBillsListEachCardOnceOnItsDueDayWithBillExpensesFirstFiveByDate) {
  addCard("card");
  addCard("nodue");
  addCard("paidoff");
  db.customStatement("UPDATE credit_cards SET due_day = 15 WHERE id IN ('card', 'paidoff')");
  addAccount("acc");
  const qint64 now = localMs(2024, 6, 1, 12);
  // Billed in June: on the statement closing 15 June, due 15 July.
  for (int i = 6; i >= 1; --i) addCharge(QStringLiteral("c%1").arg(i), now + i * DashboardDao::kDayMs, 10, "billed");
  // Billed in May: on the statement closing 15 May, due 15 June.
  addCharge("billed-sub", localMs(2024, 5, 10, 12), 5, "billed", QStringLiteral("sub"));
  addCharge("paid", now + 60'000, 5, "paid");
  auto nodue = CcChargesCompanion::insert("n1", "nodue", "m", 40, now, created);
  db.insert(nodue);
  for (int i = 0; i < 5; ++i) {
    auto e = ExpensesCompanion::insert(QStringLiteral("bill-exp%1").arg(i), "Power Co", 80,
                                       now + (3 + i) * DashboardDao::kDayMs + 1, created);
    e.categoryId = QStringLiteral("bills-fixed");
    e.bankAccountId = QStringLiteral("acc");
    db.insert(e);
  }

  const auto items = dash.upcomingBills(now, now + DashboardDao::kUpcomingWindowMs);
  // What the 15th asks for (the May charge, not the paid one) as one payment
  // on that day; a card without a due day or owing nothing has none.
  EXPECT_EQ(ids(items), (QStringList{"bill-exp0", "bill-exp1", "bill-exp2", "bill-exp3", "bill-exp4"}));
  const auto cards = dash.cardPaymentsDue(now, now + DashboardDao::kUpcomingWindowMs);
  ASSERT_EQ(ids(cards), QStringList{"card"});
  EXPECT_EQ(cards.front().label, "card-card");
  EXPECT_DOUBLE_EQ(cards.front().amount, 5);
  EXPECT_EQ(cards.front().dueDateMs, localMs(2024, 6, 15));
  EXPECT_EQ(cards.front().linkedCardId, QStringLiteral("card"));
  EXPECT_FALSE(cards.front().reducesTab);
  EXPECT_EQ(items.front().source, UpcomingBillSource::expense);
  EXPECT_EQ(items.front().accountName, "acc-name");
  // Within the first five by date, the card comes in on its day.
  db.customStatement("UPDATE expenses SET date = date + 20 * 86400000 WHERE id IN ('bill-exp3', 'bill-exp4')");
  EXPECT_EQ(ids(dash.upcomingBills(now, now + DashboardDao::kUpcomingWindowMs)),
            (QStringList{"bill-exp0", "bill-exp1", "bill-exp2", "card", "bill-exp3"}));

  // On the due day it is due today; the day after, the May charge is late
  // since that day and the June ones are owed on next month's.
  EXPECT_EQ(dash.cardPaymentsDue(localMs(2024, 6, 15, 18), localMs(2024, 7, 30)).front().dueDateMs,
            localMs(2024, 6, 15));
  EXPECT_TRUE(dash.overdueCcCharges(localMs(2024, 6, 15, 18)).empty());
  const qint64 after = localMs(2024, 6, 16, 9);
  const auto parts = dash.cardPaymentsDue(after, localMs(2024, 7, 30));
  ASSERT_EQ(parts.size(), 2);
  EXPECT_EQ(parts[0].dueDateMs, localMs(2024, 6, 15));
  EXPECT_DOUBLE_EQ(parts[0].amount, 5);
  EXPECT_EQ(parts[1].dueDateMs, localMs(2024, 7, 15));
  EXPECT_DOUBLE_EQ(parts[1].amount, 6 * 10);
  const auto late = dash.overdueCcCharges(after);
  ASSERT_EQ(ids(late), QStringList{"card"});
  EXPECT_EQ(late.front().dueDateMs, localMs(2024, 6, 15));
  EXPECT_DOUBLE_EQ(late.front().amount, 5);
  EXPECT_EQ(late.front().linkedCardId, QStringLiteral("card"));
  // Home's coming bills hold only the rest.
  const auto coming = dash.upcomingBills(after, localMs(2024, 7, 30));
  const auto card = std::find_if(coming.begin(), coming.end(), [](const auto& i) { return i.id == "card"; });
  ASSERT_NE(card, coming.end());
  EXPECT_EQ(card->dueDateMs, localMs(2024, 7, 15));
  EXPECT_DOUBLE_EQ(card->amount, 6 * 10);
  EXPECT_EQ(std::count_if(coming.begin(), coming.end(), [](const auto& i) { return i.id == "card"; }), 1);
  // Paid in full, the billed charge leaves nothing late.
  db.customStatement("UPDATE cc_charges SET paid_amount = 5 WHERE id = 'billed-sub'");
  EXPECT_TRUE(dash.overdueCcCharges(after).empty());
  EXPECT_EQ(dash.cardPaymentsDue(after, localMs(2024, 7, 30)).size(), 1);
  db.customStatement("UPDATE cc_charges SET paid_amount = NULL WHERE id = 'billed-sub'");
  // A due day past the month's end is its last day.
  db.customStatement("UPDATE credit_cards SET due_day = 31 WHERE id = 'card'");
  EXPECT_EQ(dash.cardPaymentsDue(localMs(2024, 6, 2), localMs(2024, 7, 30)).front().dueDateMs, localMs(2024, 6, 30));

  // No charge is late by itself.
  EXPECT_TRUE(dash.overdueCcCharges(now + 10 * DashboardDao::kDayMs).empty());
}

// A subscription is dated as the Schedule dates it: every billing date of
// its cycle in the month, a day the month lacks being its last. It is due
// all of its own day, late from the next day on in its month, and coming up
// on its next date, in the next month once this month's have passed.
TEST_F(DashboardTest, SubscriptionDatesFollowTheirCycleAsTheScheduleDatesThem) {
  addCard("card");
  addSubscription("weekly", "weekly", 3);  // Wednesdays: June 5, 12, 19, 26; July 3
  addSubscription("monthly", "monthly", 31);
  addSubscription("today", "monthly", 7);
  addSubscription("annual-past", "annual", 15, localMs(2024, 5, 20));  // billed in May only
  addSubscription("annual-none", "annual", std::nullopt);
  addSubscription("annual-soon", "annual", std::nullopt, localMs(2024, 6, 9));
  db.customStatement("UPDATE subscriptions SET linked_card_id = 'card' WHERE id = 'monthly'");

  const qint64 friday = localMs(2024, 6, 7, 23);
  const auto overdue = dash.overdueSubscriptions(friday);
  ASSERT_EQ(ids(overdue), QStringList{"weekly"});
  EXPECT_EQ(overdue.front().dueDateMs, localMs(2024, 6, 5));

  const auto upcoming = dash.upcomingSubscriptions(friday, friday + DashboardDao::kUpcomingWindowMs);
  ASSERT_EQ(ids(upcoming), (QStringList{"today", "annual-soon", "weekly", "monthly"}));
  EXPECT_EQ(upcoming[0].dueDateMs, localMs(2024, 6, 7)) << "due all of its own day";
  EXPECT_EQ(upcoming[2].dueDateMs, localMs(2024, 6, 12)) << "its next date only";
  EXPECT_EQ(upcoming[3].dueDateMs, localMs(2024, 6, 30)) << "June has no 31st: its last day";
  EXPECT_EQ(upcoming[3].accountName, "card-card");
  EXPECT_FALSE(upcoming[0].accountName);

  // Paid this month by a charge of the 5th: June's dates up to today are
  // paid, and what comes up is each one's next date, July's included.
  addCharge("weekly-paid", localMs(2024, 6, 5), 9.99, "pending", QString("weekly"));
  addCharge("today-paid", localMs(2024, 6, 7), 9.99, "pending", QString("today"));
  const qint64 lateJune = localMs(2024, 6, 28, 9);
  EXPECT_EQ(ids(dash.overdueSubscriptions(lateJune)), QStringList{"annual-soon"}) << "its day has passed unpaid";
  QHash<QString, qint64> next;
  for (const UpcomingBillItem& i : dash.upcomingSubscriptions(lateJune, lateJune + DashboardDao::kUpcomingWindowMs))
    next.insert(i.id, i.dueDateMs);
  EXPECT_EQ(next.value("weekly"), localMs(2024, 7, 3));
  EXPECT_EQ(next.value("today"), localMs(2024, 7, 7));
  EXPECT_EQ(next.value("monthly"), localMs(2024, 6, 30));
  EXPECT_EQ(next.size(), 3);
}

// Home calls a subscription late exactly where the Schedule does: a linked
// row dated in the month pays it whatever its status (the start's pending
// expense or card charge included), and so does a skip of the date or a
// balance its card owed after the date. What it owes is one line, late
// since its earliest date, for every late date.
TEST_F(DashboardTest, ASubscriptionIsLateOnHomeOnlyWhileTheScheduleCallsItOverdue) {
  addCard("card");
  const qint64 now = localMs(2024, 6, 10, 9);
  const qint64 month = localMs(2024, 6, 1);
  const auto startsExpense = [&](qint64 date) {
    auto e = ExpensesCompanion::insert("exp", "stream", 9.99, date, created);
    e.subscriptionId = QStringLiteral("stream");
    e.status = QStringLiteral("pending");
    db.insert(e);
    auto link = SubscriptionChargesCompanion::insert("sc", "stream", month, created);
    link.transactionLinkId = QStringLiteral("exp");
    db.insert(link);
  };
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool late;
  };
  const std::vector<Case> cases = {
      {"nothing recorded", [] {}, true},
      {"the start's pending expense", [&] { startsExpense(localMs(2024, 6, 2)); }, false},
      {"a pending card charge", [&] { addCharge("ch", localMs(2024, 6, 2), 9.99, "pending", QString("stream")); },
       false},
      {"last month's charge", [&] { startsExpense(localMs(2024, 5, 31)); }, true},
      {"a removed expense",
       [&] {
         startsExpense(localMs(2024, 6, 2));
         db.customStatement("UPDATE expenses SET is_hidden = 1");
       },
       true},
      {"the date skipped",
       [&] {
         db.insert(
             ScheduleSkipsCompanion::insert("sk", "subscription", "stream", localMs(2024, 6, 2), created, created));
       },
       false},
      {"held by the card's balance owed of the 5th",
       [&] {
         db.customStatement("UPDATE subscriptions SET linked_card_id = 'card'");
         auto ob = CcChargesCompanion::insert("ob", "card", "Opening Balance", 300.0, localMs(2024, 6, 5, 12), created);
         db.insert(ob);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* table : {"subscriptions", "expenses", "cc_charges", "subscription_charges", "schedule_skips"})
      db.customStatement(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    addSubscription("stream", "monthly", 2);
    c.arrange();
    const auto overdue = dash.overdueSubscriptions(now);
    EXPECT_EQ(ids(overdue), c.late ? QStringList{"stream"} : QStringList{});
    if (c.late) {
      EXPECT_EQ(overdue.front().dueDateMs, localMs(2024, 6, 2));
    }
  }

  // A weekly one no one pays, two Mondays late: one line since the 3rd.
  for (const char* table : {"subscriptions", "cc_charges"})
    db.customStatement(QStringLiteral("DELETE FROM ") + QLatin1String(table));
  addSubscription("stream", "monthly", 2);
  addSubscription("gym", "weekly", 1);
  const auto gym = dash.overdueSubscriptions(localMs(2024, 6, 12, 9));
  ASSERT_EQ(ids(gym), (QStringList{"stream", "gym"}));
  EXPECT_EQ(gym.back().dueDateMs, localMs(2024, 6, 3));
  EXPECT_NEAR(gym.back().amount, 2 * 9.99, 1e-9);
}

TEST_F(DashboardTest, ScheduledTransfersFollowTheirFrequencyAndSettlement) {
  addAccount("checking", true);
  addAccount("savings", false);
  addAccount("other", true);
  addBill("weekly", 1, "transfer");
  db.customStatement(
      "UPDATE recurring_bills SET frequency = 'weekly', day_of_week = 1, from_account_id = 'checking', "
      "to_account_id = 'savings' WHERE id = 'weekly'");
  const qint64 now = localMs(2024, 6, 12, 9);  // Mondays: 3, 10, 17, 24
  // A real transfer settles the 3rd; the overdue run's placeholder does not settle the 10th.
  db.insert(BankTransfersCompanion::insert("t1", "checking", "savings", "e1", "r1", localMs(2024, 6, 4), 50, created));
  auto placeholder =
      BankTransfersCompanion::insert("t2", "checking", "savings", "", "", localMs(2024, 6, 10), 50, created);
  placeholder.sourceRecurringBillId = QStringLiteral("weekly");
  placeholder.isPending = qint64{1};
  db.insert(placeholder);
  db.customStatement("UPDATE bank_transfers SET source_recurring_bill_id = 'weekly'");

  // Missed before missed transfers are tracked: passed, as the schedule shows it.
  EXPECT_TRUE(dash.overdueScheduledTransfers(now).empty());
  appConfigDao(db).setValue(QStringLiteral("transfers_pending_since"), QString::number(localMs(2024, 6, 1)));
  auto overdue = dash.overdueScheduledTransfers(now);
  ASSERT_EQ(overdue.size(), 1u);
  EXPECT_EQ(overdue.front().dueDateMs, localMs(2024, 6, 10));
  EXPECT_EQ(overdue.front().accountName, "savings-name");
  EXPECT_TRUE(overdue.front().reducesTab);

  db.insert(ScheduleSkipsCompanion::insert("sk", "transfer", "weekly", localMs(2024, 6, 10), created, created));
  EXPECT_TRUE(dash.overdueScheduledTransfers(now).empty());

  const auto upcoming = dash.upcomingScheduledTransfers(now);
  ASSERT_EQ(upcoming.size(), 1u);
  EXPECT_EQ(upcoming.front().dueDateMs, localMs(2024, 6, 17));

  // Between two counting accounts nothing leaves the balance; a hidden
  // source counts as a counting one.
  db.customStatement("UPDATE recurring_bills SET to_account_id = 'other'");
  EXPECT_FALSE(dash.upcomingScheduledTransfers(now).front().reducesTab);
  db.customStatement("UPDATE recurring_bills SET to_account_id = 'savings'");
  db.customStatement("UPDATE bank_accounts SET is_hidden = 1, include_in_tab = 0 WHERE id = 'checking'");
  EXPECT_TRUE(dash.upcomingScheduledTransfers(now).front().reducesTab);
}

TEST_F(DashboardTest, OverdueExpensesArePendingBills) {
  addAccount("acc");
  const qint64 now = localMs(2024, 6, 10);
  for (auto [id, status, category] : {std::tuple{"bill", "pending", "bills-fixed"},
                                      {"posted", "posted", "bills-fixed"},
                                      {"food", "pending", "food"}}) {
    auto e = ExpensesCompanion::insert(id, "Water", 30, localMs(2024, 6, 5), created);
    e.status = QString::fromLatin1(status);
    e.categoryId = QString::fromLatin1(category);
    e.bankAccountId = QStringLiteral("acc");
    db.insert(e);
  }
  const auto items = dash.overdueExpenses(now);
  ASSERT_EQ(ids(items), QStringList{"bill"});
  EXPECT_EQ(items.front().label, "Water");
  EXPECT_EQ(items.front().accountName, "acc-name");
}

// The nudge names what the card's standing says falls due within the week:
// a charge of 1 May is on the cycle closing on May's due day, due on June's.
TEST_F(DashboardTest, CardNudgeWordingAndTwentyFourHourDismissal) {
  addCard("card");
  const qint64 now = localMs(2024, 6, 12, 10);
  clock.set(now);
  addExpense("recent", 5, now);  // keeps "no_activity" quiet
  const auto dueOn = [&](qint64 dueDay) {
    db.customStatement("UPDATE credit_cards SET due_day = ?1", {dueDay});
  };
  addCharge("c", localMs(2024, 5, 1, 9), 10, "billed");
  const std::pair<qint64, const char*> cases[] = {{12, "today"}, {13, "tomorrow"}, {14, "in 2 days"}};
  for (auto [day, wording] : cases) {
    dueOn(day);
    const auto nudge = dash.getNudgeInfo();
    ASSERT_TRUE(nudge);
    EXPECT_EQ(nudge->id, "cc_due_soon");
    EXPECT_EQ(nudge->message, QStringLiteral("Your card-card has charges due %1.").arg(wording));
  }
  dueOn(19);  // exactly 7 days: not considered
  EXPECT_EQ(dash.getNudgeInfo(), std::nullopt);
  // Charges dated in the week are no due date: pending ones are not due, a
  // billed one of 13 June is due on 19 July.
  db.customStatement("DELETE FROM cc_charges");
  addCharge("c", now + 3600'000);
  addCharge("b", localMs(2024, 6, 13, 9), 10, "billed");
  EXPECT_EQ(dash.getNudgeInfo(), std::nullopt);
  dueOn(11);  // 11 June went by: late, Home's to pay now, no nudge
  db.customStatement("DELETE FROM cc_charges");
  addCharge("c", localMs(2024, 5, 1, 9), 10, "billed");
  EXPECT_EQ(dash.getNudgeInfo(), std::nullopt);

  dueOn(13);
  dash.dismissNudge("cc_due_soon");
  db.customStatement("UPDATE expenses SET last_modified = 0");
  clock.set(now + 1000);
  EXPECT_EQ(dash.getNudgeInfo()->id, "no_activity");
  clock.set(now + DashboardDao::kDayMs);
  EXPECT_EQ(dash.getNudgeInfo()->id, "cc_due_soon");

  appConfigDao(db).setValue("nudge_dismissed_cc_due_soon", QStringLiteral("soon"));
  EXPECT_FALSE(dash.isNudgeDismissed("cc_due_soon"));
}

TEST_F(DashboardTest, LowBalanceNudgeComparesTheLatestWithTheNinetyDayAverage) {
  const qint64 now = localMs(2024, 6, 12, 10);
  clock.set(now);
  addExpense("recent", 5, now);
  addAccount("acc");
  addAccount("ignored", false);
  EXPECT_EQ(dash.getNudgeInfo(), std::nullopt);  // no snapshots
  db.insert(BankSnapshotsCompanion::insert("old", "acc", 1300, localMs(2024, 5, 1), created));
  db.insert(BankSnapshotsCompanion::insert("other", "ignored", 10, localMs(2024, 6, 11), created));
  db.insert(BankSnapshotsCompanion::insert("latest", "acc", 700, localMs(2024, 6, 10), created));
  const auto nudge = dash.getNudgeInfo();  // average 1000, latest 700
  ASSERT_TRUE(nudge);
  EXPECT_EQ(nudge->id, "tab_lower_than_usual");
  EXPECT_EQ(nudge->message, "Your available balance is lower than usual. Review your recent spending.");
  db.customStatement("UPDATE bank_snapshots SET balance = 1250 WHERE id = 'old'");
  db.customStatement("UPDATE bank_snapshots SET balance = 750 WHERE id = 'latest'");
  EXPECT_EQ(dash.getNudgeInfo(), std::nullopt);  // 750 is not below 0.75 x 1000
}

// The latest-snapshot total against the walk over every snapshot it
// replaced: the same rows, added in the same order, to the last bit.
TEST_F(DashboardTest, LatestSnapshotTotalAgreesWithAWalkOverEverySnapshot) {
  const QString walk = QStringLiteral(
      "SELECT COALESCE(SUM(s.balance), 0) FROM bank_snapshots s "
      "JOIN bank_accounts a ON a.id = s.account_id AND a.is_hidden = 0 AND a.include_in_tab = 1 "
      "WHERE s.is_hidden = 0 AND s.snapshot_date = (SELECT MAX(s2.snapshot_date) FROM bank_snapshots s2 "
      "WHERE s2.account_id = s.account_id AND s2.is_hidden = 0)");
  struct Snap {
    const char* account;
    double balance;
    int day;
    bool hidden = false;
  };
  struct Case {
    const char* name;
    std::vector<Snap> snaps;  // inserted in this order
    double expected;
  };
  const std::vector<Case> cases = {
      {"no snapshot", {}, 0},
      {"the latest of each account", {{"a", 100, 1}, {"a", 40.5, 3}, {"b", 7, 2}, {"b", 9.25, 1}}, 47.5},
      {"two on the latest day both count", {{"a", 10, 3}, {"a", 5, 3}, {"a", 99, 2}}, 15},
      {"a hidden later one leaves the visible latest", {{"a", 10, 2}, {"a", 500, 4, true}}, 10},
      {"hidden and outside accounts do not count", {{"a", 1, 1}, {"gone", 1000, 1}, {"outside", 1000, 1}}, 1},
      // Row order c, a, b: (1 + 1e16) rounds to 1e16, so the sum is 0; in
      // account order it would be 1.
      {"added in row order", {{"c", 1, 1}, {"a", 1e16, 1}, {"b", -1e16, 1}}, 0},
  };
  addAccount("a");
  addAccount("b");
  addAccount("c");
  addAccount("gone", true, true);
  addAccount("outside", false);
  for (const Case& c : cases) {
    db.customStatement("DELETE FROM bank_snapshots");
    int n = 0;
    for (const Snap& x : c.snaps) {
      auto row = BankSnapshotsCompanion::insert(QStringLiteral("s%1").arg(n++), x.account, x.balance,
                                                localMs(2024, 6, x.day), created);
      row.isHidden = qint64(x.hidden ? 1 : 0);
      db.insert(row);
    }
    const double total = dash.latestCountedSnapshotTotal();
    EXPECT_EQ(total, c.expected) << c.name;
    EXPECT_EQ(total, db.customSelect(walk).front().at(0).toReal()) << c.name;
  }
}

TEST_F(DashboardTest, NoActivityNudgeWaitsForAFirstEntryThatGrewOld) {
  EXPECT_EQ(dash.getNudgeInfo(), std::nullopt) << "a new file has nothing to fall behind on";
  auto r = MoneyReceivedCompanion::insert("r", "Payer", 20, clock.now(), clock.now());
  db.insert(r);
  EXPECT_EQ(dash.getNudgeInfo(), std::nullopt);
  clock.advance(5 * DashboardDao::kDayMs + 1);
  const auto nudge = dash.getNudgeInfo();
  ASSERT_TRUE(nudge);
  EXPECT_EQ(nudge->id, "no_activity");
  EXPECT_EQ(nudge->message, "No transactions logged in 5 days. Staying current helps keep your balance accurate.");
  dash.dismissNudge("no_activity");
  EXPECT_EQ(dash.getNudgeInfo(), std::nullopt);
  clock.advance(DashboardDao::kDayMs - 1);
  EXPECT_EQ(dash.getNudgeInfo(), std::nullopt);
  clock.advance(1);
  EXPECT_TRUE(dash.getNudgeInfo());
}

TEST_F(DashboardTest, TabBreakdownRows) {
  EXPECT_TRUE(dash.getTabBreakdown().empty());
  addAccount("acc");
  addAccount("outside", false);
  addCard("card");
  addCard("outside-card", false);
  EXPECT_TRUE(dash.getTabBreakdown().empty());  // no snapshot yet
  const qint64 start = localMs(2024, 3, 1);
  db.insert(BankSnapshotsCompanion::insert("first", "acc", 1000, start, created));
  // An older figure counts no more: the latest is the balance.
  db.insert(BankSnapshotsCompanion::insert("older", "acc", 5000, localMs(2024, 2, 1), created));
  db.insert(BankSnapshotsCompanion::insert("out", "outside", 99, start, created));
  addExpense("before", 1, start - 1, QStringLiteral("acc"));
  addExpense("spent", 40, start + 1, QStringLiteral("acc"));
  addExpense("elsewhere", 7, start + 1, QStringLiteral("outside"));
  addExpense("no-account", 2, start + 1);
  addReceived("got", 300, start + 2, QStringLiteral("acc"));
  db.insert(IncomePeriodsCompanion::insert("pay", 600, 500, "salary", start + 3, created));
  auto transferIn = MoneyReceivedCompanion::insert("tin", "x", 111, start + 4, created);
  transferIn.transferId = QStringLiteral("t");
  db.insert(transferIn);

  // The transfer's incoming side has no outgoing side the balance counts:
  // it moves the balance, on a line of its own.
  const std::vector<TabBreakdownEntry> four{{TabEntryType::anchor, "Latest Snapshot", 1000},
                                            {TabEntryType::income, "Income", 800},
                                            {TabEntryType::expense, "Expenses", 42},
                                            {TabEntryType::transferIn, "Transfers In", 111}};
  EXPECT_EQ(dash.getTabBreakdown(), four);

  db.insert(CcPaymentsCompanion::insert("pay1", "card", 25, start + 5, created));
  db.insert(CcPaymentsCompanion::insert("pay2", "outside-card", 999, start + 5, created));
  addCharge("open", localMs(2023, 1, 1), 15, "billed");
  addCharge("paid", start + 6, 70, "paid");
  const auto rows = dash.getTabBreakdown();
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[4], (TabBreakdownEntry{TabEntryType::ccPayment, "CC Payments", 25}));
  EXPECT_EQ(rows[5], (TabBreakdownEntry{TabEntryType::ccCharge, "Active CC Charges", 15}));
  // By hand: 1000 + 800 − 42 + 111 − 25 − 15, the balance itself.
  EXPECT_DOUBLE_EQ(1000 + 800 - 42 + 111 - 25 - 15, balanceDao(db).trueAvailableBalance());
  // A credit larger than the open charges keeps the charges line, below zero,
  // so the rows still add up to the balance: 15 − 40 = −25 adds 25.
  addCharge("credit", start + 7, -40, "billed");
  const auto credited = dash.getTabBreakdown();
  ASSERT_EQ(credited.size(), 6u);
  EXPECT_EQ(credited[5], (TabBreakdownEntry{TabEntryType::ccCharge, "Active CC Charges", -25}));
  EXPECT_DOUBLE_EQ(1000 + 800 - 42 + 111 - 25 + 25, balanceDao(db).trueAvailableBalance());
}

// The sheet's rows add up to the balance it explains: the bank side of a
// recorded card payment leaves the account once, as the payment.
TEST_F(DashboardTest, TabBreakdownAddsUpToTheBalanceWithACardPaymentsBankSide) {
  addAccount("acc");
  addCard("card");
  const qint64 start = localMs(2024, 3, 1);
  db.insert(BankSnapshotsCompanion::insert("first", "acc", 1000, start, created));
  addExpense("spent", 40, start + 1, QStringLiteral("acc"));
  auto payment = CcPaymentsCompanion::insert("pay", "card", 25, start + 2, created);
  payment.sourceBankAccountId = QStringLiteral("acc");
  payment.bankPaymentStatus = QStringLiteral("confirmed");
  db.insert(payment);
  auto bankSide = ExpensesCompanion::insert("pay-bank", "Card payment", 25, start + 2, created);
  bankSide.bankAccountId = QStringLiteral("acc");
  bankSide.ccPaymentId = QStringLiteral("pay");
  bankSide.categoryId = QStringLiteral("cc-payments");
  db.insert(bankSide);
  addCharge("open", start + 3, 15, "billed");

  double total = 0;
  for (const TabBreakdownEntry& e : dash.getTabBreakdown())
    total += (e.type == TabEntryType::anchor || e.type == TabEntryType::income) ? e.amount : -e.amount;
  EXPECT_DOUBLE_EQ(total, 1000 - 40 - 25 - 15);
  EXPECT_DOUBLE_EQ(total, balanceDao(db).trueAvailableBalance());
}

TEST_F(DashboardTest, MonthlyNetGroupsByLocalMonth) {
  clock.set(localMs(2024, 3, 15, 12));  // after the March change to summer time
  addAccount("acc");
  addReceived("late-jan", 100, localMs(2024, 1, 31, 23, 30), QStringLiteral("acc"));  // February in UTC
  addReceived("too-old", 999, localMs(2023, 8, 31, 23), QStringLiteral("acc"));
  addExpense("feb", 30, localMs(2024, 2, 10), QStringLiteral("acc"));
  addReceived("mar", 5, localMs(2024, 3, 10, 12), QStringLiteral("acc"));
  db.customStatement("UPDATE money_received SET source_type = 'bank_interest' WHERE id IN ('late-jan', 'mar')");
  addReceived("mar-pay", 50, localMs(2024, 3, 11), QStringLiteral("acc"));
  addExpense("other-account", 10, localMs(2024, 3, 11), QStringLiteral("x"));
  const std::vector<MonthlyNet> net{{2024, 1, 100}, {2024, 2, -30}, {2024, 3, 55}};
  EXPECT_EQ(dash.getMonthlyNetForAccount("acc"), net);
  const std::vector<MonthlyNet> interest{{2024, 1, 100}, {2024, 3, 5}};
  EXPECT_EQ(dash.getMonthlyInterestForAccount("acc"), interest);
  // Interest a statement or the form records ("interest") counts as the
  // bank's own does, in the monthly figure and as the ledger's interest row.
  addReceived("mar-statement", 2, localMs(2024, 3, 12), QStringLiteral("acc"));
  db.customStatement("UPDATE money_received SET source_type = 'interest' WHERE id = 'mar-statement'");
  EXPECT_EQ(dash.getMonthlyInterestForAccount("acc"), (std::vector<MonthlyNet>{{2024, 1, 100}, {2024, 3, 7}}));
  std::map<QString, bool> markedInterest;
  for (const AccountTransaction& t : dashboardAccountTx(db).allAccountTransactions("acc", 50))
    markedInterest[t.id] = t.isInterest;
  EXPECT_EQ(markedInterest, (std::map<QString, bool>{{"late-jan", true},
                                                     {"too-old", false},
                                                     {"feb", false},
                                                     {"mar", true},
                                                     {"mar-pay", false},
                                                     {"mar-statement", true}}));
  addReceived("sep", 1, localMs(2023, 9, 1), QStringLiteral("acc"));  // the window's first day
  EXPECT_EQ(dash.getMonthlyNetForAccount("acc").front(), (MonthlyNet{2023, 9, 1}));
}

TEST_F(DashboardTest, ReconciliationStatusAndMonthSummary) {
  const qint64 start = localMs(2024, 6, 1), end = localMs(2024, 7, 1);
  EXPECT_EQ(dash.reconciliationStatus(start, end), 0);
  for (int i = 0; i < 10; ++i) {
    addExpense(QStringLiteral("e%1").arg(i), 10, start + i);
    if (i >= 3)
      db.customStatement("UPDATE expenses SET category_id = 'food' WHERE id = ?1", {QStringLiteral("e%1").arg(i)});
  }
  EXPECT_EQ(dash.reconciliationStatus(start, end), 1);
  db.customStatement("UPDATE expenses SET category_id = 'food'");
  EXPECT_EQ(dash.reconciliationStatus(start, end), 2);
  db.customStatement("UPDATE expenses SET category_id = NULL");
  EXPECT_EQ(dash.reconciliationStatus(start, end), 0);

  db.insert(IncomePeriodsCompanion::insert("pay", 600, 500, "salary", start + 5, created));
  addReceived("gift", 20, start + 6);
  addExpense("july", 1000, end);
  const MonthSummary summary = dash.monthSummary(start, end);
  EXPECT_EQ(summary.earned, 520);
  EXPECT_EQ(dash.monthEarned(start, end), summary.earned);
  EXPECT_EQ(summary.spent, 100);
  EXPECT_EQ(summary.net(), 420);
  EXPECT_FALSE(dash.hasAnyData());
  addAccount("acc");
  EXPECT_TRUE(dash.hasAnyData());
}

// The newest edit of each kind of entry counts only while its row is
// visible: a hidden row edited today leaves the nudge to the older ones.
TEST_F(DashboardTest, NoActivityNudgeSkipsHiddenNewestEditsOfEveryKind) {
  const qint64 now = clock.now();
  const qint64 old = now - 6 * DashboardDao::kDayMs;
  auto r = MoneyReceivedCompanion::insert("r-old", "Payer", 20, old, old);
  db.insert(r);
  db.customStatement("UPDATE money_received SET last_modified = ?1", {old});
  const char* const tables[] = {"expenses", "income_periods", "cc_charges", "money_received"};
  for (const char* table : tables) {
    SCOPED_TRACE(table);
    const QString t = QString::fromLatin1(table);
    if (t == "expenses") addExpense("new", 5, now);
    if (t == "cc_charges") addCharge("new", now);
    if (t == "income_periods") db.insert(IncomePeriodsCompanion::insert("new", 1000, 1000, "salary", now, now));
    if (t == "money_received") db.insert(MoneyReceivedCompanion::insert("new", "Payer", 5, now, now));
    db.customStatement(QStringLiteral("UPDATE %1 SET last_modified = ?1 WHERE id = 'new'").arg(t), {now});
    EXPECT_EQ(dash.getNudgeInfo(), std::nullopt) << "a visible edit today";
    db.customStatement(QStringLiteral("UPDATE %1 SET is_hidden = 1 WHERE id = 'new'").arg(t));
    const auto nudge = dash.getNudgeInfo();
    ASSERT_TRUE(nudge);
    EXPECT_EQ(nudge->id, "no_activity");
  }
}

}  // namespace
}  // namespace cw::test
