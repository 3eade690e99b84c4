/*
 * Gathers the data of each review screen from the analytics DAO and delivers it through callbacks.
 * The free functions do the reads on whichever DAO they are given; the session source wraps them,
 * looks up the open session for each load and turns exceptions into a fail call. It all runs on
 * the calling thread before the load method returns.
 */
#include "features/analytics/review_source.h"

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "base/errors.h"
#include "features/analytics/review_figures.h"

namespace cw {

NetWorthLoad readNetWorthLoad(AnalyticsDao& dao) {
  NetWorthLoad load;
  load.figures = dao.calculateNetWorth();
  // Written before the read, so the history holds today's point.
  dao.upsertNetWorthSnapshot(load.figures);
  load.history = dao.getNetWorthHistory();
  return load;
}

MonthSummaryLoad readMonthSummaryLoad(AnalyticsDao& dao, qint64 start, qint64 end, qint64 priorStart) {
  // Braced initialisers run left to right, so the summary is read before the breakdown. The prior
  // period ends where the current one starts.
  return {dao.getMonthlySummary(start, end), dao.getAnalyticsBreakdown(start, end, priorStart, start)};
}

YearReviewLoad readYearReviewLoad(AnalyticsDao& dao, int year) {
  const YearRange r = yearRange(year);
  YearReviewLoad load;
  // One call brings both the summary and the monthly totals, and the months are then moved out
  // instead of copied.
  AnalyticsDao::SummaryWithMonths figures = dao.getSummaryWithMonths(r.start, r.end);
  load.summary = figures.summary;
  load.monthly = std::move(figures.months);
  // Only the year's categories show: the year before is read for a colour at most.
  load.breakdown = dao.getCurrentBreakdown(r.start, r.end, r.priorStart, r.start);
  // Only the year before's income is compared.
  load.previousIncome = dao.getIncomeTotal(r.priorStart, r.start);
  // The summary's savings are the year's savings total.
  load.savingsTotal = load.summary.savings;
  load.loanPaymentCount = dao.getLoanPaymentCount(r.start, r.end);
  return load;
}

namespace {

template <class T, class Read>
void answerReview(Read read, const ReviewSource::Done<T>& done, const ReviewSource::Fail& fail) {
  // Holds the result outside the try block so that done can run after it. An exception thrown by
  // done then reaches the caller and does not trigger fail as a second answer.
  std::optional<T> value;
  try {
    AppSession* session = AppSession::current();
    // Thrown inside the try block, so a missing session takes the same route to fail as a database
    // error.
    if (!session) throw StateError(QStringLiteral("No open session"));
    AnalyticsDao& dao = analyticsDao(session->database());
    value = read(dao);
  } catch (const std::exception& e) {
    if (fail) fail(e);
    return;
  }
  if (done) done(std::move(*value));
}

class SessionReviewSource final : public ReviewSource {
 public:
  void loadNetWorth(Done<NetWorthLoad> done, Fail fail) override {
    answerReview<NetWorthLoad>([](AnalyticsDao& dao) { return readNetWorthLoad(dao); }, done, fail);
  }
  void loadMonth(qint64 start, qint64 end, qint64 priorStart, Done<MonthSummaryLoad> done, Fail fail) override {
    // Capturing by reference is enough because the read finishes before this method returns; a
    // source that answered later would need copies.
    answerReview<MonthSummaryLoad>([&](AnalyticsDao& dao) { return readMonthSummaryLoad(dao, start, end, priorStart); },
                                   done, fail);
  }
  void loadYear(int year, Done<YearReviewLoad> done, Fail fail) override {
    answerReview<YearReviewLoad>([&](AnalyticsDao& dao) { return readYearReviewLoad(dao, year); }, done, fail);
  }
};

}  // namespace

// The source stores no session, so one instance can be kept while sessions open and close.
std::shared_ptr<ReviewSource> sessionReviewSource() { return std::make_shared<SessionReviewSource>(); }

}  // namespace cw
