/*
 * Builds the form column for a paycheck preset and reports choices to its owner. Typed texts stay
 * in the inputs until the owner asks for them, while menu and switch changes are pushed out at
 * once through the actions. The section keeps no copy of the chosen codes, so the owner must
 * record them as they arrive. Initial values are put in place before the signals are connected, so
 * filling the form does not call the actions.
 */
#include "features/income/ui/components/preset_fields_section.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "features/income/ui/components/income_form_cards.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

FormMenu* makeChoiceMenu(const QString& label, const CodeChoices& choices, const QString& selected) {
  auto* menu = new FormMenu(label);
  menu->setEntries(choices, selected, QString());
  return menu;
}

}  // namespace

// Each action is copied into the connection that uses it, so the struct itself need not outlive
// the constructor. An action left empty is skipped.
PresetFieldsSection::PresetFieldsSection(const PresetFormValues& initial,
                                         const std::vector<BankAccountWithSnapshot>& bankAccounts, Actions actions,
                                         QWidget* parent)
    : QWidget(parent), selfEmployed_(new QCheckBox) {
  setObjectName(QStringLiteral("presetFieldsSection"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(makeSectionLabel(QStringLiteral("Preset Info")));

  name_ = new FormTextInput(QStringLiteral("Preset name *"), QString());
  name_->setObjectName(QStringLiteral("presetName"));
  name_->edit()->setText(initial.name);
  column->addWidget(name_);
  employer_ = new FormTextInput(QStringLiteral("Employer / source (optional)"), QString());
  employer_->setObjectName(QStringLiteral("presetEmployer"));
  employer_->edit()->setText(initial.employer);
  column->addWidget(employer_);

  type_ = makeChoiceMenu(QStringLiteral("Income type"), presetIncomeTypeChoices(), initial.incomeType);
  type_->setObjectName(QStringLiteral("presetIncomeType"));
  connect(type_, &FormMenu::chosen, this, [f = actions.incomeType](const QString& code) {
    // An empty code is replaced before it reaches the owner, so the income type it stores is not
    // blank; the frequency menu does the same with "biweekly".
    if (f) f(code.isEmpty() ? QStringLiteral("salary") : code);
  });
  column->addWidget(type_);
  frequency_ = makeChoiceMenu(QStringLiteral("Pay frequency"), presetFrequencyChoices(), initial.payFrequency);
  frequency_->setObjectName(QStringLiteral("presetFrequency"));
  connect(frequency_, &FormMenu::chosen, this, [f = actions.payFrequency](const QString& code) {
    if (f) f(code.isEmpty() ? QStringLiteral("biweekly") : code);
  });
  column->addWidget(frequency_);

  auto* amounts = new QHBoxLayout;
  amounts->setSpacing(12);
  gross_ = makeAmountInput(QStringLiteral("Typical gross (optional)"), QString(), initial.typicalGross, {});
  gross_->setObjectName(QStringLiteral("presetGross"));
  net_ = makeAmountInput(QStringLiteral("Typical net *"), QString(), initial.typicalNet, {});
  net_->setObjectName(QStringLiteral("presetNet"));
  amounts->addWidget(gross_, 1, Qt::AlignTop);
  amounts->addWidget(net_, 1, Qt::AlignTop);
  column->addLayout(amounts);

  // "None" is an entry with an empty id. A preset without a primary account selects it through
  // value_or, and the handler below turns the empty id back into nullopt, so the owner does not
  // receive an empty string as an account.
  CodeChoices accounts{{QStringLiteral("None"), QString()}};
  for (const BankAccountWithSnapshot& a : bankAccounts) accounts.emplace_back(a.name, a.id);
  account_ = makeChoiceMenu(QStringLiteral("Primary bank account (net lands here)"), accounts,
                            initial.primaryAccountId.value_or(QString()));
  account_->setObjectName(QStringLiteral("presetAccount"));
  connect(account_, &FormMenu::chosen, this, [f = actions.primaryAccount](const QString& id) {
    if (f) f(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
  });
  column->addWidget(account_);

  selfEmployed_->setObjectName(QStringLiteral("presetSelfEmployed"));
  // Set before toggled is connected; the other way round, a preset that is already self-employed
  // would report a change while loading.
  selfEmployed_->setChecked(initial.selfEmployed);
  connect(selfEmployed_, &QCheckBox::toggled, this, [f = actions.selfEmployed](bool on) {
    if (f) f(on);
  });
  column->addWidget(
      makeSwitchRow(QStringLiteral("Self-employed"), QStringLiteral("Enables SE tax set-aside allocations"), selfEmployed_));
}

// These four return the text exactly as it stands in the input, neither trimmed nor parsed. The
// amounts are strings as well, and an optional one left blank comes back empty.
QString PresetFieldsSection::name() const { return name_->edit()->text(); }
QString PresetFieldsSection::employer() const { return employer_->edit()->text(); }
QString PresetFieldsSection::typicalGross() const { return gross_->edit()->text(); }
QString PresetFieldsSection::typicalNet() const { return net_->edit()->text(); }

}  // namespace cw
