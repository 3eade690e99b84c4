/*
 * Builds and runs the form that adds or edits one investment account. The constructor lays out the
 * fields, loads the brokers and fills in the given draft; from then on the broker, the account
 * type and the two tracking flags live in members, and refresh() brings the widgets in line with
 * them. selectBroker() and selectAccountType() change the members first and then call refresh().
 * The text fields hold their own values until submit() checks them with validate(), gathers
 * everything in currentDraft() and closes the route with the result.
 */
#include "features/onboarding/ui/step8_investment_accounts/components/inv_sheet.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "features/onboarding/step8_investment_accounts/investment_accounts_actions.h"
#include "features/onboarding/step8_investment_accounts/investment_accounts_handler.h"
#include "features/onboarding/ui/shared/onboarding_buttons.h"
#include "features/onboarding/ui/shared/onboarding_forms.h"
#include "features/onboarding/ui/shared/onboarding_nav.h"
#include "features/onboarding/ui/shared/onboarding_text_field.h"
#include "features/onboarding/ui/step6_bank_account/components/account_form_parts.h"
#include "shared/utils/account_validators.h"
#include "shared/utils/input_formatters.h"
#include "shared/widgets/chip_option_picker.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/institution_picker.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/option_slot.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

std::vector<ChipOption> invSheetTypeOptions() {
  std::vector<ChipOption> options;
  for (const auto& [value, label] : kInvestmentTypes()) options.push_back({value, label});
  return options;
}

// Plain text for prefilling an amount field: 1234.5 becomes 1234.50, with a dot and no thousands
// separators whatever the locale.
QString invTwoDecimals(double v) { return QString::number(v, 'f', 2); }

}  // namespace

InvSheet::InvSheet(std::optional<InvDraft> initial, bool asDialog, QWidget* parent)
    : QWidget(parent), initial_(std::move(initial)) {
  setObjectName(QStringLiteral("invSheet"));
  const bool isEdit = initial_.has_value();
  // Set straight into the members, not through selectAccountType(), so the stored tracking flags
  // do not pass through applyInvestmentType() and show as they were saved.
  if (isEdit) {
    accountType_ = initial_->accountType;
    track401kOn_ = initial_->track401k;
    trackCryptoOn_ = initial_->trackCrypto;
  }
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);

  name_ = makeOnboardingField(QStringLiteral("Account name *"), QStringLiteral("e.g. Roth IRA, 401(k)"), "invName");
  attachInputFormatters(name_->edit(), {useFormatter(kDenyControlChars), capitalizeWords()});
  column->addWidget(name_);
  pickerSlot_ = new QVBoxLayout;
  pickerSlot_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(pickerSlot_);
  brokerName_ = makeOnboardingField(QStringLiteral("Brokerage name"), QStringLiteral("e.g. Webull, SoFi"), "brokerName");
  attachInputFormatters(brokerName_->edit(), {useFormatter(kDenyControlChars), capitalizeWords()});
  column->addWidget(brokerName_);

  const std::vector<ChipOption> types = invSheetTypeOptions();
  // The first four types form the short list and the full list follows it, so kInvestmentTypes()
  // has to hold at least four entries or the range would run past the end.
  type_ = new ChipOptionPicker(QStringLiteral("Account type (optional)"), std::vector<ChipOption>(types.begin(), types.begin() + 4), types,
                               true);
  type_->setObjectName(QStringLiteral("invTypePicker"));
  connect(type_, &ChipOptionPicker::changed, this, [this](const QVariant& v) {
    selectAccountType(v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt);
  });
  column->addWidget(type_);
  track401k_ = new OnboardingSwitchRow(QStringLiteral("Track 401(k) contributions"), MaterialIcon::Savings);
  track401k_->setObjectName(QStringLiteral("track401k"));
  track401k_->setSubtitle(QStringLiteral("Log employee and employer contributions each pay period."));
  connect(track401k_->toggle(), &QAbstractButton::toggled, this, [this](bool on) { track401kOn_ = on; });
  trackCrypto_ = new OnboardingSwitchRow(QStringLiteral("Track crypto cost basis"), MaterialIcon::MonetizationOn);
  trackCrypto_->setObjectName(QStringLiteral("trackCrypto"));
  trackCrypto_->setSubtitle(QStringLiteral("Record purchase lots for gain/loss calculations."));
  connect(trackCrypto_->toggle(), &QAbstractButton::toggled, this, [this](bool on) { trackCryptoOn_ = on; });
  QLabel* idle = makeWrappedLabel(
      QStringLiteral("A 401(k) can log its contributions, a crypto account its purchase lots."), TextRole::BodySmall,
      true);
  idle->setObjectName(QStringLiteral("typeOptionsHint"));
  typeOptions_ = new OptionSlot(idle, {track401k_, trackCrypto_});
  column->addWidget(typeOptions_);

  value_ = makeOnboardingAmountField(QStringLiteral("Current value (optional)"), QStringLiteral("0.00"), "invValue");
  value_->setHelperText(QStringLiteral("Best estimate -- you can update this any time"));
  column->addWidget(value_);
  invested_ =
      makeOnboardingAmountField(QStringLiteral("Total invested to date (optional)"), QStringLiteral("0.00"), "invTotal");
  invested_->setHelperText(QStringLiteral("Estimate of all money put in -- enables gain/loss tracking"));
  column->addWidget(invested_);
  notes_ = new NotesField(QStringLiteral("Notes (optional)"),
                          QStringLiteral("e.g. Employer match 4%, rollover from previous job"), kMaxNotesLength, true);
  column->addWidget(notes_);
  column->addStretch();

  const OnboardingSheetButtons buttons =
      layOutOnboardingSheet(this, isEdit ? QStringLiteral("Edit Account") : QStringLiteral("Add Investment Account"),
                            body, isEdit ? QStringLiteral("Save") : QStringLiteral("Add"), asDialog);
  cancel_ = buttons.cancel;
  submit_ = buttons.submit;
  connect(submit_, &QPushButton::clicked, this, &InvSheet::submit);

  if (isEdit) {
    name_->setText(initial_->name);
    notes_->setText(initial_->notes.value_or(QString()));
    // A stored balance of 0 shows as 0.00, as only a missing one leaves the field blank, while a
    // contribution total of 0 counts as not given and stays blank.
    if (initial_->balance) value_->setText(invTwoDecimals(*initial_->balance));
    if (initial_->totalContributions > 0) invested_->setText(invTwoDecimals(initial_->totalContributions));
  }
  // Without the brokers the field still takes a typed name.
  runReportingErrors(this, QStringLiteral("Error loading brokers"), QStringLiteral("Error"),
                     [&] { brokers_ = InvestmentAccountsHandler::loadBrokers(sessionDatabaseOrThrow()); });
  // Follows the load because the draft keeps a broker's name while the picker works with ids, and
  // the match needs brokers_. The picker itself is made by the refresh() below; until then picker_
  // is null.
  const BrokerSelection broker = brokerSelectionFor(initial_ ? initial_->institution : std::nullopt, brokers_);
  selectedBrokerId_ = broker.selectedId;
  brokerName_->setText(broker.typedName);
  type_->setSelected(accountType_ ? QVariant(*accountType_) : QVariant());
  refresh();
  name_->edit()->setFocus();
}

FormBuilder InvSheet::builder(std::optional<InvDraft> initial) {
  // The lambda keeps its own copy of the draft and copies it into each sheet it builds, so it can
  // be called more than once.
  return [initial = std::move(initial)](bool asDialog) -> QWidget* { return new InvSheet(initial, asDialog); };
}

void InvSheet::selectBroker(const std::optional<QString>& id) {
  // Worked out before selectedBrokerId_ is overwritten: only a change to Other moves the focus to
  // the name field, and choosing Other again leaves it where it is.
  const bool toOther = id == kOtherBroker && selectedBrokerId_ != kOtherBroker;
  selectedBrokerId_ = id;
  refresh();
  if (toOther) brokerName_->edit()->setFocus();
}

void InvSheet::selectAccountType(const std::optional<QString>& type) {
  accountType_ = type;
  // The flags go through applyInvestmentType() before refresh() copies them to the switches, so
  // the switches show the members as they stand for the new type.
  applyInvestmentType(type, track401kOn_, trackCryptoOn_);
  type_->setSelected(type ? QVariant(*type) : QVariant());
  refresh();
}

void InvSheet::refresh() {
  // The picker gets its selection from the Config it is built with, so a change of broker means a
  // new picker. pickerBuilt_ matters on the first call: with no broker chosen both ids are nullopt
  // and compare equal, and no picker would be made.
  if (!pickerBuilt_ || pickerShownFor_ != selectedBrokerId_) {
    pickerBuilt_ = true;
    pickerShownFor_ = selectedBrokerId_;
    clearLayoutLater(pickerSlot_);
    InstitutionPicker::Config config;
    config.selectedId = selectedBrokerId_;
    // At most five brokers go in the short list: with 3 loaded it takes 3, with none an empty
    // range, so the end iterator stays within brokers_.
    config.shortList.assign(brokers_.begin(), brokers_.begin() + std::min<size_t>(5, brokers_.size()));
    config.allInstitutions = brokers_;
    config.label = QStringLiteral("Brokerage (optional)");
    config.otherValue = kOtherBroker;
    config.allowNone = true;
    config.onChanged = [this](std::optional<QString> id) { selectBroker(id); };
    picker_ = new InstitutionPicker(std::move(config));
    picker_->setObjectName(QStringLiteral("brokerPicker"));
    pickerSlot_->addWidget(picker_);
  }
  brokerName_->setVisible(selectedBrokerId_ == kOtherBroker);
  typeOptions_->showRow(accountType_ == QStringLiteral("401k")     ? static_cast<QWidget*>(track401k_)
                        : accountType_ == QStringLiteral("crypto") ? trackCrypto_
                                                                   : nullptr);
  {
    // setChecked() would emit toggled and run the handlers that write the flags; the blockers keep
    // this copy one way, from members to switches.
    const QSignalBlocker quiet401k(track401k_->toggle());
    const QSignalBlocker quietCrypto(trackCrypto_->toggle());
    track401k_->toggle()->setChecked(track401kOn_);
    trackCrypto_->toggle()->setChecked(trackCryptoOn_);
  }
}

bool InvSheet::validate() {
  bool ok = showFieldCheck(name_, validateInvestmentAccountName(name_->text()));
  // The check stands left of && ok, so it runs even after an earlier failure and the user sees the
  // errors of all the fields at once.
  ok = showFieldCheck(value_, validateInvestmentAmount(value_->text())) && ok;
  ok = showFieldCheck(invested_, validateInvestmentAmount(invested_->text())) && ok;
  return notes_->validate() && ok;
}

InvDraft InvSheet::currentDraft() const {
  // The amounts are handed over as typed text and are not checked here; submit() calls validate()
  // first.
  return buildInvDraft(accountType_, brokerValueOf(selectedBrokerId_, brokers_), value_->text(), brokerName_->text(),
                       name_->text().trimmed(), notes_->text(), invested_->text(), track401kOn_, trackCryptoOn_);
}

void InvSheet::submit() {
  if (!validate()) return;
  if (FormRoute* route = FormRoute::of(this)) route->close(QVariant::fromValue(currentDraft()));
}

}  // namespace cw
