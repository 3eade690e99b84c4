/*
 * Shows an entry for all goals together and one entry per goal, kept current by a shared feed of
 * goals and categories. The constructor joins the feed, copies what it already holds and builds
 * the entries if the goals are there. Later deliveries replace the stored copy and request a
 * rebuild. rebuild() makes the entries anew from those copies, so a callback has to store its list
 * before it makes the request.
 */
#include "features/goals/ui/goal_nav.h"
#include "features/goals/ui/components/goals_sidebar_items.h"

#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "features/accounts/ui/components/accounts_sidebar.h"
#include "features/goals/ui/components/goals_list_views.h"
#include "shared/widgets/defer_first_polish.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

GoalsSidebarItems::GoalsSidebarItems(bool overviewSelected, std::optional<QString> selectedGoalId,
                                     std::function<void()> onOverview, QWidget* parent)
    : QWidget(parent),
      overviewSelected_(overviewSelected),
      selectedGoalId_(std::move(selectedGoalId)),
      onOverview_(std::move(onOverview)) {
  setObjectName(QStringLiteral("goalsSidebarItems"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  if (AppSession* s = AppSession::current()) {
    // The callbacks hold a guarded pointer, so a delivery after the widget is gone returns without
    // touching it.
    QPointer<GoalsSidebarItems> self(this);
    // Beside the goals list the lists are read already: the block is built
    // once, with them.
    feed_ = GoalsProgressFeed::join(
        s->database(), {.goals =
                            [self](const std::vector<GoalWithProgress>& list) {
                              if (!self) return;
                              self->goals_ = list;
                              self->haveGoals_ = true;
                              self->rebuildSoon_.request();
                            },
                        .categories =
                            [self](const std::map<QString, SavingsGoalCategory>& categories) {
                              if (!self) return;
                              self->categories_ = categories;
                              self->rebuildSoon_.request();
                            }});
    if (const auto& goals = feed_.feed()->goals()) {
      goals_ = *goals;
      haveGoals_ = true;
    }
    // Categories alone do not set haveGoals_: they only colour the entries, and a goal without one
    // gets the default colour.
    if (const auto& categories = feed_.feed()->categories()) categories_ = *categories;
  } else {
    haveGoals_ = true;  // nothing to read: the overview entry alone
  }
  // Before the goals are read the block stays empty: built at once it would
  // be built and painted again when they land.
  if (haveGoals_) rebuild();
}

// Members die in reverse order, so rebuildSoon_ would go before feed_. Resetting the reader first
// lets it go while everything its callbacks use still exists.
GoalsSidebarItems::~GoalsSidebarItems() { feed_.reset(); }

void GoalsSidebarItems::rebuild() {
  // This build does the work of a pending request, which would otherwise make the same entries a
  // second time.
  rebuildSoon_.cancel();
  if (!haveGoals_) return;
  clearLayoutLater(column_);
  const DeferFirstPolish deferPolish;  // the entries' labels are polished once, when placed
  double saved = 0;
  double target = 0;
  for (const GoalWithProgress& g : goals_) {
    saved += g.currentAmount;
    target += g.goal.targetAmount;
  }
  // Stays empty without a positive target, which also avoids a division by zero. The sums are
  // pooled: 300 and 900 saved towards 1000 and 3000 give 1200 / 4000, "30%". Savings beyond the
  // targets stop at 100%.
  std::optional<QString> overall;
  if (target > 0)
    overall = QString::number(std::lround(std::clamp(saved / target * 100, 0.0, 100.0))) + QStringLiteral("%");
  QPointer<GoalsSidebarItems> self(this);
  // Made inside the block: an entry built apart and moved in is styled twice.
  column_->addWidget(new SidebarItem(
      QStringLiteral("Savings Analysis"),
      [self] {
        // Read at click time, so a handler given later through setOnOverview works without a
        // rebuild.
        if (self && self->onOverview_) self->onOverview_();
      },
      MaterialIcon::Savings, std::nullopt, overall, overviewSelected_, this));
  for (const GoalWithProgress& g : goals_) {
    // A copy for the click handler, since the next delivery replaces goals_ and the loop reference
    // with it.
    const QString id = g.goal.id;
    column_->addWidget(new SidebarItem(
        g.goal.name,
        [self, id] {
          if (self) openGoalWorkspacePage(self, id);
        },
        std::nullopt, goalColorIn(categories_, g.goal),
        QString::number(std::lround(g.pct() * 100)) + QStringLiteral("%"), selectedGoalId_ == id, this));
  }
}

// Follows the layout order: the overview entry first, then the goals as the feed lists them.
std::vector<SidebarItem*> GoalsSidebarItems::items() const {
  std::vector<SidebarItem*> out;
  for (int i = 0; i < column_->count(); ++i)
    if (auto* item = qobject_cast<SidebarItem*>(column_->itemAt(i)->widget())) out.push_back(item);
  return out;
}

}  // namespace cw
