#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

#include "core/database/models/monthly_net.h"

namespace cw {

class GoalPageProvider;

// The pace rows of the Progress tab (label, value), in their order.
std::vector<std::pair<QString, QString>> goalPaceRows(const GoalPageProvider& provider);
// "Add about $x more a month to make the date." when the goal is behind
// its date; none otherwise.
std::optional<QString> goalBehindHint(const GoalPageProvider& provider);

// One plain bar per month scaled to the largest |net|, or the no-activity
// line.
class GoalNetBarChart : public QWidget {
  Q_OBJECT
 public:
  explicit GoalNetBarChart(std::vector<MonthlyNet> months, QWidget* parent = nullptr);
  // Bar length as a share of the available width, per month.
  const std::vector<double>& shares() const { return shares_; }

 private:
  std::vector<double> shares_;
};

// The Progress tab: monthly net bars beside the pace figures. Reads the
// view-model once; the page rebuilds it.
class GoalProgressTab : public QWidget {
  Q_OBJECT
 public:
  explicit GoalProgressTab(const GoalPageProvider& provider, QWidget* parent = nullptr);
};

}  // namespace cw
