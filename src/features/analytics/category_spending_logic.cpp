/*
 * Turns a period's category rows into what a spending view can show: groups, highlights, searched
 * and sorted lists, change tones, averages and date labels. Everything works from its arguments
 * and returns copies, so a caller's rows are never altered. CategoryGroups::of splits the rows
 * first, and the short lists, counts and totals are then derived from that split. Grouping doesn't
 * sort, so the short lists follow whatever order the rows arrived in.
 */
#include "features/analytics/category_spending_logic.h"

#include <algorithm>
#include <cmath>

#include "features/analytics/analytics_period.h"
#include "core/utils/date_formatter.h"

namespace cw {

CategoryGroups CategoryGroups::of(const std::vector<CategorySpend>& rows) {
  CategoryGroups g;
  // The three conditions exclude one another, so each row lands in exactly one group. Writing
  // !(thisTotal > 0) sends negative totals to zero or hidden together with true zeros.
  for (const auto& r : rows)
    if (r.thisTotal > 0) g.spent.push_back(r);
  for (const auto& r : rows)
    if (!(r.thisTotal > 0) && !r.userHidden) g.zero.push_back(r);
  for (const auto& r : rows)
    if (!(r.thisTotal > 0) && r.userHidden) g.hidden.push_back(r);
  return g;
}

std::vector<CategorySpend> CategoryGroups::collapsed() const {
  // The min keeps the end iterator inside the vector when fewer than 5 rows have spending.
  return {spent.begin(), spent.begin() + std::min<std::size_t>(5, spent.size())};
}

std::vector<CategorySpend> CategoryGroups::expanded() const {
  std::vector<CategorySpend> all = spent;
  all.insert(all.end(), zero.begin(), zero.end());
  if (all.size() > 10) all.resize(10);
  return all;
}

// With 3 spent and 0 zero rows, 3 > 3 is false; with 2 spent and 1 zero row, 3 > 2 is true,
// because the collapsed list leaves zero rows out.
bool CategoryGroups::canExpand() const { return spent.size() + zero.size() > collapsed().size(); }

int CategoryGroups::overflowCount() const {
  // For 9 spent and 4 zero rows, expanded holds 10 and the overflow is 3. Hidden rows are not
  // counted.
  return std::max(0, static_cast<int>(spent.size() + zero.size()) - static_cast<int>(expanded().size()));
}

double CategoryGroups::spentTotal() const {
  double sum = 0;
  for (const auto& r : spent) sum += r.thisTotal;
  return sum;
}

double CategoryGroups::priorTotal() const {
  double sum = 0;
  for (const auto* list : {&spent, &zero, &hidden})
    for (const auto& r : *list) sum += r.priorTotal;
  return sum;
}

CategoryHighlights CategoryHighlights::of(const std::vector<CategorySpend>& rows) {
  CategoryHighlights h;
  for (const auto& r : rows) {
    // Positive for a rise, negative for a drop: 120 now against 100 before gives 20. Changes
    // within 0.005 either way qualify as neither, and the strict comparisons keep the earliest row
    // on a tie.
    const double d = r.thisTotal - r.priorTotal;
    if (r.thisTotal > 0 && (!h.biggest || r.thisTotal > h.biggest->thisTotal)) h.biggest = r;
    if (d > 0.005 && (!h.biggestJump || d > h.biggestJump->thisTotal - h.biggestJump->priorTotal)) h.biggestJump = r;
    if (d < -0.005 && (!h.biggestDrop || d < h.biggestDrop->thisTotal - h.biggestDrop->priorTotal)) h.biggestDrop = r;
  }
  return h;
}

QString categorySortName(CategorySort sort) {
  switch (sort) {
    case CategorySort::amount: return QStringLiteral("CategorySort.amount");
    case CategorySort::change: return QStringLiteral("CategorySort.change");
    case CategorySort::name: return QStringLiteral("CategorySort.name");
  }
  return {};
}

QString deltaToneName(DeltaTone tone) {
  switch (tone) {
    case DeltaTone::up: return QStringLiteral("DeltaTone.up");
    case DeltaTone::down: return QStringLiteral("DeltaTone.down");
    case DeltaTone::flat: return QStringLiteral("DeltaTone.flat");
    case DeltaTone::isNew: return QStringLiteral("DeltaTone.isNew");
  }
  return {};
}

std::vector<CategorySpend> filterAndSort(const std::vector<CategorySpend>& rows, const QString& query,
                                         CategorySort sort) {
  const QString q = query.trimmed().toLower();
  std::vector<CategorySpend> out;
  for (const auto& r : rows)
    if (q.isEmpty() || r.name.toLower().contains(q)) out.push_back(r);
  switch (sort) {
    case CategorySort::amount:
      std::stable_sort(out.begin(), out.end(),
                       [](const CategorySpend& a, const CategorySpend& b) { return a.thisTotal > b.thisTotal; });
      break;
    case CategorySort::change:
      std::stable_sort(out.begin(), out.end(), [](const CategorySpend& a, const CategorySpend& b) {
        // Ranks by size of change regardless of direction, so a drop of 30 comes before a rise of
        // 20.
        return std::abs(a.thisTotal - a.priorTotal) > std::abs(b.thisTotal - b.priorTotal);
      });
      break;
    case CategorySort::name:
      // Lower-cased once: comparing code units of the lower-cased names.
      std::vector<std::pair<QString, CategorySpend>> keyed;
      keyed.reserve(out.size());
      // std::move is only a cast here, so the name is still intact when toLower reads it; the row
      // is moved out once the pair is built. The emptied rows are then cleared and refilled in key
      // order.
      for (auto& r : out) keyed.emplace_back(r.name.toLower(), std::move(r));
      std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseSensitive) < 0;
      });
      out.clear();
      for (auto& k : keyed) out.push_back(std::move(k.second));
      break;
  }
  return out;
}

DeltaTone deltaTone(const CategorySpend& row) {
  // Tested before the difference, otherwise 0 before and 50 now would come out as up. Zero in both
  // periods falls through to flat.
  if (!(row.priorTotal > 0) && row.thisTotal > 0) return DeltaTone::isNew;
  const double d = row.thisTotal - row.priorTotal;
  if (std::abs(d) < 0.01) return DeltaTone::flat;
  return d > 0 ? DeltaTone::up : DeltaTone::down;
}

double trendAverage(const std::vector<double>& values, bool currentMonthIncluded) {
  std::size_t n = values.size();
  // With {100, 200, 30} and the current month included, only 100 and 200 count, giving 150. A lone
  // value is kept, so the divisor doesn't drop to zero.
  if (currentMonthIncluded && n >= 2) --n;
  if (n == 0) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += values[i];
  return sum / static_cast<double>(n);
}

std::vector<QDateTime> trendMonthsOf(const QDateTime& start, const QDateTime& end) {
  std::vector<QDateTime> months;
  QDateTime d = start;
  while (d < end) {
    months.push_back(d);
    // December asks for month 13, so the loop counts on periodDate to carry into the next year.
    // The start itself is pushed as given, not moved to the first of its month.
    d = periodDate(d.date().year(), d.date().month() + 1, 1);
  }
  return months;
}

QString lastUsedLabel(const std::optional<QDateTime>& date, const QDateTime& now) {
  if (!date) return QStringLiteral("never used");
  if (date->date().year() == now.date().year()) return QStringLiteral("last used ") + formatDayMonth(*date);
  return QStringLiteral("last used ") + formatMonthYear(date->toMSecsSinceEpoch());
}

}  // namespace cw
