/*
 * Records category reads and hidden-flag writes for a test to answer or inspect, and builds sample
 * rows. Reads are kept with their callbacks in call order and stay open until the test calls one
 * of them. Writes differ: they finish at once, either recorded or failed by an exception. The two
 * builders at the end make spending rows and numbered transactions without any source.
 */
#pragma once

#include <deque>
#include <stdexcept>

#include "features/analytics/category_spending_source.h"

namespace cw::test {

// Keeps every read pending until the test answers it, in any order.
class FakeCategorySource : public CategorySpendingSource {
 public:
  // All five bounds are kept, so a test can check the ranges asked for. The detail and transaction
  // calls below keep less: their date bounds are dropped.
  struct PeriodCall {
    qint64 from, to, priorFrom, trendFrom, trendTo;
    Done<CategoryPeriodData> done;
    Fail fail;
  };
  struct DetailCall {
    std::optional<QString> id;
    Done<CategoryDetail> done;
    Fail fail;
  };
  struct FirstCall {
    std::optional<QString> id;
    int limit;
    Done<CategoryTransactionsPage> done;
    Fail fail;
  };
  // The category id is not recorded here, only the limit and offset of the page.
  struct PageCall {
    int limit, offset;
    Done<std::vector<CategoryRecentTx>> done;
    Fail fail;
  };

  std::vector<PeriodCall> periods;
  std::vector<DetailCall> details;
  std::vector<FirstCall> firsts;
  std::vector<PageCall> pages;
  std::vector<std::pair<QString, bool>> writes;
  bool failWrites = false;

  void loadPeriod(qint64 from, qint64 to, qint64 priorFrom, qint64 trendFrom, qint64 trendTo,
                  Done<CategoryPeriodData> done, Fail fail) override {
    periods.push_back({from, to, priorFrom, trendFrom, trendTo, std::move(done), std::move(fail)});
  }
  void loadDetail(const std::optional<QString>& id, qint64, qint64, Done<CategoryDetail> done, Fail fail) override {
    details.push_back({id, std::move(done), std::move(fail)});
  }
  void loadFirstTransactions(const std::optional<QString>& id, qint64, qint64, int limit,
                             Done<CategoryTransactionsPage> done, Fail fail) override {
    firsts.push_back({id, limit, std::move(done), std::move(fail)});
  }
  void loadTransactions(const std::optional<QString>&, qint64, qint64, int limit, int offset,
                        Done<std::vector<CategoryRecentTx>> done, Fail fail) override {
    pages.push_back({limit, offset, std::move(done), std::move(fail)});
  }
  void setCategoryUserHidden(const QString& id, bool hidden) override {
    // Thrown before the write is recorded, so a failed write leaves no entry in writes.
    if (failWrites) throw std::runtime_error("disk full");
    writes.emplace_back(id, hidden);
  }
  std::optional<Category> findCategory(const QString&) override { return std::nullopt; }

  static void failWith(const Fail& fail) { fail(std::runtime_error("query failed")); }
};

// Spending comes before prior spending, and both are plain doubles, so swapping them compiles
// without a warning.
inline CategorySpend spendRow(std::optional<QString> id, const QString& name, double spent, double prior = 0,
                              bool hidden = false) {
  CategorySpend r;
  r.id = std::move(id);
  r.name = name;
  r.thisTotal = spent;
  r.priorTotal = prior;
  r.userHidden = hidden;
  return r;
}

// Numbers run on from first while the second field falls by one per row: txs(3, 2) gives Shop 3
// with 997 and Shop 4 with 996. Calls with adjoining ranges therefore join up like consecutive
// pages, without overlap.
inline std::vector<CategoryRecentTx> txs(int first, int count) {
  std::vector<CategoryRecentTx> out;
  for (int i = 0; i < count; ++i) out.push_back({QStringLiteral("Shop %1").arg(first + i), 1000 - first - i, 5, {}});
  return out;
}

}  // namespace cw::test
