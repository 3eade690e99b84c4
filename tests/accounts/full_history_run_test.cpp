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

}  // namespace
}  // namespace cw
