#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace cw {

class GoalPageProvider;

// Opens a goal's page where the accounts workspace decides: inside the
// workspace around `context`, on the Accounts tab of wide windows (always
// from callers in another feature's overlay, with `leaveOverlay`), else on
// the root navigator. `selectedId` is the ledger entry to select.
void openGoalWorkspacePage(QWidget* context, const QString& goalId, bool leaveOverlay = false,
                           std::optional<QString> selectedId = std::nullopt);

// Adds money to (or takes it out of) the provider's goal with the form that
// fits how the goal is funded: the investment contribution or withdrawal
// form, the transfer form for a bank account, else the goal form so that an
// account can be picked. An investment goal whose account is unknown opens
// nothing.
void openGoalMoneyForm(QWidget* context, const GoalPageProvider& provider, bool withdraw = false);

// Edits one savings entry; onClosed gets the form's result.
void openSavingsEntryForm(QWidget* context, const QString& entryId, std::function<void(bool saved)> onClosed = {});

// The goal form for an existing goal.
void openGoalEdit(QWidget* context, const QString& goalId);

}  // namespace cw
