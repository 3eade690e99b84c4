/*
 * Shows expenses as a ledger with a side slot that holds the selected expense's detail, or a
 * placeholder while nothing is selected. setData replaces the list, and refresh hands rows,
 * selection and side widget to the ledger in one config; select and clearSelection pass on just
 * the selection and the side widget. updatePanel has to run before panelOrPlaceholder is read,
 * since it decides whether the present panel still fits the selection. The panel reads its linked
 * records once, in its constructor, and builds its rows, buttons and links from them; its close
 * and archive callbacks both lead back to clearSelection.
 */
#include "features/expenses/ui/components/ledger_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/expenses/ui/components/tx_body.h"
#include "features/expenses/ui/expense_detail_screen.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/tx_ledger_list.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// With one account "a", expenses on "a" or on no account give false, while a single expense on "b"
// gives true. Without accounts the answer is false whatever the expenses name.
bool ledgerShowsAccount(const std::vector<ExpenseWithCategory>& expenses,
                        const std::vector<BankAccountWithSnapshot>& accounts) {
  if (accounts.size() >= 2) return true;
  if (accounts.empty()) return false;
  const QString& only = accounts.front().id;
  // An expense without an account does not count as naming another one.
  for (const ExpenseWithCategory& e : expenses)
    if (e.expense.bankAccountId && *e.expense.bankAccountId != only) return true;
  return false;
}

// Id "a1" last modified at 5 gives "a1_5"; after an edit at 9 it gives "a1_9".
// LedgerView::updatePanel compares these keys to tell a panel that still fits from one that shows
// old values.
QString LedgerDetailPanel::keyOf(const ExpenseWithCategory& item) {
  return item.expense.id + QLatin1Char('_') + QString::number(item.expense.lastModified);
}

// key_ is computed from item_, not from the moved-from parameter, which works because item_ is
// declared before key_ in the class.
LedgerDetailPanel::LedgerDetailPanel(ExpenseWithCategory item, std::vector<BankAccountWithSnapshot> accounts,
                                     std::function<void()> onClose, std::function<void()> onArchived, QWidget* parent)
    : QWidget(parent),
      item_(std::move(item)),
      accounts_(std::move(accounts)),
      onClose_(std::move(onClose)),
      onArchived_(std::move(onArchived)),
      key_(keyOf(item_)) {
  setObjectName(QStringLiteral("LedgerDetailPanel"));
  // Has to come before build, which tests the loaded fields once to choose rows, button texts and
  // links; nothing adds them later.
  load();
  build();
}

// Fills the optional link fields from the database, each query run only when the expense's own
// fields call for it. Without a session they all stay empty and the panel shows what item_ and
// accounts_ hold.
void LedgerDetailPanel::load() {
  AppSession* session = AppSession::current();
  if (!session) return;
  AppDatabase& db = session->database();
  const Expense& e = item_.expense;
  // Each link on its own: one that cannot be read leaves only its line out.
  const auto guarded = [](const char* what, const std::function<void()>& read) {
    // A std::exception is logged and ends just this read, so the fields it had not yet set stay
    // empty and build skips what depends on them.
    try {
      read();
    } catch (const std::exception& ex) {
      AppErrorLogger::log(QString::fromLatin1(what), ex);
    }
  };
  if (e.isSplit == 1)
    guarded("Error loading expense splits", [&] { splits_ = expensesDao(db).getExpenseSplits(e.id); });
  if (e.ccPaymentId)
    guarded("Error loading card payment", [&] {
      const auto payment = creditCardsDao(db).getPaymentById(*e.ccPaymentId);
      if (!payment) return;
      // The payment names its card only by id, so the card is looked up among all cards for the
      // name shown in the link.
      for (const CreditCardWithStats& card : creditCardsDao(db).cardsWithStats())
        if (card.id == payment->cardId) {
          ccCard_ = card;
          break;
        }
      // Build needs both ccPayment_ and ccCard_. A payment whose card is not in the list sets this
      // field alone, and no batch link appears.
      ccPayment_ = payment;
    });
  if (item_.transferToGoalAccount || item_.accountIsGoalAccount)
    guarded("Error loading savings goal", [&] {
      // A transfer into a goal account is matched by the expense itself. Otherwise the expense was
      // paid from a goal's account, and the goal is found through that account.
      if (item_.transferToGoalAccount)
        goal_ = savingsDao(db).findGoalForExpenseTransfer(e.id);
      else if (e.bankAccountId)
        goal_ = savingsDao(db).getGoalForAccount(*e.bankAccountId);
    });
  if (e.categoryId == QLatin1String(kLoanPaymentsCategory) && e.bankAccountId)
    guarded("Error loading loan link", [&] {
      // A payment recorded for this very expense decides the loan. The early return keeps the
      // merchant lookup below from replacing it with a less exact match.
      if (const auto link = loansDao(db).loanLinkForExpense(e.id)) {
        loanId_ = link->payment.loanId;
        return;
      }
      // With no recorded payment, the loan last linked to the merchant is used, provided the
      // learned link is of type "loan" and carries an id.
      const auto learned = expensesDao(db).lookupMerchantCategory(e.merchant);
      if (learned && learned->linkedEntityType == QLatin1String("loan") && learned->linkedEntityId)
        loanId_ = learned->linkedEntityId;
    });
  if (e.transferId)
    guarded("Error loading transfer", [&] {
      transfer_ = transfersDao(db).transferWithAccounts(*e.transferId);
      // transfer_ alone already switches the buttons to the transfer's edit and delete. The
      // "Transfer to" link is kept for these two categories.
      if (transfer_ &&
          (e.categoryId == QLatin1String("internal-transfer") || e.categoryId == QLatin1String("savings-transfers")))
        transferToAccountId_ = transfer_->transfer.toAccountId;
    });
}

namespace {

QWidget* panelRow(const QString& label, const QString& value, const std::optional<QColor>& dot = std::nullopt) {
  return makeDetailRow(label, value, 72, 4, dot);
}

}  // namespace

// Lays out a fixed header and amount above a scrolling column with the details, actions and links.
// It runs once, from the constructor; a changed expense is shown by a new panel rather than by
// building again.
void LedgerDetailPanel::build() {
  const Expense& e = item_.expense;
  const ColorScheme& c = appColors();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 12, 8, 12);
  outer->setSpacing(8);
  auto* header = new QHBoxLayout;
  auto* merchant = new ElidedLabel(e.merchant);
  QFont bold = textFont(TextRole::TitleMedium);
  bold.setBold(true);
  merchant->setFont(bold);
  header->addWidget(merchant, 1);
  auto* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("closePanel"));
  connect(close, &QToolButton::clicked, this, [this] {
    if (onClose_) onClose_();
  });
  header->addWidget(close);
  outer->addLayout(header);
  auto* amount = makeLabel(formatCurrency(e.amount), TextRole::HeadlineSmall);
  amount->setObjectName(QStringLiteral("panelAmount"));
  QFont big = amount->font();
  big.setBold(true);
  amount->setFont(big);
  amount->setStyleSheet(QStringLiteral("color: %1;").arg(c.primary.name()));
  outer->addWidget(amount);
  outer->addWidget(makeDivider());

  QVBoxLayout* column = addScrollingColumn(outer, QMargins(0, 0, 8, 0));

  column->addWidget(panelRow(QStringLiteral("Date"), formatDate(e.date)));
  // The name from accounts_ wins, with the institution added when known: "Checking" at "X" reads
  // "Checking - X". An account missing from that list falls back to the name that came with the
  // expense, and with neither the row is left out.
  std::optional<QString> account;
  for (const BankAccountWithSnapshot& a : accounts_)
    if (e.bankAccountId && a.id == *e.bankAccountId)
      account = a.institutionName ? a.name + QStringLiteral(" - ") + *a.institutionName : a.name;
  if (!account) account = item_.accountName;
  if (account) column->addWidget(panelRow(QStringLiteral("Account"), *account));
  if (item_.categoryName)
    column->addWidget(panelRow(QStringLiteral("Category"), *item_.categoryName,
                               QColor::fromRgba(parseCategoryColor(item_.categoryColor, c.outline.rgba()))));
  if (e.notes && !e.notes->isEmpty()) column->addWidget(panelRow(QStringLiteral("Notes"), *e.notes));

  // The flag alone is not enough: when reading the splits failed or found none, the whole section
  // is left out rather than shown as a bare caption.
  if (e.isSplit == 1 && !splits_.empty()) {
    column->addSpacing(12);
    auto* caption = makeLabel(QStringLiteral("Split Breakdown"), TextRole::LabelSmall);
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(c.primary.name()));
    column->addWidget(caption);
    for (const ExpenseSplit& s : splits_) {
      auto* line = new QWidget;
      line->setObjectName(QStringLiteral("panelSplit"));
      auto* row = new QHBoxLayout(line);
      row->setContentsMargins(0, 4, 0, 4);
      auto* arrow = new QLabel;
      arrow->setPixmap(materialPixmap(MaterialIcon::SubdirectoryArrowRight, 14, c.onSurfaceVariant));
      row->addWidget(arrow);
      // A split shows its category id as stored, or "--" when it has none.
      row->addWidget(makeLabel(s.categoryId.value_or(QStringLiteral("--")), TextRole::BodyMedium), 1);
      row->addWidget(makeLabel(formatCurrency(s.amount), TextRole::BodyMedium));
      column->addWidget(line);
    }
  }

  column->addSpacing(16);
  // An expense that belongs to a card payment gets a locked note in place of the buttons. edit_
  // and archive_ then stay null, so callers of editButton and archiveButton must check for that.
  if (!e.ccPaymentId) {
    auto* actions = new QHBoxLayout;
    // Either side of a transfer acts on the one transfer.
    edit_ =
        makeButton(transfer_ ? QStringLiteral("Edit Transfer") : QStringLiteral("Edit Expense"), ButtonVariant::Tonal);
    edit_->setObjectName(QStringLiteral("editExpense"));
    connect(edit_, &QPushButton::clicked, this, [this] {
      // Tested at the click, by the same field that chose the button text, so label and action
      // agree.
      if (transfer_) return openTransferEditForm(this, transfer_->transfer.id);
      ExpenseFormArgs args;
      args.expense = item_.expense;
      openExpenseForm(this, args);
    });
    archive_ =
        makeButton(transfer_ ? QStringLiteral("Delete Transfer") : QStringLiteral("Archive"), ButtonVariant::Outlined);
    archive_->setObjectName(QStringLiteral("archiveExpense"));
    archive_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; }").arg(c.error.name()));
    connect(archive_, &QPushButton::clicked, this, &LedgerDetailPanel::archive);
    actions->addWidget(edit_);
    actions->addWidget(archive_);
    actions->addStretch();
    column->addLayout(actions);
  } else {
    auto* locked = new QFrame;
    locked->setObjectName(QStringLiteral("managedByBatch"));
    locked->setStyleSheet(QStringLiteral("#managedByBatch { border: 1px solid %1; border-radius: 8px; }")
                              .arg(c.outlineVariant.name()));
    auto* row = new QHBoxLayout(locked);
    row->setContentsMargins(12, 8, 12, 8);
    auto* icon = new QLabel;
    icon->setPixmap(materialPixmap(MaterialIcon::Lock, 16, c.onSurfaceVariant));
    row->addWidget(icon);
    row->addWidget(makeWrappedLabel(QStringLiteral("Managed by CC payment batch"), TextRole::BodySmall, true), 1);
    column->addWidget(locked);
  }

  // Links to the records the expense belongs to.
  std::vector<BusyLinkRow*> links;
  // The link callbacks hold this guarded pointer and copies of the ids they need, so they neither
  // use a destroyed panel nor refer to locals of build, which are gone by the time of a click.
  QPointer<LedgerDetailPanel> self(this);
  if (e.investmentAccountId) {
    const QString id = *e.investmentAccountId, expenseId = e.id;
    links.push_back(new BusyLinkRow(MaterialIcon::TrendingUp, QStringLiteral("View investment account"),
                                    [self, id, expenseId](std::function<void()> done) {
                                      // Never shown busy: the page opens at once.
                                      done();
                                      if (self) openInvestmentPage(self, id, expenseId);
                                    }));
  }
  if (loanId_) {
    const QString id = *loanId_;
    links.push_back(new BusyLinkRow(MaterialIcon::AccountBalance, QStringLiteral("View loan"),
                                    [self, id](std::function<void()> done) {
                                      // The row's done callback is passed on to the page opener
                                      // instead of being called here, unlike the investment link
                                      // above. The card, goal and account links below work the
                                      // same way.
                                      if (self) openLoanPage(self, id, done);
                                    }));
  }
  if (ccPayment_ && ccCard_) {
    const QString id = ccPayment_->id;
    links.push_back(new BusyLinkRow(MaterialIcon::CreditCard,
                                    QStringLiteral("View ") + ccCard_->name + QStringLiteral(" payment batch"),
                                    [self, id](std::function<void()> done) {
                                      if (self) openPaymentBatchPage(self, id, done);
                                    }));
  }
  if (goal_) {
    const QString id = goal_->id;
    links.push_back(new BusyLinkRow(MaterialIcon::Savings, QStringLiteral("View savings goal: ") + goal_->name,
                                    [self, id](std::function<void()> done) {
                                      if (self) openGoalPage(self, id, done);
                                    }));
  }
  if (transferToAccountId_) {
    // Stays empty when the destination is not in accounts_. The label then reads "Transfer to:
    // Destination Account", while the page opener gets the empty name and not that substitute
    // text.
    std::optional<QString> name;
    for (const BankAccountWithSnapshot& a : accounts_)
      if (a.id == *transferToAccountId_) name = a.name;
    const QString id = *transferToAccountId_;
    links.push_back(new BusyLinkRow(MaterialIcon::SwapHoriz,
                                    QStringLiteral("Transfer to: ") + name.value_or(QStringLiteral("Destination Account")),
                                    [self, id, name](std::function<void()> done) {
                                      if (self) openAccountLedgerPage(self, id, name, done);
                                    }));
  }
  if (!links.empty()) {
    column->addSpacing(12);
    column->addWidget(makeDivider());
    column->addSpacing(4);
    for (BusyLinkRow* l : links) column->addWidget(l);
  }
  column->addStretch();
}

// Collected from the child widgets rather than from a stored list, so it reports the links that
// were really built.
QStringList LedgerDetailPanel::linkLabels() const {
  QStringList out;
  for (const BusyLinkRow* l : findChildren<BusyLinkRow*>()) out << l->label();
  return out;
}

// Finds a row by its object name and reads the text back from its dynamic properties. The first
// row with the label wins; an unknown label gives an empty string, the same as a row with an empty
// value.
QString LedgerDetailPanel::rowValue(const QString& label) const {
  for (const QWidget* w : findChildren<QWidget*>(QStringLiteral("detailRow")))
    if (w->property("detailLabel").toString() == label) return w->property("detailValue").toString();
  return {};
}

// Asks for confirmation through a helper that gets the follow-up as a callback. For a transfer it
// deletes the transfer as a whole, otherwise it archives the one expense.
void LedgerDetailPanel::archive() {
  // A failed write keeps the panel.
  QPointer<LedgerDetailPanel> self(this);
  // Holds the guarded pointer because the panel may be replaced while the confirmation is open;
  // onArchived_ is then skipped.
  const auto done = [self] {
    if (self && self->onArchived_) self->onArchived_();
  };
  if (transfer_)
    confirmDeleteTransfer(this, *transfer_, done);
  else
    confirmArchiveExpense(this, item_.expense.id, done);
}

// ledger_ and placeholder_ have to exist before setData, whose refresh uses both.
LedgerView::LedgerView(std::vector<ExpenseWithCategory> expenses, std::vector<BankAccountWithSnapshot> accounts,
                       QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("LedgerView"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  ledger_ = new TxLedgerList({});
  column->addWidget(ledger_);
  placeholder_ = new EmptyTxPanel(this);
  // Sits in no layout of this view, so it stays hidden until refresh hands it to the ledger as the
  // side widget.
  placeholder_->hide();
  setData(std::move(expenses), std::move(accounts));
}

void LedgerView::setData(std::vector<ExpenseWithCategory> expenses, std::vector<BankAccountWithSnapshot> accounts) {
  expenses_ = std::move(expenses);
  accounts_ = std::move(accounts);
  showAccount_ = ledgerShowsAccount(expenses_, accounts_);
  // selected_ is a copy, so it is looked up again in the new list. With an unchanged id and time
  // stamp the panel is kept, with a newer stamp updatePanel makes a fresh one, and with the id
  // gone the selection ends.
  if (selected_) {
    // Copied first, since the reset on the next line destroys the expense it comes from.
    const QString id = selected_->expense.id;
    selected_.reset();
    for (const ExpenseWithCategory& e : expenses_)
      if (e.expense.id == id) selected_ = e;
  }
  refresh();
}

// An id that is not in the list leaves the earlier selection in place.
void LedgerView::select(const QString& expenseId) {
  for (const ExpenseWithCategory& e : expenses_)
    if (e.expense.id == expenseId) {
      selected_ = e;
      break;
    }
  // The rows stay as they are: only the highlight and the panel change.
  updatePanel();
  ledger_->setSelection(selectedId(), panelOrPlaceholder());
}

// Also the target of the panel's close and archive callbacks, so it can run while one of that
// panel's own buttons is still handling its click.
void LedgerView::clearSelection() {
  selected_.reset();
  updatePanel();
  ledger_->setSelection(std::nullopt, panelOrPlaceholder());
}

std::optional<QString> LedgerView::selectedId() const {
  return selected_ ? std::optional<QString>(selected_->expense.id) : std::nullopt;
}

QWidget* LedgerView::panelOrPlaceholder() const {
  return panel_ ? static_cast<QWidget*>(panel_.data()) : placeholder_;
}

// Brings panel_ in line with selected_ but does not tell the ledger. Every caller must pass
// panelOrPlaceholder() on afterwards, or the ledger keeps the widget dropped here.
void LedgerView::updatePanel() {
  // A panel is made afresh for another expense or a changed one.
  if (panel_ && (!selected_ || panel_->key() != LedgerDetailPanel::keyOf(*selected_))) {
    panel_->hide();
    // Deleted later and not at once, because the call may come from a button inside this panel,
    // which must outlive its own signal.
    panel_->deleteLater();
    // Cleared by hand: the object lives until the event loop deletes it, so the QPointer would
    // still be set and the test below would make no new panel.
    panel_ = nullptr;
  }
  if (selected_ && !panel_) {
    QPointer<LedgerView> self(this);
    const auto clear = [self] {
      if (self) self->clearSelection();
    };
    // Closing and archiving do the same here: both clear the selection.
    panel_ = new LedgerDetailPanel(*selected_, accounts_, clear, clear);
  }
}

// Hands the ledger a complete config. It is needed when the rows change; a mere change of
// selection goes through setSelection instead.
void LedgerView::refresh() {
  updatePanel();
  TxLedgerList::Config config;
  config.rows.reserve(expenses_.size());
  for (const ExpenseWithCategory& e : expenses_) config.rows.push_back(expenseRowData(e));
  config.selectedId = selectedId();
  QPointer<LedgerView> self(this);
  config.onRowTap = [self](const TxRowData& row) {
    // select compares this id with expense.id, so the rows must carry the expense's id.
    if (self) self->select(row.id);
  };
  config.wideBreakpoint = 0;
  config.panelWidth = 360;
  config.sidePanel = panelOrPlaceholder();
  config.showAccount = showAccount_;
  ledger_->setConfig(std::move(config));
}

}  // namespace cw
