#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "features/analytics/analytics_period.h"
#include "features/analytics/analytics_provider.h"
#include "features/analytics/insight_figures.h"

class QAbstractScrollArea;
class QVBoxLayout;

namespace cw {

class AnalyticsProvider;
class BudgetSplitTile;
class CategoryTile;
class DebtTile;
class IncomeTile;
class InvestmentsTile;
class MonthlySpendingTile;
class NetWorthTile;
class SpendingShapeTile;
class TagsTile;
class YearSoFarTile;

// The insight tiles under the headline figures: four always, six when they
// have something to say. It follows the provider's notifications itself and
// updates its tiles in place, so the category tile's expansion and the net
// worth tile's reveal survive new figures. The arrangement follows the
// board's own width: two-thirds/one-third rows and rows of three from
// kWideFrom, one column below it.
class AnalyticsBento : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideFrom = 900;
  static constexpr int kCompactBelow = 560;

  struct Actions {
    std::function<void(const std::optional<QString>&)> openCategories;
    std::function<void()> openNetWorth;      // default: the net worth page
    std::function<void()> openYearInReview;  // default: the year in review route
  };

  AnalyticsBento(AnalyticsProvider& provider, Actions actions, QWidget* parent = nullptr);

  void refresh();
  bool wide() const { return wide_; }
  const InsightTilesShown& shown() const { return shown_; }
  // The tiles in the order they are laid out.
  std::vector<QWidget*> tiles() const;
  CategoryTile* categoryTile() const { return category_; }
  NetWorthTile* netWorthTile() const { return netWorth_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void arrange();
  // Makes the bodies of the tiles that show in the scroll area's viewport or
  // were scrolled past (all of them outside one); `only` limits the look to
  // one just placed.
  void buildInView(QWidget* only = nullptr);
  bool buildDueInView(QWidget* only);
  // Lays the scroll area's page out again at once: a page rendered unshown
  // gets no turn for it before its paint.
  void settleHiddenPage(QAbstractScrollArea* area);
  void watch(QWidget* tile);
  template <class T>
  void drop(T*& tile);

  AnalyticsProvider& provider_;
  Actions actions_;
  QVBoxLayout* rows_ = nullptr;
  bool wide_ = false;
  bool built_ = false;
  bool buildingInView_ = false;
  QAbstractScrollArea* watchedArea_ = nullptr;
  int figuresGeneration_ = -1;
  InsightTilesShown shown_;
  std::optional<YearSoFar> yearShown_;
  CategoryTile* category_ = nullptr;
  NetWorthTile* netWorth_ = nullptr;
  MonthlySpendingTile* monthly_ = nullptr;
  SpendingShapeTile* shape_ = nullptr;
  IncomeTile* income_ = nullptr;
  BudgetSplitTile* split_ = nullptr;
  DebtTile* debt_ = nullptr;
  InvestmentsTile* investments_ = nullptr;
  TagsTile* tags_ = nullptr;
  YearSoFarTile* year_ = nullptr;
};

// Makes the bento the analytics tab's board.
void registerAnalyticsBoard();

}  // namespace cw
