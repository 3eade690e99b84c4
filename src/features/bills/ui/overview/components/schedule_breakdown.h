#pragma once

#include <QList>
#include <QString>
#include <vector>

#include "core/schedule/bills_overview_models.h"
#include "features/bills/schedule_totals.h"
#include "shared/widgets/card_frame.h"

class QLabel;

namespace cw::schedule {

// Pay still coming against bills and subscriptions left, and what remains.
class ScheduleInVsOut : public CardFrame {
  Q_OBJECT
 public:
  explicit ScheduleInVsOut(const ScheduleTotals& totals, QWidget* parent = nullptr);
  QString netLabel() const;   // "Short by" or "Left over"
  QString netAmount() const;  // "$0.00"
  QString coverText() const;

 private:
  QLabel* netLabel_ = nullptr;
  QLabel* netAmount_ = nullptr;
  QLabel* cover_ = nullptr;
};

// Done and left per kind that has any item (skipped ones included), then
// "All bills" over bills and subscriptions.
class ScheduleByType : public QWidget {
  Q_OBJECT
 public:
  struct Row {
    QString label;
    KindTotals totals;
  };
  explicit ScheduleByType(const QList<ScheduleItem>& items, QWidget* parent = nullptr);
  const std::vector<Row>& rows() const { return rows_; }

 private:
  std::vector<Row> rows_;
};

}  // namespace cw::schedule
