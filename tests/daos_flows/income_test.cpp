#include "core/database/daos/app_config_dao.h"
#include "daos_accounts/dao_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class IncomeTest : public DaoTest {
 protected:
  IncomeDao& dao = incomeDao(db);
  IncomePeriodInput period(const std::optional<QString>& source, qint64 payDate, double net = 1000) {
    IncomePeriodInput p;
    p.incomeSource = source;
    p.incomeType = "salary";
    p.gross = net;
    p.net = net;
    p.payDate = payDate;
    return p;
  }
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
  dao.insertIncomePeriod(period({}, localMs(2024, 4, 15), 9999));
  bill("rent", 600, 1);
  bill("move", 5000, 1, "transfer");  // planned transfers do not count
  db.dao<AppConfigDao>().setValue("savings_transfer_target", QStringLiteral("250"));
  addExpense("spent", 40, localMs(2024, 6, 1));
  addExpense("lastMonth", 400, localMs(2024, 5, 31, 23));
  addExpense("xfer", 4000, localMs(2024, 6, 1));
  db.customStatement("UPDATE expenses SET category_id = 'internal-transfer' WHERE id = 'xfer'");
  SafeZoneResult z = dao.computeSafeZone();
  EXPECT_TRUE(z.hasIncome);
  EXPECT_EQ(z.income, 1000.0);
  EXPECT_EQ(z.billsTotal, 600.0);
  EXPECT_EQ(z.savingsTarget, 250.0);
  EXPECT_EQ(z.safeToSpend, 150.0);
  EXPECT_EQ(z.spentThisMonth, 40.0);
  // A predicted paycheck ahead wins; bills above income clamp to 0.
  db.customStatement("UPDATE income_periods SET next_expected_date = ?, net = 500 WHERE id = ?",
                     {localMs(2024, 6, 14), p});
  z = dao.computeSafeZone();
  EXPECT_EQ(z.income, 500.0);
  EXPECT_EQ(z.safeToSpend, 0.0);
  ASSERT_TRUE(dao.getLatestPrediction());
  EXPECT_EQ(dao.getLatestPrediction()->source, "salary");
}

TEST_F(IncomeTest, BreakdownDueDates) {
  const qint64 from = localMs(2024, 1, 20);
  const qint64 to = localMs(2024, 2, 10);
  bill("day31", 10, 31);    // dated the 28th
  bill("day5", 20, 5);      // next month's 5th
  bill("paid", 30, 25);
  bill("plan", 40, 25, "transfer");
  auto pay = RecurringBillPaymentsCompanion::insert("pp", "paid", 30, 1, localMs(2024, 1, 1), 1);
  db.insert(pay);
  auto sub = SubscriptionsCompanion::insert("s1", "Stream", 9, 1);
  sub.billingDay = std::optional<qint64>(22);
  sub.nextBillingDate = std::optional<qint64>(localMs(2024, 3, 1));  // outside: skipped
  db.insert(sub);
  const auto items = dao.getPaycheckBreakdown(from, to);
  QStringList got;
  for (const auto& i : items) got << QString("%1@%2").arg(i.label).arg(QDateTime::fromMSecsSinceEpoch(i.dueMs).date().toString(Qt::ISODate));
  got.sort();
  EXPECT_EQ(got, QStringList({"day31@2024-01-28", "day5@2024-02-05", "plan@2024-01-25"}));
}

TEST_F(IncomeTest, MoneyReceivedCategoryRuleAndRename) {
  struct Case {
    const char* sourceType;
    std::optional<QString> chosen;
    std::optional<QString> stored;
  };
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
  addReceived("lower", 1, 1);
  db.customStatement("UPDATE money_received SET source = 'ann', source_type = 'person' WHERE id = 'lower'");
  dao.renamePersonPayee("Ann", "  Annie ");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM money_received WHERE source = 'Annie'"), 1);  // person row only
  EXPECT_EQ(received("lower").source, "ann");
}

TEST_F(IncomeTest, RepaymentEditsAndArchiveFollowTheLoanGiven) {
  auto& loans = loansDao(db);
  const QString given = loans.insertLoanGiven("Sam", 500, 1, {}, {});
  LoanGivenRepaymentInput r;
  r.amount = 50;
  r.receivedDate = localMs(2024, 5, 1);
  r.moneyReceivedId = QStringLiteral("mr-1");
  loans.logLoanGivenPayment(given, r);
  MoneyReceivedInput in;
  in.source = "Sam";
  in.sourceType = "transfer";
  in.categoryId = QStringLiteral("gifts");
  in.amount = 80;
  in.receivedDate = localMs(2024, 5, 2);
  dao.updateMoneyReceived("mr-1", in);
  EXPECT_EQ(received("mr-1").categoryId, QString("loan-repayments"));
  EXPECT_EQ(loans.getLoanGivenById(given)->outstandingBalance, 420.0);
  dao.archiveMoneyReceived("mr-1");
  EXPECT_EQ(loans.getLoanGivenById(given)->outstandingBalance, 500.0);
}

TEST_F(IncomeTest, UpdateKeepsPeriodBoundsAndRefreshesPrediction) {
  dao.insertIncomePeriod(period(QStringLiteral("Acme"), localMs(2024, 5, 3)));
  const QString id = dao.insertIncomePeriod(period(QStringLiteral("Acme"), localMs(2024, 5, 17)), localMs(2024, 5, 4), localMs(2024, 5, 17));
  const auto first = *dao.getIncomePeriodById(id);
  ASSERT_TRUE(first.nextExpectedDate);
  // Without a source the prediction is cleared; the bounds stay.
  dao.updateIncomePeriod(id, period({}, localMs(2024, 5, 17)));
  auto row = *dao.getIncomePeriodById(id);
  EXPECT_FALSE(row.nextExpectedDate);
  EXPECT_EQ(row.periodStart, localMs(2024, 5, 4));
  EXPECT_EQ(row.periodEnd, localMs(2024, 5, 17));
  EXPECT_EQ(row.predictionConfidence, first.predictionConfidence);
  dao.updateIncomePeriod(id, period(QStringLiteral(" Acme "), localMs(2024, 5, 17)));
  EXPECT_EQ(dao.getIncomePeriodById(id)->nextExpectedDate, first.nextExpectedDate);
}

TEST_F(IncomeTest, PostMoneyReceivedWithoutAmountKeepsIt) {
  addReceived("p", 12, 1);
  db.customStatement("UPDATE money_received SET status = 'pending' WHERE id = 'p'");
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

}  // namespace
