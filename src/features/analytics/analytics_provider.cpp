/*
 * Reads the insights figures from the session's database and keeps them in a provider that signals
 * when they change. The session source runs its figure reads before returning, but the provider
 * also copes with late answers: its callbacks hold a QPointer, and period loads carry a generation
 * number. The year so far travels with the period's load when their months overlap and is read on
 * its own otherwise; both classes decide this by the same yearReadWithTrend test, so it is neither
 * missed nor read twice. A write to a watched table requests a reload.
 */
#include "features/analytics/analytics_provider.h"

#include <QPointer>
#include <algorithm>
#include <utility>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/analytics_months.h"
#include "core/database/daos/analytics_sums.h"
#include "base/errors.h"
#include "shared/utils/provider_support.h"

namespace cw {

// Months at zero, below zero or NaN count neither towards the total nor as months with spending.
// The strict comparison keeps the first of equal peaks, so the entries must come in calendar
// order.
YearSoFar yearSoFarOf(int year, const std::vector<MonthlyExpenseTotal>& months) {
  YearSoFar y;
  y.year = year;
  double peak = 0;
  for (const auto& m : months) {
    if (!(m.total > 0)) continue;
    y.total += m.total;
    ++y.monthsWithSpending;
    if (!y.peakMonth || m.total > peak) {
      peak = m.total;
      y.peakMonth = m.month;
    }
  }
  return y;
}

namespace {

bool monthStart(const QDateTime& t) {
  const QDate d = t.date();
  return t == periodDate(d.year(), d.month(), 1);
}

}  // namespace

// The ranges are half-open, so touching is not sharing: a trend ending at 1 January 2026 has no
// month in 2026. Because the two overlap, the span from the earlier start to the later end has no
// gap that would be read for nothing.
std::optional<std::pair<qint64, qint64>> yearReadWithTrend(const AnalyticsPeriod& period, int year) {
  const auto trend = period.trendRange();
  const QDateTime from = periodDate(year), to = periodDate(year + 1);
  if (!monthStart(trend.first) || !monthStart(trend.second) || !(trend.first < to && from < trend.second))
    return std::nullopt;
  return std::pair{from.toMSecsSinceEpoch(), to.toMSecsSinceEpoch()};
}

namespace {

// The throw happens inside the try of answerAnalytics, so a missing session reaches the caller
// through fail.
AnalyticsDao& sessionAnalytics() {
  AppSession* session = AppSession::current();
  if (!session) throw StateError(QStringLiteral("No open session"));
  return analyticsDao(session->database());
}

// Calls done outside the try on purpose: an exception from the receiver must not be taken for a
// failed read, or the caller would get both done and fail for one request.
template <class T, class Read>
void answerAnalytics(Read read, const AnalyticsSource::Done<T>& done, const AnalyticsSource::Fail& fail) {
  std::optional<T> value;
  try {
    value = read(sessionAnalytics());
  } catch (const std::exception& e) {
    if (fail) fail(e);
    return;
  }
  if (done) done(std::move(*value));
}

class SessionAnalyticsSource final : public AnalyticsSource {
 public:
  void loadPeriod(const AnalyticsPeriod& period, Done<AnalyticsPeriodData> done, Fail fail) override {
    answerAnalytics<AnalyticsPeriodData>(
        [&](AnalyticsDao& dao) {
          const qint64 from = period.fromMs(), to = period.toMs();
          const auto trend = period.trendRange();
          AnalyticsPeriodData d;
          const qint64 trendFrom = trend.first.toMSecsSinceEpoch(), trendTo = trend.second.toMSecsSinceEpoch();
          // The year so far shares months with the trend: both in one pass,
          // each month its own sum over its own bounds as read alone.
          const int year = clockNow().date().year();
          const auto yearRange = yearReadWithTrend(period, year);
          // For March 2025 viewed in 2025 the trend is October 2024 to March 2025 and the year
          // January to December, so 15 months are read. The first 6 become the trend and the last
          // 12 the year, with January to March in both.
          const qint64 monthsFrom = yearRange ? std::min(trendFrom, yearRange->first) : trendFrom;
          const qint64 monthsTo = yearRange ? std::max(trendTo, yearRange->second) : trendTo;
          // The budget split needs the period's income first.
          // The comparison period ends where the period begins. The
          // categories and the budget split share the walk over the rows.
          AnalyticsDao::PeriodFigures figures =
              dao.getPeriodFigures(from, to, monthsFrom, monthsTo, period.priorFromMs(), from);
          d.summary = figures.summary;
          d.incomeSummary = std::move(figures.income);
          if (!yearRange) {
            d.monthlyTotals = std::move(figures.months);
          } else {
            // Rebuilds the bounds of the range just read, to tell which month each total belongs
            // to. The pairing is by index, so both lists must hold one entry per month in the same
            // order.
            const std::vector<AnalyticsMonth> bounds = analyticsMonthBounds(monthsFrom, monthsTo);
            // Set before the loop, so the year counts as read even if no month lands in it.
            d.yearMonths.emplace();
            d.year = year;
            for (std::size_t i = 0; i < bounds.size() && i < figures.months.size(); ++i) {
              if (bounds[i].from >= trendFrom && bounds[i].to <= trendTo) d.monthlyTotals.push_back(figures.months[i]);
              if (bounds[i].from >= yearRange->first && bounds[i].to <= yearRange->second)
                d.yearMonths->push_back(figures.months[i]);
            }
          }
          AppDatabase& db = AppSession::current()->database();
          const CategoryPeriodSums& sums = figures.categories;
          d.categorySpending = categorySpendingOf(db, sums);
          d.loanSummary = dao.getLoanAnalytics(from, to);
          d.investmentSummary = dao.getInvestmentAnalytics(from, to);
          // The summary's savings are the period's savings total.
          d.budgetTotals = budgetGroupTotalsOf(db, sums, d.summary.savings, d.summary.income);
          // The shape tile's comparison covers the same two ranges.
          d.radar = radarComparisonOf(db, sums);
          return d;
        },
        done, fail);
  }

  void loadNetWorth(Done<AnalyticsNetWorth> done, Fail fail) override {
    answerAnalytics<AnalyticsNetWorth>(
        [](AnalyticsDao& dao) {
          // A throw in any of these steps fails the whole answer, so net worth is not delivered
          // without its series.
          AnalyticsNetWorth n;
          n.netWorth = dao.calculateNetWorth();
          dao.upsertNetWorthSnapshot(n.netWorth);
          n.series = dao.getNetWorthLast6Months();
          return n;
        },
        done, fail);
  }

  bool readsYearWithPeriod(const AnalyticsPeriod& period) override {
    return yearReadWithTrend(period, clockNow().date().year()).has_value();
  }

  void loadMonthlyTotals(qint64 from, qint64 to, Done<std::vector<MonthlyExpenseTotal>> done, Fail fail) override {
    answerAnalytics<std::vector<MonthlyExpenseTotal>>([&](AnalyticsDao& dao) { return dao.getMonthlyTotals(from, to); },
                                                      done, fail);
  }

  Subscription firstHasTags(Done<bool> done, Fail fail) override {
    AppSession* session = AppSession::current();
    if (!session) {
      if (fail) fail(StateError(QStringLiteral("No open session")));
      return {};
    }
    // Passes on every answer of the live list, not just the first; the receiver has to cancel the
    // subscription once it has one.
    return tagsDao(session->database())
        .watchAllTags([done](const std::vector<Tag>& tags) { if (done) done(!tags.empty()); },
                      [fail](const std::exception& e) { if (fail) fail(e); });
  }

  std::optional<bool> hasTagsNow() override {
    AppSession* session = AppSession::current();
    if (!session) return std::nullopt;
    try {
      return tagsDao(session->database()).anyTag();
    } catch (const std::exception&) {
      return std::nullopt;  // the live list answers instead
    }
  }

  Subscription watchFigureTables(std::function<void()> changed) override {
    AppSession* session = AppSession::current();
    if (!session) return {};
    // Net worth snapshots are left out: loading the figures writes one.
    QStringList tables = AnalyticsDao::monthlySummaryTables();
    for (const QStringList* more : {&AnalyticsDao::breakdownTables(), &AnalyticsDao::netWorthTables()})
      for (const QString& t : *more)
        if (!tables.contains(t)) tables << t;
    for (const char* t : {"credit_cards", "investment_accounts", "four_oh_one_k_contributions", "tags",
                          "transaction_tags"})
      if (!tables.contains(QLatin1String(t))) tables << QString::fromLatin1(t);
    // Only writes after this moment count: the provider has just read
    // everything, so the notifier's first run (the subscription itself) is
    // skipped rather than read all again.
    auto subscribed = std::make_shared<bool>(true);
    // The flag is shared so that copies of this callback clear the same one; with a flag per copy,
    // a later write could be mistaken for the first run.
    return session->database().notifier().watchEach(tables, [subscribed, changed = std::move(changed)] {
      if (std::exchange(*subscribed, false)) return;
      if (changed) changed();
    });
  }
};

}  // namespace

std::shared_ptr<AnalyticsSource> sessionAnalyticsSource() { return std::make_shared<SessionAnalyticsSource>(); }

AnalyticsProvider::AnalyticsProvider(std::shared_ptr<AnalyticsSource> source,
                                     std::shared_ptr<CategorySpendingSource> editing, QObject* parent,
                                     bool readsNow)
    : QObject(parent),
      source_(source ? std::move(source) : sessionAnalyticsSource()),
      editing_(editing ? std::move(editing) : sessionCategorySource()),
      period_(AnalyticsPeriod::month(clockNow())) {
  if (const std::optional<bool> now = source_->hasTagsNow()) hasTags_ = *now;
  if (readsNow) loadSideFigures();
  loadHasTags();
  if (readsNow) load();
  QPointer<AnalyticsProvider> self(this);
  // Requests a reload instead of loading here, so several writes in one turn cost one round of
  // reads.
  figureTables_ = source_->watchFigureTables([self] {
    if (self && !self->disposed_) self->reloadSoon_.request();
  });
}

void AnalyticsProvider::notify() {
  if (!disposed_) Q_EMIT changed();
}

// The figures of the previous load stay in place while the new one runs and also if it fails; only
// the loading flag and the error change.
void AnalyticsProvider::load() {
  const int gen = ++generation_;
  loading_ = true;
  error_.reset();
  notify();
  QPointer<AnalyticsProvider> self(this);
  source_->loadPeriod(
      period_,
      [self, gen](AnalyticsPeriodData d) {
        // With two quick period changes the first answer carries generation 1 and the counter
        // stands at 2, so it is dropped, and loading_ stays true for the newer load.
        if (!self || self->generation_ != gen) return;
        self->summary_ = d.summary;
        self->categorySpending_ = std::move(d.categorySpending);
        self->monthlyTotals_ = std::move(d.monthlyTotals);
        self->incomeSummary_ = std::move(d.incomeSummary);
        self->loanSummary_ = std::move(d.loanSummary);
        self->investmentSummary_ = d.investmentSummary;
        self->budgetTotals_ = d.budgetTotals;
        self->radar_ = std::move(d.radar);
        // A load begun before New Year and answered after it would present last year's sum as the
        // current one, so its months are ignored.
        if (d.yearMonths && d.year == clockNow().date().year()) self->yearSoFar_ = yearSoFarOf(d.year, *d.yearMonths);
        self->loading_ = false;
        self->notify();
      },
      [self, gen](const std::exception&) {
        if (!self || self->generation_ != gen) return;
        self->error_ = kLoadError;
        self->loading_ = false;
        self->notify();
        // The year so far was to come with the figures: read on its own.
        if (self->source_->readsYearWithPeriod(self->period_)) self->loadYearSoFar();
      });
}

void AnalyticsProvider::loadSideFigures() {
  loadNetWorth();
  // Else the period's load brings the year so far with it.
  if (!source_->readsYearWithPeriod(period_)) loadYearSoFar();
}

void AnalyticsProvider::setPeriod(const AnalyticsPeriod& period) {
  if (period == period_) return;
  // Stored before loading, because load reads period_ rather than taking an argument.
  period_ = period;
  load();
}

// Answers still on their way may store their values afterwards, but notify stays silent and a
// reload already requested does nothing.
void AnalyticsProvider::dispose() {
  disposed_ = true;
  tags_.cancel();
  figureTables_.cancel();
}

// Needs no generation check, as net worth does not depend on the period. A failure keeps the last
// value and leaves error_ to the period load.
void AnalyticsProvider::loadNetWorth() {
  QPointer<AnalyticsProvider> self(this);
  source_->loadNetWorth(
      [self](AnalyticsNetWorth n) {
        if (!self) return;
        self->netWorth_ = n.netWorth;
        self->netWorthSeries_ = std::move(n.series);
        self->notify();
      },
      [](const std::exception&) {});
}

void AnalyticsProvider::loadYearSoFar() {
  // Captured once, so the range read and the year stored with it agree even if the answer comes
  // after New Year.
  const int year = clockNow().date().year();
  QPointer<AnalyticsProvider> self(this);
  source_->loadMonthlyTotals(
      periodDate(year).toMSecsSinceEpoch(), periodDate(year + 1).toMSecsSinceEpoch(),
      [self, year](std::vector<MonthlyExpenseTotal> months) {
        if (!self) return;
        self->yearSoFar_ = yearSoFarOf(year, months);
        self->notify();
      },
      [](const std::exception&) {});
}

void AnalyticsProvider::loadHasTags() {
  QPointer<AnalyticsProvider> self(this);
  tags_ = source_->firstHasTags(
      [self](bool any) {
        if (!self) return;
        // Signals only a real change: when hasTagsNow already gave the same answer, the screen is
        // not built again.
        const bool changed = std::exchange(self->hasTags_, any) != any;
        // Only the first answer counts.
        self->tags_.cancel();
        if (changed) self->notify();
      },
      [self](const std::exception&) {
        // A failed list keeps the value known so far and is not listened to any longer.
        if (self) self->tags_.cancel();
      });
}

}  // namespace cw
