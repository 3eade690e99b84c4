#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/bank_transfers_table.h"
#include "core/database/tables/recurring_bills_table.h"

namespace cw {

class AppDatabase;

struct TransferWithAccounts {
  BankTransfer transfer;
  QString fromAccountName;
  QString toAccountName;
  bool toIsGoalAccount = false;
};

// An unrelated expense and money-received row that look like one transfer.
struct TransferCandidate {
  QString expenseId;
  QString moneyReceivedId;
  QString fromAccountId;
  QString fromAccountName;
  QString toAccountId;
  QString toAccountName;
  bool toIsGoalAccount = false;
  QString merchant;
  QString source;
  double amount = 0;
  qint64 expenseDate = 0;
  QString currency;
  bool isPending = false;
  bool operator==(const TransferCandidate&) const = default;
};

struct LogTransferOptions {
  std::optional<QString> notes;
  bool isPending = true;
  std::optional<QString> expenseMerchant;
  std::optional<QString> moneyReceivedSource;
  std::optional<QString> categoryOverride;
};

// What editing a transfer changes, on the transfer and both its sides.
// `name`, when given, becomes the outgoing merchant and the incoming source
// (as logging with a name does); without it the sides keep their texts,
// unless those were the generated ones of accounts that changed.
struct TransferChange {
  double amount = 0;
  QString fromAccountId;
  QString toAccountId;
  qint64 transferDate = 0;
  bool isPending = false;
  std::optional<QString> name;
};

// Names the transfer to post by one of its sides.
struct TransferSide {
  std::optional<QString> expenseId;
  std::optional<QString> moneyReceivedId;
};

// A scheduled transfer with the first occurrence of a month still to log.
struct OpenTransferSchedule {
  RecurringBill schedule;
  QDateTime occurrence;
};

// The candidates with each expense and each money-received row used at most
// once, the earlier (preferred) pair winning.
std::vector<TransferCandidate> pairTransferCandidates(const std::vector<TransferCandidate>& candidates);

// The dates (local midnights) of a scheduled transfer in a month; months
// outside 1..12 roll over into the neighbouring years.
QList<QDateTime> scheduleDatesInMonth(const RecurringBill& schedule, int year, int month);

// Transfers between the user's own accounts: an expense on the source, a
// money-received row on the destination and the bank_transfers row naming
// both, always written and changed together. Also finds unlinked pairs that
// look like transfers and links transfers to scheduled transfers.
// Placeholder transfers (both sides empty) belong to overdue schedule
// occurrences; the schedule reads leave them out.
class TransfersDao {
 public:
  explicit TransfersDao(AppDatabase& db) : db_(db) {}

  QString logTransfer(double amount, const QString& fromAccountId, const QString& toAccountId, qint64 transferDate,
                      const LogTransferOptions& options = {});
  std::optional<BankTransfer> getTransferById(const QString& id);
  // A visible transfer with its accounts' names.
  std::optional<TransferWithAccounts> transferWithAccounts(const QString& id);
  // Rewrites the visible transfer and both its sides in one transaction;
  // false when it is gone.
  bool updateTransfer(const QString& id, const TransferChange& change);
  void syncTransferFromExpense(const QString& expenseId, const std::optional<QString>& bankStatus,
                               const QString& merchant, const std::optional<QString>& notes, qint64 date,
                               double amount);
  void syncTransferFromMoneyReceived(const QString& moneyReceivedId, qint64 receivedDate, const QString& status,
                                     double amount);
  // ArgumentError when the side names neither row.
  void postTransfer(std::optional<double> finalAmount, qint64 postedDate, const TransferSide& side);
  void softDeleteTransfer(const QString& id);
  std::vector<TransferWithAccounts> allTransfersWithAccounts();
  [[nodiscard]] Subscription watchAllTransfersWithAccounts(dao::OnData<std::vector<TransferWithAccounts>> onData,
                                                           std::function<void(const std::exception&)> onError = {});

  // Matching ---------------------------------------------------------------
  std::vector<TransferCandidate> findTransferCandidates();
  // The new transfer's id; nothing when either row is gone or was linked
  // meanwhile (then nothing is written).
  std::optional<QString> linkAsTransfer(const TransferCandidate& candidate);

  // Schedule links -----------------------------------------------------------
  std::vector<OpenTransferSchedule> getOpenTransferSchedules(int year, int month, const QDateTime& now);
  // StateError when the transfer or the schedule is missing.
  void linkToSchedule(const QString& transferId, const QString& scheduleId);
  int unlinkFromSchedule(const QString& transferId);
  std::vector<BankTransfer> getLinkCandidates(const RecurringBill& schedule, const QDateTime& occurrence);
  std::vector<BankTransfer> scheduleLinks(qint64 from, qint64 to);
  [[nodiscard]] Subscription watchScheduleLinks(qint64 from, qint64 to, dao::OnData<std::vector<BankTransfer>> onData,
                                                std::function<void(const std::exception&)> onError = {});
  std::vector<BankTransfer> linkedTransfers(const QString& scheduleId);
  [[nodiscard]] Subscription watchLinkedTransfers(const QString& scheduleId,
                                                  dao::OnData<std::vector<BankTransfer>> onData,
                                                  std::function<void(const std::exception&)> onError = {});
  std::vector<RecurringBill> getSchedulesBetween(const QString& fromAccountId, const QString& toAccountId);

 private:
  std::optional<BankTransfer> visibleTransferWhere(const QString& column, const QString& id);

  AppDatabase& db_;
};

}  // namespace cw
