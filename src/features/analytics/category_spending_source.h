#pragma once

#include <QHash>
#include <QString>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/daos/analytics_dao.h"
#include "core/database/tables/categories_table.h"
#include "features/analytics/category_spending_logic.h"

namespace cw {

// What one load of a period's categories reads.
struct CategoryPeriodData {
  std::vector<CategorySpend> rows;
  std::map<QString, std::vector<double>> trends;
  QHash<QString, qint64> lastUsedMs;
};

struct CategoryTransactionsPage {
  int total = 0;
  std::vector<CategoryRecentTx> items;
};

// The reads and writes behind the category spending views. Reads answer
// through callbacks (exactly one of done or fail, possibly later), so a load
// can be overtaken by a newer one; writes are plain calls that throw.
class CategorySpendingSource {
 public:
  template <class T>
  using Done = std::function<void(T)>;
  using Fail = std::function<void(const std::exception&)>;

  virtual ~CategorySpendingSource() = default;

  // Spending of [from, to) against [priorFrom, from), the monthly trend of
  // [trendFrom, trendTo) and every category's last use.
  virtual void loadPeriod(qint64 from, qint64 to, qint64 priorFrom, qint64 trendFrom, qint64 trendTo,
                          Done<CategoryPeriodData> done, Fail fail) = 0;
  // Top merchants, the 4 latest transactions and the count (id none: uncategorised).
  virtual void loadDetail(const std::optional<QString>& categoryId, qint64 from, qint64 to,
                          Done<CategoryDetail> done, Fail fail) = 0;
  // The count and the first page together.
  virtual void loadFirstTransactions(const std::optional<QString>& categoryId, qint64 from, qint64 to, int limit,
                                     Done<CategoryTransactionsPage> done, Fail fail) = 0;
  virtual void loadTransactions(const std::optional<QString>& categoryId, qint64 from, qint64 to, int limit,
                                int offset, Done<std::vector<CategoryRecentTx>> done, Fail fail) = 0;

  virtual void setCategoryUserHidden(const QString& categoryId, bool hidden) = 0;
  // One read of every category that is not deleted (hidden ones included).
  virtual std::optional<Category> findCategory(const QString& categoryId) = 0;
};

// Reads and writes the database of the current session, answering at once.
// Without a session reads fail and writes throw.
std::shared_ptr<CategorySpendingSource> sessionCategorySource();

}  // namespace cw
