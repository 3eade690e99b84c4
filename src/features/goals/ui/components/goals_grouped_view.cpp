/*
 * Splits the active goals into labelled groups and shows each as a title line with summed figures
 * above its own table. groupGoals() does the sorting in one pass and the constructor turns its
 * result into widgets. The view never regroups itself: the switch reports the choice through the
 * callback, and the owner is expected to build a new view with it.
 */
#include "features/goals/ui/components/goals_grouped_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <map>

#include "features/goals/ui/components/goal_list_labels.h"
#include "features/goals/ui/components/goals_list_views.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// Any mode other than the two tested, an empty one included, gets the sequential label.
QString distributionModeLabel(const QString& mode) {
  if (mode == QLatin1String("proportional")) return QStringLiteral("Proportional (balance split evenly)");
  if (mode == QLatin1String("full_balance")) return QStringLiteral("Full balance (each goal sees all)");
  return QStringLiteral("Sequential (fill in priority order)");
}

std::vector<GoalGroup> groupGoals(const GoalsListProvider& provider, GoalGrouping grouping) {
  std::vector<GoalGroup> groups;
  // Maps a label to its position in groups. The map is ordered by label, while the vector keeps
  // the order of first appearance: Travel, Home, Travel gives Travel with two goals, then Home
  // with one. Positions stay valid when the vector grows, which pointers to its elements would
  // not.
  std::map<QString, size_t> index;
  for (const GoalWithProgress& g : provider.active()) {
    QString label;
    if (grouping == GoalGrouping::category) {
      // A goal without a category and one whose category id is not in the map both end at "No
      // category". Groups are keyed by name, so two categories with the same name share one.
      const auto it = g.goal.category ? provider.categories().find(*g.goal.category) : provider.categories().end();
      label = it == provider.categories().end() ? QStringLiteral("No category") : it->second.name;
    } else {
      label = goalAccountText(g);
    }
    auto at = index.find(label);
    if (at == index.end()) {
      at = index.emplace(label, groups.size()).first;
      GoalGroup group;
      group.label = label;
      // The mode is looked up once, from the goal that opens the group. Without an account id or a
      // stored mode the label stays unset and the title line omits it.
      if (grouping == GoalGrouping::account && g.goal.goalAccountId) {
        const auto mode = provider.distributionModes().find(*g.goal.goalAccountId);
        if (mode != provider.distributionModes().end()) group.modeLabel = distributionModeLabel(mode->second);
      }
      groups.push_back(std::move(group));
    }
    groups[at->second].goals.push_back(g);
  }
  return groups;
}

GoalsGroupedView::GoalsGroupedView(GoalsListProvider& provider, GoalGrouping grouping,
                                   std::function<void(GoalGrouping)> onGroupingChanged, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("goalsGroupedView"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);
  switch_ = new SegmentedButton({{QStringLiteral("category"), QStringLiteral("By category"), std::nullopt},
                                 {QStringLiteral("account"), QStringLiteral("By account"), std::nullopt}});
  switch_->setObjectName(QStringLiteral("goalGroupingSwitch"));
  switch_->setSelected(grouping == GoalGrouping::category ? QStringLiteral("category") : QStringLiteral("account"));
  // The callback may be empty, hence the test before the call.
  connect(switch_, &SegmentedButton::chosen, this, [cb = std::move(onGroupingChanged)](const QString& v) {
    if (cb) cb(v == QLatin1String("account") ? GoalGrouping::account : GoalGrouping::category);
  });
  col->addWidget(switch_, 0, Qt::AlignLeft);
  for (const GoalGroup& group : groupGoals(provider, grouping)) {
    // The figures add up the goals of this group only: 200 of 500 and 100 of 1000 read as 300 of
    // 1500.
    double saved = 0;
    double target = 0;
    for (const GoalWithProgress& g : group.goals) {
      saved += g.currentAmount;
      target += g.goal.targetAmount;
    }
    QString figures = formatCurrency(saved) + QStringLiteral(" of ") + formatCurrency(target);
    if (group.modeLabel) figures += QStringLiteral(" · ") + *group.modeLabel;
    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    QLabel* title = goalLabel(group.label, TextRole::TitleSmall, appColors().onSurface, 700);
    title->setObjectName(QStringLiteral("goalGroupTitle"));
    QLabel* detail = goalLabel(QStringLiteral("  ") + figures, TextRole::BodySmall, appColors().onSurfaceVariant);
    detail->setObjectName(QStringLiteral("goalGroupFigures"));
    // The title label shows only the group name, so the whole line is kept as a property for
    // titles() to return.
    title->setProperty("cwLine", QString(group.label + QStringLiteral("  ") + figures));
    line->addWidget(title);
    line->addWidget(detail, 1);
    col->addSpacing(8);
    col->addLayout(line);
    // The table gets the goals of the group as well as the provider, so it is limited to them.
    col->addWidget(new GoalsTableView(provider, group.goals));
    titles_.push_back(title);
  }
}

QStringList GoalsGroupedView::titles() const {
  QStringList out;
  for (QLabel* l : titles_) out << l->property("cwLine").toString();
  return out;
}

}  // namespace cw
