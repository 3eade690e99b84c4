#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/transfers_dao.h"

namespace cw {

class AppDatabase;

// The first problem of a transfer about to be logged, in the order the form
// checks them, or none.
std::optional<QString> transferInputError(const std::optional<QString>& fromAccountId,
                                          const std::optional<QString>& toAccountId, const QString& amountText);

// "Name - Institution" when the account has an institution name, else the name.
QString transferAccountLabel(const BankAccountWithSnapshot& account);

bool accountListed(const std::vector<BankAccountWithSnapshot>& accounts, const std::optional<QString>& id);
// Every account but `excluded`, in the given order.
std::vector<BankAccountWithSnapshot> accountsExcept(const std::vector<BankAccountWithSnapshot>& accounts,
                                                    const std::optional<QString>& excluded);

// The form's starting choices from its presets and the loaded accounts: the
// source only when listed; the locked destination even when it is not
// listed, else the initial one when listed.
struct TransferStartChoices {
  std::optional<QString> fromAccountId;
  std::optional<QString> toAccountId;
};
TransferStartChoices transferStartChoices(const std::vector<BankAccountWithSnapshot>& accounts,
                                          const std::optional<QString>& initialFromAccountId,
                                          const std::optional<QString>& initialToAccountId,
                                          const std::optional<QString>& lockedToAccountId);

// The reminder's day: the day of the month, at most 28.
int defaultReminderDay(const QDate& today);

// Open schedules whose two accounts are both listed and, with a locked
// destination, whose destination is that account; in the given order.
std::vector<OpenTransferSchedule> offeredTransferSchedules(const std::vector<OpenTransferSchedule>& open,
                                                           const std::vector<BankAccountWithSnapshot>& accounts,
                                                           const std::optional<QString>& lockedToAccountId);

// The picker's order: schedules matching the form's source and destination
// first (one point for each side that differs); ties keep their order.
std::vector<OpenTransferSchedule> rankTransferSchedules(std::vector<OpenTransferSchedule> entries,
                                                        const std::optional<QString>& fromAccountId,
                                                        const std::optional<QString>& toAccountId);

// "Transfer to " + the destination's name.
QString autoTransferName(const QString& destinationName);

// What the log-transfer form writes: the transfer (a name of none lets the
// data access name both rows) and what comes with it.
struct TransferSaveInput : TransferChange {
  std::optional<QString> intoGoalId;
  std::optional<QString> fromGoalId;
  std::optional<QString> scheduleId;
  std::optional<int> reminderDay;  // set: a monthly reminder is created
};

// A step after the transfer itself that failed.
struct TransferStepFailure {
  QString step;  // "the goal earmark", "the schedule link", "the monthly reminder"
  QString message;
};

struct TransferSaveResult {
  QString transferId;
  bool reminderCreated = false;
  std::vector<TransferStepFailure> failures;
};

// Logs the transfer (its three rows together; a failure there is thrown and
// nothing is written), then earmarks goals, links the schedule, starts the
// checkpoint and creates the reminder. Once the transfer is written those
// later steps are best effort: each failure is logged and reported, so a
// second press never logs the same transfer twice.
TransferSaveResult saveLoggedTransfer(AppDatabase& db, const TransferSaveInput& input,
                                      const std::function<void()>& startCheckpoint);

// The snack bar after the save.
QString transferSavedMessage(const TransferSaveInput& input, const TransferSaveResult& result);

// The confirmation shown before a transfer is deleted.
QString transferDeleteMessage(const QString& fromName, const QString& toName);

// "Savings Transfer" into a goal account, else "Internal Transfer".
QString transferKindLabel(bool toGoalAccount);

// A goal's progress as a whole percent (0.456 -> "46%").
QString goalPercentText(double pct);

// Transfers of one calendar month, newest first, with their total.
struct TransferMonthGroup {
  QString label;  // "Mar 2025"
  double total = 0;
  std::vector<TransferWithAccounts> transfers;
};
// Groups in the order their months are first met in the (newest first) list.
std::vector<TransferMonthGroup> groupTransfersByMonth(std::vector<TransferWithAccounts> transfers);

}  // namespace cw
