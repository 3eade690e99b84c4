#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "features/analytics/analytics_period.h"
#include "features/analytics/category_editing.h"
#include "features/analytics/category_spending_logic.h"
#include "features/analytics/category_spending_source.h"

namespace cw {

// The state of the spending-by-category view: one period's category rows,
// their monthly trends and last uses, the selection and its detail, the
// search text and the sort key. Nothing is live: `load` reads on demand
// (at construction, on a period change, on retry and after each edit).
// Overlapping loads are settled by two generation counters: only the latest
// load (and the latest detail load) may change the state. `changed` is never
// emitted after dispose.
class CategorySpendingProvider : public QObject, public CategoryEditing {
  Q_OBJECT
 public:
  static inline const QString kLoadError = QStringLiteral("Could not load categories. Please try again.");

  // Starts the first load at once; the default source reads the current session.
  CategorySpendingProvider(AnalyticsPeriod period, std::optional<QString> selectedId,
                           std::shared_ptr<CategorySpendingSource> source = {}, QObject* parent = nullptr);

  // State ---------------------------------------------------------------------
  const AnalyticsPeriod& period() const { return period_; }
  const std::optional<QString>& selectedId() const { return selectedId_; }
  bool loading() const { return loading_; }
  const std::optional<QString>& error() const { return error_; }
  bool disposed() const { return disposed_; }
  const std::vector<CategorySpend>& rows() const { return rows_; }
  const std::map<QString, std::vector<double>>& trends() const { return trends_; }
  const std::vector<QDateTime>& trendMonths() const { return trendMonths_; }
  const QHash<QString, qint64>& lastUsedMs() const { return lastUsedMs_; }
  const std::optional<CategoryDetail>& detail() const { return detail_; }
  const QString& query() const { return query_; }
  CategorySort sort() const { return sort_; }

  // Actions -------------------------------------------------------------------
  void load() override;
  void select(const CategorySpend& row);
  void setSort(CategorySort sort);  // notifies even when unchanged
  void setQuery(const QString& text);  // stored as typed (not trimmed)
  // An equal period (kind, start and end) changes nothing; the selection stays.
  void setPeriod(const AnalyticsPeriod& period);
  void dispose();

  // Derived (recomputed on every read) ----------------------------------------
  std::optional<CategorySpend> selected() const;
  CategoryGroups groups() const { return CategoryGroups::of(rows_); }
  std::vector<CategorySpend> spentRows() const;
  std::vector<CategorySpend> zeroRows() const;
  std::vector<CategorySpend> hiddenRows() const;
  CategoryHighlights highlights() const { return CategoryHighlights::of(rows_); }
  // Zeros, one per trend month, for a row without an entry.
  std::vector<double> trendFor(const CategorySpend& row) const;
  std::optional<QDateTime> lastUsed(const CategorySpend& row) const;
  // The last trend month is the current one (its average leaves it out).
  bool currentMonthIncluded(const QDateTime& now) const;

 Q_SIGNALS:
  void changed();

 public:
  std::shared_ptr<CategorySpendingSource> editingSourcePtr() override { return source_; }

 private:
  void loadDetail();
  void notify();

  std::shared_ptr<CategorySpendingSource> source_;
  AnalyticsPeriod period_;
  std::optional<QString> selectedId_;
  bool loading_ = true;
  std::optional<QString> error_;
  bool disposed_ = false;
  int generation_ = 0;
  int detailGeneration_ = 0;
  std::vector<CategorySpend> rows_;
  std::map<QString, std::vector<double>> trends_;
  std::vector<QDateTime> trendMonths_;
  QHash<QString, qint64> lastUsedMs_;
  std::optional<CategoryDetail> detail_;
  QString query_;
  CategorySort sort_ = CategorySort::amount;
};

}  // namespace cw
