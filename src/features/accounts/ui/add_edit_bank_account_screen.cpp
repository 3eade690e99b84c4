/*
 * Shows one form for three jobs: adding a bank account, editing a stored one, or collecting values
 * for a caller through onConfigure. The constructor builds the widgets, fills them from the
 * account or the prefills, then loads the institutions and, when editing, the balance history.
 * Segmented buttons, switches and the institution picker write their choices to members, while
 * text and sliders are read from their widgets at save time. A new type or institution ends in
 * refreshVisibility(), which shows or hides the dependent fields. Database work needs an unlocked
 * session and runs either under runReportingErrors or in the try block of save().
 */
#include "features/accounts/ui/add_edit_bank_account_screen.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/accounts/ui/add_bank_snapshot_screen.h"
#include "features/accounts/ui/manage_bank_fees_screen.h"
#include "shared/services/institution_loader_service.h"
#include "shared/utils/account_validators.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/apy_slider.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/day_slider.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/institution_picker.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

bool bankFormNotDigit(QChar c) { return !c.isDigit(); }
// constinit makes the compiler insist on constant initialisation, so the formatter exists before
// any dynamic initialisation runs.
constinit const CharacterFilterFormatter kBankFormDigitsOnly(bankFormNotDigit);

// Used for the save itself and also for snapshot edits, snapshot removal and archiving, so a
// change of wording shows up in all of them.
const QString kBankSaveError = QStringLiteral("Error saving account");

// A maxLength of 0 or less sets no limit of its own and leaves the QLineEdit default in place. The
// object name is built with QLatin1String, so it must stay within Latin-1. The returned widget has
// no parent yet; the caller has to place it in a layout or wrap it.
QLineEdit* makeBankFormLine(const char* name, const QString& hint, int maxLength) {
  auto* e = new QLineEdit;
  e->setObjectName(QLatin1String(name));
  e->setPlaceholderText(hint);
  if (maxLength > 0) e->setMaxLength(maxLength);
  return e;
}

// A switch with its title and the line that explains it.
QWidget* makeBankSwitchRow(QCheckBox* box, const QString& title, const QString& subtitle) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 4, 0, 4);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* caption = makeLabel(title, TextRole::BodyLarge);
  texts->addWidget(caption);
  texts->addWidget(makeWrappedLabel(subtitle, TextRole::BodySmall, true));
  h->addLayout(texts, 1);
  h->addWidget(box, 0, Qt::AlignVCenter);
  labelField(caption, box);
  // The subtitle is a separate label on screen, so it is repeated as the accessible description
  // for screen readers that land on the switch.
  box->setAccessibleDescription(subtitle);
  return row;
}

}  // namespace

// Builds in a fixed order: widgets first, then values, then the shell, then the database loads.
// The fill step relies on every widget being there, and the loads rely on the institution chosen
// by the fill step. Editing mode dereferences options_.account, so isEditing() must imply that it
// is set.
AddEditBankAccountScreen::AddEditBankAccountScreen(AddEditBankAccountOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  setObjectName(QStringLiteral("AddEditBankAccountScreen"));
  const ColorScheme& c = appColors();
  const bool editing = isEditing();
  // Affects wording only. A caller that configures with an initialName such as "Rainy Day" sees
  // "Edit Account" and "Save", yet editing stays false, so the starting balance field is still
  // created and no history is loaded.
  const bool titledEdit = editing || (isConfiguring() && options_.initialName && !options_.initialName->isEmpty());

  auto* body = new QWidget;
  auto* form = new QVBoxLayout(body);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(16);

  name_ = makeBankFormLine("accountName", QStringLiteral("e.g. Checking, Savings, Rainy Day"), 128);
  attachInputFormatters(name_, {useFormatter(kDenyControlChars), capitalizeWords()});
  nameBox_ = new DecoratedField(name_, QStringLiteral("Nickname *"));
  form->addWidget(nameBox_);

  lastFour_ = makeBankFormLine("lastFour", QStringLiteral("e.g. 1234"), 4);
  lastFour_->setInputMethodHints(Qt::ImhDigitsOnly);
  attachInputFormatters(lastFour_, {useFormatter(kBankFormDigitsOnly)});
  lastFourBox_ = new DecoratedField(lastFour_, QStringLiteral("Last 4 digits (optional)"));
  form->addWidget(lastFourBox_);

  // An existing account has no starting balance to enter, so balance_ and balanceBox_ stay null
  // when editing. Code that touches either one has to check the pointer or know that the form is
  // not editing.
  if (!editing) {
    balance_ = makeBankFormLine("startingBalance", QStringLiteral("0.00"), 0);
    balance_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    setLineEditPrefix(balance_, QStringLiteral("$"));
    balanceBox_ = new DecoratedField(balance_, QStringLiteral("Starting balance *"));
    balanceBox_->setHelperText(QStringLiteral("Your current balance - becomes your first snapshot"));
    form->addWidget(balanceBox_);
  }

  // Holds a picker that is thrown away and recreated on each change, so the slot keeps its
  // position in the form while its content is replaced.
  institutionSlot_ = new QVBoxLayout;
  institutionSlot_->setContentsMargins(0, 0, 0, 0);
  form->addLayout(institutionSlot_);

  customInstitution_ =
      makeBankFormLine("customInstitution", QStringLiteral("e.g. Alliant Credit Union, First State Bank"), 128);
  attachInputFormatters(customInstitution_, {useFormatter(kDenyControlChars), capitalizeWords()});
  customInstitutionBox_ = new DecoratedField(customInstitution_, QStringLiteral("Institution name"));
  form->addWidget(customInstitutionBox_);
  creditUnionNote_ = makeWrappedLabel(
      QStringLiteral("Credit unions are added to your institution list and available in future accounts."),
      TextRole::BodySmall, true);
  form->addWidget(creditUnionNote_);
  // refreshVisibility() also touches customTypeBox_ and goalRow_, which are created further down.
  // Nothing may change this text before they exist.
  connect(customInstitution_, &QLineEdit::textChanged, this, [this] { refreshVisibility(); });

  form->addWidget(makeLabel(QStringLiteral("Account type"), TextRole::LabelMedium, true));
  types_ = new SegmentedButton({{QStringLiteral("checking"), QStringLiteral("Checking"), std::nullopt},
                                {QStringLiteral("savings"), QStringLiteral("Savings"), std::nullopt},
                                {QStringLiteral("money_market"), QStringLiteral("Market"), std::nullopt},
                                {QStringLiteral("other"), QStringLiteral("Other"), std::nullopt}});
  types_->setObjectName(QStringLiteral("accountTypes"));
  // The control's choice goes through setAccountType() and not straight into a member, because a
  // type change also affects the goal flag and which fields are visible.
  connect(types_, &SegmentedButton::chosen, this, &AddEditBankAccountScreen::setAccountType);
  form->addWidget(types_);

  customType_ = makeBankFormLine("customType", QStringLiteral("e.g. HSA, CD, Money Market CD"), 0);
  attachInputFormatters(customType_, {useFormatter(kDenyControlChars)});
  customTypeBox_ = new DecoratedField(customType_, QStringLiteral("Custom account type"));
  form->addWidget(customTypeBox_);

  form->addWidget(makeLabel(QStringLiteral("Account tier"), TextRole::LabelMedium, true));
  tiers_ = new SegmentedButton({{QStringLiteral("primary"), QStringLiteral("Primary"), std::nullopt},
                                {QStringLiteral("secondary"), QStringLiteral("Secondary"), std::nullopt},
                                {QStringLiteral("excluded"), QStringLiteral("Excluded"), std::nullopt}});
  tiers_->setObjectName(QStringLiteral("accountTiers"));
  // The tier has no dependent fields, so the handler just stores the key and marks it as selected.
  // The stored key, such as "secondary", is what ends up in the saved account.
  connect(tiers_, &SegmentedButton::chosen, this, [this](const QString& tier) {
    accountTier_ = tier;
    tiers_->setSelected(tier);
  });
  form->addWidget(tiers_);
  form->addWidget(makeWrappedLabel(QStringLiteral("Primary: main account on Dashboard. Secondary: tracked separately. "
                                                  "Excluded: ignored in calculations."),
                                   TextRole::BodySmall, true));

  apy_ = new ApySlider(QStringLiteral("APY / Interest Rate"),
                       QStringLiteral("Annual Percentage Yield -- used for interest predictions."), 25);
  form->addWidget(apy_);
  // The sliders report a move; the form keeps the value they then show.
  connect(apy_, &ApySlider::changed, apy_, &ApySlider::setValue);
  statementDay_ = new DaySlider(QStringLiteral("Interest Statement Day (optional)"), true);
  connect(statementDay_, &DaySlider::changed, statementDay_, &DaySlider::setValue);
  form->addWidget(statementDay_);

  notes_ = new QPlainTextEdit;
  notes_->setObjectName(QStringLiteral("accountNotes"));
  notes_->setPlaceholderText(QStringLiteral("e.g. High-yield savings, not primary banking"));
  // Room for two lines of text plus 20 pixels. With a line spacing of 17 the height is 17 * 2 + 20
  // = 54.
  notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 2 + 20);
  connect(notes_, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = notes_->toPlainText();
    const TextEditingValue cleaned = kDenyControlCharsMultiline.formatEditUpdate({text, 0, 0}, {text, 0, 0});
    // setPlainText() emits textChanged again and re-enters this handler. Writing back only when
    // the filter changed something ends the loop: the second pass finds the text already filtered
    // and stops.
    if (cleaned.text != text) notes_->setPlainText(cleaned.text);
  });
  notesBox_ = new DecoratedField(notes_, QStringLiteral("Notes"));
  form->addWidget(notesBox_);

  includeInTabSwitch_ = new QCheckBox;
  includeInTabSwitch_->setObjectName(QStringLiteral("includeInTab"));
  // toggled fires for programmatic changes as well as for clicks, so includeInTab_ follows the box
  // in both cases. The fill step below sets the member first and then the box, which makes the
  // handler write the same value back.
  connect(includeInTabSwitch_, &QCheckBox::toggled, this, [this](bool on) { includeInTab_ = on; });
  form->addWidget(makeBankSwitchRow(includeInTabSwitch_, QStringLiteral("Include in True Available Balance"),
                                    QStringLiteral("When on, this balance counts toward your TAB total.")));
  goalSwitch_ = new QCheckBox;
  goalSwitch_->setObjectName(QStringLiteral("goalAccount"));
  connect(goalSwitch_, &QCheckBox::toggled, this, [this](bool on) { isGoalAccount_ = on; });
  goalRow_ =
      makeBankSwitchRow(goalSwitch_, QStringLiteral("Savings account for goals"),
                        QStringLiteral("Transfers into it count as savings. Picking it for a goal turns this on."));
  form->addWidget(goalRow_);

  auto* saveRow = new QHBoxLayout;
  save_ = makeButton(editing || titledEdit ? QStringLiteral("Save") : QStringLiteral("Add Account"),
                     ButtonVariant::Filled);
  save_->setObjectName(QStringLiteral("saveAccount"));
  // The click calls save() directly; save() does its own checks for a locked session and for a
  // save already in progress.
  connect(save_, &QPushButton::clicked, this, &AddEditBankAccountScreen::save);
  spinner_ = new BusySpinner(18, c.primary);
  spinner_->hide();
  saveRow->addWidget(save_, 1);
  saveRow->addWidget(spinner_);
  form->addLayout(saveRow);

  if (editing) {
    // A copy, which the button handlers below capture by value, so they carry the id and name as
    // they were when the form opened.
    const BankAccountWithSnapshot account = *options_.account;
    auto* addSnapshot = makeButton(QStringLiteral("Add Snapshot"), ButtonVariant::Outlined);
    addSnapshot->setObjectName(QStringLiteral("addSnapshot"));
    connect(addSnapshot, &QPushButton::clicked, this, [this, account] {
      // At or above the breakpoint the snapshot form opens through the adaptive helper, which
      // tells it whether it is a dialog. Below it, the root navigator opens a named route that
      // gets the account id as a parameter; with no root navigator the click does nothing.
      if (windowWidthOf(this) >= kFormDialogBreakpoint) {
        openFormAdaptive(this, [account](bool asDialog) {
          return new AddBankSnapshotScreen({account.id, std::nullopt, std::nullopt, asDialog});
        });
      } else if (AppNavigator* nav = AppNavigator::root()) {
        nav->pushNamed(QStringLiteral("/bank-snapshot/add"), QVariantMap{{QStringLiteral("accountId"), account.id}});
      }
    });
    auto* fees = makeButton(QStringLiteral("Manage Fees"), ButtonVariant::Outlined);
    fees->setObjectName(QStringLiteral("manageFees"));
    connect(fees, &QPushButton::clicked, this, [this, account] {
      openFormAdaptive(this, [account](bool asDialog) { return new ManageBankFeesScreen(account.id, account.name, asDialog); });
    });
    auto* archive = makeButton(QStringLiteral("Archive Account"), ButtonVariant::Outlined);
    archive->setObjectName(QStringLiteral("archiveAccount"));
    archive->setStyleSheet(QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(cssColor(c.error)));
    connect(archive, &QPushButton::clicked, this, &AddEditBankAccountScreen::confirmArchive);
    form->addWidget(addSnapshot);
    form->addWidget(fees);
    form->addWidget(archive);
    // Created only when editing. In the other modes it stays null, which rebuildHistory() checks
    // before drawing.
    historySlot_ = new QVBoxLayout;
    historySlot_->setContentsMargins(0, 8, 0, 0);
    historySlot_->setSpacing(4);
    form->addLayout(historySlot_);
  }
  form->addStretch();

  // Fill the fields: the account's values, else the prefills.
  std::optional<QString> storedType;
  if (editing) {
    const BankAccountWithSnapshot& a = *options_.account;
    name_->setText(a.name);
    lastFour_->setText(a.lastFour.value_or(QString()));
    apy_->setValue(a.apy);
    // A missing statement day leaves the slider as constructed, with no day passed to it. The same
    // holds for the prefill below.
    if (a.statementDay) statementDay_->setValue(int(*a.statementDay));
    notes_->setPlainText(a.notes.value_or(QString()));
    storedType = a.accountType;
    accountTier_ = a.accountTier.value_or(QStringLiteral("primary"));
    includeInTab_ = a.includeInTab;
    isGoalAccount_ = a.isGoalAccount;
    selectedInstitutionId_ = a.institutionId;
  } else {
    // Each prefill is applied only if given, so the members keep their initial values otherwise.
    // balance_ can be used without a check here because this branch runs only when the form is not
    // editing.
    if (options_.initialName) name_->setText(*options_.initialName);
    if (options_.initialLastFour) lastFour_->setText(*options_.initialLastFour);
    if (options_.initialBalance) balance_->setText(ThousandsInputFormatter::format(*options_.initialBalance));
    apy_->setValue(options_.initialApy);
    if (options_.initialStatementDay) statementDay_->setValue(*options_.initialStatementDay);
    if (options_.initialNotes) notes_->setPlainText(*options_.initialNotes);
    storedType = options_.initialAccountType;
    if (options_.initialAccountTier) accountTier_ = *options_.initialAccountTier;
    if (options_.initialIncludeInTab) includeInTab_ = *options_.initialIncludeInTab;
    if (options_.initialIsGoalAccount) isGoalAccount_ = *options_.initialIsGoalAccount;
    selectedInstitutionId_ = options_.initialInstitutionId;
  }
  // After the prefill, so a negative prefilled balance stays as given and is refused.
  if (balance_) attachInputFormatters(balance_, {useFormatter(ThousandsInputFormatter(false))});
  // Splits the stored type into a segment key and the text for the custom field.
  // resolveAccountType() does the reverse at save time, so the two have to agree on how a custom
  // type is stored.
  const OpenedAccountType opened = openedAccountType(storedType);
  accountType_ = opened.type;
  customType_->setText(opened.customText);
  types_->setSelected(accountType_);
  tiers_->setSelected(accountTier_);
  includeInTabSwitch_->setChecked(includeInTab_);
  goalSwitch_->setChecked(isGoalAccount_);

  FormShellOptions shell;
  shell.asDialog = options_.asDialog;
  shell.body = body;
  shell.title = titledEdit ? QStringLiteral("Edit Account") : QStringLiteral("Add Bank Account");
  shell.centerTitle = false;
  // Only a configuring form hands values to its caller when it is closed without pressing save.
  // The shell asks handedOver whether that has happened and uses onHandOver to do it;
  // handBackOnClose() keeps it to a single delivery.
  if (isConfiguring()) {
    shell.handedOver = [this] { return handedBack_; };
    shell.onHandOver = [this] { handBackOnClose(); };
    shell.popWatch = true;
  }
  shell_ = buildFormShell(shell);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(shell_);

  // Runs after the fill step because it chooses a default institution only if
  // selectedInstitutionId_ is still empty.
  loadInstitutions();
  if (editing) loadHistory();
  // Comes last because visibility depends on the type, the institution and the active account
  // count, and the count is read in loadInstitutions().
  refreshVisibility();
}

// Looks up the error text shown under a field by its short name. An unknown name gives an empty
// string, and so does "balance" while editing, since that box does not exist then.
QString AddEditBankAccountScreen::fieldError(const QString& field) const {
  if (field == u"name") return nameBox_->errorText();
  if (field == u"lastFour") return lastFourBox_->errorText();
  if (field == u"balance") return balanceBox_ ? balanceBox_->errorText() : QString();
  if (field == u"notes") return notesBox_->errorText();
  return {};
}

// Loads the picker's lists and the active account count, and picks a starting institution for a
// form that has none. With a locked session it returns at once, so no picker is built. After a
// failed load the picker is still built from whatever was assigned before the error.
void AddEditBankAccountScreen::loadInstitutions() {
  if (!AppSession::isUnlocked()) return;
  AppDatabase& db = AppSession::current()->database();
  QPointer<AddEditBankAccountScreen> self(this);
  runReportingErrors(this, QStringLiteral("Error loading institutions"), [&] {
    const InstitutionLoaderResult loaded = InstitutionLoaderService::load(db);
    activeAccountCount_ = bankAccountsDao(db).getActiveBankAccountCount();
    allInstitutions_ = loaded.institutions;
    recentInstitutions_ = loaded.recent;
    // The order of preference is an id from the options, then a name from the options, then the
    // most recent institution. An account being edited without an institution stays without one,
    // so that opening it does not assign one by default.
    if (!isEditing() && !selectedInstitutionId_) {
      const QString wanted = options_.initialInstitutionName.value_or(QString()).trimmed();
      if (!wanted.isEmpty()) {
        std::optional<QString> id = matchInstitutionByName(allInstitutions_, wanted);
        // A wanted name with no match, say "Harbor Bank", is inserted as a new institution while
        // the form opens, before anything is saved. The list is then read again so that the picker
        // can find the new id.
        if (!id) {
          id = institutionsDao(db).insertInstitutionIfAbsent(wanted,
                                                             QLatin1String(kTypedInstitutionColor),
                                                             QStringLiteral("bank"));
          allInstitutions_ = institutionsDao(db).getAllInstitutions();
        }
        selectedInstitutionId_ = id;
      } else if (loaded.hasRecent && !loaded.recent.empty()) {
        selectedInstitutionId_ = loaded.recent.front().id;
      }
    }
  });
  // The error report runs inside the call above, so the guarded pointer confirms that the form
  // still exists before its layout is touched.
  if (self) rebuildInstitutionPicker();
}

// Recreates the picker from the current selection and lists. A choice made in the picker leads
// back here from its own onChanged callback, so the old picker is still executing and must not be
// deleted on the spot; clearLayoutLater() is used for that reason.
void AddEditBankAccountScreen::rebuildInstitutionPicker() {
  clearLayoutLater(institutionSlot_);
  InstitutionPicker::Config config;
  config.selectedId = selectedInstitutionId_;
  config.shortList = recentInstitutions_;
  config.allInstitutions = allInstitutions_;
  config.label = QStringLiteral("Institution");
  config.otherValue = QLatin1String(kOtherInstitutionChoice);
  config.allowNone = true;
  QPointer<AddEditBankAccountScreen> self(this);
  config.onChanged = [self](std::optional<QString> id) {
    if (self) self->setInstitutionSelection(id);
  };
  auto* picker = new InstitutionPicker(config);
  picker->setObjectName(QStringLiteral("institutionPicker"));
  institutionSlot_->addWidget(picker);
}

// The selection is stored first because both calls after it read selectedInstitutionId_.
void AddEditBankAccountScreen::setInstitutionSelection(const std::optional<QString>& id) {
  selectedInstitutionId_ = id;
  rebuildInstitutionPicker();
  refreshVisibility();
}

void AddEditBankAccountScreen::setAccountType(const QString& type) {
  accountType_ = type;
  types_->setSelected(type);
  // A checking account cannot be a goal account, so choosing it clears the flag. The flag is not
  // remembered: going from savings to checking and back leaves the goal switch off.
  if (type == u"checking") {
    isGoalAccount_ = false;
    goalSwitch_->setChecked(false);
  }
  refreshVisibility();
}

// The answer depends on the type, on how many accounts are active and on whether an account is
// being edited, so refreshVisibility() has to run after any of these changes.
bool AddEditBankAccountScreen::goalSwitchShown() const {
  return showGoalAccountSwitch(accountType_, activeAccountCount_, isEditing());
}

// Derives visibility from the current members and text each time and stores nothing, so it can be
// called repeatedly. Hiding a field does not clear it: text typed there comes back when the field
// is shown again.
void AddEditBankAccountScreen::refreshVisibility() {
  const bool typed = needsTypedInstitutionName(selectedInstitutionId_);
  customInstitutionBox_->setVisible(typed);
  const QString typedName = customInstitution_->text().trimmed();
  customInstitutionBox_->setHelperText(typedName.isEmpty() ? QStringLiteral("Enter your bank or credit union name")
                                                           : QStringLiteral("Will be added to your institution list"));
  // The comparison uses trimmed, lower-case text, so "Coast CREDIT UNION" shows the note while
  // "Coast Bank" does not. It also needs the typed-name choice to be active, since old text may
  // remain in the hidden field.
  creditUnionNote_->setVisible(typed && typedName.toLower().contains(QStringLiteral("credit union")));
  customTypeBox_->setVisible(accountType_ == u"other");
  goalRow_->setVisible(goalSwitchShown());
}

// Reads the snapshots and redraws the list; it is also called after a snapshot is edited or
// removed. If the read fails, history_ keeps its earlier content and that is drawn again.
void AddEditBankAccountScreen::loadHistory() {
  if (!AppSession::isUnlocked() || !options_.account) return;
  runReportingErrors(this, QStringLiteral("Error loading balance history"), [&] {
    history_ = bankAccountsDao(AppSession::current()->database()).getSnapshotHistory(options_.account->id);
  });
  rebuildHistory();
}

void AddEditBankAccountScreen::rebuildHistory() {
  if (!historySlot_) return;
  clearLayoutLater(historySlot_);
  // Returning after the clear means that removing the last snapshot takes the heading away too.
  if (history_.empty()) return;
  historySlot_->addWidget(makeLabel(QStringLiteral("Balance History"), TextRole::TitleSmall));
  const ColorScheme& c = appColors();
  for (const BankSnapshotEntry& entry : history_) {
    auto* row = new ClickableRow;
    row->setObjectName(QStringLiteral("snapshot_") + entry.id);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(8, 6, 8, 6);
    h->addWidget(new IconView(MaterialIcon::RadioButtonUnchecked, 12, c.primary));
    h->addWidget(makeLabel(formatCurrency(entry.balance), TextRole::BodyMedium), 1);
    h->addWidget(makeLabel(formatDate(entry.snapshotDate), TextRole::BodySmall, true));
    // The entry is captured by value because the next loadHistory() replaces history_, which would
    // leave a reference to one of its elements dangling.
    connect(row, &ClickableRow::clicked, this, [this, entry] { openSnapshotActions(entry); });
    historySlot_->addWidget(row);
  }
}

// Offers edit and remove for one snapshot in a sheet. The builder and its handlers hold the form
// through a guarded pointer and the entry by value, so neither relies on the form or on history_
// staying as it was.
void AddEditBankAccountScreen::openSnapshotActions(const BankSnapshotEntry& entry) {
  QPointer<AddEditBankAccountScreen> self(this);
  openAdaptiveSheet(this, [self, entry](bool) -> QWidget* {
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(8, 8, 8, 8);
    auto* edit = makeButton(QStringLiteral("Edit snapshot"), ButtonVariant::Text);
    edit->setObjectName(QStringLiteral("editSnapshot"));
    auto* remove = makeButton(QStringLiteral("Remove snapshot"), ButtonVariant::DangerText);
    remove->setObjectName(QStringLiteral("removeSnapshot"));
    v->addWidget(edit);
    v->addWidget(remove);
    QObject::connect(edit, &QPushButton::clicked, box, [box, self, entry] {
      // The sheet is closed before the form acts, so the edit dialog is opened by the form and not
      // from within the sheet.
      closeScreen(box);
      if (self) self->editSnapshot(entry);
    });
    QObject::connect(remove, &QPushButton::clicked, box, [box, self, entry] {
      closeScreen(box);
      if (self) self->removeSnapshot(entry.id);
    });
    return box;
  });
}

// Hides the snapshot through the DAO and reloads the history only if that succeeded, so a failed
// write leaves the list as shown.
void AddEditBankAccountScreen::removeSnapshot(const QString& snapshotId) {
  if (!AppSession::isUnlocked()) return;
  if (runReportingErrors(this, kBankSaveError,
                         [&] { bankAccountsDao(AppSession::current()->database()).hideBankSnapshot(snapshotId); }))
    loadHistory();
}

// Edits the balance, date and time of a snapshot in a dialog. The fields write each change into a
// shared Draft, and the answer callback reads the Draft and not the widgets, so it does not depend
// on the dialog's content still being alive.
void AddEditBankAccountScreen::editSnapshot(const BankSnapshotEntry& entry) {
  struct Draft {
    QString balance;
    QDate date;
    QTime time;
  };
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(entry.snapshotDate);
  // The time is kept to the minute, here and again when saving: a snapshot taken at 14:35:48 is
  // written back as 14:35:00.
  auto draft = std::make_shared<Draft>(Draft{ThousandsInputFormatter::format(entry.balance), at.date(),
                                             QTime(at.time().hour(), at.time().minute())});
  auto* content = new QWidget;
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(12);
  auto* balance = makeBankFormLine("editSnapshotBalance", QString(), 0);
  setLineEditPrefix(balance, QStringLiteral("$"));
  attachInputFormatters(balance, {useFormatter(ThousandsInputFormatter(false))});
  balance->setText(draft->balance);
  connect(balance, &QLineEdit::textChanged, content, [draft](const QString& t) { draft->balance = t; });
  v->addWidget(new DecoratedField(balance, QStringLiteral("Balance")));
  auto* date = new QDateEdit(draft->date);
  date->setObjectName(QStringLiteral("editSnapshotDate"));
  date->setCalendarPopup(true);
  date->setDisplayFormat(QStringLiteral("MMM d, yyyy"));
  // The latest date on offer is today in local time, taken from the app clock, so a later day
  // cannot be picked.
  date->setDateRange(QDate(2000, 1, 1), QDateTime::fromMSecsSinceEpoch(nowMs()).date());
  connect(date, &QDateEdit::dateChanged, content, [draft](const QDate& d) { draft->date = d; });
  v->addWidget(new DecoratedField(date, QStringLiteral("Date")));
  auto* time = new QTimeEdit(draft->time);
  time->setObjectName(QStringLiteral("editSnapshotTime"));
  connect(time, &QTimeEdit::timeChanged, content, [draft](const QTime& t) { draft->time = t; });
  v->addWidget(new DecoratedField(time, QStringLiteral("Time")));
  balance->setFocus();

  AlertSpec spec;
  spec.title = QStringLiteral("Edit Snapshot");
  spec.content = content;
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("cancelEditSnapshot")},
                  {QStringLiteral("Save"), ButtonVariant::Filled, true, QStringLiteral("saveEditSnapshot")}};
  QPointer<AddEditBankAccountScreen> self(this);
  const QString id = entry.id;
  showYesNoDialog(this, spec, [self, draft, id](bool yes) {
    // The dialog can stay open for a while, so the form and the unlocked session are checked again
    // when the answer arrives.
    if (!yes || !self || !AppSession::isUnlocked()) return;
    const std::optional<double> value = tryParseAmount(draft->balance);
    // Text that does not parse as an amount, such as an emptied field, gives a message and leaves
    // the stored snapshot as it was.
    if (!value) {
      showSnackbar(self, QStringLiteral("Enter a valid amount"));
      return;
    }
    // The date and time fields are joined as local time and turned back into milliseconds since
    // the epoch, matching how they were split when the dialog opened.
    const qint64 when = QDateTime(draft->date, QTime(draft->time.hour(), draft->time.minute())).toMSecsSinceEpoch();
    if (runReportingErrors(self, kBankSaveError, [&] {
          bankAccountsDao(AppSession::current()->database()).updateBankSnapshot(id, when, *value);
        }))
      self->loadHistory();
  });
}

// Asks before archiving, but first makes sure that another active account would remain. If the
// count cannot be read it stops, so the question is never asked on an unknown count.
void AddEditBankAccountScreen::confirmArchive() {
  if (!options_.account || !AppSession::isUnlocked()) return;
  int active = 0;
  if (!runReportingErrors(this, kBankSaveError, [&] {
        active = bankAccountsDao(AppSession::current()->database()).getActiveBankAccountCount();
      }))
    return;
  // With one active account the request is refused; with two it goes ahead and leaves one.
  if (active <= 1) {
    Snackbar::show(this, QStringLiteral("You must keep at least one bank account active."), 4000);
    return;
  }
  const QString id = options_.account->id;
  QPointer<AddEditBankAccountScreen> self(this);
  showConfirmDialog(this, QStringLiteral("Archive Account?"),
                    QStringLiteral("This account will be hidden from the dashboard and transaction screens. You can "
                                   "restore it anytime from Settings -> Accounts -> Recover Accounts."),
                    QStringLiteral("Archive"), [self, id](bool yes) {
                      if (!yes || !self || !AppSession::isUnlocked()) return;
                      // The form closes only after the account has been archived. On an error it
                      // stays open.
                      if (runReportingErrors(self, kBankSaveError, [&] {
                            bankAccountsDao(AppSession::current()->database()).archiveAccount(id);
                          }))
                        self->closeForm();
                    });
}

// saving_ turns away repeated calls to save(), and the disabled button and the spinner show the
// same state to the user. The three change together here, so use this method and do not set
// saving_ alone.
void AddEditBankAccountScreen::setSaving(bool saving) {
  saving_ = saving;
  save_->setEnabled(!saving);
  spinner_->setVisible(saving);
}

void AddEditBankAccountScreen::closeForm() { closeScreen(this); }

// Finds a name only among the institutions loaded so far. An empty id, or one not in
// allInstitutions_, such as a row added since the last load, gives nullopt.
std::optional<QString> AddEditBankAccountScreen::listedInstitutionName(const std::optional<QString>& id) const {
  if (!id) return std::nullopt;
  for (const auto& inst : allInstitutions_)
    if (inst.id == *id) return inst.name;
  return std::nullopt;
}

// Takes the form's values as they stand, without validation or database access. An unreadable
// balance comes back as nullopt and not as an error, since this also runs when the form is closed
// half filled.
BankAccountFormValues AddEditBankAccountScreen::collectHandBack() const {
  BankAccountFormValues v;
  v.name = name_->text().trimmed();
  v.accountType = resolveAccountType(accountType_, customType_->text());
  // The "other" entry of the picker is a marker and not an institution, so it must not be handed
  // out as an id. With it selected, the caller gets no id.
  if (selectedInstitutionId_ && *selectedInstitutionId_ != QLatin1String(kOtherInstitutionChoice))
    v.institutionId = selectedInstitutionId_;
  const QString typed = customInstitution_->text().trimmed();
  v.institutionName = listedInstitutionName(v.institutionId);
  // Typed text counts only if no listed name was found and the selection calls for a typed one. "
  // Harbor Bank " is then handed back as "Harbor Bank", while leftover text behind a listed choice
  // is ignored.
  if (!v.institutionName && !typed.isEmpty() && needsTypedInstitutionName(selectedInstitutionId_))
    v.institutionName = typed;
  v.apy = apy_->value();
  v.balance = balance_ ? tryParseAmount(balance_->text()) : std::nullopt;
  v.lastFour = keptLastFour(lastFour_->text());
  v.accountTier = accountTier_;
  v.statementDay = statementDay_->value();
  v.notes = parseOptionalNotes(notes_->toPlainText());
  v.includeInTab = includeInTab_;
  v.isGoalAccount = isGoalAccount_;
  return v;
}

// Passes a draft to the caller when a configuring form closes without a save. A blank name means
// there is nothing worth handing over, so the callback is not called.
void AddEditBankAccountScreen::handBackOnClose() {
  if (!isConfiguring() || handedBack_) return;
  if (name_->text().trimmed().isEmpty()) return;
  // Set before the callback, so a close triggered from within it cannot deliver the values a
  // second time.
  handedBack_ = true;
  options_.onConfigure(collectHandBack());
}

// Validates, resolves the institution, then delivers in one of three ways: to the configuring
// caller, as an update, or as a new account with its first snapshot. The form closes only on
// success; after an error it stays open with the input intact.
void AddEditBankAccountScreen::save() {
  if (saving_ || !AppSession::isUnlocked()) return;
  // All checks run before the early return, so every problem is shown at once. Passing an empty
  // string for a valid field removes the error left by an earlier attempt.
  const auto nameError = validateAccountName(name_->text(), 128);
  const auto lastFourError = validateLastFour(lastFour_->text());
  const auto balanceError = balance_ ? validateBalance(balance_->text()) : std::nullopt;
  const auto notesError = validateNotes(notes_->toPlainText());
  nameBox_->setErrorText(nameError.value_or(QString()));
  lastFourBox_->setErrorText(lastFourError.value_or(QString()));
  if (balanceBox_) balanceBox_->setErrorText(balanceError.value_or(QString()));
  notesBox_->setErrorText(notesError.value_or(QString()));
  if (nameError || lastFourError || balanceError || notesError) return;

  setSaving(true);
  // Callbacks and error reporting below run outside this class and may lead to the form being
  // destroyed, so members are not touched afterwards without checking this pointer.
  QPointer<AddEditBankAccountScreen> self(this);
  bool closeAfter = false;
  try {
    AppDatabase& db = AppSession::current()->database();
    const QString name = name_->text().trimmed();
    const std::optional<QString> notes = parseOptionalNotes(notes_->toPlainText());
    const std::optional<QString> lastFour = keptLastFour(lastFour_->text());
    bool typed = false;
    const std::optional<QString> institutionId =
        resolveInstitutionForSave(institutionsDao(db), selectedInstitutionId_, customInstitution_->text(), &typed);
    // A typed institution name may have produced a row that the loaded list lacks. Reloading lets
    // listedInstitutionName() find it when the values are handed back below.
    if (typed) {
      const InstitutionLoaderResult loaded = InstitutionLoaderService::load(db);
      allInstitutions_ = loaded.institutions;
      recentInstitutions_ = loaded.recent;
    }
    const QString type = resolveAccountType(accountType_, customType_->text());
    BankAccountFields fields;
    fields.name = name;
    fields.accountType = type;
    fields.institutionId = institutionId;
    fields.apy = apy_->value();
    // Without a chosen day the field keeps its initial value.
    if (auto day = statementDay_->value()) fields.statementDay = *day;
    fields.accountTier = accountTier_;
    fields.notes = notes;
    fields.lastFour = lastFour;
    fields.includeInTab = includeInTab_;
    fields.isGoalAccount = isGoalAccount_;
    if (isConfiguring()) {
      BankAccountFormValues v = collectHandBack();
      // collectHandBack() drops the "other" marker and so has no id for a typed institution. The
      // resolved id and its listed name replace what it collected.
      v.institutionId = institutionId;
      v.institutionName = listedInstitutionName(institutionId);
      // Closing the form below may trigger the shell's hand-over; with this flag set,
      // handBackOnClose() does nothing and the validated values are the only ones delivered.
      handedBack_ = true;
      options_.onConfigure(v);
    } else if (isEditing()) {
      BankAccountsDao& accounts = bankAccountsDao(db);
      accounts.updateAccount(options_.account->id, accounts.updateKeepingUnshown(options_.account->id, fields));
    } else {
      NewBankAccount account;
      // Assigns just the base part shared with the update path. Members that NewBankAccount adds
      // keep their own initial values.
      static_cast<BankAccountFields&>(account) = fields;
      // balance_ exists in this branch, as the form is not editing, and its text has already
      // passed validateBalance(). Account and starting balance go into a single call, so the
      // account is created together with its first snapshot.
      addBankAccountWithSnapshot(db, account, parseAmount(balance_->text()), startingSnapshotTime(nowMs()));
    }
    // Closing waits until after the try block, so the saving state is reset first and an error
    // from closing is not reported as a failed save.
    closeAfter = true;
  } catch (const std::exception& e) {
    AppErrorLogger::log(kBankSaveError, e);
    if (self) showSnackbar(this, kBankSaveError + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  }
  if (!self) return;
  // Reached on success and on failure alike, so the button is usable again for another attempt
  // after an error.
  setSaving(false);
  if (closeAfter) closeForm();
}

}  // namespace cw
