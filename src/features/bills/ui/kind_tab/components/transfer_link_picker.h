#pragma once

#include <QDateTime>
#include <QString>
#include <exception>
#include <functional>

#include "core/database/tables/bank_transfers_table.h"
#include "core/database/tables/recurring_bills_table.h"

class QWidget;

// Linking a logged transfer to a scheduled transfer, from either side.
namespace cw::schedule {

// Called once: after the link is stored, on cancel, or with the error of a
// failed link.
using PickerDone = std::function<void(std::exception_ptr error)>;

// From the schedule: the logged transfers near `occurrence` between the
// schedule's accounts; the chosen one is linked to the schedule. Nothing
// shows when `context` is gone by the time the candidates are in.
void showTransferLinkPicker(QWidget* context, const RecurringBill& schedule, const QDateTime& occurrence,
                            PickerDone done = {});

// From a logged transfer's detail: the scheduled transfers between its two
// accounts; the transfer is linked to the chosen one.
void showScheduleForTransferPicker(QWidget* context, const BankTransfer& transfer, PickerDone done = {});

// The picker for the transfer detail: a failed link is logged and said in a
// snack bar; `done` runs when it is over.
std::function<void(QWidget*, const BankTransfer&, std::function<void()> done)> scheduleForTransferPickerService();

// A candidate's subtitle: its date, and " - +$5.00 vs scheduled" when it is
// at least a cent off the expected amount.
QString linkCandidateSubtitle(const BankTransfer& transfer, double expectedAmount);

}  // namespace cw::schedule
