/*
 * Shows one account's transactions of all kinds as a searchable ledger, with the tapped row's
 * detail in a side panel on wide windows and in a bottom sheet on narrow ones. Typing, a category
 * choice, a snapshot change, a tap and crossing the width limit all end in rebuild, which derives
 * the whole view anew from transactions_, the search, the category and the selection. One of four
 * stacked pages is current: blank, progress, ledger or the empty text. sidePanel keeps the detail
 * widget across rebuilds for as long as it fits the selected row.
 */
#include "features/expenses/ui/components/mixed_ledger_body.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/expenses/ui/components/tx_body.h"
#include "features/expenses/ui/components/tx_filter.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/tx_ledger_list.h"
#include "shared/widgets/tx_side_panel_scope.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The sheet keeps this share of the window height at most.
constexpr double kMixedSheetShare = 0.72;

// Takes the widget out of its parent at once but deletes it later, since the call can come from a
// callback of the very detail being dropped. The caller's pointer is cleared, so a second call
// does nothing.
void dropMixedWidget(QPointer<QWidget>& w) {
  if (!w) return;
  w->hide();
  w->setParent(nullptr);
  w->deleteLater();
  w = nullptr;
}

}  // namespace

TxRowData accountTxRowData(const AccountTransaction& t, bool titleWithNotes, std::function<void()> onTap) {
  TxRowData r;
  r.id = t.id;
  r.dateMs = t.dateMs;
  r.title = t.label;
  // With notes wanted, label "Groceries" and notes "weekly" give "Groceries - weekly"; missing or
  // empty notes leave the label alone.
  if (titleWithNotes && t.notes && !t.notes->isEmpty()) r.title += QStringLiteral(" - ") + *t.notes;
  r.amount = t.amount;
  r.categoryLabel = t.categoryName;
  // Money that came in from another own account is labelled as a transfer instead of by its
  // category name.
  if (t.txType == AccountTxType::moneyReceived && t.isInternalTransfer)
    r.categoryLabel = receivedRowLabel(std::nullopt, true, t.transferToAccountName);
  r.isCcPayment = t.isCcPayment;
  r.isSavingsTransfer = t.isSavingsTransfer;
  r.isLoanPayment = t.isLoanPayment;
  r.isInvestment = t.isInvestment;
  r.isInternalTransfer = t.isInternalTransfer;
  r.isPending = t.isPending;
  r.heldBySnapshotMs = t.heldBySnapshotMs;
  r.isInterest = t.isInterest;
  r.cardColor = t.ccCardColor;
  r.categoryColor = t.categoryColor;
  r.loanColor = t.loanColor;
  r.isIncome = t.txType == AccountTxType::income;
  r.enteredAtMs = t.lm;
  r.onTap = std::move(onTap);
  return r;
}

// Applies the search first and the category second. The returned rows point into `all`, which must
// stay alive and unchanged while they are used.
MixedRowsView filterAccountTransactions(const std::vector<AccountTransaction>& all, const QString& query,
                                        const std::optional<QString>& categoryChoice) {
  MixedRowsView out;
  std::vector<const AccountTransaction*> searched;
  searched.reserve(all.size());
  CategoryOptionCollector options;
  for (const AccountTransaction& t : all) {
    if (!query.isEmpty() && !textMatches(t.label, query) && !textMatches(t.notes.value_or(QString()), query)) continue;
    searched.push_back(&t);
    // Options are gathered before the category filter, so choosing one does not remove the others.
    // If a search finds three rows in category A and one in B, choosing A lists three rows and
    // still offers B.
    options.add({t.categoryId, t.categoryName, t.categoryColor});
  }
  out.categories = options.finish();
  out.rows.reserve(searched.size());
  for (const AccountTransaction* t : searched)
    if (categoryChoicePasses(t->categoryId, categoryChoice)) out.rows.push_back(t);
  return out;
}

// Read at each keystroke, so a new value applies from the next one on.
int MixedLedgerBody::searchDebounceMs = 300;

MixedLedgerBody::MixedLedgerBody(QString accountId, AccountPageBuilder accountPageBuilder, QWidget* parent)
    : QWidget(parent),
      accountId_(std::move(accountId)),
      accountPageBuilder_(accountPageBuilder ? std::move(accountPageBuilder) : allTransactionsPageBuilder()) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  search_ = new QLineEdit;
  searchBar_ = new TxSearchBar({}, search_);
  column->addWidget(searchBar_);
  // In its place before its pages go in: a page a detached stack shows would be a window of its own.
  stack_ = new QStackedLayout;
  column->addLayout(stack_, 1);
  blank_ = new QWidget;
  stack_->addWidget(blank_);
  progress_ = makeCentredProgress();
  stack_->addWidget(progress_);
  ledger_ = new TxLedgerList({});
  stack_->addWidget(ledger_);
  empty_ = makeWrappedLabel(QString(), TextRole::TitleMedium);
  empty_->setObjectName(QStringLiteral("mixedEmptyText"));
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setContentsMargins(24, 24, 24, 24);
  stack_->addWidget(empty_);

  // Each keystroke restarts the timer. With 300 ms, keys at 0, 100 and 200 ms lead to a single
  // rebuild at about 500 ms.
  debounce_.setSingleShot(true);
  connect(search_, &QLineEdit::textChanged, this, [this] { debounce_.start(searchDebounceMs); });
  connect(&debounce_, &QTimer::timeout, this, [this] {
    query_ = search_->text();
    rebuild();
  });
}

// Changes only whether the bar is seen; typed text and category choice are kept.
void MixedLedgerBody::setSearchBarShown(bool shown) { searchBar_->setVisible(shown); }

void MixedLedgerBody::watchSnapshot(AppDatabase& db) {
  snapshotMs_.reset();
  summarySub_ = dashboardAccountTx(db).watchSnapshotSummary(
      accountId_,
      [this](const AccountSnapshotSummary& s) {
        // A date of zero or less means there is no snapshot.
        snapshotMs_ = s.snapshotDateMs > 0 ? std::optional(s.snapshotDateMs) : std::nullopt;
        rebuild();
      },
      [this](const std::exception& e) {
        AppErrorLogger::log(QStringLiteral("Error loading snapshot summary"), e);
        // A failed read costs only the snapshot mark; the transactions are still listed.
        snapshotMs_.reset();
        rebuild();
      });
}

void MixedLedgerBody::setCategoryChoice(std::optional<QString> choice) {
  categoryChoice_ = std::move(choice);
  rebuild();
}

bool MixedLedgerBody::showsProgress() const { return stack_->currentWidget() == progress_; }

QString MixedLedgerBody::emptyText() const {
  // The message can show in two places: on its own page, or inside an empty ledger beside an open
  // side panel. empty_ holds the text in both cases.
  return stack_->currentWidget() == empty_ || (stack_->currentWidget() == ledger_ && rows_.empty()) ? empty_->text()
                                                                                                   : QString();
}

ModalOverlay* MixedLedgerBody::sheet() const { return sheet_; }

// Null also while the side panel is the placeholder.
MixedTxDetail* MixedLedgerBody::panelDetail() const { return qobject_cast<MixedTxDetail*>(panel_.data()); }

// Returns the widget for the ledger's side column, reusing the present one when it fits. A narrow
// window drops it and gets null.
QWidget* MixedLedgerBody::sidePanel(bool wide) {
  if (!wide) {
    dropMixedWidget(panel_);
    panelRow_.reset();
    panelEmpty_ = false;
    return nullptr;
  }
  // Another row, or the same row after an edit, gets a fresh detail.
  if (panel_ && (selected_ ? panelRow_ == selected_ : panelEmpty_)) return panel_;
  dropMixedWidget(panel_);
  panelRow_ = selected_;
  panelEmpty_ = !selected_;
  if (!selected_) {
    panel_ = new EmptyTxPanel;
  } else {
    QPointer<MixedLedgerBody> self(this);
    panel_ = new MixedTxDetail(
        *selected_,
        [self] {
          if (!self) return;
          self->selected_.reset();
          self->rebuild();
        },
        accountPageBuilder_, true);
  }
  return panel_;
}

void MixedLedgerBody::rebuild() {
  if (!ready()) {
    stack_->setCurrentWidget(blank_);
    return;
  }
  if (!transactions_) {
    stack_->setCurrentWidget(progress_);
    return;
  }
  QPointer<MixedLedgerBody> self(this);
  // The selection follows its row as read now: an edit shows in the detail,
  // and a row gone from the account (deleted, or moved to another account)
  // takes its detail with it.
  if (selected_) {
    // Searched in all transactions, not in the filtered rows: a selected row that the search hides
    // stays selected.
    const auto now = std::find_if(transactions_->begin(), transactions_->end(),
                                  [&](const AccountTransaction& t) { return t.id == selected_->id; });
    if (now == transactions_->end()) {
      selected_.reset();
      // Dropped here because the empty-list path below returns before sidePanel could do it.
      dropMixedWidget(panel_);
      panelRow_.reset();
      panelEmpty_ = false;
    } else {
      selected_ = *now;
    }
  }
  MixedRowsView view = filterAccountTransactions(*transactions_, searchQuery(searchText()), categoryChoice_);
  categories_ = std::move(view.categories);
  rows_.clear();
  rows_.reserve(view.rows.size());
  for (const AccountTransaction* t : view.rows)
    rows_.push_back(accountTxRowData(*t, titleWithNotes(), [self, tx = *t] {
      if (self) self->tap(tx);
    }));

  TxSearchBar::Config bar;
  bar.hint = QStringLiteral("Search transactions...");
  bar.categories = categories_;
  bar.selectedCategoryId = categoryChoice_;
  bar.onCategoryChanged = [self](std::optional<QString> choice) {
    if (self) self->setCategoryChoice(std::move(choice));
  };
  // Set before the early return for an empty list, so the user can still change a category choice
  // that left no rows.
  searchBar_->setConfig(std::move(bar));

  const bool wide = windowWidthOf(this) >= kMixedBodyWideWidth;
  // Remembered for resizeEvent, which rebuilds only when this answer changes.
  wasWide_ = wide;
  TxLedgerList::Config list;
  if (rows_.empty()) {
    const bool listEmpty = transactions_->empty() && !transactionsFailed_;
    empty_->setText(listEmpty ? emptyListText() : QStringLiteral("No transactions match the search."));
    if (bodyStyleEmptyText()) {
      setTextRole(empty_, TextRole::BodyMedium);
      empty_->setStyleSheet(QStringLiteral("color: %1;").arg(appColors().outline.name()));
    }
    // The page's own panel (the account's information) needs the ledger's
    // side column: the empty list says so beside it.
    if (!wide || !TxSidePanelScope::panelOpen(this)) {
      stack_->setCurrentWidget(empty_);
      return;
    }
    list.emptyText = empty_->text();
  }
  list.rows = rows_;
  if (selected_) list.selectedId = selected_->id;
  list.panelWidth = 360;
  list.wideBreakpoint = kMixedBodyWideWidth;
  list.sidePanel = sidePanel(wide);
  list.snapshotMs = snapshotMs_;
  ledger_->setConfig(std::move(list));
  stack_->setCurrentWidget(ledger_);
}

// On a wide window a second tap on the selected row clears the selection, but only while the
// page's own panel is closed; with it open, a tap always selects. A narrow window opens the sheet
// and leaves the selection alone.
void MixedLedgerBody::tap(const AccountTransaction& t) {
  if (windowWidthOf(this) < kMixedBodyWideWidth) return openSheet(t);
  if (TxSidePanelScope::panelOpen(this))
    selected_ = t;
  else if (selected_ && selected_->id == t.id)
    selected_.reset();
  else
    selected_ = t;
  // Comes last: rebuild clears rows_, whose callbacks hold the transactions, so t must not be used
  // after it.
  rebuild();
}

void MixedLedgerBody::openSheet(const AccountTransaction& t) {
  // The detail needs a way to close the overlay before the overlay exists. Both share this holder,
  // filled once the sheet is open, and its QPointer turns null if the overlay goes first.
  auto holder = std::make_shared<QPointer<ModalOverlay>>();
  auto* detail = new MixedTxDetail(
      t,
      [holder] {
        if (*holder) (*holder)->finish();
      },
      accountPageBuilder_, false);
  OverlayOptions options = OverlayOptions::bottomSheet();
  const int height = window()->height();
  // For a window 1000 high the sheet may take 720, so the margin is 280.
  options.verticalMargin = height - int(height * kMixedSheetShare);
  *holder = ModalOverlay::open(this, detail, options);
  sheet_ = *holder;
}

void MixedLedgerBody::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The page's panel may open or close while the list stays.
  if (TxSidePanelScope* scope = TxSidePanelScope::maybeOf(this))
    connect(scope, &TxSidePanelScope::changed, this, &MixedLedgerBody::rebuild, Qt::UniqueConnection);
}

void MixedLedgerBody::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The side panel comes and goes with the window width.
  if ((windowWidthOf(this) >= kMixedBodyWideWidth) != wasWide_) rebuild();
}

}  // namespace cw
