#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "features/investments/investment_performance_data.h"

class QVBoxLayout;

namespace cw {

class InvestmentJourneyChart;
class InvestmentPageProvider;

// A headline figure: label, value and its colour (default when absent).
struct KpiEntry {
  QString label;
  QString value;
  std::optional<QColor> color;
};

// A line of the "Where the money came from" card.
struct PerformanceRow {
  QString label;
  QString value;
  std::optional<QColor> color;
};

inline constexpr QRgb kPerformanceGainGreen = 0xFF2E9D47;

// "TOTAL RETURN", "ANNUALIZED", "BEST MONTH", "MARKET GAIN", in that order.
std::vector<KpiEntry> performanceKpis(const InvestmentPerformanceData& data);
// Each source row only when it has money; "Net put in" and the month counts always.
std::vector<PerformanceRow> performanceSourceRows(const InvestmentPerformanceData& data);
// A centred message in the outline colour; the monthly tab uses it too.
QWidget* performanceMessage(const QString& text);

// The performance tab of an investment account: headline figures and the
// money card over the whole history, charts over the selected year. Below
// two check-ins it only asks for a second one.
class InvestmentPerformanceTab : public QWidget {
  Q_OBJECT
 public:
  InvestmentPerformanceTab(InvestmentPageProvider& provider, std::optional<int> year, bool embedded,
                           QWidget* parent = nullptr);

  // The highlight is kept: an index beyond the new range matches no point.
  void setYear(std::optional<int> year);
  std::optional<int> highlighted() const { return highlighted_; }
  // The journey chart's select callback.
  void selectCheckin(std::optional<int> index);
  void rebuild();

 private:
  void rebuildJourney();

  InvestmentPageProvider& provider_;
  std::optional<int> year_;
  bool embedded_;
  std::optional<int> highlighted_;
  QVBoxLayout* outer_;
  QPointer<QWidget> content_;
  QPointer<QVBoxLayout> journeySlot_;
  QPointer<InvestmentJourneyChart> journey_;
};

// The check-ins of the selected year: the activity chart from two of them
// on, and always the breakdown (compact when embedded in the page's list).
// Stateless: the page rebuilds it.
class InvestmentMonthlyTab : public QWidget {
  Q_OBJECT
 public:
  InvestmentMonthlyTab(const InvestmentPageProvider& provider, std::optional<int> year, bool embedded,
                       QWidget* parent = nullptr);
};

}  // namespace cw
