/*
 * Exercises the income DAO: what is left to spend from a paycheck, the breakdown of what falls due
 * until the next one, received money, known income sources and predicted paychecks. Paychecks,
 * bills and received rows are written through the DAO or straight into the tables, and results are
 * compared with figures worked out by hand. For past sources and predictions, a second and simpler
 * calculation over every row serves as the yardstick, so those queries can be made faster without
 * changing their answers. Safe to spend and the breakdown are also checked against each other,
 * since both must see the same bills in the same span.
 */
#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <tuple>

#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/schedule_source_reads.h"
#include "daos_accounts/dao_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class IncomeTest : public DaoTest {
 protected:
  IncomeDao& dao = incomeDao(db);
  // Gross equals net here, so these rows cannot reveal a mix-up of the two; the past sources test
  // below uses different figures for that.
  IncomePeriodInput period(const std::optional<QString>& source, qint64 payDate, double net = 1000) {
    IncomePeriodInput p;
    p.incomeSource = source;
    p.incomeType = "salary";
    p.gross = net;
    p.net = net;
    p.payDate = payDate;
    return p;
  }
  // The id doubles as the bill's name, which is how the breakdown test recognizes its labels. The
  // bill starts out with just a day of the month; weekly, yearly and daily ones are switched over
  // by SQL afterwards.
  void bill(const QString& id, double amount, int day, const QString& type = "bill") {
    auto b = RecurringBillsCompanion::insert(id, id, amount, day, "bank", 1, 1);
    b.type = type;
    db.insert(b);
  }
  MoneyReceivedData received(const QString& id) { return *dao.getMoneyReceivedById(id); }
};

TEST_F(IncomeTest, SafeZoneRules) {
  EXPECT_FALSE(dao.computeSafeZone().hasIncome);
  // No prediction ahead: the latest paycheck counts.
  const QString p = dao.insertIncomePeriod(period({}, localMs(2024, 5, 15), 1000));
  // Written later but paid earlier: the pay date picks the latest paycheck, not the order of
  // writing.
  dao.insertIncomePeriod(period({}, localMs(2024, 4, 15), 9999));
  bill("rent", 600, 1);
  bill("move", 5000, 1, "transfer");  // planned transfers do not count
  db.dao<AppConfigDao>().setValue("savings_transfer_target", QStringLiteral("250"));
  addExpense("spent", 40, localMs(2024, 6, 1));
  addExpense("lastMonth", 400, localMs(2024, 5, 31, 23));
  // Transfers between own accounts are not spending, so this row must stay out of the month's 40
  // once it has its category.
  addExpense("xfer", 4000, localMs(2024, 6, 1));
  db.customStatement("UPDATE expenses SET category_id = 'internal-transfer' WHERE id = 'xfer'");
  SafeZoneResult z = dao.computeSafeZone();
  EXPECT_TRUE(z.hasIncome);
  EXPECT_EQ(z.income, 1000.0);
  EXPECT_EQ(z.billsTotal, 600.0);
  EXPECT_EQ(z.savingsTarget, 250.0);
  // 1000 - 600 - 250 = 150. The 40 already spent is reported beside it and not taken off.
  EXPECT_EQ(z.safeToSpend, 150.0);
  EXPECT_EQ(z.spentThisMonth, 40.0);
  // A predicted paycheck ahead wins; bills above income clamp to 0.
  db.customStatement("UPDATE income_periods SET next_expected_date = ?, net = 500 WHERE id = ?",
                     {localMs(2024, 6, 14), p});
  z = dao.computeSafeZone();
  EXPECT_EQ(z.income, 500.0);
  // The bills alone (600) already exceed the 500, so the difference would be negative.
  EXPECT_EQ(z.safeToSpend, 0.0);
  ASSERT_TRUE(dao.getLatestPrediction());
  // The paycheck names no source, so its income type stands in as the name.
  EXPECT_EQ(dao.getLatestPrediction()->source, "salary");
}

// The paycheck against what falls due from its pay date until the next one,
// the figures worked out by hand from the rows.
TEST_F(IncomeTest, SafeZoneSetsThePaycheckAgainstItsOwnSpan) {
  // The day passed to bill() is a mere filler here; once the frequency is weekly, the weekday
  // decides, with 1 for Monday.
  const auto everyWeek = [&](const QString& id, double amount, int weekday) {
    bill(id, amount, 1);
    db.customStatement("UPDATE recurring_bills SET frequency = 'weekly', day_of_week = ? WHERE id = ?", {weekday, id});
  };
  const auto everyYear = [&](const QString& id, double amount, int day, int month) {
    bill(id, amount, day);
    db.customStatement("UPDATE recurring_bills SET frequency = 'yearly', month_of_year = ? WHERE id = ?", {month, id});
  };
  db.dao<AppConfigDao>().setValue("savings_transfer_target", QStringLiteral("300"));

  // Monthly: paid 4,000 on 31 May, the next on 30 June; rent and a phone come
  // once whatever their days: 4,000 − 1,500 − 80 − 300 = 2,120.
  const QString monthly = dao.insertIncomePeriod(period({}, localMs(2024, 5, 31, 9), 4000));
  // The span includes the pay date and ends before the next one. The phone's day 31 falls on 31
  // May and would fall on 30 June again, so counting the end day would charge it twice.
  db.customStatement("UPDATE income_periods SET next_expected_date = ? WHERE id = ?", {localMs(2024, 6, 30, 9), monthly});
  bill("rent", 1500, 1);
  bill("phone", 80, 31);
  SafeZoneResult z = dao.computeSafeZone();
  EXPECT_EQ(z.income, 4000.0);
  EXPECT_EQ(z.billsTotal, 1580.0);
  EXPECT_EQ(z.savingsTarget, 300.0);
  EXPECT_EQ(z.safeToSpend, 2120.0);

  // Bi-weekly: 2,000 on Friday 24 May, the next on 7 June. Rent on 1 June, the
  // gym on Mondays 27 May and 3 June, insurance only in March, the phone on
  // 31 May; the target for 14 of May's 31 days.
  db.customStatement("DELETE FROM income_periods", {}, {"income_periods"});
  // The bills above stay in place; the old paycheck is gone, so this one is the sole candidate.
  const QString biWeekly = dao.insertIncomePeriod(period({}, localMs(2024, 5, 24, 9), 2000));
  db.customStatement("UPDATE income_periods SET next_expected_date = ? WHERE id = ?", {localMs(2024, 6, 7, 9), biWeekly});
  everyWeek("gym", 50, 1);
  everyYear("insurance", 1200, 10, 3);
  z = dao.computeSafeZone();
  EXPECT_EQ(z.income, 2000.0);
  EXPECT_DOUBLE_EQ(z.billsTotal, 1500 + 2 * 50 + 80);
  // A span shorter than a month bears its share of the monthly target, by the length of the pay
  // date's month: 300 * 14 / 31 is about 135.48, which leaves about 184.52 to spend.
  EXPECT_DOUBLE_EQ(z.savingsTarget, 300 * 14.0 / 31);
  EXPECT_DOUBLE_EQ(z.safeToSpend, 2000 - 1680 - 300 * 14.0 / 31);

  // The span after it: Mondays 10 and 17 June, nothing else.
  db.customStatement("UPDATE income_periods SET pay_date = ?, next_expected_date = ?",
                     {localMs(2024, 6, 7, 9), localMs(2024, 6, 21, 9)}, {"income_periods"});
  z = dao.computeSafeZone();
  EXPECT_DOUBLE_EQ(z.billsTotal, 2 * 50);
  // The pay date is now in June, so the divisor is 30: the share is 140 and 2000 - 100 - 140 =
  // 1760 remains.
  EXPECT_DOUBLE_EQ(z.safeToSpend, 2000 - 100 - 300 * 14.0 / 30);
}

// The breakdown of a paycheck lists each time a bill falls due from its pay
// date until the next one, dated off a calendar here; its bills add up to
// what safe to spend sets the same paycheck against, worked out by hand.
TEST_F(IncomeTest, BreakdownListsEveryOccurrenceOfThePaychecksSpan) {
  bill("rent", 1500, 1);
  bill("phone", 80, 31);   // the last day of a shorter month
  bill("gym", 50, 1);      // every Monday
  bill("insurance", 1200, 10);  // 10 March only
  bill("coffee", 3, 1);    // every day
  // A planned transfer is listed in the breakdown but adds nothing to the bills total.
  bill("plan", 40, 25, "transfer");
  // Due on the 5th, these two would show up in the longer spans; one is hidden and the other
  // inactive below, and either is enough to keep a bill out.
  bill("gone", 999, 5);
  bill("paused", 999, 5);
  db.customStatement("UPDATE recurring_bills SET frequency = 'weekly', day_of_week = 1 WHERE id = 'gym'");
  db.customStatement("UPDATE recurring_bills SET frequency = 'yearly', month_of_year = 3 WHERE id = 'insurance'");
  db.customStatement("UPDATE recurring_bills SET frequency = 'daily' WHERE id = 'coffee'");
  db.customStatement("UPDATE recurring_bills SET is_hidden = 1 WHERE id = 'gone'");
  db.customStatement("UPDATE recurring_bills SET is_active = 0 WHERE id = 'paused'");
  auto sub = SubscriptionsCompanion::insert("s1", "Stream", 9, 1);
  // Day 31 falls on the last day of a shorter month, as for the phone. Subscriptions are listed
  // too, but stay out of the bills total.
  sub.billingDay = std::optional<qint64>(31);
  db.insert(sub);
  auto later = SubscriptionsCompanion::insert("s2", "Later", 5, 1);
  later.nextBillingDate = std::optional<qint64>(localMs(2026, 1, 1));  // outside every span: not listed
  db.insert(later);

  struct Case {
    const char* name;
    QDate pay;
    // Left empty when no next paycheck is known; the span then runs for one month from the pay
    // date.
    std::optional<QDate> next;
    QStringList dated;  // label@date, coffee left out
    // The daily bill comes once a day, so this is also the length of the span: from 31 January up
    // to but without 28 February is 28 days.
    int coffeeDays;
    // Recurring bills alone, without the plan and the subscription: for the first span 1500 + 80 +
    // 100 + 42 = 1722.
    double bills;
  } cases[] = {
      // Friday 24 May to Friday 7 June 2024.
      {"bi-weekly",
       {2024, 5, 24},
       QDate(2024, 6, 7),
       {"rent@2024-06-01", "phone@2024-05-31", "gym@2024-05-27", "gym@2024-06-03", "plan@2024-05-25",
        "Stream@2024-05-31"},
       14,
       1500 + 80 + 2 * 50 + 14 * 3},
      // Paid on the last day: the 31st of January is the phone's, February's
      // last day is the next paycheck's.
      {"monthly on the last day",
       {2025, 1, 31},
       QDate(2025, 2, 28),
       {"rent@2025-02-01", "phone@2025-01-31", "gym@2025-02-03", "gym@2025-02-10", "gym@2025-02-17",
        "gym@2025-02-24", "plan@2025-02-25", "Stream@2025-01-31"},
       28,
       1500 + 80 + 4 * 50 + 28 * 3},
      // No next pay date: a month on, so March and its insurance.
      {"a month on",
       {2025, 3, 1},
       std::nullopt,
       {"rent@2025-03-01", "phone@2025-03-31", "gym@2025-03-03", "gym@2025-03-10", "gym@2025-03-17",
        "gym@2025-03-24", "gym@2025-03-31", "insurance@2025-03-10", "plan@2025-03-25", "Stream@2025-03-31"},
       31,
       1500 + 80 + 5 * 50 + 1200 + 31 * 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One paycheck at a time, because safe to spend picks its own paycheck and has to land on the
    // one under test.
    db.customStatement("DELETE FROM income_periods", {}, {"income_periods"});
    // Clears the payment of the previous round, whose fixed id is used again.
    db.customStatement("DELETE FROM recurring_bill_payments", {}, {"recurring_bill_payments"});
    // Rent already paid for the pay date's month: the paycheck still meets it.
    db.insert(RecurringBillPaymentsCompanion::insert("paid", "rent", 1500, 1,
                                                     localMs(c.pay.year(), c.pay.month(), 1), 1));
    // Paid at nine in the morning, while bills are dated at midnight. The span goes by whole days,
    // so a bill due on the pay date still belongs to it although its moment lies earlier.
    const QString id = dao.insertIncomePeriod(period({}, localMs(c.pay.year(), c.pay.month(), c.pay.day(), 9), 3000));
    if (c.next)
      db.customStatement("UPDATE income_periods SET next_expected_date = ? WHERE id = ?",
                         {localMs(c.next->year(), c.next->month(), c.next->day(), 9), id});
    // Read back after the SQL update, so that the span is built from the stored dates.
    const IncomePeriod paycheck = *dao.getIncomePeriodById(id);
    const auto items = dao.getPaycheckBreakdown(paySpanOf(paycheck.payDate, paycheck.nextExpectedDate));
    QStringList got;
    int coffee = 0;
    double bills = 0;
    for (const BreakdownItem& i : items) {
      const QDateTime due = QDateTime::fromMSecsSinceEpoch(i.dueMs);
      EXPECT_EQ(due.time(), QTime(0, 0)) << i.label.toStdString();
      // Summed before the daily bill is set aside below, since coffee is part of the total.
      if (i.type == BreakdownItemType::recurringBill) bills += i.amount;
      if (i.label == u"coffee") {
        // Demands consecutive days from the pay date on, so a missing, doubled or misplaced day
        // fails here and not just in the count.
        EXPECT_EQ(due.date(), c.pay.addDays(coffee));
        ++coffee;
        continue;
      }
      got << i.label + "@" + due.date().toString(Qt::ISODate);
    }
    // The order among different items is not under test.
    got.sort();
    QStringList expected = c.dated;
    expected.sort();
    EXPECT_EQ(got, expected);
    EXPECT_EQ(coffee, c.coffeeDays);
    EXPECT_DOUBLE_EQ(bills, c.bills);
    // Safe to spend sets the same paycheck (the only one) against the same total.
    EXPECT_DOUBLE_EQ(dao.computeSafeZone().billsTotal, c.bills);
  }
  // An empty span meets nothing.
  EXPECT_TRUE(dao.getPaycheckBreakdown({QDate(2025, 3, 1), QDate(2025, 3, 1)}).empty());
}

TEST_F(IncomeTest, MoneyReceivedCategoryRuleAndRename) {
  struct Case {
    const char* sourceType;
    std::optional<QString> chosen;
    std::optional<QString> stored;
  };
  // A transfer accepts a transfer category and otherwise falls back to internal-transfer; cashback
  // overrides whatever was chosen; a person's payment keeps the choice, even when there is none.
  for (const Case& c : {Case{"transfer", QStringLiteral("gifts"), QStringLiteral("internal-transfer")},
                        Case{"transfer", QStringLiteral("savings-transfers"), QStringLiteral("savings-transfers")},
                        Case{"cashback", QStringLiteral("gifts"), QStringLiteral("cashback")},
                        Case{"person", std::nullopt, std::nullopt}}) {
    MoneyReceivedInput in;
    in.source = "  Ann ";
    in.sourceType = c.sourceType;
    in.categoryId = c.chosen;
    in.amount = 5;
    const QString id = dao.insertMoneyReceived(in);
    EXPECT_EQ(received(id).categoryId, c.stored) << c.sourceType;
    EXPECT_EQ(received(id).source, "Ann");
  }
  // A person whose name differs in case alone, to show that renaming compares exactly.
  addReceived("lower", 1, 1);
  db.customStatement("UPDATE money_received SET source = 'ann', source_type = 'person' WHERE id = 'lower'");
  dao.renamePersonPayee("Ann", "  Annie ");
  // The loop stored four rows from Ann, three of them with other source types; those must keep
  // their name. The new name is trimmed before it is stored.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM money_received WHERE source = 'Annie'"), 1);  // person row only
  EXPECT_EQ(received("lower").source, "ann");
}

TEST_F(IncomeTest, RepaymentEditsAndArchiveFollowTheLoanGiven) {
  auto& loans = loansDao(db);
  const QString given = loans.insertLoanGiven("Sam", 500, 1, {}, {});
  LoanGivenRepaymentInput r;
  r.amount = 50;
  r.receivedDate = localMs(2024, 5, 1);
  // This id ties the repayment to a received row, so later edits of that row can find the loan.
  r.moneyReceivedId = QStringLiteral("mr-1");
  loans.logLoanGivenPayment(given, r);
  MoneyReceivedInput in;
  in.source = "Sam";
  in.sourceType = "transfer";
  in.categoryId = QStringLiteral("gifts");
  in.amount = 80;
  in.receivedDate = localMs(2024, 5, 2);
  dao.updateMoneyReceived("mr-1", in);
  // The link to the loan outranks the transfer rule, which would have stored internal-transfer for
  // this input.
  EXPECT_EQ(received("mr-1").categoryId, QString("loan-repayments"));
  // The balance is 500 - 80 = 420: the edited amount replaces the old 50 and is not added to it.
  EXPECT_EQ(loans.getLoanGivenById(given)->outstandingBalance, 420.0);
  dao.archiveMoneyReceived("mr-1");
  // Taking the repayment away restores the full sum lent.
  EXPECT_EQ(loans.getLoanGivenById(given)->outstandingBalance, 500.0);
}

TEST_F(IncomeTest, UpdateKeepsPeriodBoundsAndRefreshesPrediction) {
  dao.insertIncomePeriod(period(QStringLiteral("Acme"), localMs(2024, 5, 3)));
  // The second paycheck of the same source, 14 days after the first, gives the DAO a rhythm to
  // predict from. The period bounds are passed separately here and are not part of the input, so
  // an update has no new values for them.
  const QString id = dao.insertIncomePeriod(period(QStringLiteral("Acme"), localMs(2024, 5, 17)), localMs(2024, 5, 4), localMs(2024, 5, 17));
  const auto first = *dao.getIncomePeriodById(id);
  ASSERT_TRUE(first.nextExpectedDate);
  // Without a source the prediction is cleared; the bounds stay.
  dao.updateIncomePeriod(id, period({}, localMs(2024, 5, 17)));
  auto row = *dao.getIncomePeriodById(id);
  EXPECT_FALSE(row.nextExpectedDate);
  EXPECT_EQ(row.periodStart, localMs(2024, 5, 4));
  EXPECT_EQ(row.periodEnd, localMs(2024, 5, 17));
  // Clearing the date leaves the confidence as it was, so a confidence alone does not mean that a
  // prediction exists.
  EXPECT_EQ(row.predictionConfidence, first.predictionConfidence);
  // The source is trimmed before its history is looked up; with the blanks kept, no earlier Acme
  // paycheck would be found and the date could not return.
  dao.updateIncomePeriod(id, period(QStringLiteral(" Acme "), localMs(2024, 5, 17)));
  EXPECT_EQ(dao.getIncomePeriodById(id)->nextExpectedDate, first.nextExpectedDate);
}

TEST_F(IncomeTest, PostMoneyReceivedWithoutAmountKeepsIt) {
  addReceived("p", 12, 1);
  db.customStatement("UPDATE money_received SET status = 'pending' WHERE id = 'p'");
  // No amount means that the pending one was right; the date and the status change regardless.
  dao.postMoneyReceived("p", std::nullopt, 99);
  EXPECT_EQ(received("p").amount, 12.0);
  EXPECT_EQ(received("p").receivedDate, 99);
  EXPECT_EQ(received("p").status, "posted");
}

}  // namespace

namespace {

TEST_F(IncomeTest, PastSourcesTakeEachSourcesLatestPaycheckNewestFirst) {
  dao.insertIncomePeriod(period(QStringLiteral("Acme"), localMs(2024, 3, 1), 900));
  dao.insertIncomePeriod(period(QStringLiteral("Acme"), localMs(2024, 5, 1), 1100));
  dao.insertIncomePeriod(period(QStringLiteral("Side gig"), localMs(2024, 4, 1), 300));
  // This row and the next have the latest visible pay dates, yet without a name there is no source
  // to offer.
  dao.insertIncomePeriod(period(QStringLiteral(""), localMs(2024, 6, 1), 50));
  dao.insertIncomePeriod(period({}, localMs(2024, 6, 2), 60));
  const QString hidden = dao.insertIncomePeriod(period(QStringLiteral("Acme"), localMs(2024, 6, 1), 5000));
  db.customStatement("UPDATE income_periods SET is_hidden = 1 WHERE id = ?", {hidden}, {"income_periods"});
  const std::vector<IncomePrefill> sources = dao.getPastIncomeSources();
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0].incomeSource, QStringLiteral("Acme"));
  EXPECT_DOUBLE_EQ(sources[0].net, 1100);
  EXPECT_EQ(sources[1].incomeSource, QStringLiteral("Side gig"));
}

// Each named source's latest visible paycheck (by pay date, then edit, then
// the later written row), the latest first: worked out here from every row.
TEST_F(IncomeTest, PastSourcesMatchEachNamesLatestVisibleRowWorkedOutByHand) {
  struct Row {
    const char* id;
    std::optional<QString> source;
    qint64 payDate;
    // Stored as last_modified, the second key after the pay date.
    qint64 edited;
    bool hidden;
    double net;
  };
  struct Case {
    const char* what;
    std::vector<Row> rows;
  };
  // A typed empty value, so that the rows below can hold a missing source beside the empty string;
  // both mean unnamed.
  const std::optional<QString> none;
  const auto name = [](const char* n) { return std::optional<QString>(QString::fromUtf8(n)); };
  // Each case aims at one way a grouped query can go wrong. In the tie between names the order
  // must be Mid (edited at 6), Able and Zed (both at 5, Able written later), then Old, whose later
  // edit does not make up for its earlier pay date.
  const std::vector<Case> cases = {
      {"nothing named", {{"a", none, 10, 1, false, 1}, {"b", name(""), 20, 1, false, 2}}},
      {"the newest row hidden",
       {{"a", name("Acme"), 10, 1, false, 1},
        {"b", name("Acme"), 30, 1, true, 2},
        {"c", name("Acme"), 20, 1, false, 3}}},
      {"a name with only hidden rows between two others",
       {{"a", name("Alpha"), 10, 1, false, 1},
        {"b", name("Beta"), 40, 1, true, 2},
        {"c", name("Gamma"), 20, 1, false, 3}}},
      {"same day: the later edit wins",
       {{"a", name("Acme"), 10, 5, false, 1},
        {"b", name("Acme"), 10, 9, false, 2},
        {"c", name("Acme"), 10, 7, false, 3}}},
      {"same day and edit: the later written row wins",
       {{"a", name("Acme"), 10, 5, false, 1}, {"b", name("Acme"), 10, 5, false, 2}}},
      {"ties between names",
       {{"a", name("Zed"), 10, 5, false, 1},
        {"b", name("Able"), 10, 5, false, 2},
        {"c", name("Mid"), 10, 6, false, 3},
        {"d", name("Old"), 5, 9, false, 4}}},
      {"names that share a start, case and a blank",
       {{"a", name("Acme"), 10, 1, false, 1},
        {"b", name("Acme Corp"), 20, 1, false, 2},
        {"c", name("acme"), 30, 1, false, 3},
        {"d", name(" "), 40, 1, false, 4},
        {"e", name("Acme"), 50, 1, true, 5},
        {"f", name("\u00c9cole"), 5, 1, false, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db.customStatement("DELETE FROM income_periods");
    for (const Row& r : c.rows) {
      // Gross is net + 100, so swapped columns would show.
      auto p =
          IncomePeriodsCompanion::insert(QString::fromLatin1(r.id), r.net + 100, r.net, "salary", r.payDate, r.edited);
      p.incomeSource = r.source;
      // An account of its own for each row tells which row the result was taken from, even where
      // two rows share dates.
      p.bankAccountId = std::optional<QString>(QStringLiteral("acct-") + QString::fromLatin1(r.id));
      db.insert(p);
      if (r.hidden)
        db.customStatement("UPDATE income_periods SET is_hidden = 1 WHERE id = ?", {QString::fromLatin1(r.id)});
    }
    struct Latest {
      QString source;
      // The rowid stands for the order of writing, as the table is emptied before each case and
      // filled row by row.
      qint64 payDate, edited, rowid;
      double net, gross;
      QString account;
    };
    QMap<QString, Latest> bySource;
    for (const QueryRow& r :
         db.customSelect("SELECT rowid, income_source, pay_date, last_modified, is_hidden, net, gross, bank_account_id "
                         "FROM income_periods")) {
      const std::optional<QString> source = r.textOrNull("income_source");
      // A name made of a single blank is not empty and counts as a source; Acme and acme are two
      // different ones.
      if (!source || source->isEmpty() || r.integer("is_hidden") != 0) continue;
      const Latest l{*source,       r.integer("pay_date"), r.integer("last_modified"), r.integer("rowid"),
                     r.real("net"), r.real("gross"),       r.text("bank_account_id")};
      auto it = bySource.find(*source);
      // Tuples compare field by field: the edit time matters at equal pay dates, and the rowid
      // when both are equal.
      if (it == bySource.end() || std::tie(l.payDate, l.edited, l.rowid) > std::tie(it->payDate, it->edited, it->rowid))
        bySource[*source] = l;
    }
    // Iterating a QMap yields its values rather than pairs, so this copies the chosen rows in
    // order of name; the sort below puts the latest first.
    std::vector<Latest> expected(bySource.begin(), bySource.end());
    std::sort(expected.begin(), expected.end(), [](const Latest& a, const Latest& b) {
      return std::tie(a.payDate, a.edited, a.rowid) > std::tie(b.payDate, b.edited, b.rowid);
    });
    const std::vector<IncomePrefill> got = dao.getPastIncomeSources();
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].incomeSource, expected[i].source) << i;
      EXPECT_EQ(got[i].net, expected[i].net) << i;
      EXPECT_EQ(got[i].gross, expected[i].gross) << i;
      EXPECT_EQ(got[i].incomeType, QStringLiteral("salary")) << i;
      EXPECT_EQ(got[i].bankAccountId, std::optional<QString>(expected[i].account)) << i;
    }
  }
  // Seeks through the index by source: no walk of every paycheck.
  QStringList plan;
  // Asks SQLite how it would run the DAO's own statement, so the check follows that statement when
  // it changes.
  for (const QueryRow& r : db.customSelect(QStringLiteral("EXPLAIN QUERY PLAN ") + IncomeDao::pastIncomeSourcesSql()))
    plan << r.text(QStringLiteral("detail"));
  const QString joined = plan.join(u'\n');
  EXPECT_TRUE(joined.contains(QLatin1String("idx_income_periods_source_latest"))) << joined.toStdString();
  // Covers both wordings of the plan, with and without the word TABLE. A scan that walks a whole
  // index is refused as well, because its line starts the same way.
  EXPECT_FALSE(joined.contains(QRegularExpression(QStringLiteral("SCAN (TABLE )?income_periods\\b"))))
      << joined.toStdString();
}

}  // namespace

namespace {

// The predicted paychecks worked out from every paycheck and preset, row by
// row: per source (its text, else its type), the latest predicted date and
// the latest pay date over its visible paychecks outside active presets,
// named by its newest visible paycheck; kept while the prediction lies ahead.
QList<schedule::PredictedPaycheckInput> predictedFromEveryRow(AppDatabase& db) {
  // A preset must be active and visible to take its paychecks out of the prediction; rows of a
  // paused or hidden preset count like any other.
  QSet<QString> activePresets;
  for (const PaycheckPreset& p : db.select<PaycheckPreset>(""))
    if (p.isActive && !p.isHidden) activePresets.insert(p.id);
  // Gathers one source's figures during the pass over the rows.
  struct Source {
    std::optional<qint64> next;
    std::optional<qint64> last;
    // Points into rows below, which must therefore outlive the sources and stay unchanged while
    // they are in use.
    const IncomePeriod* newest = nullptr;
  };
  const std::vector<IncomePeriod> rows = db.select<IncomePeriod>("");
  std::map<QString, Source> sources;
  for (const IncomePeriod& r : rows) {
    if (r.isHidden) continue;
    // Rows without a source are grouped by type, so a source whose text equals a type shares a
    // group with them.
    const QString source = r.incomeSource && !r.incomeSource->isEmpty() ? *r.incomeSource : r.incomeType;
    Source& s = sources[source];
    // Runs before the preset check: a paycheck of an active preset can still lend its id and net
    // amount to the source, though its dates do not count. Equal pay dates are settled by the
    // larger id.
    if (!s.newest || std::tie(r.payDate, r.id) > std::tie(s.newest->payDate, s.newest->id)) s.newest = &r;
    if (r.presetId && activePresets.contains(*r.presetId)) continue;
    // The current row's own date stands in while no earlier one is known, so the first comparison
    // needs no special case.
    if (r.nextExpectedDate) s.next = std::max(s.next.value_or(*r.nextExpectedDate), *r.nextExpectedDate);
    s.last = std::max(s.last.value_or(r.payDate), r.payDate);
  }
  QList<schedule::PredictedPaycheckInput> out;
  for (const auto& [name, s] : sources)
    if (s.next && s.last && *s.next > *s.last)
      out.append({s.newest->id, name, s.newest->net, QDateTime::fromMSecsSinceEpoch(*s.next)});
  // Equal dates would come out in no fixed order, so the steps of the test below give their
  // sources different predicted dates.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.nextDate < b.nextDate; });
  return out;
}

}  // namespace

// Only sources with a predicted date are grouped; what comes out is what
// every row worked through one by one gives, through each kind of paycheck.
TEST_F(IncomeTest, PredictedPaychecksMatchTheWholeHistoryGrouped) {
  const qint64 day = 86'400'000;
  const qint64 base = localMs(2024, 1, 5);
  // Writes the row directly and not through the DAO, whose insert would work out a next date
  // itself; here it must be exactly the one given.
  auto pay = [&](const QString& id, const std::optional<QString>& source, const QString& type, qint64 date,
                 std::optional<qint64> next, double net = 1000, std::optional<QString> preset = {}) {
    auto p = IncomePeriodsCompanion::insert(id, net, net, type, date, clock.now());
    p.incomeSource = source;
    p.nextExpectedDate = next;
    p.presetId = preset;
    db.insert(p);
  };
  // Both flags are set freely, so that a preset can be active and hidden at once, as gone is
  // below.
  auto preset = [&](const QString& id, bool active, bool hidden) {
    auto p = PaycheckPresetsCompanion::insert(id, id, 2000.0, clock.now(), clock.now());
    p.isActive = qint64(active);
    p.isHidden = qint64(hidden);
    db.insert(p);
  };
  preset("active", true, false);
  preset("paused", false, false);
  preset("gone", true, true);
  struct Step {
    const char* name;
    std::function<void()> write;
  };
  // Steps build on each other, as nothing is deleted in between. Each comparison therefore covers
  // the whole history so far, and a new kind of row must not disturb the sources already there.
  const Step steps[] = {
      {"none at all", [] {}},
      {"history without predictions",
       [&] {
         // No row has a next date, so the group salary must not appear, however long its history
         // grows.
         for (int i = 0; i < 30; ++i) pay(QStringLiteral("h%1").arg(i), {}, "salary", base + i * 14 * day, {});
       }},
      {"a source with a prediction ahead",
       [&] {
         pay("acme1", QString("Acme"), "salary", base, base + 14 * day, 1200);
         // A paycheck without a prediction in the middle does not break the group; the latest
         // predicted date, day 42, still lies past the latest pay date, day 28.
         pay("acme2", QString("Acme"), "salary", base + 14 * day, {}, 1300);
         pay("acme3", QString("Acme"), "salary", base + 28 * day, base + 42 * day, 1400);
       }},
      {"a prediction a paycheck has met",
       [&] {
         pay("met1", QString("Met"), "salary", base, base + 14 * day);
         // Paid on day 20, after the predicted day 14: the prediction is used up and the source
         // drops out.
         pay("met2", QString("Met"), "salary", base + 20 * day, {});
       }},
      {"an empty source text falls back to the type",
       [&] { pay("bonus1", QString(""), "bonus", base + 3 * day, base + 90 * day, 700); }},
      {"a back-dated entry holds the newest prediction",
       [&] {
         // The newest paycheck has no prediction, but the older row predicts day 60, which is past
         // day 40. The source stays, with the id and net amount of late1 and the date of late2.
         pay("late1", QString("Late"), "salary", base + 40 * day, {});
         pay("late2", QString("Late"), "salary", base + 10 * day, base + 60 * day);
       }},
      {"rows of an active preset do not count",
       [&] {
         pay("pre1", QString("Preset"), "salary", base, base + 200 * day, 900, QString("active"));
         pay("pre2", QString("Paused"), "salary", base, base + 210 * day, 900, QString("paused"));
         pay("pre3", QString("Gone"), "salary", base, base + 220 * day, 900, QString("gone"));
       }},
      {"a hidden paycheck does not count",
       [&] {
         pay("hid1", QString("Hidden"), "salary", base, base + 230 * day);
         db.customStatement("UPDATE income_periods SET is_hidden = 1 WHERE id = 'hid1'");
         // If it counted, this hidden row would move Acme from day 42 to day 400 and bring its net
         // down to 1.
         pay("hid2", QString("Acme"), "salary", base + 300 * day, base + 400 * day, 1);
         db.customStatement("UPDATE income_periods SET is_hidden = 1 WHERE id = 'hid2'");
       }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.write();
    // Compares the whole lists: ids, names, amounts, dates and order.
    EXPECT_EQ(readPredictedPaychecks(db), predictedFromEveryRow(db));
  }
  const QList<schedule::PredictedPaycheckInput> last = readPredictedPaychecks(db);
  QStringList names;
  for (const auto& p : last) names << p.name;
  // Pins the outcome by hand, in case both calculations share a mistake. Sorted by predicted day:
  // 42, 60, 90, 210 and 220. Met, Preset and Hidden are absent, each for the reason its step
  // gives.
  EXPECT_EQ(names, (QStringList{"Acme", "Late", "bonus", "Paused", "Gone"}));
}
