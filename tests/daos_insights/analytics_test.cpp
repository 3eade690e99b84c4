#include "daos_accounts/dao_fixture.h"

#include <QSet>
#include <algorithm>
#include <tuple>

#include <sqlite3.h>

#include "core/database/daos/analytics_months.h"
#include "core/database/daos/analytics_sums.h"
#include "core/database/sql_fragments.h"
#include "core/database/sqlcipher_connection.h"

using namespace cw;
using namespace cw::test;

namespace {

class AnalyticsTest : public DaoTest {
 protected:
  AnalyticsDao& dao = analyticsDao(db);
  const qint64 jun1 = localMs(2024, 6, 1);
  const qint64 jul1 = localMs(2024, 7, 1);

  void category(const QString& id, const QString& name, const std::optional<QString>& group = {}) {
    auto c = CategoriesCompanion::insert(id, name, clock.now());
    c.budgetGroup = group;
    db.insert(c, InsertMode::InsertOrReplace);  // seeded ids such as "refund" exist
  }
  QString expense(const QString& id, double amount, qint64 date, const std::optional<QString>& cat = {}) {
    auto e = ExpensesCompanion::insert(id, "Shop " + id, amount, date, clock.now());
    e.categoryId = cat;
    db.insert(e);
    return id;
  }
  void split(const QString& id, const QString& expenseId, double amount, const QString& cat) {
    auto s = ExpenseSplitsCompanion::insert(id, expenseId, amount, clock.now());
    s.categoryId = cat;
    db.insert(s);
  }
  void charge(const QString& id, double amount, qint64 date, const QString& status,
              const std::optional<QString>& cat = {}) {
    auto c = CcChargesCompanion::insert(id, "card1", "Store", amount, date, clock.now());
    c.status = status;
    c.categoryId = cat;
    db.insert(c);
  }
};

TEST_F(AnalyticsTest, SplitsReplaceTheirParentAndTransfersNeverCount) {
  category("A", "Alpha");
  category("B", "Beta");
  expense("p", 50, jun1 + 1000, QString("A"));
  split("s1", "p", 30, "A");
  split("s2", "p", 20, "B");
  expense("t", 99, jun1 + 2000);
  db.customStatement("UPDATE expenses SET transfer_id = 'x' WHERE id = 't'");
  expense("cp", 77, jun1 + 3000, QString("cc-payments"));
  expense("batch", 66, jun1 + 4000);
  db.customStatement("UPDATE expenses SET cc_payment_batch_id = 'b' WHERE id = 'batch'");
  expense("sv", 55, jun1 + 5000, QString("savings-transfers"));
  split("svs", "sv", 55, "A");  // a split's own category is not tested; its parent is a transfer

  auto totals = [&] {
    std::map<QString, double> out;
    for (const auto& b : dao.getAnalyticsBreakdown(jun1, jul1, 0, 1)) out[b.catName] = b.total;
    return out;
  };
  EXPECT_EQ(totals(), (std::map<QString, double>{{"Alpha", 30}, {"Beta", 20}}));
  EXPECT_DOUBLE_EQ(dao.getMonthlySummary(jun1, jul1).spending, 50);
  db.customStatement("UPDATE expense_splits SET is_hidden = 1 WHERE expense_id = 'p'");
  EXPECT_EQ(totals(), (std::map<QString, double>{{"Alpha", 50}}));
}

TEST_F(AnalyticsTest, MonthlySummaryIncomeIncludesCardCreditsAndPendingRows) {
  charge("pend", 25, jun1 + 1, "pending");
  charge("billed", 25, jun1 + 2, "billed");
  charge("credit", -25, jun1 + 3, "billed");
  auto pay = IncomePeriodsCompanion::insert("ip", 2000, 1500, "salary", jun1 + 10, clock.now());
  pay.status = QString("pending");
  db.insert(pay);
  addReceived("mr", 20, jun1 + 20);
  db.customStatement("UPDATE money_received SET status = 'pending' WHERE id = 'mr'");
  addReceived("tr", 500, jun1 + 30);
  db.customStatement("UPDATE money_received SET source_type = 'transfer' WHERE id = 'tr'");
  db.insert(SavingsEntriesCompanion::insert("sin", 100, "in", "acct", jun1 + 5, clock.now()));
  db.insert(SavingsEntriesCompanion::insert("sout", 40, "out", "acct", jun1 + 5, clock.now()));
  const MonthlySummary s = dao.getMonthlySummary(jun1, jul1);
  EXPECT_DOUBLE_EQ(s.spending, 25);
  EXPECT_DOUBLE_EQ(s.income, 1500 + 20 + 25);
  // The income alone, as the year in review compares the year before's.
  EXPECT_DOUBLE_EQ(dao.getIncomeTotal(jun1, jul1), 1500 + 20 + 25);
  EXPECT_DOUBLE_EQ(s.savings, 100);
  EXPECT_DOUBLE_EQ(s.net(), s.income - 25);
  EXPECT_DOUBLE_EQ(dao.getIncomeAnalytics(jun1, jul1).cardCreditsTotal, 25);
}

// The card credits of a period (in every income sum) seek their own index,
// which holds the credits alone, and answer to the bit what the walk of
// the period's charges answered, and what the rows summed in SQL make:
// hidden, pending, open and payment credits left out, a period's first
// moment in and its end out, the leap day, same-day credits whose sum
// depends on the order they are added in.
TEST_F(AnalyticsTest, CardCreditsSeekTheirIndexAndAgreeWithTheRows) {
  const qint64 jan2024 = localMs(2024, 1, 1), jan2025 = localMs(2025, 1, 1), leapDay = localMs(2024, 2, 29);
  charge("onStart", -10.5, jan2024, "billed");
  charge("beforeEnd", -4.25, jan2025 - 1, "paid");
  charge("onEnd", -100, jan2025, "paid");
  charge("leap", -2.75, leapDay + 3'600'000, "billed");
  charge("hidden", -30, leapDay, "paid");
  db.customStatement("UPDATE cc_charges SET is_hidden = 1 WHERE id = 'hidden'");
  charge("pending", -7, leapDay, "pending");
  charge("paymentCredit", -50, leapDay, "paid");
  db.customStatement("UPDATE cc_charges SET charge_type = 'payment_credit' WHERE id = 'paymentCredit'");
  charge("spend", 12.5, leapDay, "paid");
  // Same-day credits written out of order: 0.3 + 0.2 + 0.1 differs from 0.1 + 0.2 + 0.3.
  charge("same3", -0.3, leapDay + 7, "paid");
  charge("same1", -0.1, leapDay + 7, "paid");
  charge("same2", -0.2, leapDay + 7, "billed");
  charge("big", -123456.78, leapDay + 7, "paid");
  charge("lastYear", -8, localMs(2023, 12, 31, 23), "paid");
  struct Case {
    const char* name;
    qint64 from, to;
  };
  const Case cases[] = {
      {"a leap year", jan2024, jan2025},
      {"its February", localMs(2024, 2, 1), localMs(2024, 3, 1)},
      {"the leap day", leapDay, leapDay + 86'400'000},
      {"the year before", localMs(2023, 1, 1), jan2024},
      {"two years", localMs(2023, 1, 1), jan2025},
      {"an empty year", localMs(2026, 1, 1), localMs(2027, 1, 1)},
      {"an empty range", jan2024, jan2024},
  };
  const QString credits = QStringLiteral("SELECT COALESCE(SUM(amount), 0.0) FROM (") + sql::cardCreditRowsSql() + u')';
  std::vector<double> now;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    now.push_back(dao.getIncomeTotal(c.from, c.to));
    const double plain = real("SELECT COALESCE(SUM(-amount), 0.0) FROM cc_charges WHERE is_hidden = 0 AND status IN "
                              "('billed', 'paid') AND amount < 0 AND COALESCE(charge_type, '') <> 'payment_credit' "
                              "AND charge_date >= ?1 AND charge_date < ?2",
                              {c.from, c.to});
    EXPECT_DOUBLE_EQ(now.back(), plain);
    EXPECT_DOUBLE_EQ(dao.getMonthlySummary(c.from, c.to).income, plain);
    QStringList plan;
    for (const QueryRow& r : db.customSelect(QStringLiteral("EXPLAIN QUERY PLAN ") + credits, {c.from, c.to}))
      plan << r.text(QStringLiteral("detail"));
    const QString joined = plan.join(u'\n');
    EXPECT_TRUE(joined.contains(QLatin1String("USING INDEX idx_cc_charges_credit_date"))) << joined.toStdString();
  }
  // The credits added by day, then as written: the same sums to the bit.
  const QString ordered = QStringLiteral(
      "SELECT COALESCE(SUM(a), 0.0) FROM (SELECT -amount AS a FROM cc_charges WHERE is_hidden = 0 AND status IN "
      "('billed', 'paid') AND amount < 0 AND COALESCE(charge_type, '') <> 'payment_credit' AND charge_date >= ?1 AND "
      "charge_date < ?2 ORDER BY charge_date, rowid)");
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(now[i], real(ordered, {cases[i].from, cases[i].to})) << cases[i].name;
}

TEST_F(AnalyticsTest, MonthlyTotalsUseLocalMonthsAndLabels) {
  clock.set(localMs(2024, 3, 15, 12));
  expense("lateJan", 10, localMs(2024, 1, 31, 22));  // after midnight UTC, still January locally
  expense("mar", 5, localMs(2024, 3, 10));           // the month holding the DST change
  const auto totals = dao.getMonthlyTotals(localMs(2024, 1, 1), localMs(2024, 4, 1));
  ASSERT_EQ(totals.size(), 3u);
  EXPECT_EQ(totals[0], (MonthlyExpenseTotal{"Jan", 10, false}));
  EXPECT_EQ(totals[1], (MonthlyExpenseTotal{"Feb", 0, false}));
  EXPECT_EQ(totals[2], (MonthlyExpenseTotal{"Mar", 5, true}));
  EXPECT_EQ(analyticsMonthsInRange(localMs(2024, 1, 20), localMs(2024, 3, 1)), (QStringList{"2024-01", "2024-02"}));
  EXPECT_TRUE(analyticsMonthsInRange(localMs(2024, 3, 1), localMs(2024, 3, 1)).isEmpty());
}

TEST_F(AnalyticsTest, MonthlyTotalsPutRowsAtTheMonthEdgesInTheirLocalMonth) {
  clock.set(localMs(2024, 12, 10, 12));
  const qint64 nov1 = localMs(2024, 11, 1, 0), dec1 = localMs(2024, 12, 1, 0);
  expense("lastOfOct", 1, nov1 - 1);
  expense("firstOfNov", 10, nov1);
  expense("afterDstEnds", 20, localMs(2024, 11, 3, 23));  // the 25-hour day
  expense("lastOfNov", 40, dec1 - 1);
  expense("firstOfDec", 100, dec1);
  charge("card", 1000, dec1 + 5, "billed");
  const auto totals = dao.getMonthlyTotals(localMs(2024, 10, 15), localMs(2025, 1, 1));
  ASSERT_EQ(totals.size(), 3u);
  EXPECT_EQ(totals[0], (MonthlyExpenseTotal{"Oct", 1, false}));
  EXPECT_EQ(totals[1], (MonthlyExpenseTotal{"Nov", 70, false}));
  EXPECT_EQ(totals[2], (MonthlyExpenseTotal{"Dec", 1100, true}));
  EXPECT_TRUE(dao.getMonthlyTotals(nov1, nov1).empty());
}

TEST_F(AnalyticsTest, HiddenCategoryIsUncategorizedButKeepsItsBudgetGroup) {
  category("rent", "Rent", QString("needs"));
  category("fun", "Fun", QString("wants"));
  expense("r", 1000, jun1 + 1, QString("rent"));
  expense("f", 200, jun1 + 2, QString("fun"));
  expense("n", 50, jun1 + 3);
  db.customStatement("UPDATE categories SET is_hidden = 1 WHERE id = 'rent'");
  const auto b = dao.getAnalyticsBreakdown(jun1, jul1, 0, 1);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].catName, "Uncategorized");
  EXPECT_DOUBLE_EQ(b[0].total, 1050);
  const BudgetGroupTotals g = dao.getBudgetGroupTotals(jun1, jul1, 4000);
  EXPECT_DOUBLE_EQ(g.needs, 1000);
  EXPECT_DOUBLE_EQ(g.wants, 250);
  EXPECT_DOUBLE_EQ(g.income, 4000);
}

TEST_F(AnalyticsTest, CategorySpendingListsQuietAndUncategorisedEntries) {
  category("refund", "Refund");
  category("inc", "Paycheck", QString("income"));
  category("plain", "Plain");
  category("gro", "Groceries");
  category("gone", "Gone");
  expense("g", 40, jun1 + 1, QString("gro"));
  expense("old", 12, localMs(2024, 5, 10), QString("refund"));
  expense("h", 7, jun1 + 2, QString("gone"));
  db.customStatement("UPDATE categories SET is_hidden = 1 WHERE id = 'gone'");
  const auto list = dao.getCategorySpending(jun1, jul1, localMs(2024, 5, 1), jun1);
  std::map<QString, std::pair<double, double>> byName;
  for (const auto& c : list) byName[c.name] = {c.thisTotal, c.priorTotal};
  EXPECT_EQ(byName.at("Groceries"), std::make_pair(40.0, 0.0));
  EXPECT_EQ(byName.at("Refund"), std::make_pair(0.0, 12.0));
  EXPECT_EQ(byName.at("Plain"), std::make_pair(0.0, 0.0));
  EXPECT_EQ(byName.at("Uncategorized"), std::make_pair(7.0, 0.0));
  EXPECT_FALSE(byName.count("Paycheck"));
  EXPECT_EQ(list.front().name, "Groceries");
  EXPECT_EQ(dao.countCategoryTransactions(std::nullopt, jun1, jul1), 1);
  const auto trend = dao.getCategoryMonthlyTrend(localMs(2024, 4, 1), jul1);
  EXPECT_EQ(trend.at(""), (std::vector<double>{0, 0, 7}));
  EXPECT_EQ(trend.at("refund"), (std::vector<double>{0, 12, 0}));
}

// The per-category sums must match grouping the spending rows themselves,
// whatever mix of rows a history holds.
TEST_F(AnalyticsTest, CategorySpendingMatchesTheGroupedSpendingRows) {
  category("A", "Alpha");
  category("B", "Beta");
  category("H", "Hidden");
  db.customStatement("UPDATE categories SET is_hidden = 1 WHERE id = 'H'");
  const std::optional<QString> cats[] = {QString("A"),
                                         QString("B"),
                                         QString("H"),
                                         QString("ghost"),
                                         std::nullopt,
                                         QString("cc-payments"),
                                         QString("internal-transfer"),
                                         QString("")};
  const qint64 start = localMs(2024, 1, 1);
  const qint64 day = 86'400'000;
  db.transaction([&] {
    for (int i = 0; i < 400; ++i) {
      const QString id = QString("e%1").arg(i);
      // Every 50th row sits exactly on a month start, where one period ends and the next begins.
      const qint64 date = i % 50 == 0 ? localMs(2024, 1 + (i / 50) % 12, 1) : start + (i * 7919 % 360) * day + i;
      expense(id, 1 + (i * 37 % 113) * 0.01 + i % 9, date, cats[i % 8]);
      if (i % 13 == 0) db.customStatement(QString("UPDATE expenses SET is_hidden = 1 WHERE id = '%1'").arg(id));
      if (i % 17 == 0) db.customStatement(QString("UPDATE expenses SET transfer_id = 't' WHERE id = '%1'").arg(id));
      if (i % 19 == 0) db.customStatement(QString("UPDATE expenses SET cc_payment_id = 'p' WHERE id = '%1'").arg(id));
      if (i % 11 == 0) {
        split(id + "s1", id, 2.5, i % 2 ? "A" : "ghost");
        split(id + "s2", id, 1.25, "B");
        if (i % 3 == 0)
          db.customStatement(QString("UPDATE expense_splits SET is_hidden = 1 WHERE expense_id = '%1'").arg(id));
      }
      if (i % 4 == 0) {
        const char* status[] = {"billed", "paid", "pending", "billed"};
        charge("c" + id, i % 12 == 0 ? -3.0 : 4.75 + i % 5, date, status[(i / 4) % 4], cats[(i / 4) % 8]);
      }
    }
  });
  auto grouped = [&](qint64 from, qint64 to) {
    std::map<QString, double> out;
    for (const QueryRow& r :
         db.customSelect("SELECT CASE WHEN c.id IS NULL THEN 'Uncategorized' ELSE c.name END AS name, SUM(r.amount) AS "
                         "total FROM (" +
                             sql::spendRowsSql(sql::inPeriod) +
                             ") r LEFT JOIN categories c ON c.id = r.category_id AND c.is_hidden = 0 GROUP BY 1",
                         {from, to}))
      out[r.text("name")] = r.real("total");
    return out;
  };
  struct Periods {
    int thisFrom, thisTo, priorFrom, priorTo;  // months of 2024, ends exclusive
  };
  for (const Periods& p : {Periods{6, 7, 5, 6}, Periods{1, 13, 1, 1}, Periods{9, 12, 2, 4}, Periods{3, 4, 3, 4}}) {
    SCOPED_TRACE(testing::Message() << p.thisFrom << ".." << p.thisTo << " vs " << p.priorFrom << ".." << p.priorTo);
    auto month = [](int m) { return m > 12 ? localMs(2025, m - 12, 1) : localMs(2024, m, 1); };
    const auto thisExpected = grouped(month(p.thisFrom), month(p.thisTo));
    const auto priorExpected = grouped(month(p.priorFrom), month(p.priorTo));
    const auto list = dao.getCategorySpending(month(p.thisFrom), month(p.thisTo), month(p.priorFrom), month(p.priorTo));
    std::map<QString, std::pair<double, double>> got;
    for (const auto& c : list) got[c.name] = {c.thisTotal, c.priorTotal};
    for (const QString& name : {QString("Alpha"), QString("Beta"), QString("Uncategorized")}) {
      const double thisWant = thisExpected.count(name) ? thisExpected.at(name) : 0.0;
      const double priorWant = priorExpected.count(name) ? priorExpected.at(name) : 0.0;
      const auto at = got.find(name);
      ASSERT_EQ(at != got.end(), thisWant > 0 || priorWant > 0 || name != "Uncategorized") << name.toStdString();
      if (at == got.end()) continue;
      EXPECT_NEAR(at->second.first, thisWant, 1e-9) << name.toStdString();
      EXPECT_NEAR(at->second.second, priorWant, 1e-9) << name.toStdString();
    }
  }
  EXPECT_GT(grouped(localMs(2024, 1, 1), localMs(2025, 1, 1)).at("Uncategorized"), 0);
}

TEST_F(AnalyticsTest, TopMerchantsAndRecentTransactionsPage) {
  category("c", "Cat");
  for (int i = 0; i < 6; ++i) expense(QString("e%1").arg(i), 10 + i, jun1 + i * 1000, QString("c"));
  EXPECT_EQ(dao.getCategoryTopMerchants(QString("c"), jun1, jul1).size(), 4u);
  const auto page = dao.getCategoryRecentTransactions(QString("c"), jun1, jul1, 2, 1);
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].merchant, "Shop e4");
  EXPECT_EQ(page[1].merchant, "Shop e3");
  EXPECT_EQ(dao.countCategoryTransactions(QString("c"), jun1, jul1), 6);
}

TEST_F(AnalyticsTest, CategoryAveragesNeedFortyDays) {
  category("gro", "Groceries");
  expense("a", 100, localMs(2024, 3, 1), QString("gro"));
  expense("b", 200, localMs(2024, 4, 5), QString("gro"));  // 35 days (crosses the DST change)
  EXPECT_TRUE(dao.getCategoryMonthlyAverages().isEmpty());
  db.customStatement("UPDATE expenses SET date = ?1 WHERE id = 'b'", {localMs(2024, 3, 1) + 60 * 86'400'000LL});
  EXPECT_NEAR(dao.getCategoryMonthlyAverages().value("gro"), 150, 1e-9);
}

TEST_F(AnalyticsTest, FireAverageCountsLocalMonthsOfTheLastTwelve) {
  clock.set(localMs(2024, 6, 15, 12));
  EXPECT_EQ(dao.getFireExpenseData().monthsWithData, 0);
  // The late-evening row of 31 May 2024 is already June in UTC: counted by
  // UTC months the window would hold three (a 13th month).
  expense("first", 120, localMs(2023, 6, 1, 0, 30));
  expense("mid", 120, localMs(2024, 5, 15));
  expense("last", 120, localMs(2024, 5, 31, 22));
  expense("now", 999, localMs(2024, 6, 2));  // current month: outside
  const FireExpenseData f = dao.getFireExpenseData();
  EXPECT_EQ(f.monthsWithData, 2);
  EXPECT_DOUBLE_EQ(f.avgMonthly, 180);
}

// The figures read month by month must equal one pass that converts every
// row to its local month: rows on the first and last millisecond of months,
// at the window's two ends, recorded later than dated, hidden or transfers.
TEST_F(AnalyticsTest, FireMonthsReadOneByOneMatchTheLocalMonthOfEveryRow) {
  clock.set(localMs(2024, 6, 15, 12));
  const auto onePass = [&] {
    const qint64 start = localMs(2023, 6, 1), end = localMs(2024, 6, 1);
    const QueryRow r =
        db.customSelect(QStringLiteral("SELECT COALESCE(SUM(amount), 0.0) AS total, COUNT(DISTINCT strftime('%Y-%m', "
                                       "COALESCE(created_ts, date) / 1000, 'unixepoch', 'localtime')) AS months "
                                       "FROM expenses WHERE is_hidden = 0 AND ") +
                            sql::notTransferExpenseSql() +
                            QStringLiteral(" AND COALESCE(created_ts, date) >= ?1 AND COALESCE(created_ts, date) < ?2"),
                        {start, end})
            .front();
    const int months = int(r.integer("months"));
    return months == 0 ? FireExpenseData{} : FireExpenseData{r.real("total") / months, months};
  };
  struct Row {
    const char* id;
    qint64 date;
    std::optional<qint64> recorded;
    bool hidden = false;
    bool transfer = false;
  };
  const Row rows[] = {
      {"before-window", localMs(2023, 6, 1) - 1, {}},
      {"window-start", localMs(2023, 6, 1), {}},
      {"month-end", localMs(2023, 8, 1) - 1, {}},
      {"month-start", localMs(2023, 9, 1), {}},
      {"recorded-in-window", localMs(2020, 1, 5), localMs(2023, 11, 30, 23, 59)},
      {"dated-in-recorded-out", localMs(2024, 1, 10), localMs(2024, 6, 2)},
      {"hidden", localMs(2024, 2, 10), {}, true},
      {"transfer", localMs(2024, 3, 10), {}, false, true},
      {"window-end", localMs(2024, 6, 1) - 1, {}},
      {"current-month", localMs(2024, 6, 1), {}},
  };
  double amount = 10;
  for (const Row& r : rows) {
    expense(QString::fromLatin1(r.id), amount, r.date);
    amount += 7;
    if (r.recorded)
      db.customStatement("UPDATE expenses SET created_ts = ? WHERE id = ?", {*r.recorded, QString::fromLatin1(r.id)});
    if (r.hidden) db.customStatement("UPDATE expenses SET is_hidden = 1 WHERE id = ?", {QString::fromLatin1(r.id)});
    if (r.transfer)
      db.customStatement("UPDATE expenses SET transfer_id = 't' WHERE id = ?", {QString::fromLatin1(r.id)});
    const FireExpenseData got = dao.getFireExpenseData();
    const FireExpenseData want = onePass();
    EXPECT_EQ(got.monthsWithData, want.monthsWithData) << "after " << r.id;
    EXPECT_DOUBLE_EQ(got.avgMonthly, want.avgMonthly) << "after " << r.id;
  }
  EXPECT_EQ(dao.getFireExpenseData().monthsWithData, 5);
}

// Undecided to the end, the figures are the SQL sum's to the last bit
// (equal times sort by amount in the index, so adding the rows as written
// would round differently); decided, the read ends within the next 64 rows,
// a little under their total.
TEST_F(AnalyticsTest, FireFiguresReadUntilSettledAreTheSumsOrJustUnderAPartOfThem) {
  clock.set(localMs(2024, 6, 15, 12));
  const qint64 at = localMs(2024, 3, 10, 9);
  for (int i = 0; i < 300; ++i) expense(QStringLiteral("r%1").arg(i), 0.01 * ((i * 53) % 300 + 1), at);
  const FireExpenseData whole = dao.getFireExpenseData();
  int asked = 0;
  const FireExpenseData read = dao.getFireExpenseDataUntil([&](const FireExpenseData&) {
    ++asked;
    return false;
  });
  EXPECT_EQ(asked, 300 / 64);
  EXPECT_EQ(read.monthsWithData, 1);
  EXPECT_EQ(read.avgMonthly, whole.avgMonthly);
  asked = 0;
  const FireExpenseData stopped = dao.getFireExpenseDataUntil([&](const FireExpenseData&) { return ++asked == 1; });
  EXPECT_EQ(asked, 1);
  EXPECT_GT(stopped.avgMonthly, 0);
  EXPECT_LT(stopped.avgMonthly, whole.avgMonthly);
}

TEST_F(AnalyticsTest, RadarScalesToTheLargestTotalAndOrdersByMean) {
  category("food", "Food");
  category("fun", "Fun");
  const qint64 may1 = localMs(2024, 5, 1);
  expense("f1", 400, jun1 + 1, QString("food"));
  expense("u1", 100, jun1 + 2, QString("fun"));
  expense("f0", 200, may1 + 1, QString("food"));
  expense("u0", 300, may1 + 2, QString("fun"));
  const auto r = dao.fetchRadarComparison(may1, jun1, jun1, jul1);
  ASSERT_EQ(r.axes.size(), 2u);
  EXPECT_EQ(r.axes[0], (RadarComparisonAxis{"Food", 1.0, 0.5}));
  EXPECT_EQ(r.axes[1], (RadarComparisonAxis{"Fun", 0.25, 0.75}));
  EXPECT_TRUE(dao.fetchRadarComparison(0, 1, 2, 3).isEmpty());
  for (int i = 0; i < 9; ++i) {
    category(QString("k%1").arg(i), QString("K%1").arg(i));
    expense(QString("k%1").arg(i), 1 + i, jun1 + 10 + i, QString("k%1").arg(i));
  }
  const auto many = dao.fetchRadarComparison(may1, jun1, jun1, jul1);
  ASSERT_EQ(many.axes.size(), 8u);
  EXPECT_EQ(many.axes.back().label, "K3");  // the smallest means fall off
}

TEST_F(AnalyticsTest, BudgetProgressUsesEachWindowAndSkipsUnbudgetedIdle) {
  clock.set(localMs(2024, 6, 12, 12));  // a Wednesday
  category("wk", "Weekly");
  db.customStatement("UPDATE categories SET budget_amount = 100, budget_period = 'weekly' WHERE id = 'wk'");
  category("zero", "Zero");
  db.customStatement("UPDATE categories SET budget_amount = 0 WHERE id = 'zero'");
  category("idle", "Idle");
  category("hid", "Hidden");
  db.customStatement("UPDATE categories SET budget_amount = 50, user_hidden = 1 WHERE id = 'hid'");
  expense("now", 30, localMs(2024, 6, 11), QString("wk"));
  expense("lastweek", 80, localMs(2024, 6, 4), QString("wk"));
  expense("h", 10, localMs(2024, 6, 11), QString("hid"));
  const auto items = dao.computeBudgetProgress();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].id, "wk");
  EXPECT_DOUBLE_EQ(items[0].spent, 30);
  EXPECT_EQ(items[1].id, "zero");
  EXPECT_DOUBLE_EQ(items[1].spent, 0);
}

TEST_F(AnalyticsTest, WatchLoopsComputeOncePerCommit) {
  Deliveries<MonthlySummary> got;
  Subscription sub = dao.watchMonthlySummary(jun1, jul1, got.sink());
  pumpEvents();
  ASSERT_EQ(got.values.size(), 1u);
  expense("a", 10, jun1 + 1);
  expense("b", 20, jun1 + 2);  // two commits in one turn: two computations
  pumpEvents();
  ASSERT_EQ(got.values.size(), 3u);
  EXPECT_DOUBLE_EQ(got.values.back().spending, 30);

  Deliveries<std::vector<CategoryBreakdown>> breakdown;
  Subscription sub2 = dao.watchAnalyticsBreakdown(jun1, jul1, 0, 1, breakdown.sink());
  pumpEvents();
  ASSERT_EQ(breakdown.values.size(), 1u);
  split("s", "a", 10, "x");  // splits alone do not re-run the breakdown
  pumpEvents();
  EXPECT_EQ(breakdown.values.size(), 1u);
  EXPECT_EQ(got.values.size(), 4u);
}

// Net worth -------------------------------------------------------------------

TEST_F(AnalyticsTest, NetWorthClassesTiesAndLoans) {
  auto account = [&](const QString& id, const std::optional<QString>& type, bool goal) {
    auto a = BankAccountsCompanion::insert(id, id, clock.now());
    a.accountType = type;
    a.isGoalAccount = goal ? 1 : 0;
    db.insert(a);
  };
  auto snap = [&](const QString& id, const QString& acct, double bal, qint64 date) {
    db.insert(BankSnapshotsCompanion::insert(id, acct, bal, date, clock.now()));
    clock.advance(10);
  };
  account("chk", QString("checking"), false);
  account("sav", QString("savings"), false);
  account("goal", QString("checking"), true);
  account("hid", QString("checking"), false);
  snap("c1", "chk", 2000, jun1 - 10);
  snap("c2", "chk", 2400, jun1);
  snap("c3", "chk", 2500, jun1);  // same date, modified later: wins alone
  snap("s1", "sav", 1000, jun1);
  snap("g1", "goal", 300, jun1);
  snap("h1", "hid", 777, jun1);
  db.customStatement("UPDATE bank_snapshots SET is_hidden = 1 WHERE id = 'h1'");
  auto loan = [&](const QString& id, double bal, bool counts) {
    auto l = LoansCompanion::insert(id, id, bal, bal, clock.now());
    l.countAgainstNetWorth = counts ? 1 : 0;
    db.insert(l);
  };
  loan("car", 500, true);
  loan("family", 8000, false);
  const NetWorthData d = dao.calculateNetWorth();
  EXPECT_DOUBLE_EQ(d.bankTotal, 2500);
  EXPECT_DOUBLE_EQ(d.savingsTotal, 1300);
  EXPECT_DOUBLE_EQ(d.loanTotal, 500);
  EXPECT_DOUBLE_EQ(d.netWorth, 2500 + 1300 - 500);
}

TEST_F(AnalyticsTest, UpsertKeepsOnePointPerDayEvenOverTwoStoredRows) {
  dao.upsertNetWorthSnapshot({100, 60, 20, 30, 10});
  clock.advance(1000);
  dao.upsertNetWorthSnapshot({200, 120, 40, 60, 20});
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM net_worth_snapshots WHERE is_hidden = 0"), 1);
  EXPECT_DOUBLE_EQ(real("SELECT bank_total FROM net_worth_snapshots"), 160);
  EXPECT_DOUBLE_EQ(real("SELECT net_worth FROM net_worth_snapshots"), 200);
  // A file that already holds two rows for the day: the newest is updated, no third appears.
  const qint64 day = localMs(2024, 6, 1);
  db.insert(NetWorthSnapshotsCompanion::insert("dup", day, 1, 1, clock.now() + 5));
  dao.upsertNetWorthSnapshot({300, 300, 0, 0, 0});
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM net_worth_snapshots"), 2);
  EXPECT_DOUBLE_EQ(real("SELECT net_worth FROM net_worth_snapshots WHERE id = 'dup'"), 300);
}

TEST_F(AnalyticsTest, MonthlySeriesHasSevenLocalMonths) {
  clock.set(localMs(2024, 7, 15, 12));
  auto point = [&](const QString& id, qint64 day, double nw) {
    db.insert(NetWorthSnapshotsCompanion::insert(id, day, nw, nw, clock.now()));
  };
  point("dec", localMs(2023, 12, 31), 1);  // before the start
  point("jan", localMs(2024, 1, 1), 10);
  point("mar1", localMs(2024, 3, 2), 20);
  point("mar2", localMs(2024, 3, 31), 30);  // newest of March (after the DST change) wins
  point("jul", localMs(2024, 7, 15), 40);
  point("aprLast", localMs(2024, 5, 1) - 1, 50);  // the last moment of April, local time
  point("mayFirst", localMs(2024, 5, 1), 60);     // the first of May, still 30 April in UTC
  const auto s = dao.getNetWorthLast6Months();
  ASSERT_EQ(s.size(), 7u);
  ASSERT_TRUE(s[0]);
  EXPECT_DOUBLE_EQ(s[0]->netWorth, 10);
  EXPECT_FALSE(s[1]);
  ASSERT_TRUE(s[2]);
  EXPECT_DOUBLE_EQ(s[2]->netWorth, 30);
  ASSERT_TRUE(s[3]);
  EXPECT_DOUBLE_EQ(s[3]->netWorth, 50);
  EXPECT_EQ(s[3]->date, QDateTime::fromMSecsSinceEpoch(localMs(2024, 5, 1) - 1));
  ASSERT_TRUE(s[4]);
  EXPECT_DOUBLE_EQ(s[4]->netWorth, 60);
  EXPECT_EQ(s[4]->date.date(), QDate(2024, 5, 1));
  EXPECT_FALSE(s[5]);
  ASSERT_TRUE(s[6]);
  EXPECT_DOUBLE_EQ(s[6]->netWorth, 40);
  EXPECT_EQ(dao.getNetWorthHistory().size(), 7u);
}

// Daily points over two years with hidden rows and days written twice: the
// series is each local month's newest point by day then time written, and
// the history every visible point by day, worked out here from the rows;
// both are read in day order from an index, without a sort.
TEST_F(AnalyticsTest, NetWorthSeriesAndHistoryAgreeWithTheRowsAndNeedNoSort) {
  clock.set(localMs(2024, 7, 15, 12));
  int n = 0;
  for (QDate d(2022, 8, 1); d <= QDate(2024, 7, 15); d = d.addDays(1), ++n) {
    const qint64 day = localMs(d.year(), d.month(), d.day());
    auto row = NetWorthSnapshotsCompanion::insert(QStringLiteral("d%1").arg(n), day, 1000 + n * 0.37, 0, day + 5);
    row.isHidden = n % 11 == 0 ? 1 : 0;
    db.insert(row);
    // Some days hold a second row written earlier or later than the first.
    if (n % 7 == 3)
      db.insert(NetWorthSnapshotsCompanion::insert(QStringLiteral("e%1").arg(n), day, -n * 1.1, 0,
                                                   day + (n % 2 ? 1 : 9)));
  }
  const qint64 start = localMs(2024, 1, 1);
  QMap<QString, std::pair<qint64, double>> newest;  // month -> (day, net worth)
  QMap<QString, qint64> newestWritten;
  std::vector<std::pair<qint64, double>> visible;
  for (const QueryRow& r : db.customSelect(
           QStringLiteral("SELECT snapshot_date, last_modified, net_worth FROM net_worth_snapshots WHERE is_hidden = 0"))) {
    const qint64 day = r.integer("snapshot_date");
    visible.push_back({day, r.real("net_worth")});
    if (day < start) continue;
    const QString month = QDateTime::fromMSecsSinceEpoch(day).toString(QStringLiteral("yyyy-MM"));
    const auto it = newest.constFind(month);
    const bool later = it == newest.cend() || day > it->first ||
                       (day == it->first && r.integer("last_modified") > newestWritten.value(month));
    if (later) {
      newest[month] = {day, r.real("net_worth")};
      newestWritten[month] = r.integer("last_modified");
    }
  }
  const auto series = dao.getNetWorthLast6Months();
  ASSERT_EQ(series.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    const QString month = QDate(2024, 1 + i, 1).toString(QStringLiteral("yyyy-MM"));
    SCOPED_TRACE(month.toStdString());
    ASSERT_TRUE(series[i]);
    EXPECT_EQ(series[i]->date.toMSecsSinceEpoch(), newest[month].first);
    EXPECT_EQ(series[i]->netWorth, newest[month].second);  // to the bit
  }
  std::stable_sort(visible.begin(), visible.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const std::vector<NetWorthPoint> history = dao.getNetWorthHistory();
  ASSERT_EQ(history.size(), visible.size());
  for (std::size_t i = 0; i < visible.size(); ++i) {
    EXPECT_EQ(history[i].date.toMSecsSinceEpoch(), visible[i].first);
    // A day written twice may list its two rows either way; the days hold one value each otherwise.
    if ((i == 0 || visible[i - 1].first != visible[i].first) &&
        (i + 1 == visible.size() || visible[i + 1].first != visible[i].first))
      EXPECT_EQ(history[i].netWorth, visible[i].second);
  }
  QStringList plan;
  for (const QueryRow& r : db.customSelect(
           QStringLiteral("EXPLAIN QUERY PLAN SELECT snapshot_date, net_worth FROM net_worth_snapshots "
                          "WHERE is_hidden = 0 AND snapshot_date >= ?1 ORDER BY snapshot_date, last_modified"),
           {start}))
    plan << r.text(QStringLiteral("detail"));
  const QString joined = plan.join(u'\n');
  EXPECT_TRUE(joined.contains(QLatin1String("idx_net_worth_snapshots_date"))) << joined.toStdString();
  EXPECT_FALSE(joined.contains(QLatin1String("TEMP B-TREE"))) << joined.toStdString();
}

// The history's points name the same local day and time as a local-time
// reading of each stored instant, around both daylight-saving changes, at a
// leap day and at the last moment of a year.
TEST_F(AnalyticsTest, NetWorthHistoryPointsReadInLocalTime) {
  const qint64 instants[] = {
      localMs(2024, 3, 10),          // the night of the spring change
      localMs(2024, 3, 10, 3) + 1,   // just after it
      localMs(2024, 11, 3, 1) + 1,   // inside the repeated hour
      localMs(2024, 11, 3, 12),
      localMs(2024, 2, 29, 23),
      localMs(2024, 12, 31, 23) + 3'599'999,
      localMs(1999, 7, 1),
      localMs(2040, 7, 1, 6),        // past the zone file's listed changes
  };
  int n = 0;
  for (const qint64 at : instants)
    db.insert(NetWorthSnapshotsCompanion::insert(QStringLiteral("p%1").arg(n++), at, double(n), 0, at));
  const std::vector<NetWorthPoint> history = dao.getNetWorthHistory();
  ASSERT_EQ(history.size(), std::size(instants));
  std::vector<qint64> sorted(std::begin(instants), std::end(instants));
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(sorted[i]);
    SCOPED_TRACE(local.toString(Qt::ISODateWithMs).toStdString());
    EXPECT_EQ(history[i].date.toMSecsSinceEpoch(), sorted[i]);
    EXPECT_EQ(history[i].date.date(), local.date());
    EXPECT_EQ(history[i].date.time(), local.time());
    EXPECT_EQ(history[i].date.offsetFromUtc(), local.offsetFromUtc());
    EXPECT_EQ(history[i].date, local);
  }
}

}  // namespace

namespace {

// The newest visible row of each category, whichever table holds it; hidden
// rows and rows without a category do not count.
TEST_F(AnalyticsTest, CategoryLastUsedTakesTheNewestVisibleRowOfAnyKind) {
  category("A", "Alpha");
  category("B", "Beta");
  category("C", "Gamma");
  expense("a1", 5, jun1, QString("A"));
  expense("a2", 5, jun1 + 9000, QString("A"));
  db.customStatement("UPDATE expenses SET is_hidden = 1 WHERE id = 'a2'");
  charge("a3", 5, jun1 + 5000, "paid", QString("A"));
  charge("b1", 5, jun1 + 100, "billed", QString("B"));
  auto received = MoneyReceivedCompanion::insert("m1", "Gift", 40, jun1 + 7000, clock.now());
  received.categoryId = QString("B");
  db.insert(received);
  expense("none", 5, jul1);
  const QHash<QString, qint64> last = dao.getCategoryLastUsed();
  EXPECT_EQ(last.value("A"), jun1 + 5000);
  EXPECT_EQ(last.value("B"), jun1 + 7000);
  EXPECT_FALSE(last.contains("C"));
  EXPECT_FALSE(last.contains(""));
}

}  // namespace

// The breakdown, the radar's names and the budget split are read from one
// pass of the category-first indexes over both periods. The grouped reads
// they replace (one date-ordered pass per period, grouped by name or budget
// group) are kept here as the reference: both must agree on every period of
// a fixture with rows on the period edges, a leap day, an empty period, two
// categories of one name, a hidden and an unknown category, splits and card
// charges of every kind.
class OnePassSumsTest : public AnalyticsTest {
 protected:
  struct Named {
    QString name;
    double total = 0;
    std::optional<QString> color;
  };
  std::vector<Named> groupedByName(qint64 start, qint64 end) {
    const QString q = QStringLiteral(
                          "SELECT COALESCE(c.name, 'Uncategorized') AS name, MAX(c.color) AS color, "
                          "SUM(r.total) AS total\nFROM (SELECT category_id, SUM(amount) AS total FROM (") +
                      sql::spendAmountRowsSql(sql::inPeriod) +
                      QStringLiteral(") GROUP BY category_id) r\n"
                                     "LEFT JOIN categories c ON c.id = r.category_id AND c.is_hidden = 0\n"
                                     "GROUP BY COALESCE(c.name, 'Uncategorized')\nHAVING SUM(r.total) > 0\n"
                                     "ORDER BY total DESC, name");
    std::vector<Named> out;
    for (const QueryRow& r : db.customSelect(q, {start, end})) {
      const QString name = r.text("name");
      out.push_back({name, r.real("total"), name == "Uncategorized" ? std::nullopt : r.textOrNull("color")});
    }
    return out;
  }
  std::vector<CategoryBreakdown> groupedBreakdown(qint64 cs, qint64 ce, qint64 ps, qint64 pe) {
    const auto current = groupedByName(cs, ce);
    const auto prior = groupedByName(ps, pe);
    std::vector<CategoryBreakdown> out;
    for (const Named& t : current) {
      const auto p = std::find_if(prior.begin(), prior.end(), [&](const Named& n) { return n.name == t.name; });
      out.push_back({t.name, t.color ? t.color : (p != prior.end() ? p->color : std::nullopt), t.total,
                     p != prior.end() ? p->total : 0.0});
    }
    for (const Named& t : prior)
      if (std::none_of(current.begin(), current.end(), [&](const Named& n) { return n.name == t.name; }))
        out.push_back({t.name, t.color, 0.0, t.total});
    std::stable_sort(out.begin(), out.end(),
                     [](const CategoryBreakdown& a, const CategoryBreakdown& b) { return a.total > b.total; });
    return out;
  }
  std::pair<double, double> groupedNeedsWants(qint64 start, qint64 end) {
    const QString q = QStringLiteral(
                          "SELECT COALESCE(c.budget_group, 'discretionary') AS grp, SUM(r.amount) AS total\n"
                          "FROM (SELECT category_id, SUM(amount) AS amount FROM (") +
                      sql::spendAmountRowsSql(sql::inPeriod) +
                      QStringLiteral(") GROUP BY category_id) r\nLEFT JOIN categories c ON c.id = r.category_id\n"
                                     "GROUP BY COALESCE(c.budget_group, 'discretionary')");
    std::pair<double, double> out;
    for (const QueryRow& r : db.customSelect(q, {start, end}))
      (r.text("grp") == "needs" ? out.first : out.second) += r.real("total");
    return out;
  }
  // Each category id's two sums, the uncategorised rows under "".
  std::map<QString, std::pair<double, double>> groupedById(qint64 cs, qint64 ce, qint64 ps, qint64 pe) {
    std::map<QString, std::pair<double, double>> out;
    for (const auto& [start, end, prior] : {std::tuple{cs, ce, false}, std::tuple{ps, pe, true}})
      for (const QueryRow& r :
           db.customSelect(QStringLiteral("SELECT COALESCE(category_id, '') AS id, SUM(amount) AS total FROM (") +
                               sql::spendAmountRowsSql(sql::inPeriod) + QStringLiteral(") GROUP BY category_id"),
                           {start, end}))
        (prior ? out[r.text("id")].second : out[r.text("id")].first) += r.real("total");
    return out;
  }
};

TEST_F(OnePassSumsTest, AgreeWithTheGroupedReadsOnEveryPeriod) {
  const qint64 feb1 = localMs(2024, 2, 1), leapDay = localMs(2024, 2, 29), mar1 = localMs(2024, 3, 1);
  const qint64 jan1 = localMs(2024, 1, 1), jan2025 = localMs(2025, 1, 1);
  category("rent", "Rent", QString("needs"));
  category("food", "Food", QString("wants"));
  category("food2", "Food");  // a second category of the same name
  db.customStatement("UPDATE categories SET color = '#FF0000' WHERE id = 'food'");
  db.customStatement("UPDATE categories SET color = '#00FF00' WHERE id = 'food2'");
  category("gone", "Gone", QString("needs"));
  db.customStatement("UPDATE categories SET is_hidden = 1 WHERE id = 'gone'");
  expense("onStart", 10.5, feb1, QString("rent"));              // first moment of February
  expense("beforeEnd", 4.25, mar1 - 1, QString("food"));        // last moment of February
  expense("onEnd", 100, mar1, QString("food2"));                // first of March: not February
  expense("leap", 2.75, leapDay + 3'600'000, QString("food2"));  // the leap day
  expense("janLast", 8, feb1 - 1, QString("food"));
  expense("hidden", 30, leapDay, QString("gone"));
  expense("unknown", 1.5, feb1 + 10, QString("nosuch"));
  expense("none", 6, mar1 + 5);
  expense("refunded", -3, feb1 + 20, QString("food"));
  expense("parent", 40, feb1 + 30, QString("rent"));
  split("ps1", "parent", 25, "food");
  split("ps2", "parent", 15, "rent");
  charge("billed", 12.5, leapDay + 5, "billed", QString("food"));
  charge("paid", 7, jan1 + 1, "paid", QString("rent"));
  charge("pending", 99, feb1 + 40, "pending", QString("food"));
  charge("credit", -5, feb1 + 50, "billed", QString("food"));
  expense("late2024", 20, localMs(2024, 12, 31, 23), QString("rent"));
  // A card's opening balance is no spending; with a category or a
  // subscription it is. Charges of one day with other amounts.
  auto opening = [&](const QString& id, double amount, const std::optional<QString>& cat,
                     const std::optional<QString>& subscription) {
    auto c = CcChargesCompanion::insert(id, "card1", "Opening Balance", amount, leapDay + 7, clock.now());
    c.status = QStringLiteral("billed");
    c.categoryId = cat;
    c.subscriptionId = subscription;
    db.insert(c);
  };
  opening("opening", 500, std::nullopt, std::nullopt);
  opening("openingCat", 0.1, QString("food"), std::nullopt);
  opening("openingSub", 0.2, std::nullopt, QString("sub1"));
  charge("sameDay1", 0.3, leapDay + 7, "paid", QString("food"));
  charge("sameDay2", 0.7, leapDay + 7, "paid", QString("food"));

  struct Case {
    const char* name;
    qint64 cs, ce, ps, pe;
  };
  const Case cases[] = {
      {"February against January", feb1, mar1, jan1, feb1},
      {"March (after the leap day) against February", mar1, localMs(2024, 4, 1), feb1, mar1},
      {"the leap day alone", leapDay, mar1, leapDay - 86'400'000, leapDay},
      {"2024 against an empty 2023", jan1, jan2025, localMs(2023, 1, 1), jan1},
      {"an empty period against 2024", jan2025, localMs(2026, 1, 1), jan1, jan2025},
      {"two years against the two before", localMs(2023, 1, 1), jan2025, localMs(2021, 1, 1), localMs(2023, 1, 1)},
      {"empty ranges", feb1, feb1, mar1, mar1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto breakdown = dao.getAnalyticsBreakdown(c.cs, c.ce, c.ps, c.pe);
    EXPECT_EQ(breakdown, groupedBreakdown(c.cs, c.ce, c.ps, c.pe));
    const BudgetGroupTotals split = dao.getBudgetGroupTotals(c.cs, c.ce, 500);
    const auto [needs, wants] = groupedNeedsWants(c.cs, c.ce);
    EXPECT_DOUBLE_EQ(split.needs, needs);
    EXPECT_DOUBLE_EQ(split.wants, wants);
    EXPECT_DOUBLE_EQ(split.savings, dao.getSavingsTotal(c.cs, c.ce));
    // The radar names the same totals, largest pair first, scaled to the largest.
    const RadarComparisonData radar = dao.fetchRadarComparison(c.ps, c.pe, c.cs, c.ce);
    double scale = 0;
    for (const auto& b : breakdown) scale = std::max({scale, b.total, b.priorTotal});
    for (const RadarComparisonAxis& axis : radar.axes) {
      const auto b = std::find_if(breakdown.begin(), breakdown.end(),
                                  [&](const CategoryBreakdown& x) { return x.catName == axis.label; });
      ASSERT_NE(b, breakdown.end()) << axis.label.toStdString();
      EXPECT_DOUBLE_EQ(axis.current, b->total / scale);
      EXPECT_DOUBLE_EQ(axis.prior, b->priorTotal / scale);
    }
    EXPECT_EQ(radar.axes.size(), std::min<std::size_t>(breakdown.size(), 8));
    // Category spending: each visible category's sums, the rest uncategorised.
    const auto byId = groupedById(c.cs, c.ce, c.ps, c.pe);
    std::pair<double, double> uncategorised;
    for (const auto& [id, sums] : byId)
      if (id.isEmpty() || id == "gone" || id == "nosuch") {
        uncategorised.first += sums.first;
        uncategorised.second += sums.second;
      }
    for (const CategorySpend& s : dao.getCategorySpending(c.cs, c.ce, c.ps, c.pe)) {
      SCOPED_TRACE(s.name.toStdString());
      const auto expected = s.id ? (byId.count(*s.id) ? byId.at(*s.id) : std::pair{0.0, 0.0}) : uncategorised;
      EXPECT_DOUBLE_EQ(s.thisTotal, expected.first);
      EXPECT_DOUBLE_EQ(s.priorTotal, expected.second);
    }
  }

  // The monthly trend: each local month's grouped sums (the hidden, unknown
  // and uncategorised ones under ""), empty months included.
  const qint64 trendFrom = localMs(2023, 12, 15), trendTo = localMs(2025, 2, 1);
  const auto months = analyticsMonthsInRange(trendFrom, trendTo);
  std::map<QString, std::vector<double>> expected;
  for (int i = 0; i < months.size(); ++i) {
    const QDate first = QDate::fromString(months[i] + "-01", Qt::ISODate);
    const qint64 from = std::max(trendFrom, localMs(first.year(), first.month(), 1));
    const QDate next = first.addMonths(1);
    const qint64 to = std::min(trendTo, localMs(next.year(), next.month(), 1));
    for (const auto& [id, sums] : groupedById(from, to, to, to)) {
      const QString key = id == "gone" || id == "nosuch" ? QString() : id;
      auto& list = expected[key];
      if (list.empty()) list.assign(std::size_t(months.size()), 0.0);
      list[std::size_t(i)] += sums.first;
    }
  }
  EXPECT_EQ(dao.getCategoryMonthlyTrend(trendFrom, trendTo), expected);
}

// The spending sums seek the spending indexes on the spending test itself.
// They must read the rows the former reads did (the date and category
// indexes, testing each row) and add them in the same order, to the last
// bit: same-moment rows whose sum depends on the order, rows on the period
// edges, hidden rows, transfers, card payments, refunds, splits, charges of
// every kind, categories missing from one of the periods, empty periods.
class SpendingIndexSumsTest : public AnalyticsTest {
 protected:
  static constexpr const char* kNewRows = "FROM expenses e\n    WHERE ";
  // The date and category indexes those reads went through, as they were
  // then; made only for the former read, so the new reads never see them.
  template <class Read>
  auto throughFormerIndex(const char* name, const char* leading, Read read) {
    db.customStatement(QStringLiteral("CREATE INDEX %1 ON expenses(%2, is_hidden, transfer_id, cc_payment_id, "
                                      "cc_payment_batch_id)")
                           .arg(QLatin1String(name), QLatin1String(leading)));
    auto value = read();
    db.customStatement(QStringLiteral("DROP INDEX %1").arg(QLatin1String(name)));
    return value;
  }
  // The period total as it was read before the spending indexes.
  double formerTotal(qint64 from, qint64 to) {
    return throughFormerIndex("idx_expenses_spend_by_date", "date, amount, category_id",
                              [&] { return formerTotalRead(from, to); });
  }
  double formerTotalRead(qint64 from, qint64 to) {
    QString q =
        QStringLiteral("SELECT COALESCE(SUM(amount), 0.0) FROM (") + sql::spendAmountRowsSql(sql::inPeriod) + u')';
    const QString now = QLatin1String(kNewRows) + sql::spendingExpenseSumRowSql();
    EXPECT_TRUE(q.contains(now));
    q.replace(now, QStringLiteral("FROM expenses e INDEXED BY idx_expenses_spend_by_date\n    WHERE ") +
                       sql::spendingExpenseRowSql());
    const QString charges = QStringLiteral("FROM cc_charges\n    WHERE ");
    EXPECT_TRUE(q.contains(charges));
    q.replace(charges, QStringLiteral("FROM cc_charges INDEXED BY idx_cc_charges_charge_date\n    WHERE "));
    return real(q, {from, to});
  }
  // The same rows in the order they were written (the plain date index).
  double rowOrderTotal(qint64 from, qint64 to) {
    return real(
        QStringLiteral("SELECT COALESCE(SUM(e.amount), 0.0) FROM expenses e INDEXED BY idx_expenses_date WHERE ") +
            sql::spendingExpenseRowSql() + QStringLiteral(" AND e.date >= ?1 AND e.date < ?2"),
        {from, to});
  }
  // One category's sum (NULL: the uncategorised rows) as it was read, the
  // expenses', the charges' and the splits' sums added as the pass adds them.
  std::optional<double> formerCategory(const std::optional<QString>& id, qint64 from, qint64 to) {
    return throughFormerIndex("idx_expenses_category_spend", "category_id, date, amount",
                              [&] { return formerCategoryRead(id, from, to); });
  }
  std::optional<double> formerCategoryRead(const std::optional<QString>& id, qint64 from, qint64 to) {
    const SqlValue cat = id ? SqlValue(*id) : SqlValue();
    const QString expenses =
        QStringLiteral("SELECT SUM(e.amount) FROM expenses e INDEXED BY idx_expenses_category_spend WHERE "
                       "e.category_id IS ?3 AND e.date >= ?1 AND e.date < ?2 AND ") +
        sql::spendingExpenseRowSql();
    const QString charges =
        QStringLiteral("SELECT SUM(c.amount) FROM cc_charges c INDEXED BY idx_cc_charges_category_cover WHERE "
                       "c.category_id IS ?3 AND c.charge_date >= ?1 AND c.charge_date < ?2 AND ") +
        sql::spendingChargeRowSql(QStringLiteral("c."));
    const QString splits = QStringLiteral("SELECT SUM(amount) FROM (") + sql::splitSpendRowsSql(sql::inPeriod) +
                           QStringLiteral(") WHERE category_id IS ?3");
    std::optional<double> out;
    for (const QString& q : {expenses, charges, splits}) {
      const SqlValue v = db.customSelect(q, {from, to, cat}).front().at(0);
      if (!v.isNull()) out = out.value_or(0.0) + v.toReal();
    }
    return out;
  }
  // Rows whose sums depend on the order they are added in: same-moment
  // rows, rows on the period edges, hidden rows, transfers, card payments,
  // refunds, splits, charges of every kind; rent has rows in 2023 only.
  void seedOrderSensitiveRows() {
    category("food", "Food", QString("wants"));
    category("rent", "Rent", QString("needs"));
    const qint64 jan2023 = localMs(2023, 1, 1), day = 86'400'000;
    db.transaction([&] {
      for (int i = 0; i < 360; ++i) {
        const QString id = QString("e%1").arg(i);
        // Groups of three rows share a moment; every 30th group sits on a month start.
        const int g = i / 3;
        const qint64 date = g % 30 == 0 ? localMs(2023 + g / 60, 1 + g % 12, 1) : jan2023 + (g * 6007 % 700) * day;
        // Amounts far apart in size, written out of order: their sum depends on the order.
        const double amount = (i % 3 == 1 ? 123456.78 : 0.0) + ((i * 7919) % 1000) / 100.0 - (i % 23 == 0 ? 50 : 0);
        expense(id, amount, date, i % 11 == 0 ? cats[5 + i % 3] : cats[(i + g) % 5]);
        auto flag = [&](const char* column, const char* value) {
          db.customStatement(QString("UPDATE expenses SET %1 = %2 WHERE id = '%3'").arg(column, value, id));
        };
        if (i % 13 == 0) flag("is_hidden", "1");
        if (i % 17 == 0) flag("transfer_id", "'t'");
        if (i % 19 == 0) flag("cc_payment_id", "'p'");
        if (i % 29 == 0) flag("cc_payment_batch_id", "'b'");
        if (i % 31 == 0) split(id + "s", id, 2.5, i % 2 ? "food" : "ghost");
        // Charges and credits, some groups with one of each row's moment.
        if (i % 5 == 0 || g % 7 == 0) {
          const char* status[] = {"billed", "paid", "pending", "paid"};
          const double size = 1 + ((i * 37) % 11) * 0.13 + (i % 3 == 1 ? 4321.5 : 0);
          charge("c" + id, i % 4 == 0 ? -size : size, date, status[i % 4], cats[(i + g) % 3]);
        }
      }
    });
    // A month of three same-moment charges only, written in another order than
    // their category's: 0.1 + 0.2 + 0.3 differs from 0.3 + 0.2 + 0.1.
    const qint64 june2027 = localMs(2027, 6, 10);
    charge("x1", 0.1, june2027, "paid", QString("rent"));
    charge("x2", 0.2, june2027, "paid", QString("food"));
    charge("x3", 0.3, june2027, "billed");
    // Rent has rows in 2023 only.
    db.customStatement("UPDATE expenses SET category_id = 'food' WHERE category_id = 'rent' AND date >= ?1",
                       {localMs(2024, 1, 1)});
  }
  const std::optional<QString> cats[8] = {QString("food"), QString("rent"), std::nullopt, QString(""),
                                          QString("ghost"), QString("cc-payments"), QString("internal-transfer"),
                                          QString("savings-transfers")};
};

TEST_F(SpendingIndexSumsTest, AgreeToTheBitWithTheFormerReads) {
  seedOrderSensitiveRows();
  struct Case {
    const char* name;
    int fromYear, fromMonth, toYear, toMonth;  // ends exclusive
    int priorYear, priorMonth;                 // the prior period ends where the period begins
  };
  const Case cases[] = {
      {"a month against the one before", 2024, 3, 2024, 4, 2024, 2},
      {"a year against the one before", 2024, 1, 2025, 1, 2023, 1},
      {"two years against an empty two before", 2023, 1, 2025, 1, 2021, 1},
      {"a quarter against the quarter before", 2023, 10, 2024, 1, 2023, 7},
      {"an empty period against the year before", 2026, 1, 2027, 1, 2025, 1},
      {"an empty range", 2024, 5, 2024, 5, 2024, 5},
      {"a month of same-moment charges", 2027, 6, 2027, 7, 2027, 5},
  };
  bool orderMatters = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 from = localMs(c.fromYear, c.fromMonth, 1), to = localMs(c.toYear, c.toMonth, 1);
    const qint64 priorFrom = localMs(c.priorYear, c.priorMonth, 1);
    EXPECT_EQ(dao.getMonthlySummary(from, to).spending, formerTotal(from, to));
    orderMatters = orderMatters || formerTotal(from, to) != rowOrderTotal(from, to);
    const auto months = dao.getMonthlyTotals(from, to);
    const auto bounds = analyticsMonthBounds(from, to);
    ASSERT_EQ(months.size(), bounds.size());
    for (std::size_t m = 0; m < bounds.size(); ++m)
      EXPECT_EQ(months[m].total, formerTotal(bounds[m].from, bounds[m].to)) << bounds[m].key.toStdString();
    const CategoryPeriodSums sums = categoryPeriodSums(db, from, to, priorFrom, from);
    for (const auto& id : cats) {
      SCOPED_TRACE(id.value_or("(none)").toStdString());
      const CategoryPeriodSums::Sums got = id ? sums.byId.value(*id) : sums.none;
      EXPECT_EQ(got.current, formerCategory(id, from, to));
      EXPECT_EQ(got.prior, formerCategory(id, priorFrom, from));
    }
  }
  // Otherwise the fixture could not tell the orders apart.
  EXPECT_TRUE(orderMatters);
}

// An insights period's figures read together (the card credits and the
// charges of the period and of its trend read once) agree to the bit with
// each read made alone, and with the sums written out in SQL.
TEST_F(SpendingIndexSumsTest, PeriodFiguresReadTogetherAgreeToTheBitWithEachRead) {
  seedOrderSensitiveRows();
  struct Case {
    const char* name;
    qint64 from, to, trendFrom, trendTo;
  };
  const Case cases[] = {
      {"a month and the six months to it", localMs(2024, 3, 1), localMs(2024, 4, 1), localMs(2023, 10, 1),
       localMs(2024, 4, 1)},
      {"two years and their last twelve months", localMs(2023, 1, 1), localMs(2025, 1, 1), localMs(2024, 1, 1),
       localMs(2025, 1, 1)},
      {"a range off the month starts, its trend past its end", localMs(2023, 2, 15), localMs(2024, 2, 10),
       localMs(2023, 3, 1), localMs(2024, 3, 1)},
      {"a month of same-moment charges", localMs(2027, 6, 1), localMs(2027, 7, 1), localMs(2027, 1, 1),
       localMs(2027, 7, 1)},
      {"an empty range", localMs(2024, 5, 1), localMs(2024, 5, 1), localMs(2024, 5, 1), localMs(2024, 5, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AnalyticsDao::PeriodFigures f = dao.getPeriodFigures(c.from, c.to, c.trendFrom, c.trendTo);
    EXPECT_EQ(f.summary, dao.getMonthlySummary(c.from, c.to));
    EXPECT_EQ(f.summary.spending, formerTotal(c.from, c.to));
    const double credits = real(QStringLiteral("SELECT COALESCE(SUM(-amount), 0.0) FROM cc_charges WHERE is_hidden = 0 "
                                               "AND status IN ('billed', 'paid') AND amount < 0 AND "
                                               "COALESCE(charge_type, '') <> 'payment_credit' AND charge_date >= ?1 "
                                               "AND charge_date < ?2"),
                                {c.from, c.to});
    const IncomeAnalyticsSummary alone = dao.getIncomeAnalytics(c.from, c.to);
    EXPECT_EQ(f.income.cardCreditsTotal, alone.cardCreditsTotal);
    EXPECT_DOUBLE_EQ(f.income.cardCreditsTotal, credits);
    EXPECT_EQ(f.income.netTotal, alone.netTotal);
    EXPECT_EQ(f.income.moneyReceivedTotal, alone.moneyReceivedTotal);
    EXPECT_EQ(f.income.bySourceType, alone.bySourceType);
    EXPECT_EQ(f.months, dao.getMonthlyTotals(c.trendFrom, c.trendTo));
    const auto bounds = analyticsMonthBounds(c.trendFrom, c.trendTo);
    ASSERT_EQ(f.months.size(), bounds.size());
    for (std::size_t m = 0; m < bounds.size(); ++m)
      EXPECT_EQ(f.months[m].total, formerTotal(bounds[m].from, bounds[m].to)) << bounds[m].key.toStdString();
  }
}

// A category's detail (its merchants, its rows page by page, their count)
// and each category's newest row seek the spending index by category: they
// answer, to the bit and in the same order, what they answered through the
// category index they were read from before.
TEST_F(SpendingIndexSumsTest, CategoryReadsAgreeWithTheFormerCategoryIndex) {
  seedOrderSensitiveRows();
  // Merchants shared by many rows, so their totals depend on the order too.
  db.customStatement("UPDATE expenses SET merchant = 'Shop ' || (rowid % 4)");
  db.customStatement("UPDATE cc_charges SET merchant = 'Shop ' || (rowid % 3)");
  // Same-moment rows of one category and merchant, written in another order
  // than their amounts': 0.3 + 0.2 + 0.1 differs from 0.1 + 0.2 + 0.3.
  const qint64 june2027 = localMs(2027, 6, 12);
  for (const auto& [id, amount] : {std::pair{"t1", 0.3}, std::pair{"t2", 0.2}, std::pair{"t3", 0.1}})
    expense(id, amount, june2027, QString("food"));
  db.customStatement("UPDATE expenses SET merchant = 'Corner shop' WHERE id IN ('t1', 't2', 't3')");
  ASSERT_NE(real("SELECT SUM(amount) FROM (SELECT amount FROM expenses WHERE id IN ('t1', 't2', 't3') ORDER BY rowid)"),
            real("SELECT SUM(amount) FROM (SELECT amount FROM expenses WHERE id IN ('t1', 't2', 't3') ORDER BY amount)"));
  const std::pair<qint64, qint64> periods[] = {{localMs(2023, 1, 1), localMs(2024, 1, 1)},
                                                {localMs(2024, 3, 1), localMs(2024, 4, 1)},
                                                {localMs(2023, 1, 1), localMs(2025, 1, 1)},
                                                {localMs(2026, 1, 1), localMs(2027, 1, 1)},
                                                {localMs(2027, 6, 1), localMs(2027, 7, 1)}};
  struct Answers {
    std::vector<std::vector<CategoryMerchantTotal>> merchants;
    std::vector<std::vector<CategoryRecentTx>> pages;
    std::vector<int> counts;
    QHash<QString, qint64> lastUsed;
  };
  const auto read = [&] {
    Answers a;
    for (const auto& [from, to] : periods)
      for (const auto& id : cats) {
        if (!id) continue;  // the uncategorised rows are read as before
        a.merchants.push_back(dao.getCategoryTopMerchants(id, from, to));
        for (int offset : {0, 4, 9}) a.pages.push_back(dao.getCategoryRecentTransactions(id, from, to, 5, offset));
        a.counts.push_back(dao.countCategoryTransactions(id, from, to));
      }
    a.lastUsed = dao.getCategoryLastUsed();
    return a;
  };
  const Answers now = read();
  db.customStatement("DROP INDEX idx_expenses_spending_by_category");
  db.customStatement(
      "CREATE INDEX idx_expenses_category_spend ON expenses(category_id, date, amount, is_hidden, transfer_id, "
      "cc_payment_id, cc_payment_batch_id)");
  const Answers former = read();
  EXPECT_EQ(now.merchants, former.merchants);
  EXPECT_EQ(now.pages, former.pages);
  EXPECT_EQ(now.counts, former.counts);
  EXPECT_EQ(now.lastUsed, former.lastUsed);
  // The fixture reaches every part: merchants of several rows, pages, hidden and transfer rows' categories.
  EXPECT_EQ(now.merchants[0].size(), 4u);
  EXPECT_GT(now.counts[0], 20);
  EXPECT_TRUE(now.lastUsed.contains("food") && now.lastUsed.contains("rent"));
}

namespace {

// The insights' period read walks each table's spending rows once for the
// period, its months and both periods' category sums. Each figure is worked
// out here from the rows, in plain SQL, and added up in the order its sum
// reads them (by date then amount; the period's charges by day then as
// written): it must agree to the bit.
class PeriodWalkTest : public SpendingIndexSumsTest {
 protected:
  static constexpr const char* kSpendingExpense =
      "e.is_hidden = 0 AND e.transfer_id IS NULL AND e.cc_payment_id IS NULL AND e.cc_payment_batch_id IS NULL "
      "AND COALESCE(e.category_id, '') NOT IN ('internal-transfer', 'savings-transfers', 'cc-payments')";
  static constexpr const char* kSpendingCharge =
      "is_hidden = 0 AND status IN ('billed', 'paid') AND amount > 0 "
      "AND NOT (merchant = 'Opening Balance' AND category_id IS NULL AND subscription_id IS NULL)";
  // Adds the first column of the rows one by one, as SUM adds them: none without a value.
  void addRows(std::optional<double>& into, const QString& sql, const SqlParams& p) {
    for (const QueryRow& r : db.customSelect(sql, p))
      if (!r.at(0).isNull()) into = into.value_or(0.0) + r.at(0).toReal();
  }
  QString expenseRows(const QString& also, const char* order) const {
    return QStringLiteral("SELECT e.amount FROM expenses e WHERE ") + QLatin1String(kSpendingExpense) +
           QStringLiteral(
               " AND NOT EXISTS (SELECT 1 FROM expense_splits s WHERE s.expense_id = e.id AND "
               "s.is_hidden = 0) AND e.date >= ?1 AND e.date < ?2") +
           also + QStringLiteral(" ORDER BY ") + QLatin1String(order);
  }
  QString splitRows(const QString& also) const {
    return QStringLiteral(
               "SELECT s.amount FROM expense_splits s JOIN expenses e ON e.id = s.expense_id WHERE "
               "s.is_hidden = 0 AND ") +
           QLatin1String(kSpendingExpense) + QStringLiteral(" AND e.date >= ?1 AND e.date < ?2") + also +
           QStringLiteral(" ORDER BY s.rowid");
  }
  QString chargeRows(const QString& also, const char* order) const {
    return QStringLiteral("SELECT amount FROM cc_charges WHERE ") + QLatin1String(kSpendingCharge) +
           QStringLiteral(" AND charge_date >= ?1 AND charge_date < ?2") + also + QStringLiteral(" ORDER BY ") +
           QLatin1String(order);
  }
  // A period's spending: its bank rows' sum, then its charges by day, then as written.
  double spending(qint64 from, qint64 to) {
    std::optional<double> bank;
    addRows(bank, expenseRows({}, "e.date, e.amount"), {from, to});
    addRows(bank, splitRows({}), {from, to});
    std::optional<double> total = bank.value_or(0.0);
    addRows(total, chargeRows({}, "charge_date, rowid"), {from, to});
    return *total;
  }
  // One category's sum (none: the rows without a category): its expenses',
  // its charges' and its splits' sums, added in that order.
  std::optional<double> categorySum(const std::optional<QString>& id, qint64 from, qint64 to) {
    const QString expenseIs =
        id ? QStringLiteral(" AND e.category_id = ?3") : QStringLiteral(" AND e.category_id IS NULL");
    const QString chargeIs = id ? QStringLiteral(" AND category_id = ?3") : QStringLiteral(" AND category_id IS NULL");
    const QString splitIs =
        id ? QStringLiteral(" AND s.category_id = ?3") : QStringLiteral(" AND s.category_id IS NULL");
    SqlParams p{from, to};
    if (id) p.push_back(*id);
    std::optional<double> out;
    for (const QString& q : {expenseRows(expenseIs, "e.date, e.amount"), chargeRows(chargeIs, "charge_date, amount"),
                             splitRows(splitIs)}) {
      std::optional<double> part;
      addRows(part, q, p);
      if (part) out = out.value_or(0.0) + *part;
    }
    return out;
  }
  // Paychecks, then money received, then the card credits, each summed by date (then as written).
  double income(qint64 from, qint64 to) {
    std::optional<double> paychecks, received, credits;
    addRows(paychecks,
            "SELECT net FROM income_periods WHERE is_hidden = 0 AND pay_date >= ?1 AND pay_date < ?2 "
            "ORDER BY pay_date, income_type, rowid",
            {from, to});
    addRows(received,
            "SELECT amount FROM money_received WHERE is_hidden = 0 AND transfer_id IS NULL AND source_type <> "
            "'transfer' AND COALESCE(category_id, '') NOT IN ('internal-transfer', 'savings-transfers') AND "
            "received_date >= ?1 AND received_date < ?2 ORDER BY rowid",
            {from, to});
    addRows(credits,
            "SELECT -amount FROM cc_charges WHERE is_hidden = 0 AND status IN ('billed', 'paid') AND amount < 0 AND "
            "COALESCE(charge_type, '') <> 'payment_credit' AND charge_date >= ?1 AND charge_date < ?2 "
            "ORDER BY charge_date, rowid",
            {from, to});
    return paychecks.value_or(0.0) + received.value_or(0.0) + credits.value_or(0.0);
  }
  // Beyond the order-sensitive rows: paychecks and credits whose sums
  // depend on the order, an opening balance (no spending) and one with a
  // category (spending), rows on both sides of a year end.
  void seedPeriodRows() {
    seedOrderSensitiveRows();
    const qint64 dec31 = localMs(2023, 12, 31, 23), jan1 = localMs(2024, 1, 1);
    const char* types[] = {"salary", "bonus", "salary"};
    const double nets[] = {123456.78, 0.1, 0.2};
    for (int i = 0; i < 9; ++i) {
      auto p = IncomePeriodsCompanion::insert(QString("pay%1").arg(i), 3000, nets[i % 3] + i, types[i % 3],
                                              i < 3 ? dec31 : (i < 6 ? jan1 : localMs(2024, 3, 15)), clock.now());
      db.insert(p);
    }
    db.customStatement("UPDATE income_periods SET is_hidden = 1 WHERE id = 'pay8'");
    charge("credit1", -0.3, jan1 + 5, "paid", QString("food"));
    charge("credit2", -123456.7, jan1 + 5, "billed");
    charge("credit3", -0.1, jan1 + 5, "paid");
    charge("creditPending", -5, jan1 + 6, "pending");
    auto opening = [&](const QString& id, double amount, const std::optional<QString>& cat) {
      auto c = CcChargesCompanion::insert(id, "card1", "Opening Balance", amount, dec31 - 7, clock.now());
      c.status = QStringLiteral("billed");
      c.categoryId = cat;
      db.insert(c);
    };
    opening("opening", 900, std::nullopt);
    opening("openingFood", 0.7, QString("food"));
    expense("newYearsEve", 0.3, dec31, QString("rent"));
    expense("newYear", 0.6, jan1, QString("rent"));
  }
};

TEST_F(PeriodWalkTest, EveryFigureOfThePeriodReadAgreesToTheBitWithItsRowsSummedInSql) {
  seedPeriodRows();
  struct Case {
    const char* name;
    qint64 from, to, trendFrom, trendTo, priorFrom, priorTo;
  };
  const Case cases[] = {
      {"a month, its six months, against the month before", localMs(2024, 3, 1), localMs(2024, 4, 1),
       localMs(2023, 10, 1), localMs(2024, 4, 1), localMs(2024, 2, 1), localMs(2024, 3, 1)},
      {"a quarter across a year end against the quarter before", localMs(2023, 11, 1), localMs(2024, 2, 1),
       localMs(2023, 9, 1), localMs(2024, 3, 1), localMs(2023, 8, 1), localMs(2023, 11, 1)},
      {"two years off the month starts, their last twelve months, the two years before", localMs(2023, 1, 15),
       localMs(2025, 1, 10), localMs(2024, 2, 1), localMs(2025, 2, 1), localMs(2021, 1, 15), localMs(2023, 1, 15)},
      {"a year whose trend ends past it, against the year before", localMs(2024, 1, 1), localMs(2025, 1, 1),
       localMs(2024, 6, 1), localMs(2025, 6, 1), localMs(2023, 1, 1), localMs(2024, 1, 1)},
      {"a month of same-moment charges", localMs(2027, 6, 1), localMs(2027, 7, 1), localMs(2027, 1, 1),
       localMs(2027, 7, 1), localMs(2027, 5, 1), localMs(2027, 6, 1)},
      {"a period against an empty comparison", localMs(2024, 1, 1), localMs(2024, 7, 1), localMs(2024, 1, 1),
       localMs(2024, 7, 1), localMs(2024, 1, 1), localMs(2024, 1, 1)},
      {"an empty range", localMs(2024, 5, 1), localMs(2024, 5, 1), localMs(2024, 5, 1), localMs(2024, 5, 1),
       localMs(2024, 4, 1), localMs(2024, 5, 1)},
  };
  // With visible splits (their parents left out row by row), then with
  // every split hidden (no row tested).
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "every split hidden" : "visible splits");
    if (hidden) db.customStatement("UPDATE expense_splits SET is_hidden = 1");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const AnalyticsDao::PeriodFigures f =
          dao.getPeriodFigures(c.from, c.to, c.trendFrom, c.trendTo, c.priorFrom, c.priorTo);
      EXPECT_EQ(f.summary.spending, spending(c.from, c.to));
      EXPECT_EQ(f.summary.income, income(c.from, c.to));
      EXPECT_EQ(f.summary, dao.getMonthlySummary(c.from, c.to));
      const auto bounds = analyticsMonthBounds(c.trendFrom, c.trendTo);
      ASSERT_EQ(f.months.size(), bounds.size());
      for (std::size_t m = 0; m < bounds.size(); ++m)
        EXPECT_EQ(f.months[m].total, spending(bounds[m].from, bounds[m].to)) << bounds[m].key.toStdString();
      EXPECT_EQ(f.months, dao.getMonthlyTotals(c.trendFrom, c.trendTo));
      // Every category with a row in either period, and none other.
      QSet<QString> ids;
      for (const QueryRow& r : db.customSelect(
               "SELECT DISTINCT category_id FROM (SELECT category_id, date AS d FROM expenses UNION ALL "
               "SELECT category_id, charge_date FROM cc_charges UNION ALL SELECT s.category_id, e.date FROM "
               "expense_splits s JOIN expenses e ON e.id = s.expense_id) WHERE category_id IS NOT NULL AND "
               "((d >= ?1 AND d < ?2) OR (d >= ?3 AND d < ?4))",
               {c.from, c.to, c.priorFrom, c.priorTo}))
        ids.insert(r.text("category_id"));
      for (auto it = f.categories.byId.cbegin(); it != f.categories.byId.cend(); ++it)
        EXPECT_TRUE(ids.contains(it.key())) << it.key().toStdString();
      std::vector<std::optional<QString>> all(ids.begin(), ids.end());
      all.push_back(std::nullopt);
      for (const auto& id : all) {
        SCOPED_TRACE(id.value_or("(none)").toStdString());
        const CategoryPeriodSums::Sums got = id ? f.categories.byId.value(*id) : f.categories.none;
        EXPECT_EQ(got.current, categorySum(id, c.from, c.to));
        EXPECT_EQ(got.prior, categorySum(id, c.priorFrom, c.priorTo));
        const CategoryPeriodSums alone = categoryPeriodSums(db, c.from, c.to, c.priorFrom, c.priorTo);
        const CategoryPeriodSums::Sums single = id ? alone.byId.value(*id) : alone.none;
        EXPECT_EQ(single.current, got.current);
        EXPECT_EQ(single.prior, got.prior);
      }
    }
  }
}

// Rows that come out of date order (written newest first, read without the
// date indexes) still count in their own months; the amounts are exact in
// binary, so any order of adding gives the same sums.
TEST_F(PeriodWalkTest, RowsOutOfDateOrderStillCountInTheirMonths) {
  const qint64 jan = localMs(2024, 1, 10), feb = localMs(2024, 2, 10), mar = localMs(2024, 3, 10);
  int n = 0;
  for (const qint64 day : {mar, feb, jan, mar + 1, jan + 1}) {
    expense(QString("e%1").arg(n), 1 << n, day, QString("food"));
    charge(QString("c%1").arg(n), 0.5 * (1 << n), day, "paid", QString("food"));
    ++n;
  }
  for (const QueryRow& r : db.customSelect("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                                           "AND tbl_name IN ('expenses', 'cc_charges')"))
    db.customStatement(QStringLiteral("DROP INDEX ") + r.text("name"));
  const qint64 from = localMs(2024, 1, 1), to = localMs(2024, 4, 1);
  const AnalyticsDao::PeriodFigures f = dao.getPeriodFigures(from, to, from, to, from, to);
  EXPECT_EQ(f.summary.spending, spending(from, to));
  const auto bounds = analyticsMonthBounds(from, to);
  ASSERT_EQ(f.months.size(), bounds.size());
  for (std::size_t m = 0; m < bounds.size(); ++m)
    EXPECT_EQ(f.months[m].total, spending(bounds[m].from, bounds[m].to)) << bounds[m].key.toStdString();
  // January: expenses 4 + 16, charges 2 + 8; February: 2 + 1; March: 1 + 8, 0.5 + 4.
  EXPECT_EQ(f.months[0].total, 30);
  EXPECT_EQ(f.months[1].total, 3);
  EXPECT_EQ(f.months[2].total, 13.5);
}

// The walk seeks the spending indexes by date (no row tested, no table row
// visited, no sort), and the card credits their own partial index.
TEST_F(PeriodWalkTest, TheReadsSeekTheirIndexes) {
  seedPeriodRows();
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "every split hidden" : "visible splits");
    if (hidden) db.customStatement("UPDATE expense_splits SET is_hidden = 1");
    std::vector<std::string> statements;
    sqlite3* handle = db.connection().handle();
    sqlite3_trace_v2(
        handle, SQLITE_TRACE_STMT,
        [](unsigned, void* into, void* stmt, void*) {
          static_cast<std::vector<std::string>*>(into)->push_back(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)));
          return 0;
        },
        &statements);
    dao.getPeriodFigures(localMs(2024, 1, 1), localMs(2025, 1, 1), localMs(2024, 1, 1), localMs(2025, 1, 1),
                         localMs(2023, 1, 1), localMs(2024, 1, 1));
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    auto plan = [&](const std::string& sql) {
      QStringList out;
      for (const QueryRow& r : db.customSelect(QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromStdString(sql)))
        out << r.text("detail");
      return out.join(u'\n');
    };
    int walks = 0, credits = 0;
    for (const std::string& sql : statements) {
      const QString text = QString::fromStdString(sql);
      SCOPED_TRACE(sql);
      if (text.contains("feed_rows(e.date, e.amount")) {
        ++walks;
        EXPECT_TRUE(plan(sql).contains("COVERING INDEX idx_expenses_spending_by_date")) << plan(sql).toStdString();
      } else if (text.contains("feed_rows(charge_date")) {
        ++walks;
        EXPECT_TRUE(plan(sql).contains("COVERING INDEX idx_cc_charges_spending_by_date")) << plan(sql).toStdString();
      } else if (text.contains("amount < 0")) {
        ++credits;
        EXPECT_TRUE(plan(sql).contains("USING INDEX idx_cc_charges_credit_date")) << plan(sql).toStdString();
      }
      if (text.contains("feed_rows")) EXPECT_FALSE(plan(sql).contains("TEMP B-TREE")) << plan(sql).toStdString();
    }
    // One walk of each table over the two years, the credits read once.
    EXPECT_EQ(walks, 2);
    EXPECT_EQ(credits, 1);
  }
}

}  // namespace
