#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "core/database/daos/subscriptions_dao.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace cw {

// Twelve monthly totals of one year as bars, with year arrows and the total.
class MonthlyAnalyticsTab : public QWidget {
  Q_OBJECT
 public:
  MonthlyAnalyticsTab(int year, std::function<void(int)> onYear, QWidget* parent = nullptr);
  bool isLoading() const { return loading_; }
  const std::vector<SubMonthlyTotal>& totals() const { return totals_; }
  QToolButton* nextYear() const { return next_; }
  QToolButton* previousYear() const { return previous_; }

 private:
  void load();
  int year_;
  bool loading_ = true;
  std::vector<SubMonthlyTotal> totals_;
  QVBoxLayout* body_;
  QToolButton* previous_;
  QToolButton* next_;
};

// The year's months beside the year before.
class YoyAnalyticsTab : public QWidget {
  Q_OBJECT
 public:
  explicit YoyAnalyticsTab(int year, QWidget* parent = nullptr);
  bool isLoading() const { return loading_; }
  const YoyData& data() const { return data_; }

 private:
  void load();
  int year_;
  bool loading_ = true;
  YoyData data_;
  QVBoxLayout* body_;
};

// One subscription's months with spending, oldest first, as a curved line.
class SubscriptionDetailChart : public QWidget {
  Q_OBJECT
 public:
  // `newestFirst` as the data access returns it.
  explicit SubscriptionDetailChart(const std::vector<SubMonthlyTotal>& newestFirst, QWidget* parent = nullptr);
  const std::vector<SubMonthlyTotal>& points() const { return points_; }

 private:
  std::vector<SubMonthlyTotal> points_;
};

}  // namespace cw
