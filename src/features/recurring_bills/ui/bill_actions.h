#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "core/database/tables/recurring_bills_table.h"
#include "features/recurring_bills/ui/bill_payment_dialogs.h"

namespace cw {

class AppDatabase;

// The actions the Bills schedule offers on one recurring bill, each given
// the caller's context. They are the checklist's dialogs in their richer
// form: a Pending / Posted choice, the bill's payer preselected, labels
// with institution and balance, the status toggle and account links in the
// history, and the shell's add button hidden while they are open.
namespace bill_actions {

// The schedule's form of "Mark as Paid" for the viewed month.
MarkPaidDialogConfig markPaidConfig(AppDatabase& db, const RecurringBill& bill, qint64 billingMonth);

// Loads the lists and shows "Mark as Paid" for the month's key; onClosed
// runs once the dialog has closed (at once when it could not open).
void showBillMarkPaidDialog(QWidget* context, const RecurringBill& bill, qint64 billingMonth,
                            std::function<void()> onClosed = {});
// "Payment History"; the key only feeds its "Log Payment".
void showBillHistoryDialog(QWidget* context, const RecurringBill& bill, qint64 billingMonth);
// "Archive Payment?", as the checklist asks it.
void confirmArchiveBill(QWidget* context, const RecurringBill& bill);
// Only http and https portals; anything refused says "Could not open link".
void launchBillUrl(QWidget* context, const RecurringBill& bill);
// The bill editor (none: a new bill); returns at once, the add button
// stays hidden until the form closes.
void openBillForm(QWidget* context, const std::optional<RecurringBill>& bill);

}  // namespace bill_actions
}  // namespace cw
