#pragma once

#include <QList>
#include <QString>
#include <utility>
#include <vector>

#include "core/schedule/bills_overview_models.h"

// The month's sums behind the schedule summary, computed afresh from the
// items; skipped items count nowhere.
namespace cw::schedule {

// What the month asks to pay (bills, subscriptions and card payments, every
// item it lists) against paychecks; transfers only as a note.
struct ScheduleTotals {
  double paidAmount = 0;  // done payments (pending counts as paid)
  double remainingAmount = 0;
  int paidCount = 0;
  int itemCount = 0;
  int overdueCount = 0;
  double payReceived = 0;
  double payComing = 0;
  double transferAmount = 0;

  double net() const { return payComing - remainingAmount; }
  static ScheduleTotals of(const QList<ScheduleItem>& items);
};

// One kind, or any set of items.
struct KindTotals {
  double doneAmount = 0;
  double leftAmount = 0;
  // Pending payments among the done, awaiting transfers among the left.
  double pendingAmount = 0;
  int doneCount = 0;
  int itemCount = 0;
  int pendingCount = 0;  // awaiting items only

  double doneShare() const;
  static KindTotals of(const QList<ScheduleItem>& items);
};

// What the month asks to pay: the kinds the totals' paid and remaining sum.
inline constexpr std::initializer_list<ScheduleKind> kPaymentKinds{ScheduleKind::bill, ScheduleKind::subscription,
                                                                   ScheduleKind::cardPayment};

// The items of the kinds given, in order.
QList<ScheduleItem> itemsOfKinds(const QList<ScheduleItem>& items, std::initializer_list<ScheduleKind> kinds);

// "67%": the share times 100 to the nearest whole number, halves away from zero.
QString percentText(double share);

// A bar of 1000 parts: for each segment (by index) with a positive amount,
// its whole parts of the total; 0-part segments are dropped. Parts may add
// up to more than 1000, when the segments then share the width.
std::vector<std::pair<int, int>> barParts(double total, const std::vector<double>& amounts);

// The first six open items of the list; the overview leaves transfers out.
QList<ScheduleItem> upNextItems(const QList<ScheduleItem>& items, bool skipTransfers);

}  // namespace cw::schedule
