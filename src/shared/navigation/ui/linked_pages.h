#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/database/tables/income_periods_table.h"
#include "core/database/tables/recurring_bills_table.h"

namespace cw {

// Pages the detail views link to by name, pushed as pages; onClosed runs when the
// page closes, while `context` exists. Screens not built yet open as their
// placeholder pages.
void openInvestmentPage(QWidget* context, const QString& investmentAccountId,
                        const std::optional<QString>& selectedEntryId, std::function<void()> onClosed = {});
void openLoanPage(QWidget* context, const QString& loanId, std::function<void()> onClosed = {});
void openGoalPage(QWidget* context, const QString& goalId, std::function<void()> onClosed = {});
void openPaymentBatchPage(QWidget* context, const QString& ccPaymentId, std::function<void()> onClosed = {});
void openAccountLedgerPage(QWidget* context, const QString& bankAccountId, const std::optional<QString>& accountName,
                           std::function<void()> onClosed = {});

// The investment check-in form (registered by the investments feature), as
// a dialog from a window width of 700, else a page; it says "Check-in saved"
// or "Check-in updated" while `context` is still shown.
void openInvestmentCheckin(QWidget* context, const QString& accountId,
                           const std::optional<QString>& existingSnapshotId = std::nullopt);

// The income forms (registered by the income feature), as a dialog or a
// page by the window width.
void openIncomePeriodForm(QWidget* context, const IncomePeriod& period);
// A new paycheck, paid into `accountId` when given.
void openNewPaycheckForm(QWidget* context, const std::optional<QString>& accountId = std::nullopt);
void openMoneyReceivedForm(QWidget* context, const QString& receivedId);
// The transfer form (registered by the transfers feature) editing the
// logged transfer `transferId` and both its sides.
void openTransferEditForm(QWidget* context, const QString& transferId);

// The planned-transfer form (registered by the bills feature): edits
// `transfer` when given; a given `lockedToAccountId` fixes the destination,
// shown as `lockedToAccountName`.
void openPlannedTransferForm(QWidget* context, const std::optional<RecurringBill>& transfer,
                             const std::optional<QString>& lockedToAccountId,
                             const std::optional<QString>& lockedToAccountName);

}  // namespace cw
