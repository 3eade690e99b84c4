/*
 * Switches the savings goals between two layouts and registers the goals widgets by string name.
 * Resize and show events both lead to arrange(), which works out the layout that fits and swaps
 * the single child held in current_ when the answer differs from the one in wide_. shell() and
 * body() look into that child, so what they return belongs to the present layout and must not be
 * kept across a switch.
 */
#include "features/goals/ui/goals_screen.h"

#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "features/accounts/ui/components/accounts_sidebar.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "features/goals/ui/components/goals_list_body.h"
#include "features/goals/ui/components/goals_sidebar_items.h"
#include "features/goals/ui/fire_calc_card.h"
#include "features/goals/ui/savings_screen.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/screen_app_bar.h"

namespace cw {

GoalsScreen::GoalsScreen(QString title, QWidget* parent) : QWidget(parent), title_(std::move(title)) {
  setObjectName(QStringLiteral("GoalsScreen"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
}

// Gives null while the narrow page is up or before the first arrange(), because qobject_cast
// returns null for another type and for a null pointer.
DesktopAccountsShell* GoalsScreen::shell() const { return qobject_cast<DesktopAccountsShell*>(current_); }

GoalsListBody* GoalsScreen::body() const { return current_ ? current_->findChild<GoalsListBody*>() : nullptr; }

void GoalsScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  arrange();
}

void GoalsScreen::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  arrange();
}

void GoalsScreen::arrange() {
  // At 700 pixels the answer is wide and at 699 it is narrow. Inside an active workspace it stays
  // narrow at any width, so a workspace is not nested in another.
  const bool wide = width() >= kShellWidth && !AccountsShellScope::isActive(this);
  // wide_ starts empty and so equals neither answer, which makes the first call build a child.
  // Later resizes on the same side of the limit stop here and keep the child with its state.
  if (wide_ == wide) return;
  wide_ = wide;
  discardWidget(current_);
  if (wide) {
    current_ = new DesktopAccountsShell(AccountSection::savingsGoals, true, this);
  } else {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("goalsPage"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(makeScreenAppBar(this, title_, true));
    col->addWidget(new GoalsListBody(false), 1);
    current_ = page;
  }
  layout()->addWidget(current_);
}

GoalsInlineBody::GoalsInlineBody(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("GoalsInlineBody"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  body_ = new GoalsListBody(true);
  col->addWidget(body_);
}

void registerGoalsListScreens() {
  ScreenRegistry::registerScreen(QStringLiteral("GoalsScreen"), [](const RouteArgs& args) -> QWidget* {
    const QString title = args.value(QStringLiteral("title")).toString();
    return new GoalsScreen(title.isEmpty() ? QStringLiteral("Savings Analysis") : title);
  });
  ScreenRegistry::registerScreen(QStringLiteral("SavingsScreen"), [](const RouteArgs&) -> QWidget* {
    return new SavingsScreen;
  });
  ScreenRegistry::registerScreen(QStringLiteral("GoalsInlineBody"), [](const RouteArgs&) -> QWidget* {
    return new GoalsInlineBody;
  });
  ScreenRegistry::registerScreen(QStringLiteral("GoalsSidebarItems"), [](const RouteArgs& args) -> QWidget* {
    std::optional<QString> selectedId;
    // Tells an absent argument from one that is given but empty: the first leaves selectedId as
    // nullopt, the second sets an empty string.
    if (args.has(QStringLiteral("selectedId"))) selectedId = args.value(QStringLiteral("selectedId")).toString();
    auto* items = new GoalsSidebarItems(args.value(QStringLiteral("selected")).toBool(), selectedId, {});
    // The overview entry selects the section of the workspace it sits in.
    QPointer<GoalsSidebarItems> self(items);
    items->setOnOverview([self] {
      if (!self) return;
      // The scope is looked up when the entry is clicked, not when it is built, so it reflects
      // where the widget sits by then. Outside a workspace the click does nothing.
      if (AccountsShellScope* scope = AccountsShellScope::maybeOf(self)) scope->select(AccountSection::savingsGoals);
    });
    return items;
  });
  // Year in Review's "Financial Independence" section.
  ScreenRegistry::registerScreen(QStringLiteral("FireCalcCard"), [](const RouteArgs&) -> QWidget* { return new FireCalcCard; });
}

}  // namespace cw
