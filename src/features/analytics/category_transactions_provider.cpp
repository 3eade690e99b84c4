/*
 * Lists a category's transactions page by page. Construction requests the total and the first
 * page; loadMore then asks for the next page, using the number of rows held as the offset. Both
 * paths add rows through append, which brackets the insertion with signals, and then emit changed.
 */
#include "features/analytics/category_transactions_provider.h"

#include <QPointer>

namespace cw {

CategoryTransactionsProvider::CategoryTransactionsProvider(std::optional<QString> categoryId, AnalyticsPeriod period,
                                                           std::shared_ptr<CategorySpendingSource> source,
                                                           QObject* parent)
    : QObject(parent),
      source_(source ? std::move(source) : sessionCategorySource()),
      categoryId_(std::move(categoryId)),
      period_(std::move(period)) {
  start();
}

void CategoryTransactionsProvider::notify() {
  if (!disposed_) Q_EMIT changed();
}

void CategoryTransactionsProvider::append(std::vector<CategoryRecentTx> page) {
  // An empty page would give last = first - 1, an invalid range. Otherwise, with 10 rows held, a
  // page of 10 announces 10 to 19, both ends included.
  if (page.empty()) return;
  const int first = static_cast<int>(items_.size());
  const int last = first + static_cast<int>(page.size()) - 1;
  if (!disposed_) Q_EMIT itemsAboutToAppend(first, last);
  items_.insert(items_.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
  if (!disposed_) Q_EMIT itemsAppended(first, last);
}

void CategoryTransactionsProvider::start() {
  QPointer<CategoryTransactionsProvider> self(this);
  source_->loadFirstTransactions(
      categoryId_, period_.fromMs(), period_.toMs(), kPageSize,
      [self](CategoryTransactionsPage page) {
        if (!self) return;
        // Set before the rows are appended, so listeners to the append signals already see the
        // right total and remaining count.
        self->total_ = page.total;
        self->loading_ = false;
        self->append(std::move(page.items));
        self->notify();
      },
      [self](const std::exception&) {
        if (!self) return;
        self->error_ = kLoadError;
        self->loading_ = false;
        self->notify();
      });
}

void CategoryTransactionsProvider::loadMore() {
  // After a failed first load total_ is still 0, so hasMore is false and this refuses too.
  if (loadingMore_ || loading_ || !hasMore()) return;
  // Set before notifying, so a listener that calls loadMore again from changed is turned away
  // instead of requesting the same offset twice.
  loadingMore_ = true;
  notify();
  QPointer<CategoryTransactionsProvider> self(this);
  source_->loadTransactions(
      categoryId_, period_.fromMs(), period_.toMs(), kPageSize, static_cast<int>(items_.size()),
      [self](std::vector<CategoryRecentTx> page) {
        if (!self) return;
        self->loadingMore_ = false;
        self->append(std::move(page));
        self->notify();
      },
      [self](const std::exception&) {
        if (!self) return;
        // The rows already listed stay, and with loadingMore_ cleared another call retries from
        // the same offset.
        self->error_ = kMoreError;
        self->loadingMore_ = false;
        self->notify();
      });
}

void CategoryTransactionsProvider::dispose() { disposed_ = true; }

}  // namespace cw
