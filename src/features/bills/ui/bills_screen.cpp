/*
 * Shows the Schedule page as a tab bar over a stack of pages, fed by one provider that the screen
 * owns. Position i means the same tab in visible_, in the bar and in the stack, so the three must
 * change together. Pages can start as empty placeholders, which ensurePage replaces when their tab
 * is opened. Provider notifications reach syncTabs, which rebuilds when the set of tabs changes or
 * a tab asked for at construction can be settled. Add clicks go through onAdd, which opens the
 * tab's form or, on Overview, a chooser that leads back to onAdd.
 */
#include "features/bills/ui/bills_screen.h"

#include <QHash>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "shared/navigation/ui/embedded_screens.h"
#include "features/bills/bills_overview_provider.h"
#include "features/bills/ui/add_edit_recurring_bill_screen.h"
#include "features/bills/ui/add_edit_recurring_transfer_screen.h"
#include "features/bills/ui/kind_tab/core.h"
#include "features/bills/ui/overview/core.h"
#include "features/bills/ui/overview/schedule_style.h"
#include "features/income/ui/open_add_paycheck.h"
#include "features/shell/shell_tabs.h"
#include "features/shell/ui/app_shell.h"
#include "features/shell/ui/fab_quick_add.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/floating_add_button.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

using schedule::ScheduleKind;

namespace {

// The order from left to right. wantedTabs filters this list without reordering it, and Overview
// must stay first because buildTabs falls back to position 0.
constexpr BillsTab kAllTabs[] = {BillsTab::overview, BillsTab::paychecks, BillsTab::bills, BillsTab::subscriptions,
                                 BillsTab::transfers};

// A card payment has no tab of its own and lands under Bills, so this is not an exact reverse of
// kindOf: cardPayment gives bills, and kindOf(bills) gives bill.
BillsTab tabOf(ScheduleKind kind) {
  switch (kind) {
    case ScheduleKind::paycheck: return BillsTab::paychecks;
    case ScheduleKind::bill:
    case ScheduleKind::cardPayment: return BillsTab::bills;
    case ScheduleKind::subscription: return BillsTab::subscriptions;
    case ScheduleKind::transfer: return BillsTab::transfers;
  }
  return BillsTab::overview;
}

}  // namespace

// Overview gives no value. makePage takes that as the sign to build the overview panel, so a new
// tab without a kind would get that panel too.
std::optional<ScheduleKind> kindOf(BillsTab tab) {
  switch (tab) {
    case BillsTab::paychecks: return ScheduleKind::paycheck;
    case BillsTab::bills: return ScheduleKind::bill;
    case BillsTab::subscriptions: return ScheduleKind::subscription;
    case BillsTab::transfers: return ScheduleKind::transfer;
    case BillsTab::overview: break;
  }
  return std::nullopt;
}

QString tabLabel(BillsTab tab) {
  if (const auto kind = kindOf(tab)) return schedule::kindLabel(*kind);
  return QStringLiteral("Overview");
}

QString addLabel(BillsTab tab) {
  switch (tab) {
    case BillsTab::overview: return QStringLiteral("Add...");
    case BillsTab::paychecks: return QStringLiteral("Add paycheck");
    case BillsTab::bills: return QStringLiteral("Add bill");
    case BillsTab::subscriptions: return QStringLiteral("Add subscription");
    case BillsTab::transfers: return QStringLiteral("Add scheduled transfer");
  }
  // Reached only with a value outside the enum; the switch covers every tab.
  return {};
}

// Both add buttons, the bar and the stack are made before buildTabs runs, because it ends in
// updateAddControl, which uses them without null checks. The provider listener is added after that
// first build, so syncTabs has a finished set of tabs to compare with.
BillsScreen::BillsScreen(BillsTab initial, QWidget* parent)
    : QWidget(parent), provider_(std::make_unique<BillsOverviewProvider>()) {
  setObjectName(QStringLiteral("BillsScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  barAdd_ = makeButton(addLabel(BillsTab::overview), ButtonVariant::Filled);
  barAdd_->setObjectName(QStringLiteral("billsAddButton"));
  barAdd_->setIcon(materialIcon(MaterialIcon::Add, appColors().onPrimary));
  QPointer<BillsScreen> self(this);
  connect(barAdd_, &QPushButton::clicked, this, [self] {
    if (self) self->onAdd(self->current());
  });
  auto* barEnd = new QWidget;
  auto* barEndLine = new QHBoxLayout(barEnd);
  barEndLine->setContentsMargins(0, 0, 12, 0);
  barEndLine->addWidget(barAdd_);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Schedule"), false, {barEnd}));
  // Made in its place: with a sheet of its own it is styled again at each
  // move to another parent.
  tabBar_ = new QTabBar(this);
  tabBar_->setObjectName(QStringLiteral("billsTabs"));
  tabBar_->setDrawBase(false);
  const ColorScheme& c = appColors();
  tabBar_->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 10px 16px; border: none; background: transparent; color: %1; }"
                                        "QTabBar::tab:selected { color: %2; border-bottom: 3px solid %2; }")
                             .arg(cssColor(c.onSurfaceVariant), cssColor(c.primary)));
  column->addWidget(tabBar_);
  column->addWidget(makeDivider());
  pages_ = new QStackedWidget;
  column->addWidget(pages_, 1);
  fab_ = new FloatingAddButton(this, addLabel(BillsTab::overview));
  fab_->setProperty("heroTag", QStringLiteral("bills_fab"));
  connect(fab_, &QPushButton::clicked, this, [self] {
    if (self) self->onAdd(self->current());
  });
  // The bar reports -1 when it has no tab left. The page is built before the stack turns to it, so
  // the user does not land on the empty placeholder.
  connect(tabBar_, &QTabBar::currentChanged, this, [self](int index) {
    if (!self || index < 0) return;
    self->ensurePage(index);
    self->pages_->setCurrentIndex(index);
    self->updateAddControl();
  });
  visible_ = wantedTabs();
  // Transfers can be absent here merely because nothing has been read yet. The request is kept for
  // syncTabs, and Overview is selected meanwhile.
  if (!visible_.contains(initial)) pendingInitial_ = initial;
  buildTabs(visible_.contains(initial) ? initial : BillsTab::overview);
  listener_ = provider_->addListener([self] {
    if (self) self->syncTabs();
  });
  updateAddControl();
}

// The stack is deleted by hand because members are destroyed before QWidget deletes its children:
// left to Qt, the pages would outlive the provider they listen to.
BillsScreen::~BillsScreen() {
  // Done first, so that no notification runs syncTabs while the screen is being taken down.
  provider_->removeListener(listener_);
  // The tabs listen to the provider: they go first.
  delete pages_;
  pages_ = nullptr;
  provider_->dispose();
}

// Without scheduled transfers this gives four tabs, with at least one it gives five. The answer
// can change with each provider notification.
QList<BillsTab> BillsScreen::wantedTabs() const {
  QList<BillsTab> out;
  for (BillsTab t : kAllTabs)
    if (t != BillsTab::transfers || !provider_->transfers().empty()) out.append(t);
  return out;
}

// The bar's index is read through visible_, so the two must match when this is called. An empty
// bar (index -1) counts as Overview.
BillsTab BillsScreen::current() const {
  const int i = tabBar_->currentIndex();
  return i >= 0 && i < visible_.size() ? visible_[i] : BillsTab::overview;
}

namespace {
// Marks a tab page not built yet.
constexpr char kPendingPage[] = "schedulePendingPage";
}  // namespace

// Gives null for a tab that is not shown, such as Transfers while no scheduled transfer exists.
QWidget* BillsScreen::page(BillsTab tab) {
  const qsizetype i = visible_.indexOf(tab);
  if (i < 0) return nullptr;
  ensurePage(int(i));
  return pages_->widget(int(i));
}

void BillsScreen::ensurePage(int index) {
  QWidget* pending = pages_->widget(index);
  // A built page lacks the property, which then reads as false, so calling this again for the same
  // tab changes nothing.
  if (!pending || !pending->property(kPendingPage).toBool()) return;
  QWidget* body = makePage(visible_[index]);
  // The new page goes in at the placeholder's position and pushes it up by one; taking the
  // placeholder out moves the later pages back. For index 2, the placeholder sits at 3 for a
  // moment and then tab 3 is at 3 again.
  pages_->insertWidget(index, body);
  pages_->removeWidget(pending);
  // removeWidget takes the placeholder out of the stack but does not delete it.
  pending->deleteLater();
}

// Each page is made inside the stack: moved in built, it was styled again
// widget by widget, and it is built for the stack's width at once.
QWidget* BillsScreen::makePage(BillsTab tab) {
  // The callbacks hold a guarded pointer and do nothing once the screen is gone. The add callback
  // carries the page's own tab rather than asking current(), so it opens the right form whichever
  // tab is selected.
  QPointer<BillsScreen> self(this);
  if (const auto kind = kindOf(tab)) {
    return new schedule::ScheduleKindTab(
        *provider_, *kind,
        [self, tab] {
          if (self) self->onAdd(tab);
        },
        [self](const QString& presetId) {
          if (self) pushNamedRoute(QStringLiteral("/income/presets/log"), presetId);
        },
        [self](const QString& presetId) {
          if (self)
            openScreenAdaptive(self, QStringLiteral("AddEditPaycheckPresetScreen"),
                               {{QStringLiteral("presetId"), presetId}});
        },
        pages_);
  }
  return new BillsOverviewPanel(
      *provider_,
      [self](ScheduleKind k) {
        if (self) self->openKind(k);
      },
      pages_);
}

// A hidden tab is ignored and the selection stays. Otherwise the bar's currentChanged signal does
// the rest: it builds the page, shows it and updates the add control.
void BillsScreen::goTo(BillsTab tab) {
  const qsizetype i = visible_.indexOf(tab);
  if (i >= 0) tabBar_->setCurrentIndex(int(i));
}

void BillsScreen::openKind(ScheduleKind kind) { goTo(tabOf(kind)); }

void BillsScreen::syncTabs() {
  const QList<BillsTab> wanted = wantedTabs();
  std::optional<BillsTab> asked;
  // The request is taken and cleared in one step, so it is honoured once. It must be cleared
  // before buildTabs, which builds no page while pendingInitial_ is set.
  if (pendingInitial_ && provider_->transfersLoaded()) asked = std::exchange(pendingInitial_, std::nullopt);
  // Most data changes leave the tabs alone and end here. A settled request goes on even with equal
  // tabs: if the transfers turn out to be empty, Overview still needs its page built.
  if (wanted == visible_ && !asked) return;
  // Read before visible_ is replaced, because current() looks up the bar's index in the old list.
  const BillsTab shown = asked.value_or(current());
  const QList<BillsTab> before = visible_;
  visible_ = wanted;
  buildTabs(visible_.contains(shown) ? shown : BillsTab::overview, before);
}

void BillsScreen::buildTabs(BillsTab show, const QList<BillsTab>& before) {
  // Removing and adding tabs would emit currentChanged while bar and stack are out of step. With
  // the signal blocked, this method has to build the page, turn the stack and update the add
  // control itself.
  QSignalBlocker block(tabBar_);
  while (tabBar_->count() > 0) tabBar_->removeTab(0);
  // A tab that stays keeps its page (a tab that appears or goes leaves the
  // others as they are); old pages go after this turn: one of them may be
  // what notified.
  QHash<int, QWidget*> kept;
  // Counts down so that removing a page does not shift those still to be visited. When the last
  // transfer goes, page 4 is discarded and pages 3 to 0 are kept by tab.
  for (qsizetype i = before.size() - 1; i >= 0; --i) {
    QWidget* w = pages_->widget(int(i));
    if (!w) continue;
    pages_->removeWidget(w);
    if (visible_.contains(before[i])) kept.insert(int(before[i]), w);
    else discardWidget(w);
  }
  // Clears whatever `before` did not cover; with an empty `before`, that is every page in the
  // stack.
  while (pages_->count() > 0) {
    QWidget* w = pages_->widget(0);
    pages_->removeWidget(w);
    discardWidget(w);
  }
  // Only the tab shown is built now; each other one when first opened, so
  // the Schedule does not build every kind's list to show one.
  for (BillsTab tab : visible_) {
    tabBar_->addTab(tabLabel(tab));
    QWidget* body = kept.value(int(tab), nullptr);
    if (body) {
      // Kept as it was.
    } else if (!pendingInitial_ && (tab == show || (!visible_.contains(show) && tab == BillsTab::overview))) {
      body = makePage(tab);
    } else {
      body = new QWidget;
      body->setProperty(kPendingPage, true);
    }
    pages_->addWidget(body);
  }
  // A tab that is not visible has index -1, which becomes 0, the Overview.
  const int at = int(std::max<qsizetype>(0, visible_.indexOf(show)));
  tabBar_->setCurrentIndex(at);
  // The shown tab may have kept a page not built yet.
  if (!pendingInitial_) ensurePage(at);
  pages_->setCurrentIndex(at);
  updateAddControl();
}

// From a width of 600 the button in the app bar is shown, below it the floating one: 600 gives the
// first, 599 the second. The floating button overlaps the pages, so it is raised above them. Both
// carry the same label, as a text or a tooltip.
void BillsScreen::updateAddControl() {
  const bool wide = width() >= kWideWidth;
  const QString label = addLabel(current());
  barAdd_->setText(label);
  barAdd_->setVisible(wide);
  fab_->setToolTip(label);
  fab_->setVisible(!wide);
  if (!wide) fab_->raise();
  tabBar_->setExpanding(wide);
  tabBar_->setUsesScrollButtons(!wide);
}

void BillsScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Runs when the width crosses the limit, as from 590 to 610 but not from 610 to 900. The first
  // resize has no old size (width -1); a narrow first size would look like no change without the
  // last test.
  if ((e->oldSize().width() >= kWideWidth) != (e->size().width() >= kWideWidth) || e->oldSize().width() < 0)
    updateAddControl();
}

// Overview asks for a kind and comes back here with the answer. The chooser must not offer
// Overview, or it would open itself again.
void BillsScreen::onAdd(BillsTab tab) {
  switch (tab) {
    case BillsTab::paychecks: openAddPaycheck(this); break;
    case BillsTab::bills:
      openFormAdaptive(this, [](bool asDialog) { return new AddEditRecurringBillScreen({}, asDialog); });
      break;
    case BillsTab::subscriptions: openScreenAdaptive(this, QStringLiteral("AddEditSubscriptionScreen"), {}); break;
    case BillsTab::transfers: openRecurringTransferForm(this); break;
    case BillsTab::overview: pickAddKind(); break;
  }
}

void BillsScreen::pickAddKind() {
  QPointer<BillsScreen> self(this);
  openAdaptiveSheet(
      this,
      [](bool asDialog) -> QWidget* {
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("addKindChooser"));
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(asDialog ? 24 : 0, asDialog ? 20 : 12, asDialog ? 24 : 0, asDialog ? 12 : 12);
        column->setSpacing(0);
        if (asDialog) {
          auto* heading = makeLabel(QStringLiteral("Add to schedule"), TextRole::TitleMedium);
          heading->setFont(schedule::weightedFont(TextRole::TitleMedium, QFont::DemiBold));
          column->addWidget(heading);
          column->addSpacing(8);
        }
        for (BillsTab tab : {BillsTab::paychecks, BillsTab::bills, BillsTab::subscriptions, BillsTab::transfers}) {
          // The value is taken unchecked, so the list above may hold only tabs that have a kind.
          const ScheduleKind kind = *kindOf(tab);
          ClickableRow* row = makePickerRow(
              makeIconTile(schedule::kindIcon(kind), 36, 10, schedule::withAlpha(schedule::kindColor(kind), 0.12),
                           schedule::kindColor(kind), 20),
              addLabel(tab), QString(), false);
          row->setObjectName(QStringLiteral("addKindRow"));
          // The row hands its tab to the route as a number, and the form is opened from the result
          // callback below instead of from the click.
          QObject::connect(row, &ClickableRow::clicked, row, [row, tab] {
            if (FormRoute* route = FormRoute::of(row)) route->close(int(tab));
          });
          column->addWidget(row);
        }
        if (asDialog) {
          auto* buttons = new QHBoxLayout;
          buttons->addStretch();
          auto* cancel = makeButton(QStringLiteral("Cancel"), ButtonVariant::Text);
          cancel->setObjectName(QStringLiteral("addKindCancel"));
          QObject::connect(cancel, &QPushButton::clicked, cancel, [cancel] {
            if (FormRoute* route = FormRoute::of(cancel)) route->close();
          });
          buttons->addWidget(cancel);
          column->addSpacing(8);
          column->addLayout(buttons);
        }
        return content;
      },
      [self](const QVariant& result) {
        // Cancel closes the route without a value, which arrives as an invalid QVariant and adds
        // nothing.
        if (!self || !result.isValid()) return;
        self->onAdd(BillsTab(result.toInt()));
      });
}

void registerBillsScreen() {
  ScreenRegistry::registerScreen(QStringLiteral("BillsScreen"), [](const RouteArgs&) -> QWidget* { return new BillsScreen; });
  registerScheduleForms();
  ShellServices& shell = shellServices();
  // Tabs another feature fills keep their screen.
  std::function<QWidget*(int)> previous = shell.tabScreen;
  // The earlier function is captured as a copy; reading shell.tabScreen inside the lambda would
  // make it call itself. It may be empty, and calling an empty std::function throws, hence the
  // test.
  shell.tabScreen = [previous](int tab) -> QWidget* {
    if (tab == kTabSchedule) return new BillsScreen;
    return previous ? previous(tab) : nullptr;
  };
}

void registerScheduleForms() {
  // The bill editor for other features: "bill" (a RecurringBill, edit when
  // given) and "asDialog".
  ScreenRegistry::registerScreen(QStringLiteral("AddEditRecurringBillScreen"), [](const RouteArgs& args) -> QWidget* {
    RecurringBillEditorInput input;
    if (args.has(QStringLiteral("bill"))) input.bill = args.value(QStringLiteral("bill")).value<RecurringBill>();
    return new AddEditRecurringBillScreen(std::move(input), args.value(QStringLiteral("asDialog")).toBool());
  });
  // The planned-transfer form: "transfer" (a RecurringBill) edits that one;
  // "lockedToAccountId" and "lockedToAccountName" fix its destination.
  ScreenRegistry::registerOpener(QStringLiteral("RecurringTransferForm"), [](QWidget* context, const QVariantMap& values) {
    // Keys that are absent leave their optionals empty. The presence of "lockedToAccountId" alone
    // fixes the destination, even with an empty text, because isLocked() tests only for a value.
    RecurringTransferEditorInput input;
    if (values.contains(QStringLiteral("transfer")))
      input.transfer = values.value(QStringLiteral("transfer")).value<RecurringBill>();
    if (values.contains(QStringLiteral("lockedToAccountId")))
      input.lockedToAccountId = values.value(QStringLiteral("lockedToAccountId")).toString();
    if (values.contains(QStringLiteral("lockedToAccountName")))
      input.lockedToAccountName = values.value(QStringLiteral("lockedToAccountName")).toString();
    openRecurringTransferForm(context, std::move(input));
  });
}

}  // namespace cw
