/*
 * Builds the paycheck template form and keeps its widgets in step with one PaycheckTemplateForm,
 * which holds the values. The top fields are built once and write their edits straight into the
 * form, while the contribution, deduction and split sections are thrown away and rebuilt from it
 * after a change. Switches, add buttons and row cards send their changes through a zero-delay
 * timer, so the control that raised the signal has finished its handler before the rebuild. Two
 * more such timers fill in the account choices after construction. Confirming validates through
 * the form, shows its messages, and on success hands over the result and closes the screen.
 */
#include "features/ai/finance_builder/components/ai_paycheck_template_screen/ui/ai_paycheck_template_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/investments_dao.h"
#include "core/error_logger.h"
#include "features/ai/finance_builder/components/ai_paycheck_template_screen/ui/ai_paycheck_row_editors.h"
#include "shared/widgets/amount_line_edit.h"
#include "shared/widgets/fitting_scroll_area.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_rows.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Fills the box with labels and keeps the stored value as each item's data, so callers see values
// and not the visible text.
QComboBox* templateChoiceBox(const QString& name, const ChoiceList& choices, const QString& selected,
                             std::function<void(const QString&)> onChosen) {
  auto* box = new QComboBox;
  box->setObjectName(name);
  for (const auto& [value, label] : choices) box->addItem(label, value);
  // A selected value that is not among the choices gives index -1 from findData, so the box shows
  // no choice and the form keeps its value until the user picks one.
  box->setCurrentIndex(box->findData(selected));
  // The activated signal comes from a user's pick and not from setCurrentIndex, so setting up the
  // box does not write back to the form.
  QObject::connect(box, &QComboBox::activated, box, [box, onChosen = std::move(onChosen)](int i) {
    const QString v = box->itemData(i).toString();
    // An item without a value is ignored, so it can't blank the form's current choice.
    if (!v.isEmpty()) onChosen(v);
  });
  return box;
}

// The slot is a raw pointer into the screen's form_ member and must stay valid as long as the edit
// can emit textChanged.
QLineEdit* templateTopAmount(const QString& name, const QString& text, const QString& hint, QString* slot) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  setUpAmountEdit(edit);
  // The text is set before textChanged is connected, so the prefill is not written back into the
  // slot it came from.
  edit->setText(text);
  edit->setPlaceholderText(hint);
  QObject::connect(edit, &QLineEdit::textChanged, edit, [slot](const QString& t) { *slot = t; });
  return edit;
}

}  // namespace

// The form copies what it needs from the input here, and the discovered accounts are kept apart
// because the load steps merge them with the stored ones later.
AiPaycheckTemplateScreen::AiPaycheckTemplateScreen(bool asDialog, const PaycheckTemplateInput& input,
                                                   ResultHandler onResult, AppDatabase* database, QWidget* parent)
    : QWidget(parent),
      asDialog_(asDialog),
      form_(input),
      discoveredInvestments_(input.investmentAccounts),
      discoveredBanks_(input.bankAccounts),
      onResult_(std::move(onResult)),
      database_(database) {
  setObjectName(QStringLiteral("AiPaycheckTemplateScreen"));
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("paycheckTemplateForm"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(20);

  net_ = templateTopAmount(QStringLiteral("templateNet"), form_.netText,
                           QStringLiteral("Typical take-home / deposited amount"), &form_.netText);
  netField_ = selectFieldDecoration(net_, QStringLiteral("Income Amount *"));
  column->addWidget(netField_);
  type_ = templateChoiceBox(QStringLiteral("templateType"), templateIncomeTypes(), form_.incomeType,
                            [this](const QString& v) { form_.incomeType = v; });
  column->addWidget(selectFieldDecoration(type_, QStringLiteral("Income Type")));
  frequency_ = templateChoiceBox(QStringLiteral("templateFrequency"), payFrequencies(), form_.frequency,
                                 [this](const QString& v) { form_.frequency = v; });
  column->addWidget(selectFieldDecoration(frequency_, QStringLiteral("Pay Frequency")));
  source_ = new QLineEdit;
  source_->setObjectName(QStringLiteral("templateSource"));
  attachInputFormatters(source_, {useFormatter(kDenyControlChars), capitalizeWords(), limitLength(128)});
  source_->setText(form_.sourceText);
  source_->setPlaceholderText(QStringLiteral("Optional -- e.g. Acme Corp"));
  connect(source_, &QLineEdit::textChanged, this, [this](const QString& t) { form_.sourceText = t; });
  column->addWidget(selectFieldDecoration(source_, QStringLiteral("Employer / Client")));
  gross_ = templateTopAmount(QStringLiteral("templateGross"), form_.grossText,
                             QStringLiteral("Optional -- from your pay statement"), &form_.grossText);
  grossField_ = selectFieldDecoration(gross_, QStringLiteral("Gross / Pre-tax Amount"));
  grossField_->setHelperText(QStringLiteral("Must be >= income amount above"));
  column->addWidget(grossField_);

  // The changing sections get a host and layout of their own, so clearing them leaves the top
  // fields and the confirm button, with their focus and cursor, alone.
  auto* sectionsHost = new QWidget;
  sections_ = new QVBoxLayout(sectionsHost);
  sections_->setContentsMargins(0, 0, 0, 0);
  sections_->setSpacing(12);
  column->addWidget(sectionsHost);
  confirm_ = makeButton(QStringLiteral("Confirm Details"), ButtonVariant::Filled);
  confirm_->setObjectName(QStringLiteral("confirmDetails"));
  confirm_->setMinimumHeight(44);
  connect(confirm_, &QPushButton::clicked, this, &AiPaycheckTemplateScreen::_save);
  column->addWidget(confirm_);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  const QString title = QLatin1String(kTitle);
  if (asDialog_) {
    outer->addWidget(new FormDialogHeader(title));
    outer->addWidget(makeFittingScrollArea(body), 1);
    applyDialogInputTheme(this);
  } else {
    outer->addWidget(makeScreenAppBar(this, title, true));
    // The stretch takes up spare height on the full screen, so the fields stay at the top. The
    // dialog uses the fitting scroll area instead.
    column->addStretch(1);
    outer->addWidget(makeScrollArea(body), 1);
  }
  // This first build runs before the account choices are loaded. Each load below rebuilds the
  // sections once it has set its choices.
  _buildFormItems();
  // Neither load is waited for: the sections appear once their choices are read.
  QTimer::singleShot(0, this, &AiPaycheckTemplateScreen::_loadInvAccounts);
  QTimer::singleShot(0, this, &AiPaycheckTemplateScreen::_loadBankAccounts);
}

// With no database, or after a logged read error, the stored list stays empty and the choices come
// from the discovered accounts alone, so the form remains usable.
void AiPaycheckTemplateScreen::_loadInvAccounts() {
  std::vector<InvestmentAccountWithSnapshot> stored;
  if (database_) {
    try {
      stored = InvestmentsDao(*database_).accountsWithSnapshot();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Loading investment accounts"), e);
    }
  }
  form_.setInvestmentChoices(investmentAccountChoices(stored, discoveredInvestments_));
  _buildFormItems();
}

// Works like the investment load but on its own, so a failed read of one kind of account does not
// keep the other from being offered.
void AiPaycheckTemplateScreen::_loadBankAccounts() {
  std::vector<BankAccountWithSnapshot> stored;
  if (database_) {
    try {
      stored = BankAccountsDao(*database_).accountsWithSnapshots();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Loading bank accounts"), e);
    }
  }
  form_.setBankChoices(bankAccountChoices(stored, discoveredBanks_));
  _buildFormItems();
}

// Applies the change first and then rebuilds, so the new widgets show the new state. Rebuilding
// inside the signal would clear away the very control that is still emitting it.
void AiPaycheckTemplateScreen::later(std::function<void()> change) {
  QPointer<AiPaycheckTemplateScreen> self(this);
  QTimer::singleShot(0, this, [self, change = std::move(change)] {
    // The changes passed in refer to this screen's form, so nothing may run once the screen is
    // gone.
    if (!self) return;
    change();
    self->_buildFormItems();
  });
}

QWidget* AiPaycheckTemplateScreen::sectionSwitch(const QString& name, const QString& title, const QString& subtitle,
                                                 bool on, QCheckBox*& slot, std::function<void(bool)> onToggle) {
  auto* toggle = new QCheckBox;
  toggle->setObjectName(name);
  // The state is set before the signal is connected. Otherwise each rebuild of a switched-on
  // section would emit toggled and queue another rebuild, without end.
  toggle->setChecked(on);
  // Publishes the new switch through the caller's member, which the rebuild has just set to null.
  slot = toggle;
  connect(toggle, &QCheckBox::toggled, this, [this, onToggle = std::move(onToggle)](bool value) {
    later([onToggle, value] { onToggle(value); });
  });
  return makeSwitchRow(title, subtitle, toggle);
}

QPushButton* AiPaycheckTemplateScreen::addButton(const QString& name, const QString& text, std::function<void()> onAdd) {
  QPushButton* b = makeButton(text, ButtonVariant::Text);
  b->setObjectName(name);
  b->setIcon(materialIcon(MaterialIcon::Add, appColors().primary));
  connect(b, &QPushButton::clicked, this, [this, onAdd = std::move(onAdd)] { later(onAdd); });
  return b;
}

// Safe order matters here: old widgets are cleared and the switch pointers reset before anything
// is added, so a section that is now hidden leaves a null pointer and not one to a discarded
// switch.
void AiPaycheckTemplateScreen::_buildFormItems() {
  clearLayoutLater(sections_);
  contribSwitch_ = deductionSwitch_ = splitSwitch_ = nullptr;
  // This refers to the member and not to a copy, so the callbacks that capture it still reach
  // form_ after this method returns.
  PaycheckTemplateForm& f = form_;
  if (f.showsContribSection()) {
    sections_->addWidget(sectionSwitch(QStringLiteral("contribSwitch"), QStringLiteral("Log investment contribution"),
                                       QStringLiteral("Track the deduction from this paycheck"), f.contribOn(),
                                       contribSwitch_, [&f](bool on) { f.setContribOn(on); }));
    if (f.contribOn()) {
      // Each card's callbacks copy i, the row's position at this build. Positions can shift when
      // rows change, which is why each add or remove is followed by a rebuild that hands out new
      // ones.
      for (int i = 0; i < int(f.contribs().size()); ++i)
        sections_->addWidget(new AiContribCard(
            i, f,
            {[this, &f, i] { later([&f, i] { f._removeContrib(i); }); },
             [this, &f, i](const QString& id) {
               // The choice goes into the form at once. The empty change passed to later then just
               // triggers the rebuild, after the combo box has finished its signal.
               f.setContribAccount(i, id);
               later([] {});
             }}));
      if (f.canAddContrib())
        sections_->addWidget(addButton(QStringLiteral("addContrib"), QStringLiteral("Add another investment"),
                                       [&f] { f._addContrib(); }),
                             0, Qt::AlignLeft);
    }
  }
  // This section has no visibility condition, unlike the other two, so its switch exists after
  // each build.
  sections_->addWidget(sectionSwitch(QStringLiteral("deductionSwitch"), QStringLiteral("Log deductions"),
                                     QStringLiteral("Health, retirement, garnishments, etc."), f.deductionOn(),
                                     deductionSwitch_, [&f](bool on) { f.setDeductionOn(on); }));
  if (f.deductionOn()) {
    // A deduction has no account, so the second action is left as an empty function, which must
    // not be called.
    for (int i = 0; i < int(f.deductions().size()); ++i)
      sections_->addWidget(
          new AiDeductionCard(i, f, {[this, &f, i] { later([&f, i] { f._removeDeduction(i); }); }, {}}));
    sections_->addWidget(
        addButton(QStringLiteral("addDeduction"), QStringLiteral("Add deduction"), [&f] { f._addDeduction(); }), 0,
        Qt::AlignLeft);
  }
  if (f.showsSplitSection()) {
    sections_->addWidget(sectionSwitch(QStringLiteral("splitSwitch"), QStringLiteral("Split deposit between accounts"),
                                       QStringLiteral("Log how much goes to each bank account"), f.splitOn(),
                                       splitSwitch_, [&f](bool on) { f.setSplitOn(on); }));
    if (f.splitOn()) {
      for (int i = 0; i < int(f.splits().size()); ++i)
        sections_->addWidget(new AiSplitCard(i, f,
                                             {[this, &f, i] { later([&f, i] { f._removeSplit(i); }); },
                                              [this, &f, i](const QString& id) {
                                                f.setSplitAccount(i, id);
                                                later([] {});
                                              }}));
      if (f.canAddSplit())
        sections_->addWidget(
            addButton(QStringLiteral("addSplit"), QStringLiteral("Add account"), [&f] { f._addSplit(); }), 0,
            Qt::AlignLeft);
    }
  }
  // The dialog's content height may have changed with the rows, so the parent layout is told to
  // ask for the size again.
  if (asDialog_) updateGeometry();
}

void AiPaycheckTemplateScreen::_save() {
  // The form validates and returns no value when something is wrong. Its error texts are copied to
  // the fields on either outcome, so messages from an earlier attempt are replaced.
  const std::optional<PaycheckTemplateResult> result = form_._save();
  netField_->setErrorText(form_.netError);
  grossField_->setErrorText(form_.grossError);
  // A direct rebuild is possible here because the confirm button lies outside the rebuilt
  // sections.
  _buildFormItems();  // the rows show their messages
  if (!result || handedBack_) return;
  // Set before the handler runs, so a second confirm that arrives during the handler or before the
  // screen closes does not deliver the result again.
  handedBack_ = true;
  // The handler may destroy this screen, so the pointer is checked again before closing.
  QPointer<AiPaycheckTemplateScreen> self(this);
  if (onResult_) onResult_(*result);
  if (self) closeScreen(self);
}

}  // namespace cw
