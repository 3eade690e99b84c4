#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/recurring_bill_payments_table.h"
#include "core/database/tables/recurring_bills_table.h"

namespace cw {

class AppDatabase;

// A bill: an amount due every month on a day, paid from an account or a card.
struct BillInput {
  QString name;
  double expectedAmount = 0;
  int dueDayOfMonth = 1;
  QString paymentMethod;
  std::optional<QString> notes;
  std::optional<QString> categoryId;
  std::optional<QString> fromAccountId;
  std::optional<QString> linkedCardId;
  std::optional<QString> managementUrl;
};

// A planned transfer between two accounts. A blank name becomes the
// frequency's label ("Weekly Transfer").
struct PlannedTransferInput {
  std::optional<QString> name;
  double amount = 0;
  int dueDayOfMonth = 1;
  QString fromAccountId;
  QString toAccountId;  // an update writes it only when asked to
  QString frequency = QStringLiteral("monthly");
  std::optional<int> dayOfWeek;
  std::optional<int> monthOfYear;
  std::optional<QString> notes;
};

struct BillPaymentInput {
  QString billId;
  qint64 billingMonth = 0;  // local midnight of the month's first day
  qint64 datePaid = 0;
  double amountPaid = 0;
  std::optional<QString> notes;
  std::optional<QString> paidFromAccountId;
  std::optional<QString> paidFromAccountType;  // "bank_account" or "credit_card"
  std::optional<QString> paidFromLabel;
  std::optional<QString> linkedExpenseId;
  std::optional<QString> categoryId;
  QString status = QStringLiteral("posted");
};

// A schedule a transaction belongs to: kind "subscription", "bill",
// "transfer" or "paycheck", with the schedule's id and name.
struct ScheduleSource {
  QString kind;
  QString id;
  QString name;
  bool operator==(const ScheduleSource&) const = default;
};

class RecurringBillsDao {
 public:
  explicit RecurringBillsDao(AppDatabase& db) : db_(db) {}

  QString insertBill(const BillInput& bill);
  QString insertTransfer(const PlannedTransferInput& transfer);
  // Writes the bill's nine editable columns (nulls clear them).
  void updateBill(const QString& id, const BillInput& bill);
  enum class Destination { Keep, Write };
  // Writes everything but the method, category and active flag; the
  // destination only with Destination::Write (the transfer editor).
  void updateTransfer(const QString& id, const PlannedTransferInput& transfer,
                      Destination destination = Destination::Keep);
  void updateBillAmount(const QString& id, double amount);
  void setActive(const QString& id, bool active);
  void archiveBill(const QString& id);

  // Visible rows by due day, paused ones included.
  std::vector<RecurringBill> bills();
  std::vector<RecurringBill> transfers();
  std::vector<RecurringBill> transfersForAccount(const QString& toAccountId);
  [[nodiscard]] Subscription watchBills(dao::OnData<std::vector<RecurringBill>> onData,
                                        std::function<void(const std::exception&)> onError = {});
  [[nodiscard]] Subscription watchTransfers(dao::OnData<std::vector<RecurringBill>> onData,
                                            std::function<void(const std::exception&)> onError = {});
  [[nodiscard]] Subscription watchTransfersForAccount(const QString& toAccountId,
                                                      dao::OnData<std::vector<RecurringBill>> onData,
                                                      std::function<void(const std::exception&)> onError = {});
  // Active bills without any visible payment row (skips included) in the month.
  std::vector<RecurringBill> getUnpaidBillsForMonth(qint64 billingMonth);

  // Payments carry the derived status: a linked transaction decides it. The
  // month's rows come oldest write first (then by id).
  std::vector<RecurringBillPayment> paymentsForMonth(qint64 billingMonth);
  std::vector<RecurringBillPayment> paymentsForBill(const QString& billId);
  [[nodiscard]] Subscription watchPaymentsForMonth(qint64 billingMonth,
                                                   dao::OnData<std::vector<RecurringBillPayment>> onData,
                                                   std::function<void(const std::exception&)> onError = {});
  [[nodiscard]] Subscription watchPaymentsForBill(const QString& billId,
                                                  dao::OnData<std::vector<RecurringBillPayment>> onData,
                                                  std::function<void(const std::exception&)> onError = {});
  // Inserts one payment row (no check for an existing one) in place of the
  // start's pending row of the month; returns its id.
  QString markAsPaid(const BillPaymentInput& payment);
  // Hides the pending row the start wrote for the bill's month, and the
  // expense or card charge it wrote for an auto debit with it; the number of
  // payment rows hidden.
  int retireStartsPayment(const QString& billId, qint64 billingMonth);
  QString skipBillForMonth(const QString& billId, qint64 billingMonth);
  // Hides only the bill's "skipped" rows of the month (they carry no linked
  // transaction), so a real payment of the same month stays; returns how many.
  int unskipBillForMonth(const QString& billId, qint64 billingMonth);
  // A non-skipped visible payment exists for the month (pending counts).
  bool hasPaymentForBillMonth(const QString& billId, qint64 billingMonth);
  void updatePaymentStatus(const QString& paymentId, const QString& status);
  void syncBillPaymentStatusForExpense(const QString& transactionId, const QString& status);
  // Hides the payment and the expense or card charge made for it, together.
  void removePayment(const QString& paymentId);
  // kind: "cc_charge", "expense", "money_received" or "income".
  std::vector<ScheduleSource> scheduleSourcesFor(const QString& kind, const QString& transactionId);

  static const QStringList& paymentReadTables();

 private:
  std::vector<RecurringBill> visibleOfType(const QString& type, const QString& extraWhere = {},
                                           const SqlParams& params = {});
  std::vector<RecurringBillPayment> paymentsWhere(const QString& where, const QString& order,
                                                  const SqlParams& params);
  void setColumnsById(const RecurringBillsCompanion& values, const QString& id);

  AppDatabase& db_;
};

}  // namespace cw
