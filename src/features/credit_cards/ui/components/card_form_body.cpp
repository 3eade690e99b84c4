#include "features/accounts/bank_account_form_logic.h"
#include "core/utils/currency_formatter.h"
#include "features/credit_cards/ui/components/card_form_body.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/credit_cards/ui/components/card_components.h"
#include "features/credit_cards/ui/components/reward_rate_rows.h"
#include "shared/utils/credit_card_validators.h"
#include "core/utils/reward_rate_format.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/apy_slider.h"
#include "shared/widgets/card_auto_pay.h"
#include "shared/widgets/card_swatch_picker.h"
#include "shared/widgets/day_slider.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/institution_picker.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kMaxNameLength = 128;

bool cardFormNotDigit(QChar c) { return !c.isDigit(); }
constinit const CharacterFilterFormatter kCardFormDigitsOnly(cardFormNotDigit);

const std::vector<std::pair<QString, QString>>& networks() {
  static const std::vector<std::pair<QString, QString>> list{
      {QStringLiteral("visa"), QStringLiteral("Visa")},
      {QStringLiteral("mastercard"), QStringLiteral("Mastercard")},
      {QStringLiteral("amex"), QStringLiteral("American Express")},
      {QStringLiteral("discover"), QStringLiteral("Discover")},
      {QStringLiteral("other"), QStringLiteral("Other")}};
  return list;
}

QLineEdit* makeCardFormLine(const char* name, const QString& hint = {}, int maxLength = 0) {
  auto* e = new QLineEdit;
  e->setObjectName(QLatin1String(name));
  e->setPlaceholderText(hint);
  if (maxLength > 0) e->setMaxLength(maxLength);
  return e;
}

QLineEdit* makeCardMoneyLine(const char* name, const QString& hint = {}) {
  QLineEdit* e = makeCardFormLine(name, hint);
  e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  setLineEditPrefix(e, QStringLiteral("$"));
  attachInputFormatters(e, {useFormatter(ThousandsInputFormatter(false))});
  return e;
}

QString errorOrEmpty(const std::optional<QString>& e) { return e.value_or(QString()); }

}  // namespace

// ReminderSlider ---------------------------------------------------------------

ReminderSlider::ReminderSlider(int days, QWidget* parent)
    : SliderField(QStringLiteral("Payment Reminder"), parent), days_(days) {
  setObjectName(QStringLiteral("ReminderSlider"));
  slider()->setRange(1, 14);
  slider()->setSingleStep(1);
  slider()->setPageStep(1);
  text_ = makeLabel(QString(), TextRole::LabelLarge);
  text_->setObjectName(QStringLiteral("reminderText"));
  headerTrailing()->addWidget(text_);
  setDays(days);
}

QString ReminderSlider::daysText(int days) { return pluralCount(days, QStringLiteral("day")) + QStringLiteral(" before due"); }

void ReminderSlider::setDays(int days) {
  days_ = days;
  text_->setText(daysText(days));
  setPosition(days);
  setValueLabel(daysText(days));
}

void ReminderSlider::onMoved(int position) { Q_EMIT changed(position); }

// PendingRateTile ---------------------------------------------------------------

PendingRateTile::PendingRateTile(const PendingRewardRate& rate, std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("PendingRateTile"));
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 4, 0, 4);
  h->setSpacing(12);
  QLabel* badge = makeRateBadge(rewardBadgeText(rate.rewardPercent, rate.rewardUnit), true);
  badge->setObjectName(QStringLiteral("pendingRateBadge"));
  badge->setFixedSize(52, 44);
  badge->setAlignment(Qt::AlignCenter);
  h->addWidget(badge);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* title = makeLabel(rate.label, TextRole::BodyLarge);
  title->setObjectName(QStringLiteral("pendingRateLabel"));
  texts->addWidget(title);
  if (rate.notes && !rate.notes->isEmpty()) {
    auto* note = new ElidedLabel(*rate.notes);
    setTextRole(note, TextRole::BodySmall);
    setMutedText(note, true);
    texts->addWidget(note);
  }
  h->addLayout(texts, 1);
  QToolButton* remove = makeIconButton(MaterialIcon::Close, QStringLiteral("Remove"), true);
  remove->setObjectName(QStringLiteral("removePendingRate"));
  connect(remove, &QToolButton::clicked, this, [cb = std::move(onRemove)] {
    if (cb) cb();
  });
  h->addWidget(remove);
}

// CardFormBody ---------------------------------------------------------------

CardFormBody::CardFormBody(Mode mode, CardFormBodyCallbacks callbacks, QWidget* parent)
    : QWidget(parent), mode_(std::move(mode)), cb_(std::move(callbacks)) {
  setObjectName(QStringLiteral("CardFormBody"));
  const ColorScheme& c = appColors();
  auto* form = new QVBoxLayout(this);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(16);

  name_ = makeCardFormLine("cardName", QStringLiteral("e.g. Sapphire Preferred"), kMaxNameLength);
  attachInputFormatters(name_, {useFormatter(kDenyControlChars)});
  nameBox_ = new DecoratedField(name_, QStringLiteral("Card Name *"));
  form->addWidget(nameBox_);

  // The issuer's chips and the line that says one is missing: one field.
  issuerGroup_ = new QWidget;
  issuerGroup_->setObjectName(QStringLiteral("issuerGroup"));
  auto* issuerColumn = new QVBoxLayout(issuerGroup_);
  issuerColumn->setContentsMargins(0, 0, 0, 0);
  issuerColumn->setSpacing(4);
  institutionSlot_ = new QVBoxLayout;
  institutionSlot_->setContentsMargins(0, 0, 0, 0);
  issuerColumn->addLayout(institutionSlot_);
  issuerError_ = makeLabel(QString(), TextRole::BodySmall);
  issuerError_->setObjectName(QStringLiteral("issuerError"));
  issuerError_->setProperty("errorText", true);
  issuerError_->hide();
  issuerColumn->addWidget(issuerError_);
  form->addWidget(issuerGroup_);

  customIssuer_ = makeCardFormLine("customIssuer", QStringLiteral("e.g. First National Bank, Bilt"), kMaxNameLength);
  attachInputFormatters(customIssuer_, {useFormatter(kDenyControlChars), capitalizeWords()});
  customIssuerBox_ = new DecoratedField(customIssuer_, QStringLiteral("Issuer name (optional)"));
  form->addWidget(customIssuerBox_);

  auto* idRow = new QHBoxLayout;
  idRow->setSpacing(12);
  lastFour_ = makeCardFormLine("lastFour", QStringLiteral("1234"), 4);
  lastFour_->setInputMethodHints(Qt::ImhDigitsOnly);
  attachInputFormatters(lastFour_, {useFormatter(kCardFormDigitsOnly)});
  lastFourBox_ = new DecoratedField(lastFour_, QStringLiteral("Last 4 Digits"));
  idRow->addWidget(lastFourBox_, 1);
  network_ = new QComboBox;
  network_->setObjectName(QStringLiteral("cardNetwork"));
  network_->setPlaceholderText(QStringLiteral("Select network"));
  for (const auto& [value, label] : networks()) network_->addItem(label, value);
  network_->setCurrentIndex(-1);
  connect(network_, &QComboBox::activated, this, [this](int index) {
    if (updating_ || !cb_.networkChanged) return;
    cb_.networkChanged(index < 0 ? std::nullopt : std::optional<QString>(network_->itemData(index).toString()));
  });
  networkField_ = selectFieldDecoration(network_, QStringLiteral("Network *"));
  idRow->addWidget(networkField_, 1);
  form->addLayout(idRow);

  apr_ = new ApySlider(QStringLiteral("APR % (optional)"),
                       QStringLiteral("Annual Percentage Rate -- used to calculate interest charges."), 60);
  apr_->setObjectName(QStringLiteral("aprSlider"));
  connect(apr_, &ApySlider::changed, this, [this](std::optional<double> v) {
    if (cb_.aprChanged) cb_.aprChanged(v);
  });
  form->addWidget(apr_);

  auto* limitRow = new QHBoxLayout;
  limitRow->setSpacing(12);
  limit_ = makeCardMoneyLine("creditLimit");
  limitBox_ = new DecoratedField(limit_, QStringLiteral("Credit Limit"));
  alert_ = makeCardMoneyLine("alertThreshold");
  alertBox_ = new DecoratedField(alert_, QStringLiteral("Alert Threshold"));
  limitRow->addWidget(limitBox_, 1);
  limitRow->addWidget(alertBox_, 1);
  form->addLayout(limitRow);

  // What the card owes now, for a caller that builds the card later.
  balanceOwed_ = makeCardMoneyLine("balanceOwed");
  auto* owedBox = new DecoratedField(balanceOwed_, QStringLiteral("Balance owed (optional)"));
  owedBox->setObjectName(QStringLiteral("balanceOwedField"));
  form->addWidget(owedBox);
  owedBox->setVisible(mode_.askBalanceOwed);

  budget_ = makeCardMoneyLine("monthlyBudget");
  auto* budgetBox = new DecoratedField(budget_, QStringLiteral("Monthly card budget (optional)"));
  budgetBox->setHelperText(QStringLiteral("The most you want to put on this card each month."));
  form->addWidget(budgetBox);

  dueDay_ = new DaySlider(QStringLiteral("Payment due day (optional)"), true);
  dueDay_->setObjectName(QStringLiteral("dueDaySlider"));
  connect(dueDay_, &DaySlider::changed, this, [this](std::optional<int> d) {
    if (cb_.dueDayChanged) cb_.dueDayChanged(d);
  });
  form->addWidget(dueDay_);
  statementDay_ = new DaySlider(QStringLiteral("Statement closing day (optional)"), true);
  statementDay_->setObjectName(QStringLiteral("statementDaySlider"));
  connect(statementDay_, &DaySlider::changed, this, [this](std::optional<int> d) {
    if (cb_.statementDayChanged) cb_.statementDayChanged(d);
  });
  form->addWidget(statementDay_);

  swatches_ = new CardSwatchPicker;
  connect(swatches_, &CardSwatchPicker::chosen, this, [this](std::optional<QString> hex) {
    if (cb_.colorChanged) cb_.colorChanged(hex);
  });
  form->addWidget(swatches_);

  if (mode_.showAsEdit && mode_.card)
    form->addWidget(new KnownRewardsSection(*mode_.card, [this] {
      if (cb_.editRewards) cb_.editRewards();
    }));

  // Advanced options.
  auto* toggle = new ClickableRow;
  toggle->setObjectName(QStringLiteral("advancedToggle"));
  auto* toggleRow = new QHBoxLayout(toggle);
  toggleRow->setContentsMargins(0, 6, 0, 6);
  toggleRow->addWidget(makeBoldLabel(QStringLiteral("Advanced options"), TextRole::TitleSmall), 1);
  advancedArrow_ = new QLabel;
  toggleRow->addWidget(advancedArrow_);
  connect(toggle, &ClickableRow::clicked, this, [this] {
    if (cb_.toggleAdvanced) cb_.toggleAdvanced();
  });
  form->addWidget(toggle);

  advanced_ = new QWidget;
  advanced_->setObjectName(QStringLiteral("advancedOptions"));
  auto* adv = new QVBoxLayout(advanced_);
  adv->setContentsMargins(0, 0, 0, 0);
  adv->setSpacing(14);
  adv->addWidget(makeDivider());
  feeTypes_ = new SegmentedButton({{QStringLiteral("none"), QStringLiteral("No fee"), std::nullopt},
                                   {QStringLiteral("monthly"), QStringLiteral("Monthly fee"), std::nullopt},
                                   {QStringLiteral("annual"), QStringLiteral("Annual fee"), std::nullopt}});
  feeTypes_->setObjectName(QStringLiteral("feeTypes"));
  connect(feeTypes_, &SegmentedButton::chosen, this, [this](const QString& type) {
    if (cb_.feeTypeChanged) cb_.feeTypeChanged(type);
  });
  adv->addWidget(feeTypes_);
  fee_ = makeCardMoneyLine("feeAmount", QStringLiteral("95.00"));
  feeBox_ = new DecoratedField(fee_, QStringLiteral("Annual fee (optional)"));
  connect(fee_, &QLineEdit::textChanged, this, [this] { updateFeeHelper(); });
  adv->addWidget(feeBox_);
  monthlyFeeDay_ = new DaySlider(QStringLiteral("Day of month fee is charged"), true);
  monthlyFeeDay_->setObjectName(QStringLiteral("monthlyFeeDay"));
  connect(monthlyFeeDay_, &DaySlider::changed, this, [this](std::optional<int> d) {
    if (cb_.feeDayChanged) cb_.feeDayChanged(d);
  });
  adv->addWidget(monthlyFeeDay_);

  annualBox_ = new QWidget;
  auto* annual = new QVBoxLayout(annualBox_);
  annual->setContentsMargins(0, 0, 0, 0);
  annual->setSpacing(6);
  feeMonth_ = new QComboBox;
  feeMonth_->setObjectName(QStringLiteral("feeMonth"));
  feeMonth_->addItem(QStringLiteral("Not set"), 0);
  for (int m = 1; m <= 12; ++m) feeMonth_->addItem(QLocale(QLocale::English).standaloneMonthName(m), m);
  connect(feeMonth_, &QComboBox::activated, this, [this](int index) {
    if (updating_ || !cb_.feeMonthChanged) return;
    const int month = feeMonth_->itemData(index).toInt();
    cb_.feeMonthChanged(month == 0 ? std::nullopt : std::optional<int>(month));
  });
  annual->addWidget(selectFieldDecoration(feeMonth_, QStringLiteral("Month billed (optional)")));
  annualDayBox_ = new QWidget;
  auto* dayCol = new QVBoxLayout(annualDayBox_);
  dayCol->setContentsMargins(0, 0, 0, 0);
  annualDayText_ = makeLabel(QString(), TextRole::BodyMedium);
  annualDayText_->setObjectName(QStringLiteral("annualFeeDayText"));
  dayCol->addWidget(annualDayText_);
  annualDay_ = new QSlider(Qt::Horizontal);
  annualDay_->setObjectName(QStringLiteral("annualFeeDay"));
  annualDay_->setRange(1, 31);
  connect(annualDay_, &QSlider::valueChanged, this, [this](int day) {
    if (!updating_ && cb_.feeDayChanged) cb_.feeDayChanged(day);
  });
  dayCol->addWidget(annualDay_);
  annual->addWidget(annualDayBox_);
  adv->addWidget(annualBox_);

  fixedAutoPay_ = makeCardMoneyLine("fixedAutoPay");
  autoPay_ = new CardAutoPay(QStringLiteral("none"), fixedAutoPay_);
  connect(autoPay_, &CardAutoPay::modeChosen, this, [this](const QString& chosen) {
    if (cb_.autoPayTypeChanged) cb_.autoPayTypeChanged(chosen);
  });
  adv->addWidget(autoPay_);
  reminder_ = new ReminderSlider(kCardReminderDefaultDays);
  connect(reminder_, &ReminderSlider::changed, this, [this](int days) {
    if (cb_.reminderDaysChanged) cb_.reminderDaysChanged(days);
  });
  adv->addWidget(reminder_);
  form->addWidget(advanced_);

  // Reward rates of a card not saved yet.
  ratesBlock_ = new QWidget;
  ratesBlock_->setObjectName(QStringLiteral("pendingRatesBlock"));
  auto* rates = new QVBoxLayout(ratesBlock_);
  rates->setContentsMargins(0, 0, 0, 0);
  rates->setSpacing(6);
  rates->addWidget(makeDivider());
  auto* ratesHead = new QHBoxLayout;
  ratesHead->addWidget(makeBoldLabel(QStringLiteral("Reward Rates"), TextRole::TitleSmall), 1);
  ratesButton_ = makeButton(QStringLiteral("Add"), ButtonVariant::Text);
  ratesButton_->setObjectName(QStringLiteral("managePendingRates"));
  connect(ratesButton_, &QPushButton::clicked, this, [this] {
    if (cb_.managePendingRates) cb_.managePendingRates();
  });
  ratesHead->addWidget(ratesButton_);
  rates->addLayout(ratesHead);
  ratesList_ = new QVBoxLayout;
  ratesList_->setContentsMargins(0, 0, 0, 0);
  rates->addLayout(ratesList_);
  form->addWidget(ratesBlock_);
  ratesBlock_->setVisible(!mode_.showAsEdit || mode_.configuring);

  auto* submitRow = new QHBoxLayout;
  submit_ = makeButton(mode_.showAsEdit ? QStringLiteral("Save") : QStringLiteral("Add Card"), ButtonVariant::Filled);
  submit_->setObjectName(QStringLiteral("saveCard"));
  submit_->setMinimumHeight(44);
  connect(submit_, &QPushButton::clicked, this, [this] {
    if (cb_.save) cb_.save();
  });
  spinner_ = new BusySpinner(18, c.primary);
  spinner_->hide();
  submitRow->addWidget(submit_, 1);
  submitRow->addWidget(spinner_);
  form->addLayout(submitRow);
  QPushButton* learn = makeButton(QStringLiteral("Learn about credit card interest"), ButtonVariant::Text);
  learn->setObjectName(QStringLiteral("learnInterest"));
  connect(learn, &QPushButton::clicked, this, [this] {
    if (cb_.learnInterest) cb_.learnInterest();
  });
  form->addWidget(learn, 0, Qt::AlignHCenter);
  // After a refusal, each field's message goes once it is right.
  recheckWhileInvalid(this, [this] { validate(); });
}

void CardFormBody::show(const CardFormBodyState& s) {
  updating_ = true;
  const CardFormInput& in = s.input;
  const ColorScheme& c = appColors();
  rebuildInstitutions(s);
  customIssuerBox_->setVisible(in.institutionId == QLatin1String(kLocalBankInstitutionId));
  int networkIndex = -1;
  for (int i = 0; i < network_->count(); ++i)
    if (in.cardNetwork && network_->itemData(i).toString() == *in.cardNetwork) networkIndex = i;
  network_->setCurrentIndex(networkIndex);
  apr_->setValue(in.aprPercent);
  dueDay_->setValue(in.dueDay);
  statementDay_->setValue(in.statementDay);
  swatches_->setSelected(in.cardColor);

  showAdvanced_ = s.showAdvanced;
  advancedArrow_->setPixmap(
      materialPixmap(s.showAdvanced ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore, 22, c.onSurfaceVariant));
  advanced_->setVisible(s.showAdvanced);
  feeType_ = in.feeType;
  feeTypes_->setSelected(in.feeType);
  const bool monthly = in.feeType == QLatin1String("monthly");
  const bool annual = in.feeType == QLatin1String("annual");
  feeBox_->setVisible(monthly || annual);
  for (QLabel* label : feeBox_->findChildren<QLabel*>())
    if (label->text().endsWith(QStringLiteral(" fee (optional)")))
      label->setText(monthly ? QStringLiteral("Monthly fee (optional)") : QStringLiteral("Annual fee (optional)"));
  updateFeeHelper();
  monthlyFeeDay_->setVisible(monthly);
  monthlyFeeDay_->setValue(in.feeDay);
  annualBox_->setVisible(annual);
  feeMonth_->setCurrentIndex(in.feeMonth ? *in.feeMonth : 0);
  annualDayBox_->setVisible(annual && in.feeMonth.has_value());
  annualDayText_->setText(QStringLiteral("Day of month: ") + QString::number(in.feeDay.value_or(1)));
  annualDay_->setValue(in.feeDay.value_or(1));
  autoPay_->setMode(in.autoPayType);
  reminder_->setDays(in.reminderDays);

  rebuildPendingRates(s);
  submit_->setEnabled(!s.saving);
  spinner_->setVisible(s.saving);
  updating_ = false;
}

void CardFormBody::rebuildInstitutions(const CardFormBodyState& s) {
  clearLayoutLater(institutionSlot_);
  InstitutionPicker::Config config;
  config.selectedId = s.input.institutionId;
  config.shortList = s.recentInstitutions;
  config.allInstitutions = s.institutions;
  config.label = QStringLiteral("Issuer *");
  config.allowNone = true;
  config.onChanged = [this](std::optional<QString> id) {
    if (id) showIssuerError({});
    if (cb_.institutionChanged) cb_.institutionChanged(id);
  };
  auto* picker = new InstitutionPicker(config);
  picker->setObjectName(QStringLiteral("issuerPicker"));
  institutionSlot_->addWidget(picker);
}

void CardFormBody::rebuildPendingRates(const CardFormBodyState& s) {
  ratesButton_->setText(s.pendingRates.empty() ? QStringLiteral("Add") : QStringLiteral("Manage"));
  ratesButton_->setIcon(materialIcon(s.pendingRates.empty() ? MaterialIcon::Add : MaterialIcon::Edit, appColors().primary));
  clearLayoutLater(ratesList_);
  if (s.pendingRates.empty()) {
    QLabel* none = makeLabel(QStringLiteral("No reward rates added yet."), TextRole::BodySmall, true);
    none->setObjectName(QStringLiteral("noPendingRates"));
    ratesList_->addWidget(none);
    return;
  }
  for (int i = 0; i < int(s.pendingRates.size()); ++i)
    ratesList_->addWidget(new PendingRateTile(s.pendingRates[size_t(i)], [this, i] {
      if (cb_.removePendingRate) cb_.removePendingRate(i);
    }));
}

void CardFormBody::updateFeeHelper() {
  feeBox_->setHelperText(feeHelperText(fee_->text(), feeType_).value_or(QString()));
}

QString CardFormBody::feeHelperShown() const {
  for (QLabel* label : feeBox_->findChildren<QLabel*>())
    if (label->text().startsWith(QStringLiteral("= $")) && !label->isHidden()) return label->text();
  return {};
}

bool CardFormBody::validate() {
  const auto nameError = validateCardName(name_->text());
  const auto lastFourError = validateCardLastFour(lastFour_->text());
  const auto networkError = !mode_.configuring && network_->currentIndex() < 0
                                ? std::optional<QString>(QStringLiteral("Select a network"))
                                : std::nullopt;
  const auto alertError = validateSpendingAlert(alert_->text(), limit_->text());
  const bool feeShown = showAdvanced_ && feeType_ != QLatin1String("none");
  const auto feeError = feeShown ? validateFee(fee_->text()) : std::nullopt;
  const auto autoPayError = showAdvanced_ ? autoPay_->validate() : std::nullopt;
  nameBox_->setErrorText(errorOrEmpty(nameError));
  lastFourBox_->setErrorText(errorOrEmpty(lastFourError));
  networkField_->setErrorText(errorOrEmpty(networkError));
  alertBox_->setErrorText(errorOrEmpty(alertError));
  feeBox_->setErrorText(errorOrEmpty(feeError));
  return !nameError && !lastFourError && !networkError && !alertError && !feeError && !autoPayError;
}

void CardFormBody::showIssuerError(const QString& message) {
  issuerError_->setText(message);
  issuerError_->setVisible(!message.isEmpty());
  setFieldError(issuerGroup_, message);
}

QString CardFormBody::fieldError(const QString& field) const {
  if (field == u"name") return nameBox_->errorText();
  if (field == u"lastFour") return lastFourBox_->errorText();
  if (field == u"network") return networkField_->errorText();
  if (field == u"alert") return alertBox_->errorText();
  if (field == u"fee") return feeBox_->errorText();
  return {};
}

void CardFormBody::readTexts(CardFormInput& in) const {
  in.name = name_->text();
  in.lastFour = lastFour_->text();
  in.customIssuer = customIssuer_->text();
  in.feeText = fee_->text();
  in.creditLimitText = limit_->text();
  in.balanceOwedText = mode_.askBalanceOwed ? balanceOwed_->text() : QString();
  in.alertText = alert_->text();
  in.budgetText = budget_->text();
  in.fixedAutoPayText = fixedAutoPay_->text();
}

void CardFormBody::fillTexts(const CardFormInput& in) {
  name_->setText(in.name);
  lastFour_->setText(in.lastFour);
  customIssuer_->setText(in.customIssuer);
  fee_->setText(in.feeText);
  limit_->setText(in.creditLimitText);
  balanceOwed_->setText(in.balanceOwedText);
  alert_->setText(in.alertText);
  budget_->setText(in.budgetText);
  fixedAutoPay_->setText(in.fixedAutoPayText);
}

}  // namespace cw
