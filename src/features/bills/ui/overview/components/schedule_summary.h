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

class QLabel;

namespace cw {
class StatTile;
}

namespace cw {
class PaintedPart;
}

namespace cw::schedule {


// A rounded bar of 1000 parts with coloured blocks for its segments; what
// is left stays empty, and blocks that overrun share the width.
class ScheduleBar : public QWidget {
  Q_OBJECT
 public:
  struct Segment {
    double amount = 0;
    QColor color;
  };
  ScheduleBar(double total, std::vector<Segment> segments, int height = 10, int radius = 5, QWidget* parent = nullptr);
  // The kept blocks as (segment index, parts).
  const std::vector<std::pair<int, int>>& parts() const { return parts_; }
  // The blocks' pixel widths at a width.
  std::vector<int> blockWidths(int width) const;
  QSize sizeHint() const override { return {200, height_}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::vector<Segment> segments_;
  std::vector<std::pair<int, int>> parts_;
  int height_;
  int radius_;
};

// One open item of the up-next list: its day, name and when, the amount.
// Painted whole, laid out as its labels were: the day's box, the name over
// when it is due, the amount.
class ScheduleUpNextRow : public QWidget {
  Q_OBJECT
 public:
  ScheduleUpNextRow(const ScheduleItem& item, const QDateTime& now, bool nameKind, QWidget* parent = nullptr);
  ~ScheduleUpNextRow() override;
  QString dayText() const;
  QString name() const;
  QString whenText() const;
  QString amountText() const;
  QColor tone() const { return tone_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  // Parts of the row's layout (owned by it), and the day within its box.
  PaintedPart* box_;
  std::unique_ptr<PaintedPart> day_;
  PaintedPart* name_;
  PaintedPart* when_;
  PaintedPart* amount_;
  QColor tone_;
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
  const std::vector<StatTile*>& tiles() const { return tiles_; }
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
  void addTiles(std::vector<StatTile*> tiles);
  void addCaptionRow(const QString& caption, const QString& percent, const QColor& percentColor);
  void addUpNext(const QList<ScheduleItem>& items, const QDateTime& now, bool nameKind, const QString& emptyText);

  std::vector<StatTile*> tiles_;
  ScheduleBar* bar_ = nullptr;
  QLabel* caption_ = nullptr;
  QLabel* percent_ = nullptr;
  QLabel* upNextEmpty_ = nullptr;
  QLabel* transfersNote_ = nullptr;
  QWidget* upNext_ = nullptr;
};

// The small capital heading of a summary part, 22 px above and 8 below.
QLabel* makeScheduleHeading(const QString& title, const QColor& color);

}  // namespace cw::schedule
