// Budget progress in each category's own period, and the spending-shape radar.
#include <algorithm>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/analytics_dao.h"
#include "core/database/daos/analytics_sums.h"
#include "core/database/sql_fragments.h"
#include "core/schedule/schedule_dates.h"
#include "core/utils/budget_period_calculator.h"

namespace cw {

namespace {
// Narrows a stored integer to the calculator's int and keeps NULL as "not set" rather than 0.
std::optional<int> intOrNull(const QueryRow& r, const QString& label) {
  const auto v = r.integerOrNull(label);
  return v ? std::optional<int>(int(*v)) : std::nullopt;
}
}  // namespace

// Must name the tables computeBudgetProgress reads, or a change in one of them would not refresh
// its watch.
const QStringList& AnalyticsDao::budgetProgressTables() {
  static const QStringList t{"categories", "expenses", "expense_splits", "cc_charges", "loan_payments"};
  return t;
}
const QStringList& AnalyticsDao::radarTables() {
  static const QStringList t{"expenses", "expense_splits", "cc_charges", "loan_payments", "categories"};
  return t;
}

// Without a positive budget the ratio is 0, which also avoids dividing by zero. The cap is 2: 150
// spent of 60 is 2.5 and reads 2.0.
double BudgetProgressItem::ratio() const {
  if (!budgetAmount || *budgetAmount <= 0) return 0;
  return std::clamp(spent / *budgetAmount, 0.0, 2.0);
}

// Compares the raw amounts; spending exactly the budget is not over it.
bool BudgetProgressItem::isOverBudget() const { return budgetAmount && *budgetAmount > 0 && spent > *budgetAmount; }

// With a budget of 100 this holds from 75 up to and including 100, and stops once isOverBudget
// takes over.
bool BudgetProgressItem::isNearLimit() const {
  return budgetAmount && *budgetAmount > 0 && ratio() >= 0.75 && !isOverBudget();
}

QString BudgetProgressItem::periodLabel(const QDateTime& date) const {
  return BudgetPeriodCalculator::labelFor(budgetPeriod, date, budgetResetDay, budgetResetNth, budgetResetType,
                                          budgetResetWeekday);
}

// One clock reading serves every category, so all windows are worked out for the same moment.
std::vector<BudgetProgressItem> AnalyticsDao::computeBudgetProgress() {
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs());
  const QueryRows cats = db_.customSelect(QStringLiteral(
      "SELECT id, name, color, budget_amount, budget_label, budget_period, budget_reset_day, budget_reset_type, "
      "budget_reset_nth, budget_reset_weekday FROM categories WHERE is_hidden = 0 AND user_hidden = 0"));
  // Each category's current window, then one read over their span.
  std::vector<BudgetWindow> windows;
  windows.reserve(cats.size());
  qint64 from = 0, to = 0;
  for (const QueryRow& c : cats) {
    windows.push_back(BudgetPeriodCalculator::windowFor(
        c.textOrNull("budget_period").value_or(QStringLiteral("monthly")), now, intOrNull(c, "budget_reset_day"),
        intOrNull(c, "budget_reset_nth"), c.textOrNull("budget_reset_type").value_or(QStringLiteral("day_of_month")),
        intOrNull(c, "budget_reset_weekday")));
    // The first window seeds the span; a minimum taken against the initial 0 would stay at 0.
    // Windows 10 to 20 and 5 to 15 give a span of 5 to 20.
    from = windows.size() == 1 ? windows.back().start : std::min(from, windows.back().start);
    to = windows.size() == 1 ? windows.back().end : std::max(to, windows.back().end);
  }
  // Amounts of zero or less are dropped by the query, so a negative row does not lower a
  // category's spending.
  QHash<QString, std::vector<std::pair<double, qint64>>> byCategory;
  if (!windows.empty())
    for (const QueryRow& r :
         db_.customSelect(QStringLiteral("SELECT COALESCE(category_id, '') AS cat, amount, d FROM (") +
                              sql::spendRowsSql(sql::inPeriod) + QStringLiteral(") WHERE amount > 0"),
                          {from, to}))
      byCategory[r.text("cat")].emplace_back(r.real("amount"), r.integer("d"));
  std::vector<BudgetProgressItem> out;
  // windows[i] belongs to cats[i], so the loop above must push one window for each category and
  // skip none.
  for (size_t i = 0; i < cats.size(); ++i) {
    const QueryRow& c = cats[i];
    const BudgetWindow& w = windows[i];
    const QString id = c.text("id");
    // The same fallbacks as in the window loop, so the item reports the period its spending was
    // summed over.
    const QString period = c.textOrNull("budget_period").value_or(QStringLiteral("monthly"));
    const QString resetType = c.textOrNull("budget_reset_type").value_or(QStringLiteral("day_of_month"));
    double spent = 0;
    // The shared read can cover more than this category's window, so each row is checked again.
    // The end is exclusive: a row dated exactly at it is not counted.
    for (const auto& [amount, d] : byCategory.value(id))
      if (d >= w.start && d < w.end) spent += amount;
    const auto budget = c.realOrNull("budget_amount");
    // A category with no spending stays listed if it has a budget, even one of 0; with neither it
    // is left out.
    if (!(spent > 0) && !budget) continue;
    out.push_back({id, c.text("name"), c.textOrNull("color"), spent, budget, period, resetType,
                   intOrNull(c, "budget_reset_day"), intOrNull(c, "budget_reset_nth"),
                   intOrNull(c, "budget_reset_weekday")});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const BudgetProgressItem& a, const BudgetProgressItem& b) { return a.spent > b.spent; });
  return out;
}

Subscription AnalyticsDao::watchBudgetProgress(dao::OnData<std::vector<BudgetProgressItem>> onData, ErrorFn onError) {
  return db_.watchEach<std::vector<BudgetProgressItem>>(
      budgetProgressTables(), [*this]() mutable { return computeBudgetProgress(); }, std::move(onData),
      std::move(onError));
}

// The current period goes first in the call below although the prior one comes first here. All
// four are plain integers, so a swap would compile and silently exchange the two shapes.
RadarComparisonData AnalyticsDao::fetchRadarComparison(qint64 priorStart, qint64 priorEnd, qint64 currentStart,
                                                       qint64 currentEnd) {
  // Both periods from one pass.
  return radarComparisonOf(db_, categoryPeriodSums(db_, currentStart, currentEnd, priorStart, priorEnd));
}

RadarComparisonData radarComparisonOf(AppDatabase& db, const CategoryPeriodSums& sums) {
  constexpr std::size_t kMaxAxes = 8;
  const NamedPeriodTotals both = namedPeriodTotalsOf(db, sums);
  struct Entry {
    QString name;
    double current = 0;
    double prior = 0;
  };
  std::vector<Entry> names;
  // Maps a name to its position in names. Positions stay valid when the vector grows, which
  // pointers to its entries would not.
  QHash<QString, std::size_t> at;
  for (const NamedPeriodTotal& t : both.current) {
    at.insert(t.name, names.size());
    names.push_back({t.name, t.total, 0.0});
  }
  // A name seen only in the prior period gets its own entry with a current total of 0, so spending
  // that stopped still shows.
  for (const NamedPeriodTotal& t : both.prior) {
    const auto it = at.constFind(t.name);
    if (it != at.cend()) {
      names[*it].prior = t.total;
    } else {
      at.insert(t.name, names.size());
      names.push_back({t.name, 0.0, t.total});
    }
  }
  // Ranked by both periods together before the cut to eight axes; equal sums keep their order.
  std::stable_sort(names.begin(), names.end(),
                   [](const Entry& a, const Entry& b) { return (a.current + a.prior) > (b.current + b.prior); });
  std::vector<Entry> kept;
  // A name without a positive total in either period does not use up an axis.
  for (const Entry& e : names)
    if ((e.current > 0 || e.prior > 0) && kept.size() < kMaxAxes) kept.push_back(e);
  if (kept.empty()) return RadarComparisonData::empty();
  double scale = 0;
  // One scale for both periods keeps the shapes comparable. Totals of 300 now and 200 before, next
  // to 0 and 600, give a scale of 600 and axes of 0.5 and 0.33, then 0 and 1.
  for (const Entry& e : kept) scale = std::max({scale, e.current, e.prior});
  if (!(scale > 0)) return RadarComparisonData::empty();
  RadarComparisonData out;
  // A kept name can still have a negative total in one period; the clamp puts it at 0.
  for (const Entry& e : kept)
    out.axes.push_back({e.name, dao::clampTo(e.current / scale, 0, 1), dao::clampTo(e.prior / scale, 0, 1)});
  return out;
}

Subscription AnalyticsDao::watchRadarComparison(qint64 priorStart, qint64 priorEnd, qint64 currentStart,
                                                qint64 currentEnd, dao::OnData<RadarComparisonData> onData,
                                                ErrorFn onError) {
  // The four bounds are copied and stay fixed for the life of the subscription; another range
  // needs a new one.
  return db_.watchEach<RadarComparisonData>(
      radarTables(),
      [=, *this]() mutable { return fetchRadarComparison(priorStart, priorEnd, currentStart, currentEnd); },
      std::move(onData), std::move(onError));
}

}  // namespace cw
