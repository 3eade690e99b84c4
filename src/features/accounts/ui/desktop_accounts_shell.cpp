/*
 * Builds the accounts workspace: a sidebar, a nested navigator whose root page holds the selected
 * section's panel, and an add button floating over the frame. Control comes in through the sidebar
 * callback, the scope's hooks or a posted navigation request and goes on to onSelect or push,
 * which both pop the navigator back to its root page first. The button's visibility is worked out
 * again from the section, the page depth, the data counts and the scope's fabVisible notifier
 * whenever one of these reports a change. Lists below the root page feed that notifier through
 * their scroll ranges. Follow-up steps such as opening a form wait one event loop turn after a
 * section change.
 */
#include "features/accounts/ui/desktop_accounts_shell.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "shared/navigation/ui/app_navigator.h"
#include "shared/navigation/ui/embedded_screens.h"
#include "shared/navigation/ui/screen_registry.h"
#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "features/accounts/accounts_hub_provider.h"
#include "features/accounts/ui/account_page/account_page.h"
#include "features/accounts/ui/accounts_nav.h"
#include "features/accounts/ui/add_edit_bank_account_screen.h"
#include "features/accounts/ui/components/accounts_overview_panel.h"
#include "features/accounts/ui/components/accounts_sidebar.h"
#include "features/accounts/ui/components/bank_accounts_panel.h"
#include "features/accounts/ui/components/credit_cards_panel.h"
#include "features/accounts/ui/components/rewards_panel.h"
#include "shared/widgets/choice_sheet.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/input_behaviour.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"

namespace cw {

// The notifiers are children of the scope and die with it, so code that outlives a workspace has
// to hold them through a QPointer. Adding the child to the layout makes the scope its parent, and
// that parent chain is what maybeOf walks.
AccountsShellScope::AccountsShellScope(QWidget* child, Hooks hooks, QWidget* parent)
    : QWidget(parent),
      hooks_(std::move(hooks)),
      focusedCard_(new OptionalTextNotifier(this)),
      fabVisible_(new BoolNotifier(true, this)),
      openAccountId_(new OptionalTextNotifier(this)) {
  setObjectName(QStringLiteral("accountsShellScope"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (child) column->addWidget(child);
}

void AccountsShellScope::select(AccountSection section, bool openAdd) const {
  if (hooks_.select) hooks_.select(section, openAdd);
}

// Takes over the page in both cases. Without a push hook the page is deleted and onClosed runs at
// once, so a caller waiting for the close still gets its callback.
void AccountsShellScope::push(QWidget* page, std::function<void()> onClosed) const {
  if (hooks_.push) {
    hooks_.push(page, std::move(onClosed));
    return;
  }
  delete page;
  if (onClosed) onClosed();
}

// The walk starts at the context itself, so a scope passed in finds itself, and with nested scopes
// the nearest one wins. A null context gives null.
AccountsShellScope* AccountsShellScope::maybeOf(const QWidget* context) {
  for (const QWidget* w = context; w; w = w->parentWidget())
    if (auto* scope = qobject_cast<AccountsShellScope*>(const_cast<QWidget*>(w))) return scope;
  return nullptr;
}

BoolNotifier* AccountsShellScope::fabNotifierOf(const QWidget* context) {
  AccountsShellScope* scope = maybeOf(context);
  return scope ? scope->fabVisible() : nullptr;
}

OptionalTextNotifier* AccountsShellScope::focusedCardNotifier(const QWidget* context) {
  AccountsShellScope* scope = maybeOf(context);
  return scope ? scope->focusedCard() : nullptr;
}

// The notifier is held by QPointer because the workspace may be gone by the time `done` is called;
// restoring is then a no-op. The value read at the start is what returns, so a button that was
// already hidden stays hidden.
void withShellFabHiddenAsync(const QWidget* context, const std::function<void(std::function<void()> done)>& action) {
  QPointer<BoolNotifier> notifier = AccountsShellScope::fabNotifierOf(context);
  const bool previous = notifier ? notifier->value() : true;
  if (notifier) notifier->set(false);
  // The flag is shared because the lambda is copied into the action's std::function; a plain bool
  // would be counted per copy, and a second call could overwrite a newer state of the button.
  auto restored = std::make_shared<bool>(false);
  auto restore = [notifier, previous, restored] {
    if (*restored) return;
    *restored = true;
    if (notifier) notifier->set(previous);
  };
  try {
    action(restore);
  } catch (...) {
    // Does nothing when the action had already called `done` before it threw.
    restore();
    throw;
  }
}

// ---------------------------------------------------------------------------

namespace {

constexpr int kShellFabMargin = 24;
constexpr int kListMinViewport = 200;
constexpr int kListEndSlack = 60;
constexpr char kWatchedProperty[] = "cwShellListWatched";
constexpr char kTreeWatchedProperty[] = "cwShellTreeWatched";

// These sections' bodies come from their own features; until one registers,
// a placeholder without a back control (it is the workspace's root page).
QWidget* featureBody(const QString& screen) {
  if (ScreenRegistry::hasScreen(screen)) return ScreenRegistry::buildScreen(screen, {});
  return makePlaceholderPage(QString(), screen, false);
}

QWidget* sectionBody(AccountSection section, AccountsHubProvider* hub) {
  switch (section) {
    case AccountSection::overview:
      return new AccountsOverviewPanel(hub);
    case AccountSection::rewards:
      return new RewardsPanel(hub);
    case AccountSection::bankAccounts:
      return new BankAccountsPanel;
    case AccountSection::creditCards:
      return new CreditCardsPanel;
    case AccountSection::investments:
      return featureBody(QStringLiteral("InvestmentsInlineBody"));
    case AccountSection::loans:
      return featureBody(QStringLiteral("LoansInlineBody"));
    case AccountSection::savingsGoals:
      return featureBody(QStringLiteral("GoalsInlineBody"));
  }
  // Reached only for a value outside the enum; buildPanel adds the result to a layout and so needs
  // a widget in every case.
  return new QWidget;
}

// Takes the widget off the screen and out of its parent at once, but deletes it only on a later
// event loop turn. The sidebar needs this: its own section callback leads to buildSidebar, which
// drops the very sidebar whose code is still running.
void dropShellWidget(QWidget* w) {
  if (!w) return;
  w->hide();
  w->setParent(nullptr);
  w->deleteLater();
}

}  // namespace

QString DesktopAccountsShell::addLabel(AccountSection section) {
  switch (section) {
    case AccountSection::bankAccounts:
      return QStringLiteral("New Bank Account");
    case AccountSection::creditCards:
      return QStringLiteral("New Credit Card");
    case AccountSection::investments:
      return QStringLiteral("New Investment");
    case AccountSection::loans:
      return QStringLiteral("New Loan");
    case AccountSection::savingsGoals:
      return QStringLiteral("New Goal");
    case AccountSection::overview:
    case AccountSection::rewards:
      break;
  }
  return {};
}

DesktopAccountsShell::DesktopAccountsShell(AccountSection initialSection, bool standalone, QWidget* parent)
    : QWidget(parent), selected_(initialSection), standalone_(standalone) {
  setObjectName(QStringLiteral("DesktopAccountsShell"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  AppSession* session = AppSession::current();
  // Leaving here keeps hub_, scope_, nav_, root_ and fab_ null, which is why the other methods
  // test them before use.
  if (!session) return;  // nothing to show without an open session
  AppDatabase& db = session->database();

  hub_ = new AccountsHubProvider(db, this);
  // The hub's data decides whether a section counts as empty, and so whether the button shows; new
  // data can also bring new lists to watch.
  connect(hub_, &AccountsHubProvider::changed, this, [this] {
    refreshFab();
    queueScrollAreaWatch();
  });

  frame_ = new QWidget;
  frame_->setObjectName(QStringLiteral("accountsShellFrame"));
  auto* row = new QHBoxLayout(frame_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // Tab goes through the workspace, then the sidebar, then whatever
  // follows the whole shell (the app's rail).
  setFocusRegion(frame_, FocusRegion::block);
  sidebarSlot_ = new QWidget;
  setFocusRegion(sidebarSlot_, FocusRegion::afterContent);
  sidebarSlot_->setFixedWidth(AccountsSidebar::kWidth);
  auto* slotColumn = new QVBoxLayout(sidebarSlot_);
  slotColumn->setContentsMargins(0, 0, 0, 0);
  row->addWidget(sidebarSlot_);
  auto* divider = new QFrame;
  divider->setObjectName(QStringLiteral("accountsShellDivider"));
  divider->setFixedWidth(1);
  divider->setStyleSheet(QStringLiteral("background:%1;").arg(cssColor(appColors().outlineVariant)));
  row->addWidget(divider);
  nav_ = new AppNavigator;
  nav_->setObjectName(QStringLiteral("accountsWorkspace"));
  row->addWidget(nav_, 1);

  // The scope wraps the whole frame, so the sidebar, the panels and the pushed pages can all reach
  // these hooks through their ancestors.
  scope_ = new AccountsShellScope(
      frame_, {.select = [this](AccountSection s, bool openAdd) { select(s, openAdd); },
               .push = [this](QWidget* page, std::function<void()> onClosed) { push(page, std::move(onClosed)); }});
  outer->addWidget(scope_);
  connect(scope_->fabVisible(), &BoolNotifier::changed, this, [this] { refreshFab(); });
  // The sidebar takes the open account as a constructor argument, so a new value means a new
  // sidebar.
  connect(scope_->openAccountId(), &OptionalTextNotifier::changed, this, [this] { buildSidebar(); });

  // A child of the frame but not in its row layout, so that it can float above the workspace.
  // Nothing moves it by itself: the event filter below calls placeFab on each resize of the frame.
  fab_ = new QPushButton(frame_);
  fab_->setObjectName(QStringLiteral("desktop_shell_fab"));
  fab_->setIcon(materialIcon(MaterialIcon::Add, appColors().onPrimaryContainer));
  fab_->setIconSize(QSize(22, 22));
  fab_->setMinimumHeight(52);
  fab_->setCursor(Qt::PointingHandCursor);
  fab_->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border-radius:16px;padding:0 20px;"
                                     "font-weight:600;}")
                          .arg(cssColor(appColors().primaryContainer), cssColor(appColors().onPrimaryContainer)));
  connect(fab_, &QPushButton::clicked, this, [this] { doAdd(fab_); });
  frame_->installEventFilter(this);

  // The workspace root page does not count: depth is the pages above it.
  root_ = new QWidget;
  root_->setObjectName(QStringLiteral("accountsWorkspaceRoot"));
  auto* rootColumn = new QVBoxLayout(root_);
  rootColumn->setContentsMargins(0, 0, 0, 0);
  nav_->push(root_, RouteSettings{QStringLiteral("/"), {}});
  // Connected after the root page is pushed, so that push is not reported. With the root and two
  // pages the navigator's depth is 3 and the shell's is 2; an empty navigator is held at 0.
  connect(nav_, &AppNavigator::routesChanged, this,
          [this] { onDepthChanged(std::max(0, nav_->depth() - 1)); });

  // fabShown adds up active and completed goals, so each list has its own subscription and count.
  // Both callbacks capture this and are cancelled in the destructor.
  goalsSub_ = savingsDao(db).watchActiveGoals([this](const std::vector<FinanceGoal>& goals) {
    goalCount_ = static_cast<int>(goals.size());
    refreshFab();
  });
  completedGoalsSub_ = savingsDao(db).watchCompletedGoals([this](const std::vector<FinanceGoal>& goals) {
    completedGoalCount_ = static_cast<int>(goals.size());
    refreshFab();
  });

  buildSidebar();
  buildPanel();
  refreshFab();

  // Only the tab listens; a standalone shell open at the same time would otherwise take requests
  // meant for it.
  if (!standalone_) connect(&accountsNavRequests(), &AccountsNavRequests::changed, this, [this] { onNavRequest(); });
}

DesktopAccountsShell::~DesktopAccountsShell() {
  goalsSub_.cancel();
  completedGoalsSub_.cancel();
  if (hub_) hub_->dispose();
}

// Only the first show counts; later ones neither place the button nor look for a request again.
void DesktopAccountsShell::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (firstShown_) return;
  firstShown_ = true;
  placeFab();
  // A request posted before this shell existed is consumed once it is laid out.
  if (!standalone_ && hub_) QTimer::singleShot(0, this, [this] { onNavRequest(); });
}

// Observes only: every event goes on to the base class, which does not consume it. A widget
// reported by ChildAdded may still be under construction, so here it is merely asked whether it is
// a widget, and the search through it is queued for the next turn.
bool DesktopAccountsShell::eventFilter(QObject* watched, QEvent* event) {
  if (watched == frame_ && event->type() == QEvent::Resize) placeFab();
  if (auto* area = qobject_cast<QAbstractScrollArea*>(watched);
      area && event->type() == QEvent::Resize && area->property(kWatchedProperty).toBool())
    onListDimensions(area);
  // A section's list often arrives on its own read after the hub's: a widget added anywhere
  // above the lists is looked through again.
  if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child()->isWidgetType() &&
      watched->property(kTreeWatchedProperty).toBool())
    queueScrollAreaWatch();
  return QWidget::eventFilter(watched, event);
}

void DesktopAccountsShell::keyPressEvent(QKeyEvent* event) {
  // The keypad flag is masked out, so a key that carries only that flag still counts as pressed
  // without modifiers.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (standalone_ && plain && event->key() == Qt::Key_Escape && pageDepth_ == 0 &&
      ModalOverlay::shownOverlays(window()).isEmpty()) {
    event->accept();
    closeScreen(this);
    return;
  }
  QWidget::keyPressEvent(event);
}

// Section, open account and back row are fixed when a sidebar is made, so a change of selection
// replaces the whole widget. scope_ must exist before the first call.
void DesktopAccountsShell::buildSidebar() {
  if (!sidebarSlot_) return;
  dropShellWidget(sidebar_);
  QPointer<DesktopAccountsShell> self(this);
  sidebar_ = new AccountsSidebar(
      hub_, selected_, standalone_, scope_->openAccountId()->value(),
      [self](AccountSection s) {
        if (self) self->onSelect(s);
      },
      [self] {
        if (self) closeScreen(self);
      },
      sidebarSlot_);  // made in its slot: a sidebar built apart is styled again when moved in
  sidebarSlot_->layout()->addWidget(sidebar_);
}

void DesktopAccountsShell::buildPanel() {
  if (!root_) return;
  dropShellWidget(panel_);
  panel_ = sectionBody(selected_, hub_);
  root_->layout()->addWidget(panel_);
  // The new panel's lists carry no watch mark yet.
  queueScrollAreaWatch();
}

// The button needs the root page on top, a scope that allows it and a section that already holds
// something. Overview and rewards have no add action and never show it.
bool DesktopAccountsShell::fabShown() const {
  if (!hub_ || !scope_->fabVisible()->value() || pageDepth_ != 0) return false;
  switch (selected_) {
    case AccountSection::overview:
    case AccountSection::rewards:
      return false;
    case AccountSection::bankAccounts:
      return !hub_->banks().empty();
    case AccountSection::creditCards:
      return !hub_->cards().empty();
    case AccountSection::investments:
      return !hub_->investments().empty();
    case AccountSection::loans:
      // Loans in either direction count: no loans and one given loan make 1, and the button shows.
      return hub_->loans().size() + hub_->loansGiven().size() >= 1;
    case AccountSection::savingsGoals:
      return goalCount_ + completedGoalCount_ >= 1;
  }
  return false;
}

void DesktopAccountsShell::refreshFab() {
  if (!fab_) return;
  fab_->setText(QStringLiteral(" ") + addLabel(selected_));
  fab_->setVisible(fabShown());
  // The label sets the button's width, so a new text also moves its left edge.
  placeFab();
}

void DesktopAccountsShell::placeFab() {
  if (!fab_ || !frame_) return;
  // Sized first, because the position is reckoned from the bottom right corner. In a frame of 1000
  // by 700 a button of 180 by 52 lands at x = 1000 - 180 - 24 = 796 and y = 700 - 52 - 24 = 624.
  fab_->adjustSize();
  fab_->move(frame_->width() - fab_->width() - kShellFabMargin, frame_->height() - fab_->height() - kShellFabMargin);
  fab_->raise();
}

void DesktopAccountsShell::onDepthChanged(int depth) {
  // Stored before the notifiers are set: they call refreshFab synchronously, and with the old
  // depth the button could show over the page just opened.
  pageDepth_ = depth;
  // Undoes a hide left by a list near its end, so the button is not still held back when the page
  // closes.
  if (depth > 0) scope_->fabVisible()->set(true);
  // Back on the root page no account is open. The test spares a sidebar rebuild, since the
  // notifier signals even when the value stays the same.
  if (depth == 0 && scope_->openAccountId()->value()) scope_->openAccountId()->set(std::nullopt);
  refreshFab();
}

void DesktopAccountsShell::popToRoot() {
  // Page by page: dialogs open over the window are not the workspace's to close.
  while (nav_ && nav_->depth() > 1) nav_->pop();
}

// Pages go first, while selected_ still names the old section, because popping runs
// onDepthChanged. The panel is rebuilt even when the same section is chosen again, and the button
// is allowed again in case the old section's list had hidden it.
void DesktopAccountsShell::onSelect(AccountSection section) {
  popToRoot();
  selected_ = section;
  buildSidebar();
  buildPanel();
  if (scope_) scope_->fabVisible()->set(true);
  refreshFab();
}

void DesktopAccountsShell::select(AccountSection section, bool openAdd) {
  onSelect(section);
  if (!openAdd) return;
  QPointer<DesktopAccountsShell> self(this);
  // The add action runs a turn later and reads selected_ then, so a further selection in between
  // decides which form opens. The navigator serves as context because the button is hidden in an
  // empty section.
  QTimer::singleShot(0, this, [self] {
    if (self && self->nav_) self->doAdd(self->nav_);
  });
}

void DesktopAccountsShell::push(QWidget* page, std::function<void()> onClosed) {
  if (!nav_) {
    delete page;
    if (onClosed) onClosed();
    return;
  }
  popToRoot();
  pushWatchingClose(nav_, page, std::move(onClosed));
}

void DesktopAccountsShell::onNavRequest() {
  // take() is dereferenced on the next line, so an absent request has to be ruled out first.
  if (!accountsNavRequests().value() || !hub_) return;
  AccountsNavRequest request = *accountsNavRequests().take();
  select(request.section, request.openAdd);
  std::function<QWidget*()> build = request.pageBuilder;
  // A page builder given with the request wins; otherwise both the account kind and its id are
  // needed to make an account page. With neither, the request only selects a section.
  if (!build && request.kind && request.accountId) {
    const AccountPageArgs args{*request.kind, *request.accountId, request.year, request.month, request.selectedId};
    build = [args] { return new AccountPage(args); };
  }
  if (!build) return;
  QPointer<DesktopAccountsShell> self(this);
  // The page is built inside the timer, not before it, so a shell destroyed in the meantime leaves
  // no page without an owner.
  QTimer::singleShot(0, this, [self, build] {
    if (self) self->push(build(), {});
  });
}

// Many widgets added in one turn lead to a single search.
void DesktopAccountsShell::queueScrollAreaWatch() {
  if (watchQueued_) return;
  watchQueued_ = true;
  QTimer::singleShot(0, this, [this] { watchScrollAreas(); });
}

void DesktopAccountsShell::watchScrollAreas() {
  // Cleared before the search, so a change that arrives while it runs can queue another one.
  watchQueued_ = false;
  if (!root_) return;
  watchContainers(root_);
  for (QAbstractScrollArea* area : root_->findChildren<QAbstractScrollArea*>()) {
    // The mark on the widget keeps repeated searches from connecting the same list twice, which
    // would handle each range change more than once.
    if (area->property(kWatchedProperty).toBool()) continue;
    area->setProperty(kWatchedProperty, true);
    QPointer<QAbstractScrollArea> watched(area);
    // A range change is a change of the content or viewport size; scrolling sends none.
    connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this, watched] {
      if (watched) onListDimensions(watched);
    });
    area->installEventFilter(this);
    // A list that is already laid out sends no range change of its own.
    onListDimensions(area);
  }
}

// The mark also tells eventFilter that a child added here matters. Widgets already marked are
// still descended into, because new ones may have appeared below them.
void DesktopAccountsShell::watchContainers(QWidget* w) {
  if (!w->property(kTreeWatchedProperty).toBool()) {
    w->setProperty(kTreeWatchedProperty, true);
    w->installEventFilter(this);
  }
  // The rows inside a list are not followed: a list is watched as a whole.
  for (QObject* o : w->children())
    if (o->isWidgetType() && !qobject_cast<QAbstractScrollArea*>(o)) watchContainers(static_cast<QWidget*>(o));
}

void DesktopAccountsShell::onListDimensions(QAbstractScrollArea* area) {
  if (pageDepth_ != 0 || !scope_) return;
  // A viewport of 200 or less is not judged; the button keeps its last state.
  if (area->viewport()->height() <= kListMinViewport) return;
  const QScrollBar* bar = area->verticalScrollBar();
  // With a maximum of 500 the end begins at 440, while 439 is still above it. A maximum of 60 or
  // less counts as the end at any position.
  const bool atEnd = bar->maximum() <= kListEndSlack || bar->value() >= bar->maximum() - kListEndSlack;
  // Equal values mean the button's state is the opposite of the one wanted. Setting it only then
  // avoids a refresh for every range change.
  if (scope_->fabVisible()->value() == atEnd) scope_->fabVisible()->set(!atEnd);
}

// Acts on the selected section, not on the context, which only tells the opened screen where it
// was called from. A null context does nothing.
void DesktopAccountsShell::doAdd(QWidget* context) {
  if (!context) return;
  switch (selected_) {
    case AccountSection::bankAccounts:
      openFormAdaptive(context, [](bool asDialog) -> QWidget* {
        AddEditBankAccountOptions o;
        o.asDialog = asDialog;
        return new AddEditBankAccountScreen(o);
      });
      return;
    case AccountSection::creditCards:
      openScreenAdaptive(context, QStringLiteral("AddEditCreditCardScreen"), {});
      return;
    case AccountSection::investments:
      ScreenRegistry::open(QStringLiteral("AddInvestmentAccount"), context);
      return;
    case AccountSection::loans:
      openAddLoan(context);
      return;
    case AccountSection::savingsGoals:
      openScreenAdaptive(context, QStringLiteral("AddEditGoalScreen"), {});
      return;
    case AccountSection::overview:
    case AccountSection::rewards:
      return;
  }
}

void DesktopAccountsShell::openAddLoan(QWidget* context) { ScreenRegistry::open(QStringLiteral("AddLoanChooser"), context); }

}  // namespace cw
