#pragma once

#include <QtGlobal>
#include <mutex>

namespace cw {

class AppDatabase;

// Writes the pending rows that make overdue plan occurrences visible: a
// pending payment for an overdue bill, a placeholder transfer per overdue
// scheduled-transfer date and a pending expense or card charge for an
// overdue subscription. Runs never overlap (a caller arriving during a run
// waits for it), a run commits once (each item's check and inserts are a
// savepoint of it, so a failing item rolls back alone), a failing step is
// logged and counted as 0, and a run never fails.
class OverdueAutoPending {
 public:
  explicit OverdueAutoPending(AppDatabase& db) : db_(db) {}

  // Rows created by the bills, scheduled-transfer and subscription steps.
  int createPendingForOverdueItems(qint64 now);
  // Placeholder transfers created; 0 when the step failed.
  int createPendingForScheduledTransfers(qint64 now);

 private:
  int recurringBillsStep(qint64 now);
  int scheduledTransfersStep(qint64 now);
  int subscriptionsStep(qint64 now);

  AppDatabase& db_;
  std::mutex run_;
};

}  // namespace cw
