/*
 * Builds the page for one card payment and runs its writes: confirming or reverting a pending bank
 * debit, editing the details, deleting the payment. The prompts answer through callbacks that hold
 * a QPointer to the screen, and the apply step behind confirm and revert checks the busy flag and
 * the session again before it touches the database. The screen works on its own copy of the
 * payment: an edit refreshes that copy through reloadPayment(), while confirm, revert and delete
 * end by closing the screen. The registration at the end looks records up by id and shows a plain
 * notice page for one it cannot find.
 */
#include "features/expenses/ui/payment_batch_screen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "features/expenses/ui/cc_batch_detail_screen.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "shared/widgets/bill_form_parts.h"
#include "features/expenses/payment_batch_logic.h"
#include "features/expenses/ui/components/batch_detail_card.h"
#include "features/expenses/ui/components/batch_support_widgets.h"
#include "features/expenses/ui/components/mixed_tx_post_dialog.h"
#include "features/expenses/ui/components/source_account_tile.h"
#include "shared/utils/color_parser.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kEditSheetWidth = 480;
// Milliseconds, so four seconds on screen.
constexpr int kPaymentBatchSnackMs = 4000;

}  // namespace

// The banner knows nothing of the payment: the owner tells it when work is running and receives
// the two presses through the callbacks. Either callback may be empty, which makes its button do
// nothing.
PendingPostingBanner::PendingPostingBanner(bool busy, std::function<void()> onConfirm, std::function<void()> onRevert,
                                           QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("PendingPostingBanner"));
  const ColorScheme& c = appColors();
  // A colour scheme may leave tertiary unset, which makes an invalid QColor; the border then takes
  // the secondary colour.
  const QColor border = c.tertiary.isValid() ? c.tertiary : c.secondary;
  setStyleSheet(QStringLiteral("#PendingPostingBanner { background: %1; border: 1px solid %2; border-radius: 12px; }")
                    .arg(cssColor(c.tertiaryContainer), cssColor(border)));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(8);
  auto* heading = new QHBoxLayout;
  heading->setSpacing(8);
  heading->addWidget(new IconView(MaterialIcon::HourglassTop, 20, c.onTertiaryContainer));
  auto* title = makeLabel(QStringLiteral("Pending bank posting"), TextRole::TitleSmall);
  title->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(cssColor(c.onTertiaryContainer)));
  heading->addWidget(title, 1);
  column->addLayout(heading);
  auto* text = makeWrappedLabel(
      QStringLiteral("Confirm once the payment posts to your bank account, or revert if it did not go through."),
      TextRole::BodySmall);
  text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.onTertiaryContainer)));
  column->addWidget(text);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  confirm_ = makeButton(QStringLiteral("Confirm"), ButtonVariant::Filled);
  confirm_->setObjectName(QStringLiteral("confirmPosting"));
  // Alpha 97 of 255 is about 38%, so the disabled button keeps its hue but looks faded.
  confirm_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }"
                                         "QPushButton:disabled { background: %3; }")
                              .arg(cssColor(c.tertiary), cssColor(c.onTertiary),
                                   cssColor(QColor(c.tertiary.red(), c.tertiary.green(), c.tertiary.blue(), 97))));
  // The spinner stands in for the label while busy.
  auto* spinnerRow = new QHBoxLayout(confirm_);
  spinnerRow->setContentsMargins(0, 0, 0, 0);
  spinner_ = new BusySpinner(16, c.onTertiary);
  spinner_->setObjectName(QStringLiteral("confirmSpinner"));
  spinnerRow->addWidget(spinner_, 0, Qt::AlignCenter);
  revert_ = makeButton(QStringLiteral("Revert"), ButtonVariant::Outlined);
  revert_->setObjectName(QStringLiteral("revertPosting"));
  revert_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(cssColor(c.error)));
  // busy_ is read at each press through `this`, not captured as a value, so the handler follows
  // later setBusy() calls.
  connect(confirm_, &QPushButton::clicked, this, [this, onConfirm] {
    if (!busy_ && onConfirm) onConfirm();
  });
  connect(revert_, &QPushButton::clicked, this, [this, onRevert] {
    if (!busy_ && onRevert) onRevert();
  });
  buttons->addWidget(confirm_, 1);
  buttons->addWidget(revert_, 1);
  column->addLayout(buttons);
  // Must come last: setBusy() reaches both buttons and the spinner, whose pointers hold nothing
  // until the lines above set them. A banner built while a write runs starts out busy this way.
  setBusy(busy);
}

// Both buttons are disabled together, so a revert cannot start during a confirm or the other way
// round. The label is emptied because the spinner is laid out on the same button face and would
// overlap it.
void PendingPostingBanner::setBusy(bool busy) {
  busy_ = busy;
  confirm_->setEnabled(!busy);
  revert_->setEnabled(!busy);
  confirm_->setText(busy ? QString() : QStringLiteral("Confirm"));
  spinner_->setVisible(busy);
}

// The sheet edits its own copy of the payment. The chosen category is held in categoryId_, apart
// from the combo box, because the box cannot show each id the payment may carry; save() reads
// categoryId_ and never the box.
EditBatchSheet::EditBatchSheet(const CcPayment& payment, std::function<void()> onSaved, QWidget* parent)
    : QWidget(parent), payment_(payment), onSaved_(std::move(onSaved)), categoryId_(payment.categoryId) {
  setObjectName(QStringLiteral("EditBatchSheet"));
  // The handle shows in the dialog too.
  QVBoxLayout* column = makeSheetColumn(this, QStringLiteral("Edit Payment Batch"), true);
  column->addWidget(makeWrappedLabel(QStringLiteral("Give this payment a name so you remember what it covered."),
                                     TextRole::BodySmall, true));

  // A payment without a name gives an empty field, and save() turns an empty field back into no
  // name.
  name_ = new QLineEdit(payment.name.value_or(QString()));
  name_->setObjectName(QStringLiteral("batchName"));
  name_->setPlaceholderText(QStringLiteral("e.g. Disney Trip Payoff"));
  attachInputFormatters(name_, {useFormatter(kDenyControlChars)});
  auto* nameBox = new DecoratedField(name_, QStringLiteral("Batch Name (optional)"));
  nameBox->setHelperText(QStringLiteral("Leave blank to show the payment date and amount"));
  column->addWidget(nameBox);

  notes_ = new NotesEdit(QStringLiteral("Notes (optional)"));
  notes_->edit()->setObjectName(QStringLiteral("batchNotes"));
  notes_->edit()->setPlaceholderText(QStringLiteral("What was this payment for?"));
  notes_->setText(payment.notes.value_or(QString()));
  column->addWidget(notes_);

  // With a locked session or a failed read the list stays empty: the box then offers just "None",
  // while categoryId_ still holds the payment's category.
  if (AppSession::isUnlocked()) {
    try {
      categories_ = categoriesDao(AppSession::current()->database()).categories();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error loading categories"), e);
    }
  }
  category_ = makeChoiceBox(QStringLiteral("batchCategory"));
  // "None" is added first so that it has index 0, the index the fallback below selects. It carries
  // no value, which the handler reads as no category.
  category_->addItem(QStringLiteral("None"), QVariant());
  for (const Category& c : categories_) addColorItem(category_, c.name, c.color, c.id);
  // A category that is not listed shows as "None" but stays held, so an
  // unchanged save keeps it.
  const int at = categoryId_ ? category_->findData(*categoryId_, kChoiceValueRole) : -1;
  category_->setCurrentIndex(at < 0 ? 0 : at);
  // activated fires when the user picks an entry, not when code sets the index, so showing "None"
  // for an unlisted category does not clear it. Picking "None" by hand does, even if it was
  // already showing, since activated also fires for an unchanged choice.
  connect(category_, &QComboBox::activated, this, [this](int index) {
    const QVariant v = category_->itemData(index, kChoiceValueRole);
    categoryId_ = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
  });
  column->addWidget(selectFieldDecoration(category_, QStringLiteral("Category (optional)")));

  submit_ = new FormSubmitButton(QStringLiteral("Save"));
  connect(submit_, &FormSubmitButton::clicked, this, &EditBatchSheet::save);
  column->addWidget(submit_);
  column->addStretch();
}

// Writes the three details in one call, then tells the opener and closes. A failed write leaves
// the sheet open with the typed text still in it, ready for another try.
void EditBatchSheet::save() {
  if (submit_->isSaving() || !AppSession::isUnlocked()) return;
  // Trimming comes before the empty test below, so a name of three spaces is stored as no name,
  // and " Trip " as "Trip".
  const QString name = name_->text().trimmed();
  const QString notes = notes_->text().trimmed();
  submit_->setSaving(true);
  // The error report and the onSaved callback run code from outside this class, which may destroy
  // the sheet; members are touched after them only if this pointer still holds.
  QPointer<EditBatchSheet> self(this);
  const bool saved = runReportingErrors(this, QStringLiteral("Error saving payment"), [&] {
    creditCardsDao(AppSession::current()->database())
        .updatePaymentDetails(payment_.id, categoryId_, name.isEmpty() ? std::nullopt : std::optional<QString>(name),
                              notes.isEmpty() ? std::nullopt : std::optional<QString>(notes));
  });
  if (!self) return;
  submit_->setSaving(false);
  if (!saved) return;
  // Called through a local copy: if the callback destroys the sheet, the member function object
  // would be destroyed while it is still running.
  std::function<void()> onSaved = onSaved_;
  if (onSaved) onSaved();
  if (self) closeScreen(this);
}

// openedPending_ and the choice of app bar actions are settled here, from the status the payment
// had on opening. A later reloadPayment() changes payment_ but neither of these.
PaymentBatchScreen::PaymentBatchScreen(const CcPayment& payment, QWidget* parent)
    : QWidget(parent), payment_(payment), openedPending_(payment.bankPaymentStatus == u"pending") {
  setObjectName(QStringLiteral("PaymentBatchScreen"));
  setAutoFillBackground(true);
  QToolButton* edit = makeIconButton(MaterialIcon::Edit, QStringLiteral("Edit batch details"));
  edit->setObjectName(QStringLiteral("editBatchDetails"));
  connect(edit, &QToolButton::clicked, this, [this] { showEditSheet(); });
  QList<QWidget*> actions{edit};
  // However the payment came in (by hand, a statement, the finance builder).
  if (payment_.bankPaymentStatus != u"reverted") {
    QToolButton* remove = makeIconButton(MaterialIcon::Delete, QStringLiteral("Delete payment"));
    remove->setObjectName(QStringLiteral("deletePayment"));
    connect(remove, &QToolButton::clicked, this, [this] { confirmDelete(); });
    actions.push_back(remove);
  }
  QWidget* bar = makeScreenAppBar(this, paymentTitle(payment_), true, actions);
  // The label is found by its object name. If the bar has none, title_ is null, which title() and
  // reloadPayment() allow for.
  title_ = bar->findChild<QLabel*>(QStringLiteral("cwAppBarTitle"));

  // The two loaders capture just the id, so they do not reach into the screen; the header callback
  // does capture the screen. With a locked session the loaders answer with empty results, because
  // there is no open database to ask.
  const QString paymentId = payment_.id;
  BatchChargesBody::Parts parts;
  parts.load = [paymentId] {
    if (!AppSession::isUnlocked()) return std::vector<CcChargeRow>{};
    return creditCardsDao(AppSession::current()->database()).getChargesForPayment(paymentId);
  };
  parts.placed = [paymentId] {
    if (!AppSession::isUnlocked()) return QHash<QString, double>{};
    return creditCardsDao(AppSession::current()->database()).amountsPlacedByPayment(paymentId);
  };
  parts.addHeader = [this](QVBoxLayout* column, bool) { addHeader(column); };
  body_ = new BatchChargesBody(parts);

  layoutPaymentScreen(this, bar, body_);

  // Comes before the refresh so that a header built by it already finds the account's name.
  loadSourceAccount();
  body_->refresh();
}

QString PaymentBatchScreen::title() const { return title_ ? title_->text() : QString(); }

// Makes new widgets on each call. The banner is given the current busy_, and banner_ moves on to
// the newest one, so setBusy() reaches the banner last built.
void PaymentBatchScreen::addHeader(QVBoxLayout* column) {
  if (openedPending_) {
    auto* banner = new PendingPostingBanner(busy_, [this] { confirmBankPayment(); }, [this] { revertBankPayment(); });
    banner_ = banner;
    auto* inset = new QVBoxLayout;
    inset->setContentsMargins(16, 16, 16, 8);
    inset->addWidget(banner);
    column->addLayout(inset);
  }
  // The name is set only after a successful lookup, so a failed or empty one just leaves the tile
  // out.
  if (sourceAccountName_ && payment_.sourceBankAccountId) {
    column->addWidget(new SourceAccountTile(*sourceAccountName_, *payment_.sourceBankAccountId, payment_.paymentDate));
    column->addWidget(makeDivider());
  }
}

// The account is optional decoration: a payment without one, a locked session, an unknown id or a
// failed read all leave sourceAccountName_ unset, and the rest of the page still works.
void PaymentBatchScreen::loadSourceAccount() {
  if (!payment_.sourceBankAccountId || !AppSession::isUnlocked()) return;
  try {
    if (auto account = bankAccountsDao(AppSession::current()->database()).getAccountById(*payment_.sourceBankAccountId))
      sourceAccountName_ = account->name;
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading source account"), e);
  }
}

// If the payment is not found or the read fails, the held copy stays, and the title is set again
// from whichever copy results.
void PaymentBatchScreen::reloadPayment() {
  if (!AppSession::isUnlocked()) return;
  try {
    if (auto fresh = creditCardsDao(AppSession::current()->database()).getPaymentById(payment_.id)) payment_ = *fresh;
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error reloading payment"), e);
  }
  if (title_) title_->setText(paymentTitle(payment_));
}

// The screen's flag is the one that guards the actions; the banner mirrors it. banner_ is null for
// a payment that was not pending on opening.
void PaymentBatchScreen::setBusy(bool busy) {
  busy_ = busy;
  if (banner_) banner_->setBusy(busy);
}

// Opens the prompt and writes nothing itself. Returns null while another action runs. The date
// starts at the payment's own date; the amount is handed over but its field is hidden, and only
// the date is used from the answer.
ModalOverlay* PaymentBatchScreen::confirmBankPayment() {
  if (busy_) return nullptr;
  PostDialogOptions options;
  options.title = QStringLiteral("Confirm Card Payment");
  options.message = QStringLiteral("Set the date the payment left your bank.");
  options.showAmount = false;
  QPointer<PaymentBatchScreen> self(this);
  return showPostTransactionDialog(this, QDateTime::fromMSecsSinceEpoch(payment_.paymentDate), payment_.amount,
                                   options, [self](std::optional<PostedValues> posted) {
                                     // No values means the prompt was cancelled; the screen may
                                     // also have closed while it was open.
                                     if (!self || !posted) return;
                                     self->applyConfirm(posted->date);
                                   });
}

void PaymentBatchScreen::applyConfirm(const QDateTime& postedAt) {
  // Checked again because a prompt may have stood open for a while: another write may have begun
  // or the session may have locked since.
  if (busy_ || !AppSession::isUnlocked()) return;
  setBusy(true);
  try {
    creditCardsDao(AppSession::current()->database()).confirmBankPayment(payment_.id, postedAt.toMSecsSinceEpoch());
  } catch (const std::exception& e) {
    // One transaction: nothing was written, so the screen stays as it was.
    AppErrorLogger::log(QStringLiteral("Error confirming bank payment"), e);
    setBusy(false);
    return;
  }
  // busy_ is not cleared on success: the screen is closing, and a second write must not start in
  // the meantime.
  Snackbar::show(this, QStringLiteral("Bank payment confirmed."), kPaymentBatchSnackMs);
  closeScreen(this);
}

ModalOverlay* PaymentBatchScreen::revertBankPayment() {
  if (busy_) return nullptr;
  QPointer<PaymentBatchScreen> self(this);
  return showConfirmDialog(
      this, QStringLiteral("Revert Payment?"),
      QStringLiteral("This will remove the bank debit and reopen all cleared charges. Use this if the payment did "
                     "not post."),
      QStringLiteral("Revert"), [self](bool yes) {
        if (yes && self) self->applyRevert();
      });
}

// Follows applyConfirm(): guard, busy, write, and back to idle on failure so that the user can try
// again.
void PaymentBatchScreen::applyRevert() {
  if (busy_ || !AppSession::isUnlocked()) return;
  setBusy(true);
  try {
    creditCardsDao(AppSession::current()->database()).revertBankPayment(payment_.id);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error reverting bank payment"), e);
    setBusy(false);
    return;
  }
  // The window is taken before closing, because this screen may be gone afterwards and the message
  // has to appear on something that remains. The QPointer covers the window going as well.
  QPointer<QWidget> window(this->window());
  closeScreen(this);
  if (window) Snackbar::show(window, QStringLiteral("Payment reverted. Charges reopened."), kPaymentBatchSnackMs);
}

// What the payment placed is read first, since the prompt is given it; if that read fails, the
// error is reported and no prompt opens.
void PaymentBatchScreen::confirmDelete() {
  if (busy_) return;
  QPointer<PaymentBatchScreen> self(this);
  const QString id = payment_.id;
  CcPaymentPlaced placed;
  if (!runReportingErrors(this, QStringLiteral("Error loading payment"), [&] {
        if (AppSession::isUnlocked()) placed = creditCardsDao(AppSession::current()->database()).placedByPayer(id);
      }))
    return;
  // The delete step holds just the id and so needs nothing from the screen, while the closing step
  // is skipped if the screen has already gone.
  confirmDeletePayment(
      this, placed, [id] { creditCardsDao(AppSession::current()->database()).softDeletePayment(id); },
      [self] {
        if (self) closeScreen(self);
      });
}

FormRoute* PaymentBatchScreen::showEditSheet() {
  QPointer<PaymentBatchScreen> self(this);
  // Copied on opening, so the builder does not read payment_ from a screen that may have gone by
  // the time it runs.
  const CcPayment payment = payment_;
  return openBatchSheet(this, kEditSheetWidth, [self, payment](bool) -> QWidget* {
    return new EditBatchSheet(payment, [self] {
      if (!self) return;
      // The next sheet and the title start from what was saved.
      self->reloadPayment();
      self->body_->refresh();
    });
  });
}

}  // namespace cw

namespace cw {

namespace {

// Stands in both for a record that is not found and for a locked session. The page comes back
// without a parent, so the caller takes it over.
QWidget* missingPaymentPage() {
  auto* text = makeLabel(QStringLiteral("This payment no longer exists."), TextRole::BodyMedium, true);
  text->setAlignment(Qt::AlignCenter);
  auto* page = new QWidget;
  page->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(makeScreenAppBar(page, QStringLiteral("Payment"), true));
  column->addWidget(text, 1);
  return page;
}

}  // namespace

// Each factory reads the record when the screen is built, so the page starts from what is stored
// then and not from a copy held by the opener. Both test the session first, because the lookup
// goes through its database.
void registerCardPaymentScreens() {
  ScreenRegistry::registerScreen(QStringLiteral("PaymentBatchScreen"), [](const RouteArgs& args) -> QWidget* {
    if (!AppSession::isUnlocked()) return missingPaymentPage();
    auto payment = creditCardsDao(AppSession::current()->database()).getPaymentById(args.value("paymentId").toString());
    if (!payment) return missingPaymentPage();
    return new PaymentBatchScreen(*payment);
  });
  ScreenRegistry::registerScreen(QStringLiteral("CcBatchDetailScreen"), [](const RouteArgs& args) -> QWidget* {
    if (!AppSession::isUnlocked()) return missingPaymentPage();
    auto batch = creditCardsDao(AppSession::current()->database()).getPaymentBatchById(args.value("batchId").toString());
    if (!batch) return missingPaymentPage();
    return new CcBatchDetailScreen(*batch);
  });
}

}  // namespace cw
