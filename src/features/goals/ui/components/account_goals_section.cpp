/*
 * Turns a list of goals into a strip with a heading, progress rows and a closing divider. Both the
 * constructor and setGoals() store the list and run rebuild(), which empties the column and fills
 * it again, so rows are replaced and not updated in place. Text, bar and colour of a row come from
 * the same pct() fraction, where 1.0 means the target is met. An empty list hides the whole strip.
 */
#include "features/goals/ui/goal_nav.h"
#include "features/goals/ui/components/account_goals_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <cmath>

#include "features/accounts/ui/components/account_list_parts.h"
#include "features/goals/ui/components/goal_list_labels.h"
#include "features/goals/ui/components/goals_list_views.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The theme's tertiary colour, the secondary one when it has none.
QColor reachedColor() {
  const ColorScheme& c = appColors();
  return c.tertiary.isValid() ? c.tertiary : c.secondary;
}

QWidget* progressRow(const GoalWithProgress& g) {
  // Copied because g refers to an element of goals_, which the next setGoals() replaces; the tap
  // handler runs later and must not reach back into it.
  const QString id = g.goal.id;
  auto* row = new TapArea;
  row->setObjectName(QStringLiteral("accountGoalRow"));
  QPointer<TapArea> self(row);
  row->setOnTap([self, id] {
    if (self) openGoalWorkspacePage(self, id);
  });
  const QColor color = AccountGoalsSection::reached(g) ? reachedColor() : appColors().primary;
  auto* col = new QVBoxLayout(row);
  col->setContentsMargins(16, 6, 16, 6);
  col->setSpacing(4);
  auto* line = new QHBoxLayout;
  line->setSpacing(8);
  // The name has the stretch, so it takes the width left by the amounts and the percent and is the
  // part that gets shortened.
  auto* name = new ElidedLabel(g.goal.name);
  name->setObjectName(QStringLiteral("accountGoalName"));
  setTextRole(name, TextRole::BodySmall);
  name->setStyleSheet(QStringLiteral("font-weight: 600;"));
  line->addWidget(name, 1);
  QLabel* amounts = goalLabel(formatCurrency(g.currentAmount) + QStringLiteral(" / ") +
                                  formatCurrency(g.goal.targetAmount),
                              TextRole::BodySmall, appColors().outline);
  amounts->setObjectName(QStringLiteral("accountGoalAmounts"));
  line->addWidget(amounts);
  QLabel* pct = goalLabel(AccountGoalsSection::percentText(g), TextRole::BodySmall, color, 700);
  pct->setObjectName(QStringLiteral("accountGoalPercent"));
  pct->setProperty("cwColor", color);
  // A fixed width with right alignment lines the percentages and the amounts up from row to row.
  pct->setFixedWidth(36);
  pct->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  line->addWidget(pct);
  col->addLayout(line);
  auto* bar = new QProgressBar;
  bar->setObjectName(QStringLiteral("accountGoalBar"));
  // Steps of a tenth of a percent let the bar move more finely than the text: a pct() of 0.456
  // sets 456 here and reads "46%" beside it.
  bar->setRange(0, 1000);
  bar->setValue(int(std::lround(g.pct() * 1000)));
  bar->setTextVisible(false);
  bar->setFixedHeight(4);
  bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 2px; }"
                                    "QProgressBar::chunk { background: %2; border-radius: 2px; }")
                         .arg(cssColor(appColors().surfaceContainerHighest), cssColor(color)));
  col->addWidget(bar);
  return row;
}

}  // namespace

QString AccountGoalsSection::percentText(const GoalWithProgress& goal) {
  // Rounded for display, while reached() compares the unrounded fraction.
  return QString::number(std::lround(goal.pct() * 100)) + QStringLiteral("%");
}

AccountGoalsSection::AccountGoalsSection(std::vector<GoalWithProgress> goals, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("accountGoalsSection"));
  // A QWidget subclass does not paint a style sheet background without this attribute.
  setAttribute(Qt::WA_StyledBackground, true);
  // The object name in the selector keeps the background off the child widgets.
  setStyleSheet(
      QStringLiteral("#accountGoalsSection { background: %1; }").arg(cssColor(appColors().surfaceContainerLow)));
  // Must exist before setGoals() below, since rebuild() works on it at once.
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 8, 0, 0);
  column_->setSpacing(2);
  setGoals(std::move(goals));
}

void AccountGoalsSection::setGoals(std::vector<GoalWithProgress> goals) {
  goals_ = std::move(goals);
  rebuild();
}

void AccountGoalsSection::rebuild() {
  clearLayoutLater(column_);
  // Set on both paths, so a strip hidden by an empty list shows again when goals arrive.
  setVisible(!goals_.empty());
  if (goals_.empty()) return;
  auto* heading = new QHBoxLayout;
  heading->setContentsMargins(16, 0, 16, 2);
  heading->setSpacing(6);
  heading->addWidget(new IconView(MaterialIcon::Savings, 16, appColors().primary));
  QLabel* title = goalLabel(QStringLiteral("Savings Goals"), TextRole::LabelLarge, appColors().primary, 700);
  title->setObjectName(QStringLiteral("accountGoalsTitle"));
  heading->addWidget(title, 1);
  auto* headingHost = new QWidget;
  headingHost->setLayout(heading);
  column_->addWidget(headingHost);
  for (const GoalWithProgress& g : goals_) column_->addWidget(progressRow(g));
  column_->addSpacing(6);
  column_->addWidget(makeDivider());
}

}  // namespace cw
