#pragma once

#include <functional>
#include <vector>

#include "features/analytics/ui/components/analytics_charts.h"
#include "shared/widgets/card_frame.h"

namespace cw {

class CategorySpendingProvider;
struct CategorySpend;

// One slice per category with spending, in the order given; the key is the
// category id (empty for the uncategorised row).
std::vector<DonutSlice> categorySlices(const std::vector<CategorySpend>& spent);

// "Where it went": the period's categories as a donut with its legend; the
// selected category (when it has spending) fills the centre.
class CategoryDonutCard : public CardFrame {
  Q_OBJECT
 public:
  CategoryDonutCard(const CategorySpendingProvider& provider, std::function<void(const CategorySpend&)> onSelect,
                    bool compact, QWidget* parent = nullptr);
  bool compact() const { return compact_; }
  DonutChart* donut() const { return donut_; }

 private:
  bool compact_;
  DonutChart* donut_ = nullptr;
};

}  // namespace cw
