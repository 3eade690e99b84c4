/*
 * Opens the pages and forms that belong to a goal, so callers need not know which screen fits.
 * openGoalMoneyForm() makes the real choice, from how the goal is funded; the other functions wrap
 * a screen in a factory and pass it to the shared opener.
 */
#include "features/goals/ui/goal_nav.h"

#include "features/accounts/ui/accounts_nav.h"
#include "features/goals/goal_page_provider.h"
#include "features/goals/goals_logic.h"
#include "features/goals/ui/add_edit_goal_screen.h"
#include "features/goals/ui/goal_detail_screen.h"
#include "features/goals/ui/log_savings_entry_screen.h"
#include "features/investments/ui/investment_forms.h"
#include "features/transfers/ui/log_transfer_screen.h"
#include "shared/widgets/form_dialog_helper.h"

namespace cw {

void openGoalWorkspacePage(QWidget* context, const QString& goalId, bool leaveOverlay,
                           std::optional<QString> selectedId) {
  if (!context) return;
  // Goal and entry ids are captured by value, so the factory does not depend on the caller's
  // strings still existing when it runs.
  openAccountsWorkspacePage(
      context, leaveOverlay, [goalId, selectedId]() -> QWidget* { return makeGoalDetailScreen(goalId, selectedId); },
      AccountSection::savingsGoals);
}

void openGoalEdit(QWidget* context, const QString& goalId) {
  openFormAdaptive(context, [goalId](bool asDialog) -> QWidget* { return new AddEditGoalScreen(goalId, asDialog); });
}

void openGoalMoneyForm(QWidget* context, const GoalPageProvider& provider, bool withdraw) {
  const auto& goal = provider.goal();
  if (!goal || !context) return;
  // Without a tracked account there is nowhere to move money, so both directions lead to the goal
  // form.
  if (!goalIsSagTracked(*goal)) {
    openGoalEdit(context, goal->id);
    return;
  }
  if (provider.isInvestment()) {
    const auto inv = provider.investment();
    if (!inv) return;
    if (withdraw) openInvestmentWithdrawal(context, inv->account, std::nullopt, goal->id);
    else openInvestmentContribution(context, inv->account, std::nullopt, goal->id);
    return;
  }
  LogTransferArgs args;
  const auto accountId = linkedAccountId(*goal);
  // A withdrawal fills in the account as the source through an initial value; a deposit locks it
  // as the destination and passes its name along.
  if (withdraw) {
    args.initialFromAccountId = accountId;
    args.fromGoalId = goal->id;
  } else {
    args.lockedToAccountId = accountId;
    args.lockedToAccountName = provider.accountName();
    args.intoGoalId = goal->id;
  }
  args.hideReminder = false;
  args.pendingFromDate = true;
  openLogTransferForm(context, args);
}

void openSavingsEntryForm(QWidget* context, const QString& entryId, std::function<void(bool)> onClosed) {
  RouteSettings settings;
  settings.name = QStringLiteral("/savings/log");
  openFormAdaptive(
      context, [entryId](bool asDialog) -> QWidget* { return new LogSavingsEntryScreen(entryId, asDialog); },
      [onClosed](const QVariant& result) {
        // The callback is optional, and calling an empty std::function would throw. A form closed
        // without a result counts as false, because an invalid QVariant converts to that.
        if (onClosed) onClosed(result.toBool());
      },
      settings);
}

}  // namespace cw
