// The full-history check run page by page: the stepped run gives the same
// result as the one-call run, stores its time only at the end, stops before
// the next page when cancelled and reports a failure instead of a result.
#include "accounts_fixture.h"
#include "core/database/daos/full_history_check_run.h"

namespace cw {
namespace {

using test::atMs;

class FullHistoryRunTest : public test::AccountsDbTest {
 protected:
  QString acct;
  static constexpr int kRows = 5100;  // two pages of expenses

  void SetUp() override {
    acct = addAccount("Checking");
    db.transaction([&] {
      bankAccountsDao(db).insertSnapshot(acct, 10000, atMs(2024, 1, 1, 23));
      bankAccountsDao(db).insertSnapshot(acct, 10000 - 1.0 * kRows, atMs(2024, 12, 1, 23));
      bankAccountsDao(db).insertSnapshot(acct, 10000 - 1.0 * kRows + 40, atMs(2025, 1, 1, 23));  // 40 unexplained
      for (int i = 0; i < kRows; ++i) addExpense(acct, 1, atMs(2024, 1, 2) + qint64(i) * 5'000'000);
    });
  }
  DashboardSnapshotReportMixin& report() { return dashboardSnapshotReport(db); }
  std::optional<QString> storedKey() {
    return appConfigDao(db).getValue(DashboardSnapshotReportMixin::fullHistoryCheckKey(acct));
  }

  struct Outcome {
    bool finished = false;
    std::optional<FullHistoryResult> result;
    std::optional<QString> error;
    std::vector<std::pair<int, int>> progress;
  };
  void runAsync(Outcome& out, std::function<bool()> cancelled) {
    runFullHistoryCheckStepped(
        db, acct, std::move(cancelled), [&out](int done, int total) { out.progress.emplace_back(done, total); },
        [&out](std::optional<FullHistoryResult> r) {
          out.finished = true;
          out.result = std::move(r);
        },
        [&out](const std::exception& e) {
          out.finished = true;
          out.error = QString::fromUtf8(e.what());
        });
  }
};

TEST_F(FullHistoryRunTest, SteppedRunMatchesTheOneCallRunAndStoresItsTime) {
  const auto direct = report().runFullHistoryCheck(acct, {}, {});
  ASSERT_TRUE(direct);
  appConfigDao(db).remove(DashboardSnapshotReportMixin::fullHistoryCheckKey(acct));

  clock.set(atMs(2025, 3, 14, 9));
  Outcome out;
  int asked = 0;
  runAsync(out, [&] {
    ++asked;
    return false;
  });
  EXPECT_FALSE(out.finished);  // nothing runs before the next turn
  ASSERT_TRUE(test::waitFor([&] { return out.finished; }));
  ASSERT_TRUE(out.result);
  EXPECT_EQ(out.result->txCount, kRows);
  EXPECT_EQ(out.result->pairCount, 2);
  ASSERT_EQ(out.result->issues.size(), 1u);
  EXPECT_DOUBLE_EQ(out.result->unexplainedTotal(), direct->unexplainedTotal());
  EXPECT_EQ(out.result->issues.size(), direct->issues.size());
  EXPECT_EQ(storedKey(), QString::number(atMs(2025, 3, 14, 9)));
  EXPECT_EQ(report().lastFullHistoryCheck(acct), atMs(2025, 3, 14, 9));
  // Progress starts at 0 of the total and ends with every row read.
  ASSERT_FALSE(out.progress.empty());
  EXPECT_EQ(out.progress.front(), std::make_pair(0, kRows));
  EXPECT_EQ(out.progress.back(), std::make_pair(kRows, kRows));
  EXPECT_GE(asked, 4);  // before the start and before each page
}

TEST_F(FullHistoryRunTest, CancelBetweenPagesStoresNothing) {
  Outcome out;
  // Cancel is pressed once the first page is in.
  runAsync(out, [&] { return out.progress.size() >= 2; });
  ASSERT_TRUE(test::waitFor([&] { return out.finished; }));
  EXPECT_FALSE(out.result);
  EXPECT_FALSE(out.error);
  EXPECT_EQ(out.progress.back().first, DashboardSnapshotReportMixin::kPageSize);  // no page after the cancel
  EXPECT_FALSE(storedKey().has_value());

  // The one-call run stops the same way.
  int pages = 0;
  const auto r = report().runFullHistoryCheck(acct, [&] { return pages >= 1; }, [&](int done, int) {
    if (done > 0) ++pages;
  });
  EXPECT_FALSE(r);
  EXPECT_FALSE(storedKey().has_value());
}

TEST_F(FullHistoryRunTest, AFailingPageIsReportedAndStoresNothing) {
  Outcome out;
  bool broke = false;
  runAsync(out, [&] {
    // After the first page the paychecks' table goes away under the run.
    if (!broke && !out.progress.empty() && out.progress.back().first > 0) {
      db.customStatement(QStringLiteral("ALTER TABLE income_periods RENAME TO income_periods_gone"), {}, {});
      broke = true;
    }
    return false;
  });
  ASSERT_TRUE(test::waitFor([&] { return out.finished; }));
  EXPECT_TRUE(out.error.has_value());
  EXPECT_FALSE(out.result);
  EXPECT_FALSE(storedKey().has_value());
}

// Which movements a page counts as posted, one row of each kind of status:
// the amounts are powers of two, so the unexplained total names the rows
// counted wrongly.
TEST_F(FullHistoryRunTest, PagesCountOnlyPostedMovementsOfEachSource) {
  const QString other = addAccount("Savings");
  const qint64 jan = atMs(2023, 1, 1, 23);
  const qint64 mid = atMs(2023, 1, 15);
  struct Case {
    const char* source;  // "expense", "income", "received"
    double amount;
    const char* update;  // run on the row (its id is ?1), or null
    bool posted;
  };
  const Case cases[] = {
      {"expense", 1, nullptr, true},
      {"expense", 2, "UPDATE expenses SET bank_status = 'pending' WHERE id = ?1", false},
      {"expense", 4, "UPDATE expenses SET bank_status = 'posted' WHERE id = ?1", true},
      {"expense", 8, "UPDATE expenses SET cc_payment_id = 'cp-pending' WHERE id = ?1", false},
      {"expense", 16, "UPDATE expenses SET cc_payment_id = 'cp-posted' WHERE id = ?1", true},
      {"expense", 32, "UPDATE expenses SET cc_payment_id = 'cp-hidden' WHERE id = ?1", false},
      {"expense", 64, "UPDATE expenses SET is_hidden = 1 WHERE id = ?1", false},
      {"income", 128, nullptr, true},
      {"income", 256, "UPDATE income_periods SET status = 'pending' WHERE id = ?1", false},
      {"income", 512, "UPDATE income_periods SET income_source = NULL WHERE id = ?1", true},
      {"received", 1024, "UPDATE money_received SET status = 'posted' WHERE id = ?1", true},
      {"received", 2048, "UPDATE money_received SET status = 'pending' WHERE id = ?1", false},
      {"received", 4096, "UPDATE money_received SET bank_account_id = ?2 WHERE id = ?1", false},
  };
  const QString fresh = addAccount("Fresh");
  double postedNet = 0;
  int postedCount = 0;
  db.transaction([&] {
    for (const char* cp : {"cp-pending", "cp-posted", "cp-hidden"})
      db.insert(CcPaymentsCompanion::insert(QString::fromLatin1(cp), "card", 1, mid, clock.now()));
    db.customStatement(QStringLiteral("UPDATE cc_payments SET bank_payment_status = 'posted' WHERE id = 'cp-posted'"));
    db.customStatement(QStringLiteral("UPDATE cc_payments SET is_hidden = 1 WHERE id = 'cp-hidden'"));
    int n = 0;
    for (const Case& c : cases) {
      const QString id = QStringLiteral("row%1").arg(n++);
      const QString source = QString::fromLatin1(c.source);
      if (source == QLatin1String("expense")) {
        auto e = ExpensesCompanion::insert(id, "Shop", c.amount, mid, clock.now());
        e.bankAccountId = fresh;
        db.insert(e);
      } else if (source == QLatin1String("income")) {
        auto p = IncomePeriodsCompanion::insert(id, c.amount, c.amount, "salary", mid, clock.now());
        p.bankAccountId = fresh;
        db.insert(p);
      } else {
        auto r = MoneyReceivedCompanion::insert(id, "Payer", c.amount, mid, clock.now());
        r.bankAccountId = fresh;
        db.insert(r);
      }
      if (c.update) {
        const QString sql = QString::fromLatin1(c.update);
        db.customStatement(sql, sql.contains(QLatin1String("?2")) ? SqlParams{id, other} : SqlParams{id});
      }
      if (c.posted) {
        postedNet += source == QLatin1String("expense") ? -c.amount : c.amount;
        ++postedCount;
      }
    }
    bankAccountsDao(db).insertSnapshot(fresh, 100000, jan);
    bankAccountsDao(db).insertSnapshot(fresh, 100000 + postedNet, atMs(2023, 2, 1, 23));
  });
  const auto result = report().runFullHistoryCheck(fresh, {}, {});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->pairCount, 1);
  EXPECT_EQ(result->txCount, postedCount);
  EXPECT_DOUBLE_EQ(result->unexplainedTotal(), 0);
  EXPECT_TRUE(result->allMatch());
}

}  // namespace
}  // namespace cw
