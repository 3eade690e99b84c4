#pragma once

#include <QString>
#include <QtGlobal>
#include <mutex>

namespace cw {

class AppDatabase;
class QueryRow;

// The status of the expenses the start writes for what came due (an auto
// debit's, a subscription's): expected, not entered by the user.
inline constexpr char kStartsExpenseStatus[] = "pending";
// The type of the pending card charge the start writes for a subscription
// that came due; a charge the user enters never has it, so the real charge
// of the month can take its place (SubscriptionsDao::recordChargedMonth).
inline constexpr char kStartsChargeType[] = "auto_pending";

// Writes the pending rows that make overdue plan occurrences visible: a
// pending payment for an auto debit that came due, a placeholder transfer per overdue
// scheduled-transfer date and a pending expense or card charge for an
// overdue subscription. An auto debit takes its money where it is paid from
// as it came due: the payment links an expense of the account, or a pending
// charge of the card (none when the card's balance owed holds it). Runs never overlap (a caller arriving during a run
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
  // The expense an auto debit took from the account on its due day; its id.
  QString autoDebitExpense(const QueryRow& bill, const QString& accountId, qint64 due, qint64 now);
  // The pending charge an auto debit made on the card on its due day; its id.
  QString autoDebitCharge(const QueryRow& bill, const QString& cardId, qint64 due, qint64 now);
  // A balance the card owed after the day already holds what it charged
  // that day (schedule::balanceHoldsBillingDay).
  bool cardBalanceHolds(const QString& cardId, qint64 day);

  AppDatabase& db_;
  std::mutex run_;
};

}  // namespace cw
