#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "features/analytics/analytics_period.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace cw {

class AnalyticsProvider;
class AnalyticsSource;
class CategorySpendingScreen;
class QuestsProgressTab;
class SegmentedButton;

// Opens the category spending view: a category id, the empty text for the
// uncategorised row, or none.
using OpenCategoriesFn = std::function<void(const std::optional<QString>&)>;
// The tile board under the headline figures. Built once per screen, when the
// first figures are in; it follows the provider's notifications itself, so
// what its tiles hold (an expanded list, revealed amounts) survives reloads.
// Made inside `parent`, already in the window, so its tiles are styled once
// rather than again when an unattached board is put in.
using AnalyticsBoardBuilder = std::function<QWidget*(AnalyticsProvider&, const OpenCategoriesFn&, QWidget* parent)>;
// The board every new insights screen uses; without one a spending card with
// its "All categories" link stands in (made again on each notification).
void setAnalyticsBoardBuilder(AnalyticsBoardBuilder builder);

// The four headline figures of a period: income, spent with its change
// against the comparison period, net and saved.
class AnalyticsStatRow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBreakpoint = 640;
  explicit AnalyticsStatRow(const AnalyticsProvider& provider, QWidget* parent = nullptr);
};

// "Where your money went": the period's figures and tile board, or the
// quest progress view; the category spending view opens in its place. One
// provider lives exactly as long as the screen.
class AnalyticsScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kNarrowBelow = 600;
  static constexpr int kWideFrom = 900;
  static constexpr int kMaxContentWidth = 1360;

  // deferLoads: the provider (and its reads) starts on the next event-loop
  // turn, so a screen built unseen (the shell's tab) does not hold up the
  // first paint of the one shown.
  explicit AnalyticsScreen(std::shared_ptr<AnalyticsSource> source = {}, QWidget* parent = nullptr,
                           bool deferLoads = false);
  ~AnalyticsScreen() override;

  AnalyticsProvider& provider() const { return *provider_; }
  bool hasProvider() const { return provider_ != nullptr; }
  bool showsQuests() const { return showQuests_; }
  void setShowQuests(bool on);
  void openCategories(const std::optional<QString>& focusId);
  void closeCategories();
  bool categoryViewOpen() const { return category_ != nullptr; }
  CategorySpendingScreen* categoryView() const { return category_; }
  // The period and focus the category view was opened with.
  const std::optional<AnalyticsPeriod>& categoryViewPeriod() const { return categoryPeriod_; }
  void openMonthlySummary();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void rebuildBody();
  void applyWidth();
  void startProvider(std::shared_ptr<AnalyticsSource> source, bool buildBody = true);

  std::unique_ptr<AnalyticsProvider> provider_;
  bool showQuests_ = false;
  std::optional<AnalyticsPeriod> categoryPeriod_;
  QWidget* insights_ = nullptr;  // title bar and body
  QLabel* headline_ = nullptr;
  SegmentedButton* switch_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  QWidget* columnHost_ = nullptr;
  QWidget* content_ = nullptr;
  QPointer<QWidget> board_;  // kept across rebuilds of content_
  QuestsProgressTab* quests_ = nullptr;
  CategorySpendingScreen* category_ = nullptr;
  int appliedMargin_ = -1;
  // What the body was last built from; a notification that changes none of
  // it (net worth, the year so far, the tags) leaves the body alone.
  QString bodyKey_;
  // A body asked for while its tab was left waits for the next show.
  bool bodyWhenShown_ = false;
};

void registerAnalyticsScreen();

}  // namespace cw
