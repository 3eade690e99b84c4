/*
 * Shows a live list of bank accounts, flat or grouped by institution, with add actions on the rows
 * and a sheet for changing the order. Database watches copy their results into the tab's members
 * and request a rebuild through one shared object; the rebuild discards the content widget and
 * makes a new one from those members. A tab that is hidden inside a visible window only notes that
 * a rebuild is due and does it on its next show. Row handlers hold a guarded pointer to the tab
 * and their own copy of the account, so they depend neither on the tab's lifetime nor on the
 * current lists. The reorder sheet edits its own list and writes the ids when saved.
 */
#include "features/expenses/ui/bank_transactions_tab.h"

#include <utility>


#include <QCoreApplication>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/accounts/ui/accounts_nav.h"
#include "features/accounts/ui/add_bank_snapshot_screen.h"
#include "features/accounts/ui/add_edit_bank_account_screen.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "features/expenses/bank_tab_logic.h"
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/expenses/ui/components/ledger_icons.h"
#include "features/expenses/ui/components/tx_body.h"
#include "features/expenses/ui/recurring_detection_banner.h"
#include "features/shell/ui/fab_quick_add.h"
#include "features/transfers/ui/log_transfer_screen.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/overview_rows.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/style_sheet_batch.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Passed as the fallback when an institution's colour is parsed for a row. The leading FF is the
// alpha byte, so the stripe is opaque.
constexpr QRgb kBankStripeFallback = 0xFF1F5FBF;
// Window width in pixels from which the snapshot form opens through the adaptive opener: 700 takes
// that path, 699 pushes the named route.
constexpr int kSnapshotDialogWidth = 700;

}  // namespace

// The chip's text is also kept in chip_, so chipText() answers without searching for the chip
// widget.
TxColumnHeader::TxColumnHeader(MaterialIcon icon, const QString& title, const QString& chipText, QWidget* trailing,
                               QWidget* parent)
    : QWidget(parent), chip_(chipText) {
  setObjectName(QStringLiteral("TxColumnHeader"));
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(16, 12, 8, 8);
  h->setSpacing(8);
  h->addWidget(new IconView(icon, 20, appColors().primary));
  // The stretch of 1 gives the title the spare width, which pushes the chip and the trailing
  // button to the right edge.
  h->addWidget(makeBoldLabel(title, TextRole::TitleSmall), 1);
  h->addWidget(new MiniChip(chipText, MiniTone::mute));
  // Adding it to the layout makes the header its parent, so a trailing widget is deleted with the
  // header.
  if (trailing) h->addWidget(trailing);
}

BankEmptyState::BankEmptyState(std::function<void()> onAdd, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("BankEmptyState"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(32, 32, 32, 32);
  v->setSpacing(12);
  // This stretch and the equal one at the end share the spare height, which keeps the block
  // centred vertically.
  v->addStretch(1);
  v->addWidget(new IconView(MaterialIcon::AccountBalance, 56, appColors().outline), 0, Qt::AlignHCenter);
  QLabel* title = makeBoldLabel(QStringLiteral("No bank accounts added yet."), TextRole::TitleMedium);
  title->setAlignment(Qt::AlignCenter);
  v->addWidget(title);
  QLabel* line = makeWrappedLabel(
      QStringLiteral("Add your bank accounts to track balances and see your True Available Balance."),
      TextRole::BodyMedium, true);
  line->setAlignment(Qt::AlignCenter);
  v->addWidget(line);
  QPushButton* add = makeButton(QStringLiteral("Add Bank Account"), ButtonVariant::Filled);
  add->setObjectName(QStringLiteral("addBankAccount"));
  add->setIcon(materialIcon(MaterialIcon::Add, appColors().onPrimary));
  // The callback is moved into the handler and tested before use, because calling an empty
  // std::function throws.
  connect(add, &QPushButton::clicked, this, [onAdd = std::move(onAdd)] {
    if (onAdd) onAdd();
  });
  v->addWidget(add, 0, Qt::AlignHCenter);
  v->addStretch(1);
}

namespace {

// Builds the row's data from its arguments alone. Chips are pushed in display order: type,
// snapshot state, then the TAB mark. The type and TAB chips can be absent, but exactly one
// snapshot chip is added.
OverviewAccountRowData bankRowData(const BankAccountWithSnapshot& account,
                                   const std::optional<AccountEstimatedBalance>& estimate, bool showInstitution) {
  OverviewAccountRowData spec;
  spec.color = QColor::fromRgba(parseCategoryColor(account.institutionPrimaryColor, kBankStripeFallback));
  spec.name = account.name;
  // For example, the name "Main" with last digits "1234" becomes "Main", two spaces, four middle
  // dots and "1234".
  if (account.lastFour) spec.name += QStringLiteral("  \u00B7\u00B7\u00B7\u00B7") + *account.lastFour;
  // The joined institution name comes first, then the account's own institution text, then an
  // empty string.
  if (showInstitution) spec.subtitle = account.institutionName.value_or(account.institution.value_or(QString()));
  if (const auto type = bankTypeChipLabel(account.accountType)) spec.chips.push_back(miniChip(*type, MiniTone::mute));
  // The order of the tests matters: a missing date is handled first, so both later branches can
  // dereference it. An account with a date but no estimate takes the last branch, since a mismatch
  // can only be read from an estimate.
  if (!account.lastSnapshotDate)
    spec.chips.push_back(miniChip(QStringLiteral("No snapshot"), MiniTone::warn));
  else if (estimate && estimate->hasMismatch)
    spec.chips.push_back(
        miniChip(QStringLiteral("Unverified \u00B7 ") + formatShortDate(*account.lastSnapshotDate), MiniTone::warn));
  else
    spec.chips.push_back(miniChip(QStringLiteral("Snapshot ") + formatShortDate(*account.lastSnapshotDate), MiniTone::ok));
  if (!account.includeInTab) spec.chips.push_back(miniChip(QStringLiteral("Not in TAB"), MiniTone::mute));
  // A missing estimate is not the same as a zero one: without an estimate the row says "No balance
  // yet", while 0 is formatted as an amount in the default colour and -5 gets the error colour.
  if (!estimate) {
    spec.amount = QStringLiteral("No balance yet");
  } else {
    spec.amount = formatCurrency(estimate->estimatedBalance);
    spec.amountCaption = QStringLiteral("available");
    if (estimate->estimatedBalance < 0) spec.amountColor = appColors().error;
  }
  return spec;
}

}  // namespace

// The base class takes finished row data, so the account data and the tap and add actions are
// combined in the initialiser, before the base is constructed.
BankTxRow::BankTxRow(const BankAccountWithSnapshot& account, const std::optional<AccountEstimatedBalance>& estimate,
                     bool showInstitution, std::function<void()> onTap, std::vector<TxAddAction> entries,
                     QWidget* parent)
    : OverviewAccountRow(
          withTxActions(bankRowData(account, estimate, showInstitution), std::move(onTap), std::move(entries)), parent) {
  setObjectName(QStringLiteral("BankTxRow"));
}

// Only the list that matches byInstitution is read; the other may hold anything. Each item carries
// its database id under Qt::UserRole, so the order on screen is also the order to save.
BankReorderSheet::BankReorderSheet(bool byInstitution, std::vector<FinancialInstitution> institutions,
                                   std::vector<BankAccountWithSnapshot> accounts, QWidget* parent)
    : QWidget(parent), byInstitution_(byInstitution) {
  setObjectName(QStringLiteral("BankReorderSheet"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 8, 0, 8);
  v->setSpacing(0);
  // A band wider than the handle itself takes the drag.
  handle_ = new QWidget;
  handle_->setObjectName(QStringLiteral("reorderSheetHandle"));
  handle_->setCursor(Qt::SizeVerCursor);
  auto* band = new QVBoxLayout(handle_);
  band->setContentsMargins(0, 6, 0, 6);
  band->addWidget(makeDragHandle(), 0, Qt::AlignHCenter);
  // The handle is a plain QWidget, so its mouse events reach the sheet through eventFilter() and
  // not through a subclass.
  handle_->installEventFilter(this);
  v->addWidget(handle_);
  auto* top = new QHBoxLayout;
  top->setContentsMargins(16, 8, 8, 8);
  top->addWidget(makeBoldLabel(byInstitution ? QStringLiteral("Reorder Institutions") : QStringLiteral("Reorder Accounts"),
                               TextRole::TitleMedium),
                 1);
  spinner_ = new BusySpinner(20, appColors().primary);
  spinner_->hide();
  top->addWidget(spinner_);
  done_ = makeButton(QStringLiteral("Done"), ButtonVariant::Text);
  done_->setObjectName(QStringLiteral("reorderDone"));
  connect(done_, &QPushButton::clicked, this, &BankReorderSheet::save);
  top->addWidget(done_);
  v->addLayout(top);
  v->addWidget(makeDivider());
  list_ = new QListWidget;
  list_->setObjectName(QStringLiteral("reorderList"));
  // Rows can be dragged only within this list, and the move action relocates an item instead of
  // duplicating it, so an id appears once after a drop.
  list_->setDragDropMode(QAbstractItemView::InternalMove);
  list_->setDefaultDropAction(Qt::MoveAction);
  list_->setFrameShape(QFrame::NoFrame);
  const QColor primary = appColors().primary;
  if (byInstitution) {
    for (const FinancialInstitution& i : institutions) {
      auto* item = new QListWidgetItem(colorDotIcon(QColor::fromRgba(parseCategoryColor(i.primaryColor, primary.rgba())), 12),
                                       i.name);
      item->setData(Qt::UserRole, i.id);
      list_->addItem(item);
    }
  } else {
    for (const BankAccountWithSnapshot& a : accounts) {
      // Falls back from the chip label to the raw account type, then to an empty string.
      const QString type = bankTypeChipLabel(a.accountType).value_or(a.accountType.value_or(QString()));
      // The type goes on a second line under the name. An "other" account shows the literal word
      // "other", and an account without a type shows its name alone, with no blank second line.
      const QString label = a.accountType == QLatin1String("other") ? a.name + QStringLiteral("\nother")
                            : type.isEmpty()                        ? a.name
                                                                    : a.name + QLatin1Char('\n') + type;
      auto* item = new QListWidgetItem(label);
      item->setData(Qt::UserRole, a.id);
      list_->addItem(item);
    }
  }
  // The list takes what the sheet's height leaves; it asks for nothing itself.
  list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  v->addWidget(list_, 1);
}

// Raises the layout's minimum to the chosen height but never goes below it: with a layout minimum
// of 200, a height_ of 440 gives 440 and a height_ of 150 still gives 200. Until height_ is set,
// the default applies.
QSize BankReorderSheet::minimumSizeHint() const {
  QSize s = QWidget::minimumSizeHint();
  if (height_) s.setHeight(std::max(s.height(), *height_));
  return s;
}

QSize BankReorderSheet::sizeHint() const {
  QSize s = QWidget::sizeHint();
  if (height_) s.setHeight(*height_);
  return s;
}

// Out-of-range values are clamped, not rejected: 0.95 becomes 0.9 and 0.1 becomes 0.3. The
// fraction is kept even if no host window exists yet, and showEvent() applies it later.
void BankReorderSheet::setHeightFraction(double fraction) {
  fraction_ = std::clamp(fraction, kMinHeight, kMaxHeight);
  applyHeight();
}

void BankReorderSheet::applyHeight() {
  const QWidget* host = window();
  // window() returns the widget itself when it has no parent window. The sheet would then be
  // measured against its own height, so the call does nothing.
  if (!host || host == this) return;
  // The fraction becomes whole pixels of the host window: 0.55 of an 800 pixel window is 440.
  height_ = int(std::lround(fraction_ * host->height()));
  // Tells the parent layout that the size hints have changed, since both hints depend on height_.
  updateGeometry();
  // The overlay places its surface again on a layout request of its content
  // (posted: when first shown, the overlay is not watching yet).
  QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

// The host window is known for certain only once the sheet is shown in it, so the pixel height is
// worked out here and again on each later show.
void BankReorderSheet::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  applyHeight();
}

// Runs the handle's drag: a left press starts it, moves resize the sheet and a release ends it.
// Events used for the drag are consumed; the rest go on to the base class.
bool BankReorderSheet::eventFilter(QObject* watched, QEvent* e) {
  if (watched != handle_) return QWidget::eventFilter(watched, e);
  const QWidget* host = window();
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() != Qt::LeftButton) break;
      // Global coordinates are needed because the handle moves as the sheet is resized, which
      // would shift a position measured within it.
      dragFrom_ = m->globalPosition().y();
      // Moves are measured from the press and from this starting fraction, not from the previous
      // move. Rounding therefore doesn't add up, and after overshooting a limit the sheet follows
      // the pointer again once it comes back into range.
      dragFraction_ = fraction_;
      return true;
    }
    case QEvent::MouseMove:
      if (dragFrom_ && host && host->height() > 0) {
        // Dragging up makes the sheet taller.
        const double dy = static_cast<QMouseEvent*>(e)->globalPosition().y() - *dragFrom_;
        // In an 800 pixel window, a drag from 0.55 that goes up 80 pixels has dy = -80, so the
        // result is 0.55 + 0.1 = 0.65, or 520 pixels. The check for a positive host height guards
        // this division.
        setHeightFraction(dragFraction_ - dy / host->height());
        return true;
      }
      break;
    case QEvent::MouseButtonRelease:
      if (dragFrom_) {
        // An empty dragFrom_ means no drag is running, so later moves fall through to the base
        // class.
        dragFrom_.reset();
        return true;
      }
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, e);
}

// Reads the ids from top to bottom as the list stands now, including moves that are not yet saved.
QStringList BankReorderSheet::orderedIds() const {
  QStringList ids;
  for (int i = 0; i < list_->count(); ++i) ids << list_->item(i)->data(Qt::UserRole).toString();
  return ids;
}

// An index outside the list makes this a no-op. Because the item is taken out first, "to" is its
// final index: moving 0 to 2 in A B C D gives B C A D.
void BankReorderSheet::moveItem(int from, int to) {
  if (from < 0 || from >= list_->count() || to < 0 || to >= list_->count()) return;
  QListWidgetItem* item = list_->takeItem(from);
  list_->insertItem(to, item);
}

// Writes the current order and closes the sheet on success. The button gives way to the spinner
// during the write and comes back whatever the outcome.
void BankReorderSheet::save() {
  // A second call while a save is running returns at once, so the same order isn't written twice.
  if (saving_) return;
  saving_ = true;
  done_->setEnabled(false);
  done_->hide();
  spinner_->show();
  // Stays false when there is no session, so the sheet is then left open just as after a failed
  // write.
  bool ok = false;
  if (AppSession* session = AppSession::current()) {
    // A failed write leaves the sheet open with the user's order to try again.
    ok = runReportingErrors(this, QStringLiteral("Error saving order"), [this, session] {
      AppDatabase& db = session->database();
      if (byInstitution_)
        institutionsDao(db).updateInstitutionSortOrders(orderedIds());
      else
        bankAccountsDao(db).updateSortOrders(orderedIds());
    });
  }
  saving_ = false;
  spinner_->hide();
  done_->show();
  done_->setEnabled(true);
  // The overlay is closed only after a successful write, with true as its result. A sheet that is
  // not inside an overlay simply stays where it is.
  if (ok)
    if (ModalOverlay* o = ModalOverlay::enclosing(this)) o->finish(true);
}

// Sets up the watches, then builds the first content. Without a session nothing is subscribed,
// accounts_ stays unset and the tab keeps showing progress.
BankTransactionsTab::BankTransactionsTab(bool groupByInstitution, QWidget* parent)
    : QWidget(parent), group_(groupByInstitution), rebuildSoon_(this, [this] { rebuildOrWait(); }) {
  setObjectName(QStringLiteral("BankTransactionsTab"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  if (AppSession* session = AppSession::current()) {
    AppDatabase& db = session->database();
    auto log = [](const std::exception& e) { AppErrorLogger::log(QStringLiteral("Error loading bank accounts"), e); };
    accountsSub_ = bankAccountsDao(db).watchAccountsWithSnapshots(
        [this](const std::vector<BankAccountWithSnapshot>& list) {
          // Setting the optional, even to an empty list, is what marks the accounts as arrived:
          // unset shows progress, empty shows the empty state.
          accounts_ = list;
          rebuildSoon_.request();
        },
        log);
    institutionsSub_ = institutionsDao(db).watchAllInstitutions(
        [this](const std::vector<FinancialInstitution>& list) {
          institutions_ = list;
          rebuildSoon_.request();
        },
        log);
    estimatesSub_ = balanceDao(db).watchAccountEstimatedBalances()->listen(
        [this](const std::vector<AccountEstimatedBalance>& list) {
          // Cleared first, so an account missing from the new result loses its old estimate.
          // Keying by account id lets row() look up a balance directly.
          estimates_.clear();
          for (const AccountEstimatedBalance& e : list) estimates_.insert(e.account.id, e);
          rebuildSoon_.request();
        });
    // The live query reads through the object: it lives as long as the watch.
    noticesDao_ = std::make_unique<NotificationsDao>(db);
    // noticesSub_ is declared after noticesDao_, so it is destroyed first and the subscription
    // ends before the object it reads through.
    noticesSub_ = noticesDao_->watchPendingRecurring(
        [this](const std::vector<SmartNotification>& list) {
          notices_ = list;
          rebuildSoon_.request();
        },
        log);
  }
  // Gives the tab content straight away; later results replace it through rebuildSoon_.
  rebuild();
}

// Returns a reference, so a shared empty vector stands in until the first result arrives. A
// reference to the real list shows the new data after the next result.
const std::vector<BankAccountWithSnapshot>& BankTransactionsTab::accounts() const {
  static const std::vector<BankAccountWithSnapshot> none;
  return accounts_ ? *accounts_ : none;
}

// The titles are read back from the "groupTitle" property that rebuild() sets on each group.
QStringList BankTransactionsTab::groupTitles() const {
  QStringList out;
  if (content_)
    for (const OverviewGroup* g : content_->findChildren<OverviewGroup*>()) out << g->property("groupTitle").toString();
  return out;
}

// The search is recursive, so rows inside institution groups are found as well as flat ones.
QList<BankTxRow*> BankTransactionsTab::rows() const {
  return content_ ? content_->findChildren<BankTxRow*>() : QList<BankTxRow*>{};
}

// Creates the row without a parent; the layout or group that receives it takes it over. The
// handlers capture a copy of the account because accounts_ is replaced as a whole with each new
// result.
BankTxRow* BankTransactionsTab::row(const BankAccountWithSnapshot& account, bool showInstitution) {
  QPointer<BankTransactionsTab> self(this);
  const BankAccountWithSnapshot a = account;
  std::vector<TxAddAction> entries{
      {MaterialIcon::RemoveCircleOutline, QStringLiteral("Expense"),
       [self, a] {
         if (!self) return;
         ExpenseFormArgs args;
         args.initialBankAccountId = a.id;
         openExpenseForm(self, std::move(args), RouteSettings{QStringLiteral("/expenses/add"), {}});
       }},
      {MaterialIcon::AddCircleOutline, QStringLiteral("Income"), [self, a] { if (self) self->openAddIncome(a); }},
      {MaterialIcon::AccountBalance, QStringLiteral("Snapshot"), [self, a] { if (self) self->openAddSnapshot(a); }},
      {MaterialIcon::SwapHoriz, QStringLiteral("Transfer"),
       [self, a] {
         if (!self) return;
         LogTransferArgs args;
         args.initialFromAccountId = a.id;
         openLogTransferForm(self, std::move(args));
       }},
  };
  std::optional<AccountEstimatedBalance> estimate;
  // With no entry for the account, the estimate stays empty and the row shows "No balance yet".
  if (const auto it = estimates_.constFind(a.id); it != estimates_.constEnd()) estimate = *it;
  return new BankTxRow(
      a, estimate, showInstitution, [self, a] { if (self) openAccountPage(self, a.id, AccountPageKind::bank); },
      std::move(entries));
}

void BankTransactionsTab::rebuildOrWait() {
  // Waits only when the tab is hidden while its window is visible. If the window is not visible
  // either, the rebuild runs at once, so content is ready before the first show.
  if (!isVisible() && window()->isVisible()) {
    rebuildWhenShown_ = true;
    return;
  }
  rebuild();
}

void BankTransactionsTab::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Before its first frame: the rows as the data stands now.
  if (std::exchange(rebuildWhenShown_, false)) rebuild();
}

// Replaces the content according to three states: accounts not arrived, none, or some. The first
// two share the code at the end, while the list branch attaches its own scroll area and returns
// early.
void BankTransactionsTab::rebuild() {
  // Any rebuild meets a pending request, so the flag is cleared here and the next show doesn't
  // repeat the work.
  rebuildWhenShown_ = false;
  discardWidget(content_);
  QWidget* content = nullptr;
  QPointer<BankTransactionsTab> self(this);
  if (!accounts_) {
    content = makeCentredProgress();
  } else if (accounts_->empty()) {
    content = new BankEmptyState([self] {
      if (self)
        openFormAdaptive(self, [](bool asDialog) {
          AddEditBankAccountOptions o;
          o.asDialog = asDialog;
          return new AddEditBankAccountScreen(std::move(o));
        });
    });
  } else {
    const auto& list = *accounts_;
    // The headings' and buttons' own sheets are set once they are placed.
    const StyleSheetBatch sheets;
    // The scroll area joins the tab while empty and the rows go in last: a
    // scroll area moved with its content re-measures all of it.
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    content_ = scroll;
    column_->addWidget(scroll, 1);
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 16);
    v->setSpacing(0);
    scroll->setWidget(body);
    QToolButton* sort = makeIconButton(MaterialIcon::Sort,
                                       group_ ? QStringLiteral("Reorder institutions") : QStringLiteral("Reorder accounts"),
                                       true);
    sort->setObjectName(QStringLiteral("reorderButton"));
    connect(sort, &QToolButton::clicked, this, [self] { if (self) self->openReorderSheet(); });
    // Only a size of exactly 1 takes the singular: "1 account", "3 accounts".
    const QString count = QString::number(list.size()) +
                          (list.size() == 1 ? QStringLiteral(" account") : QStringLiteral(" accounts"));
    v->addWidget(new TxColumnHeader(MaterialIcon::AccountBalance, QStringLiteral("Bank accounts"), count, sort));
    // Newest notice first.
    std::vector<SmartNotification> notices = notices_;
    // Sorts a copy, so notices_ keeps the order it was delivered in. Being stable, the sort leaves
    // notices with the same creation time in that order.
    std::stable_sort(notices.begin(), notices.end(),
                     [](const SmartNotification& x, const SmartNotification& y) { return x.createdAt > y.createdAt; });
    for (const SmartNotification& n : notices) v->addWidget(new RecurringDetectionBanner(n));
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(16, 4, 16, 4);
    rows->setSpacing(0);
    v->addLayout(rows);
    if (!group_) {
      // A flat list has no headings, so each row names its own institution.
      for (const BankAccountWithSnapshot& a : list) rows->addWidget(row(a, true));
    } else {
      // A group holds indexes into list, not accounts, so the same list must be passed to the
      // grouping, the rows and the total.
      for (const BankAccountGroup& g : groupBankAccounts(list, institutions_)) {
        std::vector<QWidget*> children;
        for (size_t i : g.accounts) children.push_back(row(list[i], g.showInstitution));
        std::optional<QColor> dot;
        // A group without a colour gets no dot at all; the primary colour is only the parser's
        // fallback for a colour that is present.
        if (g.color) dot = QColor::fromRgba(parseCategoryColor(g.color, appColors().primary.rgba()));
        auto* group = new OverviewGroup(g.title, std::move(children), formatCurrency(bankGroupTotal(list, g.accounts, estimates_)),
                                        std::nullopt, dot);
        group->setProperty("groupTitle", g.title);
        rows->addWidget(group);
      }
    }
    auto* manage = new OverviewViewAll(QStringLiteral("Manage bank accounts"), [self] {
      if (self) openAccountsSection(self, AccountSection::bankAccounts);
    });
    manage->setObjectName(QStringLiteral("manageBankAccounts"));
    // In line with the account rows, clear of the column's edges.
    auto* manageBox = new QVBoxLayout;
    manageBox->setContentsMargins(16, 4, 16, 0);
    manageBox->addWidget(manage);
    v->addLayout(manageBox);
    // Takes up the spare height below, so a short list stays at the top instead of spreading out.
    v->addStretch(1);
    // The scroll area is already in the column and in content_. Going on would overwrite content_
    // with the null local pointer.
    return;
  }
  content_ = content;
  column_->addWidget(content, 1);
}

// Does nothing before the accounts arrive. The sheet gets its own copies of the lists, so a
// database update while it is open doesn't disturb the order being edited.
void BankTransactionsTab::openReorderSheet() {
  if (!accounts_) return;
  auto* sheet = new BankReorderSheet(group_, institutionsWithAccounts(*accounts_, institutions_), *accounts_);
  ModalOverlay::open(this, sheet, OverlayOptions::bottomSheet());
}

void BankTransactionsTab::openAddIncome(const BankAccountWithSnapshot& account) {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("addIncomeChoice"));
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(0, 16, 0, 8);
  v->setSpacing(0);
  auto* title = makeBoldLabel(QStringLiteral("Add Income"), TextRole::TitleLarge);
  title->setContentsMargins(24, 0, 24, 8);
  v->addWidget(title);
  // The option rows are built before the overlay exists, so they share this holder, which is
  // filled once the overlay is open. A click reads the pointer at that moment and does nothing if
  // it is null.
  auto overlay = std::make_shared<ModalOverlay*>(nullptr);
  auto option = [&](MaterialIcon icon, const QString& text, const QString& sub, const QString& result) {
    auto* r = new ClickableRow;
    // The result string serves twice: in the row's object name, for example "income_paycheck", and
    // as the value the overlay finishes with.
    r->setObjectName(QStringLiteral("income_") + result);
    auto* h = new QHBoxLayout(r);
    h->setContentsMargins(24, 10, 24, 10);
    h->setSpacing(16);
    h->addWidget(new IconView(icon, 24, appColors().primary));
    auto* t = new QVBoxLayout;
    t->addWidget(makeLabel(text, TextRole::BodyLarge));
    t->addWidget(makeLabel(sub, TextRole::BodySmall, true));
    h->addLayout(t, 1);
    connect(r, &ClickableRow::clicked, r, [overlay, result] {
      if (*overlay) (*overlay)->finish(result);
    });
    v->addWidget(r);
  };
  option(MaterialIcon::BusinessCenter, QStringLiteral("Log Paycheck"), QStringLiteral("Paycheck or recurring income"),
         QStringLiteral("paycheck"));
  option(MaterialIcon::AttachMoney, QStringLiteral("Log Money Received"), QStringLiteral("Gift, reimbursement, etc."),
         QStringLiteral("received"));
  *overlay = ModalOverlay::open(this, content, OverlayOptions{});
  QPointer<BankTransactionsTab> self(this);
  // Copied out because account is a reference that may no longer be valid when the overlay
  // finishes.
  const QString id = account.id;
  connect(*overlay, &ModalOverlay::finished, this, [self, overlay, id](const QVariant& r) {
    *overlay = nullptr;
    // An invalid or empty result means that no option was chosen, so no form opens.
    if (!self || !r.isValid() || r.toString().isEmpty()) return;
    // "paycheck" selects the income period screen; any other result goes to the money received
    // screen.
    const QString screen = r.toString() == QLatin1String("paycheck") ? QStringLiteral("AddEditIncomePeriodScreen")
                                                                      : QStringLiteral("AddEditMoneyReceivedScreen");
    openFormAdaptive(self, [screen, id](bool asDialog) {
      return ScreenRegistry::buildScreen(screen, {{QStringLiteral("accountId"), id}, {QStringLiteral("asDialog"), asDialog}});
    });
  });
}

void BankTransactionsTab::openAddSnapshot(const BankAccountWithSnapshot& account) {
  // A wide window opens the form through the adaptive opener and returns; a narrower one pushes
  // the named route. Both paths pass the account's id and name.
  if (windowWidthOf(this) >= kSnapshotDialogWidth) {
    // The builder captures copies by value, so it does not depend on the caller's account
    // reference.
    const QString id = account.id, name = account.name;
    openFormAdaptive(this, [id, name](bool asDialog) {
      return new AddBankSnapshotScreen({id, name, std::nullopt, asDialog});
    });
    return;
  }
  pushNamedRoute(QStringLiteral("/bank-snapshot/add"),
                 QVariantMap{{QStringLiteral("accountId"), account.id}, {QStringLiteral("accountName"), account.name}});
}

}  // namespace cw
