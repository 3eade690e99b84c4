/*
 * Builds the form for a loan the user owes and either writes it to the database or, in configure
 * mode, passes the values to a callback. The constructor loads the institution and account lists,
 * builds the widgets, fills them from a stored loan or from prefills, and then wraps them in a
 * shell. Texts, amounts, rate and due day live in the widgets until a save reads them, while
 * lender, loan type, linked account and net worth flag live in members that the handlers keep up
 * to date. When a stored loan can't be read, no form is built and name_ stays null, which several
 * methods test before touching a field.
 */
#include "features/loans/ui/add_edit_loan_screen.h"

#include <QPointer>

#include "features/loans/ui/add_edit_loan_given_screen.h"
#include "shared/widgets/choice_sheet.h"
#include "shared/widgets/picker_sheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/loans/ui/components/loan_form_parts.h"
#include "features/accounts/bank_account_form_logic.h"
#include "features/loans/loan_field_checks.h"
#include "shared/models/option_labels.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/services/institution_loader_service.h"
#include "shared/utils/account_validators.h"
#include "shared/utils/amount_parser.h"
#include "shared/utils/text_values.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/apy_slider.h"
#include "shared/widgets/chip_option_picker.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/day_slider.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/form_rows.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/institution_picker.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QString kLoanSaveError = QStringLiteral("Error saving");
const QString kPortalHint = QStringLiteral("https://www.example.com/login");

// Takes the first count loan types in the order kLoanTypes() lists them. With a count of 4 the
// fifth pass finds four entries and breaks; a count at or above the size of the list returns the
// whole list.
std::vector<ChipOption> loanFormTypeOptions(size_t count) {
  std::vector<ChipOption> out;
  for (const auto& [value, label] : kLoanTypes()) {
    if (out.size() == count) break;
    out.push_back({value, label});
  }
  return out;
}

// A missing error becomes an empty string, so the same call that shows a message also removes an
// old one.
void setLoanFieldError(DecoratedField* box, const std::optional<QString>& error) {
  box->setErrorText(error.value_or(QString()));
}

}  // namespace

FormRoute* openAddEditLoan(QWidget* context, AddEditLoanOptions options, RouteResultCallback onClosed) {
  return openFormAdaptive(
      context,
      [options](bool asDialog) -> QWidget* {
        // The captured options are const inside this lambda, so asDialog is set on a copy, which
        // is then moved into the screen.
        AddEditLoanOptions o = options;
        o.asDialog = asDialog;
        return new AddEditLoanScreen(std::move(o));
      },
      std::move(onClosed));
}

AddEditLoanScreen::AddEditLoanScreen(AddEditLoanOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  setObjectName(QStringLiteral("AddEditLoanScreen"));
  // The lists have to be loaded before buildForm(), which creates the account combo only if
  // accounts_ has entries, and before rebuildLenderPicker(), which passes the institutions on.
  loadLists();
  // After a refusal, each field's message goes once it is right.
  recheckWhileInvalid(this, [this] {
    // The hook does nothing until a save has reached the field checks, so a user filling in a new
    // form isn't met with errors on fields not yet visited. The name_ test covers the loading
    // body, where validate() would dereference null widgets.
    if (name_ && fieldsChecked_) validate();
  });

  std::optional<Loan> loan;
  // With a locked session the read is skipped and loan stays empty, which leads to the same
  // loading body as a failed read.
  if (options_.loanId && AppSession::isUnlocked()) {
    try {
      loan = loansDao(AppSession::current()->database()).getLoanById(*options_.loanId);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error loading loan"), e);
    }
  }

  QWidget* body = nullptr;
  if (options_.loanId && !loan) {
    // A loan that is gone (or unreadable) leaves the form on its indicator.
    body = makeLoanFormLoadingBody();
  } else {
    body = new QWidget;
    auto* form = new QVBoxLayout(body);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(16);
    buildForm(form);
    if (loan) {
      const Loan& l = *loan;
      setStoredText(name_, l.name);
      // One stored loan yields three form values here: the picker's choice, the typed name and the
      // portal address. They are set directly and not through setLender(), which would clear the
      // name for a lender that isn't custom and move the focus for kOtherLender.
      const OpenedLender opened = openedLender(l);
      lender_ = opened.lender;
      setStoredText(lenderName_, opened.lenderName);
      setStoredText(portal_, opened.portal);
      loanType_ = l.loanType.value_or(QStringLiteral("personal"));
      principal_->setText(ThousandsInputFormatter::format(l.principal));
      balance_->setText(ThousandsInputFormatter::format(l.currentBalance));
      // The slider works in percent, so the stored rate is converted here, and save() converts it
      // back through aprFractionOf().
      apr_->setValue(aprPercentOf(l.apr));
      if (l.minPayment) minPayment_->setText(ThousandsInputFormatter::format(*l.minPayment));
      notes_->setPlainText(l.notes.value_or(QString()));
      if (l.paymentDueDay) dueDaySlider_->setValue(int(*l.paymentDueDay));
      // Only a stored 1 turns the switch on; another value reads as off.
      countAgainstNetWorth_ = l.countAgainstNetWorth == 1;
      bankAccountId_ = l.bankAccountId;
      loaded_ = true;
    } else {
      // Reached only without a loanId, because an id whose loan could not be read took the first
      // branch.
      applyPrefills();
    }
    // Both branches above set these members without touching their widgets, so the widgets are
    // brought in line here, once for both.
    types_->setSelected(loanType_);
    netWorth_->setChecked(countAgainstNetWorth_);
    if (accountCombo_) {
      // findData() returns -1 for a linked account that is not in the list, and std::max turns
      // that into row 0, "None". bankAccountId_ itself is not changed by this.
      const int index = bankAccountId_ ? accountCombo_->findData(*bankAccountId_) : 0;
      accountCombo_->setCurrentIndex(std::max(index, 0));
    }
    rebuildLenderPicker();
    refreshLender();
  }

  FormShellOptions shell;
  shell.asDialog = options_.asDialog;
  shell.body = body;
  shell.title = title();
  shell.centerTitle = false;
  if (isConfiguring()) {
    // These hooks are wired in configure mode only, where leaving the form counts as handing over
    // its values. configured_ tells the shell that this is already settled, by a save, a delete or
    // an earlier hand-over.
    shell.handedOver = [this] { return configured_; };
    shell.onHandOver = [this] { handOverOnClose(); };
    shell.popWatch = true;
  }
  shell_ = buildLoanFormShell(shell);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(shell_);
}

// A loan held in memory by the caller has no id, so in configure mode a name that is not blank
// stands for an existing loan: "Car" gives the edit title and a delete handler, while a name of
// spaces gives the add form.
bool AddEditLoanScreen::isEditing() const {
  return options_.loanId.has_value() ||
         (isConfiguring() && options_.initialName && !options_.initialName->trimmed().isEmpty());
}

QString AddEditLoanScreen::title() const { return isEditing() ? QStringLiteral("Edit Loan") : QStringLiteral("Add Loan"); }

QPushButton* AddEditLoanScreen::saveButton() const { return save_; }

// Each list has its own try block, so a failure to load the institutions still leaves the bank
// accounts available, and the reverse. If the accounts fail to load, accounts_ stays empty and the
// form has no linked-account row.
void AddEditLoanScreen::loadLists() {
  if (!AppSession::isUnlocked()) return;
  AppDatabase& db = AppSession::current()->database();
  try {
    InstitutionLoaderResult loaded = InstitutionLoaderService::load(db);
    institutions_ = std::move(loaded.institutions);
    recentInstitutions_ = std::move(loaded.recent);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading institutions"), e);
  }
  try {
    accounts_ = bankAccountsDao(db).accountsWithSnapshots();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading bank accounts"), e);
  }
}

void AddEditLoanScreen::buildForm(QVBoxLayout* form) {
  name_ = makeLoanTextField("loanName", QStringLiteral("e.g. Navient Student Loan"), kLoanFormTextMax, true);
  nameBox_ = new DecoratedField(name_, QStringLiteral("Loan Name *"));
  form->addWidget(nameBox_);

  // Lender: the picker (rebuilt on every choice), the typed name and the
  // portal address.
  auto* lenderSection = new QWidget;
  auto* lenderColumn = new QVBoxLayout(lenderSection);
  lenderColumn->setContentsMargins(0, 0, 0, 0);
  lenderColumn->setSpacing(10);
  // Holds just the picker, so rebuildLenderPicker() can empty this layout without disturbing the
  // name and portal fields below it.
  lenderSlot_ = new QVBoxLayout;
  lenderSlot_->setContentsMargins(0, 0, 0, 0);
  lenderColumn->addLayout(lenderSlot_);

  lenderName_ = makeLoanTextField("lenderName", QString(), kLoanFormTextMax, true);
  lenderNameBox_ = new QWidget;
  lenderNameBox_->setObjectName(QStringLiteral("lenderNameBox"));
  {
    auto* v = new QVBoxLayout(lenderNameBox_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    lenderNameLabel_ = makeLabel(QString(), TextRole::LabelMedium, true);
    v->addWidget(lenderNameLabel_);
    lenderNameField_ = new DecoratedField(lenderName_, QString());
    v->addWidget(lenderNameField_);
  }
  lenderColumn->addWidget(lenderNameBox_);

  portal_ = makeLoanTextField("portalUrl", kPortalHint, kLoanFormUrlMax, false);
  portal_->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
  portal_->setProperty("bare", true);  // the decorated frame around it draws the outline
  portalBox_ = new QWidget;
  portalBox_->setObjectName(QStringLiteral("portalBox"));
  {
    auto* v = new QVBoxLayout(portalBox_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    portalLabel_ = makeLabel(QString(), TextRole::LabelMedium, true);
    v->addWidget(portalLabel_);
    auto* inner = new QWidget;
    auto* h = new QHBoxLayout(inner);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    h->addWidget(portal_, 1);
    clearPortal_ = makeIconButton(MaterialIcon::Close, QStringLiteral("Remove custom URL"), true);
    clearPortal_->setObjectName(QStringLiteral("clearPortal"));
    connect(clearPortal_, &QToolButton::clicked, this, [this] {
      // The text has to go as well as the flag, because refreshLender() keeps the box open for an
      // institution as long as the portal text is not empty.
      portal_->clear();
      showCustomUrl_ = false;
      refreshLender();
    });
    h->addWidget(clearPortal_);
    v->addWidget(new DecoratedField(inner, QString(), MaterialIcon::Language));
  }
  lenderColumn->addWidget(portalBox_);

  addPortal_ = makeButton(QStringLiteral("Add custom portal URL"), ButtonVariant::Text);
  addPortal_->setObjectName(QStringLiteral("addPortal"));
  addPortal_->setIcon(materialIcon(MaterialIcon::Add, appColors().primary));
  connect(addPortal_, &QPushButton::clicked, this, [this] {
    // The flag is what lets an empty portal box appear for an institution; refreshLender() then
    // shows the box and hides this button.
    showCustomUrl_ = true;
    refreshLender();
    portal_->setFocus();
  });
  lenderColumn->addWidget(addPortal_, 0, Qt::AlignLeft);
  form->addWidget(lenderSection);

  types_ = new ChipOptionPicker(QStringLiteral("Loan Type *"), loanFormTypeOptions(4),
                                loanFormTypeOptions(kLoanTypes().size()));
  types_->setObjectName(QStringLiteral("loanTypes"));
  connect(types_, &ChipOptionPicker::changed, this, [this](const QVariant& v) {
    // An invalid value is ignored, so loanType_ keeps its last type when the picker reports no
    // choice.
    if (v.isValid()) setLoanType(v.toString());
  });
  form->addWidget(types_);

  principal_ = makeLoanAmountField("principal");
  principalBox_ = new DecoratedField(principal_, QStringLiteral("Original Principal *"));
  form->addWidget(principalBox_);
  balance_ = makeLoanAmountField("currentBalance");
  balanceBox_ = new DecoratedField(balance_, QStringLiteral("Current Balance *"));
  form->addWidget(balanceBox_);

  apr_ = new ApySlider(QStringLiteral("APR (optional)"),
                       QStringLiteral("Annual Percentage Rate -- tap the value to type it manually."), kLoanAprMaxPercent);
  apr_->setObjectName(QStringLiteral("aprSlider"));
  connect(apr_, &ApySlider::changed, this, [this](std::optional<double> percent) {
    // Zero means no rate: a value of 0 is put back as empty, while 4.5 is kept as it is.
    // applyPrefills() follows the same rule.
    apr_->setValue(percent && *percent > 0 ? percent : std::nullopt);
  });
  form->addWidget(apr_);

  minPayment_ = makeLoanAmountField("minPayment");
  minPaymentBox_ = new DecoratedField(minPayment_, QStringLiteral("Minimum Payment (optional)"));
  form->addWidget(minPaymentBox_);

  dueDaySlider_ = new DaySlider(QStringLiteral("Payment due day (optional)"), false);
  dueDaySlider_->setObjectName(QStringLiteral("dueDaySlider"));
  connect(dueDaySlider_, &DaySlider::changed, this, [this](std::optional<int> day) { dueDaySlider_->setValue(day); });
  form->addWidget(dueDaySlider_);

  notes_ = makeLoanNotesEdit("loanNotes", 3);
  notesBox_ = new DecoratedField(notes_, QStringLiteral("Notes (optional)"));
  form->addWidget(notesBox_);

  if (!accounts_.empty()) {
    accountCombo_ = new QComboBox;
    accountCombo_->setObjectName(QStringLiteral("linkedAccount"));
    // "None" carries an invalid QVariant as its data, which the handler below turns into an empty
    // bankAccountId_.
    accountCombo_->addItem(QStringLiteral("None"), QVariant());
    for (const BankAccountWithSnapshot& a : accounts_) accountCombo_->addItem(a.name, a.id);
    // activated fires for a user's pick and not for setCurrentIndex(), so preselecting a row in
    // the constructor does not overwrite bankAccountId_.
    connect(accountCombo_, &QComboBox::activated, this, [this](int index) {
      const QVariant id = accountCombo_->itemData(index);
      bankAccountId_ = id.isValid() ? std::optional<QString>(id.toString()) : std::nullopt;
    });
    accountBox_ =
        selectFieldDecoration(accountCombo_, QStringLiteral("Linked bank account (payments from)"), MaterialIcon::AccountBalance);
    form->addWidget(accountBox_);
  }

  netWorth_ = new QCheckBox;
  netWorth_->setObjectName(QStringLiteral("countAgainstNetWorth"));
  connect(netWorth_, &QCheckBox::toggled, this, [this](bool on) { countAgainstNetWorth_ = on; });
  form->addWidget(makeSwitchRow(QStringLiteral("Count against net worth"),
                                QStringLiteral("When off, this loan is excluded from your net worth liability total."),
                                netWorth_));

  // When a loan is being added, an empty function is passed in place of the delete handler.
  // setSaving() therefore tests delete_ before using it.
  const LoanFormButtons buttons = addLoanFormButtons(form, "saveLoan", this, [this] { save(); },
                                                     isEditing() ? std::function<void()>([this] { confirmDelete(); })
                                                                 : std::function<void()>());
  save_ = buttons.save;
  delete_ = buttons.remove;
  form->addStretch(1);
}

// An absent value leaves the default in place, such as the type "personal". Lender, type and net
// worth flag go into members only, and the constructor passes them to their widgets right after
// this call.
void AddEditLoanScreen::applyPrefills() {
  const AddEditLoanOptions& o = options_;
  if (o.initialName) setStoredText(name_, *o.initialName);
  if (o.initialLoanType) loanType_ = *o.initialLoanType;
  if (o.initialApr) apr_->setValue(*o.initialApr > 0 ? o.initialApr : std::nullopt);
  if (o.initialPrincipal) principal_->setText(ThousandsInputFormatter::format(*o.initialPrincipal));
  if (o.initialBalance) balance_->setText(ThousandsInputFormatter::format(*o.initialBalance));
  if (o.initialMinPayment) minPayment_->setText(ThousandsInputFormatter::format(*o.initialMinPayment));
  if (o.initialDueDay) dueDaySlider_->setValue(*o.initialDueDay);
  if (o.initialInstitutionId) lender_ = o.initialInstitutionId;
  if (o.initialNotes) notes_->setPlainText(*o.initialNotes);
  if (o.initialCountAgainstNetWorth) countAgainstNetWorth_ = *o.initialCountAgainstNetWorth;
}

// Replaces the picker instead of updating it, with lender_ as the new selection. This can run
// inside the old picker's own onChanged, by way of setLender(), so the old widget must not be
// destroyed before that call returns; a direct delete here would break that.
void AddEditLoanScreen::rebuildLenderPicker() {
  clearLayoutLater(lenderSlot_);
  InstitutionPicker::Config config;
  config.selectedId = lender_;
  config.shortList = recentInstitutions_;
  config.allInstitutions = institutions_;
  config.label = QStringLiteral("Lender *");
  config.otherValue = kOtherLender;
  config.allowNone = false;
  QPointer<AddEditLoanScreen> self(this);
  config.onChanged = [self](std::optional<QString> id) {
    // The picker keeps this callback, so self guards against a screen that is gone. An empty id is
    // dropped: a chosen lender can be replaced from here but not unset.
    if (self && id) self->setLender(id);
  };
  auto* picker = new InstitutionPicker(config);
  picker->setObjectName(QStringLiteral("lenderPicker"));
  lenderSlot_->addWidget(picker);
  lenderPicker_ = picker;
}

void AddEditLoanScreen::setLender(const std::optional<QString>& lender) {
  lender_ = lender;
  // A typed name belongs to a custom lender, so moving to a listed institution clears it. The
  // portal text is kept, and if there is some, refreshLender() leaves the box open even though the
  // flag is now off.
  if (!isCustomLender(lender)) {
    lenderName_->clear();
    showCustomUrl_ = false;
  }
  rebuildLenderPicker();
  refreshLender();
  // Only kOtherLender moves the focus to the name, since for the local bank the name is optional.
  if (lender == kOtherLender) lenderName_->setFocus();
}

void AddEditLoanScreen::setLoanType(const QString& type) {
  loanType_ = type;
  types_->setSelected(type);
}

// Derives what is visible from lender_, showCustomUrl_ and the portal text, so it has to run after
// code changes one of them. For an institution with no portal text and the flag off, only the add
// button shows; pressing it sets the flag, and the box with its clear button takes its place. A
// custom lender gets the name and portal boxes without a clear button. With neither kind of
// lender, all of these are hidden.
void AddEditLoanScreen::refreshLender() {
  const bool custom = isCustomLender(lender_);
  const bool institution = lender_ && !custom;
  lenderNameBox_->setVisible(custom);
  if (custom) {
    const bool local = lender_ == QLatin1String(kLocalBankInstitutionId);
    lenderNameLabel_->setText(local ? QStringLiteral("Bank name (optional)") : QStringLiteral("Lender name"));
    lenderName_->setPlaceholderText(local ? QStringLiteral("e.g. First National Bank")
                                          : QStringLiteral("e.g. Navient, Sallie Mae"));
  }
  const bool portalShown = custom || (institution && (showCustomUrl_ || !portal_->text().isEmpty()));
  portalBox_->setVisible(portalShown);
  portalLabel_->setText(custom ? QStringLiteral("Lender website / portal (optional)")
                               : QStringLiteral("Custom portal URL (optional)"));
  clearPortal_->setVisible(institution);
  addPortal_->setVisible(institution && !portalShown);
}

std::optional<double> AddEditLoanScreen::aprPercent() const { return apr_ ? apr_->value() : std::nullopt; }
std::optional<int> AddEditLoanScreen::dueDay() const { return dueDaySlider_ ? dueDaySlider_->value() : std::nullopt; }

// Gives an empty string for a field without an error, for a key not listed here and when no form
// was built.
QString AddEditLoanScreen::fieldError(const QString& field) const {
  if (!name_) return {};
  if (field == u"name") return nameBox_->errorText();
  if (field == u"lenderName") return lenderNameField_->errorText();
  if (field == u"principal") return principalBox_->errorText();
  if (field == u"balance") return balanceBox_->errorText();
  if (field == u"minPayment") return minPaymentBox_->errorText();
  if (field == u"notes") return notesBox_->errorText();
  return {};
}

// All checks run before their results are combined, so one refused save marks each wrong field at
// once and clears the messages of those now right. The form must exist, which callers establish
// through name_.
bool AddEditLoanScreen::validate() {
  const auto nameError = validateLoanName(name_->text());
  const auto lenderError = lenderNameError(lender_, lenderName_->text());
  const auto principalError = loanPrincipalError(principal_->text());
  const auto balanceError = validateLoanBalance(balance_->text());
  const auto minError = validateMinPayment(minPayment_->text());
  const auto notesError = validateNotes(notes_->toPlainText());
  setLoanFieldError(nameBox_, nameError);
  setLoanFieldError(lenderNameField_, lenderError);
  setLoanFieldError(principalBox_, principalError);
  setLoanFieldError(balanceBox_, balanceError);
  setLoanFieldError(minPaymentBox_, minError);
  setLoanFieldError(notesBox_, notesError);
  return !nameError && !lenderError && !principalError && !balanceError && !minError && !notesError;
}

// Reads the form as it stands, without validating, so an amount that does not parse comes out
// empty. save() calls it after validate(), but handOverOnClose() does not check first, so
// onConfigure can receive incomplete values. Without a form the result is a default
// LoanEditorValues.
LoanEditorValues AddEditLoanScreen::currentValues() const {
  LoanEditorValues v;
  if (!name_) return v;
  v.name = name_->text().trimmed();
  const PickedLender picked = pickedLender(lender_, lenderName_->text(), institutions_);
  v.institutionId = picked.id;
  v.institutionName = picked.name;
  v.loanType = loanType_;
  v.apr = apr_->value();
  v.principal = tryParseAmount(principal_->text());
  v.balance = tryParseAmount(balance_->text());
  v.minPayment = tryParseAmount(minPayment_->text());
  v.dueDay = dueDaySlider_->value();
  v.notes = parseOptionalNotes(notes_->toPlainText());
  v.countAgainstNetWorth = countAgainstNetWorth_;
  return v;
}

// Covers leaving configure mode without pressing save. A blank name hands over nothing, and
// configured_ stops values from being delivered twice. The flag is set before the callback, so a
// close triggered from within it finds the matter settled.
void AddEditLoanScreen::handOverOnClose() {
  if (!isConfiguring() || configured_ || !name_) return;
  if (name_->text().trimmed().isEmpty()) return;
  configured_ = true;
  options_.onConfigure(currentValues());
}

void AddEditLoanScreen::setSaving(bool saving) {
  saving_ = saving;
  save_->setBusy(saving);
  save_->setEnabled(!saving);
  if (delete_) delete_->setEnabled(!saving);
}

void AddEditLoanScreen::save() {
  // saving_ turns away a second save while one is under way, which could otherwise insert the same
  // loan twice.
  if (saving_ || !name_) return;
  if (isConfiguring()) {
    if (!validate()) return;
    // Set before the form closes, so that the shell's hand-over on closing does not send the same
    // values again.
    configured_ = true;
    options_.onConfigure(currentValues());
    closeLoanForm(this);
    return;
  }
  if (!AppSession::isUnlocked()) return;
  if (!lender_) {
    // Before the field checks: the lender's chips are marked, the refusal focuses them.
    refuseInSnackbar(lenderPicker_, QStringLiteral("Please select a lender"));
    return;
  }
  // Set before the first check, so the recheck hook from the constructor starts working even when
  // this save is refused.
  fieldsChecked_ = true;
  if (!validate()) return;
  const std::optional<double> principal = tryParseAmount(principal_->text());
  const std::optional<double> balance = tryParseAmount(balance_->text());
  // The texts have passed validation, but both optionals are dereferenced below, so an amount that
  // still does not parse ends the save here.
  if (!principal || !balance) return;

  // Saving starts before the lender lookup, which may write an institution:
  // its failure is reported like the loan write's. An institution made
  // before a failed loan write stays.
  setSaving(true);
  QPointer<AddEditLoanScreen> self(this);
  const bool saved = runReportingErrors(this, kLoanSaveError, [&] {
    AppDatabase& db = AppSession::current()->database();
    LoanInput in;
    in.name = name_->text().trimmed();
    in.principal = *principal;
    in.currentBalance = *balance;
    in.apr = aprFractionOf(apr_->value());
    in.institution = std::nullopt;
    in.loanType = loanType_;
    in.minPayment = tryParseAmount(minPayment_->text());
    in.institutionId = lenderIdForSave(institutionsDao(db), lender_, lenderName_->text());
    in.portalUrl = trimmedOrNone(portal_->text());
    if (const auto day = dueDaySlider_->value()) in.paymentDueDay = *day;
    in.notes = parseOptionalNotes(notes_->toPlainText());
    in.bankAccountId = bankAccountId_;
    in.countAgainstNetWorth = countAgainstNetWorth_;
    // The id alone decides between update and insert; the input is filled the same way for both.
    if (options_.loanId)
      loansDao(db).updateLoan(*options_.loanId, in);
    else
      loansDao(db).insertLoan(in);
  });
  // The screen may have been destroyed during the call, so no member is touched until self is
  // known to be alive. After a failed write the form stays open with its entries and its buttons
  // enabled again.
  if (!self) return;
  setSaving(false);
  if (saved) closeLoanForm(this);
}

// After a yes there are three ways on: the caller's own onDelete, a plain close for a loan without
// an id, and the stored delete. Their order matters, because loanId is dereferenced in the last
// one and the second has by then ruled out an empty id.
ModalOverlay* AddEditLoanScreen::confirmDelete() {
  QPointer<AddEditLoanScreen> self(this);
  return showConfirmDialog(
      this, QStringLiteral("Delete loan?"), QStringLiteral("This will remove the loan from your list."),
      QStringLiteral("Delete"), [self](bool yes) {
        if (!yes || !self) return;
        // Deleting is final: nothing is handed back on the way out.
        self->configured_ = true;
        if (self->options_.onDelete) {
          self->options_.onDelete();
          // onDelete is the caller's code and may itself destroy the screen, so self is tested
          // again before closing.
          if (self) closeLoanForm(self);
          return;
        }
        // Configure mode without a delete of its own: nothing is stored.
        if (!self->options_.loanId) {
          closeLoanForm(self);
          return;
        }
        if (!AppSession::isUnlocked()) return;
        const QString id = *self->options_.loanId;
        // The form closes only if the delete went through and the screen still exists; after a
        // reported error it stays open.
        if (runReportingErrors(self, QStringLiteral("Error deleting loan"),
                               [&] { loansDao(AppSession::current()->database()).archiveLoan(id); }) &&
            self)
          closeLoanForm(self, true);
      });
}

void openAddLoanChooser(QWidget* context) {
  QWidget* chooser = makeChoiceSheet(
      QStringLiteral("Add a Loan"),
      {{QStringLiteral("owe"), QStringLiteral("Loan I owe"), QStringLiteral("Mortgage, car loan, student loan, debt"),
        MaterialIcon::AccountBalance},
       {QStringLiteral("gave"), QStringLiteral("Loan I gave"), QStringLiteral("Money lent to a friend or family"),
        MaterialIcon::Handshake}},
      QStringLiteral("addLoanChooser"), QStringLiteral("addLoan_"));
  // The answer can arrive after this function has returned, so the context is held weakly and
  // checked again in the callback.
  QPointer<QWidget> ctx(context);
  openPickerAdaptive(context, chooser, [ctx](const QVariant& result) {
    const std::optional<QString> key = pickedId(result);
    if (!ctx || !key) return;
    // "owe" opens a blank editor with no id and no prefills. Any other key falls through to the
    // loan-given form, so a third choice in the sheet would need its own branch here.
    if (*key == QLatin1String("owe"))
      openAddEditLoan(ctx, {});
    else
      openAddEditLoanGiven(ctx, std::nullopt);
  });
}

void registerLoanOpeners() {
  // The argument map is ignored, so callers of this opener cannot prefill the loan.
  ScreenRegistry::registerOpener(QStringLiteral("AddLoanChooser"),
                                 [](QWidget* context, const QVariantMap&) { openAddLoanChooser(context); });
}

}  // namespace cw
