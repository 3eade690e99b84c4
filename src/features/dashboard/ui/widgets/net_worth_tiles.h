#pragma once

#include <QColor>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/analytics_dao.h"
#include "features/dashboard/ui/widgets/summary_tile.h"

namespace cw {

class AppDatabase;

// Net worth with its parts; follows the accounts live.
class NetWorthWidget : public SummaryTile {
  Q_OBJECT
 public:
  explicit NetWorthWidget(AppDatabase& db, QWidget* parent = nullptr);

 private:
  void rebuild();
  std::optional<NetWorthData> data_;
  Subscription subscription_;
};

// The stored monthly net worth of the last six months as a line; read once
// per creation. A tap opens the net worth screen.
class NetWorthTrendWidget : public SummaryTile {
  Q_OBJECT
 public:
  explicit NetWorthTrendWidget(AppDatabase& db, QWidget* parent = nullptr);
  bool isLoading() const { return loading_; }

 private:
  void load();
  void rebuild();
  AppDatabase& db_;
  bool loading_ = true;
  std::vector<std::optional<NetWorthPoint>> points_;
};

// Paints the sparkline of the slots (empty months break the line).
class SparklineView : public QWidget {
  Q_OBJECT
 public:
  SparklineView(std::vector<std::optional<double>> slots, QColor line, QWidget* parent = nullptr);
  QColor lineColor() const { return line_; }
  QColor fillColor() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::vector<std::optional<double>> slots_;
  QColor line_;
};

}  // namespace cw
