/*
 * Stores the activity goal view in the shared preference, then fills itself edge to edge with a
 * goals screen that the layout reparents, so it is destroyed together with this widget.
 */
#include "features/goals/ui/savings_screen.h"

#include <QVBoxLayout>

#include "features/goals/ui/goals_screen.h"
#include "shared/services/account_list_style_pref.h"

namespace cw {

SavingsScreen::SavingsScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SavingsScreen"));
  AccountListStylePref::instance().setGoalView(GoalListView::activity);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  goals_ = new GoalsScreen(QStringLiteral("Savings Analysis"));
  col->addWidget(goals_);
}

}  // namespace cw
