/*
 * Builds a page for one expense in a single pass and does not refresh it afterwards. The
 * constructor keeps the record, reads a linked transfer first because button texts and actions
 * depend on it, sets out the header, tags and two empty columns, and then fills those columns with
 * detail rows and links. Reads made while building go through the current AppSession, and a
 * failure is logged and costs the page just the part it fed. Edit and archive branch on whether
 * transfer_ holds a value. The writes sit in two free functions that need no page: they ask first
 * and report success through a callback, which the page uses to close itself.
 */
#include "features/expenses/ui/expense_detail_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/expenses/ui/components/transactions_filter_bar.h"
#include "features/expenses/ui/components/tx_filter.h"
#include "features/transfers/transfer_logic.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/linked_item_row.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// The answer comes back through a callback, by which time the context may have been destroyed, so
// it is held in a QPointer instead of a raw pointer. The id and onArchived are owned by the
// callback for the same reason. Declining, a vanished context and a missing session all end the
// same way: nothing is written and onArchived does not run.
void confirmArchiveExpense(QWidget* context, const QString& expenseId, std::function<void()> onArchived) {
  QPointer<QWidget> ctx(context);
  showConfirmDialog(context, QStringLiteral("Archive Expense?"),
                    QStringLiteral("Archive this expense? It will be removed from your list."),
                    QStringLiteral("Archive"), [ctx, expenseId, onArchived = std::move(onArchived)](bool confirmed) {
                      // The session is looked up when the answer arrives, not when the question is
                      // asked, so a session that ended in between is seen as null here.
                      AppSession* session = AppSession::current();
                      if (!confirmed || !ctx || !session) return;
                      const bool ok = runReportingErrors(ctx, QStringLiteral("Error archiving expense"), [&] {
                        expensesDao(session->database()).archiveExpense(expenseId);
                      });
                      // The context is tested a second time because the write and its error report
                      // ran since the first test. An empty onArchived is allowed.
                      if (ok && ctx && onArchived) onArchived();
                    });
}

// Works like confirmArchiveExpense, but leaves the order of asking, writing and reporting to
// confirmThenWrite, which gets the write and the follow-up as two separate callbacks. The message
// text is built at once from both account names.
void confirmDeleteTransfer(QWidget* context, const TransferWithAccounts& transfer, std::function<void()> onDeleted) {
  // The id is copied because the transfer is a reference into the caller's data, for example a
  // page's own member, and the write may run after that is gone.
  const QString id = transfer.transfer.id;
  QPointer<QWidget> ctx(context);
  confirmThenWrite(context, QStringLiteral("Delete Transfer?"),
                   transferDeleteMessage(transfer.fromAccountName, transfer.toAccountName), QStringLiteral("Delete"),
                   QStringLiteral("Error deleting transfer"),
                   [id] { transfersDao(AppSession::current()->database()).softDeleteTransfer(id); },
                   [ctx, onDeleted = std::move(onDeleted)] {
                     if (ctx && onDeleted) onDeleted();
                   });
}

namespace {

// Detail rows are made here so that they share the same two layout numbers. detailLabels() and
// detailValue() later find them by the object name "detailRow" and two properties; nothing in this
// code sets those, so makeDetailRow has to.
QWidget* expenseDetailRow(const QString& label, const QString& value) { return makeDetailRow(label, value, 80, 6); }

// The outline colour is passed as the fallback for a category colour that gives none. The pixmap
// and the label share one size: a radius of 6 gives a 12 by 12 dot in a label fixed at 12 by 12,
// so the layout cannot stretch it.
QLabel* expenseColorDot(const std::optional<QString>& color, int radius) {
  auto* dot = new QLabel;
  const QColor c = QColor::fromRgba(parseCategoryColor(color, appColors().outline.rgba()));
  dot->setPixmap(colorDotIcon(c, radius * 2).pixmap(radius * 2, radius * 2));
  dot->setFixedSize(radius * 2, radius * 2);
  return dot;
}

// One line of the split breakdown. The category text has stretch 1 and takes the spare width,
// which pushes the amount to the right edge so that amounts line up from row to row. A split with
// no category id reads "No category".
QWidget* expenseSplitRow(const ExpenseSplit& split) {
  auto* host = new QWidget;
  host->setObjectName(QStringLiteral("splitRow"));
  auto* row = new QHBoxLayout(host);
  row->setContentsMargins(0, 4, 0, 4);
  row->setSpacing(8);
  auto* arrow = new QLabel;
  arrow->setPixmap(materialPixmap(MaterialIcon::SubdirectoryArrowRight, 16, appColors().onSurfaceVariant));
  row->addWidget(arrow);
  auto* name = makeLabel(split.categoryId.value_or(QStringLiteral("No category")), TextRole::BodyMedium);
  name->setObjectName(QStringLiteral("splitCategory"));
  row->addWidget(name, 1);
  auto* amount = makeLabel(formatCurrency(split.amount), TextRole::BodyMedium);
  QFont f = amount->font();
  f.setWeight(QFont::DemiBold);
  amount->setFont(f);
  row->addWidget(amount);
  return host;
}

// The divider and the gap of 16 above it belong to the link, so an expense without links leaves no
// stray line on the page.
QWidget* linkBlock(QWidget* link) {
  auto* host = new QWidget;
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 16, 0, 0);
  column->setSpacing(4);
  column->addWidget(makeDivider());
  column->addWidget(link);
  return host;
}

}  // namespace

// The order of steps matters: the transfer is read before the buttons are made, details_ and
// links_ are created before anything is added to them, and the account is read before the detail
// rows are built.
ExpenseDetailScreen::ExpenseDetailScreen(ExpenseWithCategory item, QWidget* parent)
    : QWidget(parent), item_(std::move(item)) {
  setObjectName(QStringLiteral("ExpenseDetailScreen"));
  setAutoFillBackground(true);
  loadTransfer();
  // This has to refer to the member. The item parameter was moved from in the initialiser list and
  // no longer holds the record.
  const Expense& e = item_.expense;
  const ColorScheme& c = appColors();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // transfer_ is set just when the expense has a transfer id and the transfer could be read.
  // Without it the page uses the wording and actions of an ordinary expense.
  edit_ = makeButton(transfer_ ? QStringLiteral("Edit Transfer") : QStringLiteral("Edit"), ButtonVariant::Text);
  edit_->setObjectName(QStringLiteral("editExpense"));
  connect(edit_, &QPushButton::clicked, this, &ExpenseDetailScreen::edit);
  outer->addWidget(makeScreenAppBar(this, QStringLiteral("Expense Detail"), true, {edit_}));
  QVBoxLayout* column = addScrollingColumn(outer, QMargins(24, 24, 24, 24));

  auto* header = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->setSpacing(4);
  auto* merchant = makeWrappedLabel(e.merchant, TextRole::HeadlineSmall);
  merchant->setObjectName(QStringLiteral("merchant"));
  // The font is taken from the merchant label after its text role was applied and is used again
  // for the amount, so both sides of the header keep the same size and weight.
  QFont bold = merchant->font();
  bold.setBold(true);
  merchant->setFont(bold);
  left->addWidget(merchant);
  // Without a category name the whole line is left out, dot included, even if a colour is present.
  if (item_.categoryName) {
    auto* cat = new QHBoxLayout;
    cat->setSpacing(6);
    cat->addWidget(expenseColorDot(item_.categoryColor, 6));
    auto* name = makeLabel(*item_.categoryName, TextRole::BodyMedium);
    name->setObjectName(QStringLiteral("categoryName"));
    name->setStyleSheet(QStringLiteral("color: %1;").arg(c.outline.name()));
    cat->addWidget(name);
    cat->addStretch();
    left->addLayout(cat);
  }
  header->addLayout(left, 1);
  auto* amount = makeLabel(formatCurrency(e.amount), TextRole::HeadlineSmall);
  amount->setObjectName(QStringLiteral("amount"));
  amount->setFont(bold);
  header->addWidget(amount, 0, Qt::AlignTop);
  column->addLayout(header);
  column->addSpacing(12);

  // Tags: a failed read shows none.
  auto* tagsHost = new QWidget;
  tagsHost->setObjectName(QStringLiteral("tagsRow"));
  auto* tags = new FlowLayout(tagsHost, 6, 4);
  tags->setContentsMargins(0, 0, 0, 0);
  if (AppSession* session = AppSession::current()) {
    try {
      for (const Tag& t : tagsDao(session->database()).getTagsForTransaction(e.id)) tags->addWidget(makeTagChip(t));
    } catch (const std::exception& ex) {
      AppErrorLogger::log(QStringLiteral("Error loading tags"), ex);
    }
  }
  tagsHost->setVisible(tags->count() > 0);
  column->addWidget(tagsHost);
  column->addSpacing(24);
  column->addWidget(makeDivider());
  column->addSpacing(12);
  // Both columns are put in place empty, above the archive button. Rows added to them later land
  // in the right spot without any insert positions.
  details_ = new QVBoxLayout;
  details_->setSpacing(0);
  column->addLayout(details_);
  links_ = new QVBoxLayout;
  links_->setSpacing(0);
  column->addLayout(links_);
  column->addSpacing(32);
  // The text, the icon and the action behind this button all depend on transfer_, so they must
  // change together: confirmArchive() makes the same test when the button is clicked.
  archive_ = makeButton(transfer_ ? QStringLiteral("Delete Transfer") : QStringLiteral("Archive Expense"),
                        ButtonVariant::Outlined);
  archive_->setObjectName(QStringLiteral("archiveExpense"));
  archive_->setIcon(materialIcon(transfer_ ? MaterialIcon::Delete : MaterialIcon::Archive, c.error));
  archive_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; }").arg(c.error.name()));
  connect(archive_, &QPushButton::clicked, this, &ExpenseDetailScreen::confirmArchive);
  column->addWidget(archive_, 0, Qt::AlignLeft);
  column->addStretch();

  // buildDetails() reads accountLoaded_ and accountText_, so loadAccount() has to come first; the
  // other way round the "Account" row would be missing.
  loadAccount();
  buildDetails();
  buildLinks();
}

// Fills transfer_ when this expense is one side of a transfer. No transfer id, no session or a
// failed read leaves transfer_ as it was, which is empty, since the constructor is what calls
// this.
void ExpenseDetailScreen::loadTransfer() {
  const std::optional<QString>& id = item_.expense.transferId;
  AppSession* session = AppSession::current();
  if (!id || !session) return;
  try {
    transfer_ = transfersDao(session->database()).transferWithAccounts(*id);
  } catch (const std::exception& ex) {
    AppErrorLogger::log(QStringLiteral("Error loading transfer"), ex);
  }
}

// Works out the text of the "Account" row and keeps two cases apart: an expense known to have no
// account, which is loaded and reads "No account", and an account that could not be read, which
// stays unloaded and gets no row. An account named A at institution B reads "A - B"; without an
// institution it reads "A".
void ExpenseDetailScreen::loadAccount() {
  const Expense& e = item_.expense;
  if (!e.bankAccountId) {
    accountText_ = QStringLiteral("No account");
    accountLoaded_ = true;
    return;
  }
  AppSession* session = AppSession::current();
  if (!session) return;
  try {
    // An id that finds no account counts as an answer, not as a failure, so the row still appears
    // and reads "No account".
    const auto account = bankAccountsDao(session->database()).getAccountById(*e.bankAccountId);
    if (!account)
      accountText_ = QStringLiteral("No account");
    else if (!account->institutionName)
      accountText_ = account->name;
    else
      accountText_ = account->name + QStringLiteral(" - ") + *account->institutionName;
    accountLoaded_ = true;
  } catch (const std::exception& ex) {
    // The row stays hidden when the account cannot be read.
    AppErrorLogger::log(QStringLiteral("Error loading expense account"), ex);
  }
}

// Adds the rows in the order Date, Account, Notes, and then the split part if there is one. It
// appends to details_ without clearing it, so a second call would double the rows.
void ExpenseDetailScreen::buildDetails() {
  const Expense& e = item_.expense;
  details_->addWidget(expenseDetailRow(QStringLiteral("Date"), formatDate(e.date)));
  // accountText_ is set wherever accountLoaded_ becomes true, so the empty fallback is not
  // expected to show.
  if (accountLoaded_)
    details_->addWidget(expenseDetailRow(QStringLiteral("Account"), accountText_.value_or(QString())));
  if (e.notes && !e.notes->isEmpty()) details_->addWidget(expenseDetailRow(QStringLiteral("Notes"), *e.notes));
  // Just the value 1 marks a split expense; for anything else the details end here and the splits
  // are not read.
  if (e.isSplit != 1) return;
  details_->addSpacing(16);
  auto* heading = makeLabel(QStringLiteral("Split Breakdown"), TextRole::LabelSmall);
  QFont f = heading->font();
  f.setBold(true);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
  heading->setFont(f);
  heading->setStyleSheet(QStringLiteral("color: %1;").arg(appColors().primary.name()));
  details_->addWidget(heading);
  details_->addSpacing(8);
  AppSession* session = AppSession::current();
  if (!session) return;
  try {
    for (const ExpenseSplit& s : expensesDao(session->database()).getExpenseSplits(e.id))
      details_->addWidget(expenseSplitRow(s));
  } catch (const std::exception& ex) {
    AppErrorLogger::log(QStringLiteral("Error loading expense splits"), ex);
  }
}

// Adds up to three links in a fixed order. The investment account and the savings goal are read
// now because their names are part of the link text; the card payment has a fixed text and is
// looked up on click. The click callbacks hold a QPointer and copied ids, since they run long
// after this method has returned.
void ExpenseDetailScreen::buildLinks() {
  const Expense& e = item_.expense;
  AppSession* session = AppSession::current();
  if (!session) return;
  AppDatabase& db = session->database();
  QPointer<ExpenseDetailScreen> self(this);
  if (e.ccPaymentId) {
    const QString paymentId = *e.ccPaymentId;
    auto* link = new BusyLinkRow(MaterialIcon::CreditCard, QStringLiteral("View credit card payment batch"),
                                 [self, paymentId](std::function<void()> done) {
                                   AppSession* s = AppSession::current();
                                   if (!self || !s) return done();
                                   // The payment is read at the time of the click, so one that
                                   // disappeared after the page was opened is noticed. The card
                                   // must also be among those cardsWithStats() returns: if the
                                   // payment names card 7 and the list holds 5 and 6, cardFound
                                   // stays false.
                                   const auto payment = creditCardsDao(s->database()).getPaymentById(paymentId);
                                   bool cardFound = false;
                                   if (payment)
                                     for (const auto& card : creditCardsDao(s->database()).cardsWithStats())
                                       if (card.id == payment->cardId) cardFound = true;
                                   // A hidden card or payment: nothing opens.
                                   if (cardFound) openPaymentBatchPage(self, paymentId);
                                   // The row hands in done to learn that the click has been dealt
                                   // with, so it is called here whether or not a page was opened,
                                   // as it is in the early return above.
                                   done();
                                 });
    link->setObjectName(QStringLiteral("ccPaymentLink"));
    links_->addWidget(linkBlock(link));
  }
  if (e.investmentAccountId) {
    try {
      // No link is added when the account is not found, so there is no link with an empty name.
      if (const auto account = investmentsDao(db).getAccountById(*e.investmentAccountId)) {
        const QString id = *e.investmentAccountId;
        auto* link = new BusyLinkRow(MaterialIcon::TrendingUp, QStringLiteral("View investment account: ") + account->name,
                                     [self, id](std::function<void()> done) {
                                       // done is passed on, which leaves it to openInvestmentPage
                                       // to call it. The goal link below does the same.
                                       if (self) openInvestmentPage(self, id, std::nullopt, done);
                                     });
        link->setObjectName(QStringLiteral("investmentLink"));
        links_->addWidget(linkBlock(link));
      }
    } catch (const std::exception& ex) {
      AppErrorLogger::log(QStringLiteral("Error loading investment account"), ex);
    }
  }
  // The goal link is for plain spending from a bank account: investment expenses and those in a
  // card payment are left out even if their account has a goal. An expense without a category
  // passes the test, because an empty optional differs from any value.
  if (e.bankAccountId && e.categoryId != QLatin1String(kInvestmentsCategory) && !e.ccPaymentId) {
    try {
      if (const auto goal = savingsDao(db).getGoalForAccount(*e.bankAccountId)) {
        const QString id = goal->id;
        auto* link = new BusyLinkRow(MaterialIcon::Savings, QStringLiteral("View savings goal: ") + goal->name,
                                     [self, id](std::function<void()> done) {
                                       if (self) openGoalPage(self, id, done);
                                     });
        link->setObjectName(QStringLiteral("goalLink"));
        links_->addWidget(linkBlock(link));
      }
    } catch (const std::exception& ex) {
      AppErrorLogger::log(QStringLiteral("Error loading savings goal"), ex);
    }
  }
}

// Reads the labels back from the built widgets instead of a separate list, so rows that were
// skipped, such as empty notes, do not turn up.
QStringList ExpenseDetailScreen::detailLabels() const {
  QStringList out;
  for (const QWidget* w : findChildren<QWidget*>(QStringLiteral("detailRow")))
    out << w->property("detailLabel").toString();
  return out;
}

// Gives the value of the first row with this label. A label that is not shown gives an empty
// string, which looks the same as a row with an empty value.
QString ExpenseDetailScreen::detailValue(const QString& label) const {
  for (const QWidget* w : findChildren<QWidget*>(QStringLiteral("detailRow")))
    if (w->property("detailLabel").toString() == label) return w->property("detailValue").toString();
  return {};
}

// The names are the object names set in buildLinks(), so a new link needs one there to be told
// apart here.
QStringList ExpenseDetailScreen::shownLinks() const {
  QStringList out;
  for (const BusyLinkRow* w : findChildren<BusyLinkRow*>()) out << w->objectName();
  return out;
}

void ExpenseDetailScreen::edit() {
  // The form opens over the window once this page is gone.
  QPointer<QWidget> window = this->window();
  // Everything needed after closeScreen() is copied to locals first, because the page and its
  // members may be gone by then. The window is held in a QPointer for the same reason, and no form
  // opens if it has gone too.
  const std::optional<QString> transferId = transfer_ ? std::optional<QString>(transfer_->transfer.id) : std::nullopt;
  ExpenseFormArgs args;
  args.expense = item_.expense;
  closeScreen(this);
  if (!window) return;
  if (transferId)
    openTransferEditForm(window, *transferId);
  else
    openExpenseForm(window, args);
}

void ExpenseDetailScreen::confirmArchive() {
  // A failed write keeps the page open.
  QPointer<ExpenseDetailScreen> self(this);
  // One handler serves both questions. It runs after a successful write and checks the page again,
  // since the page may have been closed by other means.
  const auto close = [self] {
    if (self) closeScreen(self);
  };
  if (transfer_)
    confirmDeleteTransfer(this, *transfer_, close);
  else
    confirmArchiveExpense(this, item_.expense.id, close);
}

}  // namespace cw
