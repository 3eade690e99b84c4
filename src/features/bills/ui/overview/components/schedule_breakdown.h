#pragma once

#include <QGridLayout>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "core/schedule/bills_overview_models.h"
#include "features/bills/schedule_totals.h"
#include "features/bills/ui/overview/components/schedule_summary.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/painted_layout_widget.h"
#include "shared/widgets/painted_part.h"

class QLabel;

namespace cw::schedule {

// Pay still coming against bills and subscriptions left, and what remains.
class ScheduleInVsOut : public CardFrame {
  Q_OBJECT
 public:
  explicit ScheduleInVsOut(const ScheduleTotals& totals, QWidget* parent = nullptr);
  ~ScheduleInVsOut() override;
  QString netLabel() const;   // "Short by" or "Left over"
  QString netAmount() const;  // "$0.00"
  QString coverText() const;

 private:
  class Lines;
  Lines* lines_ = nullptr;
  QLabel* cover_ = nullptr;
};

// Done and left per kind that has any item (skipped ones included), then
// "All bills" over bills and subscriptions.
class ScheduleByType : public PaintedLayoutWidget<QWidget, QGridLayout> {
  Q_OBJECT
 public:
  struct Row {
    QString label;
    KindTotals totals;
  };
  explicit ScheduleByType(const QList<ScheduleItem>& items, QWidget* parent = nullptr);
  ~ScheduleByType() override;
  const std::vector<Row>& rows() const { return rows_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  // One painted text or bar in the grid.
  struct Cell {
    PaintedText text;
    PaintedPartItem* item = nullptr;
    int flags = Qt::AlignLeft | Qt::AlignVCenter;
    bool elide = false;  // the names elide
    std::optional<QColor> swatch;           // before a kind's name
    std::optional<ScheduleBarShape> bar;  // under a kind's row
  };
  std::vector<Row> rows_;
  std::vector<Cell> cells_;
};

}  // namespace cw::schedule
