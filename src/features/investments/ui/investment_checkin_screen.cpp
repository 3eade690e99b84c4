/*
 * Collects a balance, a date, notes, attachments and, for a 401(k), contributions, and saves them
 * as a new or an edited check-in. The constructor looks up the account first, since its kind
 * decides which fields exist, and then builds the form. The account's check-ins arrive through a
 * watch, and applyCheckins() uses the first list to show the previous balance and to fill the form
 * when editing. save() validates the input, gathers it in a CheckinSave and leaves the write to
 * runEntrySave().
 */
#include "features/investments/ui/investment_checkin_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "shared/widgets/bill_form_parts.h"
#include "features/investments/investment_form_logic.h"
#include "features/investments/ui/investment_form_parts.h"
#include "shared/utils/account_validators.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/amount_line_edit.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

QLineEdit* makeAmountLine(const char* name, const QString& hint = {}) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QLatin1String(name));
  edit->setPlaceholderText(hint);
  setUpAmountEdit(edit);
  return edit;
}

}  // namespace

InvestmentCheckinScreen::InvestmentCheckinScreen(QString accountId, std::optional<QString> existingSnapshotId,
                                                 bool asDialog, QWidget* parent)
    : QWidget(parent), accountId_(std::move(accountId)), existingId_(std::move(existingSnapshotId)),
      asDialog_(asDialog) {
  setObjectName(QStringLiteral("InvestmentCheckinScreen"));
  // Has to come before the fields: in401kMode() and title() both read the account that load()
  // finds.
  load();

  auto* body = new QWidget;
  auto* fields = new QVBoxLayout(body);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(16);

  balance_ = makeAmountLine("checkinBalance");
  balanceBox_ = new DecoratedField(balance_, QStringLiteral("Balance on the statement *"));
  auto* balanceColumn = new QWidget;
  auto* balanceLines = new QVBoxLayout(balanceColumn);
  balanceLines->setContentsMargins(0, 0, 0, 0);
  balanceLines->setSpacing(4);
  balanceLines->addWidget(balanceBox_);
  lastLine_ = makeLabel(QString(), TextRole::BodySmall, true);
  lastLine_->setObjectName(QStringLiteral("lastCheckin"));
  lastLine_->hide();
  balanceLines->addWidget(lastLine_);
  fields->addWidget(balanceColumn);
  // Only a new check-in takes the focus at once. The zero timer waits until the event loop runs,
  // and with the field as its context it is dropped if the field is destroyed first.
  if (!existingId_) {
    setFocusProxy(balance_);
    QTimer::singleShot(0, balance_, [edit = balance_] { edit->setFocus(); });
  }

  date_ = new EntryDateField(QStringLiteral("Statement date"), QDateTime::fromMSecsSinceEpoch(nowMs()));
  fields->addWidget(date_);

  // The two contribution fields exist only in this mode and are null otherwise. save() reads them
  // under the same test, and account_ does not change after load().
  if (in401kMode()) {
    fields->addWidget(makeBoldLabel(QStringLiteral("Contributions this period (401k)"), TextRole::TitleSmall));
    auto* pair = new QHBoxLayout;
    pair->setSpacing(12);
    employee_ = makeAmountLine("checkinEmployee", QStringLiteral("0.00"));
    employer_ = makeAmountLine("checkinEmployer", QStringLiteral("0.00"));
    pair->addWidget(new DecoratedField(employee_, QStringLiteral("You")));
    pair->addWidget(new DecoratedField(employer_, QStringLiteral("Employer match")));
    fields->addLayout(pair);
  }

  notes_ = makeEntryNotes(QStringLiteral("checkinNotes"), std::nullopt);
  notes_->edit()->setPlaceholderText(QStringLiteral("e.g. includes employer match this month"));
  fields->addWidget(notes_);

  attachments_ =
      new EntryAttachments(QStringLiteral("investment_snapshot"), existingId_, QStringLiteral("Attach the statement"));
  fields->addWidget(attachments_);

  submit_ = makeEntrySubmit(existingId_ ? QStringLiteral("Save changes") : QStringLiteral("Save check-in"));
  connect(submit_, &FormSubmitButton::clicked, this, &InvestmentCheckinScreen::save);
  layoutEditor(this, title(), body, submit_, asDialog_);
}

// Fetches the account directly and subscribes to its check-ins. A locked session or an account
// that is not found leaves the form without a previous check-in.
void InvestmentCheckinScreen::load() {
  if (!AppSession::isUnlocked()) return;
  AppDatabase& db = AppSession::current()->database();
  try {
    account_ = investmentsDao(db).getAccountById(accountId_);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading check-in"), e);
  }
  if (!account_) return;  // an unknown account still takes a check-in
  // The first list of the account's check-ins fills the form; later ones are not taken.
  QPointer<InvestmentCheckinScreen> self(this);
  // The subscription is kept in a member until the first list has been used. The callback guards
  // against a screen that has been closed in the meantime.
  checkinsWatch_ = investmentsDao(db).watchSnapshotsForAccount(
      accountId_,
      [self](const std::vector<InvestmentSnapshot>& rows) {
        if (self && !self->checkinsLoaded_) self->applyCheckins(rows);
      },
      [](const std::exception& e) { AppErrorLogger::log(QStringLiteral("Error loading check-ins"), e); });
}

void InvestmentCheckinScreen::applyCheckins(const std::vector<InvestmentSnapshot>& newestFirst) {
  // Set before anything else, so that a further list is ignored and cannot overwrite what the user
  // has typed since.
  checkinsLoaded_ = true;
  checkinsWatch_ = Subscription();
  if (existingId_)
    for (const InvestmentSnapshot& s : newestFirst)
      if (s.id == *existingId_) {
        edited_ = s;
        break;
      }
  // edited_ must be settled first, as the previous check-in is looked up relative to it; for a new
  // check-in it is empty.
  previous_ = previousCheckin(newestFirst, edited_);
  if (previous_) {
    lastLine_->setText(QStringLiteral("Last check-in ") + formatCurrency(previous_->balance) + QStringLiteral(" on ") +
                       formatShortDate(previous_->snapshotDate));
    lastLine_->show();
  }
  // If the id is not in the list, edited_ stays empty and the form keeps its blank balance and the
  // current date.
  if (edited_) {
    balance_->setText(ThousandsInputFormatter::format(edited_->balance));
    notes_->setText(edited_->notes.value_or(QString()));
    date_->setDate(QDateTime::fromMSecsSinceEpoch(edited_->snapshotDate));
  }
}

QString InvestmentCheckinScreen::title() const {
  return checkinTitle(existingId_.has_value(), account_ ? account_->name : QString());
}

bool InvestmentCheckinScreen::in401kMode() const { return is401kMode(account_); }

// Ignores a press while a save is running. The balance is checked first, and an accepted one
// clears the error text left by an earlier attempt.
void InvestmentCheckinScreen::save() {
  if (submit_->isSaving()) return;
  const std::optional<QString> error = checkinBalanceError(balance_->text());
  balanceBox_->setErrorText(error.value_or(QString()));
  if (error) return;
  const std::optional<double> balance = tryParseAmount(balance_->text());
  if (!balance || !AppSession::isUnlocked()) return;
  CheckinSave in;
  in.accountId = accountId_;
  in.existingId = existingId_;
  in.balance = *balance;
  in.date = date_->date().toMSecsSinceEpoch();
  in.notes = parseOptionalNotes(notes_->text());
  in.is401k = in401kMode();
  if (in.is401k) {
    // A contribution that does not parse as an amount counts as 0, so these fields do not block
    // the save.
    in.employee = tryParseAmount(employee_->text()).value_or(0);
    in.employer = tryParseAmount(employer_->text()).value_or(0);
  }
  AppDatabase& db = AppSession::current()->database();
  EntrySave run;
  run.logContext = QStringLiteral("Error saving check-in");
  run.failText = QStringLiteral("Could not save the check-in");
  run.pending = attachments_->pending();
  run.ownerKind = QStringLiteral("investment_snapshot");
  // The values are copied into the write step, so it works on what was entered at the press. The
  // database is held by reference and has to outlive the step.
  run.write = [&db, in] { return saveCheckin(db, in); };
  runEntrySave(this, submit_, run);
}

}  // namespace cw
