/*
 * Runs one form in three modes: adding an account, editing a stored one, or collecting values for
 * a caller that stores them later. The constructor loads the brokers, then the account to edit,
 * and only then builds the fields from what these steps left in members. Brokerage and type
 * choices go straight into chosen_ and accountType_, and refresh shows the matching rows; typed
 * text stays in the widgets until save or collect reads it. If the account cannot be loaded, name_
 * and otherBox_ stay null, which save, handBack and refresh test first.
 */
#include "features/investments/ui/add_edit_investment_account_screen.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "shared/widgets/option_slot.h"
#include "shared/widgets/bill_form_parts.h"
#include "features/investments/investment_form_logic.h"
#include "features/investments/ui/investment_form_parts.h"
#include "shared/models/option_labels.h"
#include "shared/utils/account_validators.h"
#include "shared/utils/amount_parser.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/amount_line_edit.h"
#include "shared/widgets/chip_option_picker.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_rows.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/institution_picker.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QString kInvestmentAccountSaveError = QStringLiteral("Error saving account");

QLineEdit* makeTextLine(const char* name, const QString& hint, int maxLength) {
  auto* e = new QLineEdit;
  e->setObjectName(QLatin1String(name));
  e->setPlaceholderText(hint);
  e->setMaxLength(maxLength);
  attachInputFormatters(e, {useFormatter(kDenyControlChars), capitalizeWords()});
  return e;
}

// The 0.00 is only the placeholder, so an untouched field has empty text and not a zero.
QLineEdit* makeInvMoneyLine(const char* name) {
  auto* e = new QLineEdit;
  e->setObjectName(QLatin1String(name));
  e->setPlaceholderText(QStringLiteral("0.00"));
  setUpAmountEdit(e);
  return e;
}

std::vector<ChipOption> investmentTypeOptions() {
  std::vector<ChipOption> out;
  for (const OptionPair& p : kInvestmentTypes()) out.push_back({p.first, p.second});
  return out;
}

// A null edit stands for a field the form does not have, such as the current value in edit mode.
std::optional<double> amountOf(const QLineEdit* edit) {
  if (!edit) return std::nullopt;
  return tryParseAmount(edit->text().trimmed());
}

}  // namespace

AddEditInvestmentAccountScreen::AddEditInvestmentAccountScreen(InvestmentAccountFormArgs args, QWidget* parent)
    : QWidget(parent), args_(std::move(args)) {
  setObjectName(QStringLiteral("AddEditInvestmentAccountScreen"));
  // After a refusal, each field's message goes once it is right.
  recheckWhileInvalid(this, [this] {
    // Before the first save gets to the field checks nothing is marked, so a fresh form shows no
    // errors while it is filled in. name_ is null when only the spinner was built.
    if (name_ && fieldsChecked_) checkFields();
  });
  // The brokers come first: loadAccount matches the stored institution name against brokers_.
  loadBrokers();
  if (isEditing()) loadAccount();

  FormShellOptions shell;
  shell.asDialog = args_.asDialog;
  shell.title = title();
  shell.centerTitle = false;
  shell.body = isLoaded() ? buildFields() : nullptr;
  if (!shell.body) {
    // The account is not (or no longer) there: the form keeps loading.
    auto* waiting = new QWidget;
    auto* column = new QVBoxLayout(waiting);
    column->addStretch(1);
    auto* spinner = new BusySpinner(32, appColors().primary);
    spinner->setObjectName(QStringLiteral("accountLoading"));
    column->addWidget(spinner, 0, Qt::AlignCenter);
    column->addStretch(1);
    shell.body = waiting;
  }
  if (isConfiguring()) {
    // The shell is told whether the values have gone out and how to hand them out, so closing a
    // named account's form without Save delivers them too.
    shell.handedOver = [this] { return configured_; };
    shell.onHandOver = [this] { handBack(); };
    shell.popWatch = true;
  }
  shell_ = buildFormShell(shell);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(shell_);
  if (isLoaded()) refresh();
}

QString AddEditInvestmentAccountScreen::title() const {
  // A configured account that already has a name looks like an existing one: an initial name of
  // "Roth" gives "Edit Account", one of blanks gives "Add Investment Account". buildFields
  // compares this text to decide on the Delete button, so a new wording must be changed there too.
  const bool existingLook =
      isEditing() || (isConfiguring() && args_.initialName && !args_.initialName->trimmed().isEmpty());
  return existingLook ? QStringLiteral("Edit Account") : QStringLiteral("Add Investment Account");
}

void AddEditInvestmentAccountScreen::loadBrokers() {
  if (!AppSession::isUnlocked()) return;
  try {
    brokers_ = institutionsDao(AppSession::current()->database()).getAllBrokers();
  } catch (const std::exception& e) {
    // A failed query leaves the list empty and the form still opens, just without brokers to
    // offer.
    AppErrorLogger::log(QStringLiteral("Error loading brokers"), e);
  }
  featured_ = featuredBrokers(brokers_);
  if (isEditing()) return;
  chosen_ = args_.initialInstitutionId;
  if (args_.initialAccountType) accountType_ = *args_.initialAccountType;
}

// On a locked session, a failed read or an unknown id, loaded_ stays false and the constructor
// shows the spinner instead of the fields.
void AddEditInvestmentAccountScreen::loadAccount() {
  if (!AppSession::isUnlocked()) return;
  std::optional<InvestmentAccount> account;
  try {
    account = investmentsDao(AppSession::current()->database()).getAccountById(*args_.accountId);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading account"), e);
  }
  if (!account) return;
  // The institution is stored as a name, so it has to be matched back to a broker. A name no
  // broker has goes to otherText_, which fills the free text field.
  const StoredBrokerage stored = brokerageForInstitution(account->institution, brokers_);
  chosen_ = stored.chosen;
  accountType_ = account->accountType.value_or(QStringLiteral("brokerage"));
  track401k_ = account->track401kContributions == 1;
  trackCrypto_ = account->trackCryptoCostBasis == 1;
  // Filled in by buildFields.
  args_.initialName = account->name;
  args_.initialNotes = account->notes;
  args_.initialTotalContributions = account->totalContributions;
  otherText_ = stored.otherText;
  loaded_ = true;
}

QWidget* AddEditInvestmentAccountScreen::buildFields() {
  auto* body = new QWidget;
  auto* form = new QVBoxLayout(body);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(16);

  name_ = makeTextLine("accountName", QStringLiteral("e.g. Fidelity 401k"), 128);
  name_->setText(args_.initialName.value_or(QString()));
  nameBox_ = new DecoratedField(name_, QStringLiteral("Account Name *"));
  form->addWidget(nameBox_);

  // A layout of its own, so the picker can be replaced without moving the fields around it.
  brokerSlot_ = new QVBoxLayout;
  brokerSlot_->setContentsMargins(0, 0, 0, 0);
  form->addLayout(brokerSlot_);
  rebuildBrokerPicker();

  otherName_ = makeTextLine("brokerageName", QStringLiteral("e.g. Webull, SoFi"), 64);
  otherName_->setText(otherText_);
  otherBox_ = new DecoratedField(otherName_, QStringLiteral("Brokerage name"));
  // Preset so that the refresh ending the constructor does not take an Other that was there from
  // the start for a new choice and move the focus.
  otherShown_ = chosen_ == kOtherBrokerage;
  form->addWidget(otherBox_);

  const std::vector<ChipOption> types = investmentTypeOptions();
  types_ = new ChipOptionPicker(QStringLiteral("Account Type *"), types, types);
  types_->setObjectName(QStringLiteral("accountTypes"));
  types_->setSelected(accountType_);
  connect(types_, &ChipOptionPicker::changed, this, [this](const QVariant& v) {
    chooseAccountType(v.isValid() ? v.toString() : QStringLiteral("brokerage"));
  });
  form->addWidget(types_);

  cryptoSwitch_ = new QCheckBox;
  cryptoSwitch_->setObjectName(QStringLiteral("trackCrypto"));
  cryptoSwitch_->setChecked(trackCrypto_);
  connect(cryptoSwitch_, &QCheckBox::toggled, this, [this](bool on) { trackCrypto_ = on; });
  cryptoRow_ = makeSwitchRow(QStringLiteral("Track coin cost basis"),
                             QStringLiteral("Record per-lot purchase price and quantity"), cryptoSwitch_);
  QLabel* idle = makeWrappedLabel(QStringLiteral("A crypto account can record the cost basis of its coins."),
                                  TextRole::BodySmall, true);
  idle->setObjectName(QStringLiteral("typeOptionsHint"));
  typeOptions_ = new OptionSlot(idle, {cryptoRow_});
  form->addWidget(typeOptions_);

  // Edit mode has no such field, so currentValue_ and currentValueBox_ stay null there and code
  // reading them must allow for that. The star in the label goes with checkFields, which checks
  // the value in add mode but not in configure mode.
  if (!isEditing()) {
    currentValue_ = makeInvMoneyLine("currentValue");
    if (args_.initialCurrentValue) currentValue_->setText(ThousandsInputFormatter::format(*args_.initialCurrentValue));
    currentValueBox_ = new DecoratedField(
        currentValue_, isConfiguring() ? QStringLiteral("Current Value (optional)") : QStringLiteral("Current Value *"));
    currentValueBox_->setHelperText(QStringLiteral("Best estimate - you can update this any time"));
    form->addWidget(currentValueBox_);
  }

  totalInvested_ = makeInvMoneyLine("totalInvested");
  // save stores a blank total as 0, so in edit mode a stored or absent total goes through
  // totalInvestedText; the other modes fill the field only when given an amount.
  if (isEditing()) totalInvested_->setText(totalInvestedText(args_.initialTotalContributions.value_or(0)));
  else if (args_.initialTotalContributions)
    totalInvested_->setText(ThousandsInputFormatter::format(*args_.initialTotalContributions));
  auto* totalBox = new DecoratedField(totalInvested_, QStringLiteral("Total Invested to Date (optional)"));
  totalBox->setHelperText(QStringLiteral("For your records. Gains are worked out from check-ins."));
  form->addWidget(totalBox);

  notes_ = new NotesEdit(QStringLiteral("Notes (optional)"));
  notes_->setObjectName(QStringLiteral("accountNotes"));
  // Room for three lines and 20 pixels more: a line spacing of 16 gives 16 * 3 + 20 = 68.
  notes_->edit()->setFixedHeight(notes_->edit()->fontMetrics().lineSpacing() * 3 + 20);
  notes_->setText(args_.initialNotes.value_or(QString()));
  form->addWidget(notes_);

  auto* submit = new FormSubmitButton(QStringLiteral("Save"));
  submit->button()->setMinimumHeight(52);
  save_ = submit->button();
  connect(submit, &FormSubmitButton::clicked, this, &AddEditInvestmentAccountScreen::save);
  form->addWidget(submit);

  // Configure mode without onDelete has no stored account to remove.
  const bool existingLook = title() == QStringLiteral("Edit Account");
  if (existingLook && (isEditing() || args_.onDelete)) {
    delete_ = makeButton(QStringLiteral("Delete"), ButtonVariant::Outlined);
    delete_->setObjectName(QStringLiteral("deleteAccount"));
    delete_->setMinimumHeight(52);
    delete_->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(cssColor(appColors().error)));
    connect(delete_, &QPushButton::clicked, this, [this] { confirmDelete(); });
    form->addWidget(delete_);
  }
  form->addStretch();
  return body;
}

// Replaces the picker rather than updating it. A choice arrives here from inside the old picker's
// own onChanged, by way of chooseBrokerage, so that picker must not be destroyed on the spot;
// hence clearLayoutLater.
void AddEditInvestmentAccountScreen::rebuildBrokerPicker() {
  clearLayoutLater(brokerSlot_);
  InstitutionPicker::Config config;
  config.selectedId = chosen_;
  config.shortList = featured_;
  config.allInstitutions = brokers_;
  config.label = QStringLiteral("Brokerage *");
  config.otherValue = kOtherBrokerage;
  config.allowNone = false;
  QPointer<AddEditInvestmentAccountScreen> self(this);
  config.onChanged = [self](std::optional<QString> id) {
    // A callback without an id changes nothing, so from the picker a choice can be replaced but
    // not cleared.
    if (self && id) self->chooseBrokerage(id);
  };
  auto* picker = new InstitutionPicker(std::move(config));
  picker->setObjectName(QStringLiteral("brokerPicker"));
  brokerSlot_->addWidget(picker);
  brokerPicker_ = picker;
}

void AddEditInvestmentAccountScreen::chooseBrokerage(const std::optional<QString>& id) {
  chosen_ = id;
  rebuildBrokerPicker();
  refresh();
}

void AddEditInvestmentAccountScreen::chooseAccountType(const QString& type) {
  accountType_ = type;
  if (types_) types_->setSelected(type);
  refresh();
}

void AddEditInvestmentAccountScreen::refresh() {
  if (!otherBox_) return;
  const bool other = chosen_ == kOtherBrokerage;
  otherBox_->setVisible(other);
  // The focus moves only when Other has just been chosen; choosing it again leaves the focus
  // alone. The zero timer waits until control is back in the event loop, after the click has been
  // dealt with, and with otherName_ as its context it is dropped if the field is gone.
  if (other && !otherShown_) QTimer::singleShot(0, otherName_, [e = otherName_] { e->setFocus(); });
  otherShown_ = other;
  typeOptions_->showRow(accountType_ == QStringLiteral("crypto") ? cryptoRow_ : nullptr);
}

void AddEditInvestmentAccountScreen::setSaving(bool saving) {
  saving_ = saving;
  if (auto* submit = findChild<FormSubmitButton*>()) submit->setSaving(saving);
  if (delete_) delete_->setEnabled(!saving);
}

InvestmentAccountFormValues AddEditInvestmentAccountScreen::collect() const {
  const BrokerageValue brokerage = resolveBrokerage(chosen_, otherName_->text(), brokers_);
  InvestmentAccountFormValues v;
  v.name = name_->text().trimmed();
  v.institutionId = brokerage.institutionId;
  v.institutionName = brokerage.institutionName;
  v.accountType = accountType_;
  v.currentValue = amountOf(currentValue_);
  v.totalContributions = amountOf(totalInvested_);
  v.notes = parseOptionalNotes(notes_->text());
  return v;
}

void AddEditInvestmentAccountScreen::handBack() {
  // configured_ lets the values out once, whether by save or by a close. It is set before the
  // callback, so a close started from inside the callback finds the work done.
  if (!isConfiguring() || configured_ || !name_) return;
  if (name_->text().trimmed().isEmpty()) return;
  configured_ = true;
  args_.onConfigure(collect());
}

// All errors are worked out before any is shown, so the user sees every message at once and not
// one per attempt. Passing an empty text clears an earlier message, also that of the brokerage
// name once Other is no longer chosen.
bool AddEditInvestmentAccountScreen::checkFields() {
  const auto nameError = investmentAccountNameError(name_->text());
  const auto otherError =
      chosen_ == kOtherBrokerage ? brokerageNameError(otherName_->text()) : std::optional<QString>();
  const auto valueError = currentValue_ && !isConfiguring() ? currentValueError(currentValue_->text())
                                                            : std::optional<QString>();
  const auto notesError = validateNotes(notes_->text());
  nameBox_->setErrorText(nameError.value_or(QString()));
  otherBox_->setErrorText(otherError.value_or(QString()));
  if (currentValueBox_) currentValueBox_->setErrorText(valueError.value_or(QString()));
  notes_->setError(notesError);
  return !nameError && !otherError && !valueError && !notesError;
}

void AddEditInvestmentAccountScreen::save() {
  if (saving_ || !name_) return;
  // In configure mode an account may go back without a brokerage.
  if (!isConfiguring() && !chosen_) {
    // Before the field checks: the brokerage's chips are marked, the refusal focuses them.
    refuseInSnackbar(brokerPicker_, QStringLiteral("Please select a brokerage"));
    return;
  }
  fieldsChecked_ = true;
  if (!checkFields()) return;

  if (isConfiguring()) {
    // Set before closing, so that the shell's hand-over at the close does not deliver the values
    // twice.
    configured_ = true;
    args_.onConfigure(collect());
    closeEntryForm(this, QVariant());
    return;
  }
  if (!AppSession::isUnlocked()) return;
  setSaving(true);
  QPointer<AddEditInvestmentAccountScreen> self(this);
  bool saved = false;
  try {
    AppDatabase& db = AppSession::current()->database();
    InvestmentAccountInput in;
    in.name = name_->text().trimmed();
    in.accountType = accountType_;
    in.institution = resolveBrokerage(chosen_, otherName_->text(), brokers_).institutionName;
    in.notes = parseOptionalNotes(notes_->text());
    in.totalContributions = amountOf(totalInvested_).value_or(0);
    in.track401k = track401k_;  // no control here: false for a new account, kept on edit
    in.trackCrypto = trackCrypto_;
    if (isEditing()) {
      investmentsDao(db).updateAccount(*args_.accountId, in);
    } else {
      // A blank value is passed on as none and not as 0. currentValue_ exists here, as only edit
      // mode lacks it.
      const QString valueText = currentValue_->text().trimmed();
      addInvestmentAccount(db, in, valueText.isEmpty() ? std::nullopt : tryParseAmount(valueText), nowMs());
    }
    saved = true;
  } catch (const std::exception& e) {
    AppErrorLogger::log(kInvestmentAccountSaveError, e);
    if (self) showSnackbar(this, kInvestmentAccountSaveError + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  }
  // The form could have been destroyed during the write, so self is tested before members are used
  // again. After a failure the form stays open with its input and can be saved again.
  if (!self) return;
  setSaving(false);
  if (saved) closeEntryForm(this, QVariant());
}

ModalOverlay* AddEditInvestmentAccountScreen::confirmDelete() {
  if (saving_) return nullptr;
  QPointer<AddEditInvestmentAccountScreen> self(this);
  return showConfirmDialog(this, QStringLiteral("Delete account?"),
                           QStringLiteral("This will remove the investment account from your list."),
                           QStringLiteral("Delete"), [self](bool yes) {
                             // The answer comes later, when the form may be gone already, hence
                             // self instead of this.
                             if (!yes || !self) return;
                             // With onDelete the caller removes its own unsaved account, and the
                             // database is left alone.
                             if (self->args_.onDelete) {
                               // A removed account is not handed back on the close that follows.
                               self->configured_ = true;
                               self->args_.onDelete();
                               closeEntryForm(self, QVariant());
                               return;
                             }
                             if (!self->args_.accountId || !AppSession::isUnlocked()) return;
                             const QString id = *self->args_.accountId;
                             // The form closes only if archiving went through; after an error it
                             // stays open.
                             if (runReportingErrors(self, kInvestmentAccountSaveError, [&] {
                                   investmentsDao(AppSession::current()->database()).archiveAccount(id);
                                 }))
                               closeEntryForm(self, true);
                           });
}

}  // namespace cw
