#pragma once

#include <QWidget>
#include <vector>

#include "core/database/daos/analytics_dao.h"

class QVBoxLayout;
class QHBoxLayout;

namespace cw {

class ChipButton;

// The net-worth history as a curved line with a range choice above and the
// change since the first shown point below. The range choice is the
// chart's own and survives new histories.
class NetWorthTrendChart : public QWidget {
  Q_OBJECT
 public:
  explicit NetWorthTrendChart(std::vector<NetWorthPoint> history, QWidget* parent = nullptr);
  void setHistory(std::vector<NetWorthPoint> history);
  int rangeIndex() const { return range_; }
  void setRangeIndex(int index);
  // The points of the chosen range (the whole history when none fall in it).
  std::vector<NetWorthPoint> filtered() const;

 private:
  void rebuild();
  // Built under `parent`, where the caller adds them.
  QWidget* buildChart(const std::vector<NetWorthPoint>& points, QWidget* parent);
  QWidget* buildLegend(const std::vector<NetWorthPoint>& points, QWidget* parent);

  std::vector<NetWorthPoint> history_;
  int range_ = 0;
  std::vector<ChipButton*> chips_;
  QWidget* selector_ = nullptr;
  QVBoxLayout* content_ = nullptr;
  QWidget* body_ = nullptr;
};

}  // namespace cw
