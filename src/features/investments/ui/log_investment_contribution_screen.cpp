/*
 * Builds the form for one contribution and turns its fields into a ContributionSave, which
 * saveContribution writes when runEntrySave runs it. The constructor settles the mode first: new
 * or edit by args_.existing, and payroll, which leaves out the bank, pending and notes fields.
 * Later input lands in bank_, goal_ and pending_, and refresh() brings the dependent widgets back
 * in line with them. save() checks the amount against the same available() figure that the line
 * under the amount shows.
 */
#include "features/investments/ui/log_investment_contribution_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "shared/widgets/bill_form_parts.h"
#include "features/investments/investment_form_logic.h"
#include "features/investments/investment_page_logic.h"
#include "features/investments/ui/investment_form_parts.h"
#include "shared/utils/account_validators.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/amount_line_edit.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/goal_tag_picker.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// The initializers read args_, not the parameter, because the parameter has been moved from by
// then; so args_ must stay declared before payroll_ and pending_. An edited entry is pending by
// its bank status, a new one by likelyPending for the current time.
LogInvestmentContributionScreen::LogInvestmentContributionScreen(InvestmentContributionArgs args, QWidget* parent)
    : QWidget(parent),
      args_(std::move(args)),
      payroll_(args_.existing && isPayrollPart(*args_.existing)),
      pending_(args_.existing ? args_.existing->bankStatus == QStringLiteral("pending")
                              : likelyPending(QDateTime::fromMSecsSinceEpoch(nowMs()))) {
  setObjectName(QStringLiteral("LogInvestmentContributionScreen"));
  const bool editing = args_.existing.has_value();
  if (editing) bank_ = args_.existing->bankAccountId;
  // A contribution is an expense row, so the earmark lookup, the attachments and the save all use
  // the kind "expense".
  goal_ = storedEarmarkOr(editing ? std::optional<QString>(args_.existing->id) : std::nullopt, QStringLiteral("expense"),
                       args_.goalId);
  banks_ = readBankAccountsOnce("Error loading bank accounts");
  // Filled only here: the limit in available() stays the one from the opening of the form.
  bankFigures_ = readCurrentBankFigures(banks_, "Error loading bank balances");

  auto* body = new QWidget;
  auto* fields = new QVBoxLayout(body);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(16);

  amount_ = new QLineEdit;
  amount_->setObjectName(QStringLiteral("entryAmount"));
  setUpAmountEdit(amount_);
  if (editing) amount_->setText(ThousandsInputFormatter::format(args_.existing->amount));
  amountBox_ = new DecoratedField(amount_, QStringLiteral("Amount *"));
  auto* amountColumn = new QWidget;
  auto* amountLines = new QVBoxLayout(amountColumn);
  amountLines->setContentsMargins(0, 0, 0, 0);
  amountLines->setSpacing(4);
  amountLines->addWidget(amountBox_);
  availableLine_ = makeLabel(QString(), TextRole::BodySmall, true);
  availableLine_->setObjectName(QStringLiteral("availableLine"));
  amountLines->addWidget(availableLine_);
  fields->addWidget(amountColumn);
  setFocusProxy(amount_);

  date_ = new EntryDateField(QStringLiteral("Date"), editing ? QDateTime::fromMSecsSinceEpoch(args_.existing->date)
                                                               : QDateTime::fromMSecsSinceEpoch(nowMs()));
  // A new date may change the pending state, as the rule decides, so the switch has to be set from
  // it again.
  connect(date_, &EntryDateField::changed, this, [this](const QDateTime& d) {
    pending_.onDateChanged(d);
    refresh();
  });
  fields->addWidget(date_);

  goalPicker_ = new GoalTagPicker(args_.accountId, true, goal_, [this](std::optional<QString> id) { goal_ = id; });
  fields->addWidget(goalPicker_);

  // A payroll part gets a note in place of these fields, so bankField_, pendingSwitch_,
  // pendingRow_ and notes_ stay null. That is why refresh(), chooseBank() and save() test them
  // before use.
  if (payroll_) {
    QLabel* note = makeWrappedLabel(payrollPartNote(args_.existing->merchant), TextRole::BodySmall, true);
    note->setObjectName(QStringLiteral("payrollNote"));
    fields->addWidget(note);
  } else {
    bankField_ = makeChoiceBox(QStringLiteral("entryBank"));
    bankField_->addItem(QStringLiteral("No linked account (external / gift)"), QVariant());
    for (const BankAccountWithSnapshot& a : banks_) {
      const QString text = a.institutionName ? a.name + QStringLiteral(" - ") + *a.institutionName : a.name;
      addColorItem(bankField_, text, a.institutionPrimaryColor, a.id);
    }
    selectChoice(bankField_, bank_);
    // activated comes only from a user's choice, not from a change in code, so chooseBank() can
    // set the box again without being called in a circle.
    connect(bankField_, &QComboBox::activated, this, [this] { chooseBank(chosenValue(bankField_)); });
    fields->addWidget(
        selectFieldDecoration(bankField_, QStringLiteral("From bank account (optional)"), MaterialIcon::AccountBalance));
    pendingSwitch_ = new QCheckBox;
    pendingSwitch_->setObjectName(QStringLiteral("entryPending"));
    // clicked, unlike toggled, is not emitted by setChecked(), so refresh() can set the switch
    // without it counting as a choice by hand.
    connect(pendingSwitch_, &QCheckBox::clicked, this, &LogInvestmentContributionScreen::setPendingByHand);
    pendingRow_ = makePendingSwitchRow(pendingSwitch_);
    fields->addWidget(pendingRow_);
    notes_ = makeEntryNotes(QStringLiteral("entryNotes"), editing ? args_.existing->notes : std::nullopt);
    fields->addWidget(notes_);
  }

  attachments_ = new EntryAttachments(QStringLiteral("expense"),
                                      editing ? std::optional<QString>(args_.existing->id) : std::nullopt,
                                      QStringLiteral("Attach screenshot or file"));
  fields->addWidget(attachments_);

  submit_ = makeEntrySubmit(editing ? QStringLiteral("Save changes") : QStringLiteral("Log Contribution"));
  connect(submit_, &FormSubmitButton::clicked, this, &LogInvestmentContributionScreen::save);
  layoutEditor(this, editing ? QStringLiteral("Edit contribution") : QStringLiteral("Log Contribution"), body, submit_,
               args_.asDialog);
  // Comes last because it needs the widgets built above: it sets the switch for the first time and
  // hides its row while no bank is chosen.
  refresh();
}

// Empty means no limit: for an edit, without a bank, or for a bank that has no figure. A figure of
// 0 is not the same as empty; it is shown and passed on as the limit.
std::optional<double> LogInvestmentContributionScreen::available() const {
  if (args_.existing || !bank_) return std::nullopt;
  const auto it = bankFigures_.constFind(*bank_);
  if (it == bankFigures_.constEnd()) return std::nullopt;
  return *it;
}

// An empty id means no linked account; refresh() then hides the available line and the pending
// row. In payroll mode there is no box and only bank_ changes.
void LogInvestmentContributionScreen::chooseBank(const std::optional<QString>& id) {
  bank_ = id;
  if (bankField_) selectChoice(bankField_, id);
  refresh();
}

void LogInvestmentContributionScreen::setPendingByHand(bool on) {
  pending_.setManually(on);
  refresh();
}

// Derives the widgets from the state and changes no state itself, so it can run after each change,
// in whatever order the changes come.
void LogInvestmentContributionScreen::refresh() {
  const std::optional<double> limit = available();
  availableLine_->setVisible(limit.has_value());
  if (limit) availableLine_->setText(QStringLiteral("Available: ") + formatCurrency(*limit));
  // Hiding the row leaves pending_ as it is; save() sends its value with or without a bank.
  if (pendingRow_) pendingRow_->setVisible(bank_.has_value());
  if (pendingSwitch_) pendingSwitch_->setChecked(pending_.pending());
}

void LogInvestmentContributionScreen::save() {
  // A second click during a running save would otherwise start another write.
  if (submit_->isSaving()) return;
  const std::optional<QString> error = investmentAmountError(amount_->text(), available());
  // Set before the return and also without an error, so that the message of an earlier attempt
  // goes away.
  amountBox_->setErrorText(error.value_or(QString()));
  if (error) return;
  // The check above gives only a message, so the number is parsed here. The session is tested
  // before AppSession::current() is dereferenced below.
  const std::optional<double> amount = tryParseAmount(amount_->text());
  if (!amount || !AppSession::isUnlocked()) return;
  ContributionSave in;
  in.accountId = args_.accountId;
  in.accountName = args_.accountName;
  in.existing = args_.existing;
  in.amount = *amount;
  in.date = date_->date().toMSecsSinceEpoch();
  in.bankAccountId = bank_;
  in.pending = pending_.pending();
  // Without a notes field, as in payroll mode, the notes go in empty; the row as it was goes along
  // in in.existing.
  in.notes = notes_ ? parseOptionalNotes(notes_->text()) : std::nullopt;
  in.goalId = goal_;
  AppDatabase& db = AppSession::current()->database();
  EntrySave run;
  run.logContext = QStringLiteral("Error logging contribution");
  run.failText = QStringLiteral("Could not save the contribution");
  // These are the attachments' pending items, not the bank state in in.pending.
  run.pending = attachments_->pending();
  run.ownerKind = QStringLiteral("expense");
  // The values are copied into the lambda, so later edits in the form do not reach this write. The
  // database is held by reference and must outlive the run.
  run.write = [&db, in] { return saveContribution(db, in); };
  run.checkpoint = true;
  runEntrySave(this, submit_, run);
}

}  // namespace cw
