#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

#include "features/analytics/ui/components/kept_picture.h"
#include "shared/widgets/accessible_parts.h"

namespace cw {

// Small charts painted directly; they take plain numbers, load nothing and
// repaint only when what they draw changed.

struct DonutSlice {
  QString key;  // category id; empty for the uncategorised row
  double value = 0;
  QColor color;
  QString label;  // what a reader says the slice is ("Groceries")
  bool operator==(const DonutSlice&) const = default;
};

// One drawn arc of the ring; angles in radians clockwise from 12 o'clock.
struct DonutArc {
  QString key;
  double start = 0;
  double length = 0;
  double outer = 0;
  double inner = 0;
  QColor color;  // alpha already applied
};

// Read as a chart: its centre as the name, its slices' shares as the
// description.
class DonutChart : public QWidget, public SpokenWidget {
  Q_OBJECT
 public:
  struct Options {
    std::vector<DonutSlice> slices;
    double size = 180;
    std::optional<QString> selectedKey;
    std::function<void(const QString&)> onTap;
    QString centerLabel;
    QString centerValue;
    std::optional<QString> centerSub;
  };
  explicit DonutChart(Options options, QWidget* parent = nullptr);
  void setOptions(Options options);
  const Options& options() const { return options_; }

  // Key of the slice under a position relative to the chart, or none.
  static std::optional<QString> hitSlice(const std::vector<DonutSlice>& slices, double size, const QPointF& pos);
  // The arcs the ring draws; empty when the total is not above zero (track ring).
  static std::vector<DonutArc> arcs(const std::vector<DonutSlice>& slices, double size,
                                    const std::optional<QString>& selectedKey);

  QSize sizeHint() const override;
  QString spokenName() const override;
  QString spokenDescription() const override;
  QAccessible::Role spokenRole() const override { return QAccessible::Chart; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void changeEvent(QEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void draw(QPainter& p);
  Options options_;
  KeptPicture picture_;
};

// Where MonthBars draws: bars with their fill and the average line.
struct MonthBarsGeometry {
  struct Bar {
    QRectF rect;     // empty height when nothing is drawn
    bool drawn = false;
    bool full = false;  // full colour (the last bar) or 38%
  };
  double slot = 0;
  double baseline = 0;
  double top = 1;
  std::vector<Bar> bars;
  std::optional<double> averageY;
};

// Read as a chart named by its accessible name (else "Monthly totals"), its
// bars' months and values as the description.
class MonthBars : public QWidget, public SpokenWidget {
  Q_OBJECT
 public:
  struct Options {
    std::vector<double> values;  // oldest first
    QStringList labels;          // "Jan".."Dec", same order
    QColor color;
    double height = 160;
    bool lastIsRunning = false;
    bool showAverage = false;
  };
  explicit MonthBars(Options options, QWidget* parent = nullptr);
  void setOptions(Options options);

  static MonthBarsGeometry geometry(const std::vector<double>& values, double width, double height,
                                    bool lastIsRunning, bool showAverage);
  // formatCurrencyCompact without any ".00".
  static QString valueLabel(double value);
  // The text cut with "..." to fit the width.
  static QString fitText(const QString& text, const QFont& font, double maxWidth);

  QSize sizeHint() const override;
  QString spokenName() const override { return QStringLiteral("Monthly totals"); }
  QString spokenDescription() const override;
  QAccessible::Role spokenRole() const override { return QAccessible::Chart; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void changeEvent(QEvent* e) override;

 private:
  void draw(QPainter& p);
  // One label centred on anchor.x; its bottom at anchor.y when above, else its top.
  void text(QPainter& p, const QString& text, const QPointF& anchor, const QColor& color, int weight,
            double maxWidth, double fontSize, bool above) const;
  Options options_;
  KeptPicture picture_;
};

class Sparkline : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    std::vector<double> values;
    QColor color;
    double width = 120;  // infinity takes the full available width
    double height = 32;
    bool filled = false;
  };
  explicit Sparkline(Options options, QWidget* parent = nullptr);
  void setOptions(Options options);

  // The line's points; empty under two values.
  static std::vector<QPointF> points(const std::vector<double>& values, double width, double height, bool filled);
  // Draws the line in a rectangle of `size` at the painter's origin.
  static void paint(QPainter& p, const Options& options, const QSizeF& size);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void changeEvent(QEvent* e) override;

 private:
  Options options_;
  KeptPicture picture_;
};

}  // namespace cw
