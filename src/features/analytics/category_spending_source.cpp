/*
 * Answers the category views from the database of the current session. Reads go through one helper
 * that runs the query synchronously and then calls either done or fail, so callers get their
 * answer before the load method returns. Writes and the category lookup skip that helper and let
 * exceptions reach the caller. No state is kept between calls.
 */
#include "features/analytics/category_spending_source.h"

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "base/errors.h"

namespace cw {

namespace {

// Looked up again for every operation, so a source that outlives a session uses whichever one is
// current at the time of the call.
AppDatabase& categorySpendingDatabase() {
  AppSession* session = AppSession::current();
  if (!session) throw StateError(QStringLiteral("No open session"));
  return session->database();
}

// Runs the read and hands its value to done, or its error to fail.
template <class T, class Read>
void answerCategorySpending(Read read, const CategorySpendingSource::Done<T>& done,
                            const CategorySpendingSource::Fail& fail) {
  // Kept outside the try so that done runs after it. If done were called inside, an exception
  // thrown by the callback would also trigger fail, and the caller would get both answers.
  std::optional<T> value;
  try {
    value = read(analyticsDao(categorySpendingDatabase()));
  } catch (const std::exception& e) {
    // Either callback may be empty; its outcome is then dropped silently.
    if (fail) fail(e);
    return;
  }
  if (done) done(std::move(*value));
}

class SessionCategorySource final : public CategorySpendingSource {
 public:
  void loadPeriod(qint64 from, qint64 to, qint64 priorFrom, qint64 trendFrom, qint64 trendTo,
                  Done<CategoryPeriodData> done, Fail fail) override {
    // Capturing by reference works because the read finishes before this method returns. A
    // deferred read would need copies of the arguments.
    answerCategorySpending<CategoryPeriodData>(
        [&](AnalyticsDao& dao) {
          CategoryPeriodData data;
          // from is passed twice: it starts the current period and also ends the prior one, so the
          // two ranges meet without overlapping.
          data.rows = dao.getCategorySpending(from, to, priorFrom, from);
          data.trends = dao.getCategoryMonthlyTrend(trendFrom, trendTo);
          data.lastUsedMs = dao.getCategoryLastUsed();
          return data;
        },
        done, fail);
  }

  void loadDetail(const std::optional<QString>& id, qint64 from, qint64 to, Done<CategoryDetail> done,
                  Fail fail) override {
    answerCategorySpending<CategoryDetail>(
        [&](AnalyticsDao& dao) {
          CategoryDetail d;
          d.topMerchants = dao.getCategoryTopMerchants(id, from, to);
          d.recent = dao.getCategoryRecentTransactions(id, from, to);
          d.transactionCount = dao.countCategoryTransactions(id, from, to);
          return d;
        },
        done, fail);
  }

  void loadFirstTransactions(const std::optional<QString>& id, qint64 from, qint64 to, int limit,
                             Done<CategoryTransactionsPage> done, Fail fail) override {
    answerCategorySpending<CategoryTransactionsPage>(
        [&](AnalyticsDao& dao) {
          CategoryTransactionsPage page;
          // The total covers the whole range while items stops at limit, which lets the caller
          // work out whether more pages exist.
          page.total = dao.countCategoryTransactions(id, from, to);
          page.items = dao.getCategoryRecentTransactions(id, from, to, limit, 0);
          return page;
        },
        done, fail);
  }

  void loadTransactions(const std::optional<QString>& id, qint64 from, qint64 to, int limit, int offset,
                        Done<std::vector<CategoryRecentTx>> done, Fail fail) override {
    answerCategorySpending<std::vector<CategoryRecentTx>>(
        [&](AnalyticsDao& dao) { return dao.getCategoryRecentTransactions(id, from, to, limit, offset); }, done, fail);
  }

  void setCategoryUserHidden(const QString& id, bool hidden) override {
    categoriesDao(categorySpendingDatabase()).setCategoryUserHidden(id, hidden);
  }

  std::optional<Category> findCategory(const QString& id) override {
    // Scans the full category list and copies out the first match, so the cost grows with the
    // number of categories.
    for (auto& c : categoriesDao(categorySpendingDatabase()).categories())
      if (c.id == id) return c;
    return std::nullopt;
  }
};

}  // namespace

// Each call creates a separate object, but they are interchangeable because the class has no
// fields.
std::shared_ptr<CategorySpendingSource> sessionCategorySource() { return std::make_shared<SessionCategorySource>(); }

}  // namespace cw
