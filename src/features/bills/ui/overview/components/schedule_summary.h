#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QWidget>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/schedule/bills_overview_models.h"
#include "features/bills/schedule_totals.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/painted_layout_widget.h"
#include "shared/widgets/painted_part.h"

class QLabel;
class QPainter;

namespace cw {
class StatTile;
}

namespace cw::schedule {

// A rounded bar of 1000 parts with coloured blocks for its segments; what
// is left stays empty, and blocks that overrun share the width.
struct ScheduleBarShape {
  struct Segment {
    double amount = 0;
    QColor color;
  };
  ScheduleBarShape(double total, std::vector<Segment> segments);
  // The blocks' pixel widths at a width.
  std::vector<int> blockWidths(int width) const;
  void paint(QPainter& p, const QRect& r, int radius) const;

  std::vector<Segment> segments;
  // The kept blocks as (segment index, parts).
  std::vector<std::pair<int, int>> parts;
};

// The bar as a widget of its height.
class ScheduleBar : public QWidget {
  Q_OBJECT
 public:
  using Segment = ScheduleBarShape::Segment;
  ScheduleBar(double total, std::vector<Segment> segments, int height = 10, int radius = 5, QWidget* parent = nullptr);
  const std::vector<std::pair<int, int>>& parts() const { return shape_.parts; }
  std::vector<int> blockWidths(int width) const { return shape_.blockWidths(width); }
  QSize sizeHint() const override { return {200, height_}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  ScheduleBarShape shape_;
  int height_;
  int radius_;
};

// One open item of the up-next list: its day, name and when, the amount.
// Painted whole, laid out as its labels were.
class ScheduleUpNextRow : public PaintedLayoutWidget<QWidget> {
  Q_OBJECT
 public:
  ScheduleUpNextRow(const ScheduleItem& item, const QDateTime& now, bool nameKind, QWidget* parent = nullptr);
  ~ScheduleUpNextRow() override;
  QString dayText() const { return texts_[kDay].value; }
  QString whenText() const { return texts_[kWhen].value; }
  QColor tone() const { return tone_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  enum Part { kBox, kDay, kName, kWhen, kAmount, kPartCount };
  PaintedText texts_[kPartCount];
  PaintedPartItem* parts_[kPartCount] = {};
  QColor tone_;
};

// A summary tile: its label, the value in its colour (its font shrunk
// until the value fits) and a caption, on a rounded card. Painted whole, as
// the shared stat tile's labels showed them (three labels with a sheet each).
class ScheduleTile : public PaintedLayoutWidget<CardFrame> {
  Q_OBJECT
 public:
  ScheduleTile(const QString& label, const QString& value, const QColor& valueColor, const QString& caption,
               QWidget* parent = nullptr);
  ~ScheduleTile() override;
  QString labelText() const { return texts_[kLabel].value; }
  QString valueText() const { return texts_[kValue].value; }
  QString captionText() const { return texts_[kCaption].value; }
  // The value's font as drawn at the current width.
  QFont fittedValueFont() const { return texts_[kValue].face; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  enum Part { kLabel, kValue, kCaption, kPartCount };
  QFont valueFont_;
  PaintedText texts_[kPartCount];
  PaintedPartItem* parts_[kPartCount] = {};
};

// The caption under the bar on the left, the share on the right.
class ScheduleCaptionRow : public PaintedLayoutWidget<QWidget> {
  Q_OBJECT
 public:
  ScheduleCaptionRow(const QString& caption, const QString& percent, const QColor& percentColor,
                     QWidget* parent = nullptr);
  ~ScheduleCaptionRow() override;
  QString caption() const { return caption_.value; }
  QString percent() const { return percent_.value; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  PaintedText caption_;
  PaintedText percent_;
  PaintedPartItem* captionPart_;
  PaintedPartItem* percentPart_;
};

// The month's paid, left and total, a bar, what is next and, in the
// overview layout (no kind), money in against money out and the sums by
// type. A kind tab passes its kind and a footer.
class ScheduleSummary : public QWidget {
  Q_OBJECT
 public:
  ScheduleSummary(const QList<ScheduleItem>& items, const QDateTime& now, const QString& monthName,
                  std::optional<ScheduleKind> kind = std::nullopt, QWidget* footer = nullptr,
                  QWidget* parent = nullptr);
  const std::vector<ScheduleTile*>& tiles() const { return tiles_; }
  ScheduleBar* bar() const { return bar_; }
  QString captionText() const;
  QString percentText() const;
  QList<ScheduleUpNextRow*> upNextRows() const;
  // The text shown when nothing is next, else empty.
  QString upNextEmptyText() const;
  // The transfers note, or empty when there is none.
  QString transfersNote() const;

 private:
  void buildOverview(const QList<ScheduleItem>& items, const QDateTime& now, const QString& monthName);
  void buildKind(ScheduleKind kind, const QList<ScheduleItem>& items, const QDateTime& now, const QString& monthName,
                 QWidget* footer);
  void addTiles(std::vector<ScheduleTile*> tiles);
  void addCaptionRow(const QString& caption, const QString& percent, const QColor& percentColor);
  void addUpNext(const QList<ScheduleItem>& items, const QDateTime& now, bool nameKind, const QString& emptyText);

  std::vector<ScheduleTile*> tiles_;
  ScheduleBar* bar_ = nullptr;
  ScheduleCaptionRow* caption_ = nullptr;
  QLabel* upNextEmpty_ = nullptr;
  QLabel* transfersNote_ = nullptr;
  QWidget* upNext_ = nullptr;
};

// The small capital heading of a summary part, 22 px above and 8 below.
QLabel* makeScheduleHeading(const QString& title, const QColor& color);

}  // namespace cw::schedule
