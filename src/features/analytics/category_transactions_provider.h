#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "features/analytics/analytics_period.h"
#include "features/analytics/category_spending_source.h"

namespace cw {

// Pages through one category's spending in one period, newest first. The
// count is taken once with the first page; later pages only append.
class CategoryTransactionsProvider : public QObject {
  Q_OBJECT
 public:
  static constexpr int kPageSize = 10;
  static inline const QString kLoadError = QStringLiteral("Could not load transactions. Please try again.");
  static inline const QString kMoreError = QStringLiteral("Could not load more transactions.");

  // Starts the count and the first page at once (id none: uncategorised).
  CategoryTransactionsProvider(std::optional<QString> categoryId, AnalyticsPeriod period,
                               std::shared_ptr<CategorySpendingSource> source = {}, QObject* parent = nullptr);

  const std::optional<QString>& categoryId() const { return categoryId_; }
  const AnalyticsPeriod& period() const { return period_; }
  const std::vector<CategoryRecentTx>& items() const { return items_; }
  int total() const { return total_; }
  bool loading() const { return loading_; }
  bool loadingMore() const { return loadingMore_; }
  const std::optional<QString>& error() const { return error_; }
  bool disposed() const { return disposed_; }
  bool hasMore() const { return static_cast<int>(items_.size()) < total_; }
  int remaining() const { return std::max(0, total_ - static_cast<int>(items_.size())); }

  // Refused while a page loads or once every transaction is listed.
  void loadMore();
  void dispose();

 Q_SIGNALS:
  void changed();
  // Rows [first, last] are about to be appended to items, then were.
  void itemsAboutToAppend(int first, int last);
  void itemsAppended(int first, int last);

 private:
  void start();
  void append(std::vector<CategoryRecentTx> page);
  void notify();

  std::shared_ptr<CategorySpendingSource> source_;
  std::optional<QString> categoryId_;
  AnalyticsPeriod period_;
  std::vector<CategoryRecentTx> items_;
  int total_ = 0;
  bool loading_ = true;
  bool loadingMore_ = false;
  std::optional<QString> error_;
  bool disposed_ = false;
};

}  // namespace cw
