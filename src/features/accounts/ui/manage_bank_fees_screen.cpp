/*
 * Shows an account's fees as a list and edits one of them in a separate sheet. The sheet never
 * touches the database: it reads its fields through readFeeForm, closes, and passes the values to
 * a callback that leads to the screen's write(). An empty optional fee means "add" along this
 * whole path, and a present one means "edit". Saving and deleting do not change the list
 * themselves; the live query replaces fees_ as a whole and render() builds the rows again.
 */
#include "features/accounts/ui/manage_bank_fees_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

bool feeNotDigit(QChar c) { return !c.isDigit(); }
// With constinit the compiler must set this object up before any code runs, so widgets can use it
// whatever the order in which files are initialised. It stops compiling if the formatter's
// constructor is no longer constexpr.
constinit const CharacterFilterFormatter kFeeDigitsOnly(feeNotDigit);

QLineEdit* feeLine(const char* name) {
  auto* e = new QLineEdit;
  e->setObjectName(QLatin1String(name));
  return e;
}

// Stored amounts go through the class that also formats typing in these fields, so a prefilled
// value and a typed one share their format.
QString feeTwoDecimals(double v) { return ThousandsInputFormatter::format(v); }

}  // namespace

// Builds the form, fills it from the fee if there is one, and then sets the month field's
// visibility. The field pointers have no initial value in the class, so each must be assigned here
// before anything uses it.
BankFeeEditSheet::BankFeeEditSheet(const std::optional<BankAccountFee>& fee, bool asDialog, Submit onSubmit,
                                   QWidget* parent)
    : QWidget(parent), editing_(fee.has_value()), onSubmit_(std::move(onSubmit)) {
  setObjectName(QStringLiteral("BankFeeEditSheet"));
  feeType_ = fee ? fee->feeType : QStringLiteral("monthly_maintenance");
  const QString heading = editing_ ? QStringLiteral("Edit Fee") : QStringLiteral("Add Fee");

  auto* body = new QWidget;
  auto* form = new QVBoxLayout(body);
  form->setContentsMargins(20, asDialog ? 16 : 8, 20, 24);
  form->setSpacing(16);
  // In a dialog the heading goes into the FormDialogHeader added at the end; otherwise it is the
  // first line of the scrolling form.
  if (!asDialog) {
    auto* title = makeLabel(heading, TextRole::TitleMedium);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    form->addWidget(title);
    form->addSpacing(4);
  }

  type_ = new QComboBox;
  type_->setObjectName(QStringLiteral("feeType"));
  for (const auto& [value, label] : bankFeeTypes()) type_->addItem(label, value);
  // A stored type that bankFeeTypes() does not list is added under its raw name. Without this
  // findData would return -1, the box would show no selection, and the user would not see which
  // type the fee has.
  if (type_->findData(feeType_) < 0) type_->addItem(feeType_, feeType_);
  type_->setCurrentIndex(type_->findData(feeType_));
  // Connected only after the first selection, because the handler reaches monthBox_, which is
  // created further down. The first visibility is set by the direct setFeeType call below.
  connect(type_, &QComboBox::currentIndexChanged, this,
          [this](int i) { setFeeType(type_->itemData(i).toString()); });
  form->addWidget(new DecoratedField(type_, QStringLiteral("Fee Type")));

  amount_ = feeLine("feeAmount");
  setLineEditPrefix(amount_, QStringLiteral("$"));
  attachInputFormatters(amount_, {useFormatter(ThousandsInputFormatter(false))});
  form->addWidget(new DecoratedField(amount_, QStringLiteral("Amount")));

  day_ = feeLine("feeDay");
  attachInputFormatters(day_, {useFormatter(kFeeDigitsOnly)});
  dayBox_ = new DecoratedField(day_, QStringLiteral("Billing Day (1-31)"));
  dayBox_->setHelperText(QStringLiteral("Day of month fee is charged"));
  form->addWidget(dayBox_);

  month_ = feeLine("feeMonth");
  attachInputFormatters(month_, {useFormatter(kFeeDigitsOnly)});
  monthBox_ = new DecoratedField(month_, QStringLiteral("Billing Month (1-12)"));
  monthBox_->setHelperText(QStringLiteral("Month of year fee is charged"));
  form->addWidget(monthBox_);

  waive_ = feeLine("feeWaive");
  setLineEditPrefix(waive_, QStringLiteral("$"));
  attachInputFormatters(waive_, {useFormatter(ThousandsInputFormatter(false))});
  auto* waiveBox = new DecoratedField(waive_, QStringLiteral("Waive if balance >= (optional)"));
  waiveBox->setHelperText(QStringLiteral("Leave blank if fee cannot be waived"));
  form->addWidget(waiveBox);

  notes_ = feeLine("feeNotes");
  attachInputFormatters(notes_, {useFormatter(kDenyControlChars)});
  form->addWidget(new DecoratedField(notes_, QStringLiteral("Notes (optional)")));

  active_ = new QCheckBox;
  active_->setObjectName(QStringLiteral("feeActive"));
  // A new fee starts active. For a stored one only the value 1 counts as active, the same test the
  // list uses.
  active_->setChecked(fee ? fee->isActive == 1 : true);
  auto* activeRow = new QHBoxLayout;
  auto* activeTexts = new QVBoxLayout;
  activeTexts->setSpacing(2);
  activeTexts->addWidget(makeLabel(QStringLiteral("Active"), TextRole::BodyLarge));
  activeTexts->addWidget(makeLabel(QStringLiteral("Uncheck to suspend without deleting"), TextRole::BodySmall, true));
  activeRow->addLayout(activeTexts, 1);
  activeRow->addWidget(active_);
  form->addLayout(activeRow);

  auto* submitButton = makeButton(editing_ ? QStringLiteral("Save") : QStringLiteral("Add"), ButtonVariant::Filled);
  submitButton->setObjectName(QStringLiteral("submitFee"));
  connect(submitButton, &QPushButton::clicked, this, &BankFeeEditSheet::submit);
  form->addWidget(submitButton);

  // Optional values that are missing leave their field blank, so a fee without a waiver limit
  // opens with an empty field and not with zero.
  if (fee) {
    amount_->setText(feeTwoDecimals(fee->amount));
    if (fee->billingDay) day_->setText(QString::number(*fee->billingDay));
    if (fee->billingMonth) month_->setText(QString::number(*fee->billingMonth));
    if (fee->waiveMinBalance) waive_->setText(feeTwoDecimals(*fee->waiveMinBalance));
    if (fee->notes) notes_->setText(*fee->notes);
  }
  // Needed for new and existing fees alike: without it the month field would stay visible for a
  // monthly fee until the user picked another type.
  setFeeType(feeType_);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (asDialog) column->addWidget(new FormDialogHeader(heading));
  column->addWidget(makeScrollArea(body), 1);
}

// Stores the type that submit() reads and shows the month field only for "annual". The month's
// text is kept when the field is hidden, so switching to another type and back does not lose it.
// The combo box itself is not moved.
void BankFeeEditSheet::setFeeType(const QString& type) {
  feeType_ = type;
  monthBox_->setVisible(type == u"annual");
}

// Asks whether the field would be visible if the sheet were, so the answer is right even before
// the sheet is on screen.
bool BankFeeEditSheet::monthShown() const { return monthBox_->isVisibleTo(this); }
QString BankFeeEditSheet::dayError() const { return dayBox_->errorText(); }
QString BankFeeEditSheet::monthError() const { return monthBox_->errorText(); }

// Reads all fields in one pass and either shows the errors or closes and hands over the values.
// Hidden month text is passed too, together with the type, so readFeeForm can decide what to do
// with it.
void BankFeeEditSheet::submit() {
  const FeeFormResult read = readFeeForm(
      {feeType_, amount_->text(), day_->text(), month_->text(), waive_->text(), notes_->text()});
  // A missing error becomes an empty string, which removes the message left by an earlier attempt.
  // A day corrected from 32 to 31 thus loses its error even if the month is still wrong.
  dayBox_->setErrorText(read.dayError.value_or(QString()));
  monthBox_->setErrorText(read.monthError.value_or(QString()));
  if (!read.values) return;
  // Values, checkbox state and callback are copied to locals because closing may destroy the
  // sheet. No member may be used after closeScreen.
  const BankAccountFeeValues values = *read.values;
  const bool active = active_->isChecked();
  Submit submitTo = onSubmit_;
  // The sheet goes first; the write follows.
  closeScreen(this);
  if (submitTo) submitTo(values, active);
}

// Lays out the list with a footer button in a dialog, or with an app bar and a floating button on
// a page. Both buttons have the same object name and open the sheet with no fee, which means
// "add".
ManageBankFeesScreen::ManageBankFeesScreen(QString accountId, QString accountName, bool asDialog, QWidget* parent)
    : QWidget(parent), accountId_(std::move(accountId)), accountName_(std::move(accountName)), asDialog_(asDialog) {
  setObjectName(QStringLiteral("ManageBankFeesScreen"));
  const QString title = accountName_ + QStringLiteral(" Fees");
  auto* listHost = new QWidget;
  list_ = new QVBoxLayout(listHost);
  // On a page the list ends 88 pixels early so that its last row can scroll clear of the floating
  // button: 56 for the button, 16 for its distance from the edge, and 16 to spare.
  list_->setContentsMargins(0, 8, 0, asDialog ? 8 : 88);
  list_->setSpacing(0);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (asDialog) {
    column->addWidget(new FormDialogHeader(title));
    column->addWidget(makeScrollArea(listHost), 1);
    column->addWidget(makeDivider());
    auto* add = makeButton(QStringLiteral("Add Fee"), ButtonVariant::Filled);
    add->setObjectName(QStringLiteral("addFee"));
    add->setIcon(materialIcon(MaterialIcon::Add, appColors().onPrimary));
    connect(add, &QPushButton::clicked, this, [this] { showEditSheet(std::nullopt); });
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 12, 16, 16);
    footer->addWidget(add);
    column->addLayout(footer);
  } else {
    column->addWidget(makeScreenAppBar(this, title, true));
    column->addWidget(makeScrollArea(listHost), 1);
    // The button belongs to no layout, so that it can float over the list. resizeEvent places it,
    // and raise() keeps it above the scroll area.
    fab_ = new QToolButton(this);
    fab_->setObjectName(QStringLiteral("addFee"));
    fab_->setToolTip(QStringLiteral("Add fee"));
    fab_->setIcon(materialIcon(MaterialIcon::Add, appColors().onPrimaryContainer));
    fab_->setIconSize(QSize(24, 24));
    fab_->setFixedSize(56, 56);
    fab_->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 16px; }")
                            .arg(cssColor(appColors().primaryContainer)));
    connect(fab_, &QToolButton::clicked, this, [this] { showEditSheet(std::nullopt); });
    fab_->raise();
  }

  // Shows the empty state at once, since the fees arrive later through the subscription, or not at
  // all when the session is locked.
  render();
  if (AppSession::isUnlocked()) {
    QPointer<ManageBankFeesScreen> self(this);
    // The DAO is stored before the subscription starts. It is also declared before watch_, so on
    // destruction the subscription ends first.
    feesDao_ = std::make_unique<BankAccountFeesDao>(AppSession::current()->database());
    watch_ = feesDao_->watchFeesForAccount(accountId_, [self](const std::vector<BankAccountFee>& fees) {
                   if (!self) return;
                   self->fees_ = fees;
                   self->render();
                 });
  }
}

void ManageBankFeesScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Keeps the button 16 pixels from the right and bottom edges. On a 400 by 800 screen it goes to
  // x = 400 - 56 - 16 = 328 and y = 800 - 56 - 16 = 728. In a dialog fab_ is null and there is
  // nothing to move.
  if (fab_) fab_->move(width() - fab_->width() - 16, height() - fab_->height() - 16);
}

// Clears the list and builds it again from fees_. It runs once at construction and then on each
// delivery, so no row needs to be updated in place.
void ManageBankFeesScreen::render() {
  clearLayoutLater(list_);
  const ColorScheme& c = appColors();
  if (fees_.empty()) {
    auto* empty = makeLabel(QStringLiteral("No fees configured.\nTap \"Add Fee\" to add one."), TextRole::BodyMedium,
                            true);
    empty->setObjectName(QStringLiteral("noFees"));
    empty->setAlignment(Qt::AlignCenter);
    // Equal stretches above and below keep the message in the vertical middle.
    list_->addStretch();
    list_->addWidget(empty);
    list_->addStretch();
    return;
  }
  for (size_t i = 0; i < fees_.size(); ++i) {
    // The row works on its own copy, and the click handlers below copy it again. A reference into
    // fees_ would dangle once the next delivery replaces the vector.
    const BankAccountFee fee = fees_[i];
    const bool active = fee.isActive == 1;
    // Dividers go between rows only: three fees get two of them.
    if (i > 0) list_->addWidget(makeDivider());
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("fee_") + fee.id);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(16, 10, 8, 10);
    h->setSpacing(16);
    h->addWidget(new IconView(MaterialIcon::Receipt, 24, active ? c.primary : c.outline), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = makeLabel(bankFeeLabel(fee.feeType), TextRole::BodyLarge, !active);
    title->setObjectName(QStringLiteral("feeTitle"));
    // The theme's style sheet sets label fonts, so the strike goes through it too.
    if (!active) title->setStyleSheet(QStringLiteral("text-decoration: line-through;"));
    texts->addWidget(title);
    QString subtitle = formatCurrency(fee.amount) + QStringLiteral("  \u00B7  ") + billingDescription(fee);
    if (fee.waiveMinBalance)
      subtitle += QStringLiteral("\nWaived if balance >= ") + formatCurrency(*fee.waiveMinBalance);
    auto* sub = makeLabel(subtitle, TextRole::BodySmall, true);
    sub->setObjectName(QStringLiteral("feeSubtitle"));
    texts->addWidget(sub);
    h->addLayout(texts, 1);
    QToolButton* edit = makeIconButton(MaterialIcon::Edit, QStringLiteral("Edit"));
    edit->setObjectName(QStringLiteral("editFee"));
    connect(edit, &QToolButton::clicked, this, [this, fee] { showEditSheet(fee); });
    QToolButton* del = makeIconButton(MaterialIcon::Delete, QStringLiteral("Delete"));
    del->setObjectName(QStringLiteral("deleteFee"));
    connect(del, &QToolButton::clicked, this, [this, fee] { confirmDelete(fee); });
    h->addWidget(edit);
    h->addWidget(del);
    list_->addWidget(row);
  }
  // Takes up the space left over, so a short list stays at the top.
  list_->addStretch();
}

// Opens the sheet for a new or an existing fee. The fee travels inside the callback, so write()
// knows on submit which record is meant. If the screen has gone by then, the values are dropped.
FormRoute* ManageBankFeesScreen::showEditSheet(const std::optional<BankAccountFee>& fee) {
  QPointer<ManageBankFeesScreen> self(this);
  return openAdaptiveSheet(this, [self, fee](bool asDialog) -> QWidget* {
    return new BankFeeEditSheet(fee, asDialog, [self, fee](const BankAccountFeeValues& values, bool active) {
      if (self) self->write(fee, values, active);
    });
  });
}

// Updates the given fee, or inserts a new one under this account when there is none. The sheet is
// already closed at this point, so a failure is logged and reported on this screen. A locked
// session ends the call without a message.
void ManageBankFeesScreen::write(const std::optional<BankAccountFee>& fee, const BankAccountFeeValues& values,
                                 bool active) {
  if (!AppSession::isUnlocked()) return;
  try {
    BankAccountFeesDao dao = bankAccountFeesDao(AppSession::current()->database());
    if (fee)
      dao.updateFee(fee->id, values, active);
    else
      dao.insertFee(accountId_, values, active);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error saving bank fee"), e);
    Snackbar::show(this, QStringLiteral("Could not save fee"), 4000);
  }
}

// Asks before deleting and names the type and amount, since an account may have several fees of
// one type.
ModalOverlay* ManageBankFeesScreen::confirmDelete(const BankAccountFee& fee) {
  AlertSpec spec;
  spec.title = QStringLiteral("Delete Fee?");
  spec.content = makeWrappedLabel(QStringLiteral("Remove \"") + bankFeeLabel(fee.feeType) + QStringLiteral("\" (") +
                                      formatCurrency(fee.amount) + QStringLiteral(") from this account?"),
                                  TextRole::BodyMedium);
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("cancelDelete")},
                  {QStringLiteral("Delete"), ButtonVariant::DangerText, true, QStringLiteral("confirmDelete")}};
  QPointer<ManageBankFeesScreen> self(this);
  // Only the id is kept. The reference may point into a click handler that goes away with its row
  // when the list is rebuilt while the dialog is open.
  const QString id = fee.id;
  return showYesNoDialog(this, spec, [self, id](bool yes) {
    // The screen is required as well as the session, because a failure message needs it as its
    // parent.
    if (!yes || !self || !AppSession::isUnlocked()) return;
    try {
      bankAccountFeesDao(AppSession::current()->database()).softDelete(id);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error deleting bank fee"), e);
      Snackbar::show(self, QStringLiteral("Could not delete fee"), 4000);
    }
  });
}

}  // namespace cw
