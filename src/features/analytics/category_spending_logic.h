#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "core/database/daos/analytics_dao.h"

namespace cw {

// A period's category rows split by spending and picker visibility, each group
// in input order. Derived values are computed on every read.
struct CategoryGroups {
  std::vector<CategorySpend> spent;   // thisTotal > 0, hidden from pickers or not
  std::vector<CategorySpend> zero;    // no spending, shown in pickers
  std::vector<CategorySpend> hidden;  // no spending, hidden from pickers

  static CategoryGroups of(const std::vector<CategorySpend>& rows);

  std::vector<CategorySpend> collapsed() const;  // first 5 spent rows
  std::vector<CategorySpend> expanded() const;   // first 10 of spent then zero; never hidden ones
  bool canExpand() const;
  int overflowCount() const;
  double spentTotal() const;  // the spent group only
  double priorTotal() const;  // all three groups, hidden included
};

struct CategoryHighlights {
  std::optional<CategorySpend> biggest;
  std::optional<CategorySpend> biggestJump;
  std::optional<CategorySpend> biggestDrop;

  static CategoryHighlights of(const std::vector<CategorySpend>& rows);
};

struct CategoryDetail {
  std::vector<CategoryMerchantTotal> topMerchants;  // at most 4, largest first
  std::vector<CategoryRecentTx> recent;             // at most 4, newest first
  int transactionCount = 0;
  bool operator==(const CategoryDetail&) const = default;
};

enum class CategorySort { amount, change, name };
enum class DeltaTone { up, down, flat, isNew };

QString categorySortName(CategorySort sort);  // "CategorySort.amount"
QString deltaToneName(DeltaTone tone);        // "DeltaTone.isNew"

// The key a row is selected, trended and looked up by: the empty text for the
// uncategorised row.
inline QString categoryKey(const CategorySpend& row) { return row.id.value_or(QString()); }

// Rows whose lower-cased name holds the trimmed, lower-cased query, sorted by
// the key. The sort is stable at every length: equal keys keep input order.
std::vector<CategorySpend> filterAndSort(const std::vector<CategorySpend>& rows, const QString& query,
                                         CategorySort sort);
DeltaTone deltaTone(const CategorySpend& row);
// Leaves out the running month when it is included and not the only value.
double trendAverage(const std::vector<double>& values, bool currentMonthIncluded);
// The first day of each month from start while before end.
std::vector<QDateTime> trendMonthsOf(const QDateTime& start, const QDateTime& end);
// "never used", "last used Mar 5" (now's calendar year) or "last used Nov 2023".
QString lastUsedLabel(const std::optional<QDateTime>& date, const QDateTime& now);

}  // namespace cw
