#pragma once

#include <QAbstractListModel>
#include <QWidget>

#include "core/database/daos/analytics_dao.h"
#include "features/analytics/analytics_period.h"
#include "features/analytics/category_spending_source.h"

class QLabel;
class QListView;
class QPushButton;
class QVBoxLayout;

namespace cw {

class CategoryTransactionsProvider;
class StatTile;

// The transactions a provider has loaded, for a list view: the list only
// grows, so rows are appended, never rebuilt.
class CategoryTransactionsModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role { MerchantRole = Qt::UserRole + 1, SubtitleRole, AmountRole };
  explicit CategoryTransactionsModel(const CategoryTransactionsProvider& provider, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Around the provider's appending of rows [first, last].
  void beginAppend(int first, int last) { beginInsertRows({}, first, last); }
  void endAppend() { endInsertRows(); }

 private:
  const CategoryTransactionsProvider& provider_;
};

// Every spending transaction of one category in one period, newest first,
// ten at a time ("Show more").
class CategoryTransactionsScreen : public QWidget {
  Q_OBJECT
 public:
  CategoryTransactionsScreen(CategorySpend row, AnalyticsPeriod period,
                             std::shared_ptr<CategorySpendingSource> source = {}, QWidget* parent = nullptr);
  ~CategoryTransactionsScreen() override;

  CategoryTransactionsProvider& provider() const { return *provider_; }
  QListView* list() const { return list_; }
  QPushButton* moreButton() const { return more_; }
  QLabel* errorLabel() const { return error_; }
  QLabel* emptyLabel() const { return empty_; }
  QLabel* heading() const { return heading_; }
  StatTile* countTile() const { return countTile_; }

  // "Show more (10 of 13 left)".
  static QString moreLabel(int remaining);

 private:
  void refresh();
  void fitList();

  CategorySpend row_;
  AnalyticsPeriod period_;
  CategoryTransactionsProvider* provider_;
  CategoryTransactionsModel* model_;
  QVBoxLayout* tilesSlot_ = nullptr;
  StatTile* countTile_ = nullptr;
  QWidget* tiles_ = nullptr;
  QWidget* spinner_ = nullptr;
  QLabel* heading_ = nullptr;
  QWidget* card_ = nullptr;
  QListView* list_ = nullptr;
  QLabel* error_ = nullptr;
  QPushButton* more_ = nullptr;
  QWidget* moreSpinner_ = nullptr;
  QLabel* empty_ = nullptr;
};

}  // namespace cw
