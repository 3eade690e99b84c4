/*
 * Builds the two forms of the loans step, one for a loan owed and one for money lent, and turns
 * what is typed into a draft. Each constructor lays out its fields, fills them from the initial
 * draft if there is one, and wires the submit button. Submitting validates first, then builds the
 * draft from the field texts and closes the surrounding FormRoute with it, so the result reaches
 * the opener through the route. LoanSheet also keeps the lender id and loan type as members,
 * because its pickers report choices by callback, and it resolves the lender in the database
 * before it closes.
 */
#include "features/onboarding/ui/step_loans_onboarding/components/loan_sheet.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "features/onboarding/step6_bank_account/bank_account_actions.h"
#include "features/onboarding/step_loans_onboarding/loans_handler.h"
#include "features/onboarding/ui/shared/onboarding_forms.h"
#include "features/onboarding/ui/shared/onboarding_nav.h"
#include "features/onboarding/ui/shared/onboarding_text_field.h"
#include "features/onboarding/ui/step6_bank_account/components/account_form_parts.h"
#include "shared/models/option_labels.h"
#include "shared/utils/input_formatters.h"
#include "shared/widgets/chip_option_picker.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/institution_picker.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// True for every character outside the ASCII digits and the dot: in "6.5%" only the percent sign
// matches, and a decimal comma would match too. Dots are not counted, so the shape of the number
// is judged only in validate().
bool notLoanAprChar(QChar c) { return (c < u'0' || c > u'9') && c != u'.'; }
const CharacterFilterFormatter kLoanAprChars(&notLoanAprChar);

// Passing body to the constructor installs the layout on it, so body owns the column and widgets
// added later become children of body.
QVBoxLayout* loanSheetColumn(QWidget* body) {
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  return column;
}

// A one-line text of at most `maxLength` characters, words capitalised.
void wordsField(OnboardingTextField* field, int maxLength) {
  // QLineEdit applies this limit to text set from code as well as to typing, so a longer initial
  // text is cut too.
  field->edit()->setMaxLength(maxLength);
  attachInputFormatters(field->edit(), {useFormatter(kDenyControlChars), capitalizeWords()});
}

// Keeps the order of kLoanTypes, which matters because the constructor offers the first four
// entries separately.
std::vector<ChipOption> loanSheetTypeOptions() {
  std::vector<ChipOption> options;
  for (const auto& [value, label] : kLoanTypes()) options.push_back({value, label});
  return options;
}

}  // namespace

// Loan owed ---------------------------------------------------------------------

LoanSheet::LoanSheet(Options options, bool asDialog, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  setObjectName(QStringLiteral("loanSheet"));
  // The parameter was moved into options_ in the initialiser list, so everything below must read
  // options_.
  const bool isEdit = options_.initial.has_value();
  // Only the two picker choices are taken over here; the texts follow at the end, once the fields
  // exist.
  if (isEdit) {
    selectedId_ = options_.initial->institutionId;
    loanType_ = options_.initial->loanType;
  }
  auto* body = new QWidget;
  auto* column = loanSheetColumn(body);

  name_ = makeOnboardingField(QStringLiteral("Loan name *"), QStringLiteral("e.g. Car Loan, Student Loan, Mortgage"),
                              "loanName");
  wordsField(name_, kMaxLoanTextLength);
  column->addWidget(name_);
  balance_ = makeOnboardingAmountField(QStringLiteral("Current balance *"), QStringLiteral("0.00"), "loanBalance");
  column->addWidget(balance_);
  principal_ =
      makeOnboardingAmountField(QStringLiteral("Original balance (optional)"), QStringLiteral("0.00"), "loanPrincipal");
  column->addWidget(principal_);

  // The lender picker is replaced on every selection, so it gets a layout of its own that holds
  // its place above the lender name while the content is swapped.
  pickerSlot_ = new QVBoxLayout;
  pickerSlot_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(pickerSlot_);
  lenderName_ = makeOnboardingField(QStringLiteral("Lender name (optional)"), QString(), "lenderName");
  wordsField(lenderName_, kMaxLoanTextLength);
  // The action is kept in a member so that refreshLender can hide the icon for the local bank.
  lenderIcon_ = lenderName_->edit()->addAction(materialIcon(MaterialIcon::Badge, appColors().onSurfaceVariant),
                                               QLineEdit::LeadingPosition);
  column->addWidget(lenderName_);

  const std::vector<ChipOption> types = loanSheetTypeOptions();
  // The second argument is the first four types, the third all of them. The begin() + 4 range
  // requires kLoanTypes to hold at least four entries.
  type_ = new ChipOptionPicker(QStringLiteral("Loan Type (optional)"), std::vector<ChipOption>(types.begin(), types.begin() + 4), types, true,
                               true, QStringLiteral("None / Not sure"));
  type_->setObjectName(QStringLiteral("loanTypePicker"));
  // An invalid QVariant means that no type is chosen and becomes nullopt, which stays distinct
  // from an empty string.
  connect(type_, &ChipOptionPicker::changed, this, [this](const QVariant& v) {
    selectLoanType(v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt);
  });
  column->addWidget(type_);
  column->addWidget(makeDivider());

  auto* rates = new QHBoxLayout;
  rates->setSpacing(12);
  apr_ = makeOnboardingField(QStringLiteral("APR %"), QStringLiteral("e.g. 6.5"), "loanApr");
  apr_->edit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  setLineEditSuffix(apr_->edit(), QStringLiteral("%"));
  attachInputFormatters(apr_->edit(), {useFormatter(kLoanAprChars)});
  rates->addWidget(apr_, 1, Qt::AlignTop);
  payment_ = makeOnboardingAmountField(QStringLiteral("Monthly payment"), QStringLiteral("0.00"), "loanPayment");
  rates->addWidget(payment_, 1, Qt::AlignTop);
  column->addLayout(rates);

  url_ = makeOnboardingField(QStringLiteral("Loan account URL (optional)"),
                             QStringLiteral("e.g. https://www.examplebank.com/loans"), "loanUrl");
  url_->edit()->setMaxLength(kMaxLoanUrlLength);
  // Input hints only advise an on-screen keyboard and reject nothing, so the length is the one
  // limit this form sets on the URL.
  url_->edit()->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  url_->edit()->addAction(materialIcon(MaterialIcon::OpenInBrowser, appColors().onSurfaceVariant), QLineEdit::LeadingPosition);
  column->addWidget(url_);
  column->addStretch();

  const OnboardingSheetButtons buttons =
      layOutOnboardingSheet(this, isEdit ? QStringLiteral("Edit Loan") : QStringLiteral("Add Loan"), body,
                            isEdit ? QStringLiteral("Save") : QStringLiteral("Add"), asDialog);
  cancel_ = buttons.cancel;
  submit_ = buttons.submit;
  connect(submit_, &QPushButton::clicked, this, &LoanSheet::submit);

  // The optional itself is passed on, so adding and editing fill the fields by the same path.
  const LoanTexts t = initialLoanTexts(options_.initial);
  name_->setText(t.name);
  balance_->setText(t.balance);
  principal_->setText(t.principal);
  lenderName_->setText(t.lenderName);
  apr_->setText(t.apr);
  payment_->setText(t.minPayment);
  url_->setText(t.url);
  type_->setSelected(loanType_ ? QVariant(*loanType_) : QVariant());
  // Creates the first picker; picker_ is null until here. It must come after lenderName_ and
  // lenderIcon_ are set, since it changes both.
  refreshLender();
  name_->edit()->setFocus();
}

// The returned function owns its copy of the options, so it can run after the caller's data is
// gone. Each call copies them again into a new sheet without a parent, so one builder can open the
// form more than once.
FormBuilder LoanSheet::builder(Options options) {
  return [options = std::move(options)](bool asDialog) -> QWidget* { return new LoanSheet(options, asDialog); };
}

// Reached from the picker's callback and from code. A listed lender clears the typed name, so that
// an old name is not submitted along with the chosen id; for other choices the text stays.
void LoanSheet::selectLender(const std::optional<QString>& id) {
  selectedId_ = id;
  if (isListedLender(id)) lenderName_->setText(QString());
  refreshLender();
}

// Sets the picker as well as the member, so the two agree even when code and not a click makes the
// choice.
void LoanSheet::selectLoanType(const std::optional<QString>& type) {
  loanType_ = type;
  type_->setSelected(type ? QVariant(*type) : QVariant());
}

void LoanSheet::refreshLender() {
  // A selection leads here from inside the old picker's own callback, by way of selectLender. That
  // widget must survive until its callback has returned, so it is cleared later and not deleted on
  // the spot.
  clearLayoutLater(pickerSlot_);
  InstitutionPicker::Config config;
  config.selectedId = selectedId_;
  const auto& all = options_.institutions;
  // Takes at most five institutions in their given order. With 12 loaded, the first 5 are used;
  // with 3, min(5, 3) stops the range at the end; an empty list gives an empty short list.
  config.shortList.assign(all.begin(), all.begin() + std::min<size_t>(5, all.size()));
  config.allInstitutions = all;
  config.label = QStringLiteral("Lender / Institution (optional)");
  config.otherValue = kOtherLender;
  config.allowNone = true;
  config.onChanged = [this](std::optional<QString> id) { selectLender(id); };
  picker_ = new InstitutionPicker(std::move(config));
  picker_->setObjectName(QStringLiteral("lenderPicker"));
  pickerSlot_->addWidget(picker_);

  // An empty optional is unequal to both constants, so with nothing selected the general lender
  // label and the last of the three placeholders apply.
  const bool localBank = selectedId_ == kLocalBankInstitution;
  lenderName_->setVisible(lenderNameShown(selectedId_));
  lenderName_->setLabel(localBank ? QStringLiteral("Bank name (optional)") : QStringLiteral("Lender name (optional)"));
  lenderName_->edit()->setPlaceholderText(localBank                        ? QStringLiteral("e.g. First National Bank")
                                          : selectedId_ == kOtherLender ? QStringLiteral("e.g. Navient, Sallie Mae")
                                                                         : QStringLiteral("e.g. John, Mom, Credit Union"));
  lenderIcon_->setVisible(!localBank);
}

// The lender name is read even while its field is hidden, so it matters that selectLender empties
// it for a listed lender.
LoanTexts LoanSheet::texts() const {
  LoanTexts t;
  t.name = name_->text();
  t.balance = balance_->text();
  t.principal = principal_->text();
  t.lenderName = lenderName_->text();
  t.apr = apr_->text();
  t.minPayment = payment_->text();
  t.url = url_->text();
  return t;
}

// Each check stands to the left of && so that it runs whatever came before. If the name fails, ok
// is false, yet the balance, APR and payment are still checked and show their messages; with ok
// first they would be skipped. The original balance, lender, type and URL are not checked here.
bool LoanSheet::validate() {
  bool ok = showFieldCheck(name_, validateLoanName(name_->text()));
  ok = showFieldCheck(balance_, validateLoanBalance(balance_->text())) && ok;
  ok = showFieldCheck(apr_, validateLoanApr(apr_->text())) && ok;
  return showFieldCheck(payment_, validateMinPayment(payment_->text())) && ok;
}

void LoanSheet::submit() {
  if (!validate()) return;
  // Read once, so the lender lookup and the draft work from the same input.
  const LoanTexts t = texts();
  LenderPair lender;
  // A failed lookup keeps the form open with what was typed.
  if (!runReportingErrors(this, QStringLiteral("Error saving lender"), QStringLiteral("Error"), [&] {
        // The session database is fetched inside the reported block, so a missing session is
        // handled like a failed lookup and leaves the form open.
        lender = loansResolveLender(sessionDatabaseOrThrow(), selectedId_, t.lenderName, options_.institutions,
                                    options_.initial);
      }))
    return;
  // Without a surrounding route there is nothing to close and no draft is built. The opener must
  // unpack the QVariant as a LoanDraft.
  if (FormRoute* route = FormRoute::of(this))
    route->close(QVariant::fromValue(buildLoanDraft(t, loanType_, lender)));
}

// Money lent --------------------------------------------------------------------

LoanGivenSheet::LoanGivenSheet(std::optional<LoanGivenDraft> initial, bool asDialog, QWidget* parent)
    : QWidget(parent), initial_(std::move(initial)) {
  setObjectName(QStringLiteral("loanGivenSheet"));
  const bool isEdit = initial_.has_value();
  auto* body = new QWidget;
  auto* column = loanSheetColumn(body);
  column->addWidget(makeWrappedLabel(QStringLiteral("Track money you lent to someone."), TextRole::BodySmall, true));
  borrower_ = makeOnboardingField(QStringLiteral("Who owes you? *"), QStringLiteral("e.g. John, Mom, Business partner"),
                                  "borrowerName");
  wordsField(borrower_, kMaxLoanTextLength);
  column->addWidget(borrower_);
  amount_ = makeOnboardingAmountField(QStringLiteral("Amount lent *"), QStringLiteral("0.00"), "lentAmount");
  column->addWidget(amount_);
  payment_ = makeOnboardingAmountField(QStringLiteral("Expected monthly repayment (optional)"), QStringLiteral("0.00"),
                                       "lentPayment");
  column->addWidget(payment_);
  notes_ = new NotesField(QStringLiteral("Notes (optional)"), QStringLiteral("e.g. Borrowed for car repair"),
                          kMaxLoanNotesLength, false);
  column->addWidget(notes_);
  column->addStretch();

  const OnboardingSheetButtons buttons =
      layOutOnboardingSheet(this, isEdit ? QStringLiteral("Edit") : QStringLiteral("Money Owed to You"), body,
                            isEdit ? QStringLiteral("Save") : QStringLiteral("Add"), asDialog);
  cancel_ = buttons.cancel;
  submit_ = buttons.submit;
  connect(submit_, &QPushButton::clicked, this, &LoanGivenSheet::submit);

  const LoanGivenTexts t = initialLoanGivenTexts(initial_);
  borrower_->setText(t.borrower);
  amount_->setText(t.amount);
  payment_->setText(t.payment);
  notes_->setText(t.notes);
  borrower_->edit()->setFocus();
}

// As with LoanSheet::builder, the captured draft is copied on each call, so every sheet starts
// from the same values.
FormBuilder LoanGivenSheet::builder(std::optional<LoanGivenDraft> initial) {
  return [initial = std::move(initial)](bool asDialog) -> QWidget* { return new LoanGivenSheet(initial, asDialog); };
}

// Only the borrower and the amount can hold back the form; the repayment and the notes pass
// unchecked. The amount check comes before && so that both messages can show at once.
bool LoanGivenSheet::validate() {
  const bool ok = showFieldCheck(borrower_, validateBorrowerName(borrower_->text()));
  return showFieldCheck(amount_, validateLentAmount(amount_->text())) && ok;
}

void LoanGivenSheet::submit() {
  if (!validate()) return;
  const LoanGivenTexts t{borrower_->text(), amount_->text(), payment_->text(), notes_->text()};
  // This form stores nothing itself; it only hands the draft to the route. The id of a draft is
  // itself optional, so an initial draft without one gives nullopt, just as adding does.
  if (FormRoute* route = FormRoute::of(this))
    route->close(QVariant::fromValue(buildLoanGivenDraft(t, initial_ ? initial_->id : std::nullopt)));
}

}  // namespace cw
