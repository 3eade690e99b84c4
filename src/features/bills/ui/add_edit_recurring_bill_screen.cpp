/*
 * Builds the editor for a recurring bill and writes the result to the database or into a builder
 * action. values_ is the state the fields share: the day, method, payer and category handlers
 * write to it at once and then redraw their widgets from it, while typed texts are read in only
 * when validate runs. The constructor fills values_, loads the lists and then builds the fields,
 * and each step relies on the one before. save goes through validate first, so what it writes
 * holds the current texts.
 */
#include "features/bills/ui/add_edit_recurring_bill_screen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/bill_form_parts.h"
#include "shared/utils/input_formatters.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/category_picker.h"
#include "shared/widgets/day_slider.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// A bill wins over an action when both are set. The mode is fixed here for the life of the form.
AddEditRecurringBillScreen::Mode billEditorModeOf(const RecurringBillEditorInput& input) {
  if (input.bill) return AddEditRecurringBillScreen::Mode::Edit;
  if (input.action) return AddEditRecurringBillScreen::Mode::Action;
  return AddEditRecurringBillScreen::Mode::Add;
}

QString ordinal(int day) { return DaySlider::dayText(day, true); }

// The first list of a read; a failed read is logged and leaves it empty.
template <typename T, typename Read>
std::vector<T> readOnce(const char* what, Read read) {
  // Each list is read under its own guard, so a failed read of the cards still leaves the accounts
  // and categories to choose from. The element type appears only in the result, so callers have to
  // name it.
  try {
    return read();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QString::fromLatin1(what), e);
    return {};
  }
}

}  // namespace

// input_ is declared before mode_, so the mode can be worked out from the member after the
// parameter has been moved from.
AddEditRecurringBillScreen::AddEditRecurringBillScreen(RecurringBillEditorInput input, bool asDialog,
                                                       QWidget* parent)
    : QWidget(parent), input_(std::move(input)), mode_(billEditorModeOf(input_)) {
  setObjectName(QStringLiteral("AddEditRecurringBillScreen"));
  // After a refusal, each field's message goes once it is right.
  recheckWhileInvalid(this, [this] {
    // nameField_ is null until buildFields has run, and validate writes to it.
    if (nameField_) validate();
  });
  // Add mode takes neither branch and starts from the defaults of BillFormValues.
  if (mode_ == Mode::Action) {
    values_ = billFormFromAction(*input_.action, input_.pendingBankAccountNames, input_.pendingCardNames);
  } else if (mode_ == Mode::Edit) {
    values_ = billFormFromBill(*input_.bill);
  }
  // Has to come before buildFields, which fills the payer and category choices from the lists read
  // here.
  load();

  const QString submitLabel = mode_ == Mode::Edit     ? QStringLiteral("Save Changes")
                              : mode_ == Mode::Action ? QStringLiteral("Save")
                                                      : QStringLiteral("Add Bill");
  // Created before the form is laid out, since isSaving and save both go through this pointer.
  submit_ = new FormSubmitButton(submitLabel);
  connect(submit_, &FormSubmitButton::clicked, this, &AddEditRecurringBillScreen::save);
  layoutEditor(this, title(), buildFields(), submit_, asDialog);
}

QString AddEditRecurringBillScreen::title() const {
  switch (mode_) {
    case Mode::Edit: return QStringLiteral("Edit Payment");
    case Mode::Action: return QStringLiteral("Utility Details");
    case Mode::Add: break;
  }
  return QStringLiteral("Add Scheduled Payment");
}

// With no unlocked session the lists stay empty and no default payer is applied; the form still
// opens.
void AddEditRecurringBillScreen::load() {
  if (!AppSession::isUnlocked()) return;
  AppDatabase& db = AppSession::current()->database();
  categories_ = readOnce<Category>("Error loading categories", [&] { return categoriesDao(db).categories(); });
  cards_ = readOnce<CreditCardWithStats>("Error loading cards", [&] { return creditCardsDao(db).cardsWithStats(); });
  accounts_ = readOnce<BankAccountWithSnapshot>("Error loading accounts",
                                                [&] { return bankAccountsDao(db).accountsWithSnapshots(); });
  // Comes after the bill or action was read in, so it never replaces a payer.
  applyDefaultPayer(values_, accounts_);
}

// Creates the widgets and gives each its starting value from values_. The refresh and rebuild
// methods use the member pointers set here, so each is first called only after its own widgets
// exist.
QWidget* AddEditRecurringBillScreen::buildFields() {
  const ColorScheme& c = appColors();
  auto* body = new QWidget;
  auto* fields = new QVBoxLayout(body);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(12);

  fields->addWidget(makeSectionLabel(QStringLiteral("BILL DETAILS")));
  name_ = new QLineEdit;
  name_->setObjectName(QStringLiteral("billName"));
  name_->setPlaceholderText(QStringLiteral("e.g. Rent, Electric"));
  // Stored texts go in before the typing rules apply.
  name_->setText(values_.name);
  attachInputFormatters(name_,
                        {useFormatter(kDenyControlChars), capitalizeWords(), limitLength(kBillNameMaxLength)});
  nameField_ = new DecoratedField(name_, QStringLiteral("Bill Name *"));
  fields->addWidget(nameField_);

  amount_ = makeAmountLineEdit(QStringLiteral("billAmount"), values_.amount);
  amountField_ = new DecoratedField(amount_, QStringLiteral("Expected Amount *"), MaterialIcon::AttachMoney);
  fields->addWidget(amountField_);

  fields->addSpacing(4);
  fields->addWidget(makeSectionLabel(QStringLiteral("DUE DATE")));
  auto* dueRow = new QHBoxLayout;
  dueRow->addWidget(makeLabel(QStringLiteral("Day of each month"), TextRole::BodyLarge), 1);
  // Starts empty; refreshDueDay gives it its text once the slider exists as well.
  dueBadge_ = makeLabel(QString(), TextRole::LabelLarge);
  dueBadge_->setObjectName(QStringLiteral("dueDayBadge"));
  dueBadge_->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 12px; padding: 3px 12px;"
                                          " font-weight: 600;")
                               .arg(cssColor(c.primaryContainer), cssColor(c.onPrimaryContainer)));
  dueRow->addWidget(dueBadge_);
  fields->addLayout(dueRow);
  dueSlider_ = new WholeSlider(1, 31);
  dueSlider_->setObjectName(QStringLiteral("dueDaySlider"));
  nameField(dueSlider_, QStringLiteral("Day of each month"));
  // The day is stored first because refreshDueDay takes it from values_, not from the slider.
  connect(dueSlider_, &WholeSlider::moved, this, [this](int day) {
    values_.dueDay = day;
    refreshDueDay();
  });
  fields->addWidget(dueSlider_);
  auto* ends = new QHBoxLayout;
  ends->addWidget(makeLabel(QStringLiteral("1st"), TextRole::BodySmall, true));
  ends->addStretch(1);
  ends->addWidget(makeLabel(QStringLiteral("31st"), TextRole::BodySmall, true));
  fields->addLayout(ends);
  refreshDueDay();

  fields->addSpacing(4);
  fields->addWidget(makeSectionLabel(QStringLiteral("PAYMENT METHOD")));
  // The four entries are read by index, so the list must hold at least four; a fifth would not
  // appear.
  const auto& methods = billPaymentMethods();
  methodsA_ = new SegmentedButton({{methods[0].first, methods[0].second, std::nullopt},
                                   {methods[1].first, methods[1].second, std::nullopt}});
  methodsB_ = new SegmentedButton({{methods[2].first, methods[2].second, std::nullopt},
                                   {methods[3].first, methods[3].second, std::nullopt}});
  // The two rows act as one choice. Both share this handler, and refreshMethod updates both, so
  // picking a method in one row takes the mark off the other.
  for (SegmentedButton* row : {methodsA_, methodsB_}) {
    connect(row, &SegmentedButton::chosen, this, [this](const QString& method) {
      values_.paymentMethod = method;
      refreshMethod();
    });
    fields->addWidget(row);
  }
  refreshMethod();

  payer_ = makeChoiceBox(QStringLiteral("billPayer"));
  // activated fires only when the user picks an item. Refilling the box or selecting in code
  // therefore does not write to values_.
  connect(payer_, &QComboBox::activated, this, [this] {
    setBillPayer(values_, chosenValue(payer_));
    refreshPayer();
  });
  payerField_ = new DecoratedField(payer_, QStringLiteral("Pay from / Charge to *"));
  payerField_->setObjectName(QStringLiteral("billPayerField"));
  fields->addSpacing(4);
  fields->addWidget(payerField_);
  // Needs payerField_ as well as the box, because it also decides whether the field is shown.
  rebuildPayerItems();

  // A layout of its own keeps the field's place in the form, so that rebuildCategoryField can
  // replace it without touching its neighbours.
  categoryHolder_ = new QVBoxLayout;
  categoryHolder_->setContentsMargins(0, 0, 0, 0);
  fields->addLayout(categoryHolder_);
  rebuildCategoryField();

  fields->addSpacing(4);
  fields->addWidget(makeSectionLabel(QStringLiteral("OPTIONAL")));
  notes_ = new NotesEdit(QStringLiteral("Notes"));
  notes_->setObjectName(QStringLiteral("billNotes"));
  notes_->setText(values_.notes);
  fields->addWidget(notes_);

  portal_ = new QLineEdit;
  portal_->setObjectName(QStringLiteral("billPortal"));
  portal_->setPlaceholderText(QStringLiteral("https://..."));
  portal_->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  // Set before the formatter is attached, as with the name, so a stored address is shown as it was
  // saved.
  portal_->setText(values_.portalUrl);
  attachInputFormatters(portal_, {useFormatter(kDenyControlChars)});
  portalField_ = new DecoratedField(portal_, QStringLiteral("Account Portal URL"), MaterialIcon::OpenInBrowser);
  portalField_->setHelperText(QStringLiteral("Opens your billing portal"));
  fields->addWidget(portalField_);
  return body;
}

// Draws the badge, the slider and its tooltip from values_.dueDay; call it after any change of the
// day so that the three agree.
void AddEditRecurringBillScreen::refreshDueDay() {
  dueBadge_->setText(ordinal(values_.dueDay));
  dueSlider_->setPosition(values_.dueDay);
  dueSlider_->setToolTip(ordinal(values_.dueDay));
}

// Both rows get the same value. If it is the third method, the first row has no such segment and
// shows nothing chosen, while the second marks its first segment.
void AddEditRecurringBillScreen::refreshMethod() {
  // A stored method outside the four shows nothing chosen and is kept.
  methodsA_->setSelected(values_.paymentMethod);
  methodsB_->setSelected(values_.paymentMethod);
}

// Each item carries a prefixed text as its data, "b:" for an account and "c:" for a card, so an
// account with id 7 ("b:7") and a card with id 7 ("c:7") stay apart. Pending names have no id yet
// and go through pendingChoice instead. The texts must match what billPayerValue returns, or the
// stored payer will not be found in the list.
void AddEditRecurringBillScreen::rebuildPayerItems() {
  payer_->clear();
  payer_->addItem(QStringLiteral("None"), QVariant());
  for (const auto& a : accounts_)
    addColorItem(payer_, a.name, a.institutionPrimaryColor, QString(QStringLiteral("b:") + a.id));
  for (const QString& name : input_.pendingBankAccountNames)
    payer_->addItem(name + QStringLiteral(" (pending)"), QString(QStringLiteral("b:") + pendingChoice(name)));
  // A card's own colour comes before that of its institution.
  for (const auto& card : cards_)
    addColorItem(payer_, card.name + QStringLiteral(" (card)"),
                 card.cardColor ? card.cardColor : card.institutionPrimaryColor, QString(QStringLiteral("c:") + card.id));
  for (const QString& name : input_.pendingCardNames)
    payer_->addItem(name + QStringLiteral(" (card, pending)"), QString(QStringLiteral("c:") + pendingChoice(name)));
  // With nothing to choose from the field is hidden, and validate then asks for no payer.
  payerField_->setVisible(!accounts_.empty() || !cards_.empty() || !input_.pendingBankAccountNames.isEmpty() ||
                          !input_.pendingCardNames.isEmpty());
  // Clearing the box lost its selection, so it is set again from values_.
  refreshPayer();
}

// QComboBox shows its placeholder only while no item is current, so the text set here appears just
// when the list lacks the payer.
void AddEditRecurringBillScreen::refreshPayer() {
  const std::optional<QString> value = billPayerValue(values_);
  selectChoice(payer_, value);
  // A payer since removed stays chosen (and is written back) though unlisted.
  payer_->setPlaceholderText(value ? QStringLiteral("Unlisted account or card") : QString());
}

void AddEditRecurringBillScreen::rebuildCategoryField() {
  // Without this, each new choice would add another field below the old one.
  clearLayoutLater(categoryHolder_);
  auto* field = new CategoryPickerField(categories_, values_.categoryId, [this] {
    // The picker may answer after the form has gone. The QPointer is null by then, and the answer
    // is dropped.
    QPointer<AddEditRecurringBillScreen> self(this);
    showCategoryPickerAdaptive(
        this, categories_, values_.categoryId,
        [self](std::optional<QString> id) {
          // An answer without an id leaves the category as it was.
          if (!self || !id) return;
          // Stored before the rebuild, because the new field takes its category from values_ when
          // it is constructed.
          self->values_.categoryId = id;
          self->rebuildCategoryField();
        },
        {.clearable = false, .includeHidden = true});
  });
  field->setObjectName(QStringLiteral("billCategory"));
  categoryHolder_->addWidget(field);
}

void AddEditRecurringBillScreen::readTexts() { values_ = values(); }

// Lays the typed texts over a copy of values_, so it can be called at any time after the fields
// are built without changing the form.
BillFormValues AddEditRecurringBillScreen::values() const {
  BillFormValues v = values_;
  v.name = name_->text();
  v.amount = amount_->text();
  v.notes = notes_->text();
  v.portalUrl = portal_->text();
  return v;
}

// isHidden tells only whether the field itself was hidden. isVisible would also be false while the
// form around it is not on screen, and the payer check would be skipped.
bool AddEditRecurringBillScreen::payerFieldShown() const { return !payerField_->isHidden(); }

bool AddEditRecurringBillScreen::isSaving() const { return submit_->isSaving(); }

// Runs every check before it returns, so that one pass sets or clears the message of each field
// instead of stopping at the first error. An empty text takes a message away.
bool AddEditRecurringBillScreen::validate() {
  readTexts();
  const auto nameError = billNameError(values_.name);
  const auto amountError = billAmountError(values_.amount);
  const auto payerError = payerFieldShown() ? billPayerError(values_) : std::nullopt;
  const auto notesError = billNotesError(values_.notes);
  const auto portalError = billPortalError(values_.portalUrl);
  nameField_->setErrorText(nameError.value_or(QString()));
  amountField_->setErrorText(amountError.value_or(QString()));
  payerField_->setErrorText(payerError.value_or(QString()));
  notes_->setError(notesError);
  portalField_->setErrorText(portalError.value_or(QString()));
  return !nameError && !amountError && !payerError && !notesError && !portalError;
}

void AddEditRecurringBillScreen::save() {
  // A second click during a save does nothing. validate also reads the typed texts into values_,
  // which both ways of saving below rely on.
  if (isSaving() || !validate()) return;
  if (mode_ == Mode::Action) {
    applyBillFormToAction(values_, *input_.action);
    // The callback may delete the form, so the form is closed only if it still exists.
    QPointer<AddEditRecurringBillScreen> self(this);
    if (input_.onActionSaved) input_.onActionSaved();
    if (self) closeScreen(this);
    return;
  }
  // Stands after the action branch, which needs no database and so works without an unlocked
  // session.
  if (!AppSession::isUnlocked()) return;
  runEditorSave(this, submit_, QStringLiteral("Error saving bill"), [this] {
    RecurringBillsDao& dao = recurringBillsDao(AppSession::current()->database());
    const BillInput bill = billInputFrom(values_);
    // An edit writes to the id of the bill the form was opened on; the form's values carry the
    // rest.
    if (mode_ == Mode::Edit) dao.updateBill(input_.bill->id, bill);
    else dao.insertBill(bill);
  });
}

}  // namespace cw
