/*
 * Shows an edit form for a single parsed action and writes the user's changes back into it on
 * save. The constructor first copies the action into a fixed set of line edits and id members,
 * then builds just the fields that the action's kind needs around them. While the sheet is open,
 * changes live in those edits and members, and the action itself stays untouched. Saving validates
 * the form, copies the values back by kind and then finishes the enclosing overlay, if there is
 * one. Loading, building and writing back each switch on the kind, so a change to one usually
 * needs the matching change in the others.
 */
#include "features/ai/ui/action_plan_review/components/edit_action_sheet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/ai/data/action_plan_models_recurring.h"
#include "features/ai/data/action_plan_models_snapshots.h"
#include "features/ai/data/action_plan_models_transactions.h"
#include "shared/utils/amount_parser.h"
#include "shared/utils/input_formatters.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/fitting_scroll_area.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QString kNotesLabel = QStringLiteral("Notes (optional)");
const QString kMonthDayLabel = QStringLiteral("Billing day of month (1-31, optional)");
const QString kWeekDayLabel = QStringLiteral("Billing day of week (1=Mon, 7=Sun, optional)");

// Number entry: digits, separators and a sign; what still does not read as a
// number is handled on "Save".
bool deniedInNumber(QChar c) {
  // Returns true for a character that must not be entered. "-1,250.50" has none of those, while
  // the "e" of "1e5" is one, so exponents cannot be typed.
  return !(c.isDigit() || c == u',' || c == u'.' || c == u'-' || c == u'+' || c == u' ');
}
const CharacterFilterFormatter kNumberChars(&deniedInNumber);

QString editMoney(double value) { return ThousandsInputFormatter::format(value, 2); }
// No value becomes an empty text, and optionalAmount() reads an empty text back as no value, so an
// amount that was absent stays absent after a save without edits.
QString editMoney(const std::optional<double>& value) { return value ? editMoney(*value) : QString(); }
// Rates skip the thousands formatter and use plain fixed notation: 4.5 shows as "4.50".
QString editRate(double value) { return QString::number(value, 'f', 2); }
// The sheet's edits and status members use an empty string for "not set"; noneIfEmpty() turns it
// back into an empty optional on save.
QString orEmpty(const std::optional<QString>& text) { return text.value_or(QString()); }

QString trimmed(const QLineEdit* edit) { return edit->text().trimmed(); }
// An amount that does not read keeps the value it had.
double amountOr(const QLineEdit* edit, double previous) { return tryParseAmount(edit->text()).value_or(previous); }
// For amounts the action may lack. Unlike amountOr(), there is no fallback to the earlier value:
// clearing the field clears the amount in the action.
std::optional<double> optionalAmount(const QLineEdit* edit) {
  if (trimmed(edit).isEmpty()) return std::nullopt;
  return tryParseAmount(edit->text());
}
// A whole number or nothing: "15" gives 15, while an empty text or "1,5" fails toInt() and gives
// no day.
std::optional<int> billingDay(const QLineEdit* edit) {
  bool ok = false;
  const int day = trimmed(edit).toInt(&ok);
  return ok ? std::optional<int>(day) : std::nullopt;
}
std::optional<QString> noneIfEmpty(const QString& s) { return s.isEmpty() ? std::nullopt : std::optional<QString>(s); }

// Works for any list whose rows have an id and a name. The id becomes the combo entry's data and
// the name its visible text, in the order of the rows.
template <class Rows>
std::vector<std::pair<QString, QString>> idsAndNames(const Rows& rows) {
  std::vector<std::pair<QString, QString>> out;
  out.reserve(rows.size());
  for (const auto& r : rows) out.emplace_back(r.id, r.name);
  return out;
}

// In each pair the first text is what the action stores and the second is what the user sees. The
// stored texts "monthly" and "weekly" are also compared in updateBillingDayField(), so they must
// change together.
const std::vector<std::pair<QString, QString>>& billingCycles() {
  static const std::vector<std::pair<QString, QString>> k = {{QStringLiteral("monthly"), QStringLiteral("Monthly")},
                                                             {QStringLiteral("annual"), QStringLiteral("Annual")},
                                                             {QStringLiteral("weekly"), QStringLiteral("Weekly")},
                                                             {QStringLiteral("custom"), QStringLiteral("Custom")}};
  return k;
}
// Stored text first, shown text second. An action may hold a type that is not listed here;
// addSourceTypePicker() then shows no choice and leaves the stored text alone.
const std::vector<std::pair<QString, QString>>& incomeTypes() {
  static const std::vector<std::pair<QString, QString>> k = {
      {QStringLiteral("paycheck"), QStringLiteral("Paycheck")}, {QStringLiteral("dividend"), QStringLiteral("Dividend")},
      {QStringLiteral("interest"), QStringLiteral("Interest")}, {QStringLiteral("transfer"), QStringLiteral("Transfer")},
      {QStringLiteral("other"), QStringLiteral("Other")}};
  return k;
}

// The edits are created for every kind, whether its form uses them or not. Those left over remain
// hidden children of the sheet and go away with it, so loading and saving never meet a null edit.
QLineEdit* makeEdit(QWidget* owner, const char* objectName) {
  auto* edit = new QLineEdit(owner);
  edit->setObjectName(QString::fromLatin1(objectName));
  edit->hide();  // shown once the kind's form takes it
  return edit;
}

}  // namespace

// Kinds without a case of their own, such as addScheduledTransfer and addCreditCardProfile, get
// the general "Edit Action".
QString editActionTitle(ActionKind kind) {
  switch (kind) {
    case ActionKind::add401kContribution: return QStringLiteral("Edit 401k Contribution");
    case ActionKind::addLoanPayment: return QStringLiteral("Edit Loan Payment");
    case ActionKind::addCcPayment: return QStringLiteral("Edit CC Payment");
    case ActionKind::addIncome: return QStringLiteral("Edit Income");
    case ActionKind::addCcCharge: return QStringLiteral("Edit CC Charge");
    case ActionKind::addExpense: return QStringLiteral("Edit Expense");
    case ActionKind::updateLoanApr: return QStringLiteral("Edit APR Update");
    case ActionKind::updateAccountApy: return QStringLiteral("Edit APY Update");
    case ActionKind::addInvestmentSnapshot: return QStringLiteral("Edit Investment Snapshot");
    case ActionKind::addSavingsSnapshot: return QStringLiteral("Edit Savings Snapshot");
    case ActionKind::addBankSnapshot: return QStringLiteral("Edit Bank Snapshot");
    case ActionKind::addSubscription: return QStringLiteral("Edit Subscription");
    default: return QStringLiteral("Edit Action");
  }
}

// The sheet works on the action object it is handed, not on a draft of it, so a successful save
// changes what other holders of the same pointer see.
EditActionSheet::EditActionSheet(ParsedActionPtr action, const ActionPlanPickLists& lists,
                                 std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent),
      action_(std::move(action)),
      lists_(lists),
      onRemove_(std::move(onRemove)),
      name_(makeEdit(this, "editName")),
      amount_(makeEdit(this, "editAmount")),
      date_(makeEdit(this, "editDate")),
      notes_(makeEdit(this, "editNotes")),
      extra_(makeEdit(this, "editExtra")),
      interest_(makeEdit(this, "editInterest")),
      remaining_(makeEdit(this, "editRemaining")) {
  setObjectName(QStringLiteral("EditActionSheet"));
  // Just the free-text edits are filtered here. The number edits get their own filter when
  // addText() or addBillingDayField() puts them into the form.
  for (QLineEdit* e : {name_, date_, notes_}) attachInputFormatters(e, {useFormatter(kDenyControlChars)});
  // Must come before buildFields(): the pickers, the status toggle and the billing-day field take
  // their first state from the members filled here. In the other order they would open without the
  // action's values.
  loadFromAction();

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  addSheetHeader(column, title(), false);

  auto* body = new QWidget;
  auto* form = new QVBoxLayout(body);
  form->setContentsMargins(20, 16, 20, 12);
  form->setSpacing(12);
  buildFields(form);
  // Notes exist for every kind, so they are added once here, below the kind's own fields, and not
  // in buildFields().
  addText(form, kNotesLabel, notes_, false, false);
  // The stretch of 1 gives the spare height to the scrolling form. The header and the buttons lie
  // outside the scroll area and stay in view on a long form.
  column->addWidget(makeFittingScrollArea(body), 1);

  auto* actions = new QHBoxLayout;
  actions->setContentsMargins(20, 8, 20, 16);
  actions->setSpacing(12);
  save_ = makeButton(QStringLiteral("Save"), ButtonVariant::Filled);
  save_->setObjectName(QStringLiteral("editSave"));
  save_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The result is not needed here: when validation fails, the sheet simply stays open with the
  // errors shown under the fields.
  connect(save_, &QPushButton::clicked, this, [this] { save(); });
  actions->addWidget(save_, 1);
  remove_ = makeButton(QStringLiteral("Remove"), ButtonVariant::Outlined);
  remove_->setObjectName(QStringLiteral("editRemove"));
  // A single arg() call fills both places, since QString::arg() replaces every occurrence of the
  // lowest-numbered marker.
  remove_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(cssColor(appColors().error)));
  // Removing neither changes the action nor closes the sheet by itself; both are left to the
  // callback. Without a callback the button does nothing.
  connect(remove_, &QPushButton::clicked, this, [this] {
    if (onRemove_) onRemove_();
  });
  actions->addWidget(remove_);
  column->addLayout(actions);
}

QString EditActionSheet::title() const { return editActionTitle(action_->kind()); }

// Fills the edits and members from the action; writeIntoAction() is its mirror. The edits are
// shared between kinds, so their meaning depends on the case: name_ holds a merchant, a source or
// a name, and extra_ holds a gross amount, earned interest, a principal part, an employer match or
// a billing day. A value that is written back but not loaded here would be overwritten with an
// empty one on save.
void EditActionSheet::loadFromAction() {
  ParsedAction& a = *action_;
  auto notes = [this](const std::optional<QString>& n) { notes_->setText(orEmpty(n)); };
  switch (a.kind()) {
    case AddExpenseAction::kKind: {
      auto* x = actionAs<AddExpenseAction>(&a);
      name_->setText(x->merchant);
      amount_->setText(editMoney(x->amount));
      date_->setText(x->date);
      notes(x->notes);
      categoryId_ = x->resolvedCategoryId;
      bankAccountId_ = a.resolvedAccountId;
      // An empty bankStatus_ means that no status is stored, which the toggle shows as "Posted".
      bankStatus_ = orEmpty(x->bankStatus);
      break;
    }
    case AddCcChargeAction::kKind: {
      auto* x = actionAs<AddCcChargeAction>(&a);
      name_->setText(x->merchant);
      amount_->setText(editMoney(x->amount));
      date_->setText(x->date);
      notes(x->notes);
      categoryId_ = x->resolvedCategoryId;
      cardId_ = a.resolvedCardId;
      // A charge without a status starts as "pending", and saving stores that text. This differs
      // from expenses and income, where a missing status stays missing.
      chargeStatus_ = x->chargeStatus.value_or(QStringLiteral("pending"));
      break;
    }
    case AddIncomeAction::kKind: {
      auto* x = actionAs<AddIncomeAction>(&a);
      name_->setText(x->source);
      amount_->setText(editMoney(x->amountNet));
      extra_->setText(editMoney(x->amountGross));
      date_->setText(x->date);
      notes(x->notes);
      bankAccountId_ = a.resolvedAccountId;
      sourceType_ = x->sourceType;
      receiptStatus_ = orEmpty(x->receiptStatus);
      break;
    }
    case AddBankSnapshotAction::kKind: {
      auto* x = actionAs<AddBankSnapshotAction>(&a);
      amount_->setText(editMoney(x->balance));
      date_->setText(x->asOfDate);
      notes(x->notes);
      bankAccountId_ = a.resolvedAccountId;
      break;
    }
    case AddSavingsSnapshotAction::kKind: {
      auto* x = actionAs<AddSavingsSnapshotAction>(&a);
      amount_->setText(editMoney(x->balance));
      extra_->setText(editMoney(x->interestEarned));
      date_->setText(x->asOfDate);
      notes(x->notes);
      bankAccountId_ = a.resolvedAccountId;
      break;
    }
    case AddInvestmentSnapshotAction::kKind: {
      auto* x = actionAs<AddInvestmentSnapshotAction>(&a);
      amount_->setText(editMoney(x->balance));
      date_->setText(x->asOfDate);
      notes(x->notes);
      // The action has one resolved account id for bank and investment accounts alike. The kind
      // decides which member takes it, and with that which list the picker offers.
      investmentAccountId_ = a.resolvedAccountId;
      break;
    }
    case AddLoanPaymentAction::kKind: {
      auto* x = actionAs<AddLoanPaymentAction>(&a);
      amount_->setText(editMoney(x->paymentAmount));
      date_->setText(x->paymentDate);
      // The three parts of a payment are optional and independent; nothing here checks that they
      // add up to the payment amount.
      extra_->setText(editMoney(x->principalPortion));
      interest_->setText(editMoney(x->interestPortion));
      remaining_->setText(editMoney(x->remainingBalance));
      notes(x->notes);
      loanId_ = a.resolvedLoanId;
      break;
    }
    case AddCcPaymentAction::kKind: {
      auto* x = actionAs<AddCcPaymentAction>(&a);
      amount_->setText(editMoney(x->amount));
      date_->setText(x->paymentDate);
      notes(x->notes);
      cardId_ = a.resolvedCardId;
      bankAccountId_ = a.resolvedAccountId;
      break;
    }
    case UpdateAccountApyAction::kKind: {
      auto* x = actionAs<UpdateAccountApyAction>(&a);
      amount_->setText(editRate(x->apy));
      notes(x->notes);
      bankAccountId_ = a.resolvedAccountId;
      break;
    }
    case UpdateLoanAprAction::kKind: {
      auto* x = actionAs<UpdateLoanAprAction>(&a);
      amount_->setText(editRate(x->apr));
      notes(x->notes);
      loanId_ = a.resolvedLoanId;
      break;
    }
    case Add401kContributionAction::kKind: {
      auto* x = actionAs<Add401kContributionAction>(&a);
      amount_->setText(editMoney(x->employeeContribution));
      extra_->setText(editMoney(x->employerMatch));
      date_->setText(x->periodDate);
      notes(x->notes);
      investmentAccountId_ = a.resolvedAccountId;
      break;
    }
    case AddSubscriptionAction::kKind: {
      auto* x = actionAs<AddSubscriptionAction>(&a);
      name_->setText(x->name);
      amount_->setText(editMoney(x->amount));
      // Without a billing day extra_ stays empty, which billingDay() reads back as no day.
      if (x->billingDay) extra_->setText(QString::number(*x->billingDay));
      notes(x->notes);
      billingCycle_ = x->billingCycle;
      cardId_ = a.resolvedCardId;
      bankAccountId_ = a.resolvedAccountId;
      break;
    }
    case AddScheduledTransferAction::kKind: {
      auto* x = actionAs<AddScheduledTransferAction>(&a);
      // A transfer gets the subscription's fields and its two accounts, so the
      // user can correct what the row shows.
      name_->setText(x->name);
      amount_->setText(editMoney(x->amount));
      if (x->billingDay) extra_->setText(QString::number(*x->billingDay));
      notes(x->notes);
      billingCycle_ = x->billingCycle;
      // The two accounts of a transfer are stored in the transfer action itself, so the general
      // resolvedAccountId is neither read nor written for this kind.
      fromAccountId_ = x->resolvedFromAccountId;
      toAccountId_ = x->resolvedToAccountId;
      break;
    }
    case AddCreditCardProfileAction::kKind: {
      auto* x = actionAs<AddCreditCardProfileAction>(&a);
      // A profile's rates land on the picked card only.
      notes(x->notes);
      cardId_ = a.resolvedCardId;
      break;
    }
  }
}

// The order of the calls is the order on screen. Each call also registers its field in texts_ or
// pickers_, except for the status toggle, and validate() looks at nothing but those two lists. A
// value that is loaded but gets no field here is written back as it was loaded.
void EditActionSheet::buildFields(QVBoxLayout* form) {
  switch (action_->kind()) {
    case ActionKind::add401kContribution:
      addInvestmentPicker(form);
      addText(form, QStringLiteral("Employee contribution"), amount_, true);
      addText(form, QStringLiteral("Employer match"), extra_, true, false);
      addText(form, QStringLiteral("Period date (YYYY-MM-DD)"), date_);
      break;
    case ActionKind::addLoanPayment:
      addLoanPicker(form);
      addText(form, QStringLiteral("Payment amount"), amount_, true);
      addText(form, QStringLiteral("Payment date (YYYY-MM-DD)"), date_);
      addText(form, QStringLiteral("Principal (optional)"), extra_, true, false);
      addText(form, QStringLiteral("Interest (optional)"), interest_, true, false);
      addText(form, QStringLiteral("Remaining balance (optional)"), remaining_, true, false);
      break;
    case ActionKind::addCcPayment:
      addCardPicker(form, QStringLiteral("Credit card"));
      addText(form, QStringLiteral("Amount"), amount_, true);
      addText(form, QStringLiteral("Payment date (YYYY-MM-DD)"), date_);
      // "None": the paying account is not known; the payment then counts on no account.
      addBankAccountPicker(form, QStringLiteral("Paid from"), false);
      break;
    case ActionKind::addIncome:
      addText(form, QStringLiteral("Source"), name_);
      addText(form, QStringLiteral("Net amount"), amount_, true);
      addText(form, QStringLiteral("Gross amount (optional)"), extra_, true, false);
      addText(form, QStringLiteral("Date (YYYY-MM-DD)"), date_);
      addSourceTypePicker(form);
      addBankAccountPicker(form, QStringLiteral("Account (optional)"), false);
      // The first segment stands for "no status stored", so "Posted" has to stay first in this
      // list and in the one for expenses.
      addStatusToggle(form, {{QStringLiteral("posted"), QStringLiteral("Posted")},
                             {QStringLiteral("pending"), QStringLiteral("Pending")}},
                      &receiptStatus_, true);
      break;
    case ActionKind::addCcCharge:
      addText(form, QStringLiteral("Merchant"), name_);
      addText(form, QStringLiteral("Amount"), amount_, true);
      addText(form, QStringLiteral("Date (YYYY-MM-DD)"), date_);
      addCategoryPicker(form);
      addCardPicker(form, QStringLiteral("Credit card (optional)"), false);
      // Here all three states are stored as texts, so the first segment has no special meaning and
      // the flag is false.
      addStatusToggle(form, {{QStringLiteral("pending"), QStringLiteral("Pending")},
                             {QStringLiteral("billed"), QStringLiteral("Billed")},
                             {QStringLiteral("paid"), QStringLiteral("Paid")}},
                      &chargeStatus_, false);
      break;
    case ActionKind::addExpense:
      addText(form, QStringLiteral("Merchant"), name_);
      addText(form, QStringLiteral("Amount"), amount_, true);
      addText(form, QStringLiteral("Date (YYYY-MM-DD)"), date_);
      addCategoryPicker(form);
      addBankAccountPicker(form, QStringLiteral("Account (optional)"), false);
      addStatusToggle(form, {{QStringLiteral("posted"), QStringLiteral("Posted")},
                             {QStringLiteral("pending"), QStringLiteral("Pending")}},
                      &bankStatus_, true);
      break;
    // A rate change has no date field; loading and saving leave out a date for the two rate kinds
    // as well.
    case ActionKind::updateLoanApr:
      addLoanPicker(form);
      addText(form, QStringLiteral("APR (%)"), amount_, true);
      break;
    case ActionKind::updateAccountApy:
      addBankAccountPicker(form, QStringLiteral("Account"));
      addText(form, QStringLiteral("APY (%)"), amount_, true);
      break;
    case ActionKind::addInvestmentSnapshot:
      addInvestmentPicker(form);
      addText(form, QStringLiteral("Balance"), amount_, true);
      addText(form, QStringLiteral("As of date (YYYY-MM-DD)"), date_);
      break;
    case ActionKind::addSavingsSnapshot:
      addBankAccountPicker(form, QStringLiteral("Account"));
      addText(form, QStringLiteral("Balance"), amount_, true);
      addText(form, QStringLiteral("As of date (YYYY-MM-DD)"), date_);
      addText(form, QStringLiteral("Interest earned (optional)"), extra_, true, false);
      break;
    case ActionKind::addBankSnapshot:
      addBankAccountPicker(form, QStringLiteral("Account"));
      addText(form, QStringLiteral("Balance"), amount_, true);
      addText(form, QStringLiteral("As of date (YYYY-MM-DD)"), date_);
      break;
    case ActionKind::addSubscription:
      addText(form, QStringLiteral("Name"), name_);
      addText(form, QStringLiteral("Amount"), amount_, true);
      addBillingCyclePicker(form);
      addBillingDayField(form);
      addCardPicker(form, QStringLiteral("Credit card (optional)"), false);
      addBankAccountPicker(form, QStringLiteral("Bank account (optional)"), false);
      break;
    case ActionKind::addScheduledTransfer:
      addText(form, QStringLiteral("Name"), name_);
      addText(form, QStringLiteral("Amount"), amount_, true);
      addBillingCyclePicker(form);
      addBillingDayField(form);
      // Each picker gets its own target. Without one, both would write to bankAccountId_, and the
      // account chosen last would stand for both ends of the transfer.
      addBankAccountPicker(form, QStringLiteral("From account (optional)"), false, &fromAccountId_);
      addBankAccountPicker(form, QStringLiteral("To account (optional)"), false, &toAccountId_);
      break;
    case ActionKind::addCreditCardProfile:
      addCardPicker(form, QStringLiteral("Credit card (optional)"), false);
      break;
  }
}

// Puts one of the prepared edits into a labelled field and registers it. The label doubles as the
// key for field() and errorOf(), so it should be unique within a form.
void EditActionSheet::addText(QVBoxLayout* form, const QString& label, QLineEdit* edit, bool numeric, bool required) {
  if (numeric) {
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The filter limits the characters, not the form of the number: "1-2" can still be typed and
    // is dealt with when the text is parsed on save.
    attachInputFormatters(edit, {useFormatter(kNumberChars)});
  }
  auto* box = new DecoratedField(edit, label);
  box->setObjectName(QStringLiteral("field_") + edit->objectName());
  // Undoes the hide() of makeEdit(); without it the field would have a label but no visible edit.
  edit->show();
  form->addWidget(box);
  texts_.push_back({label, edit, box, required});
}

// Builds a combo box that writes the chosen id straight into the member that picker.id points to.
// That member has to live as long as the combo, which holds here because the callers pass members
// of the sheet.
void EditActionSheet::addPicker(QVBoxLayout* form, Picker picker, const std::optional<QString>& noneEntry,
                                const std::vector<std::pair<QString, QString>>& entries) {
  auto* combo = new QComboBox;
  combo->setObjectName(QStringLiteral("picker_") + picker.label);
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(12);
  combo->setPlaceholderText(QStringLiteral("Select"));
  // The "none" entry carries an invalid QVariant, which the handler below turns into an empty
  // optional. It has to be added first, because index 0 is selected for it when no id is set.
  if (noneEntry) combo->addItem(*noneEntry, QVariant());
  for (const auto& [value, text] : entries) combo->addItem(text, value);
  // A stored value outside the entries shows as no choice; saving keeps it.
  const std::optional<QString>& current = *picker.id;
  // With the entries "None", "a1" and "a2", a stored "a2" selects index 2 and no stored id selects
  // index 0. An unknown id makes findData() return -1, which shows the "Select" placeholder.
  combo->setCurrentIndex(current && !current->isEmpty() ? combo->findData(*current)
                         : noneEntry                    ? 0
                                                        : -1);
  std::optional<QString>* target = picker.id;
  // activated is sent for a choice by the user and not for setCurrentIndex(), so filling the combo
  // cannot overwrite an id that is not in the list. The target pointer is copied beforehand, as
  // picker itself is moved away at the end.
  connect(combo, &QComboBox::activated, this, [combo, target](int index) {
    const QVariant v = combo->itemData(index);
    *target = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
  });
  picker.combo = combo;
  picker.box = selectFieldDecoration(combo, picker.label);
  // Remembered for validate(): when the list is empty there is nothing to choose, and a required
  // picker must not block saving.
  picker.hasEntries = !entries.empty();
  form->addWidget(picker.box);
  pickers_.push_back(std::move(picker));
}

void EditActionSheet::addCategoryPicker(QVBoxLayout* form) {
  addPicker(form, {.label = QStringLiteral("Category"), .id = &categoryId_}, QStringLiteral("Uncategorized"),
            idsAndNames(lists_.categories));
}

// A required picker has an error text and no "None" entry; an optional one has "None" and an empty
// error text, which is how validate() tells them apart. Without a target the choice goes to
// bankAccountId_.
void EditActionSheet::addBankAccountPicker(QVBoxLayout* form, const QString& label, bool required,
                                           std::optional<QString>* target) {
  addPicker(form,
            {.label = label,
             .id = target ? target : &bankAccountId_,
             .requiredError = required ? QStringLiteral("Select an account") : QString()},
            required ? std::nullopt : std::optional<QString>(QStringLiteral("None")), idsAndNames(lists_.bankAccounts));
}

// Follows the same pattern as the bank account picker: the flag decides both the error text and
// whether "None" is offered.
void EditActionSheet::addCardPicker(QVBoxLayout* form, const QString& label, bool required) {
  addPicker(form,
            {.label = label, .id = &cardId_, .requiredError = required ? QStringLiteral("Select a card") : QString()},
            required ? std::nullopt : std::optional<QString>(QStringLiteral("None")), idsAndNames(lists_.cards));
}

// Has no error text, so validate() skips it and an action can be saved without a loan.
void EditActionSheet::addLoanPicker(QVBoxLayout* form) {
  addPicker(form, {.label = QStringLiteral("Loan"), .id = &loanId_}, QStringLiteral("None"), idsAndNames(lists_.loans));
}

void EditActionSheet::addInvestmentPicker(QVBoxLayout* form) {
  addPicker(form, {.label = QStringLiteral("Investment account"), .id = &investmentAccountId_}, QStringLiteral("None"),
            idsAndNames(lists_.investmentAccounts));
}

void EditActionSheet::addSourceTypePicker(QVBoxLayout* form) {
  // The choice is a plain text; a picker of ids would lose an unlisted type.
  auto* combo = new QComboBox;
  combo->setObjectName(QStringLiteral("picker_Income type"));
  for (const auto& [value, text] : incomeTypes()) combo->addItem(text, value);
  // For a type outside the list findData() returns -1, so nothing is selected and sourceType_
  // keeps its text until the user picks an entry.
  combo->setCurrentIndex(combo->findData(sourceType_));
  connect(combo, &QComboBox::activated, this, [this, combo](int index) {
    const QString v = combo->itemData(index).toString();
    sourceType_ = v.isEmpty() ? QStringLiteral("other") : v;
  });
  DecoratedField* box = selectFieldDecoration(combo, QStringLiteral("Income type"));
  form->addWidget(box);
  // Registered so that picker() and errorOf() find it. It has no id target, which is fine because
  // its empty requiredError makes validate() pass over it before the id is read.
  pickers_.push_back({.label = QStringLiteral("Income type"), .combo = combo, .box = box});
}

void EditActionSheet::addBillingCyclePicker(QVBoxLayout* form) {
  auto* combo = new QComboBox;
  combo->setObjectName(QStringLiteral("picker_Billing cycle"));
  for (const auto& [value, text] : billingCycles()) combo->addItem(text, value);
  combo->setCurrentIndex(combo->findData(billingCycle_));
  // The new cycle must be stored before the update call, since updateBillingDayField() picks the
  // label from billingCycle_.
  connect(combo, &QComboBox::activated, this, [this, combo](int index) {
    const QString v = combo->itemData(index).toString();
    billingCycle_ = v.isEmpty() ? QStringLiteral("monthly") : v;
    updateBillingDayField();
  });
  DecoratedField* box = selectFieldDecoration(combo, QStringLiteral("Billing cycle"));
  form->addWidget(box);
  pickers_.push_back({.label = QStringLiteral("Billing cycle"), .combo = combo, .box = box});
}

// The empty container keeps the field's place in the form, so the field can come and go with the
// cycle without moving below later ones. The filter is attached here once, as the update runs
// again on each change of the cycle.
void EditActionSheet::addBillingDayField(QVBoxLayout* form) {
  extra_->setInputMethodHints(Qt::ImhDigitsOnly);
  attachInputFormatters(extra_, {useFormatter(kNumberChars)});
  dayBox_ = new QWidget;
  auto* slot = new QVBoxLayout(dayBox_);
  slot->setContentsMargins(0, 0, 0, 0);
  form->addWidget(dayBox_);
  // Registered without a label or box; the update call that follows fills in both if the cycle has
  // a billing day.
  texts_.push_back({QString(), extra_, nullptr, false});
  updateBillingDayField();
}

// Replaces the labelled field around extra_ while the edit itself lives on. From "monthly" to
// "weekly" the old field goes and a new one with the weekday label appears; from "weekly" to
// "annual" it goes and nothing takes its place.
void EditActionSheet::updateBillingDayField() {
  // The day keeps its text while hidden: "Save" reads it whatever the cycle.
  const bool monthly = billingCycle_ == QLatin1String("monthly");
  const bool weekly = billingCycle_ == QLatin1String("weekly");
  const QString label = monthly ? kMonthDayLabel : weekly ? kWeekDayLabel : QString();
  if (dayField_) {
    // The edit has to leave the old field first. Qt deletes child widgets with their parent, so
    // extra_ would otherwise be destroyed along with the field.
    extra_->setParent(this);
    extra_->hide();
    dayField_->hide();
    dayField_->setParent(nullptr);
    // Deletion waits for the event loop, so the field is taken out of the form and hidden right
    // away to keep it from showing next to its successor.
    dayField_->deleteLater();
    dayField_ = nullptr;
  }
  for (TextField& t : texts_) {
    if (t.edit != extra_) continue;
    t.label = label;
    // Clears the pointer to the field that is about to be deleted. A null box also tells
    // validate(), field() and errorOf() that the day is not on screen.
    t.box = nullptr;
  }
  if (label.isEmpty()) return;
  dayField_ = new DecoratedField(extra_, label);
  dayField_->setObjectName(QStringLiteral("field_editExtra"));
  extra_->show();
  dayBox_->layout()->addWidget(dayField_);
  for (TextField& t : texts_)
    if (t.edit == extra_) t.box = dayField_;
}

// Adds a row of segments whose choice goes directly into the given string, which must outlive the
// toggle. With noneMeansFirst an empty string and the first segment mean the same.
void EditActionSheet::addStatusToggle(QVBoxLayout* form, std::vector<std::pair<QString, QString>> segments,
                                      QString* choice, bool noneMeansFirst) {
  auto* row = new QWidget;
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addWidget(makeLabel(QStringLiteral("Bank status"), TextRole::LabelMedium, true));
  std::vector<Segment> list;
  for (auto& [value, label] : segments) list.push_back({value, label, std::nullopt});
  // Needs at least one segment. The loop above copies the texts, so the first value can still be
  // read here; the handler keeps its own copy, since segments ends with this call.
  const QString first = segments.front().first;
  status_ = new SegmentedButton(std::move(list));
  status_->setObjectName(QStringLiteral("editStatus"));
  // Example for an expense: an empty bankStatus_ shows "Posted", choosing "Pending" stores
  // "pending", and going back to "Posted" stores an empty string again, which is saved as no
  // status.
  status_->setSelected(noneMeansFirst && choice->isEmpty() ? first : *choice);
  connect(status_, &SegmentedButton::chosen, this, [this, choice, noneMeansFirst, first](const QString& value) {
    // Posted is the stored absence of a status.
    *choice = noneMeansFirst && value == first ? QString() : value;
    status_->setSelected(value);
  });
  column->addWidget(status_);
  form->addWidget(row);
}

// Goes through all fields without stopping at the first failure, so the user sees every problem at
// once and errors from an earlier attempt are cleared. Text fields are tested for being empty
// after trimming, not for their form; neither dates nor amounts are parsed here.
bool EditActionSheet::validate() {
  bool ok = true;
  for (TextField& t : texts_) {
    if (!t.box) continue;
    const bool failed = t.required && trimmed(t.edit).isEmpty();
    t.box->setErrorText(failed ? QStringLiteral("Required") : QString());
    ok = ok && !failed;
  }
  for (Picker& p : pickers_) {
    // This test has to come before the id is read: the income type and billing cycle pickers are
    // registered without an id pointer, and their empty error text makes the loop skip them.
    if (p.requiredError.isEmpty() || !p.hasEntries) continue;
    const bool failed = !p.id->has_value() || (*p.id)->isEmpty();
    p.box->setErrorText(failed ? p.requiredError : QString());
    ok = ok && !failed;
  }
  return ok;
}

// Returns false and leaves the action as it was if a field fails. The values are written before
// the overlay finishes, so code that runs on closing already finds the edited action. Outside an
// overlay the values are still written, and nothing is closed.
bool EditActionSheet::save() {
  if (!validate()) return false;
  const std::optional<QString> notes = noneIfEmpty(trimmed(notes_));
  writeIntoAction(notes);
  if (ModalOverlay* overlay = ModalOverlay::enclosing(this)) overlay->finish();
  return true;
}

// Expects validate() to have passed, as required texts are stored without another check. The notes
// come in already trimmed, with blank ones as an empty optional. Members of the action that are
// not named in its case keep their values.
void EditActionSheet::writeIntoAction(const std::optional<QString>& notes) {
  ParsedAction& a = *action_;
  switch (a.kind()) {
    case AddExpenseAction::kKind: {
      auto* x = actionAs<AddExpenseAction>(&a);
      x->merchant = trimmed(name_);
      // The current amount is passed as the fallback, so text that cannot be parsed leaves it in
      // place.
      x->amount = amountOr(amount_, x->amount);
      x->date = trimmed(date_);
      x->notes = notes;
      x->resolvedCategoryId = categoryId_;
      a.resolvedAccountId = bankAccountId_;
      // Turns the toggle's empty string back into "no status", the reverse of orEmpty() on
      // loading.
      x->bankStatus = noneIfEmpty(bankStatus_);
      break;
    }
    case AddCcChargeAction::kKind: {
      auto* x = actionAs<AddCcChargeAction>(&a);
      x->merchant = trimmed(name_);
      x->amount = amountOr(amount_, x->amount);
      x->date = trimmed(date_);
      x->notes = notes;
      x->resolvedCategoryId = categoryId_;
      a.resolvedCardId = cardId_;
      // Stored without noneIfEmpty(), because loading replaces a missing charge status with
      // "pending".
      x->chargeStatus = chargeStatus_;
      break;
    }
    case AddIncomeAction::kKind: {
      auto* x = actionAs<AddIncomeAction>(&a);
      x->source = trimmed(name_);
      x->amountNet = amountOr(amount_, x->amountNet);
      x->date = trimmed(date_);
      x->notes = notes;
      x->amountGross = optionalAmount(extra_);
      a.resolvedAccountId = bankAccountId_;
      x->sourceType = sourceType_;
      x->receiptStatus = noneIfEmpty(receiptStatus_);
      break;
    }
    case AddBankSnapshotAction::kKind: {
      auto* x = actionAs<AddBankSnapshotAction>(&a);
      x->balance = amountOr(amount_, x->balance);
      x->asOfDate = trimmed(date_);
      x->notes = notes;
      a.resolvedAccountId = bankAccountId_;
      break;
    }
    case AddSavingsSnapshotAction::kKind: {
      auto* x = actionAs<AddSavingsSnapshotAction>(&a);
      x->balance = amountOr(amount_, x->balance);
      x->asOfDate = trimmed(date_);
      x->notes = notes;
      x->interestEarned = optionalAmount(extra_);
      a.resolvedAccountId = bankAccountId_;
      break;
    }
    case AddInvestmentSnapshotAction::kKind: {
      auto* x = actionAs<AddInvestmentSnapshotAction>(&a);
      x->balance = amountOr(amount_, x->balance);
      x->asOfDate = trimmed(date_);
      x->notes = notes;
      // Goes back into the shared account id, but from the investment picker's member. Using
      // bankAccountId_ here would lose the choice, since this form never fills it.
      a.resolvedAccountId = investmentAccountId_;
      break;
    }
    case AddLoanPaymentAction::kKind: {
      auto* x = actionAs<AddLoanPaymentAction>(&a);
      x->paymentAmount = amountOr(amount_, x->paymentAmount);
      x->paymentDate = trimmed(date_);
      x->notes = notes;
      // Clearing one of these three fields removes that part from the payment, while the payment
      // amount above is required and falls back to its earlier value.
      x->principalPortion = optionalAmount(extra_);
      x->interestPortion = optionalAmount(interest_);
      x->remainingBalance = optionalAmount(remaining_);
      a.resolvedLoanId = loanId_;
      break;
    }
    case AddCcPaymentAction::kKind: {
      auto* x = actionAs<AddCcPaymentAction>(&a);
      x->amount = amountOr(amount_, x->amount);
      x->paymentDate = trimmed(date_);
      x->notes = notes;
      a.resolvedCardId = cardId_;
      a.resolvedAccountId = bankAccountId_;
      break;
    }
    case UpdateAccountApyAction::kKind: {
      auto* x = actionAs<UpdateAccountApyAction>(&a);
      x->apy = amountOr(amount_, x->apy);
      x->notes = notes;
      a.resolvedAccountId = bankAccountId_;
      break;
    }
    case UpdateLoanAprAction::kKind: {
      auto* x = actionAs<UpdateLoanAprAction>(&a);
      x->apr = amountOr(amount_, x->apr);
      x->notes = notes;
      a.resolvedLoanId = loanId_;
      break;
    }
    case Add401kContributionAction::kKind: {
      auto* x = actionAs<Add401kContributionAction>(&a);
      x->employeeContribution = amountOr(amount_, x->employeeContribution);
      x->periodDate = trimmed(date_);
      x->notes = notes;
      // The match is a plain number and not an optional one, so it uses the fallback of amountOr()
      // although its field may be left blank.
      x->employerMatch = amountOr(extra_, x->employerMatch);
      a.resolvedAccountId = investmentAccountId_;
      break;
    }
    case AddSubscriptionAction::kKind: {
      auto* x = actionAs<AddSubscriptionAction>(&a);
      x->name = trimmed(name_);
      x->amount = amountOr(amount_, x->amount);
      x->notes = notes;
      x->billingCycle = billingCycle_;
      x->billingDay = billingDay(extra_);
      a.resolvedCardId = cardId_;
      a.resolvedAccountId = bankAccountId_;
      break;
    }
    case AddScheduledTransferAction::kKind: {
      auto* x = actionAs<AddScheduledTransferAction>(&a);
      x->name = trimmed(name_);
      x->amount = amountOr(amount_, x->amount);
      x->notes = notes;
      x->billingCycle = billingCycle_;
      x->billingDay = billingDay(extra_);
      x->resolvedFromAccountId = fromAccountId_;
      x->resolvedToAccountId = toAccountId_;
      break;
    }
    case AddCreditCardProfileAction::kKind: {
      auto* x = actionAs<AddCreditCardProfileAction>(&a);
      x->notes = notes;
      a.resolvedCardId = cardId_;
      break;
    }
  }
}

// Finds an edit by its exact label and only while it is on screen: the billing day is found under
// its monthly or weekly label, depending on the cycle, and gives null for the other cycles.
QLineEdit* EditActionSheet::field(const QString& label) const {
  for (const TextField& t : texts_)
    if (t.label == label && t.box) return t.edit;
  return nullptr;
}

// Covers the pickers of the current form, including income type and billing cycle. The label must
// match in full: "Credit card" does not find "Credit card (optional)".
QComboBox* EditActionSheet::picker(const QString& label) const {
  for (const Picker& p : pickers_)
    if (p.label == label) return p.combo;
  return nullptr;
}

// Searches text fields first, then pickers. An unknown label gives an empty text, just like a
// field without an error, so the result alone does not show that the field exists.
QString EditActionSheet::errorOf(const QString& label) const {
  for (const TextField& t : texts_)
    if (t.label == label && t.box) return t.box->errorText();
  for (const Picker& p : pickers_)
    if (p.label == label) return p.box->errorText();
  return {};
}

}  // namespace cw
