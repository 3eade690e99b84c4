/*
 * Shows one transfer as a page that is built once from the entry given to the constructor;
 * afterwards the schedule state, the menu and the goals area are what changes. For a transfer into
 * a goal account, a watch on the savings data feeds showGoals, which filters the list and replaces
 * the area's content with new tiles. The menu's actions write through the database or the schedule
 * picker, then either reread the transfer and rebuild the menu or close the page. Replies from the
 * watch, the picker and the delete dialog hold a QPointer, so one that arrives after the page is
 * gone does nothing.
 */
#include "features/transfers/ui/transfer_detail_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "shared/navigation/ui/linked_pages.h"
#include "shared/widgets/busy_link_row.h"
#include "features/transfers/transfer_logic.h"
#include "features/transfers/ui/log_transfer_screen.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/detail_rows.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Glyphs of the icon font without a name in the shared table.
constexpr auto kTransferLinkIcon = static_cast<MaterialIcon>(0xe157);
constexpr auto kTransferLinkOffIcon = static_cast<MaterialIcon>(0xe16f);

QWidget* transferDetailRow(const QString& label, const QString& value) { return makeDetailRow(label, value, 64, 6); }

// setStyleSheet replaces the label's whole sheet, so a weight set on the label beforehand would be
// lost; pass it in extra instead. The percent label does this with "font-weight: 600;". Returning
// the label lets the call sit inside addWidget.
QLabel* transferColored(QLabel* label, const QColor& color, const QString& extra = {}) {
  label->setStyleSheet(QStringLiteral("color: %1; %2").arg(cssColor(color), extra));
  return label;
}

}  // namespace

// Keeps only the goal's id; name, amounts and percent are fixed when the tile is built. Newer
// figures appear because showGoals makes new tiles, not because a tile updates itself.
GoalProgressTile::GoalProgressTile(const GoalWithProgress& goal, QWidget* parent)
    : QFrame(parent), goalId_(goal.goal.id) {
  setObjectName(QStringLiteral("goalProgressTile"));
  setCursor(Qt::PointingHandCursor);
  const ColorScheme& c = appColors();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 8, 0, 8);
  column->setSpacing(6);
  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  auto* name = new ElidedLabel(goal.goal.name);
  setTextRole(name, TextRole::BodyLarge);
  name->setStyleSheet(QStringLiteral("font-weight: 600;"));
  top->addWidget(name, 1);
  // A widget of its own holds the chevron or the spinner, so rebuildTrailing can swap it without
  // disturbing the name beside it.
  trailing_ = new QWidget;
  auto* trailing = new QHBoxLayout(trailing_);
  trailing->setContentsMargins(0, 0, 0, 0);
  top->addWidget(trailing_);
  column->addLayout(top);
  // Needs trailing_ and its layout from the lines above; opening_ is still false here, so the
  // chevron is drawn.
  rebuildTrailing();

  auto* bar = new QProgressBar;
  bar->setObjectName(QStringLiteral("goalProgressBar"));
  // The bar takes integers, so the fraction is shown in thousandths: a pct() of 0.4567 gives
  // lround(456.7) = 457 of 1000. A range of 0 to 100 would move in visibly coarser steps.
  bar->setRange(0, 1000);
  bar->setValue(static_cast<int>(std::lround(goal.pct() * 1000)));
  bar->setTextVisible(false);
  bar->setFixedHeight(8);
  bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; }"
                                    "QProgressBar::chunk { background: %2; border-radius: 4px; }")
                         .arg(cssColor(c.surfaceContainerHighest), cssColor(c.primary)));
  column->addWidget(bar);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(transferColored(makeLabel(formatCurrency(goal.currentAmount) + QStringLiteral(" of ") +
                                                  formatCurrency(goal.goal.targetAmount),
                                              TextRole::BodySmall),
                                    c.outline),
                    1);
  QLabel* pct = transferColored(makeLabel(goalPercentText(goal.pct()), TextRole::BodySmall), c.primary,
                                QStringLiteral("font-weight: 600;"));
  pct->setObjectName(QStringLiteral("goalPercent"));
  bottom->addWidget(pct);
  column->addLayout(bottom);
}

// Draws whatever opening_ says at the moment of the call, so callers change the flag first and
// call this second.
void GoalProgressTile::rebuildTrailing() {
  clearLayoutLater(trailing_->layout());
  if (opening_) trailing_->layout()->addWidget(new BusySpinner(14, appColors().primary));
  else trailing_->layout()->addWidget(new IconView(MaterialIcon::ChevronRight, 20, appColors().onSurfaceVariant));
}

// A tap counts on release and only inside the tile, so pressing, dragging off and letting go
// cancels it. The event position is relative to the tile, as rect() is.
void GoalProgressTile::mouseReleaseEvent(QMouseEvent* e) {
  QFrame::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) open();
}

// opening_ blocks a second tap from opening the goal twice and shows the spinner meanwhile. It is
// reset only by done, which is handed to openGoalPage. By then a new goals list may have replaced
// this tile, hence the QPointer check before any member is touched.
void GoalProgressTile::open() {
  if (opening_) return;
  opening_ = true;
  rebuildTrailing();
  QPointer<GoalProgressTile> self(this);
  auto done = [self] {
    if (!self) return;
    self->opening_ = false;
    self->rebuildTrailing();
  };
  // When opening fails, openGoalPage cannot be relied on to call done, so it is called here;
  // otherwise the tile would keep its spinner and ignore further taps. Running done twice is
  // harmless, as it only sets the flag and redraws.
  if (!runReportingErrors(this, QStringLiteral("Error opening goal"), [&] { openGoalPage(this, goalId_, done); }))
    done();
}

// The entry is moved into entry_, so scheduleId_ has to be read from the member and not from the
// emptied parameter. This works because entry_ is declared before scheduleId_ in the class, and
// members are initialised in declaration order.
TransferDetailScreen::TransferDetailScreen(TransferWithAccounts entry, QWidget* parent)
    : QWidget(parent), entry_(std::move(entry)), scheduleId_(entry_.transfer.sourceRecurringBillId) {
  setObjectName(QStringLiteral("TransferDetailScreen"));
  const ColorScheme& c = appColors();
  const BankTransfer& t = entry_.transfer;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  QToolButton* more = makeIconButton(MaterialIcon::MoreVert, QStringLiteral("More"));
  more->setObjectName(QStringLiteral("transferMenuButton"));
  // The page is the menu's parent because QToolButton::setMenu does not take ownership.
  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("transferMenu"));
  more->setMenu(menu_);
  // InstantPopup opens the menu on press with no action of the button's own; the style sheet below
  // hides the arrow Qt would draw next to the icon.
  more->setPopupMode(QToolButton::InstantPopup);
  more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
  outer->addWidget(makeScreenAppBar(this, QStringLiteral("Transfer Detail"), true, {more}));
  // Reads entry_ and scheduleId_ and fills menu_, so all three must be set by now.
  rebuildMenu();

  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(20, 16, 20, 24);
  column->setSpacing(8);

  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  QLabel* route = makeWrappedLabel(entry_.fromAccountName + QStringLiteral(" -> ") + entry_.toAccountName,
                                   TextRole::TitleMedium);
  route->setObjectName(QStringLiteral("transferRoute"));
  route->setStyleSheet(QStringLiteral("font-weight: 700;"));
  names->addWidget(route);
  QLabel* kind = transferColored(makeLabel(transferKindLabel(entry_.toIsGoalAccount), TextRole::BodySmall), c.outline);
  kind->setObjectName(QStringLiteral("transferKind"));
  names->addWidget(kind);
  header->addLayout(names, 1);
  QLabel* amount = makeLabel(formatCurrency(t.amount), TextRole::HeadlineSmall);
  amount->setObjectName(QStringLiteral("transferAmount"));
  amount->setStyleSheet(QStringLiteral("font-weight: 700;"));
  header->addWidget(amount, 0, Qt::AlignTop);
  column->addLayout(header);
  column->addSpacing(4);
  column->addWidget(makeDivider());

  column->addWidget(transferDetailRow(QStringLiteral("Date"), formatDate(t.transferDate)));
  column->addWidget(transferDetailRow(QStringLiteral("From"), entry_.fromAccountName));
  column->addWidget(transferDetailRow(QStringLiteral("To"), entry_.toAccountName));
  // Missing notes and empty notes are treated alike: no row at all.
  if (t.notes && !t.notes->isEmpty()) column->addWidget(transferDetailRow(QStringLiteral("Notes"), *t.notes));

  if (entry_.toIsGoalAccount) {
    column->addWidget(makeDivider());
    const QString toName = entry_.toAccountName;
    // The row hands in a done callback, which is passed on to the opened page's result handler. It
    // is called whatever the result is, since nothing on this page depends on it.
    auto* link = new BusyLinkRow(MaterialIcon::Savings,
                                 QStringLiteral("Go to ") + toName + QStringLiteral(" goals"),
                                 [this](std::function<void()> done) {
                                   openFormAsPage(
                                       this,
                                       [](bool) {
                                         return ScreenRegistry::buildScreen(
                                             QStringLiteral("GoalsScreen"),
                                             {{QStringLiteral("title"), QStringLiteral("Savings Analysis")}});
                                       },
                                       [done](const QVariant&) { done(); });
                                 });
    link->setObjectName(QStringLiteral("transferGoalsLink"));
    column->addWidget(link);
    column->addSpacing(4);
    column->addWidget(makeSectionLabel(QStringLiteral("SAVINGS GOALS")));
    auto* goals = new QWidget;
    // Set only for goal accounts, so it stays null on other pages and showGoals returns early
    // there. It has to exist before the watch below starts, because a list delivered straight away
    // is drawn into it.
    goalsSlot_ = new QVBoxLayout(goals);
    goalsSlot_->setContentsMargins(0, 0, 0, 0);
    goalsSlot_->setSpacing(4);
    auto* waiting = new QProgressBar;
    waiting->setObjectName(QStringLiteral("goalsLoading"));
    // Equal minimum and maximum turn a QProgressBar into a moving busy bar. It stays until
    // showGoals clears the slot.
    waiting->setRange(0, 0);
    waiting->setTextVisible(false);
    waiting->setFixedHeight(3);
    goalsSlot_->addWidget(waiting);
    column->addWidget(goals);
    if (AppSession* session = AppSession::current()) {
      QPointer<TransferDetailScreen> self(this);
      try {
        // The watch is held in a member, so it lives as long as the page; a local handle would be
        // destroyed at the end of this block.
        goalsWatch_ = savingsDao(session->database())
                          .watchGoalsWithProgress({}, [self](const std::vector<GoalWithProgress>& list) {
                            if (self) self->showGoals(list);
                          });
      } catch (const std::exception&) {
        // Treated as no goals, as a failing stream is.
        showGoals({});
      }
    }
  }
  column->addStretch(1);
  outer->addWidget(makeScrollArea(body), 1);
}

TransferDetailScreen::~TransferDetailScreen() = default;

// Replaces the whole area on each call, whether it holds the busy bar, the empty text or older
// tiles. With three goals of which two belong to the destination account, two tiles are made, in
// the order of the list given.
void TransferDetailScreen::showGoals(const std::vector<GoalWithProgress>& goals) {
  if (!goalsSlot_) return;
  clearLayoutLater(goalsSlot_);
  // These pointers refer into the caller's vector and are valid only during this call; do not
  // store them. Each tile takes what it needs in its constructor.
  std::vector<const GoalWithProgress*> mine;
  for (const GoalWithProgress& g : goals)
    if (g.goal.goalAccountId == entry_.transfer.toAccountId) mine.push_back(&g);
  if (mine.empty()) {
    QLabel* none = makeLabel(QStringLiteral("No goals linked to this account yet."), TextRole::BodyMedium, true);
    none->setObjectName(QStringLiteral("goalsEmpty"));
    goalsSlot_->addWidget(none);
    return;
  }
  for (const GoalWithProgress* g : mine) goalsSlot_->addWidget(new GoalProgressTile(*g));
}

// Builds the menu anew from scheduleId_. A linked transfer gets the unlink entry, an unlinked one
// gets the link entry if a picker is registered, and one with an empty expenseId gets neither. The
// delete entry is added in every case. QMenu::clear deletes the actions the menu owns, so the
// connections are made again each time.
void TransferDetailScreen::rebuildMenu() {
  menu_->clear();
  const ColorScheme& c = appColors();
  const bool linked = scheduleId_.has_value();
  // Linking needs the schedule picker; until it is there only unlinking is offered.
  const bool canLink = static_cast<bool>(transferScreenServices().showScheduleForTransferPicker);
  if (!entry_.transfer.expenseId.isEmpty() && (linked || canLink)) {
    QAction* a = menu_->addAction(
        materialIcon(linked ? kTransferLinkOffIcon : kTransferLinkIcon, c.onSurface),
        linked ? QStringLiteral("Unlink from schedule") : QStringLiteral("Link to scheduled transfer"));
    connect(a, &QAction::triggered, this, &TransferDetailScreen::toggleScheduleLink);
  }
  QAction* del = menu_->addAction(materialIcon(MaterialIcon::Delete, c.error), QStringLiteral("Delete Transfer"));
  del->setObjectName(QStringLiteral("deleteTransfer"));
  connect(del, &QAction::triggered, this, [this] { deleteTransfer(); });
}

// Reads the live menu, so the result matches the last rebuildMenu: for a linked transfer with an
// expenseId, "Unlink from schedule" and then "Delete Transfer".
QStringList TransferDetailScreen::menuEntries() const {
  QStringList out;
  for (const QAction* a : menu_->actions())
    if (a->isVisible() && !a->isSeparator()) out << a->text();
  return out;
}

// Refreshes only the schedule id; the accounts, amount and notes in entry_ stay as they were. A
// transfer that is no longer found counts as unlinked. If the read throws, the assignment is
// skipped, the old id remains and the menu is rebuilt from it.
void TransferDetailScreen::reloadSchedule() {
  AppSession* session = AppSession::current();
  if (!session) return;
  runReportingErrors(this, QStringLiteral("Error loading transfer"), [&] {
    const auto reloaded = transfersDao(session->database()).getTransferById(entry_.transfer.id);
    scheduleId_ = reloaded ? reloaded->sourceRecurringBillId : std::nullopt;
  });
  rebuildMenu();
}

// scheduleId_ decides the direction. Linking hands over to the picker and ends later, in its
// callback; unlinking is done at once, and the menu changes only if it succeeded.
void TransferDetailScreen::toggleScheduleLink() {
  AppSession* session = AppSession::current();
  if (!session) return;
  if (!scheduleId_) {
    const auto& picker = transferScreenServices().showScheduleForTransferPicker;
    // Checked here as well as in rebuildMenu, because this method is public and can be called
    // without the menu entry being there.
    if (!picker) return;
    QPointer<TransferDetailScreen> self(this);
    picker(this, entry_.transfer, [self] {
      if (self) self->reloadSchedule();
    });
    return;
  }
  // A failed unlink is said; the page keeps its state.
  if (runReportingErrors(this, QStringLiteral("Error unlinking transfer"),
                         [&] { transfersDao(session->database()).unlinkFromSchedule(entry_.transfer.id); }))
    reloadSchedule();
}

// Returns the dialog right away; the deletion runs in the callback once the user has answered. The
// session is looked up at that point and not when the dialog opens, since it may have ended in
// between.
ModalOverlay* TransferDetailScreen::deleteTransfer() {
  QPointer<TransferDetailScreen> self(this);
  const QString id = entry_.transfer.id;
  return showConfirmDialog(this, QStringLiteral("Delete Transfer?"),
                           transferDeleteMessage(entry_.fromAccountName, entry_.toAccountName),
                           QStringLiteral("Delete"), [self, id](bool confirmed) {
                             AppSession* session = AppSession::current();
                             if (!confirmed || !self || !session) return;
                             // A failed delete is said and the page stays open.
                             const bool ok = runReportingErrors(self, QStringLiteral("Error deleting transfer"), [&] {
                               transfersDao(session->database()).softDeleteTransfer(id);
                             });
                             // self is tested again because the database call and its error
                             // reporting ran since the first test and could have led to the page
                             // being destroyed.
                             if (ok && self) closeScreen(self);
                           });
}

}  // namespace cw
