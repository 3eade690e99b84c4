/*
 * Builds the two halves of a credit card form, basic and advanced, and the month box the advanced
 * half uses. Choices such as bank, network and fee type belong to the owner: a control sends an
 * edit function through onChange_, and show() draws the resulting choices. Typed text stays in the
 * fields and moves through readTexts() and writeTexts(), where each half touches its own members
 * of CardTexts, so one object can pass through both. validate() puts messages on the fields and
 * answers whether that half passes.
 */
#include "features/onboarding/ui/step7_credit_cards/components/card_fields.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "features/onboarding/ui/shared/onboarding_text_field.h"
#include "shared/widgets/field_errors.h"
#include "shared/utils/credit_card_validators.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/card_auto_pay.h"
#include "shared/widgets/card_swatch_picker.h"
#include "shared/widgets/chip_option_picker.h"
#include "shared/widgets/day_slider.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/institution_picker.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

QVBoxLayout* cardTightColumn(QWidget* host, int spacing) {
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  return column;
}

// Starts hidden so an empty message takes no room in the column; showCardFieldError() shows and
// hides it.
QLabel* cardErrorLine(const QString& name) {
  auto* label = makeWrappedLabel(QString(), TextRole::BodySmall);
  label->setObjectName(name);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().error)));
  label->hide();
  return label;
}

// Sets the message line and the field's own error state together so they can't disagree. No
// message clears both.
void showCardFieldError(QLabel* label, const std::optional<QString>& message, QWidget* field) {
  label->setText(message.value_or(QString()));
  label->setVisible(message.has_value());
  setFieldError(field, message.value_or(QString()));
}

// Fields check only when the sheet asks, never on focus loss.
bool check(OnboardingTextField* field, const std::optional<QString>& message) { return showFieldCheck(field, message); }

// Compares with ASCII 0 to 9 rather than asking QChar::isDigit(), so digits of other scripts count
// as non-digits here.
bool notCardDigit(QChar c) { return c < u'0' || c > u'9'; }
// Looks at one character at a time, so it accepts each dot in 1.2.3; the text as a whole is judged
// by validateApr() in validate().
bool notCardAprChar(QChar c) { return notCardDigit(c) && c != u'.'; }
const CharacterFilterFormatter kCardDigitsOnly(&notCardDigit);
const CharacterFilterFormatter kCardAprChars(&notCardAprChar);

OnboardingTextField* textField(const QString& label, const QString& hint, const char* name) {
  return makeOnboardingField(label, hint, name);
}

OnboardingTextField* cardAmountField(const QString& label, const QString& hint, const char* name) {
  return makeOnboardingAmountField(label, hint, name);
}

std::optional<QString> dayText(std::optional<int> day) {
  return day ? std::optional<QString>(QString::number(*day)) : std::nullopt;
}

// The way back from dayText(), with bounds: " 7 " gives 7, while an empty text, "0", "32" and
// "abc" give no day.
std::optional<int> dayOf(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok && v >= 1 && v <= 31 ? std::optional<int>(v) : std::nullopt;
}

// Built on first use and then shared. The lower-case key is what ends up in CardChoices::network;
// the label is for display.
const std::vector<ChipOption>& networkOptions() {
  static const std::vector<ChipOption> options = [] {
    std::vector<ChipOption> list;
    for (const char* n : {"visa", "mastercard", "amex", "discover", "other"})
      list.push_back({QString::fromLatin1(n), networkChipLabel(QString::fromLatin1(n))});
    return list;
  }();
  return options;
}

}  // namespace

// Basic fields -----------------------------------------------------------------

CardBasicFields::CardBasicFields(CardChoiceEdit onChange, QWidget* parent)
    : QWidget(parent), onChange_(std::move(onChange)) {
  auto* column = cardTightColumn(this, 12);
  name_ = textField(QStringLiteral("Card name *"), QStringLiteral("e.g. Travel Rewards"), "cardName");
  name_->edit()->setMaxLength(kMaxCardNameLength);
  attachInputFormatters(name_->edit(), {useFormatter(kDenyControlChars), capitalizeWords()});
  column->addWidget(name_);

  auto* institution = new QWidget;
  auto* instColumn = cardTightColumn(institution, 6);
  pickerSlot_ = new QVBoxLayout;
  pickerSlot_->setContentsMargins(0, 0, 0, 0);
  instColumn->addLayout(pickerSlot_);
  institutionError_ = cardErrorLine(QStringLiteral("institutionError"));
  instColumn->addWidget(institutionError_);
  column->addWidget(institution);

  bankName_ = textField(QStringLiteral("Bank name *"), QStringLiteral("e.g. Navy Federal, Local Credit Union"), "bankName");
  bankName_->edit()->setMaxLength(kMaxBankNameLength);
  attachInputFormatters(bankName_->edit(), {useFormatter(kDenyControlChars), capitalizeWords()});
  column->addWidget(bankName_);

  network_ = new ChipOptionPicker(QStringLiteral("Card network *"), networkOptions(), networkOptions(), false, false);
  network_->setObjectName(QStringLiteral("networkPicker"));
  // An invalid value, meaning no selection, is ignored, so the stored network can be replaced here
  // but not emptied. networkError_ is created further down, which works because the lambda reads
  // it when the signal arrives.
  connect(network_, &ChipOptionPicker::changed, this, [this](const QVariant& v) {
    if (!v.isValid()) return;
    showCardFieldError(networkError_, std::nullopt, network_);
    // The edit captures v by reference, so onChange_ has to run it before returning and must not
    // keep it for later.
    onChange_([&](CardChoices& c) { c.network = v.toString(); });
  });
  column->addWidget(network_);
  networkError_ = cardErrorLine(QStringLiteral("networkError"));
  column->addWidget(networkError_);

  lastFour_ = textField(QStringLiteral("Last 4 digits"), QStringLiteral("1234"), "lastFour");
  lastFour_->edit()->setMaxLength(4);
  lastFour_->edit()->setInputMethodHints(Qt::ImhDigitsOnly);
  attachInputFormatters(lastFour_->edit(), {useFormatter(kCardDigitsOnly)});
  column->addWidget(lastFour_);
}

void CardBasicFields::show(const CardChoices& choices, const std::vector<FinancialInstitution>& institutions) {
  // The picker is rebuilt only when its selection or list differs from what it was built with.
  // pickerBuilt_ covers the first call, where no selection and an empty list would equal the
  // initial state and leave the slot empty.
  if (!pickerBuilt_ || shownInstId_ != choices.selectedInstId || shownInstitutions_ != institutions) {
    pickerBuilt_ = true;
    shownInstId_ = choices.selectedInstId;
    shownInstitutions_ = institutions;
    // The call can come from the old picker's own onChanged by way of the owner, so the old widget
    // must outlive this call.
    clearLayoutLater(pickerSlot_);
    InstitutionPicker::Config config;
    config.selectedId = choices.selectedInstId;
    // The short list is the first five institutions, or all of them when there are fewer: 8 give
    // 5, 3 give 3. Without the min the end iterator would run past the list.
    config.shortList.assign(institutions.begin(), institutions.begin() + std::min<size_t>(5, institutions.size()));
    config.allInstitutions = institutions;
    config.label = QStringLiteral("Issuing bank *");
    config.otherValue = kOtherBank;
    config.allowNone = false;
    // An empty id is ignored, in line with allowNone being off. A real one clears the error on the
    // whole group before the owner hears of it.
    config.onChanged = [this](std::optional<QString> id) {
      if (!id) return;
      showCardFieldError(institutionError_, std::nullopt, institutionError_->parentWidget());
      onChange_([&](CardChoices& c) { c.selectedInstId = id; });
    };
    auto* picker = new InstitutionPicker(std::move(config));
    picker->setObjectName(QStringLiteral("institutionPicker"));
    pickerSlot_->addWidget(picker);
  }
  // With no bank chosen the comparison is false, so the free-text name shows only for the "other"
  // entry.
  bankName_->setVisible(choices.selectedInstId == kOtherBank);
  network_->setSelected(choices.network);
}

void CardBasicFields::readTexts(CardTexts& t) const {
  t.name = name_->text();
  t.customBank = bankName_->text();
  t.lastFour = lastFour_->text();
}

void CardBasicFields::writeTexts(const CardTexts& t) {
  name_->setText(t.name);
  bankName_->setText(t.customBank);
  lastFour_->setText(t.lastFour);
}

// Each check stands to the left of "&& ok" so that it runs even after an earlier failure and all
// messages appear together. With ok on the left, a bad card name would keep the later fields from
// being checked.
bool CardBasicFields::validate(const CardChoices& c) {
  bool ok = check(name_, validateCardName(name_->text()));
  const std::optional<QString> bank =
      c.selectedInstId ? std::nullopt : std::optional<QString>(QStringLiteral("Select an issuing bank"));
  // The issuing bank's chips and their error line stand in one group.
  showCardFieldError(institutionError_, bank, institutionError_->parentWidget());
  ok = !bank && ok;
  // For a listed bank the name field is hidden, so its text is not checked and an old message is
  // removed; otherwise an unseen field could block the form.
  if (c.selectedInstId == kOtherBank) ok = check(bankName_, validateBankName(bankName_->text())) && ok;
  else bankName_->clearError();
  const std::optional<QString> network =
      c.network.isEmpty() ? std::optional<QString>(QStringLiteral("Select a network")) : std::nullopt;
  showCardFieldError(networkError_, network, network_);
  ok = !network && ok;
  return check(lastFour_, validateCardLastFour(lastFour_->text())) && ok;
}

// Fee month --------------------------------------------------------------------

FeeMonthBox::FeeMonthBox(QWidget* parent) : QComboBox(parent) {
  setObjectName(QStringLiteral("feeMonth"));
  setAccessibleName(QStringLiteral("Fee month"));
  addItem(QStringLiteral("Select month"));
  // The prompt sits at index 0, so each month's index equals its number: January is 1 and December
  // 12. setMonth() and month() rely on this, so nothing may be inserted before or between the
  // months. Names are English whatever the system locale.
  for (int m = 1; m <= 12; ++m) addItem(QLocale(QLocale::English).standaloneMonthName(m), m);
  // activated comes from the user's choice and not from setCurrentIndex(), so setMonth() does not
  // report itself as a choice.
  connect(this, &QComboBox::activated, this, [this] { Q_EMIT monthChosen(month()); });
}

// Shows a month without emitting signals. No month or one outside 1 to 12, such as 13, selects the
// prompt.
void FeeMonthBox::setMonth(std::optional<int> month) {
  QSignalBlocker quiet(this);
  setCurrentIndex(month && *month >= 1 && *month <= 12 ? *month : 0);
}

std::optional<int> FeeMonthBox::month() const {
  return currentIndex() > 0 ? std::optional<int>(currentIndex()) : std::nullopt;
}

// Opening the box with no month set picks January and reports it before the list appears. Closing
// the list without a further choice therefore leaves month 1 chosen.
void FeeMonthBox::showPopup() {
  if (!month()) {
    setMonth(1);
    Q_EMIT monthChosen(1);
  }
  QComboBox::showPopup();
}

// Advanced fields --------------------------------------------------------------

CardAdvancedFields::CardAdvancedFields(CardChoiceEdit onChange, QWidget* parent)
    : QWidget(parent), onChange_(std::move(onChange)) {
  auto* column = cardTightColumn(this, 12);
  apr_ = textField(QStringLiteral("APR (optional)"), QStringLiteral("24.99"), "apr");
  apr_->edit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  setLineEditSuffix(apr_->edit(), QStringLiteral("%"));
  attachInputFormatters(apr_->edit(), {useFormatter(kCardAprChars)});
  column->addWidget(apr_);

  feeType_ = new SegmentedButton({{QStringLiteral("none"), QStringLiteral("No fee"), std::nullopt},
                                  {QStringLiteral("monthly"), QStringLiteral("Monthly"), std::nullopt},
                                  {QStringLiteral("annual"), QStringLiteral("Annual"), std::nullopt}});
  feeType_->setObjectName(QStringLiteral("feeType"));
  // applyFeeType() gets the texts along with the choices, so they are read first and written back
  // afterwards. This needs onChange_ to run the edit before it returns, as texts is a local
  // captured by reference. The basic members stay blank in this object, which does no harm because
  // writeTexts() here ignores them.
  connect(feeType_, &SegmentedButton::chosen, this, [this](const QString& type) {
    CardTexts texts;
    readTexts(texts);
    onChange_([&](CardChoices& c) { applyFeeType(c, texts, type); });
    writeTexts(texts);
  });
  column->addWidget(feeType_);

  feeBox_ = new QWidget;
  auto* fee = cardTightColumn(feeBox_, 8);
  // Created without a label because the wording depends on the fee type; show() fills it in.
  fee_ = cardAmountField(QString(), QStringLiteral("95.00"), "feeAmount");
  connect(fee_->edit(), &QLineEdit::textChanged, this, &CardAdvancedFields::refreshFeeHelper);
  fee->addWidget(fee_);
  monthBox_ = new QWidget;
  auto* month = cardTightColumn(monthBox_, 4);
  month->addWidget(makeLabel(QStringLiteral("Month the annual fee is charged"), TextRole::BodySmall, true));
  feeMonth_ = new FeeMonthBox;
  feeMonth_->setPlaceholderText(QStringLiteral("Select month"));
  connect(feeMonth_, &FeeMonthBox::monthChosen, this, [this](std::optional<int> m) {
    feeMonthField_->setErrorText({});
    onChange_([&](CardChoices& c) { c.feeMonth = m; });
  });
  feeMonthField_ = selectFieldDecoration(feeMonth_, QStringLiteral("Fee month"));
  month->addWidget(feeMonthField_);
  fee->addWidget(monthBox_);
  // Makes the monthly and the annual slider with one shared handler. A move on either sets
  // feeDayText_ and both sliders, so day 15 picked for a monthly fee is still 15 after a switch to
  // annual.
  const auto feeDaySlider = [this](const QString& label, const char* name) {
    auto* slider = new DaySlider(label, true);
    slider->setObjectName(QLatin1String(name));
    connect(slider, &DaySlider::changed, this, [this](std::optional<int> d) {
      feeDayText_ = dayText(d).value_or(QString());
      feeDayMonthly_->setValue(d);
      feeDayAnnual_->setValue(d);
    });
    return slider;
  };
  feeDayMonthly_ = feeDaySlider(QStringLiteral("Day of month fee is charged"), "feeDayMonthly");
  feeDayAnnual_ = feeDaySlider(QStringLiteral("Day of month fee is charged (within the selected month)"), "feeDayAnnual");
  fee->addWidget(feeDayMonthly_);
  fee->addWidget(feeDayAnnual_);
  column->addWidget(feeBox_);

  column->addWidget(makeLabel(QStringLiteral("What you currently owe on this card"), TextRole::BodySmall, true));
  opening_ = cardAmountField(QStringLiteral("Current balance (optional)"), QStringLiteral("0.00"), "openingBalance");
  column->addWidget(opening_);
  limit_ = cardAmountField(QStringLiteral("Credit limit - max (optional)"), QStringLiteral("0.00"), "creditLimit");
  column->addWidget(limit_);
  dueDay_ = new DaySlider(QStringLiteral("Payment due day"), true);
  dueDay_->setObjectName(QStringLiteral("dueDaySlider"));
  // The text in dueDayText_ is what readTexts() hands out; the slider is set to the same day. No
  // day is stored as an empty text.
  connect(dueDay_, &DaySlider::changed, this, [this](std::optional<int> d) {
    dueDayText_ = dayText(d).value_or(QString());
    dueDay_->setValue(d);
  });
  column->addWidget(dueDay_);
  column->addWidget(makeLabel(QStringLiteral("Warn me when my balance exceeds this amount"), TextRole::BodySmall, true));
  alert_ =
      cardAmountField(QStringLiteral("Spending alert threshold (optional)"), QStringLiteral("0.00"), "spendingAlert");
  column->addWidget(alert_);

  autoPay_ = new CardAutoPay(QStringLiteral("none"));
  connect(autoPay_, &CardAutoPay::modeChosen, this,
          [this](const QString& mode) { onChange_([&](CardChoices& c) { c.autoPayType = mode; }); });
  column->addWidget(autoPay_);

  reminder_ = textField(QStringLiteral("Reminder days before due (optional)"), QStringLiteral("1-14  (default: 3)"),
                        "reminderDays");
  // Two digits still allow values like 99, so the range is left to validateReminderDays() in
  // validate().
  reminder_->edit()->setMaxLength(2);
  reminder_->edit()->setInputMethodHints(Qt::ImhDigitsOnly);
  attachInputFormatters(reminder_->edit(), {useFormatter(kCardDigitsOnly)});
  column->addWidget(reminder_);

  column->addWidget(makeLabel(QStringLiteral("Card color (optional)"), TextRole::BodySmall, true));
  swatches_ = new CardSwatchPicker;
  // An empty value is passed on as it is and leaves the card without a colour.
  connect(swatches_, &CardSwatchPicker::chosen, this,
          [this](std::optional<QString> hex) { onChange_([&](CardChoices& c) { c.cardColor = hex; }); });
  column->addWidget(swatches_);
}

// Follows the type last given to show(). With no fee it answers the monthly slider, though that
// one is then hidden.
DaySlider* CardAdvancedFields::feeDaySlider() const {
  return feeTypeShown_ == QStringLiteral("annual") ? feeDayAnnual_ : feeDayMonthly_;
}

void CardAdvancedFields::show(const CardChoices& c) {
  // Must be set before refreshFeeHelper() at the end, which reads the type from this member.
  feeTypeShown_ = c.feeType;
  feeType_->setSelected(c.feeType);
  const bool monthly = c.feeType == QStringLiteral("monthly");
  const bool annual = c.feeType == QStringLiteral("annual");
  feeBox_->setVisible(monthly || annual);
  // The heading is reached as the first QLabel found inside the field, so this depends on how the
  // field is put together: a label placed ahead of it would receive the text instead.
  fee_->findChild<QLabel*>()->setText(monthly ? QStringLiteral("Monthly fee amount (optional)")
                                              : QStringLiteral("Annual fee amount (optional)"));
  monthBox_->setVisible(annual);
  feeMonth_->setMonth(c.feeMonth);
  feeDayMonthly_->setVisible(monthly);
  feeDayAnnual_->setVisible(annual);
  autoPay_->setMode(c.autoPayType);
  swatches_->setSelected(c.cardColor);
  // The helper text depends on the fee type as well as the amount, so it is worked out again even
  // though no amount was typed.
  refreshFeeHelper();
}

void CardAdvancedFields::refreshFeeHelper() {
  fee_->setHelperText(feeHelperText(fee_->text(), feeTypeShown_).value_or(QString()));
}

void CardAdvancedFields::readTexts(CardTexts& t) const {
  t.apr = apr_->text();
  t.fee = fee_->text();
  // The days come from the stored texts and not from the sliders, whose handlers and writeTexts()
  // keep these members up to date.
  t.feeDay = feeDayText_;
  t.openingBalance = opening_->text();
  t.creditLimit = limit_->text();
  t.dueDay = dueDayText_;
  t.spendingAlert = alert_->text();
  t.autoPayAmount = autoPay_->amountField()->text();
  t.reminderDays = reminder_->text();
}

// Day texts are stored as given, while the sliders get the parsed day: "15" shows 15, and an empty
// text shows no day.
void CardAdvancedFields::writeTexts(const CardTexts& t) {
  apr_->setText(t.apr);
  fee_->setText(t.fee);
  feeDayText_ = t.feeDay;
  feeDayMonthly_->setValue(dayOf(t.feeDay));
  feeDayAnnual_->setValue(dayOf(t.feeDay));
  opening_->setText(t.openingBalance);
  limit_->setText(t.creditLimit);
  dueDayText_ = t.dueDay;
  dueDay_->setValue(dayOf(t.dueDay));
  alert_->setText(t.spendingAlert);
  autoPay_->amountField()->setText(t.autoPayAmount);
  reminder_->setText(t.reminderDays);
  refreshFeeHelper();
}

// Runs every check even after a failure, by the same order of operands as in the basic half. For
// an annual fee without a month, ok turns false at the month and the balance, alert, auto-pay and
// reminder checks still show their messages.
bool CardAdvancedFields::validate(const CardChoices& c) {
  bool ok = check(apr_, validateApr(apr_->text()));
  // With no fee the amount is hidden, so a leftover text is not checked and its message is
  // cleared.
  if (c.feeType != QStringLiteral("none")) ok = check(fee_, validateFee(fee_->text())) && ok;
  else fee_->clearError();
  // The month is required for an annual fee alone. For other types the error text is set to empty,
  // which removes a message from an earlier check.
  const bool monthMissing = c.feeType == QStringLiteral("annual") && !c.feeMonth;
  feeMonthField_->setErrorText(monthMissing ? QStringLiteral("Select the month the fee is charged") : QString());
  ok = !monthMissing && ok;
  ok = check(opening_, validateFee(opening_->text())) && ok;
  // The alert is checked against the credit limit as typed now, so changing either field can
  // change the result.
  ok = check(alert_, validateSpendingAlert(alert_->text(), limit_->text())) && ok;
  // The auto-pay control answers with a problem rather than a pass, hence the negation. It comes
  // first so its own message is updated in any case.
  ok = !autoPay_->validate() && ok;
  return check(reminder_, validateReminderDays(reminder_->text())) && ok;
}

}  // namespace cw
