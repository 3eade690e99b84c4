#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "features/analytics/analytics_period.h"
#include "shared/widgets/modal_overlay.h"

class QVBoxLayout;
class QScrollArea;

namespace cw {

class CategoryDetailPanel;
class CategoryList;
class CategorySpendingProvider;
class CategorySpendingSource;
class FormRoute;
struct CategorySpend;

// Spending by category for one period: the period bar, the donut card and
// four highlights, the grouped list and the selected category's detail
// beside it (from 900 wide) or in a sheet. The provider is made with the
// screen and disposed with it.
class CategorySpendingScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideFrom = 900;
  static constexpr int kCompactDonutBelow = 620;
  static constexpr int kMaxContentWidth = 1360;
  static constexpr int kDetailWidth = 400;

  // initialCategoryId: the empty text selects the uncategorised row, none
  // lets the provider pick. onBack: the back arrow (none leaves the page).
  CategorySpendingScreen(AnalyticsPeriod period, std::optional<QString> initialCategoryId,
                         std::function<void()> onBack = {}, std::shared_ptr<CategorySpendingSource> source = {},
                         QWidget* parent = nullptr);
  ~CategorySpendingScreen() override;

  CategorySpendingProvider& provider() const { return *provider_; }
  CategoryList* list() const { return list_; }
  bool wide() const { return wide_; }
  // Selects the row; in the narrow layout then opens the detail sheet.
  void select(const CategorySpend& row);
  // Opens the categories screen and reloads once it has closed.
  FormRoute* manage();
  ModalOverlay* detailSheet() const { return sheet_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void rebuild();
  void openSheet();

  std::unique_ptr<CategorySpendingProvider> provider_;
  std::function<void()> onBack_;
  QVBoxLayout* column_ = nullptr;
  QWidget* periodBar_ = nullptr;
  QWidget* state_ = nullptr;     // error or spinner
  QWidget* overview_ = nullptr;  // donut card and highlights
  QWidget* lower_ = nullptr;     // list and detail column
  CategoryList* list_ = nullptr;
  QWidget* detailColumn_ = nullptr;
  CategoryDetailPanel* detailPanel_ = nullptr;  // made when first shown

  QPointer<ModalOverlay> sheet_;
  bool wide_ = false;
  bool compact_ = true;
  bool sized_ = false;  // resized once: the body is made from then on
};

}  // namespace cw
