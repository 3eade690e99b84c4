/*
 * Builds a goal's page from a GoalPageProvider and the page's own state: the tab, the selected
 * entry and whether the info panel is open. Provider changes schedule a rebuild, while tab and
 * selection changes call rebuildBody() directly. That method replaces the whole body with a
 * spinner, a missing text, a narrow page or a wide page, so no widget is updated in place. Wide
 * pages show details in a side panel that is part of the body; narrow ones open them in sheets.
 */
#include "features/goals/ui/goal_detail_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "features/goals/goal_page_provider.h"
#include "features/goals/goals_logic.h"
#include "features/goals/ui/components/goal_actions.h"
#include "features/goals/ui/components/goal_activity_detail.h"
#include "features/goals/ui/components/goal_activity_list.h"
#include "features/goals/ui/components/goal_header_card.h"
#include "features/goals/ui/components/goal_info_panel.h"
#include "features/goals/ui/components/goal_progress_tab.h"
#include "features/goals/ui/components/goal_projection_tab.h"
#include "features/goals/ui/components/goals_grouped_view.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/sideways_scroll.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

// These strings must equal the segment ids in tabs(), whose click handler maps them back. An id
// that differs there would leave the switch without the right segment marked.
QString goalTabValue(GoalTab t) {
  switch (t) {
    case GoalTab::progress: return QStringLiteral("progress");
    case GoalTab::projection: return QStringLiteral("projection");
    case GoalTab::activity: break;
  }
  return QStringLiteral("activity");
}

// The item of the first row line with that id, scheduled lines first.
std::optional<GoalActivityItem> findItem(const GoalLedger& ledger, const QString& id) {
  // Milestone lines are passed over before their item is looked at. The result is a copy, so it
  // stays valid when the provider later replaces its ledger.
  for (const auto* lines : {&ledger.upcoming, &ledger.history})
    for (const GoalLedgerLine& l : *lines)
      if (!l.isMilestone() && l.item.id == id) return l.item;
  return std::nullopt;
}

}  // namespace

// The first body is built at once, so the page has content before the provider reports anything.
// The call to the virtual rebuildBody() is in order here: during this constructor it runs this
// class's version.
GoalDetailScreen::GoalDetailScreen(AppDatabase& db, const QString& goalId, std::optional<QString> selectedId,
                                   QWidget* parent)
    : DetailPageShell(QStringLiteral("GoalDetailScreen"), true, parent),
      provider_(std::make_unique<GoalPageProvider>(db, goalId)),
      selectedId_(std::move(selectedId)) {
  connect(provider_.get(), &GoalPageProvider::changed, this, &GoalDetailScreen::scheduleRebuild);
  rebuildBody();
}

// Runs before the members are destroyed, so the provider is still whole when it is told to stop.
GoalDetailScreen::~GoalDetailScreen() { provider_->dispose(); }

bool GoalDetailScreen::recordLoaded() const { return provider_->loaded(); }
bool GoalDetailScreen::recordPresent() const { return bool(provider_->goal()); }

// Choosing the current tab again returns early and keeps the body as it is, scroll position
// included.
void GoalDetailScreen::setTab(GoalTab tab) {
  if (tab == tab_) return;
  tab_ = tab;
  rebuildBody();
}

void GoalDetailScreen::select(const GoalActivityItem& item) {
  // The info panel has precedence in buildSidePanel(), so left open it would hide the entry just
  // chosen.
  infoOpen_ = false;
  // A second tap on the same row clears the selection and with it the side panel. The item may
  // belong to the row being tapped, so it is read before rebuildBody() replaces the rows.
  if (selectedId_ == item.id) selectedId_.reset();
  else selectedId_ = item.id;
  rebuildBody();
}

void GoalDetailScreen::clearSelection() {
  selectedId_.reset();
  rebuildBody();
}

void GoalDetailScreen::rebuildBody() {
  // Own sheets are set once the body is in place, not at every level it is
  // assembled in.
  StyleSheetBatch sheets;
  rebuildPending_ = false;
  const auto& goal = provider_->goal();
  setTitleText(goal ? goal->name : QString());
  beginBody();
  // buildWide() sets this again when it adds a panel. Clearing it first makes sidePanel() give
  // null for the other bodies and for a wide page without one.
  side_ = nullptr;
  // Without an APY there is no Projection tab to stay on.
  if (tab_ == GoalTab::projection && !provider_->apy()) tab_ = GoalTab::activity;
  QWidget* content = nullptr;
  switch (body_) {
    case Body::loading: content = spinnerBody(); break;
    case Body::missing:
      content = missingBody(QStringLiteral("This goal is no longer available."), QStringLiteral("goalMissing"));
      break;
    case Body::narrow: content = buildNarrow(); break;
    case Body::wide: content = buildWide(); break;
  }
  // For the wide and narrow pages this repeats a call the builder made early with the same widget;
  // the spinner and the missing text are handed over here.
  setBodyContent(content);
  Q_EMIT rebuilt();
}

QWidget* GoalDetailScreen::tabs() {
  std::vector<Segment> segments{{QStringLiteral("activity"), QStringLiteral("Activity"), MaterialIcon::Receipt},
                                {QStringLiteral("progress"), QStringLiteral("Progress"), MaterialIcon::BarChart}};
  // Matches the fallback in rebuildBody(), which moves tab_ off Projection when there is no APY,
  // so the selected value always has a segment.
  if (provider_->apy())
    segments.push_back({QStringLiteral("projection"), QStringLiteral("Projection"), MaterialIcon::TrendingUp});
  auto* sw = new SegmentedButton(std::move(segments));
  sw->setObjectName(QStringLiteral("goalTabs"));
  sw->setSelected(goalTabValue(tab_));
  QPointer<GoalDetailScreen> self(this);
  // An id other than the two named ones means Activity. The switch is itself part of the body that
  // setTab() replaces, so nothing may use it after that call.
  connect(sw, &SegmentedButton::chosen, this, [self](const QString& v) {
    if (!self) return;
    self->setTab(v == QLatin1String("progress")     ? GoalTab::progress
                 : v == QLatin1String("projection") ? GoalTab::projection
                                                    : GoalTab::activity);
  });
  return sw;
}

// The Progress and Projection tabs ignore both arguments and are returned for the caller to add.
// The activity ledger depends on them: wide it is returned as it is, narrow it is wrapped in a
// sideways scroll.
QWidget* GoalDetailScreen::tabBody(bool wide, QBoxLayout* into) {
  switch (tab_) {
    case GoalTab::progress: return new GoalProgressTab(*provider_);
    case GoalTab::projection: return new GoalProjectionTab(*provider_);
    case GoalTab::activity: break;
  }
  // Dereferenced without a check, so this may run only while the provider has a goal.
  const auto& goal = *provider_->goal();
  const QString empty = goalIsSagTracked(goal)
                            ? QStringLiteral("Nothing has moved ") + provider_->accountName() + QStringLiteral(" yet.")
                            : QStringLiteral("No savings entries yet. Use Pick the account to choose where "
                                             "this goal saves.");
  // With two or more goals on one account the balance column is headed as the account's; with a
  // single goal it is headed as the goal's own.
  const QString balanceTitle =
      provider_->goalsOnAccount() >= 2 ? QStringLiteral("ACCOUNT BALANCE") : QStringLiteral("GOAL BALANCE");
  QPointer<GoalDetailScreen> self(this);
  std::function<void(const GoalActivityItem&)> onTap;
  // A wide page has room for the side panel, so a tap toggles the selection. A narrow one opens
  // the entry in a sheet and leaves selectedId_ alone.
  if (wide)
    onTap = [self](const GoalActivityItem& item) {
      if (self) self->select(item);
    };
  else
    onTap = [self](const GoalActivityItem& item) {
      if (self) self->openEntrySheet(item.id);
    };
  if (wide) return new GoalActivityLedger(provider_->ledger(), goal.id, selectedId_, onTap, empty, balanceTitle);
  // The sideways scroll in place first: a built ledger moved in is restyled.
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  QWidget* scroll = makeSidewaysScroll(holder, kNarrowLedgerWidth);
  if (into) into->addWidget(scroll);
  auto* ledger = new GoalActivityLedger(provider_->ledger(), goal.id, selectedId_, onTap, empty, balanceTitle);
  // Kept at 720 pixels so the columns hold their widths; a narrower window scrolls sideways
  // instead of squeezing them.
  ledger->setFixedWidth(kNarrowLedgerWidth);
  column->addWidget(ledger);
  return into ? nullptr : scroll;
}

// Gives null when the ledger has no entry with that id, as after the entry was removed. The
// selected id may therefore outlast its entry, and callers must handle null.
QWidget* GoalDetailScreen::detail(const QString& entryId, std::function<void()> onClose) {
  std::optional<GoalActivityItem> item = findItem(provider_->ledger(), entryId);
  if (!item) return nullptr;
  const auto& goal = *provider_->goal();
  GoalActivityDetailInput in;
  in.item = std::move(*item);
  in.onClose = std::move(onClose);
  in.goalName = goal.name;
  const bool tracked = goalIsSagTracked(goal);
  if (tracked)
    if (const auto account = provider_->account()) in.distributionLabel = distributionModeLabel(account->goalDistributionMode);
  GoalPageProvider* p = provider_.get();
  in.onRemove = [p](const QString& id) { p->removeEntry(id); };
  if (tracked) in.goalsHere = provider_->goalsHere();
  // A copy of its own, because the input is moved into the detail widget below while the retag
  // callback needs the full row later. It comes from in.item since the local item has been moved
  // from.
  const GoalActivityItem row = in.item;
  in.onRetag = [p, row](const std::optional<QString>& goalId) { p->setRowTag(row, goalId); };
  return new GoalActivityDetail(std::move(in));
}

// An open info panel wins over a selected entry, and an entry shows on the Activity tab alone. The
// selection is kept on the other tabs, so its panel is back on return. Null means no panel.
QWidget* GoalDetailScreen::buildSidePanel() {
  QPointer<GoalDetailScreen> self(this);
  QWidget* panel = nullptr;
  if (infoOpen_) {
    panel = new GoalInfoPanel(
        *provider_,
        [self] {
          if (self) self->closeInfo();
        },
        [self] {
          if (self) self->onArchived();
        });
  } else if (tab_ == GoalTab::activity && selectedId_) {
    panel = detail(*selectedId_, [self] {
      if (self) self->clearSelection();
    });
  }
  if (panel) panel->setFixedWidth(kSidePanelWidth);
  return panel;
}

QWidget* GoalDetailScreen::buildWide() {
  QPointer<GoalDetailScreen> self(this);
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("goalPageWide"));
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // In place before it is filled: a built subtree moved in is restyled.
  setBodyContent(page);
  auto* list = new QWidget;
  auto* v = new QVBoxLayout(list);
  v->setContentsMargins(16, 16, 16, 24);
  v->setSpacing(12);
  // The stretch of 1 gives the list the width left over by the fixed-width panel.
  row->addWidget(makeScrollArea(list), 1);
  v->addWidget(new GoalHeaderCard(*provider_));
  v->addWidget(new GoalActions(*provider_, infoOpen_, [self] {
    if (self) self->toggleInfo();
  }));
  v->addWidget(tabs(), 0, Qt::AlignLeft);
  v->addWidget(tabBody(true));
  v->addStretch(1);
  // The divider is added only along with a panel, so a page without one has no stray line at its
  // edge.
  if (QWidget* side = buildSidePanel()) {
    row->addWidget(makeDivider(Qt::Vertical));
    row->addWidget(side);
    side_ = side;
  }
  return page;
}

QWidget* GoalDetailScreen::buildNarrow() {
  QPointer<GoalDetailScreen> self(this);
  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("goalPageNarrow"));
  auto* v = new QVBoxLayout(list);
  v->setContentsMargins(16, 8, 16, 24);
  v->setSpacing(12);
  QWidget* area = makeScrollArea(list);
  // In place before it is filled: a built subtree moved in is restyled.
  setBodyContent(area);
  v->addWidget(new GoalHeaderCard(*provider_));
  // The info state is passed as false because here the details open in a sheet over the page, not
  // as part of it.
  v->addWidget(new GoalActions(*provider_, false, [self] {
    if (self) self->openInfoSheet();
  }));
  QWidget* t = tabs();
  // The strip gets its natural width inside the scroll, so its segments stay readable when the
  // window is narrower than they are.
  v->addWidget(makeSidewaysScroll(t, t->sizeHint().width()));
  // Null means tabBody() has already put the ledger into this layout. The call must come after the
  // tabs and before the stretch, since it adds at the current end.
  if (QWidget* body = tabBody(false, v)) v->addWidget(body);
  v->addStretch(1);
  return area;
}

// Uses the same panel and provider as the wide page, but with the sheet's own callbacks for
// closing and archiving.
ModalOverlay* GoalDetailScreen::openInfoSheet() {
  return openInfoPanelSheet(QStringLiteral("goalInfoSheet"),
                            [this](std::function<void()> close, std::function<void()> archived) -> QWidget* {
                              return new GoalInfoPanel(*provider_, close, archived);
                            });
}

ModalOverlay* GoalDetailScreen::openEntrySheet(const QString& entryId) {
  QPointer<GoalDetailScreen> self(this);
  return openDetailSheet(
      QStringLiteral("goalEntrySheet"),
      [self, entryId](std::function<void()> close, std::function<void()>) -> QWidget* {
        // The goal is checked first because detail() dereferences it. An unknown entry also ends
        // in null, through detail() itself.
        if (!self || !self->provider_->goal()) return nullptr;
        return self->detail(entryId, close);
      },
      true);
}

// The workspace's sidebar marks this goal.
void GoalDetailScreen::firstShown() {
  // Outside an accounts workspace there is no scope and nothing is marked. The id set is the
  // goal's, though the slot is named for accounts.
  if (AccountsShellScope* scope = AccountsShellScope::maybeOf(this)) scope->openAccountId()->set(provider_->goalId());
}

QWidget* makeGoalDetailScreen(const QString& goalId, const std::optional<QString>& selectedId) {
  AppSession* s = AppSession::current();
  if (!s) return nullptr;
  return new GoalDetailScreen(s->database(), goalId, selectedId);
}

void registerGoalDetailScreen() {
  ScreenRegistry::registerScreen(QStringLiteral("GoalDetailScreen"), [](const RouteArgs& args) -> QWidget* {
    std::optional<QString> selected;
    // An absent argument and an empty one both read as an empty string, and either means no
    // selection.
    const QString s = args.value(QStringLiteral("selectedId")).toString();
    if (!s.isEmpty()) selected = s;
    return makeGoalDetailScreen(args.value(QStringLiteral("id")).toString(), selected);
  });
}

}  // namespace cw
