/*
 * Shows the "Mark as Paid" form and the payment history of a recurring bill, along with the
 * archive question and the link to the bill's portal. The form is filled from a
 * MarkPaidDialogConfig, keeps the user's choices in its members and fields, and on confirm passes
 * them to recordBillPayment() as one request. The history subscribes to the bill's payments and
 * redraws its cards from each new list, so its actions only write to the database. Both dialogs
 * live in a ModalOverlay and close by finishing it. Callbacks that may run late guard their widget
 * with QPointer.
 */
#include "features/recurring_bills/ui/bill_payment_dialogs.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/schedule/schedule_dates.h"
#include "shared/widgets/bill_form_parts.h"
#include "features/recurring_bills/bill_checklist_logic.h"
#include "features/recurring_bills/ui/components/bill_ui_parts.h"
#include "platform/gui/launcher.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/category_picker.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/linked_item_row.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/widget_services.h"

namespace cw {

namespace {

// A pending payment in the schedule's history.
constexpr quint32 kHistoryPendingAmber = 0xFFFF8F00;

// Finishes the overlay around the given widget, which also fires the finished signal that the
// openers listen to. A widget outside an overlay is left as it is.
void closeOverlayOf(QWidget* inside) {
  if (ModalOverlay* o = ModalOverlay::enclosing(inside)) o->finish();
}

}  // namespace

// Gathers what the form needs in one go, so the dialog itself runs no queries while it is built.
// The amount is text with two decimals, 12.5 becoming "12.50", and the earliest day is the local
// date of the month's key. openedAt becomes the form's first payment date.
MarkPaidDialogConfig checklistMarkPaidConfig(AppDatabase& db, const RecurringBill& bill, qint64 billingMonth) {
  MarkPaidDialogConfig c;
  c.bill = bill;
  c.billingMonth = billingMonth;
  c.options = bills::checklistPayerOptions(bankAccountsDao(db).accountsWithSnapshots(),
                                           creditCardsDao(db).cardsWithStats());
  c.amountText = QString::number(bill.expectedAmount, 'f', 2);
  c.categoryId = bill.categoryId;
  c.categories = bills::paymentCategoryChoices(categoriesDao(db).categories());
  c.earliestDay = QDateTime::fromMSecsSinceEpoch(billingMonth).date();
  c.openedAt = nowMs();
  return c;
}

// --- Mark as Paid ----------------------------------------------------------------

MarkBillPaidDialog::MarkBillPaidDialog(MarkPaidDialogConfig config, QWidget* parent)
    : QWidget(parent), config_(std::move(config)) {
  // Builds the form from top to bottom out of config_, which must already hold its final values.
  // The category, payer, status and date choices made later are kept in this object; the config is
  // not written back.
  setObjectName(QStringLiteral("MarkBillPaidDialog"));
  applyDialogInputTheme(this);
  categoryId_ = config_.categoryId;
  datePaid_ = config_.openedAt;
  status_ = config_.status;
  const ColorScheme& c = appColors();

  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(24, 20, 24, 8);
  column->setSpacing(14);
  column->addWidget(makeBoldLabel(QStringLiteral("Mark as Paid"), TextRole::HeadlineSmall));
  auto* nameRow = new QHBoxLayout;
  auto* name = new ElidedLabel(config_.bill.name);
  setTextRole(name, TextRole::BodySmall);
  setMutedText(name);
  nameRow->addWidget(name, 1);
  if (config_.bill.managementUrl && !config_.bill.managementUrl->isEmpty()) {
    auto* pay = makeButton(QStringLiteral("Pay Online"), ButtonVariant::Text);
    pay->setObjectName(QStringLiteral("payOnline"));
    pay->setIcon(materialIcon(MaterialIcon::OpenInBrowser, c.primary));
    connect(pay, &QPushButton::clicked, this, [this] { launchBillUrl(this, config_.bill); });
    nameRow->addWidget(pay);
  }
  column->addLayout(nameRow);

  amount_ = new QLineEdit;
  amount_->setObjectName(QStringLiteral("paidAmount"));
  amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  amount_->setText(config_.amountText);
  attachInputFormatters(amount_, {useFormatter(ThousandsInputFormatter(false))});
  setLineEditPrefix(amount_, QStringLiteral("$"));
  column->addWidget(new DecoratedField(amount_, QStringLiteral("Amount Paid")));

  payer_ = makeChoiceBox(QStringLiteral("paidFrom"));
  payer_->setPlaceholderText(QStringLiteral("Select an account or card"));
  payer_->setIconSize(QSize(12, 12));
  // Combo rows follow config_.options one to one, and chosenOption() uses the row number as an
  // index into that list. An extra, missing or sorted row here would charge the payment to the
  // wrong payer.
  for (const bills::PaidFromOption& o : config_.options)
    payer_->addItem(colorDotIcon(bills_ui::argb(bills::hexColor(o.color)), 12), o.label, o.id);
  // Nothing is selected to begin with, so the placeholder shows and the user has to choose. Only a
  // preselected id that is found among the options changes this; an unknown id leaves the field
  // empty.
  payer_->setCurrentIndex(-1);
  if (config_.preselectedId)
    for (size_t i = 0; i < config_.options.size(); ++i)
      if (config_.options[i].id == *config_.preselectedId) {
        payer_->setCurrentIndex(static_cast<int>(i));
        break;
      }
  column->addWidget(selectFieldDecoration(payer_, QStringLiteral("Paid from *"), MaterialIcon::AccountBalance));

  categoryHolder_ = new QVBoxLayout;
  categoryHolder_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(categoryHolder_);
  rebuildCategoryField();

  // Without the choice, status_ keeps the value from the config and confirm() sends that.
  if (config_.offerStatus) {
    statusChoice_ = new SegmentedButton({{QStringLiteral("pending"), QStringLiteral("Pending"), MaterialIcon::Schedule},
                                         {QStringLiteral("posted"), QStringLiteral("Posted"), MaterialIcon::Check}});
    statusChoice_->setObjectName(QStringLiteral("paymentStatus"));
    statusChoice_->setSelected(status_);
    connect(statusChoice_, &SegmentedButton::chosen, this, [this](const QString& value) {
      status_ = value;
      statusChoice_->setSelected(value);
    });
    column->addWidget(statusChoice_);
  }

  auto* dateRow = new CardFrame;
  dateRow->setObjectName(QStringLiteral("datePaidRow"));
  dateRow->setFill(c.surface);
  dateRow->setBorder(c.outline, 1);
  dateRow->setRadius(10);
  dateRow->setCursor(Qt::PointingHandCursor);
  dateRow->setOnTap([this] { pickDate(); });
  auto* dateLine = new QHBoxLayout(dateRow);
  dateLine->setContentsMargins(12, 12, 12, 12);
  dateLine->setSpacing(10);
  dateLine->addWidget(new IconView(MaterialIcon::CalendarToday, 18, c.onSurfaceVariant));
  dateLine->addWidget(makeLabel(QStringLiteral("Date Paid"), TextRole::BodyLarge));
  dateLine->addStretch(1);
  dateText_ = makeBoldLabel(QString(), TextRole::BodyLarge);
  dateText_->setObjectName(QStringLiteral("datePaidText"));
  dateLine->addWidget(dateText_);
  column->addWidget(dateRow);
  // The label was created empty above, and this fills it from datePaid_.
  refreshDate();

  notes_ = new NotesEdit(QStringLiteral("Notes (optional)"));
  notes_->setObjectName(QStringLiteral("paidNotes"));
  notes_->setText(config_.notes);
  column->addWidget(notes_);

  auto* actions = new QWidget;
  auto* buttons = new QHBoxLayout(actions);
  buttons->setContentsMargins(24, 8, 24, 16);
  buttons->addStretch(1);
  cancel_ = makeButton(QStringLiteral("Cancel"), ButtonVariant::Text);
  cancel_->setObjectName(QStringLiteral("cancelButton"));
  connect(cancel_, &QPushButton::clicked, this, [this] { closeOverlayOf(this); });
  buttons->addWidget(cancel_);
  confirm_ = makeButton(QStringLiteral("Confirm"), ButtonVariant::Filled);
  confirm_->setObjectName(QStringLiteral("confirmButton"));
  // The button gets a layout of its own so the spinner sits in its centre. setSaving() clears the
  // button's text while it spins, otherwise the two would overlap.
  auto* spinnerRow = new QHBoxLayout(confirm_);
  spinnerRow->setContentsMargins(0, 0, 0, 0);
  spinner_ = new BusySpinner(16, c.onPrimary);
  spinner_->hide();
  spinnerRow->addWidget(spinner_, 0, Qt::AlignCenter);
  connect(confirm_, &QPushButton::clicked, this, &MarkBillPaidDialog::confirm);
  buttons->addWidget(confirm_);

  // Kept for sizeHint(), which adds the heights of these two parts.
  body_ = body;
  actions_ = actions;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(makeScrollArea(body), 1);
  outer->addWidget(actions);
  setMaximumWidth(420);
}

// Measures the form's body directly, because the scroll area around it does not have to ask for
// the full height of its content. The width equals the maximum set in the constructor.
QSize MarkBillPaidDialog::sizeHint() const {
  // The whole form when the window has room; the overlay caps the height.
  return {420, body_->sizeHint().height() + actions_->sizeHint().height()};
}

// Returns the option for the selected row, or none when the index is -1 or past the list.
// confirm() treats none as a missing payer.
std::optional<bills::PaidFromOption> MarkBillPaidDialog::chosenOption() const {
  const int i = payer_->currentIndex();
  if (i < 0 || i >= static_cast<int>(config_.options.size())) return std::nullopt;
  return config_.options[static_cast<size_t>(i)];
}

void MarkBillPaidDialog::rebuildCategoryField() {
  if (category_) {
    // This can run from a choice that began with a click on the old field, so the field is hidden
    // and detached at once but deleted only when control is back in the event loop. Detaching also
    // takes it out of the layout, leaving room for the new one.
    category_->hide();
    category_->setParent(nullptr);
    category_->deleteLater();
  }
  category_ = new CategoryPickerField(config_.categories, categoryId_, [this] { openCategoryPicker(); });
  category_->setObjectName(QStringLiteral("paidCategory"));
  categoryHolder_->addWidget(category_);
}

void MarkBillPaidDialog::openCategoryPicker() {
  QPointer<MarkBillPaidDialog> self(this);
  showCategoryPickerAdaptive(
      this, config_.categories, categoryId_,
      [self](const std::optional<QString>& id) {
        // The picker's answer has three cases: no value leaves the category alone, an empty id
        // clears it, and any other id becomes the new category. The field is rebuilt only in the
        // last two.
        if (!self || !id) return;
        self->categoryId_ = id->isEmpty() ? std::nullopt : id;
        self->rebuildCategoryField();
      },
      {.clearable = true});
}

// Call this after every change of datePaid_, since the label does not follow the value by itself.
void MarkBillPaidDialog::refreshDate() {
  dateText_->setText(formatDate(datePaid_));
}

void MarkBillPaidDialog::pickDate() {
  const QDate initial = QDateTime::fromMSecsSinceEpoch(datePaid_).date();
  // The last day offered is read when the picker opens, not when the form did, so a form left open
  // past midnight can still choose the new day. Future days are out of range.
  const QDate last = localToday();
  QPointer<MarkBillPaidDialog> self(this);
  showDatePickerDialog(this, initial, config_.earliestDay, last, [self](std::optional<QDate> day) {
    if (!self || !day) return;
    // todayStamp() gets the chosen day and the present stamp; when it returns no value, local
    // midnight of that day is used. In both cases datePaid_ stays in milliseconds since the epoch,
    // as the request expects.
    self->datePaid_ = todayStamp(*day, QDateTime::fromMSecsSinceEpoch(self->datePaid_))
                          .value_or(localMidnight(*day))
                          .toMSecsSinceEpoch();
    self->refreshDate();
  });
}

// Keeps the saving_ flag, both buttons and the spinner in step. Each setSaving(true) needs a
// matching call with false, or the form stays locked.
void MarkBillPaidDialog::setSaving(bool saving) {
  saving_ = saving;
  cancel_->setEnabled(!saving);
  confirm_->setEnabled(!saving);
  confirm_->setText(saving ? QString() : QStringLiteral("Confirm"));
  spinner_->setVisible(saving);
}

// Sends the form as one request and closes only when the payment was recorded. The checks for a
// running save, a payer and an unlocked session come before setSaving(true), so their early
// returns leave the buttons usable.
void MarkBillPaidDialog::confirm() {
  if (saving_) return;
  const auto payer = chosenOption();
  if (!payer) {
    showSnackbar(this, QStringLiteral("Select an account or card"));
    return;
  }
  if (!AppSession::isUnlocked()) return;
  setSaving(true);
  bills::BillPaymentRequest request;
  request.billId = config_.bill.id;
  request.billName = config_.bill.name;
  request.billingMonth = config_.billingMonth;
  request.payer = payer;
  request.amountText = amount_->text();
  request.notesText = notes_->text();
  request.datePaid = datePaid_;
  request.categoryId = categoryId_;
  request.status = status_;
  QPointer<MarkBillPaidDialog> self(this);
  // Only a start value: it has meaning once the write has returned without an error. NoPayer
  // cannot come back from it here, because the payer was checked above.
  bills::BillPaymentOutcome outcome = bills::BillPaymentOutcome::NoPayer;
  const bool written = runReportingErrors(this, QStringLiteral("Error marking bill paid"),
                                          QStringLiteral("Error saving payment"), [&] {
                                            outcome = bills::recordBillPayment(AppSession::current()->database(),
                                                                               request);
                                          });
  // The dialog may have been destroyed by the time control returns, so this test must come before
  // any use of a member.
  if (!self) return;
  // Unlocked again before the outcome is looked at. After an error, or when the month is already
  // paid, the form stays open with everything the user typed, ready to be changed or tried again.
  setSaving(false);
  if (!written) return;
  if (outcome == bills::BillPaymentOutcome::AlreadyPaid) {
    showSnackbar(this, QStringLiteral("Already paid this month"));
    return;
  }
  closeOverlayOf(this);
}

ModalOverlay* showMarkBillPaidDialog(QWidget* context, MarkPaidDialogConfig config, std::function<void()> onClosed) {
  auto* dialog = new MarkBillPaidDialog(std::move(config));
  OverlayOptions options;
  options.minWidth = 320;
  options.maxWidth = 420;
  ModalOverlay* overlay = ModalOverlay::open(context, dialog, options);
  // The context is the receiver of this connection, so onClosed is not called if that widget is
  // destroyed before the overlay finishes.
  if (onClosed) QObject::connect(overlay, &ModalOverlay::finished, context, [onClosed](const QVariant&) { onClosed(); });
  return overlay;
}

// --- Payment History -------------------------------------------------------------

BillHistoryDialog::BillHistoryDialog(RecurringBill bill, std::function<void()> onLogPayment,
                                     BillHistoryOptions options, QWidget* parent)
    : QWidget(parent), bill_(std::move(bill)), onLogPayment_(std::move(onLogPayment)), options_(std::move(options)) {
  setObjectName(QStringLiteral("BillHistoryDialog"));
  const ColorScheme& c = appColors();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(20, 16, 12, 12);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(bills_ui::semiBoldName(bill_.name, TextRole::TitleMedium));
  titles->addWidget(makeLabel(QStringLiteral("Payment History"), TextRole::BodySmall, true));
  header->addLayout(titles, 1);
  auto* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Close"), true);
  close->setObjectName(QStringLiteral("closeHistory"));
  connect(close, &QToolButton::clicked, this, [this] { closeOverlayOf(this); });
  header->addWidget(close, 0, Qt::AlignTop);
  outer->addLayout(header);
  outer->addWidget(makeDivider());

  listBody_ = new QWidget;
  list_ = new QVBoxLayout(listBody_);
  list_->setContentsMargins(16, 12, 16, 12);
  list_->setSpacing(8);
  scroll_ = makeScrollArea(listBody_);
  outer->addWidget(scroll_, 1);

  outer->addWidget(makeDivider());
  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(16, 12, 16, 16);
  auto* log = makeButton(QStringLiteral("Log Payment"), ButtonVariant::Filled);
  log->setObjectName(QStringLiteral("logPayment"));
  log->setIcon(materialIcon(MaterialIcon::Add, c.onPrimary));
  connect(log, &QPushButton::clicked, this, &BillHistoryDialog::logPayment);
  footer->addWidget(log, 1);
  outer->addLayout(footer);

  // Draws the empty state, as payments_ has no rows yet. With a locked session there is no
  // subscription, and this stays on screen.
  rebuild();
  if (!AppSession::isUnlocked()) return;
  QPointer<BillHistoryDialog> self(this);
  // Each list that arrives replaces payments_ completely and redraws the cards. Toggling and
  // removing depend on this and do not update the list themselves.
  sub_ = recurringBillsDao(AppSession::current()->database())
             .watchPaymentsForBill(bill_.id, [self](const std::vector<RecurringBillPayment>& rows) {
               if (!self) return;
               self->payments_ = rows;
               self->rebuild();
             });
}

QSize BillHistoryDialog::sizeHint() const {
  // As tall as the cards need; the overlay keeps it within the window.
  const int chrome = layout()->sizeHint().height() - scroll_->sizeHint().height();
  return {480, chrome + listBody_->sizeHint().height() + 2};
}

// Redraws the whole list from payments_ and options_. Cards are not reused, so nothing that must
// survive an update may be stored in them. An empty list gives one placeholder instead of cards.
void BillHistoryDialog::rebuild() {
  if (layout()) layout()->invalidate();
  clearLayoutLater(list_);
  const ColorScheme& c = appColors();
  const QColor green = bills_ui::argb(bills::kPaidGreen);
  if (payments_.empty()) {
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("noPayments"));
    auto* e = new QVBoxLayout(empty);
    e->setContentsMargins(0, 32, 0, 32);
    e->addWidget(new IconView(MaterialIcon::Receipt, 40, c.onSurfaceVariant), 0, Qt::AlignHCenter);
    auto* text = makeLabel(QStringLiteral("No payments logged yet"), TextRole::BodyMedium, true);
    text->setAlignment(Qt::AlignCenter);
    e->addWidget(text);
    list_->addWidget(empty);
    list_->addStretch(1);
    return;
  }
  for (const RecurringBillPayment& p : payments_) {
    // The schedule's variant colours each card by its status; the
    // checklist's shows every payment as done.
    const bool pending = options_.showStatusToggle && p.status == QLatin1String("pending");
    const QColor tone = pending ? bills_ui::argb(kHistoryPendingAmber) : green;
    auto* card = new CardFrame;
    card->setObjectName(QStringLiteral("paymentCard"));
    card->setProperty("paymentId", p.id);
    if (options_.showStatusToggle) {
      card->setFill(QColor(tone.red(), tone.green(), tone.blue(), 18));
      card->setBorder(QColor(tone.red(), tone.green(), tone.blue(), 90), 1);
    } else {
      card->setFill(c.surfaceContainerLow);
      card->setBorder(c.outlineVariant, 1);
    }
    auto* outerCol = new QVBoxLayout(card);
    outerCol->setContentsMargins(12, 10, 6, 10);
    outerCol->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    if (options_.showStatusToggle) {
      auto* toggle = makeIconButton(pending ? MaterialIcon::Schedule : MaterialIcon::Check,
                                    pending ? QStringLiteral("Mark as posted") : QStringLiteral("Mark as pending"),
                                    false, tone);
      toggle->setObjectName(QStringLiteral("statusToggle"));
      toggle->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 8px; }")
                                .arg(cssColor(QColor(tone.red(), tone.green(), tone.blue(), 40))));
      // The handlers in this loop capture the payment by value. A reference would dangle once the
      // next update replaces payments_ while the card is still there.
      connect(toggle, &QToolButton::clicked, this, [this, p] {
        if (options_.onToggleStatus) options_.onToggleStatus(p);
      });
      row->addWidget(toggle, 0, Qt::AlignTop);
    } else {
      row->addWidget(makeIconTile(MaterialIcon::CheckCircle, 32, 16,
                                  QColor(green.red(), green.green(), green.blue(), 30), green, 20),
                     0, Qt::AlignTop);
    }
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    auto* date = makeBoldLabel(formatDate(p.datePaid), TextRole::BodyMedium);
    words->addWidget(date);
    if (p.paidFromLabel && !p.paidFromLabel->isEmpty()) {
      auto* label = new ElidedLabel(*p.paidFromLabel);
      setTextRole(label, TextRole::BodySmall);
      setMutedText(label);
      words->addWidget(label);
    }
    if (p.notes && !p.notes->isEmpty()) {
      auto* notes = new ElidedLabel(*p.notes);
      setTextRole(notes, TextRole::BodySmall);
      setMutedText(notes);
      words->addWidget(notes);
    }
    row->addLayout(words, 1);
    auto* amount = makeBoldLabel(formatCurrency(p.amountPaid), TextRole::TitleSmall);
    amount->setObjectName(QStringLiteral("paymentAmount"));
    amount->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(tone)));
    row->addWidget(amount);
    auto* remove = makeIconButton(MaterialIcon::Delete, QStringLiteral("Remove payment"), true, c.error);
    remove->setObjectName(QStringLiteral("removePayment"));
    connect(remove, &QToolButton::clicked, this, [this, p] { askRemove(p); });
    row->addWidget(remove);
    outerCol->addLayout(row);
    // The link needs both a callback to follow it and an account id to follow it to; with either
    // one missing the card ends after its main row.
    if (options_.onViewAccount && p.paidFromAccountId) {
      outerCol->addWidget(makeDivider());
      const bool byCard = p.paidFromAccountType == std::optional<QString>(QString::fromLatin1(bills::kCreditCardPayer));
      // A stored label of "Travel Card" gives "View Travel Card", and a payment without a label
      // gives "View account".
      const QString text = QStringLiteral("View ") + p.paidFromLabel.value_or(QStringLiteral("account"));
      auto* link = new LinkedItemRow(byCard ? MaterialIcon::CreditCard : MaterialIcon::AccountBalance, text,
                                     [this, p] { viewAccount(p); });
      link->setObjectName(QStringLiteral("viewAccount"));
      link->setProperty("linkText", text);
      outerCol->addWidget(link);
    }
    list_->addWidget(card);
  }
  // Takes up the spare height, so a short list stays at the top instead of spreading out.
  list_->addStretch(1);
}

void BillHistoryDialog::askRemove(const RecurringBillPayment& payment) {
  QPointer<BillHistoryDialog> self(this);
  // Only the id is copied for the answer, which may come after payments_ has been replaced. The
  // session is checked again then, since it can lock while the question is open.
  const QString id = payment.id;
  showConfirmDialog(this, QStringLiteral("Remove Payment?"), QStringLiteral("Remove this payment record?"),
                    QStringLiteral("Remove"), [self, id](bool ok) {
                      if (!ok || !self || !AppSession::isUnlocked()) return;
                      runReportingErrors(self, QStringLiteral("Error removing payment"), [&] {
                        recurringBillsDao(AppSession::current()->database()).removePayment(id);
                      });
                    });
}

void BillHistoryDialog::viewAccount(const RecurringBillPayment& payment) {
  // The callback is copied out before the overlay closes, because closing can destroy this dialog
  // and options_ with it. The history closes first so that the account page is not opened behind
  // it.
  const auto view = options_.onViewAccount;
  closeOverlayOf(this);
  if (view) view(payment);
}

void BillHistoryDialog::logPayment() {
  // Copied first for the same reason as in viewAccount(). Closing before the next step also keeps
  // the payment form from stacking on top of the history.
  const auto next = onLogPayment_;
  closeOverlayOf(this);
  if (next) next();
}

ModalOverlay* showBillHistoryDialog(QWidget* context, const RecurringBill& bill, std::function<void()> onLogPayment,
                                    BillHistoryOptions options) {
  auto* dialog = new BillHistoryDialog(bill, std::move(onLogPayment), std::move(options));
  OverlayOptions o;
  o.minWidth = 320;
  o.maxWidth = 480;
  // The context must not be null here, because its window is measured. A window 800 high gives
  // margins of 200 above and below, which leaves 600 for the dialog.
  const int windowHeight = context->window()->height();
  o.verticalMargin = windowHeight / 4;  // at most three quarters of the window
  return ModalOverlay::open(context, dialog, o);
}

// --- Archive and portal ----------------------------------------------------------

void confirmArchiveBill(QWidget* context, const RecurringBill& bill) {
  // The answer arrives later, so it works from the bill's id and a guarded context. The archive is
  // skipped if the user declines, the context is gone or the session has locked.
  QPointer<QWidget> ctx(context);
  const QString id = bill.id;
  const QString message = QStringLiteral("Archive \"") + bill.name +
                          QStringLiteral("\"? It won't appear in future months but past records are preserved.");
  showConfirmDialog(context, QStringLiteral("Archive Payment?"), message, QStringLiteral("Archive"), [ctx, id](bool ok) {
    if (!ok || !ctx || !AppSession::isUnlocked()) return;
    runReportingErrors(ctx, QStringLiteral("Error archiving bill"), [&] {
      recurringBillsDao(AppSession::current()->database()).archiveBill(id);
    });
  });
}

void launchBillUrl(QWidget* context, const RecurringBill& bill) {
  const bills::PortalLink link = bills::checkPortalLink(bill.managementUrl);
  // A bill with no link to open ends here without a message. Any kind other than Open does not
  // reach the launcher and ends in the snackbar, provided there is a context to show it on.
  if (link.kind == bills::PortalLinkKind::Nothing) return;
  Launcher* launcher = widgetServices().launcher;
  const bool opened = link.kind == bills::PortalLinkKind::Open && launcher && !launcher->openLink(link.url);
  if (!opened && context) Snackbar::show(context, QStringLiteral("Could not open link"), 4000);
}

}  // namespace cw
