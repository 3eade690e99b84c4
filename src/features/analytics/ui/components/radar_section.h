#pragma once

#include <QWidget>
#include <optional>

#include "core/database/change_notifier.h"
#include "core/database/daos/analytics_dao.h"
#include "shared/widgets/spending_radar_painter.h"

class QLabel;

namespace cw {

class AnalyticsPeriod;
class ModalOverlay;

// The chosen period's filled shape with the comparison period's outline on top.
class ComparisonRadarPainter {
 public:
  RadarAxes current;
  RadarAxes prior;
  QColor currentColor;
  QColor priorColor;
  QColor gridColor;
  RadarLabelStyle labelStyle;

  void paint(QPainter& p, const QSizeF& size) const;
  bool shouldRepaint(const ComparisonRadarPainter& old) const;
};

// The callout sentence about the largest shift (none: still loading).
QString radarCalloutText(const std::optional<RadarComparisonData>& data);

struct RadarSectionArgs {
  QString currentLabel;
  QString priorLabel;
  qint64 currentFromMs = 0;
  qint64 currentToMs = 0;
  qint64 priorFromMs = 0;
  qint64 priorToMs = 0;
  // The chosen period against the span that ends where it begins.
  static RadarSectionArgs forPeriod(const AnalyticsPeriod& period, const QDateTime& now);
  bool sameBounds(const RadarSectionArgs& o) const {
    return currentFromMs == o.currentFromMs && currentToMs == o.currentToMs && priorFromMs == o.priorFromMs &&
           priorToMs == o.priorToMs;
  }
};

class RadarCalloutWidget : public QWidget {
  Q_OBJECT
 public:
  explicit RadarCalloutWidget(QWidget* parent = nullptr);
  void setData(const std::optional<RadarComparisonData>& value);
  QString text() const;

 private:
  QLabel* text_ = nullptr;
};

// The chart's key on one line, painted whole: a filled dot and the chosen
// period's label, a hollow dot and the comparison's, placed as a row of two
// dots and two labels placed them.
class RadarLegend : public QWidget {
  Q_OBJECT
 public:
  RadarLegend(QString current, QString prior, QWidget* parent = nullptr);
  void setLabels(QString current, QString prior);
  const QString& currentLabel() const { return current_; }
  const QString& priorLabel() const { return prior_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QFont labelFont() const;

  QString current_;
  QString prior_;
};

class RadarChartBox;

// The body of the "Spending shape" tile: chart, legend and callout, live on
// the two ranges.
class AnalyticsRadarSection : public QWidget {
  Q_OBJECT
 public:
  explicit AnalyticsRadarSection(RadarSectionArgs args, QWidget* parent = nullptr);
  // Figures read by someone else (none: still loading), shown as they are;
  // the section's own subscription ends.
  AnalyticsRadarSection(RadarSectionArgs args, std::optional<RadarComparisonData> given, QWidget* parent = nullptr);
  // New bounds cancel the subscription, show loading and subscribe anew; new labels only repaint.
  void setArgs(RadarSectionArgs args);
  void setGiven(RadarSectionArgs args, std::optional<RadarComparisonData> given);
  const std::optional<RadarComparisonData>& data() const { return data_; }
  bool isLoading() const { return !data_; }

 private:
  void build();
  void setLabels();
  void subscribe();
  void showData();

  RadarSectionArgs args_;
  std::optional<RadarComparisonData> data_;
  Subscription subscription_;
  RadarChartBox* chart_ = nullptr;
  RadarLegend* legend_ = nullptr;
  RadarCalloutWidget* callout_ = nullptr;
};

// "How to read this chart", a bottom sheet over the calling screen.
class RadarInfoSheet {
 public:
  static ModalOverlay* show(QWidget* context);
};

}  // namespace cw
