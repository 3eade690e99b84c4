#pragma once

#include <functional>
#include <optional>

#include "shared/widgets/bento_card.h"

class QPushButton;
class QVBoxLayout;

namespace cw {

class AnalyticsProvider;
class DonutChart;

// "Spending by category": the period's donut and its top rows. The
// expanded flag belongs to the tile: it survives refreshes from the
// provider and starts collapsed whenever the tile is made.
class CategoryTile : public BentoCard {
  Q_OBJECT
 public:
  // open: a category id, the empty text for the uncategorised row, or none.
  CategoryTile(AnalyticsProvider& provider, std::function<void(const std::optional<QString>&)> open, bool compact,
               QWidget* parent = nullptr);

  // Reads the provider again.
  void refresh();
  void setCompact(bool compact);
  bool compact() const { return compact_; }
  bool showAll() const { return showAll_; }
  void setShowAll(bool on);
  DonutChart* donut() const { return donut_; }

 private:
  QWidget* buildBody();
  // Lays out the donut and the rows for the compact flag (stacked or side by side).
  void placeDonut();

  AnalyticsProvider& provider_;
  std::function<void(const std::optional<QString>&)> open_;
  bool compact_;
  bool showAll_ = false;
  QVBoxLayout* host_ = nullptr;
  QWidget* body_ = nullptr;
  DonutChart* donut_ = nullptr;
  QWidget* middle_ = nullptr;  // holds the donut and the rows
  QWidget* rows_ = nullptr;
};

}  // namespace cw
