/*
 * Drives two providers, one for a period's category spending and one for a category's
 * transactions, against a fake source that records requests instead of answering them. Building a
 * provider sends its first request at once; the test then picks the recorded call and runs its
 * done or fail callback by hand, so it decides when and in what order answers arrive. Period loads
 * land in periods, category details in details, hide requests in writes, and transaction pages in
 * firsts and pages. Positions in these lists follow the order of asking, so adding a call to a
 * test shifts the indexes used after it.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "category_fake_source.h"
#include "features/analytics/category_spending_provider.h"
#include "features/analytics/category_transactions_provider.h"
#include "support/new_york_time.h"

namespace cw {
namespace {

using test::FakeCategorySource;
using test::spendRow;

// Only the rows are filled; a test that needs trends or last-use times adds them to the returned
// value before answering with it.
CategoryPeriodData data(std::vector<CategorySpend> rows) {
  CategoryPeriodData d;
  d.rows = std::move(rows);
  return d;
}

// GoogleTest builds a new fixture for each test, so the recorded lists start empty. The period is
// made from local times, and a failed time zone assertion in SetUp keeps the test body from
// running.
class CategorySpendingProviderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(test::kNewYorkTimeZone); }
  std::shared_ptr<FakeCategorySource> source = std::make_shared<FakeCategorySource>();
  AnalyticsPeriod june = AnalyticsPeriod::month(QDateTime(QDate(2025, 6, 10), QTime(12, 0)));

  // The provider gets the fixture's current source, so a test that wants a fresh one must replace
  // source before calling this.
  std::unique_ptr<CategorySpendingProvider> make(std::optional<QString> selected = std::nullopt) {
    return std::make_unique<CategorySpendingProvider>(june, std::move(selected), source);
  }
};

TEST_F(CategorySpendingProviderTest, LoadsAtOnceWithThePeriodBoundsAndBuildsTrendMonths) {
  auto p = make();
  ASSERT_EQ(source->periods.size(), 1u);
  EXPECT_TRUE(p->loading());
  const auto& call = source->periods[0];
  EXPECT_EQ(call.from, june.fromMs());
  EXPECT_EQ(call.to, june.toMs());
  EXPECT_EQ(call.priorFrom, june.priorFromMs());
  EXPECT_EQ(call.trendFrom, june.trendRange().first.toMSecsSinceEpoch());
  EXPECT_EQ(call.trendTo, june.trendRange().second.toMSecsSinceEpoch());

  auto d = data({spendRow("food", "Food", 90), spendRow(std::nullopt, "Uncategorized", 30)});
  // The uncategorised row's three values come back from trendFor as stored, while "food" is left
  // out on purpose to exercise the fallback.
  d.trends[""] = {1, 2, 3};
  d.lastUsedMs["food"] = QDateTime(QDate(2025, 6, 3), QTime(8, 0)).toMSecsSinceEpoch();
  call.done(d);
  EXPECT_FALSE(p->loading());
  EXPECT_FALSE(p->error());
  EXPECT_EQ(p->trendMonths(), trendMonthsOf(june.trendRange().first, june.trendRange().second));
  ASSERT_FALSE(p->trendMonths().empty());
  EXPECT_EQ(p->trendMonths().back().date(), QDate(2025, 6, 1));
  EXPECT_TRUE(p->currentMonthIncluded(QDateTime(QDate(2025, 6, 20), QTime(9, 0))));
  EXPECT_FALSE(p->currentMonthIncluded(QDateTime(QDate(2025, 7, 1), QTime(9, 0))));

  // The uncategorised row is keyed by the empty text and has no last use.
  const auto unc = p->rows()[1];
  p->select(unc);
  // Empty text means the uncategorised row is selected; an empty optional would mean that nothing
  // is.
  EXPECT_EQ(p->selectedId(), QString(""));
  EXPECT_EQ(p->selected()->name, "Uncategorized");
  EXPECT_EQ(p->trendFor(unc), (std::vector<double>{1, 2, 3}));
  EXPECT_FALSE(p->lastUsed(unc));
  // A row without a trend entry gets one zero per trend month, so its series still lines up with
  // the months.
  EXPECT_EQ(p->trendFor(p->rows()[0]), std::vector<double>(p->trendMonths().size(), 0.0));
  EXPECT_EQ(p->lastUsed(p->rows()[0])->date(), QDate(2025, 6, 3));
  // The last request is the one to look at, because the finished load had already chosen "food" by
  // default and asked for its detail.
  EXPECT_EQ(source->details.back().id, std::nullopt);  // uncategorised detail asks with no id
}

// Covers what a finished load does with the selection it finds: keep it while its row is listed,
// otherwise take the first row with spending, otherwise select nothing.
TEST_F(CategorySpendingProviderTest, DefaultSelectionKeptReplacedOrNone) {
  struct Case {
    const char* what;
    std::optional<QString> initial;
    std::vector<CategorySpend> rows;
    std::optional<QString> want;
    bool detailQueried;
  };
  const Case cases[] = {
      {"kept while listed, even without spending", QString("rent"),
       {spendRow("food", "Food", 90), spendRow("rent", "Rent", 0)}, QString("rent"), false},
      {"gone: the first spent row", QString("gone"),
       {spendRow("zero", "Zero", 0), spendRow("food", "Food", 90)}, QString("food"), true},
      {"none given: the first spent row, uncategorised too", std::nullopt,
       {spendRow(std::nullopt, "Uncategorized", 40), spendRow("food", "Food", 10)}, QString(""), true},
      {"no spending at all: nothing", QString("gone"),
       {spendRow("a", "A", 0), spendRow("b", "B", -4, 0, true)}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new source per case keeps periods[0] and the detail count tied to that case alone.
    source = std::make_shared<FakeCategorySource>();
    auto p = make(c.initial);
    source->periods[0].done(data(c.rows));
    EXPECT_EQ(p->selectedId(), c.want);
    // Keeping "rent" sends no detail request from the load; falling back to another row sends one.
    // Nothing answers it here, so detail() stays empty in each case.
    EXPECT_EQ(source->details.size(), c.detailQueried ? 1u : 0u);
    EXPECT_FALSE(p->detail());
  }
}

// Answers are delivered in reverse: July, asked second, arrives first, and June's late answer must
// neither replace its rows nor notify.
TEST_F(CategorySpendingProviderTest, StaleLoadsChangeNothing) {
  auto p = make();
  QSignalSpy spy(p.get(), &CategorySpendingProvider::changed);
  const auto july = june.step(1);
  p->setPeriod(july);
  ASSERT_EQ(source->periods.size(), 2u);
  EXPECT_EQ(source->periods[1].from, july.fromMs());

  source->periods[1].done(data({spendRow("b", "Second", 20)}));
  // Counted after July's answer, so the comparison below isolates the late one.
  const int notified = spy.count();
  source->periods[0].done(data({spendRow("a", "First", 10)}));  // late
  EXPECT_EQ(spy.count(), notified);
  ASSERT_EQ(p->rows().size(), 1u);
  EXPECT_EQ(p->rows()[0].name, "Second");
  EXPECT_EQ(p->selectedId(), QString("b"));

  // A stale failure is ignored as well.
  p->load();
  p->load();
  // periods[2] was overtaken by periods[3], which is still unanswered; that is why loading stays
  // true and no error appears.
  FakeCategorySource::failWith(source->periods[2].fail);
  EXPECT_FALSE(p->error());
  EXPECT_TRUE(p->loading());
}

// The load picks "a" and asks details[0], then selecting "b" asks details[1]. The answer for "a"
// comes last and must not overwrite the one shown for "b".
TEST_F(CategorySpendingProviderTest, StaleDetailIsDropped) {
  auto p = make();
  source->periods[0].done(data({spendRow("a", "A", 50), spendRow("b", "B", 20)}));
  ASSERT_EQ(source->details.size(), 1u);
  p->select(p->rows()[1]);
  ASSERT_EQ(source->details.size(), 2u);
  EXPECT_EQ(source->details[1].id, QString("b"));

  CategoryDetail fresh{{{"Market", 20}}, {}, 3};
  source->details[1].done(fresh);
  source->details[0].done(CategoryDetail{{{"Old", 50}}, {}, 9});
  ASSERT_TRUE(p->detail());
  EXPECT_EQ(*p->detail(), fresh);

  // A failed detail leaves none and no error.
  p->select(p->rows()[0]);
  FakeCategorySource::failWith(source->details[2].fail);
  EXPECT_FALSE(p->detail());
  EXPECT_FALSE(p->error());
}

// A failure adds an error but takes nothing away: the rows, trends and selection from the first
// answer remain. The next load clears the error as it starts, before any answer.
TEST_F(CategorySpendingProviderTest, FailedLoadKeepsRowsMapsAndSelection) {
  auto p = make();
  auto d = data({spendRow("a", "A", 50)});
  d.trends["a"] = {5};
  source->periods[0].done(d);
  p->load();
  EXPECT_FALSE(p->error());  // cleared when a load starts
  FakeCategorySource::failWith(source->periods[1].fail);
  EXPECT_EQ(p->error(), CategorySpendingProvider::kLoadError);
  EXPECT_FALSE(p->loading());
  ASSERT_EQ(p->rows().size(), 1u);
  EXPECT_EQ(p->trends().at("a"), std::vector<double>{5});
  EXPECT_EQ(p->selectedId(), QString("a"));

  p->load();
  EXPECT_FALSE(p->error());
  EXPECT_TRUE(p->loading());
}

TEST_F(CategorySpendingProviderTest, PeriodSortQueryAndDispose) {
  auto p = make();
  source->periods[0].done(data({spendRow("a", "Dining", 50, 0), spendRow("b", "Fuel", 20, 90),
                                spendRow("z", "Books", 0), spendRow("h", "Hobby", 0, 0, true)}));
  p->select(p->rows()[1]);
  QSignalSpy spy(p.get(), &CategorySpendingProvider::changed);

  p->setPeriod(june);  // equal: nothing
  EXPECT_EQ(source->periods.size(), 1u);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(p->selectedId(), QString("b"));

  p->setSort(CategorySort::amount);  // unchanged still notifies
  EXPECT_EQ(spy.count(), 1);
  p->setSort(CategorySort::change);
  // Dining goes from 0 to 50 and Fuel from 90 to 20, so Fuel's change of 70 outweighs Dining's 50
  // although Dining has the larger amount.
  EXPECT_EQ(p->spentRows()[0].name, "Fuel");
  // Matching ignores case and outer spaces, so this finds "Dining", yet query() returns the text
  // exactly as typed.
  p->setQuery("  din ");
  EXPECT_EQ(p->query(), "  din ");
  ASSERT_EQ(p->spentRows().size(), 1u);
  EXPECT_TRUE(p->zeroRows().empty());
  p->setQuery("o");
  // Both "Books" and "Hobby" contain an "o" and have no spending, but the hidden Hobby counts only
  // among the hidden rows.
  EXPECT_EQ(p->zeroRows().size(), 1u);
  EXPECT_EQ(p->hiddenRows().size(), 1u);

  p->setPeriod(june.step(-1));  // the selection stays while the new period loads
  EXPECT_EQ(p->selectedId(), QString("b"));
  p->dispose();
  // Taken after dispose: from here the pending answer and the new query change the fields without
  // emitting changed.
  const int before = spy.count();
  source->periods.back().done(data({spendRow("n", "New", 5)}));
  p->setQuery("x");
  EXPECT_EQ(spy.count(), before);
  EXPECT_EQ(p->rows()[0].name, "New");  // fields still update
}

TEST_F(CategorySpendingProviderTest, HidingWritesThenReloadsAndSkipsTheUncategorisedRow) {
  auto p = make();
  source->periods[0].done(data({spendRow("a", "A", 50), spendRow(std::nullopt, "Uncategorized", 5)}));
  // The uncategorised row has no id to write under, so the call neither writes nor reloads.
  p->setCategoryHidden(p->rows()[1], true);
  EXPECT_TRUE(source->writes.empty());
  EXPECT_EQ(source->periods.size(), 1u);

  p->setCategoryHidden(p->rows()[0], true);
  ASSERT_EQ(source->writes.size(), 1u);
  EXPECT_EQ(source->writes[0], std::make_pair(QString("a"), true));
  EXPECT_EQ(source->periods.size(), 2u);

  source->failWrites = true;
  // The reload was never answered, so rows()[0] is still "a". The write's exception reaches the
  // caller before a reload can be asked for.
  EXPECT_THROW(p->setCategoryHidden(p->rows()[0], false), std::exception);
  EXPECT_EQ(source->periods.size(), 2u);  // no reload after a failed write
}

// Transactions ---------------------------------------------------------------

class CategoryTransactionsProviderTest : public CategorySpendingProviderTest {};

// Lists 23 transactions as pages of 10, 10 and 3. Each offset equals the number already listed,
// and remaining falls from 13 to 3 to 0.
TEST_F(CategoryTransactionsProviderTest, PagesAcrossAPartialLastPage) {
  CategoryTransactionsProvider p(QString("food"), june, source);
  ASSERT_EQ(source->firsts.size(), 1u);
  EXPECT_EQ(source->firsts[0].limit, 10);
  EXPECT_EQ(source->firsts[0].id, QString("food"));
  EXPECT_TRUE(p.loading());
  p.loadMore();  // nothing to page yet
  EXPECT_TRUE(source->pages.empty());

  // Attached before the first answer, so the first page counts as an append too and three signals
  // are expected.
  QSignalSpy appended(&p, &CategoryTransactionsProvider::itemsAppended);
  source->firsts[0].done({23, test::txs(0, 10)});
  EXPECT_FALSE(p.loading());
  EXPECT_EQ(p.total(), 23);
  EXPECT_EQ(p.items().size(), 10u);
  EXPECT_EQ(p.remaining(), 13);

  p.loadMore();
  p.loadMore();  // refused while a page loads
  ASSERT_EQ(source->pages.size(), 1u);
  EXPECT_TRUE(p.loadingMore());
  EXPECT_EQ(source->pages[0].offset, 10);
  EXPECT_EQ(source->pages[0].limit, 10);
  source->pages[0].done(test::txs(10, 10));
  EXPECT_EQ(p.remaining(), 3);

  p.loadMore();
  EXPECT_EQ(source->pages[1].offset, 20);
  source->pages[1].done(test::txs(20, 3));
  EXPECT_EQ(p.items().size(), 23u);
  EXPECT_FALSE(p.hasMore());
  p.loadMore();  // all listed
  EXPECT_EQ(source->pages.size(), 2u);
  ASSERT_EQ(appended.count(), 3);
  // The signal carries the first and last new positions, both inclusive: the final three items are
  // 20 to 22.
  EXPECT_EQ(appended[2][0].toInt(), 20);
  EXPECT_EQ(appended[2][1].toInt(), 22);
  EXPECT_EQ(p.items()[22].merchant, "Shop 22");
}

// Three providers share one source, so their first requests are firsts[0], firsts[1] and firsts[2]
// in the order they are built.
TEST_F(CategoryTransactionsProviderTest, FailuresKeepWhatIsListed) {
  CategoryTransactionsProvider first(std::nullopt, june, source);
  EXPECT_EQ(source->firsts[0].id, std::nullopt);
  FakeCategorySource::failWith(source->firsts[0].fail);
  EXPECT_EQ(first.error(), CategoryTransactionsProvider::kLoadError);
  EXPECT_EQ(first.total(), 0);
  EXPECT_FALSE(first.loading());

  CategoryTransactionsProvider p(QString("a"), june, source);
  source->firsts[1].done({15, test::txs(0, 10)});
  p.loadMore();
  FakeCategorySource::failWith(source->pages[0].fail);
  EXPECT_EQ(p.error(), CategoryTransactionsProvider::kMoreError);
  EXPECT_EQ(p.items().size(), 10u);
  EXPECT_FALSE(p.loadingMore());
  EXPECT_TRUE(p.hasMore());
  p.loadMore();  // can try again; the message stays
  source->pages[1].done(test::txs(10, 5));
  EXPECT_EQ(p.items().size(), 15u);
  EXPECT_EQ(p.error(), CategoryTransactionsProvider::kMoreError);

  CategoryTransactionsProvider exact(QString("b"), june, source);
  // A total equal to the first page's size leaves nothing to fetch, even though that page was
  // full.
  source->firsts[2].done({10, test::txs(0, 10)});
  EXPECT_FALSE(exact.hasMore());
}

}  // namespace
}  // namespace cw
