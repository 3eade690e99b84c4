/*
 * Builds the detail of one transaction, whose links and actions depend on records read after it is
 * first drawn. The constructor lays out the fixed rows, queues the reads through schedule() and
 * draws at once; each finished read stores its record and calls rebuild(), which replaces the
 * links and actions. Controls that need a record wait for it, disabled or marked as loading.
 * Posting, archiving and deleting go through a dialog, and success ends in dismiss(), which runs
 * the owner's onClose. Dialog callbacks hold a QPointer, because the view can be gone when they
 * run.
 */
#include "features/expenses/ui/components/mixed_tx_detail.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/expenses/payment_batch_logic.h"
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/expenses/ui/components/mixed_tx_post_dialog.h"
#include "features/expenses/ui/components/tx_body.h"
#include "features/expenses/ui/expense_detail_screen.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/document_attachment_section.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/linked_item_row.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr QRgb kMixedPendingOrange = 0xFFFB8C00;

// Takes the old part out of the widget tree at once (so lookups no longer
// find it) and puts the fresh one in its place.
void replacePart(QVBoxLayout* slot, QPointer<QWidget>& current, QWidget* fresh) {
  // Deletion waits for the event loop because a rebuild can start from a click on a control inside
  // this very part, whose signal is still being delivered.
  if (current) {
    current->hide();
    current->setParent(nullptr);
    current->deleteLater();
  }
  current = fresh;
  // A null fresh part is normal: buildLinks() returns null when the row links to nothing, and the
  // slot then stays empty.
  if (fresh) slot->addWidget(fresh);
}


// A filled button with a check icon that turns busy (no icon, disabled).
QPushButton* busyFilled(const QString& text, bool busy) {
  auto* b = makeButton(text, ButtonVariant::Filled);
  if (!busy) b->setIcon(materialIcon(MaterialIcon::Check, appColors().onPrimary));
  b->setEnabled(!busy);
  return b;
}

}  // namespace

// One arg() call fills both %1 marks, so the text and the border share the error colour.
QPushButton* makeDangerOutlinedButton(const QString& text) {
  auto* b = makeButton(text, ButtonVariant::Outlined);
  b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; }").arg(appColors().error.name()));
  return b;
}

// An empty result means the payment itself was not found. A payment whose card is not among
// cardsWithStats() is still returned, with card left empty, so the two have to be checked
// separately.
std::optional<CcPaymentWithCard> loadCcPaymentWithCard(AppDatabase& db, const QString& paymentId) {
  std::optional<CcPayment> payment = creditCardsDao(db).getPaymentById(paymentId);
  if (!payment) return std::nullopt;
  CcPaymentWithCard out{*payment, std::nullopt};
  for (const CreditCardWithStats& c : creditCardsDao(db).cardsWithStats())
    if (c.id == payment->cardId) {
      out.card = c;
      break;
    }
  return out;
}

// The id is captured by value since the write may run after this call has returned, when the
// caller's reference need no longer be valid.
void confirmArchiveIncome(QWidget* context, const QString& periodId, std::function<void()> onArchived) {
  confirmThenWrite(context, QStringLiteral("Archive Income?"),
                   QStringLiteral("Archive this income record? It will be removed from your list."),
                   QStringLiteral("Archive"), QStringLiteral("Error archiving income"),
                   [periodId] { incomeDao(AppSession::current()->database()).archiveIncomePeriod(periodId); },
                   std::move(onArchived));
}

void confirmArchiveMoneyReceived(QWidget* context, const QString& receivedId, std::function<void()> onArchived) {
  confirmThenWrite(context, QStringLiteral("Archive?"), QStringLiteral("Archive this money received record?"),
                   QStringLiteral("Archive"), QStringLiteral("Error archiving money received"),
                   [receivedId] { incomeDao(AppSession::current()->database()).archiveMoneyReceived(receivedId); },
                   std::move(onArchived));
}

AccountPageBuilder allTransactionsPageBuilder() {
  return [](const QString& accountId, const std::optional<QString>& accountName, int year, int month) {
    QVariantMap values{{QStringLiteral("bankAccountId"), accountId},
                       {QStringLiteral("initialYear"), year},
                       {QStringLiteral("initialMonth"), month}};
    // An unknown name leaves the key out of the map instead of storing an empty string.
    if (accountName) values.insert(QStringLiteral("accountName"), *accountName);
    return ScreenRegistry::buildScreen(QStringLiteral("AllTransactionsScreen"), values);
  };
}

QWidget* makeTxDetailRow(const QString& label, const QString& value) {
  QWidget* row = makeDetailRow(label, value, 60, 0);
  // Replaces the margins makeDetailRow() gave the row, leaving a gap of 12 below it and none on
  // the other sides.
  row->layout()->setContentsMargins(0, 0, 0, 12);
  return row;
}

// The sign is written by hand and the formatter gets the absolute value, so -12.5 becomes a minus
// followed by the formatted 12.5 in the error colour. Zero counts as positive and gets a plus and
// the green.
QLabel* makeTxAmountLine(double amount) {
  const bool negative = amount < 0;
  auto* line = makeLabel((negative ? QStringLiteral("-") : QStringLiteral("+")) + formatCurrency(std::abs(amount)),
                         TextRole::HeadlineSmall);
  line->setObjectName(QStringLiteral("txAmount"));
  QFont f = line->font();
  f.setBold(true);
  line->setFont(f);
  const QColor ink = negative ? appColors().error : QColor::fromRgba(kCreditGreen);
  line->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name()));
  line->setProperty("inkColor", ink);
  return line;
}

QWidget* makeTxInfoBox(MaterialIcon icon, const QString& text, const QColor& ink) {
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("txInfoBox"));
  box->setProperty("infoText", text);
  // The #txInfoBox selector keeps the border and background on the frame itself; a rule without it
  // would also reach the icon and label inside.
  box->setStyleSheet(QStringLiteral("#txInfoBox { background: %1; border: 1px solid %2; border-radius: 8px; }")
                         .arg(appColors().surfaceContainerLow.name(), appColors().outlineVariant.name()));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(8);
  row->addWidget(new IconView(icon, 16, ink), 0, Qt::AlignTop);
  auto* label = makeWrappedLabel(text, TextRole::BodySmall);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name()));
  row->addWidget(label, 1);
  return box;
}

// Builds the fixed header and an empty scrolling column that the subclass fills through body_.
// Links and actions have no slot yet: the subclass must call placeLinks() and placeActions() at
// the points in the column where they belong.
TxDetailView::TxDetailView(const QString& title, double amount, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), onClose_(std::move(onClose)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* header = new QHBoxLayout;
  header->setContentsMargins(16, 12, 8, 0);
  auto* titleLabel = new ElidedLabel(title);
  titleLabel->setObjectName(QStringLiteral("txTitle"));
  setTextRole(titleLabel, TextRole::TitleMedium);
  QFont bold = textFont(TextRole::TitleMedium);
  bold.setBold(true);
  titleLabel->setFont(bold);
  header->addWidget(titleLabel, 1);
  QToolButton* closeButton = makeIconButton(MaterialIcon::Close, QStringLiteral("Close"));
  closeButton->setObjectName(QStringLiteral("closeDetail"));
  connect(closeButton, &QToolButton::clicked, this, [this] { dismiss(); });
  header->addWidget(closeButton);
  outer->addLayout(header);
  auto* amountRow = new QHBoxLayout;
  amountRow->setContentsMargins(16, 4, 16, 12);
  amountRow->addWidget(makeTxAmountLine(amount));
  outer->addLayout(amountRow);
  outer->addWidget(makeDivider());
  body_ = addScrollingColumn(outer, QMargins(16, 16, 16, 16));
}

// Reserves the current end of the column. Links that turn up after a later read therefore appear
// here, above whatever was added afterwards, and not at the bottom.
void TxDetailView::placeLinks() {
  linksSlot_ = new QVBoxLayout;
  linksSlot_->setSpacing(0);
  body_->addLayout(linksSlot_);
}

void TxDetailView::placeActions() {
  actionsSlot_ = new QVBoxLayout;
  actionsSlot_->setSpacing(0);
  body_->addLayout(actionsSlot_);
}

// Queues the read for a later turn of the event loop, so constructors can call this before the
// view is fully built. The view is the timer's context, so a read still queued when the view is
// destroyed never runs. Each call redraws once at its end, also when the read failed or there was
// no session.
void TxDetailView::schedule(std::function<void(AppDatabase&)> read) {
  // Raised when queued and lowered after the read, also when a std::exception was logged or no
  // session was found, so a count above zero means reads are outstanding.
  ++pendingLoads_;
  QTimer::singleShot(0, this, [this, read = std::move(read)] {
    if (AppSession* session = AppSession::current()) {
      try {
        read(session->database());
      } catch (const std::exception& e) {
        AppErrorLogger::log(QStringLiteral("Error loading transaction detail"), e);
      }
    }
    --pendingLoads_;
    rebuild();
  });
}

// Safe to call at any stage: a slot that was not placed is skipped, and both parts are built
// afresh from the current members. Pointers to old links or buttons must not be kept across this
// call.
void TxDetailView::rebuild() {
  if (linksSlot_) replacePart(linksSlot_, links_, buildLinks());
  if (actionsSlot_) replacePart(actionsSlot_, actions_, buildActions());
}

// The returned host already holds two layout items, the divider and the spacing. A caller that
// wants to know whether links were added must compare with the count taken right after this call,
// not with zero.
QWidget* TxDetailView::linksHost(QVBoxLayout** column) {
  auto* host = new QWidget;
  host->setObjectName(QStringLiteral("txLinks"));
  *column = new QVBoxLayout(host);
  (*column)->setContentsMargins(0, 16, 0, 0);
  (*column)->setSpacing(0);
  (*column)->addWidget(makeDivider());
  (*column)->addSpacing(4);
  return host;
}

QWidget* TxDetailView::actionsHost(QVBoxLayout** column) {
  auto* host = new QWidget;
  host->setObjectName(QStringLiteral("txActions"));
  *column = new QVBoxLayout(host);
  (*column)->setContentsMargins(0, 0, 0, 0);
  (*column)->setSpacing(8);
  return host;
}

void TxDetailView::addLink(QVBoxLayout* column, MaterialIcon icon, const QString& text, std::function<void()> onTap,
                           bool loading) {
  auto* link = new LinkedItemRow(icon, text, std::move(onTap), loading);
  // linkTexts() recognises link rows by this property, so a row added to the column without it is
  // not listed.
  link->setProperty("linkText", text);
  link->setProperty("linkLoading", loading);
  column->addWidget(link);
}

void TxDetailView::addAction(QVBoxLayout* column, QPushButton* button, std::function<void()> run) {
  // The caption at this moment becomes the key that actionTexts() and actionButton() use; changing
  // the button's text later would not change it.
  button->setProperty("actionText", button->text());
  // The button is the context of its own connection, so the handler goes away with the button when
  // the actions are replaced.
  QObject::connect(button, &QPushButton::clicked, button, [run = std::move(run)] { run(); });
  column->addWidget(button);
}

// The edit button is enabled by the same three records that edit() tries, so it stays disabled
// until one of them has been read. Archive has no such wait, as its callers work from the row's id
// alone.
void TxDetailView::addEditAndArchive(QVBoxLayout* column, const QString& editText, std::function<void()> archive) {
  auto* e = makeButton(editText, ButtonVariant::Tonal);
  e->setEnabled(expense_ || incomePeriod_ || moneyReceived_);
  addAction(column, e, [this] { edit(); });
  addAction(column, makeDangerOutlinedButton(QStringLiteral("Archive")), std::move(archive));
}

// An empty post leaves out the post button, which is how buildActions() treats a transfer that is
// no longer pending. Edit and delete both work on transfer_ and stay disabled until it is loaded.
void TxDetailView::addTransferActions(QVBoxLayout* column, std::function<void()> post, bool posting) {
  if (post) addAction(column, busyFilled(QStringLiteral("Post Transfer"), posting), std::move(post));
  auto* e = makeButton(QStringLiteral("Edit Transfer"), ButtonVariant::Tonal);
  e->setEnabled(transfer_.has_value());
  addAction(column, e, [this] { editTransfer(); });
  auto* d = makeDangerOutlinedButton(QStringLiteral("Delete Transfer"));
  d->setEnabled(transfer_.has_value());
  addAction(column, d, [this] { deleteTransfer(); });
}

// A record without a transfer id leaves transfer_ untouched, so it stays empty if nothing was
// loaded before.
void TxDetailView::readTransferOf(AppDatabase& db, const std::optional<QString>& transferId) {
  if (transferId) transfer_ = transfersDao(db).transferWithAccounts(*transferId);
}

void TxDetailView::editTransfer() {
  if (transfer_) openTransferEditForm(this, transfer_->transfer.id);
}

void TxDetailView::deleteTransfer() {
  if (!transfer_) return;
  // The view can be closed while the confirmation is open; the guarded pointer then reads null and
  // there is nothing left to dismiss.
  QPointer<TxDetailView> self(this);
  confirmDeleteTransfer(this, *transfer_, [self] {
    if (self) self->dismiss();
  });
}

QStringList TxDetailView::linkTexts() const {
  QStringList out;
  if (links_)
    for (const QWidget* r : links_->findChildren<QWidget*>())
      if (r->property("linkText").isValid()) out << r->property("linkText").toString();
  return out;
}

QStringList TxDetailView::actionTexts() const {
  QStringList out;
  if (actions_)
    for (const QPushButton* b : actions_->findChildren<QPushButton*>())
      if (b->property("actionText").isValid()) out << b->property("actionText").toString();
  return out;
}

// Matches the whole caption exactly and returns the first hit, or null when there is no such
// button or no actions part at all.
QPushButton* TxDetailView::actionButton(const QString& text) const {
  if (actions_)
    for (QPushButton* b : actions_->findChildren<QPushButton*>())
      if (b->property("actionText").toString() == text) return b;
  return nullptr;
}

void TxDetailView::dismiss() {
  if (onClose_) onClose_();
}

// Runs open with the flag raised and the link shown as loading, and ignores further taps until
// done is called. busy must point to a member of this view, because done writes through it after
// checking only that the view still exists. open has to pass done on to whatever reports the page
// as closed.
void TxDetailView::openWhileBusy(bool* busy, const std::function<void(std::function<void()> done)>& open) {
  if (*busy) return;
  *busy = true;
  rebuild();
  QPointer<TxDetailView> self(this);
  const auto done = [self, busy] {
    if (!self) return;
    *busy = false;
    self->rebuild();
  };
  // If opening fails, no page will ever report its closing, so done runs here; otherwise the link
  // would stay busy.
  if (!runReportingErrors(this, QStringLiteral("Error opening page"), [&] { open(done); })) done();
}

// build is copied into the callback because the reference may end with this call. onClosed may be
// empty, for pages whose closing changes nothing here.
void TxDetailView::pushPage(const std::function<QWidget*()>& build, std::function<void()> onClosed) {
  openFormAsPage(
      this, [build](bool) { return build(); },
      [onClosed = std::move(onClosed)](const QVariant&) {
        if (onClosed) onClosed();
      });
}

void TxDetailView::loadCcPayment(const QString& paymentId) {
  schedule([this, paymentId](AppDatabase& db) {
    if (std::optional<CcPaymentWithCard> found = loadCcPaymentWithCard(db, paymentId)) {
      ccPayment_ = found->payment;
      ccCard_ = found->card;
    }
  });
}

void TxDetailView::loadBatch(const QString& batchId) {
  schedule([this, batchId](AppDatabase& db) { batch_ = creditCardsDao(db).getPaymentBatchById(batchId); });
}

void TxDetailView::goCcBatch() {
  if (!ccPayment_ || !ccCard_) return;
  // The id is copied out before the page is built: from a sheet, pushPage() dismisses this view
  // first, and its members may then no longer exist.
  const QVariantMap values{{QStringLiteral("paymentId"), ccPayment_->id}};
  openWhileBusy(&openingCcPayment_, [this, values](std::function<void()> done) {
    pushPage([values] { return ScreenRegistry::buildScreen(QStringLiteral("PaymentBatchScreen"), values); }, done);
  });
}

void TxDetailView::goCcBatchDetail() {
  if (!batch_) return;
  const QVariantMap values{{QStringLiteral("batchId"), batch_->id}};
  openWhileBusy(&openingBatch_, [this, values](std::function<void()> done) {
    pushPage([values] { return ScreenRegistry::buildScreen(QStringLiteral("CcBatchDetailScreen"), values); }, done);
  });
}

void TxDetailView::goSavingsGoal() {
  if (!goal_) return;
  const QString goalId = goal_->id;
  // The goal page opens over a sheet, which stays.
  openWhileBusy(&openingGoal_, [this, goalId](std::function<void()> done) { openGoalPage(this, goalId, done); });
}

// startLoads() reads a single record by the row's type, so at most one of these is set and the
// order of the tests does not matter. Before that read has finished nothing happens.
void TxDetailView::edit() {
  if (expense_) {
    ExpenseFormArgs args;
    args.expense = expense_->expense;
    openExpenseForm(this, args);
  } else if (incomePeriod_) {
    openIncomePeriodForm(this, *incomePeriod_);
  } else if (moneyReceived_) {
    openMoneyReceivedForm(this, moneyReceived_->id);
  }
}

// The base is initialised first and takes the label and amount while transaction is still whole;
// only then is it moved into tx_. The body must therefore use tx_, not the parameter. An empty
// accountPageBuilder falls back to the registered all-transactions screen.
MixedTxDetail::MixedTxDetail(AccountTransaction transaction, std::function<void()> onClose,
                             AccountPageBuilder accountPageBuilder, bool inPanel, QWidget* parent)
    : TxDetailView(transaction.label, transaction.amount, std::move(onClose), parent),
      tx_(std::move(transaction)),
      accountPageBuilder_(accountPageBuilder ? std::move(accountPageBuilder) : allTransactionsPageBuilder()),
      inPanel_(inPanel) {
  setObjectName(QStringLiteral("MixedTxDetail"));
  QVBoxLayout* column = body();
  column->addWidget(makeTxDetailRow(QStringLiteral("Date"), formatDate(tx_.dateMs)));
  // The receiving side of a transfer is named as its row in the list is.
  const std::optional<QString> category =
      tx_.txType == AccountTxType::moneyReceived && tx_.isInternalTransfer
          ? std::optional<QString>(receivedRowLabel(std::nullopt, true, tx_.transferToAccountName))
          : tx_.categoryName;
  // A missing or empty category gives no row at all.
  if (category && !category->isEmpty()) column->addWidget(makeTxDetailRow(QStringLiteral("Category"), *category));
  placeLinks();
  const QString scheduleKind = tx_.txType == AccountTxType::expense  ? QStringLiteral("expense")
                               : tx_.txType == AccountTxType::income ? QStringLiteral("income")
                                                                     : QStringLiteral("money_received");
  // The schedule links belong to the bills screens; until those register
  // them nothing shows here.
  if (ScreenRegistry::hasScreen(QStringLiteral("ScheduleSourceLinks")))
    column->addWidget(ScreenRegistry::buildScreen(
        QStringLiteral("ScheduleSourceLinks"),
        {{QStringLiteral("sourceKind"), scheduleKind}, {QStringLiteral("sourceId"), tx_.id}}));
  column->addSpacing(16);
  // Only two kinds exist here: money received files its documents under income, whereas the
  // schedule kind above tells all three types apart.
  const QString ownerKind = tx_.txType == AccountTxType::expense ? QStringLiteral("expense") : QStringLiteral("income");
  column->addWidget(new DocumentAttachmentSection(ownerKind, tx_.id));
  column->addSpacing(16);
  placeActions();
  column->addStretch();
  // This only queues the reads, so the rebuild() that follows draws the waiting state first: links
  // marked as loading, edit buttons disabled.
  startLoads();
  rebuild();
}

QSize MixedTxDetail::sizeHint() const {
  // In the sheet the detail asks for its whole content; the sheet caps it.
  const QSize base = QWidget::sizeHint();
  QWidget* content = body()->parentWidget();
  // The column's widget lies in the scroll area's viewport, so the scroll area itself is two
  // parents up. If the nesting differs, the cast gives null and the plain hint is used.
  auto* scroll = content && content->parentWidget() ? qobject_cast<QScrollArea*>(content->parentWidget()->parentWidget())
                                                    : nullptr;
  if (inPanel_ || !scroll) return base;
  // Swaps the scroll area's own height for that of its content. With a base of 400, a scroll hint
  // of 200 and content of 600 the result is 400 - 200 + 600 = 800.
  return {base.width(), base.height() - scroll->sizeHint().height() + content->sizeHint().height()};
}

// Each read is queued on its own, so one that fails is logged without holding up the rest, and
// what is ready appears step by step. Payment, batch and goal depend on ids in the row; the record
// needed for editing depends on its type.
void MixedTxDetail::startLoads() {
  if (tx_.ccPaymentId) loadCcPayment(*tx_.ccPaymentId);
  if (tx_.ccPaymentBatchId) loadBatch(*tx_.ccPaymentBatchId);
  if (tx_.isSavingsTransfer && tx_.transferToAccountId) {
    schedule([this](AppDatabase& db) {
      goal_ = savingsDao(db).getGoalForAccount(*tx_.transferToAccountId);
      // Tells "not looked up yet" from "no goal found", as goal_ is empty in both cases.
      // buildLinks() shows a loading link in the first case and none in the second.
      goalLoaded_ = true;
    });
  }
  switch (tx_.txType) {
    case AccountTxType::moneyReceived:
      schedule([this](AppDatabase& db) {
        moneyReceived_ = incomeDao(db).getMoneyReceivedById(tx_.id);
        // The transfer's id comes from the record just read, which is why both reads share one
        // scheduled step instead of being queued separately.
        if (moneyReceived_) readTransferOf(db, moneyReceived_->transferId);
      });
      break;
    case AccountTxType::income:
      schedule([this](AppDatabase& db) { incomePeriod_ = incomeDao(db).getIncomePeriodById(tx_.id); });
      break;
    case AccountTxType::expense:
      schedule([this](AppDatabase& db) {
        expense_ = expensesDao(db).getExpenseById(tx_.id);
        if (expense_) readTransferOf(db, expense_->expense.transferId);
      });
      break;
  }
}

QWidget* MixedTxDetail::buildLinks() {
  QVBoxLayout* column = nullptr;
  QWidget* host = linksHost(&column);
  const int before = column->count();
  // Loan, investment and transfer links need only what the row carries and are never marked as
  // loading. Payment, batch and goal links are marked until their record is there, and again while
  // their page is open.
  if (tx_.loanId)
    addLink(column, MaterialIcon::AccountBalance, QStringLiteral("View loan: ") + tx_.label, [this] { goLoan(); },
            false);
  if (tx_.investmentAccountId)
    addLink(column, MaterialIcon::TrendingUp, QStringLiteral("View investment account"), [this] { goInvestment(); },
            false);
  if (tx_.ccPaymentId)
    addLink(column, MaterialIcon::CreditCard,
            ccCard_ ? QStringLiteral("View ") + ccCard_->name + QStringLiteral(" payment")
                    : QStringLiteral("View CC payment batch"),
            [this] { goCcBatch(); }, openingCcPayment_ || !ccPayment_);
  if (tx_.ccPaymentBatchId)
    addLink(column, MaterialIcon::CreditCard, QStringLiteral("View payment batch"), [this] { goCcBatchDetail(); },
            openingBatch_ || !batch_);
  if (tx_.isInternalTransfer && tx_.transferToAccountId)
    addLink(column, MaterialIcon::SwapHoriz,
            QStringLiteral("View ") + tx_.transferToAccountName.value_or(QStringLiteral("transfer account")),
            [this] { goTransferAccount(); }, false);
  // Without the other account no goal can be looked up: no goal link then.
  if (tx_.isSavingsTransfer && tx_.transferToAccountId && (!goalLoaded_ || goal_))
    addLink(column, MaterialIcon::Savings,
            goal_ ? QStringLiteral("View goal: ") + goal_->name : QStringLiteral("View savings goal"),
            [this] { goSavingsGoal(); }, !goalLoaded_ || openingGoal_);
  // No link was added, so the host goes too, or its divider would stand alone. It was never placed
  // in the view, so it can be deleted directly.
  if (column->count() == before) {
    delete host;
    return nullptr;
  }
  return host;
}

QWidget* MixedTxDetail::buildActions() {
  QVBoxLayout* column = nullptr;
  QWidget* host = actionsHost(&column);
  const ColorScheme& c = appColors();
  // Either side of a transfer acts on the one transfer.
  if (tx_.isInternalTransfer) {
    // The row's type only decides which side post() names; the buttons are the same from both
    // accounts.
    const bool received = tx_.txType == AccountTxType::moneyReceived;
    addTransferActions(column, tx_.isPending ? std::function<void()>([this, received] { post(received); }) : nullptr,
                       posting_);
    return host;
  }
  switch (tx_.txType) {
    case AccountTxType::expense: {
      if (tx_.isCcPayment) {
        // False until the batch has been read. A row that is not pending itself can therefore show
        // the "managed" box first and change to the confirm button once a pending batch arrives.
        const bool batchPending = batch_ && batch_->isPending == 1;
        if (tx_.isPending || batchPending) {
          addAction(column, busyFilled(QStringLiteral("Confirm Payment Posted"), confirming_),
                    [this] { confirmBankPayment(); });
          column->addWidget(makeTxInfoBox(MaterialIcon::Schedule,
                                          QStringLiteral("Pending -- bank debit may take a few days to post"),
                                          QColor::fromRgba(kMixedPendingOrange)));
        } else {
          column->addWidget(
              makeTxInfoBox(MaterialIcon::Lock, QStringLiteral("Managed by CC payment batch"), c.onSurfaceVariant));
        }
        // Deletion works on a whole batch, so a card payment without a batch id gets no delete
        // button, and card payments offer neither edit nor archive here.
        if (tx_.ccPaymentBatchId)
          addAction(column, makeDangerOutlinedButton(QStringLiteral("Delete Payment Batch")), [this] { deleteBatch(); });
      } else if (tx_.isPending) {
        // A pending expense can be posted or edited but not archived, unlike pending money
        // received below, which keeps its archive button.
        addAction(column, busyFilled(QStringLiteral("Post Amount"), posting_), [this] { postBankExpense(); });
        auto* e = makeButton(QStringLiteral("Edit"), ButtonVariant::Outlined);
        e->setEnabled(expense_.has_value());
        addAction(column, e, [this] { edit(); });
      } else {
        addEditAndArchive(column, QStringLiteral("Edit Expense"), [this] { archiveExpense(); });
      }
      break;
    }
    case AccountTxType::income: {
      addEditAndArchive(column, QStringLiteral("Edit Income"), [this] { archiveIncome(); });
      break;
    }
    case AccountTxType::moneyReceived: {
      if (tx_.isPending)
        addAction(column, busyFilled(QStringLiteral("Post"), posting_), [this] { postMoneyReceived(); });
      addEditAndArchive(column, QStringLiteral("Edit"), [this] { archiveMoneyReceived(); });
      break;
    }
  }
  return host;
}

// In the side panel the page opens over the view, which stays. From a sheet the view is dismissed
// first, so onClosed may run when it no longer exists; openWhileBusy() allows for that with its
// guarded pointer.
void MixedTxDetail::pushPage(const std::function<QWidget*()>& build, std::function<void()> onClosed) {
  if (inPanel_) return TxDetailView::pushPage(build, std::move(onClosed));
  // The sheet goes first; the page opens on the navigator under it.
  QWidget* context = AppNavigator::root() ? static_cast<QWidget*>(AppNavigator::root()) : window();
  // The context had to be found before this call, since dismissing may destroy the view. From here
  // on only locals and parameters may be used.
  dismiss();
  openFormAsPage(
      context, [build](bool) { return build(); },
      [onClosed = std::move(onClosed)](const QVariant&) {
        if (onClosed) onClosed();
      });
}

void MixedTxDetail::goLoan() {
  // buildLinks() offers this link only when loanId is set, which makes the unchecked dereference
  // valid. The investment and transfer account links rely on the same rule for their ids.
  const QVariantMap values{{QStringLiteral("id"), *tx_.loanId},
                           {QStringLiteral("kind"), QStringLiteral("owe")},
                           {QStringLiteral("selectedPaymentId"), tx_.id}};
  pushPage([values] { return ScreenRegistry::buildScreen(QStringLiteral("LoanPage"), values); });
}

void MixedTxDetail::goInvestment() {
  const QVariantMap values{{QStringLiteral("id"), *tx_.investmentAccountId},
                           {QStringLiteral("selectedEntryId"), tx_.id}};
  pushPage([values] { return ScreenRegistry::buildScreen(QStringLiteral("InvestmentAccountPage"), values); });
}

void MixedTxDetail::goTransferAccount() {
  // The conversion gives local time, so the other account opens at the month this row has for the
  // user: a row of 3 March opens month 3 of that year.
  const QDate day = QDateTime::fromMSecsSinceEpoch(tx_.dateMs).date();
  const QString id = *tx_.transferToAccountId;
  const std::optional<QString> name = tx_.transferToAccountName;
  const AccountPageBuilder builder = accountPageBuilder_;
  // Captures copies of the locals and no member, so the builder still works after the sheet and
  // this view have gone.
  pushPage([=] { return builder(id, name, day.year(), day.month()); });
}

// Archiving needs only the row's id, not the loaded record. The view is dismissed only after the
// archive has gone through, since its row has then left the list; the two methods below follow the
// same pattern.
void MixedTxDetail::archiveExpense() {
  QPointer<MixedTxDetail> self(this);
  confirmArchiveExpense(this, tx_.id, [self] {
    if (self) self->dismiss();
  });
}

void MixedTxDetail::archiveIncome() {
  QPointer<MixedTxDetail> self(this);
  confirmArchiveIncome(this, tx_.id, [self] {
    if (self) self->dismiss();
  });
}

void MixedTxDetail::archiveMoneyReceived() {
  QPointer<MixedTxDetail> self(this);
  confirmArchiveMoneyReceived(this, tx_.id, [self] {
    if (self) self->dismiss();
  });
}

void MixedTxDetail::deleteBatch() {
  if (!tx_.ccPaymentBatchId) return;
  const QString batchId = *tx_.ccPaymentBatchId;
  QPointer<MixedTxDetail> self(this);
  CcPaymentPlaced placed;
  // The batch's payments are read first because the confirmation is given them. If that read
  // fails, the error is reported and no confirmation opens.
  if (!runReportingErrors(this, QStringLiteral("Error loading payment"), [&] {
        if (AppSession::isUnlocked()) placed = creditCardsDao(AppSession::current()->database()).placedByPayer(batchId);
      }))
    return;
  confirmDeletePayment(
      this, placed, [batchId] { creditCardsDao(AppSession::current()->database()).softDeletePaymentBatch(batchId); },
      [self] {
        if (self) self->dismiss();
      });
}

void MixedTxDetail::postBankExpense() { post(false); }

void MixedTxDetail::postMoneyReceived() { post(true); }

// Posts plain expenses, money received and either side of a transfer. moneyReceived says which
// kind of record the row's id belongs to, and the dialog is given the amount without its sign.
void MixedTxDetail::post(bool moneyReceived) {
  if (posting_) return;
  const double pending = std::abs(tx_.amount);
  QPointer<MixedTxDetail> self(this);
  showPostTransactionDialog(
      this, QDateTime::fromMSecsSinceEpoch(tx_.dateMs), pending, PostDialogOptions(),
      [self, pending, moneyReceived](std::optional<PostedValues> result) {
        // A cancelled dialog, a closed view or an ended session stops here, before the busy flag
        // is raised.
        if (!result || !self || !AppSession::current()) return;
        self->posting_ = true;
        self->rebuild();
        // Rounding noise is no new amount.
        std::optional<double> amount;
        // amount stays empty unless the entry differs by more than 0.001: with 25.00 pending,
        // 25.0005 passes no amount, while 25.01 passes 25.01.
        if (std::abs(result->amount - pending) > 0.001) amount = result->amount;
        const qint64 dateMs = result->date.toMSecsSinceEpoch();
        // The write could set off listeners that close this view while it runs, so it works on a
        // copy of the row, and self is tested again afterwards.
        const AccountTransaction tx = self->tx_;
        const bool ok = runReportingErrors(self, QStringLiteral("Error posting transaction"), [&] {
          AppDatabase& db = AppSession::current()->database();
          if (tx.isInternalTransfer) {
            // Only the id of the side this row stands for is filled in; a received row sets
            // moneyReceivedId and leaves expenseId alone.
            TransferSide side;
            (moneyReceived ? side.moneyReceivedId : side.expenseId) = tx.id;
            transfersDao(db).postTransfer(amount, dateMs, side);
          } else if (moneyReceived) {
            incomeDao(db).postMoneyReceived(tx.id, amount, dateMs);
          } else {
            expensesDao(db).postBankExpense(tx.id, amount, result->date);
          }
        });
        if (!self) return;
        // Lowered on success and failure alike. After a failure the view stays open, and the
        // redraw enables the button for another try.
        self->posting_ = false;
        if (ok)
          self->dismiss();
        else
          self->rebuild();
      });
}

// Follows the same course as post() under its own flag, but the amount is hidden and only the date
// of the result is used.
void MixedTxDetail::confirmBankPayment() {
  if (confirming_) return;
  PostDialogOptions options;
  options.title = QStringLiteral("Confirm Card Payment");
  options.message = QStringLiteral("Set the date the payment left your bank.");
  options.showAmount = false;
  QPointer<MixedTxDetail> self(this);
  showPostTransactionDialog(
      this, QDateTime::fromMSecsSinceEpoch(tx_.dateMs), std::abs(tx_.amount), options,
      [self](std::optional<PostedValues> result) {
        if (!result || !self || !AppSession::current()) return;
        self->confirming_ = true;
        self->rebuild();
        const qint64 dateMs = result->date.toMSecsSinceEpoch();
        const AccountTransaction tx = self->tx_;
        const bool ok = runReportingErrors(self, QStringLiteral("Error confirming payment"), [&] {
          CreditCardsDao& cards = creditCardsDao(AppSession::current()->database());
          // The batch id takes precedence: the batch as a whole is marked as no longer pending,
          // and a single payment is confirmed only for a row without a batch.
          if (tx.ccPaymentBatchId)
            cards.setPaymentBatchPending(*tx.ccPaymentBatchId, false, dateMs);
          else if (tx.ccPaymentId)
            cards.confirmBankPayment(*tx.ccPaymentId, dateMs);
        });
        if (!self) return;
        self->confirming_ = false;
        if (ok)
          self->dismiss();
        else
          self->rebuild();
      });
}

}  // namespace cw
