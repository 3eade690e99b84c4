#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "features/analytics/review_source.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace cw {

class NetWorthTrendChart;

// Net worth now, split into assets and liabilities, and its history. Each
// load stores today's figures as the day's snapshot before reading the
// history, so the chart always holds today's point.
class NetWorthScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kLoadError = "Could not load net worth. Please try again.";

  explicit NetWorthScreen(std::shared_ptr<ReviewSource> source = sessionReviewSource(), QWidget* parent = nullptr);
  void load();
  bool isLoading() const { return loading_; }
  const std::optional<QString>& errorText() const { return error_; }
  NetWorthTrendChart* chart() const { return chart_; }

 private:
  void setBody(QWidget* body);
  void showBody(NetWorthLoad& load);
  void fillBody(QVBoxLayout* column, NetWorthLoad& load);

  std::shared_ptr<ReviewSource> source_;
  bool loading_ = false;
  std::optional<QString> error_;
  int generation_ = 0;
  QToolButton* recalculate_ = nullptr;
  QVBoxLayout* slot_ = nullptr;
  QWidget* body_ = nullptr;
  NetWorthTrendChart* chart_ = nullptr;
};

// Registers "NetWorthScreen", "MonthlySummaryScreen" and the year in review
// route's "YearInReviewScreen".
void registerReviewScreens();

}  // namespace cw
