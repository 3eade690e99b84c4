/*
 * Hosts the goals list: a header with the view selector, then the summary with a table, tiles or
 * groups, or the activity view. The provider and the stored view preference drive it, and both
 * lead to rebuild(), which clears the column and fills it again. State that must survive this,
 * such as the grouping and the expanded completed group, is held in members. Provider changes also
 * queue a milestone check, which runs apart from the drawing, stores the highest milestone newly
 * reached by each goal and may schedule an alert.
 */
#include "features/goals/ui/components/goals_list_body.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/notifications/notification_service.h"
#include "core/run_logging_errors.h"
#include "features/accounts/ui/components/account_list_icons.h"
#include "features/goals/ui/add_edit_goal_screen.h"
#include "features/goals/ui/components/goal_list_labels.h"
#include "features/goals/ui/components/goals_all_activity.h"
#include "features/goals/ui/components/goals_list_views.h"
#include "features/goals/ui/manage_goal_categories_screen.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/sideways_scroll.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

constexpr MaterialIcon kOutlinedFlag = static_cast<MaterialIcon>(0xe16e);
constexpr MaterialIcon kLabelIcon = static_cast<MaterialIcon>(0xe892);

struct ViewSegment {
  GoalListView view;
  const char* label;
  MaterialIcon icon;
};
// The order here is the order of the buttons. The enum name of each view serves as the segment's
// id, so building, selecting and translating a choice back all go through this table.
const ViewSegment kViewSegments[] = {
    {GoalListView::table, "Table", listicons::TableRows},
    {GoalListView::tiles, "Tiles", MaterialIcon::GridView},
    {GoalListView::grouped, "Grouped", listicons::AccountTree},
    {GoalListView::activity, "All activity", MaterialIcon::Receipt},
};

// Must stay in descending order: runMilestones() takes the first one that is reached and not yet
// stored, which is then the highest.
constexpr int kMilestones[] = {100, 75, 50, 25};

}  // namespace

void openAddGoal(QWidget* context) {
  openFormAdaptive(context, [](bool asDialog) -> QWidget* { return new AddEditGoalScreen(std::nullopt, asDialog); });
}

// column_ and provider_ are set before the preference is connected and loaded, because a change
// signalled by load() runs rebuild() at once, and that uses both. Without a session there is no
// provider and the body stays on its spinner.
GoalsListBody::GoalsListBody(bool inlineBody, QWidget* parent) : QWidget(parent), inline_(inlineBody) {
  setObjectName(QStringLiteral("goalsListBody"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scrolled = new QWidget;
  outer->addWidget(scrolled);
  column_ = addScrollColumn(scrolled, QMargins(16, 12, 16, 24));
  if (AppSession* s = AppSession::current()) {
    provider_ = std::make_unique<GoalsListProvider>(s->database());
    connect(provider_.get(), &GoalsListProvider::changed, this, &GoalsListBody::onProviderChanged);
  }
  AccountListStylePref& pref = AccountListStylePref::instance();
  connect(&pref, &AccountListStylePref::goalViewChanged, this, &GoalsListBody::rebuild);
  pref.load();
  rebuild();
  // The first lists may have arrived while the provider was made.
  if (provider_ && (provider_->activeLoaded() || provider_->completedLoaded())) onProviderChanged();
}

GoalsListBody::~GoalsListBody() {
  if (provider_) provider_->dispose();
}

// The grouping is kept here because the grouped view is replaced by every rebuild, including the
// one started by its own switch.
void GoalsListBody::setGrouping(GoalGrouping grouping) {
  grouping_ = grouping;
  rebuild();
}

// Groups bursts of changes. The flag allows one queued check at a time, so five signals before the
// timer fires lead to one check, which then reads the latest list.
void GoalsListBody::onProviderChanged() {
  rebuildSoon_.request();
  if (milestoneQueued_) return;
  milestoneQueued_ = true;
  QPointer<GoalsListBody> self(this);
  // The zero delay moves the check out of the provider's signal and into a later turn of the event
  // loop.
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    // Cleared before the check, so that a change signalled while it runs can queue another one.
    self->milestoneQueued_ = false;
    self->checkMilestones();
  });
}

void GoalsListBody::checkMilestones() {
  if (!provider_ || !provider_->activeLoaded()) return;
  // A call that arrives while a check is running does not nest. It only asks the running one for
  // another pass, so two passes never store or announce milestones at the same time.
  if (milestoneRunning_) {
    milestoneAgain_ = true;
    return;
  }
  milestoneRunning_ = true;
  do {
    milestoneAgain_ = false;
    // Each pass takes its own copy of the goals, so a list replaced during the pass does not
    // disturb the loop, and a repeated pass sees the new one.
    const std::vector<GoalWithProgress> goals = provider_->active();
    runLoggingErrors(QStringLiteral("Goals list (milestones)"), [&] { runMilestones(goals); });
  } while (milestoneAgain_ && provider_);
  milestoneRunning_ = false;
}

// Handles at most one milestone per goal and pass. With 800 saved of 1000 and 50 stored, 100 is
// not reached, 75 is stored and announced, and the loop ends. A jump from 0 to 80 percent thus
// gives one alert for 75, not three. If the balance falls later, the stored 75 keeps the same
// milestone from being announced again.
void GoalsListBody::runMilestones(const std::vector<GoalWithProgress>& goals) {
  AppSession* session = AppSession::current();
  if (!session) return;
  SavingsDao& savings = savingsDao(session->database());
  const bool enabled = NotificationService::isGoalMilestoneEnabled();
  for (const GoalWithProgress& g : goals) {
    const double target = g.goal.targetAmount;
    // Rounded down so that 99.9 percent does not count as 100. The share is clamped to 0 to 1, so
    // an overfunded goal gives 100 and a negative amount 0. A target of 0 or less gives 0, which
    // avoids the division and reaches no milestone.
    const int pct = target > 0 ? int(std::floor(100 * std::clamp(g.currentAmount / target, 0.0, 1.0))) : 0;
    for (int m : kMilestones) {
      if (pct < m || g.goal.milestoneNotifiedPct >= m) continue;
      // The list may predate a milestone stored by an earlier check.
      const std::optional<FinanceGoal> fresh = savings.getGoalById(g.goal.id);
      // Leaves the goal alone if it no longer exists or already has this milestone stored. Ending
      // the loop is enough, since the milestones still to come are lower.
      if (!fresh || fresh->milestoneNotifiedPct >= m) break;
      // Stored whether or not alerts are enabled, so milestones passed while they were off are not
      // announced after they are turned on.
      savings.updateMilestoneNotifiedPct(g.goal.id, m);
      if (enabled) NotificationService::scheduleGoalMilestoneAlert(m);
      break;
    }
  }
}

void GoalsListBody::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  updateWidths();
}

// The first build may have happened before the body was in its window, so the widths are checked
// again when it is shown.
void GoalsListBody::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  updateWidths();
}

// Only a crossing of one of the two limits rebuilds; other resizing is left to the layouts. The
// flags are not written here, because rebuild() measures again and stores them itself.
void GoalsListBody::updateWidths() {
  const int w = windowWidthOf(this);
  const bool narrow = w < kNarrowWidth;
  const bool icons = w < kIconsOnlyWidth;
  if (narrow == narrow_ && icons == iconsOnly_) return;
  rebuild();
}

// Depends on narrow_ as set at the start of rebuild().
QWidget* GoalsListBody::sideways(QWidget* w) { return narrow_ ? makeSidewaysScroll(w, kTableWidth) : w; }

// Builds the header for the current iconsOnly_ state and sets selector_ as a side effect.
// rebuild() keeps the result for as long as that state holds.
QWidget* GoalsListBody::buildHeader() {
  auto* header = new QWidget(column_->parentWidget());
  header->setObjectName(QStringLiteral("goalsListHeader"));
  auto* flow = new FlowLayout(header, 12, 8);
  flow->setContentsMargins(0, 0, 0, 0);
  if (inline_) {
    QLabel* title = goalLabel(QStringLiteral("Savings Analysis"), TextRole::TitleLarge, appColors().onSurface, 700);
    title->setObjectName(QStringLiteral("goalsListTitle"));
    flow->addWidget(title);
  }
  QPushButton* categories = makeButton(QStringLiteral("Categories"), ButtonVariant::Outlined);
  categories->setObjectName(QStringLiteral("goalCategoriesButton"));
  categories->setIcon(materialIcon(kLabelIcon, appColors().primary));
  connect(categories, &QPushButton::clicked, this, [this] {
    openFormAdaptive(this, [](bool asDialog) -> QWidget* { return new ManageGoalCategoriesScreen(asDialog); });
  });
  flow->addWidget(categories);

  std::vector<Segment> segments;
  // In the icons-only state the segments have no text. The tooltips set below still name each
  // view.
  for (const ViewSegment& s : kViewSegments)
    segments.push_back({enumName(s.view), iconsOnly_ ? QString() : QString::fromLatin1(s.label), s.icon});
  selector_ = new SegmentedButton(segments, header);
  selector_->setObjectName(QStringLiteral("goalViewSelector"));
  for (const ViewSegment& s : kViewSegments)
    if (QPushButton* b = selector_->button(enumName(s.view))) b->setToolTip(QString::fromLatin1(s.label));
  selector_->setSelected(enumName(AccountListStylePref::instance().goalView()));
  // The choice is only written to the preference. Its goalViewChanged signal then runs rebuild(),
  // so a change made elsewhere takes the same path as a click here.
  connect(selector_, &SegmentedButton::chosen, this, [](const QString& value) {
    for (const ViewSegment& s : kViewSegments)
      if (enumName(s.view) == value) AccountListStylePref::instance().setGoalView(s.view);
  });
  flow->addWidget(selector_);

  QPushButton* add = makeButton(QStringLiteral("New goal"), ButtonVariant::Filled);
  add->setObjectName(QStringLiteral("newGoalButton"));
  add->setIcon(materialIcon(MaterialIcon::Add, appColors().onPrimary));
  connect(add, &QPushButton::clicked, this, [this] { openAddGoal(this); });
  flow->addWidget(add);
  return header;
}

// Needs a provider; rebuild() calls it only after both lists have loaded and at least one goal is
// there.
QWidget* GoalsListBody::buildSummary() {
  const GoalsSummary s = provider_->summary();
  auto* strip = new QWidget(column_->parentWidget());
  strip->setObjectName(QStringLiteral("goalsSummary"));
  auto* flow = new FlowLayout(strip, 12, 12);
  flow->setContentsMargins(0, 0, 0, 0);
  flow->addWidget(new GoalStatTile(QStringLiteral("Saved toward goals"), formatCurrency(s.savedTotal), strip));
  flow->addWidget(new GoalStatTile(QStringLiteral("Of targets"), formatCurrency(s.targetTotal), strip));
  // Counts only goals that have a pace, for example "3 of 4". With none of them it shows "--"
  // instead of "0 of 0".
  flow->addWidget(new GoalStatTile(QStringLiteral("On track"),
                                   s.pacedCount == 0 ? QStringLiteral("--")
                                                     : QString::number(s.onTrackCount) + QStringLiteral(" of ") +
                                                           QString::number(s.pacedCount),
                                   strip));
  flow->addWidget(new GoalStatTile(QStringLiteral("Needed / month"), formatCurrency(s.neededPerMonth), strip));
  // pct() is a fraction and is rounded to the nearest whole percent, so 0.456 reads "46% overall".
  QLabel* overall = goalLabel(QString::number(std::lround(s.pct() * 100)) + QStringLiteral("% overall"),
                              TextRole::TitleMedium, appColors().primary, 700);
  overall->setObjectName(QStringLiteral("goalsOverall"));
  overall->setMinimumHeight(48);
  flow->addWidget(overall);
  return strip;
}

// Used only when the loaded provider has no goals, and not in the activity view, which is chosen
// before this case is tested.
QWidget* GoalsListBody::buildEmpty() {
  auto* host = new QWidget;
  host->setObjectName(QStringLiteral("goalsEmpty"));
  auto* col = new QVBoxLayout(host);
  col->setContentsMargins(0, 48, 0, 48);
  col->setSpacing(8);
  col->addWidget(new IconView(kOutlinedFlag, 48, appColors().outline), 0, Qt::AlignCenter);
  QLabel* title = goalLabel(QStringLiteral("No goals yet."), TextRole::TitleMedium, appColors().onSurface, 700);
  title->setObjectName(QStringLiteral("goalsEmptyTitle"));
  col->addWidget(title, 0, Qt::AlignCenter);
  col->addWidget(goalLabel(QStringLiteral("Set a savings target and track progress."), TextRole::BodyMedium,
                           appColors().onSurfaceVariant),
                 0, Qt::AlignCenter);
  QPushButton* add = makeButton(QStringLiteral("Add goal"), ButtonVariant::Filled);
  add->setObjectName(QStringLiteral("addGoalEmpty"));
  add->setIcon(materialIcon(MaterialIcon::Add, appColors().onPrimary));
  connect(add, &QPushButton::clicked, this, [this] { openAddGoal(this); });
  col->addSpacing(8);
  col->addWidget(add, 0, Qt::AlignCenter);
  return host;
}

// The header, the summary and the tiles are made in place in the column:
// a part built apart is styled again when it moves in.
void GoalsListBody::rebuild() {
  // Own sheets are set once the body is in place, not at every level it is
  // assembled in.
  StyleSheetBatch sheets;
  // This rebuild already covers any that was requested for later, so the pending one is dropped.
  rebuildSoon_.cancel();
  // Measured before anything is built, since the header and sideways() depend on both flags.
  const int w = windowWidthOf(this);
  narrow_ = w < kNarrowWidth;
  iconsOnly_ = w < kIconsOnlyWidth;
  // The activity view keeps its own view-model across rebuilds.
  const GoalListView view = AccountListStylePref::instance().goalView();
  QPointer<GoalsAllActivity> keep;
  if (view == GoalListView::activity) keep = activity_;
  // Must leave the layout before it is cleared, or it would be discarded with the other widgets.
  // The same holds for the header below.
  if (keep) column_->removeWidget(keep);
  // The header is reused unless the icons-only state has changed, because its segment texts are
  // fixed when it is built.
  const bool keepHeader = header_ && selector_ && headerIconsOnly_ == iconsOnly_;
  if (keepHeader) column_->removeWidget(header_);
  clearLayoutLater(column_);
  column_->setSpacing(16);
  if (keepHeader) {
    // A kept header still shows the earlier choice, so the selection has to follow the preference.
    selector_->setSelected(enumName(view));
  } else {
    selector_ = nullptr;
    header_ = buildHeader();
    headerIconsOnly_ = iconsOnly_;
  }
  column_->addWidget(header_);
  // While the lists are loading the spinner takes the column. The activity view is already out of
  // the layout and would be left without a place, so it is deleted and made anew later.
  if (keep && !(provider_ && provider_->activeLoaded() && provider_->completedLoaded())) {
    keep->deleteLater();
    keep = nullptr;
  }
  if (!provider_ || !provider_->activeLoaded() || !provider_->completedLoaded()) {
    auto* spinner = new BusySpinner(28, appColors().primary);
    spinner->setObjectName(QStringLiteral("goalsLoading"));
    column_->addWidget(spinner, 0, Qt::AlignCenter);
  } else if (view == GoalListView::activity) {
    // Made only on the first switch to this view or after it was dropped. Activity is tested
    // before the empty case, so it can be opened even when there are no goals.
    if (!keep) keep = new GoalsAllActivity;
    activity_ = keep;
    column_->addWidget(keep);
  } else if (provider_->isEmpty()) {
    column_->addWidget(buildEmpty());
  } else {
    column_->addWidget(buildSummary());
    GoalsListProvider& p = *provider_;
    switch (view) {
      case GoalListView::tiles:
        column_->addWidget(new GoalsTilesView(p, column_->parentWidget()));
        break;
      case GoalListView::grouped: {
        // Choosing a grouping rebuilds the column and so replaces the very view that made the
        // call. The QPointer covers the case that the body itself is gone.
        QPointer<GoalsListBody> self(this);
        column_->addWidget(sideways(new GoalsGroupedView(p, grouping_, [self](GoalGrouping g) {
          if (self) self->setGrouping(g);
        })));
        break;
      }
      // Activity was handled above and does not get here; it is listed so that the switch names
      // each view.
      case GoalListView::table:
      case GoalListView::activity:
        column_->addWidget(sideways(new GoalsTableView(p)));
        break;
    }
    if (!p.completed().empty()) {
      auto* completed = new CompletedGoalsGroup(p);
      // The state is restored before the signal is connected, so only later changes reach the
      // handler. It is stored in the body because the group is made anew on every rebuild.
      completed->setExpanded(completedExpanded_);
      connect(completed, &CompletedGoalsGroup::expandedChanged, this, [this](bool on) { completedExpanded_ = on; });
      column_->addWidget(sideways(completed));
    }
  }
  // Takes up the spare height, so short content stays at the top.
  column_->addStretch(1);
}

}  // namespace cw
