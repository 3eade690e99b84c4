#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"

namespace cw {

class AppDatabase;
struct AnalyticsMonth;

// Records of the period breakdowns ------------------------------------------

struct MonthlySummary {
  double income = 0;
  double spending = 0;
  double savings = 0;
  double net() const { return income - spending; }
  bool operator==(const MonthlySummary&) const = default;
};

struct CategoryBreakdown {
  QString catName;
  std::optional<QString> catColor;
  double total = 0;
  double priorTotal = 0;
  bool operator==(const CategoryBreakdown&) const = default;
};

struct BudgetGroupTotals {
  double needs = 0;
  double savings = 0;
  double wants = 0;
  double income = 0;
  bool operator==(const BudgetGroupTotals&) const = default;
};

struct MonthlyExpenseTotal {
  QString month;  // "Jan" to "Dec"
  double total = 0;
  bool isCurrentMonth = false;
  bool operator==(const MonthlyExpenseTotal&) const = default;
};

// Category spending ---------------------------------------------------------

// Spending of two periods, category id by category id (see analytics_sums.h).
struct CategoryPeriodSums {
  struct Sums {
    std::optional<double> current;  // none: no row in the period
    std::optional<double> prior;
  };
  QHash<QString, Sums> byId;
  Sums none;  // rows without a category
};

struct CategorySpend {
  std::optional<QString> id;  // none: the uncategorised entry
  QString name;
  std::optional<QString> color;
  std::optional<QString> budgetGroup;
  std::optional<double> budgetAmount;
  QString budgetPeriod = QStringLiteral("monthly");
  bool isSystem = false;
  bool userHidden = false;
  double thisTotal = 0;
  double priorTotal = 0;
  bool operator==(const CategorySpend&) const = default;
};

struct CategoryMerchantTotal {
  QString merchant;
  double total = 0;
  bool operator==(const CategoryMerchantTotal&) const = default;
};

struct CategoryRecentTx {
  QString merchant;
  qint64 dateMs = 0;
  double amount = 0;
  std::optional<QString> src;
  bool operator==(const CategoryRecentTx&) const = default;
};

// Net worth -----------------------------------------------------------------

struct NetWorthData {
  double netWorth = 0;
  double bankTotal = 0;
  double savingsTotal = 0;
  double investmentTotal = 0;
  double loanTotal = 0;
  bool operator==(const NetWorthData&) const = default;
};

struct NetWorthPoint {
  QDateTime date;
  double netWorth = 0;
  bool operator==(const NetWorthPoint&) const = default;
};

// Summaries -----------------------------------------------------------------

struct IncomeAnalyticsSummary {
  int paycheckCount = 0;
  double grossTotal = 0;
  double netTotal = 0;
  double moneyReceivedTotal = 0;
  std::map<QString, double> bySourceType;
  double cardCreditsTotal = 0;
};

struct LoanProgressItem {
  QString name;
  double principal = 0;
  double currentBalance = 0;
  bool operator==(const LoanProgressItem&) const = default;
};

struct LoanAnalyticsSummary {
  double totalBalance = 0;
  double paymentsTotal = 0;
  std::vector<LoanProgressItem> loans;  // largest balance first
};

struct InvestmentAnalyticsSummary {
  double totalBalance = 0;
  int accountCount = 0;
  double contributionsTotal = 0;
};

struct FireExpenseData {
  double avgMonthly = 0;
  int monthsWithData = 0;
};

// Budgets and the radar -----------------------------------------------------

struct BudgetProgressItem {
  QString id;
  QString name;
  std::optional<QString> color;
  double spent = 0;
  std::optional<double> budgetAmount;
  QString budgetPeriod;
  QString budgetResetType;
  std::optional<int> budgetResetDay;
  std::optional<int> budgetResetNth;
  std::optional<int> budgetResetWeekday;

  // spent / budget within 0..2; 0 without a positive budget.
  double ratio() const;
  bool isOverBudget() const;
  // At 75 % or more of a positive budget and not over it (spending equal
  // to the budget is near the limit).
  bool isNearLimit() const;
  // The label of the current period on `date`.
  QString periodLabel(const QDateTime& date) const;
  bool operator==(const BudgetProgressItem&) const = default;
};

struct RadarComparisonAxis {
  QString label;
  double current = 0;  // 0..1
  double prior = 0;    // 0..1
  bool operator==(const RadarComparisonAxis&) const = default;
};

struct RadarComparisonData {
  std::vector<RadarComparisonAxis> axes;  // at most 8
  bool isEmpty() const { return axes.empty(); }
  static const RadarComparisonData& empty();
  bool operator==(const RadarComparisonData&) const = default;
};

// Month keys "YYYY-MM" of the local calendar months a range touches: from
// the month holding startMs while the month's first moment is before endMs.
QStringList analyticsMonthsInRange(qint64 startMs, qint64 endMs);

// Read-only figures behind every insight. Nothing is stored except the
// net-worth point of the day. Bounds are epoch ms, start inclusive, end
// exclusive; the `watch` loops compute once and again for every commit that
// touches their tables.
class AnalyticsDao {
 public:
  using ErrorFn = std::function<void(const std::exception&)>;
  explicit AnalyticsDao(AppDatabase& db) : db_(db) {}

  // Breakdowns
  MonthlySummary getMonthlySummary(qint64 start, qint64 end);
  // The summary's income alone (paychecks, money received, card credits).
  double getIncomeTotal(qint64 start, qint64 end);
  [[nodiscard]] Subscription watchMonthlySummary(qint64 start, qint64 end, dao::OnData<MonthlySummary> onData,
                                                 ErrorFn onError = {});
  std::vector<CategoryBreakdown> getAnalyticsBreakdown(qint64 currentStart, qint64 currentEnd, qint64 priorStart,
                                                       qint64 priorEnd);
  // The current period's entries of getAnalyticsBreakdown (their prior
  // totals left at 0): the prior period is read only when a name without a
  // colour could take one from it.
  std::vector<CategoryBreakdown> getCurrentBreakdown(qint64 currentStart, qint64 currentEnd, qint64 priorStart,
                                                     qint64 priorEnd);
  // Not re-run by split edits alone.
  [[nodiscard]] Subscription watchAnalyticsBreakdown(qint64 currentStart, qint64 currentEnd, qint64 priorStart,
                                                     qint64 priorEnd,
                                                     dao::OnData<std::vector<CategoryBreakdown>> onData,
                                                     ErrorFn onError = {});
  BudgetGroupTotals getBudgetGroupTotals(qint64 start, qint64 end, double income);
  std::vector<MonthlyExpenseTotal> getMonthlyTotals(qint64 start, qint64 end);
  // What getMonthlySummary, getIncomeAnalytics and getMonthlyTotals (over
  // the trend range) answer, each the same to the bit, with the rows they
  // share read once: the card credits, and the card charges of both ranges.
  // With a comparison period, also what categoryPeriodSums answers for the
  // period against it.
  struct PeriodFigures {
    MonthlySummary summary;
    IncomeAnalyticsSummary income;
    std::vector<MonthlyExpenseTotal> months;
    CategoryPeriodSums categories;
  };
  PeriodFigures getPeriodFigures(qint64 start, qint64 end, qint64 trendStart, qint64 trendEnd);
  PeriodFigures getPeriodFigures(qint64 start, qint64 end, qint64 trendStart, qint64 trendEnd, qint64 priorStart,
                                 qint64 priorEnd);
  // What getMonthlySummary and getMonthlyTotals of one range answer, each
  // the same to the bit, with the range's card charges read once.
  struct SummaryWithMonths {
    MonthlySummary summary;
    std::vector<MonthlyExpenseTotal> months;
  };
  SummaryWithMonths getSummaryWithMonths(qint64 start, qint64 end);

  // Categories
  std::vector<CategorySpend> getCategorySpending(qint64 thisStart, qint64 thisEnd, qint64 priorStart,
                                                 qint64 priorEnd);
  // Category id (the empty text for uncategorised) to one total per month.
  std::map<QString, std::vector<double>> getCategoryMonthlyTrend(qint64 start, qint64 end);
  QHash<QString, qint64> getCategoryLastUsed();
  std::vector<CategoryMerchantTotal> getCategoryTopMerchants(const std::optional<QString>& categoryId, qint64 start,
                                                             qint64 end);
  std::vector<CategoryRecentTx> getCategoryRecentTransactions(const std::optional<QString>& categoryId, qint64 start,
                                                              qint64 end, int limit = 4, int offset = 0);
  int countCategoryTransactions(const std::optional<QString>& categoryId, qint64 start, qint64 end);

  // Net worth
  NetWorthData calculateNetWorth();
  [[nodiscard]] Subscription watchNetWorth(dao::OnData<NetWorthData> onData, ErrorFn onError = {});
  // Today's one point: read and written in one transaction.
  void upsertNetWorthSnapshot(const NetWorthData& data);
  std::vector<NetWorthPoint> getNetWorthHistory();
  // One entry per local month from `months` months back to the current one.
  std::vector<std::optional<NetWorthPoint>> getMonthlyNetWorthSeries(int months);
  std::vector<std::optional<NetWorthPoint>> getNetWorthLast6Months() { return getMonthlyNetWorthSeries(6); }

  // Summaries
  IncomeAnalyticsSummary getIncomeAnalytics(qint64 start, qint64 end);
  LoanAnalyticsSummary getLoanAnalytics(qint64 start, qint64 end);
  InvestmentAnalyticsSummary getInvestmentAnalytics(qint64 start, qint64 end);
  double getSavingsTotal(qint64 start, qint64 end);
  int getLoanPaymentCount(qint64 start, qint64 end);
  FireExpenseData getFireExpenseData();
  // The figures, or ones a little under them that `settled` finds already
  // decide what the caller asks: the rows are read one by one until then,
  // and read to the end undecided, the figures are read as above. For a
  // caller that knows no row lowers the sum, with a `settled` that stays
  // true as the total grows.
  FireExpenseData getFireExpenseDataUntil(const std::function<bool(const FireExpenseData&)>& settled);
  // Category id to dollars per 30 days; empty under 40 days of history.
  QHash<QString, double> getCategoryMonthlyAverages();

  // Budgets and radar
  [[nodiscard]] Subscription watchBudgetProgress(dao::OnData<std::vector<BudgetProgressItem>> onData,
                                                 ErrorFn onError = {});
  std::vector<BudgetProgressItem> computeBudgetProgress();
  // Note the order: the comparison (earlier) period first.
  [[nodiscard]] Subscription watchRadarComparison(qint64 priorStart, qint64 priorEnd, qint64 currentStart,
                                                  qint64 currentEnd, dao::OnData<RadarComparisonData> onData,
                                                  ErrorFn onError = {});
  RadarComparisonData fetchRadarComparison(qint64 priorStart, qint64 priorEnd, qint64 currentStart,
                                           qint64 currentEnd);

  static const QStringList& monthlySummaryTables();
  static const QStringList& breakdownTables();
  static const QStringList& netWorthTables();
  static const QStringList& budgetProgressTables();
  static const QStringList& radarTables();

 private:
  struct NamedTotal {
    double total = 0;
    std::optional<QString> color;
  };
  // Spending of one period by category name ("Uncategorized" for none or
  // hidden), sums above 0 only, largest first.
  std::vector<std::pair<QString, NamedTotal>> categoryTotals(qint64 start, qint64 end);
  double sumOf(const QString& sql, const SqlParams& params);

 public:
  // A card charge that counts as spending: its day, row id and amount.
  struct DatedAmount {
    qint64 day;
    qint64 row;
    double amount;
  };

 private:
  double cardCreditsTotal(qint64 start, qint64 end);
  PeriodFigures periodFiguresWith(qint64 start, qint64 end, qint64 trendStart, qint64 trendEnd,
                                  std::optional<std::pair<qint64, qint64>> prior);
  // `charges`: the spending charges of a range holding [start, end).
  // `paychecks`: their net sum, when already read.
  MonthlySummary summaryWith(qint64 start, qint64 end, double credits, double bankSpending,
                             const std::vector<DatedAmount>& charges, std::optional<double> paychecks = {});
  // The income of [start, end) with its card credits already summed.
  double incomeWith(qint64 start, qint64 end, double credits, std::optional<double> paychecks = {});
  // `bank`: each month's sum of its bank rows; `charges`: the spending
  // charges of a range holding the months.
  static std::vector<MonthlyExpenseTotal> monthlyTotalsOf(const std::vector<AnalyticsMonth>& months,
                                                          const std::vector<double>& bank,
                                                          const std::vector<DatedAmount>& charges);

  AppDatabase& db_;
};

}  // namespace cw
