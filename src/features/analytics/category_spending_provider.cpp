/*
 * Holds the state of the category spending view and refreshes it through an asynchronous source. A
 * load fetches the period's rows, trends and last uses, settles the selection, then requests the
 * detail for the selected row. Listeners hear of each step through changed and read the state back
 * through getters, which regroup, filter and sort on demand. Since callbacks may arrive late, or
 * even before the request returns, each one checks that the object still exists, and those that
 * write state also check that their request is the latest.
 */
#include "features/analytics/category_spending_provider.h"

#include <QPointer>

namespace cw {

CategorySpendingProvider::CategorySpendingProvider(AnalyticsPeriod period, std::optional<QString> selectedId,
                                                   std::shared_ptr<CategorySpendingSource> source, QObject* parent)
    : QObject(parent),
      source_(source ? std::move(source) : sessionCategorySource()),
      period_(std::move(period)),
      selectedId_(std::move(selectedId)) {
  // A source that answers at once completes this load inside the constructor, before anyone can
  // connect to changed, so a new listener should read the current state first.
  load();
}

void CategorySpendingProvider::notify() {
  if (!disposed_) Q_EMIT changed();
}

void CategorySpendingProvider::load() {
  // Raised before the request, so an answer delivered during loadPeriod already matches, while
  // answers to earlier loads no longer do.
  const int gen = ++generation_;
  loading_ = true;
  error_.reset();
  notify();

  const auto trend = period_.trendRange();
  QPointer<CategorySpendingProvider> self(this);
  source_->loadPeriod(
      period_.fromMs(), period_.toMs(), period_.priorFromMs(), trend.first.toMSecsSinceEpoch(),
      trend.second.toMSecsSinceEpoch(),
      [self, gen, trend](CategoryPeriodData data) {
        if (!self || self->generation_ != gen) return;
        self->rows_ = std::move(data.rows);
        self->trends_ = std::move(data.trends);
        self->trendMonths_ = trendMonthsOf(trend.first, trend.second);
        self->lastUsedMs_ = std::move(data.lastUsedMs);
        // A selection that still has a row survives the reload. Otherwise the first row with
        // spending takes over, or none if nothing was spent.
        if (!self->selected()) {
          const auto spent = CategoryGroups::of(self->rows_).spent;
          self->selectedId_ = spent.empty() ? std::nullopt : std::optional<QString>(categoryKey(spent.front()));
        }
        self->loading_ = false;
        // Runs after loading_ is cleared because an immediate detail answer notifies from inside
        // this call. A listener may delete the provider then, hence the second check of self.
        self->loadDetail();
        if (self) self->notify();
      },
      [self, gen](const std::exception&) {
        if (!self || self->generation_ != gen) return;
        // Rows and trends from the previous load are left in place beside the error.
        self->error_ = kLoadError;
        self->loading_ = false;
        self->notify();
      });
}

void CategorySpendingProvider::loadDetail() {
  const auto row = selected();
  // Raised before the early return, so a detail still under way for the previous selection is
  // dropped even when the new row has no spending and requests nothing.
  const int gen = ++detailGeneration_;
  detail_.reset();
  if (!row || !(row->thisTotal > 0)) return;
  QPointer<CategorySpendingProvider> self(this);
  source_->loadDetail(
      row->id, period_.fromMs(), period_.toMs(),
      [self, gen](CategoryDetail d) {
        if (!self || self->detailGeneration_ != gen) return;
        self->detail_ = std::move(d);
        self->notify();
      },
      // A missing detail only leaves its sections away.
      [](const std::exception&) {});
}

void CategorySpendingProvider::select(const CategorySpend& row) {
  selectedId_ = categoryKey(row);
  loadDetail();
  notify();
}

void CategorySpendingProvider::setSort(CategorySort sort) {
  sort_ = sort;
  notify();
}

void CategorySpendingProvider::setQuery(const QString& text) {
  query_ = text;
  notify();
}

void CategorySpendingProvider::setPeriod(const AnalyticsPeriod& period) {
  if (period == period_) return;
  period_ = period;
  load();
}

// Only silences the signal; answers that arrive later still update the fields while the object
// lives.
void CategorySpendingProvider::dispose() { disposed_ = true; }

std::optional<CategorySpend> CategorySpendingProvider::selected() const {
  // No selection differs from an empty key, which selects the uncategorised row.
  if (!selectedId_) return std::nullopt;
  for (const auto& r : rows_)
    if (categoryKey(r) == *selectedId_) return r;
  return std::nullopt;
}

std::vector<CategorySpend> CategorySpendingProvider::spentRows() const {
  return filterAndSort(groups().spent, query_, sort_);
}
std::vector<CategorySpend> CategorySpendingProvider::zeroRows() const {
  return filterAndSort(groups().zero, query_, sort_);
}
std::vector<CategorySpend> CategorySpendingProvider::hiddenRows() const {
  return filterAndSort(groups().hidden, query_, sort_);
}

std::vector<double> CategorySpendingProvider::trendFor(const CategorySpend& row) const {
  const auto it = trends_.find(categoryKey(row));
  if (it != trends_.end()) return it->second;
  return std::vector<double>(trendMonths_.size(), 0.0);
}

std::optional<QDateTime> CategorySpendingProvider::lastUsed(const CategorySpend& row) const {
  // The uncategorised row has no id to look up, so it reports no last use.
  if (!row.id) return std::nullopt;
  const auto it = lastUsedMs_.constFind(*row.id);
  if (it == lastUsedMs_.constEnd()) return std::nullopt;
  return QDateTime::fromMSecsSinceEpoch(*it);
}

bool CategorySpendingProvider::currentMonthIncluded(const QDateTime& now) const {
  if (trendMonths_.empty()) return false;
  const QDate last = trendMonths_.back().date();
  return last.year() == now.date().year() && last.month() == now.date().month();
}

}  // namespace cw
