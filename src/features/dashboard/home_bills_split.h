#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "core/database/daos/dashboard_dao.h"

namespace cw {

// One bill as the home tiles list it.
struct HomeBillLine {
  QString label;
  double amount = 0;
  qint64 dueMs = 0;
  int daysUntil = 0;  // 0 today, negative when late
  bool isCard = false;
  bool isTransfer = false;
  bool affectsTab = true;  // paying it lowers the available balance
  bool operator==(const HomeBillLine&) const = default;
};

// Due now (every overdue item, and what falls due within 3 days) and coming
// later (4 to 14 days); anything further out is left out.
struct HomeBills {
  std::vector<HomeBillLine> dueNow;
  std::vector<HomeBillLine> comingLater;
};

inline constexpr int kDueNowDays = 3;
inline constexpr int kHomeHorizonDays = 14;

// Overdue items are listed once per "<source>:<id>" key, whatever their day
// count; upcoming items are sorted in by their days from today. Both lists
// come back by due time.
HomeBills splitHomeBills(const std::vector<OverdueBillItem>& overdue, qint64 nowMs,
                         const std::vector<UpcomingBillItem>& upcoming);

// What is due strictly before the payday and lowers the balance.
double billsBeforePayday(const std::vector<HomeBillLine>& lines, qint64 paydayMs);
// The lines' total without transfers.
double billsOnlyTotal(const std::vector<HomeBillLine>& lines);

// Local calendar days from now's date to the due date (a daylight-saving
// change in between is no day).
int homeDaysUntil(qint64 dueMs, qint64 nowMs);

}  // namespace cw
