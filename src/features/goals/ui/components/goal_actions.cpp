/*
 * Lays out the action buttons of a goal in a wrapping row, picking the set by whether the goal is
 * tracked and whether it is an investment. The constructor does it all through one local helper
 * that styles a button, connects it and adds it to the row. Clicks open forms with this widget as
 * context, except for Info, which calls back to the owner.
 */
#include "features/goals/ui/components/goal_actions.h"

#include <QPointer>
#include <QPushButton>

#include "features/goals/goal_page_provider.h"
#include "features/goals/goals_logic.h"
#include "features/goals/ui/goal_nav.h"
#include "shared/navigation/ui/linked_pages.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

GoalActions::GoalActions(const GoalPageProvider& provider, bool infoOpen, std::function<void()> onInfo, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("goalActions"));
  auto* flow = new FlowLayout(this, 8, 8);
  flow->setContentsMargins(0, 0, 0, 0);
  const auto& goal = provider.goal();
  // Without a loaded goal the widget stays empty.
  if (!goal) return;
  // The provider outlives the page's parts: the page rebuilds them on changes.
  const GoalPageProvider* p = &provider;
  QPointer<GoalActions> self(this);
  // Used just during construction, so capturing locals by reference is fine here. The click
  // handler outlives it and therefore holds its own copies of self and action.
  auto add = [&](const QString& name, const QString& label, ButtonVariant variant, MaterialIcon icon,
                 std::function<void()> action) {
    QPushButton* b = makeButton(label, variant);
    b->setObjectName(name);
    const ColorScheme& c = appColors();
    // The icon is drawn in the colour that goes with the button's fill, as it does not follow the
    // text colour by itself.
    b->setIcon(materialIcon(icon, variant == ButtonVariant::Filled  ? c.onPrimary
                                  : variant == ButtonVariant::Tonal ? c.onSecondaryContainer
                                                                    : c.primary));
    b->setIconSize({18, 18});
    connect(b, &QPushButton::clicked, this, [self, action = std::move(action)] {
      if (self) action();
    });
    flow->addWidget(b);
    return b;
  };
  if (goalIsSagTracked(*goal)) {
    add(QStringLiteral("goalAddMoney"), QStringLiteral("Add money"), ButtonVariant::Filled, MaterialIcon::Add,
        [self, p] { openGoalMoneyForm(self, *p); });
    add(QStringLiteral("goalWithdraw"), QStringLiteral("Withdraw"), ButtonVariant::Outlined, MaterialIcon::Remove,
        [self, p] { openGoalMoneyForm(self, *p, true); });
    if (!provider.isInvestment()) {
      // Account and name are fixed when the button is built, whereas the money forms read the
      // provider at the time of the click.
      const auto accountId = linkedAccountId(*goal);
      const QString accountName = provider.accountName();
      add(QStringLiteral("goalAutoTransfer"), QStringLiteral("Auto-transfer"), ButtonVariant::Outlined,
          MaterialIcon::Repeat, [self, accountId, accountName] {
            openPlannedTransferForm(self, std::nullopt, accountId, accountName);
          });
    }
  } else {
    // Opens the same form as Add money; for an untracked goal it is the way to an account.
    add(QStringLiteral("goalPickAccount"), QStringLiteral("Pick the account"), ButtonVariant::Filled,
        MaterialIcon::AccountBalance, [self, p] { openGoalMoneyForm(self, *p); });
  }
  // Kept outside the branches, so Info is there for tracked and untracked goals alike.
  QPushButton* info = add(QStringLiteral("goalInfo"), QStringLiteral("Info"),
                          infoOpen ? ButtonVariant::Tonal : ButtonVariant::Outlined, MaterialIcon::InfoOutline,
                          [onInfo] {
                            if (onInfo) onInfo();
                          });
  info->setProperty("active", infoOpen);
}

}  // namespace cw
