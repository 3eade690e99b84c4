#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/analytics_dao.h"
#include "features/analytics/analytics_period.h"
#include "shared/utils/once_per_turn.h"
#include "features/analytics/category_editing.h"
#include "features/analytics/category_spending_logic.h"
#include "features/analytics/category_spending_source.h"

namespace cw {

// Spending of the current calendar year.
struct YearSoFar {
  int year = 0;
  double total = 0;
  int monthsWithSpending = 0;
  std::optional<QString> peakMonth;  // "Jan".."Dec"; the earlier month wins a tie
  bool operator==(const YearSoFar&) const = default;
};
// Sums the months with spending of `year` (one entry per month).
YearSoFar yearSoFarOf(int year, const std::vector<MonthlyExpenseTotal>& months);

// Everything one load of a period reads.
struct AnalyticsPeriodData {
  MonthlySummary summary;
  std::vector<CategorySpend> categorySpending;
  std::vector<MonthlyExpenseTotal> monthlyTotals;
  IncomeAnalyticsSummary incomeSummary;
  LoanAnalyticsSummary loanSummary;
  InvestmentAnalyticsSummary investmentSummary;
  BudgetGroupTotals budgetTotals;
  // The spending shape against the comparison period, when the load made it
  // (from its category sums); none: the shape tile reads it itself.
  std::optional<RadarComparisonData> radar;
  // The months of `year` (the year so far), when the load read them with
  // the trend's months in one pass (readsYearWithPeriod).
  std::optional<std::vector<MonthlyExpenseTotal>> yearMonths;
  int year = 0;
};

// The range of `year`'s months when the period's trend shares months with
// it and both are whole months: a load can read the two in one pass.
std::optional<std::pair<qint64, qint64>> yearReadWithTrend(const AnalyticsPeriod& period, int year);

struct AnalyticsNetWorth {
  NetWorthData netWorth;
  std::vector<std::optional<NetWorthPoint>> series;  // seven months, oldest first
};

// The reads behind the insights. Each answers through exactly one of done
// or fail, possibly later, so a load can be overtaken by a newer one.
class AnalyticsSource {
 public:
  template <class T>
  using Done = std::function<void(T)>;
  using Fail = std::function<void(const std::exception&)>;
  virtual ~AnalyticsSource() = default;

  virtual void loadPeriod(const AnalyticsPeriod& period, Done<AnalyticsPeriodData> done, Fail fail) = 0;
  // Computes net worth, stores it as today's snapshot, then reads the series.
  virtual void loadNetWorth(Done<AnalyticsNetWorth> done, Fail fail) = 0;
  virtual void loadMonthlyTotals(qint64 from, qint64 to, Done<std::vector<MonthlyExpenseTotal>> done, Fail fail) = 0;
  // Whether loadPeriod(period) answers the current year's months too
  // (yearMonths), so the year so far needs no read of its own.
  virtual bool readsYearWithPeriod(const AnalyticsPeriod& period) {
    (void)period;
    return false;
  }
  // The first answer of the live tag list: whether any tag exists.
  [[nodiscard]] virtual Subscription firstHasTags(Done<bool> done, Fail fail) = 0;
  // Whether any tag exists, read at once where the source can: the screen
  // is then built once with it instead of again at the live list's answer.
  virtual std::optional<bool> hasTagsNow() { return std::nullopt; }
  // Calls `changed` after each later write to a table the figures read.
  [[nodiscard]] virtual Subscription watchFigureTables(std::function<void()> changed) {
    (void)changed;
    return {};
  }
};

// Reads the database of the current session; without one every read fails.
std::shared_ptr<AnalyticsSource> sessionAnalyticsSource();

// The figures of the insights screen for one period, with net worth, the
// year so far and whether tags exist. `load` reads again on a period change,
// a retry, after the category view closes and after a category edit; a
// write to any table the figures read loads everything again, so a paycheck
// logged on another tab shows at once. Only the latest load may store its
// results (generation counter); `changed` is never emitted after dispose.
class AnalyticsProvider : public QObject, public CategoryEditing {
  Q_OBJECT
 public:
  static inline const QString kLoadError = QStringLiteral("Could not load analytics. Please try again.");

  // Starts net worth, year so far, tags and the period load, in that order;
  // with `readsNow` false only the tags, the caller starts the rest
  // (loadSideFigures, load), each in a turn of its own.
  explicit AnalyticsProvider(std::shared_ptr<AnalyticsSource> source = {},
                             std::shared_ptr<CategorySpendingSource> editing = {}, QObject* parent = nullptr,
                             bool readsNow = true);

  const AnalyticsPeriod& period() const { return period_; }
  bool loading() const { return loading_; }
  const std::optional<QString>& error() const { return error_; }
  bool disposed() const { return disposed_; }
  int generation() const { return generation_; }
  const std::optional<MonthlySummary>& summary() const { return summary_; }
  const std::vector<CategorySpend>& categorySpending() const { return categorySpending_; }
  const std::vector<MonthlyExpenseTotal>& monthlyTotals() const { return monthlyTotals_; }
  const std::optional<IncomeAnalyticsSummary>& incomeSummary() const { return incomeSummary_; }
  const std::optional<LoanAnalyticsSummary>& loanSummary() const { return loanSummary_; }
  const std::optional<InvestmentAnalyticsSummary>& investmentSummary() const { return investmentSummary_; }
  const std::optional<BudgetGroupTotals>& budgetTotals() const { return budgetTotals_; }
  const std::optional<RadarComparisonData>& radar() const { return radar_; }
  const std::optional<NetWorthData>& netWorth() const { return netWorth_; }
  const std::vector<std::optional<NetWorthPoint>>& netWorthSeries() const { return netWorthSeries_; }
  const std::optional<YearSoFar>& yearSoFar() const { return yearSoFar_; }
  bool hasTags() const { return hasTags_; }

  CategoryGroups groups() const { return CategoryGroups::of(categorySpending_); }
  // The comparison period's spending over every row, hidden ones included.
  double priorSpent() const { return groups().priorTotal(); }

  void load() override;
  // Net worth and the year so far.
  void loadSideFigures();
  // An equal period (kind, start and end) starts nothing.
  void setPeriod(const AnalyticsPeriod& period);
  void dispose();

  std::shared_ptr<CategorySpendingSource> editingSourcePtr() override { return editing_; }

 Q_SIGNALS:
  void changed();

 private:
  void notify();
  void loadNetWorth();
  void loadYearSoFar();
  void loadHasTags();

  std::shared_ptr<AnalyticsSource> source_;
  std::shared_ptr<CategorySpendingSource> editing_;
  AnalyticsPeriod period_;
  bool loading_ = true;
  std::optional<QString> error_;
  bool disposed_ = false;
  int generation_ = 0;
  std::optional<MonthlySummary> summary_;
  std::vector<CategorySpend> categorySpending_;
  std::vector<MonthlyExpenseTotal> monthlyTotals_;
  std::optional<IncomeAnalyticsSummary> incomeSummary_;
  std::optional<LoanAnalyticsSummary> loanSummary_;
  std::optional<InvestmentAnalyticsSummary> investmentSummary_;
  std::optional<BudgetGroupTotals> budgetTotals_;
  std::optional<RadarComparisonData> radar_;
  std::optional<NetWorthData> netWorth_;
  std::vector<std::optional<NetWorthPoint>> netWorthSeries_;
  std::optional<YearSoFar> yearSoFar_;
  bool hasTags_ = false;
  Subscription tags_;
  Subscription figureTables_;
  // The commits of one turn (a batch entry) load everything once.
  OncePerTurn reloadSoon_{this, [this] {
    if (disposed_) return;
    loadNetWorth();
    if (!source_->readsYearWithPeriod(period_)) loadYearSoFar();
    load();
  }};
};

}  // namespace cw
