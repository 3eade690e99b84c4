/*
 * Builds the form for one withdrawal and hands its values to saveWithdrawal through runEntrySave.
 * Typed amounts go through amountEdited() to the tax card, whose callback keeps the latest
 * estimate in estimate_ until save() sends it along. The date and the switch both act on pending_,
 * which holds the state that is saved. A withdrawal is written only with an accepted amount and a
 * chosen bank account.
 */
#include "features/investments/ui/log_investment_withdrawal_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "shared/widgets/bill_form_parts.h"
#include "features/investments/investment_form_logic.h"
#include "features/investments/ui/components/withdrawal_tax_card.h"
#include "features/investments/ui/investment_form_parts.h"
#include "shared/utils/account_validators.h"
#include "shared/utils/amount_parser.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/amount_line_edit.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/goal_tag_picker.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// pending_ is initialized from args_ after the move, so args_ has to stay declared ahead of it. An
// edited row is pending by its status, a new one by likelyPending for the current time.
LogInvestmentWithdrawalScreen::LogInvestmentWithdrawalScreen(InvestmentWithdrawalArgs args, QWidget* parent)
    : QWidget(parent),
      args_(std::move(args)),
      pending_(args_.existing ? args_.existing->status == QStringLiteral("pending")
                              : likelyPending(QDateTime::fromMSecsSinceEpoch(nowMs()))) {
  setObjectName(QStringLiteral("LogInvestmentWithdrawalScreen"));
  const bool editing = args_.existing.has_value();
  if (editing) {
    // The stored amount is taken over here because the field's text is set before textChanged is
    // connected: amountEdited() does not run for it, and the card below needs the amount to start
    // with.
    amount_ = args_.existing->amount;
    bank_ = args_.existing->bankAccountId;
  }
  // The earmark is looked up under "money_received", while the attachments and the save name the
  // owner kind "income".
  goal_ = storedEarmarkOr(editing ? std::optional<QString>(args_.existing->id) : std::nullopt,
                          QStringLiteral("money_received"), args_.goalId);
  banks_ = readBankAccountsOnce("Error loading bank accounts");

  auto* body = new QWidget;
  auto* fields = new QVBoxLayout(body);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(16);

  amountEdit_ = new QLineEdit;
  amountEdit_->setObjectName(QStringLiteral("entryAmount"));
  setUpAmountEdit(amountEdit_);
  if (editing) amountEdit_->setText(ThousandsInputFormatter::format(args_.existing->amount));
  connect(amountEdit_, &QLineEdit::textChanged, this, &LogInvestmentWithdrawalScreen::amountEdited);
  amountBox_ = new DecoratedField(amountEdit_, QStringLiteral("Amount *"));
  fields->addWidget(amountBox_);
  setFocusProxy(amountEdit_);

  // A QPointer turns null when the form is destroyed, so a late call from the card does nothing
  // instead of writing into a deleted object.
  QPointer<LogInvestmentWithdrawalScreen> self(this);
  // The estimate is kept for the save; it needs no redraw.
  card_ = new WithdrawalTaxCard(args_.accountType, amount_, [self](const WithdrawalTaxEstimate& e) {
    if (self) self->estimate_ = e;
  });
  fields->addWidget(card_);

  // No member keeps the picker, since its choice reaches goal_ through the callback.
  fields->addWidget(new GoalTagPicker(args_.accountId, false, goal_, [this](std::optional<QString> id) { goal_ = id; }));

  date_ = new EntryDateField(QStringLiteral("Date"), editing
                                                         ? QDateTime::fromMSecsSinceEpoch(args_.existing->receivedDate)
                                                         : QDateTime::fromMSecsSinceEpoch(nowMs()));
  // The handler uses pendingSwitch_, which is created further down. This holds because it runs on
  // a later change of the date, not while the form is being built.
  connect(date_, &EntryDateField::changed, this, [this](const QDateTime& d) {
    pending_.onDateChanged(d);
    pendingSwitch_->setChecked(pending_.pending());
  });
  fields->addWidget(date_);

  bankField_ = makeChoiceBox(QStringLiteral("entryBank"));
  fillAccountChoices(bankField_, banks_);
  selectChoice(bankField_, bank_);
  // activated reports only the user's own choices, so selectChoice in chooseBank() does not start
  // this handler again.
  connect(bankField_, &QComboBox::activated, this, [this] { chooseBank(chosenValue(bankField_)); });
  bankBox_ = selectFieldDecoration(bankField_, QStringLiteral("To bank account *"));
  fields->addWidget(bankBox_);

  pendingSwitch_ = new QCheckBox;
  pendingSwitch_->setObjectName(QStringLiteral("entryPending"));
  pendingSwitch_->setChecked(pending_.pending());
  // clicked stays silent when the date handler calls setChecked(); with toggled, a change made by
  // the date would be recorded as one made by hand.
  connect(pendingSwitch_, &QCheckBox::clicked, this, &LogInvestmentWithdrawalScreen::setPendingByHand);
  fields->addWidget(makePendingSwitchRow(pendingSwitch_));

  notes_ = makeEntryNotes(QStringLiteral("entryNotes"), editing ? args_.existing->notes : std::nullopt);
  fields->addWidget(notes_);

  attachments_ = new EntryAttachments(QStringLiteral("income"),
                                      editing ? std::optional<QString>(args_.existing->id) : std::nullopt,
                                      QStringLiteral("Attach screenshot or file"));
  fields->addWidget(attachments_);

  submit_ = makeEntrySubmit(editing ? QStringLiteral("Save changes") : QStringLiteral("Log Withdrawal"));
  connect(submit_, &FormSubmitButton::clicked, this, &LogInvestmentWithdrawalScreen::save);
  layoutEditor(this, editing ? QStringLiteral("Edit withdrawal") : QStringLiteral("Log Withdrawal"), body, submit_,
               args_.asDialog);
}

// Text that does not parse gives an empty amount, which the card is told like a number, so it does
// not go on with the previous one. Two unreadable texts in a row are equal and stop at the
// comparison.
void LogInvestmentWithdrawalScreen::amountEdited(const QString& text) {
  const std::optional<double> parsed = tryParseAmount(text);
  // "1,000.5" and "1,000.50" are one value: the card is not redrawn.
  if (parsed == amount_) return;
  amount_ = parsed;
  card_->setAmount(amount_);
}

// Choosing a bank removes the "Select a bank account" message at once; an empty id leaves the
// message to the next save().
void LogInvestmentWithdrawalScreen::chooseBank(const std::optional<QString>& id) {
  bank_ = id;
  selectChoice(bankField_, id);
  if (id) bankBox_->setErrorText(QString());
}

void LogInvestmentWithdrawalScreen::setPendingByHand(bool on) {
  pending_.setManually(on);
  // Does nothing after a click, when the switch already shows the state; it is needed when the
  // method is called from elsewhere.
  pendingSwitch_->setChecked(on);
}

void LogInvestmentWithdrawalScreen::save() {
  if (submit_->isSaving()) return;
  // No available figure is passed here, unlike for a contribution.
  const std::optional<QString> error = investmentAmountError(amountEdit_->text());
  amountBox_->setErrorText(error.value_or(QString()));
  // Both messages are set before the return, so a form lacking amount and bank shows both after
  // one press. A field that is in order has its old message cleared.
  bankBox_->setErrorText(bank_ ? QString() : QStringLiteral("Select a bank account"));
  if (error || !bank_) return;
  const std::optional<double> amount = tryParseAmount(amountEdit_->text());
  // Both conditions guard what follows: the amount is dereferenced for the save, and
  // AppSession::current() for the database.
  if (!amount || !AppSession::isUnlocked()) return;
  WithdrawalSave in;
  in.accountId = args_.accountId;
  in.accountName = args_.accountName;
  in.existing = args_.existing;
  in.amount = *amount;
  in.date = date_->date().toMSecsSinceEpoch();
  in.bankAccountId = bank_;
  in.pending = pending_.pending();
  in.notes = parseOptionalNotes(notes_->text());
  in.goalId = goal_;
  // The last estimate the card reported, not worked out again here; empty if the card has reported
  // none.
  in.estimate = estimate_;
  AppDatabase& db = AppSession::current()->database();
  EntrySave run;
  run.logContext = QStringLiteral("Error logging withdrawal");
  run.failText = QStringLiteral("Could not save the withdrawal");
  run.pending = attachments_->pending();
  run.ownerKind = QStringLiteral("income");
  // Holds its own copy of the values but only a reference to the database, which has to outlive
  // the run.
  run.write = [&db, in] { return saveWithdrawal(db, in); };
  run.checkpoint = true;
  runEntrySave(this, submit_, run);
}

}  // namespace cw
