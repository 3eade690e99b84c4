#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/daos/subscriptions_dao.h"

class QTabBar;
class QVBoxLayout;

namespace cw {

// "Subscription Spending": a Monthly tab and a Year-over-Year tab over one
// chosen year, and a picker of one subscription's history.
class SubscriptionAnalyticsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit SubscriptionAnalyticsScreen(QWidget* parent = nullptr);
  int year() const { return year_; }
  void setYear(int year);
  void showTab(int index);
  QWidget* currentTab() const { return page_; }
  void showSubscriptionPicker();

 private:
  void rebuildPage();
  int year_;
  QTabBar* tabs_;
  QVBoxLayout* pageHolder_;
  QWidget* page_ = nullptr;
};

// One subscription's spending month by month.
class SubscriptionAnalyticsDetailScreen : public QWidget {
  Q_OBJECT
 public:
  explicit SubscriptionAnalyticsDetailScreen(QString id, QWidget* parent = nullptr);
  bool isLoading() const { return loading_; }
  QString title() const;

 private:
  QString id_;
  bool loading_ = true;
  std::optional<SubscriptionRow> row_;
  std::vector<SubMonthlyTotal> months_;
};

}  // namespace cw
