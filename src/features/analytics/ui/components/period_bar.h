#pragma once

#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

#include "features/analytics/analytics_period.h"

namespace cw {

class ModalOverlay;

// The period chooser of the analytics views. It keeps no state: every choice
// goes to onChanged and the view rebuilds the bar with the period it keeps.
class PeriodBar : public QWidget {
  Q_OBJECT
 public:
  PeriodBar(AnalyticsPeriod period, std::function<void(const AnalyticsPeriod&)> onChanged,
            QWidget* parent = nullptr);
  // Opens the custom range picker; a confirmed range goes to onChanged.
  ModalOverlay* pickCustom();
  const AnalyticsPeriod& period() const { return period_; }
  // The moment read at the build; segments and the forward chevron use it.
  const QDateTime& builtAt() const { return now_; }

 private:
  void hand(const AnalyticsPeriod& next);

  AnalyticsPeriod period_;
  std::function<void(const AnalyticsPeriod&)> onChanged_;
  QDateTime now_;
};

// A dialog of two calendars (first and last day) limited to [firstSelectable,
// lastSelectable]. An initial range outside them is shown clamped, and the
// dialog still opens. onPicked gets the range on "OK", nothing when dismissed.
ModalOverlay* showDateRangeDialog(QWidget* context, const QDate& initialFirst, const QDate& initialLast,
                                  const QDate& firstSelectable, const QDate& lastSelectable,
                                  std::function<void(std::optional<std::pair<QDate, QDate>>)> onPicked);

}  // namespace cw
