/*
 * Lets the user match a card's billed charges to a statement amount and record the payment.
 * loadCharges fills gate_ from the database and picks the empty page or the working page. User
 * actions arrive as callbacks, change gate_ or a neighbouring member, and end in refresh, which
 * hands the current state to the charges panel and the form panel. Statement changes also start a
 * delayed allocation preview. confirm turns the same state into a payment, saves it with its
 * attachments and closes the screen.
 */
#include "features/credit_cards/ui/cc_reconcile_screen.h"
#include "features/credit_cards/ui/components/reconcile_charge_rows.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "base/errors.h"
#include "shared/widgets/bill_form_parts.h"
#include "features/credit_cards/ui/components/reconcile_charges_panel.h"
#include "features/credit_cards/ui/components/reconcile_form_panel.h"
#include "shared/utils/amount_parser.h"
#include "core/schedule/schedule_dates.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/provider_support.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/amount_line_edit.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/quick_date_row.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QString kConfirmError = QStringLiteral("Error reconciling payment");
constexpr int kChargesWidth = 340;
constexpr int kFormMaxWidth = 480;
// Share of the height given to the charges when stacked: a page 600 high gives them 252.
constexpr double kNarrowChargesShare = 0.42;

// Nothing billed, or nothing left on the latest statement (then what is
// billed since is the next statement's).
void setReconcileEmptyTexts(QWidget* page, const QString& cardName, bool nextStatementBilled) {
  // The labels are found by object name, so these names must match the ones set in
  // reconcileEmptyState. If they differ, the method returns without changing a text.
  auto* title = page->findChild<QLabel*>(QStringLiteral("emptyTitle"));
  auto* text = page->findChild<QLabel*>(QStringLiteral("emptyText"));
  if (!title || !text) return;
  if (nextStatementBilled) {
    title->setText(QStringLiteral("Nothing left to pay on the last statement."));
    text->setText(QStringLiteral("The charges billed on ") + cardName +
                  QStringLiteral(" since its last statement closed are on the next statement."));
    return;
  }
  title->setText(QStringLiteral("No billed charges."));
  text->setText(QStringLiteral("No posted charges on ") + cardName +
                QStringLiteral(" are waiting for payment. Confirm any pending charges first."));
}

QWidget* reconcileEmptyState(const QString& cardName) {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("reconcileEmpty"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(32, 32, 32, 32);
  column->setSpacing(12);
  // One part of the spare height goes above and two below, so 300 spare pixels put the content 100
  // from the top margin.
  column->addStretch(1);
  column->addWidget(new IconView(MaterialIcon::CheckCircle, 64, appColors().primary), 0, Qt::AlignHCenter);
  QLabel* title = makeLabel(QString(), TextRole::TitleMedium);
  title->setObjectName(QStringLiteral("emptyTitle"));
  title->setAlignment(Qt::AlignHCenter);
  column->addWidget(title);
  QLabel* text = makeWrappedLabel(QString(), TextRole::BodyMedium, true);
  text->setObjectName(QStringLiteral("emptyText"));
  text->setAlignment(Qt::AlignHCenter);
  column->addWidget(text);
  column->addStretch(2);
  // A first text until loadCharges knows which of the two cases applies.
  setReconcileEmptyTexts(page, cardName, false);
  return page;
}

}  // namespace

// Read each time the preview is scheduled, so a changed value counts from the next statement
// change on.
int CcReconcileScreen::previewDelayMs = 200;

// One shared instance, created on first use. Registration replaces its content, and confirm reads
// it at the moment of saving.
CcReconcileServices& ccReconcileServices() {
  static CcReconcileServices services;
  return services;
}

// The empty page is added first and is therefore current until charges are loaded, and it stays so
// without a session. buildReady must come before loadCharges, which writes to the statement field
// and refreshes both panels.
CcReconcileScreen::CcReconcileScreen(const CreditCardWithStats& card, QWidget* parent)
    : QWidget(parent), card_(card), paymentDate_(clockNow()), pendingRule_(likelyPending(clockNow())) {
  setObjectName(QStringLiteral("CcReconcileScreen"));
  setAutoFillBackground(true);
  // Single shot, so starting it again while it waits replaces the earlier run.
  previewTimer_.setSingleShot(true);
  connect(&previewTimer_, &QTimer::timeout, this, &CcReconcileScreen::runAllocationPreview);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(this, title(), true));
  auto* host = new QWidget;
  body_ = new QStackedLayout(host);
  column->addWidget(host, 1);
  emptyPage_ = reconcileEmptyState(card_.name);
  body_->addWidget(emptyPage_);
  buildReady();
  body_->addWidget(ready_);
  loadCharges();
}

QString CcReconcileScreen::title() const { return QStringLiteral("Reconcile ") + card_.name; }

bool CcReconcileScreen::isEmptyState() const { return body_->currentWidget() == emptyPage_; }

void CcReconcileScreen::buildReady() {
  ready_ = new QWidget;
  ready_->setObjectName(QStringLiteral("reconcileReady"));
  // The layout depends on the size of this inner page, not of the whole screen, so its resize
  // events are watched from here.
  ready_->installEventFilter(this);

  statement_ = new QLineEdit;
  statement_->setObjectName(QStringLiteral("statementAmount"));
  setUpAmountEdit(statement_);
  interest_ = new QLineEdit;
  interest_->setObjectName(QStringLiteral("interestAmount"));
  setUpAmountEdit(interest_);
  // textEdited fires only for typing. Clearing the field in setInterestAnswer does not come
  // through here, and that method refreshes by itself.
  connect(interest_, &QLineEdit::textEdited, this, [this] { refresh(); });

  auto* notesSection = new QWidget;
  auto* notesColumn = new QVBoxLayout(notesSection);
  notesColumn->setContentsMargins(0, 0, 0, 0);
  notesColumn->setSpacing(6);
  notesColumn->addWidget(makeDivider());
  notes_ = new NotesEdit(QStringLiteral("Notes (optional)"));
  notes_->setObjectName(QStringLiteral("reconcileNotes"));
  notesColumn->addWidget(notes_);
  notesColumn->addWidget(makeWrappedLabel(QStringLiteral("Saved on the payment from your bank account."),
                                          TextRole::BodySmall, true));
  QPointer<CcReconcileScreen> self(this);
  // The list is kept on both sides: the picker reports its changes through the callback, and
  // setAttachments pushes the screen's list the other way.
  attachmentPicker_ = new PendingAttachmentPicker(
      attachments_,
      [self](PendingAttachmentList list) {
        if (self) self->attachments_ = std::move(list);
      },
      QStringLiteral("Attach statement screenshot"));
  notesColumn->addWidget(attachmentPicker_);

  ReconcileFormCallbacks cb;
  cb.onStatementChanged = [this](const QString& text) { onStatementChanged(text); };
  cb.onInterestYes = [this] { setInterestAnswer(true); };
  cb.onInterestNo = [this] { setInterestAnswer(false); };
  cb.onAccountSelected = [this](const QString& id) { selectAccount(id); };
  cb.onAddAdjustment = [this] { addAdjustment(); };
  cb.onIgnoreDifference = [this] { ignoreDifference(); };
  cb.onAcknowledgeOverdraft = [this] { acknowledgeOverdraft(); };
  // A newly recorded balance changes the accounts and what they can cover, so everything is read
  // again.
  cb.onBalanceRecorded = [this] { loadCharges(); };
  cb.onPendingChanged = [this](bool on) { setPendingByHand(on); };
  cb.onConfirm = [this] { confirm(); };
  formPanel_ = new ReconcileFormPanel(statement_, interest_, {}, std::move(cb), notesSection);

  chargesPanel_ = new ReconcileChargesPanel(
      {}, [this](const CcChargeRow& charge) { tapCharge(charge); },
      [this] {
        selectedCharge_.reset();
        loadCharges();
      });

  rightColumn_ = new QWidget;
  auto* right = new QVBoxLayout(rightColumn_);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(0);
  auto* dateSection = new QWidget;
  dateSection->setObjectName(QStringLiteral("paymentDateSection"));
  auto* dateColumn = new QVBoxLayout(dateSection);
  dateColumn->setContentsMargins(16, 12, 16, 8);
  dateColumn->setSpacing(8);
  dateColumn->addWidget(makeLabel(QStringLiteral("Payment date"), TextRole::TitleSmall));
  dateRow_ = new QuickDateRow(paymentDate_, 7);
  connect(dateRow_, &QuickDateRow::dateSelected, this, [this](const QDateTime& day) { setPaymentDay(day); });
  connect(dateRow_, &QuickDateRow::pickRequested, this, [this] { pickPaymentDate(); });
  dateColumn->addWidget(dateRow_);
  right->addWidget(dateSection);
  right->addWidget(makeDivider());
  right->addWidget(formPanel_, 1);

  vDivider_ = makeDivider(Qt::Vertical);
  hDivider_ = makeDivider(Qt::Horizontal);
  // The four parts belong to ready_ from the start. applyLayout can then delete and replace the
  // layout without losing them, since a layout does not own its widgets.
  for (QWidget* w : std::initializer_list<QWidget*>{chargesPanel_, vDivider_, hDivider_, rightColumn_})
    w->setParent(ready_);
}

// Only observes: the event is passed on, so ready_ still handles its own resize.
bool CcReconcileScreen::eventFilter(QObject* watched, QEvent* e) {
  if (watched == ready_ && e->type() == QEvent::Resize) applyLayout();
  return QWidget::eventFilter(watched, e);
}

// Runs on each resize of the page. The stacked charges height follows the page height each time,
// while the layout itself is rebuilt only when the wide or narrow form changes.
void CcReconcileScreen::applyLayout() {
  wide_ = ready_->width() >= kWideWidth;
  if (!wide_) chargesPanel_->setFixedHeight(qMax(0, int(ready_->height() * kNarrowChargesShare)));
  if (laidOutWide_ == wide_) return;
  laidOutWide_ = wide_;
  // A widget can hold only one layout, so the old one has to go before a new one is installed.
  delete ready_->layout();
  vDivider_->setVisible(wide_);
  hDivider_->setVisible(!wide_);
  if (wide_) {
    // Lifts the fixed height set for the narrow form, which would otherwise remain as both minimum
    // and maximum.
    chargesPanel_->setMinimumHeight(0);
    chargesPanel_->setMaximumHeight(QWIDGETSIZE_MAX);
    chargesPanel_->setFixedWidth(kChargesWidth);
    rightColumn_->setMaximumWidth(kFormMaxWidth);
    auto* row = new QHBoxLayout(ready_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(chargesPanel_);
    row->addWidget(vDivider_);
    row->addStretch(1);
    // The large stretch gives the form nearly all the width until it reaches its maximum; the rest
    // is split between the two sides. With 700 free beside the charges, the form takes 480 and
    // each side 110.
    row->addWidget(rightColumn_, 100);
    row->addStretch(1);
  } else {
    // Lifts the fixed width of the wide form in the same way, so the charges can span the page.
    chargesPanel_->setMinimumWidth(0);
    chargesPanel_->setMaximumWidth(QWIDGETSIZE_MAX);
    rightColumn_->setMaximumWidth(QWIDGETSIZE_MAX);
    auto* col = new QVBoxLayout(ready_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(chargesPanel_);
    col->addWidget(hDivider_);
    col->addWidget(rightColumn_, 1);
  }
}

// Reads into a local first, so a failed load is reported and the state on screen stays as it was.
// Also used after a balance is recorded, which is why it takes care to carry the chosen account
// and charge over.
void CcReconcileScreen::loadCharges() {
  AppSession* session = AppSession::current();
  if (!session) return;
  ReconcileLoad load;
  if (!runReportingErrors(this, QStringLiteral("Error loading charges"),
                          [&] { load = loadReconcile(session->database(), card_.id, localDate(nowMs())); }))
    return;
  gate_.charges = std::move(load.charges);
  gate_.accounts = std::move(load.accounts);
  gate_.estimates = std::move(load.estimates);
  // Uses the accounts just stored, so it must follow them. The current choice is passed along with
  // the last used account.
  gate_.selectedAccountId = chooseReconcileAccount(gate_.accounts, load.lastUsedAccountId, gate_.selectedAccountId);
  // Not the user's edit: the adjustment stays.
  statement_->setText(ThousandsInputFormatter::format(load.statementAmount));
  gate_.statementText = statement_->text();
  if (selectedCharge_) {
    // The id is copied because the reset destroys the charge it belongs to. The selection is then
    // taken from the new rows, so it shows current values, and it ends empty if the charge is no
    // longer there.
    const QString id = selectedCharge_->id;
    selectedCharge_.reset();
    for (const CcChargeRow& c : gate_.charges)
      if (c.id == id) selectedCharge_ = c;
  }
  setReconcileEmptyTexts(emptyPage_, card_.name, load.nextStatementBilled);
  body_->setCurrentWidget(gate_.charges.empty() ? emptyPage_ : ready_);
  // Shows the loaded data at once, still with the previous preview; the new preview follows after
  // the delay.
  refresh();
  scheduleAllocationPreview();
}

// An adjustment is a copy of the difference to an earlier amount, so it no longer fits once the
// amount is changed by hand.
void CcReconcileScreen::onStatementChanged(const QString& text) {
  gate_.statementText = text;
  gate_.adjustment.reset();
  refresh();
  scheduleAllocationPreview();
}

// Each call restarts the wait. With the delay at 200, edits at 0, 100 and 180 ms lead to one run
// at about 380 ms.
void CcReconcileScreen::scheduleAllocationPreview() { previewTimer_.start(previewDelayMs); }

// An amount that is empty, unreadable or not above zero clears the preview without asking the
// database. If the query fails, the error is reported and the earlier preview stays.
void CcReconcileScreen::runAllocationPreview() {
  ++previewRuns_;
  const double amount = gate_.statementAmount().value_or(0.0);
  if (amount <= 0) {
    preview_.clear();
  } else {
    AppSession* session = AppSession::current();
    if (!session) return;
    if (!runReportingErrors(this, QStringLiteral("Error loading allocation preview"), [&] {
          preview_ = creditCardsDao(session->database()).allocatePayment(card_.id, amount);
        }))
      return;
  }
  refresh();
}

// Quick days and picked days both come through here, so the date row, the pending rule and the
// form change together.
void CcReconcileScreen::setPaymentDay(const QDateTime& day) {
  paymentDate_ = dateWithDefaultTime(day, paymentDate_);
  pendingRule_.onDateChanged(day);
  dateRow_->setSelectedDate(paymentDate_);
  refresh();
}

ModalOverlay* CcReconcileScreen::pickPaymentDate() {
  QPointer<CcReconcileScreen> self(this);
  // The range handed to the picker runs from the start of 2000 to today by the app clock. Closing
  // without a day changes nothing.
  return showDatePickerDialog(this, paymentDate_.date(), QDate(2000, 1, 1), clockNow().date(),
                              [self](std::optional<QDate> day) {
                                if (self && day) self->setPaymentDay(QDateTime(*day, QTime(0, 0)));
                              });
}

// Tapping the selected charge again clears the selection. Charges are compared by id, as the
// stored one is a copy.
void CcReconcileScreen::tapCharge(const CcChargeRow& charge) {
  if (selectedCharge_ && selectedCharge_->id == charge.id) selectedCharge_.reset();
  else selectedCharge_ = charge;
  refresh();
}

void CcReconcileScreen::selectAccount(const QString& id) {
  gate_.selectedAccountId = id;
  // The acknowledgement was given for the previous account and must not carry over to another one.
  gate_.overdraftAcknowledged = false;
  refresh();
}

void CcReconcileScreen::setInterestAnswer(bool yes) {
  interestYes_ = yes;
  // Answering no empties the field, so an earlier amount does not come back with a later yes.
  if (!yes) interest_->clear();
  refresh();
}

void CcReconcileScreen::addAdjustment() {
  // Stores the difference as it is now; it is not a live value. Without a difference the
  // adjustment is left untouched.
  if (const std::optional<double> difference = gate_.difference()) gate_.adjustment = *difference;
  refresh();
}

void CcReconcileScreen::ignoreDifference() {
  gate_.adjustment.reset();
  refresh();
}

void CcReconcileScreen::acknowledgeOverdraft() {
  gate_.overdraftAcknowledged = true;
  refresh();
}

void CcReconcileScreen::setPendingByHand(bool pending) {
  pendingRule_.setManually(pending);
  refresh();
}

void CcReconcileScreen::setAttachments(PendingAttachmentList attachments) {
  attachments_ = std::move(attachments);
  attachmentPicker_->setAttachments(attachments_);
}

// The one way from state to panels: it builds complete props from the members each time. A method
// that changes the state has to call it, or the panels keep showing old values.
void CcReconcileScreen::refresh() {
  ReconcileChargesProps charges;
  charges.charges = gate_.charges;
  charges.total = gate_.chargesSum();
  charges.card = card_;
  charges.selected = selectedCharge_;
  charges.adjustment = gate_.adjustment;
  chargesPanel_->setProps(charges);

  ReconcileFormProps form;
  form.loggedTotal = gate_.chargesSum();
  form.interestYes = interestYes_;
  form.saving = gate_.saving;
  form.canConfirm = gate_.canConfirm();
  form.accounts = gate_.accounts;
  form.estimates = gate_.estimates;
  form.selectedAccountId = gate_.selectedAccountId;
  form.overdraftAcknowledged = gate_.overdraftAcknowledged;
  form.noSnapshot = gate_.noSnapshot();
  form.willOverdraft = gate_.willOverdraft();
  // The pointer is null when no account is selected, and the prop then stays empty. Otherwise the
  // account is copied into the props.
  if (const BankAccountWithSnapshot* a = gate_.selectedAccount()) form.selectedAccount = *a;
  form.selectedBalance = gate_.selectedBalance();
  form.preview = preview_;
  form.pending = pendingRule_.pending();
  formPanel_->setProps(form);
}

// Takes everything needed into locals before saving. Error reporting or the save may outlast the
// screen, so its members are used afterwards only once self has been tested.
void CcReconcileScreen::confirm() {
  if (!gate_.canConfirm()) return;
  AppSession* session = AppSession::current();
  if (!session) return;
  gate_.saving = true;
  refresh();
  ReconcilePayment payment;
  payment.cardId = card_.id;
  payment.cardName = card_.name;
  payment.adjustment = gate_.adjustment;
  payment.amount = gate_.statementAmount();
  if (interestYes_) payment.interest = tryParseAmount(interest_->text());
  payment.pending = pendingRule_.pending();
  payment.paymentDateMs = paymentDate_.toMSecsSinceEpoch();
  // The id is passed on only if it matches a loaded account; otherwise the payment carries no bank
  // account.
  if (gate_.selectedAccount()) payment.bankAccountId = gate_.selectedAccountId;
  payment.notes = notes_->text();
  const PendingAttachmentList attachments = attachments_;
  QPointer<CcReconcileScreen> self(this);
  // Fetched now, because the snackbar is shown on the window after this screen has closed.
  QPointer<QWidget> host = window();
  ReconcileResult result;
  const bool saved = runReportingErrors(this, kConfirmError, [&] {
    // Refused files are found before anything is written.
    if (const auto refusal = pendingAttachmentRefusal(attachments)) throw DomainException(*refusal);
    // The batch id exists only once the payment is being written, so the files are saved from this
    // callback, under that id.
    result = confirmReconcilePayment(session->database(), payment, [&](const QString& batchId) {
      savePendingAttachments(attachments, batchId, QStringLiteral("cc_payment"));
    });
  });
  if (!self) return;
  // Cleared after success and failure alike. After a failure the form is redrawn with its entries
  // kept, so the user can try again.
  gate_.saving = false;
  if (!saved) {
    refresh();
    return;
  }
  // An optional hook, run only after a successful save.
  if (const auto& start = ccReconcileServices().startCheckpoint) start();
  // Built before closing, because it reads card_.
  const QString done = reconcileDoneText(card_.name, result.owedAfter);
  closeScreen(this);
  if (host) showSnackbar(host, done);
}

void registerCcReconcileScreen(CcReconcileServices services) {
  registerChargeColumnRow();
  ccReconcileServices() = std::move(services);
  ScreenRegistry::registerScreen(QStringLiteral("CcReconcileScreen"), [](const RouteArgs& args) -> QWidget* {
    // The card is required: the screen cannot load charges or name itself without it, so a route
    // lacking it is an error.
    const QVariant card = args.value(QStringLiteral("card"));
    if (!card.canConvert<CreditCardWithStats>())
      throw RouteArgumentError(QStringLiteral("Reconcile and pay needs the card"));
    return new CcReconcileScreen(card.value<CreditCardWithStats>());
  });
}

}  // namespace cw
