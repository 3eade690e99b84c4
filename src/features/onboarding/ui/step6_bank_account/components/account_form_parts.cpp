/*
 * Holds the parts of the account form and AccountFields, which joins them. Texts live in their own
 * fields and are read on demand, while all other values live in choices_. A control's signal goes
 * through change(), which edits a copy, stores it with setChoices() and then emits choicesChanged;
 * refresh() writes choices_ back to the controls. Calls from outside, such as setChoices() or
 * setTotalAccounts(), take the same refresh but do not emit choicesChanged.
 */
#include "features/onboarding/ui/step6_bank_account/components/account_form_parts.h"

#include <QCheckBox>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextBlock>
#include <QVBoxLayout>

#include "features/onboarding/ui/shared/onboarding_text_field.h"
#include "shared/widgets/apy_slider.h"
#include "shared/widgets/bill_form_parts.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/day_slider.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/institution_picker.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// One list feeds both the segmented control and the chips, so the two forms always offer the same
// values. The first string is the stored value and the second the label: money_market is shown as
// Market.
const std::vector<Segment>& typeSegments() {
  static const std::vector<Segment> s{{QStringLiteral("checking"), QStringLiteral("Checking"), std::nullopt},
                                      {QStringLiteral("savings"), QStringLiteral("Savings"), std::nullopt},
                                      {QStringLiteral("money_market"), QStringLiteral("Market"), std::nullopt},
                                      {QStringLiteral("other"), QStringLiteral("Other"), std::nullopt}};
  return s;
}

const std::vector<Segment>& tierSegments() {
  static const std::vector<Segment> s{{QStringLiteral("primary"), QStringLiteral("Primary"), std::nullopt},
                                      {QStringLiteral("secondary"), QStringLiteral("Secondary"), std::nullopt},
                                      {QStringLiteral("excluded"), QStringLiteral("Excluded"), std::nullopt}};
  return s;
}

// Installs a column without margins on the host, so the gaps between parts come from the given
// spacing alone.
QVBoxLayout* accountTightColumn(QWidget* host, int spacing) {
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  return column;
}

// A title (and subtitle) with its switch at the end of the row.
QWidget* accountSwitchRow(const QString& title, const QString& subtitle, QCheckBox* toggle) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(makeWrappedLabel(title, TextRole::BodyMedium));
  // An empty subtitle adds no label, which would otherwise take up a line and its spacing.
  if (!subtitle.isEmpty()) texts->addWidget(makeWrappedLabel(subtitle, TextRole::BodySmall, true));
  line->addLayout(texts, 1);
  // The switch has no text of its own, so the title is what a screen reader announces.
  toggle->setAccessibleName(title);
  line->addWidget(toggle, 0, Qt::AlignVCenter);
  return row;
}

const QString kApyLabel = QStringLiteral("APY / Interest Rate");
const QString kApyHelp = QStringLiteral("Annual Percentage Yield -- used for interest predictions.");
constexpr double kMaxApy = 25;

}  // namespace

// Account type --------------------------------------------------------------

AccountTypeSegmented::AccountTypeSegmented(QWidget* parent) : QWidget(parent) {
  auto* column = accountTightColumn(this, 6);
  column->addWidget(makeLabel(QStringLiteral("Account type"), TextRole::BodySmall, true));
  segmented_ = new SegmentedButton(typeSegments());
  segmented_->setObjectName(QStringLiteral("accountTypeSegmented"));
  // With Ignored the control's own width no longer sets a minimum for the column. Otherwise the
  // widget could not become narrow enough for resizeEvent() to change to the chips.
  segmented_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  connect(segmented_, &SegmentedButton::chosen, this, &AccountTypeSegmented::chosen);
  column->addWidget(segmented_);
  chips_ = new QWidget;
  chips_->setObjectName(QStringLiteral("accountTypeChips"));
  auto* flow = new FlowLayout(chips_, 8, 4);
  for (const Segment& s : typeSegments()) {
    auto* chip = new ChipButton(s.label);
    // setValue() finds the chip to highlight by this property, as the label differs from the
    // value.
    chip->setProperty("value", s.value);
    // A click only reports the choice; the highlight moves when the owner answers with setValue().
    connect(chip, &QPushButton::clicked, this, [this, v = s.value] { Q_EMIT chosen(v); });
    flow->addWidget(chip);
    chipButtons_.push_back(chip);
  }
  column->addWidget(chips_);
  // Exactly one of the two forms is shown at a time, and the segmented one comes first until a
  // resize says otherwise.
  chips_->hide();
}

// Updates both forms, also the hidden one, so that a later change of width shows the right
// selection.
void AccountTypeSegmented::setValue(const QString& value) {
  segmented_->setSelected(value);
  for (ChipButton* chip : chipButtons_) chip->setHighlighted(chip->property("value").toString() == value);
}

// Asks for the control's own hidden state. isVisible() would also be false while the form around
// it is closed or not yet on screen.
bool AccountTypeSegmented::showsSegmented() const { return !segmented_->isHidden(); }

void AccountTypeSegmented::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // A width of exactly kSegmentedMinWidth still gets the segmented control.
  const bool wide = width() >= kSegmentedMinWidth;
  // Leaves when the right form is already shown; swapping them changes the layout, which can bring
  // more resize events here.
  if (wide == showsSegmented()) return;
  segmented_->setVisible(wide);
  chips_->setVisible(!wide);
}

// Account tier --------------------------------------------------------------

AccountTierSegmented::AccountTierSegmented(QWidget* parent) : QWidget(parent) {
  auto* column = accountTightColumn(this, 6);
  column->addWidget(makeLabel(QStringLiteral("Account tier"), TextRole::BodySmall, true));
  segmented_ = new SegmentedButton(tierSegments());
  segmented_->setObjectName(QStringLiteral("accountTierSegmented"));
  // As in the type selector, the control may shrink below its preferred width.
  segmented_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  connect(segmented_, &SegmentedButton::chosen, this, &AccountTierSegmented::chosen);
  column->addWidget(segmented_);
  auto* note = makeWrappedLabel(QStringLiteral("Primary: main account on Dashboard. Secondary: tracked separately. "
                                               "Excluded: ignored in calculations."),
                                TextRole::BodySmall, true);
  note->setAlignment(Qt::AlignHCenter);
  column->addWidget(note);
}

void AccountTierSegmented::setValue(const QString& value) { segmented_->setSelected(value); }

// Advanced ------------------------------------------------------------------

AdvancedToggleRow::AdvancedToggleRow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("advancedToggle"));
  setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 4, 0, 4);
  row->setSpacing(4);
  auto* word = makeLabel(QStringLiteral("Advanced"), TextRole::LabelLarge);
  word->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().primary)));
  row->addWidget(word);
  chevron_ = new QLabel;
  row->addWidget(chevron_);
  row->addStretch();
  // Gives the chevron its first picture; until then the label is empty.
  setExpanded(false);
}

// Changes only the arrow. The row keeps no state: AccountFields holds the flag and calls this from
// refresh().
void AdvancedToggleRow::setExpanded(bool expanded) {
  chevron_->setPixmap(materialIcon(expanded ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore, appColors().primary)
                          .pixmap(20, 20));
}

// Counts only a left button released inside the row, so pressing and then dragging away cancels
// the tap.
void AdvancedToggleRow::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Q_EMIT tapped();
}

// Notes ---------------------------------------------------------------------

NotesField::NotesField(QWidget* parent)
    : NotesField(QStringLiteral("Notes"), QStringLiteral("e.g. High-yield savings, not primary banking"),
                 kMaxNotesLength, true, parent) {}

NotesField::NotesField(const QString& label, const QString& hint, int maxLength, bool lineBreaks, QWidget* parent)
    : QWidget(parent), maxLength_(maxLength), lineBreaks_(lineBreaks) {
  auto* column = accountTightColumn(this, 4);
  column->addWidget(makeLabel(label, TextRole::BodySmall, true));
  edit_ = new QPlainTextEdit;
  edit_->setObjectName(QStringLiteral("notesField"));
  edit_->setPlaceholderText(hint);
  edit_->setAccessibleName(label);
  // Tab moves on to the next field instead of entering a tab character into the notes.
  edit_->setTabChangesFocus(true);
  const int line = edit_->fontMetrics().lineSpacing();
  // Two lines of text plus 18 pixels for the frame and padding: a line spacing of 17 gives 52.
  edit_->setFixedHeight(2 * line + 18);
  // Runs for every change of the text, so typing, pasting and setText() all pass the same rules.
  connect(edit_, &QPlainTextEdit::textChanged, this, &NotesField::clean);
  column->addWidget(edit_);
  error_ = makeLabel(QString(), TextRole::BodySmall);
  error_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().error)));
  error_->hide();
  column->addWidget(error_);
}

QString NotesField::text() const { return edit_->toPlainText(); }

void NotesField::setText(const QString& text) { edit_->setPlainText(text); }

// Filters control characters, keeping line breaks only if lineBreaks_ is set, and then cuts to
// maxLength_.
void NotesField::clean() {
  const QString text = edit_->toPlainText();
  const QString next =
      (lineBreaks_ ? kDenyControlCharsMultiline : kDenyControlChars)
          .formatEditUpdate({}, TextEditingValue::withCaretAtEnd(text))
          .text.left(maxLength_);
  // Text that already fits is left alone, which keeps the caret and the undo history during normal
  // typing.
  if (next == text) return;
  // Replacing the text would emit textChanged and enter clean() again.
  QSignalBlocker quiet(edit_);
  // setPlainText() moves the caret to the start, so the old position is noted first and limited to
  // the new length. With a limit of 5, pasting abcdefg leaves abcde and the caret goes from 7 to
  // 5.
  const int pos = std::min<int>(edit_->textCursor().position(), int(next.size()));
  edit_->setPlainText(next);
  QTextCursor cursor = edit_->textCursor();
  cursor.setPosition(pos);
  edit_->setTextCursor(cursor);
}

// Shows the message under the field or hides the line, and gives true when there is none.
bool NotesField::validate() {
  const auto message = validateNotes(text());
  error_->setText(message.value_or(QString()));
  error_->setVisible(message.has_value());
  return !message;
}

// The account's fields ------------------------------------------------------

AccountFields::AccountFields(AccountFieldsOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  auto* column = accountTightColumn(this, 12);
  name_ = new OnboardingTextField(QStringLiteral("Account name *"), QStringLiteral("e.g. Checking, Savings"),
                                  [](const QString& t) { return validateAccountName(t); });
  name_->edit()->setObjectName(QStringLiteral("accountName"));
  attachInputFormatters(name_->edit(), {useFormatter(kDenyControlChars)});
  column->addWidget(name_);

  balance_ = new OnboardingTextField(options_.balanceLabel, QStringLiteral("0.00"),
                                     [](const QString& t) { return validateBalance(t); });
  balance_->edit()->setObjectName(QStringLiteral("accountBalance"));
  balance_->edit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  setLineEditPrefix(balance_->edit(), QStringLiteral("$"));
  if (options_.formatBalance) attachInputFormatters(balance_->edit(), {useFormatter(CurrencyAmountFormatter{})});
  if (!options_.balanceHelper.isEmpty()) balance_->setHelperText(options_.balanceHelper);
  column->addWidget(balance_);

  auto* institution = new QWidget;
  auto* instColumn = accountTightColumn(institution, 8);
  pickerSlot_ = new QVBoxLayout;
  pickerSlot_->setContentsMargins(0, 0, 0, 0);
  instColumn->addLayout(pickerSlot_);
  institutionError_ = makeLabel(QStringLiteral("Please select an institution"), TextRole::BodySmall);
  institutionError_->setObjectName(QStringLiteral("institutionError"));
  institutionError_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().error)));
  institutionError_->hide();
  bankName_ = new OnboardingTextField(QStringLiteral("Bank name (optional)"), QStringLiteral("e.g. First National Bank"));
  bankName_->edit()->setObjectName(QStringLiteral("bankName"));
  // After a refusal, each field's message goes once it is right.
  recheckWhileInvalid(this, [this] { validate(); });
  attachInputFormatters(bankName_->edit(), {useFormatter(kDenyControlChars), capitalizeWords()});
  // Both orders hold the same two widgets; the option only decides which of them stands directly
  // under the picker.
  if (options_.institutionErrorBelowBankName) {
    instColumn->addWidget(bankName_);
    instColumn->addWidget(institutionError_);
  } else {
    instColumn->addWidget(institutionError_);
    instColumn->addWidget(bankName_);
  }
  column->addWidget(institution);

  type_ = new AccountTypeSegmented;
  connect(type_, &AccountTypeSegmented::chosen, this, [this](const QString& v) {
    change([&](AccountChoices& c) {
      c.accountType = v;
      // Choosing checking drops the goal flag in the same edit, so a flag set under another type
      // does not stay behind and one choicesChanged covers both.
      if (v == QStringLiteral("checking")) c.isGoalAccount = false;
    });
  });
  column->addWidget(type_);

  // Not placed here: refresh() puts the slider into the slot above the Advanced row or into the
  // one inside the advanced box.
  apy_ = new ApySlider(kApyLabel, kApyHelp, kMaxApy);
  apy_->setObjectName(QStringLiteral("apySlider"));
  connect(apy_, &ApySlider::changed, this, [this](std::optional<double> v) { change([&](AccountChoices& c) { c.apy = v; }); });
  apyOutsideSlot_ = new QVBoxLayout;
  apyOutsideSlot_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(apyOutsideSlot_);

  advancedRow_ = new AdvancedToggleRow;
  // Flips advanced_ by way of setAdvancedShown(), so the box and the arrow change together.
  connect(advancedRow_, &AdvancedToggleRow::tapped, this, [this] { setAdvancedShown(!advanced_); });
  column->addWidget(advancedRow_);

  advancedBox_ = new QWidget;
  advancedBox_->setObjectName(QStringLiteral("advancedBox"));
  auto* adv = accountTightColumn(advancedBox_, 12);
  tab_ = new QCheckBox;
  tab_->setObjectName(QStringLiteral("includeInTabSwitch"));
  // toggled is also sent when code sets the box; refresh() therefore blocks it while writing.
  connect(tab_, &QCheckBox::toggled, this, [this](bool on) { change([&](AccountChoices& c) { c.includeInTab = on; }); });
  adv->addWidget(accountSwitchRow(QStringLiteral("Include in True Available Balance"), QString(), tab_));
  tier_ = new AccountTierSegmented;
  connect(tier_, &AccountTierSegmented::chosen, this,
          [this](const QString& v) { change([&](AccountChoices& c) { c.accountTier = v; }); });
  adv->addWidget(tier_);
  apyInsideSlot_ = new QVBoxLayout;
  apyInsideSlot_->setContentsMargins(0, 0, 0, 0);
  adv->addLayout(apyInsideSlot_);
  day_ = new DaySlider(QStringLiteral("Interest Statement Day (optional)"), true);
  day_->setObjectName(QStringLiteral("statementDaySlider"));
  connect(day_, &DaySlider::changed, this,
          [this](std::optional<int> d) { change([&](AccountChoices& c) { c.statementDay = d; }); });
  adv->addWidget(day_);
  notes_ = new NotesField;
  adv->addWidget(notes_);
  goal_ = new QCheckBox;
  goal_->setObjectName(QStringLiteral("goalAccountSwitch"));
  connect(goal_, &QCheckBox::toggled, this, [this](bool on) { change([&](AccountChoices& c) { c.isGoalAccount = on; }); });
  goalRow_ = accountSwitchRow(QStringLiteral("Savings Account Goal (SAG)"),
                              QStringLiteral("Balance feeds Finance Goals progress automatically."), goal_);
  goalRow_->setObjectName(QStringLiteral("goalAccountRow"));
  adv->addWidget(goalRow_);
  column->addWidget(advancedBox_);

  // Both need every control above. The picker starts with an empty list, so picker_ is already
  // valid for validateInstitution().
  rebuildPicker();
  refresh();
}

// The order is that of AccountTexts: name, balance, notes, typed bank name. The balance is given
// as it stands in the field, not as a number.
AccountTexts AccountFields::texts() const { return {name_->text(), balance_->text(), notes_->text(), bankName_->text()}; }

void AccountFields::setTexts(const AccountTexts& texts) {
  name_->setText(texts.name);
  balance_->setText(texts.balance);
  notes_->setText(texts.notes);
  bankName_->setText(texts.customInstitution);
}

// Compares the institution before choices_ is overwritten. A picker receives its selection only
// when it is built, so another institution needs a new picker, while other changes need just the
// refresh.
void AccountFields::setChoices(const AccountChoices& choices) {
  const bool pickerChanged = choices.institutionId != choices_.institutionId;
  choices_ = choices;
  if (pickerChanged) rebuildPicker();
  refresh();
}

// The selection survives a new list, because the rebuilt picker takes its id from choices_.
void AccountFields::setInstitutions(const std::vector<FinancialInstitution>& institutions) {
  institutions_ = institutions;
  rebuildPicker();
}

// The count matters only for whether the goal row is offered, which refresh() decides.
void AccountFields::setTotalAccounts(int total) {
  total_ = total;
  refresh();
}

void AccountFields::setAdvancedShown(bool shown) {
  advanced_ = shown;
  refresh();
}

bool AccountFields::apyOutside() const {
  // An unset type is displayed as checking and so keeps the slider inside.
  return options_.apyOutsideForSavings && choices_.accountType == QStringLiteral("savings");
}

// The single way for a control to alter choices_. The edit works on a copy, so old and new can be
// compared: choosing savings twice emits choicesChanged only once.
void AccountFields::change(const std::function<void(AccountChoices&)>& edit) {
  AccountChoices next = choices_;
  edit(next);
  if (next == choices_) return;
  // Stored before the signal, so a listener that reads the fields already sees the new choices.
  setChoices(next);
  Q_EMIT choicesChanged(choices_);
}

void AccountFields::rebuildPicker() {
  // This can run inside the old picker's own onChanged, through change() and setChoices(). That
  // picker has to outlive the call, because its callback still has a line to run afterwards.
  clearLayoutLater(pickerSlot_);
  InstitutionPicker::Config config;
  config.selectedId = choices_.institutionId;
  // Takes the first five institutions, or all of them if there are fewer: with three, min(5, 3)
  // keeps the end iterator inside the list.
  config.shortList.assign(institutions_.begin(), institutions_.begin() + std::min<size_t>(5, institutions_.size()));
  config.allInstitutions = institutions_;
  config.label = QStringLiteral("Institution *");
  config.otherValue = kOtherInstitution;
  config.allowNone = false;
  config.onChanged = [this](std::optional<QString> id) {
    // An empty id changes nothing; a choice once made cannot be taken back to none here.
    if (!id) return;
    change([&](AccountChoices& c) { c.institutionId = id; });
    institutionError_->hide();
  };
  auto* picker = new InstitutionPicker(std::move(config));
  picker->setObjectName(QStringLiteral("institutionPicker"));
  pickerSlot_->addWidget(picker);
  // Renewed on each rebuild, since validateInstitution() marks the picker it points to.
  picker_ = picker;
}

// Writes choices_ to all controls and may be repeated freely. Defaults are for display only: an
// unset type is shown as checking and an unset tier as primary, while choices_ keeps them unset.
void AccountFields::refresh() {
  const QString type = choices_.accountType.value_or(QStringLiteral("checking"));
  type_->setValue(type);
  bankName_->setVisible(institutionTakesTypedName(choices_.institutionId));
  QVBoxLayout* apySlot = apyOutside() ? apyOutsideSlot_ : apyInsideSlot_;
  // Moves the slider only if it is not in the right slot yet. Adding it to one layout takes it out
  // of the other, so it is the same slider in both places. With the option on, switching from
  // checking to savings lifts it above the Advanced row.
  if (apySlot->indexOf(apy_) < 0) apySlot->addWidget(apy_);
  apy_->setValue(choices_.apy);
  advancedRow_->setExpanded(advanced_);
  advancedBox_->setVisible(advanced_);
  {
    // setChecked() emits toggled like a click does; blocked, it does not lead back into change()
    // in the middle of a refresh.
    QSignalBlocker quietTab(tab_);
    QSignalBlocker quietGoal(goal_);
    tab_->setChecked(choices_.includeInTab);
    goal_->setChecked(choices_.isGoalAccount);
  }
  tier_->setValue(choices_.accountTier.value_or(QStringLiteral("primary")));
  day_->setValue(choices_.statementDay);
  // Depends on the type and on the number of accounts, so a change of either has to come through
  // here.
  goalRow_->setVisible(goalSwitchOffered(choices_.accountType, total_));
}

// Only asks whether an id is set. The message is the label's own text from the constructor, so the
// wording stands in one place.
bool AccountFields::validateInstitution() {
  const bool ok = choices_.institutionId.has_value();
  // The chips are the field its line speaks of.
  showFieldError(institutionError_, ok ? std::nullopt : std::optional<QString>(institutionError_->text()), picker_);
  return ok;
}

bool AccountFields::validate() {
  bool ok = name_->validate();
  // Each check stands to the left of &&, so it runs even after an earlier failure. With an empty
  // name and no institution both are marked at once, not one per attempt.
  ok = balance_->validate() && ok;
  ok = validateInstitution() && ok;
  ok = notes_->validate() && ok;
  return ok;
}

}  // namespace cw
