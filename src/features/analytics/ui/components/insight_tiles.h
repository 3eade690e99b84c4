#pragma once

#include <QWidget>
#include <functional>

#include "core/database/daos/analytics_dao.h"
#include "features/analytics/analytics_period.h"
#include "features/analytics/analytics_provider.h"
#include "shared/widgets/bento_card.h"

class QLabel;

class QVBoxLayout;

namespace cw {

class TagSpendSection;

class AnalyticsRadarSection;
class MonthBars;
class TagSpendSection;

// The insight tiles of the analytics board. Each is a BentoCard built from
// plain values; the board recreates the stateless ones on every load and
// hands new values to the live ones (spending shape, tags).

// A tile whose body is made when asked for (the board asks once the tile is
// in view): until then it is its card alone, so a tile below the fold costs
// no labels to make and style. Made without a parent, it is built at once.
class DeferredBodyTile : public BentoCard {
  Q_OBJECT
 public:
  bool bodyBuilt() const { return !make_; }
  void buildBody();
  // A reader asking what the tile says has the body made first.
  QString spokenName() const override;
  // Whether a layout has placed the tile yet: before, where it is says nothing.
  bool placed() const { return placed_; }
  void setPlaced() { placed_ = true; }

 protected:
  // bodyHeight: about the body's height (a little under), which the card
  // keeps until the body is made, so the fold is judged near where it will be.
  DeferredBodyTile(std::function<QWidget*()> makeBody, int bodyHeight, std::function<void()> onTap,
                   std::optional<QColor> background, QWidget* parent);

 private:
  std::function<QWidget*()> make_;
  bool placed_ = false;
};

class MonthlySpendingTile : public DeferredBodyTile {
  Q_OBJECT
 public:
  explicit MonthlySpendingTile(const std::vector<MonthlyExpenseTotal>& months, QWidget* parent = nullptr);
};

// The radar comparison of the period against the span before it; keeps its
// subscription while the period stays the same. Given the figures the
// period's load made (none: that load still runs), it shows those instead
// and reads nothing itself.
class SpendingShapeTile : public BentoCard {
  Q_OBJECT
 public:
  explicit SpendingShapeTile(const AnalyticsPeriod& period, QWidget* parent = nullptr);
  SpendingShapeTile(const AnalyticsPeriod& period, std::optional<RadarComparisonData> given, QWidget* parent = nullptr);
  void setPeriod(const AnalyticsPeriod& period);
  void setGiven(const AnalyticsPeriod& period, std::optional<RadarComparisonData> given);
  AnalyticsRadarSection* section() const { return section_; }

 private:
  SpendingShapeTile(QWidget* parent, const std::function<AnalyticsRadarSection*()>& makeSection);
  AnalyticsRadarSection* section_ = nullptr;
};

class IncomeTile : public DeferredBodyTile {
  Q_OBJECT
 public:
  IncomeTile(const IncomeAnalyticsSummary& summary, double income, double savings, QWidget* parent = nullptr);
};

class BudgetSplitTile : public DeferredBodyTile {
  Q_OBJECT
 public:
  explicit BudgetSplitTile(const BudgetGroupTotals& totals, QWidget* parent = nullptr);
};

class DebtTile : public DeferredBodyTile {
  Q_OBJECT
 public:
  DebtTile(const LoanAnalyticsSummary& summary, const QString& periodLabel, QWidget* parent = nullptr);
};

class InvestmentsTile : public DeferredBodyTile {
  Q_OBJECT
 public:
  InvestmentsTile(const InvestmentAnalyticsSummary& summary, const QString& periodLabel, QWidget* parent = nullptr);
};

// The tags of the month the period begins in.
class TagsTile : public BentoCard {
  Q_OBJECT
 public:
  explicit TagsTile(const AnalyticsPeriod& period, QWidget* parent = nullptr);
  // The month the tile shows: the one holding the period's first day.
  static AnalyticsPeriod monthOf(const AnalyticsPeriod& period);
  const AnalyticsPeriod& month() const { return month_; }
  // The month's tags and totals: made (and read) once the tile is first
  // painted, on the turn after, so a tile below the fold costs its card only.
  TagSpendSection* section() const { return section_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void buildSection();

  AnalyticsPeriod month_;
  QVBoxLayout* column_ = nullptr;
  TagSpendSection* section_ = nullptr;
  bool sectionDue_ = false;
};

// The whole card opens the year in review.
class YearSoFarTile : public DeferredBodyTile {
  Q_OBJECT
 public:
  YearSoFarTile(const YearSoFar& year, std::function<void()> onTap, QWidget* parent = nullptr);
};

// A label and a value on one line: the muted label elides, the value keeps
// its width (weight 600, an optional colour). Painted whole, laid out as the
// two labels it stands for were: one widget instead of three with a sheet each.
class InsightLine : public QWidget {
  Q_OBJECT
 public:
  InsightLine(QString label, QString value, QColor valueColor = QColor(), QWidget* parent = nullptr);
  const QString& label() const { return label_; }
  const QString& value() const { return value_; }
  // The value's colour as painted (the plain text colour when none was given).
  QColor valueColor() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QFont labelFont() const;
  QFont valueFont() const;
  // The value's width and the line's height, kept for the font they were measured in.
  void measure() const;

  QString label_;
  QString value_;
  QColor valueColor_;
  mutable QFont measuredFor_;
  mutable int valueWidth_ = -1;
  mutable int height_ = 0;
};

InsightLine* insightLine(const QString& label, const QString& value, const QColor& valueColor = QColor(),
                         const QString& objectName = QString());
// One large figure, scaled down to fit the tile.
QLabel* insightBig(const QString& text, const QColor& color = QColor());

}  // namespace cw
