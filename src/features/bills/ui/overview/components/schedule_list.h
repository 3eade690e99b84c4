#pragma once

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <functional>

#include "core/schedule/bills_overview_models.h"

class QLabel;

namespace cw::schedule {

class ScheduleRow;

// A group's title and count on the left, its money on the right.
class ScheduleGroupHeader : public QWidget {
  Q_OBJECT
 public:
  ScheduleGroupHeader(ScheduleGroup group, const QList<ScheduleItem>& items, QWidget* parent = nullptr);
  ScheduleGroup group() const { return group_; }
  QString countText() const;
  // The money texts shown, left to right ("-$120.00", "  ·  ", "+$2,000.00").
  QStringList sumTexts() const;
  // The label of one sum: "groupOut", "groupIn" or "groupMoved".
  QLabel* sumLabel(const char* name) const;

 private:
  ScheduleGroup group_;
  QLabel* count_;
  QList<QLabel*> sums_;
};

// The month's items under the headers overdue, still to come, not logged
// and done; empty groups (and the done one when hidden) are left out.
class ScheduleList : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    QString emptyText;
    bool showDone = true;
    bool showKind = true;
    // The tap action of an item's row, or none.
    std::function<std::function<void()>(const ScheduleItem&)> tapFor;
    // The trailing menu of an item's row, or none.
    std::function<QWidget*(const ScheduleItem&)> menuFor;
  };
  static constexpr const char* kAllDoneText = "Everything this month is done.";

  ScheduleList(const QList<ScheduleItem>& items, const QDateTime& now, Options options, QWidget* parent = nullptr);
  QList<ScheduleGroupHeader*> headers() const;
  QList<ScheduleRow*> rows() const;
  // The centred text shown when no group is listed, else empty.
  QString emptyMessage() const;

 private:
  QLabel* empty_ = nullptr;
};

}  // namespace cw::schedule
