/*
 * Shows the form that logs a transfer between two bank accounts, or edits a logged one when the
 * arguments carry a transferId. The constructor loads the accounts, then the edited transfer, and
 * builds the form from them; if either fails it builds the loading view instead. Accounts, date,
 * pending state, goals and reminder live in members, and the rebuild and refresh methods copy them
 * into the widgets, while amount and name are read from their line edits on saving. Picking a
 * schedule fills the same members and fields. Saving checks the input, writes through the transfer
 * code, closes the form and reports on the window behind it.
 */
#include "features/transfers/ui/log_transfer_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/bill_form_parts.h"
#include "features/transfers/transfer_logic.h"
#include "features/transfers/ui/components/scheduled_transfer_row.h"
#include "shared/services/demo_state.h"
#include "shared/utils/amount_parser.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "core/database/tables/expenses_table.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/input_formatters.h"
#include "shared/utils/provider_support.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_rows.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/goal_tag_picker.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/quick_date_row.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QString kLogTransferTitle = QStringLiteral("Log Transfer");
const QString kEditTransferTitle = QStringLiteral("Edit Transfer");
const QString kErrorContext = QStringLiteral("Error logging transfer");
constexpr int kTransferQuickDays = 7;

// A function-local static is built on first use, so it is ready whatever order the program's
// globals start in. The getter and the setter below share this one object.
TransferScreenServices& transferServices() {
  static TransferScreenServices s;
  return s;
}

// Text counts only when the variant really holds a string. An empty string becomes nullopt because
// callers test presence alone: an empty transferId would otherwise turn the form into an edit.
std::optional<QString> transferTextValue(const QVariantMap& values, const char* key) {
  const QVariant v = values.value(QLatin1String(key));
  if (v.typeId() != QMetaType::QString || v.toString().isEmpty()) return std::nullopt;
  return v.toString();
}

// There is no conversion: the number 1 or the text "true" gives the fallback, just as a missing
// key does.
bool flagValue(const QVariantMap& values, const char* key, bool fallback) {
  const QVariant v = values.value(QLatin1String(key));
  return v.typeId() == QMetaType::Bool ? v.toBool() : fallback;
}

}  // namespace

const TransferScreenServices& transferScreenServices() { return transferServices(); }

// Replaces the whole set, so a service left empty in the argument is gone afterwards.
void setTransferScreenServices(TransferScreenServices s) { transferServices() = std::move(s); }

LogTransferArgs LogTransferArgs::fromValues(const QVariantMap& values) {
  LogTransferArgs a;
  a.asDialog = flagValue(values, "asDialog", false);
  a.initialFromAccountId = transferTextValue(values, "initialFromAccountId");
  a.initialToAccountId = transferTextValue(values, "initialToAccountId");
  a.lockedToAccountId = transferTextValue(values, "lockedToAccountId");
  a.lockedToAccountName = transferTextValue(values, "lockedToAccountName");
  const QVariant amount = values.value(QStringLiteral("initialAmount"));
  // The number 25 presets 25.0, but the text "25" falls to the default case and presets nothing.
  switch (amount.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
      a.initialAmount = amount.toDouble();
      break;
    default:
      break;  // no number: no preset
  }
  a.hideReminder = flagValue(values, "hideReminder", false);
  // Unlike the other flags this one is on when the key is missing.
  a.pendingFromDate = flagValue(values, "pendingFromDate", true);
  const QVariant date = values.value(QStringLiteral("initialDate"));
  // Whole numbers are epoch milliseconds and become local time. With another type initialDate
  // stays unset and the form starts at the current moment.
  if (date.typeId() == QMetaType::QDateTime) a.initialDate = date.toDateTime();
  else if (date.typeId() == QMetaType::LongLong || date.typeId() == QMetaType::Int)
    a.initialDate = QDateTime::fromMSecsSinceEpoch(date.toLongLong());
  a.scheduleId = transferTextValue(values, "scheduleId");
  a.intoGoalId = transferTextValue(values, "intoGoalId");
  a.fromGoalId = transferTextValue(values, "fromGoalId");
  a.transferId = transferTextValue(values, "transferId");
  return a;
}

// Members are initialised in the order the class declares them, so args_ has to stay declared
// ahead of intoGoal_ and fromGoal_, which read it after args was moved away.
LogTransferScreen::LogTransferScreen(LogTransferArgs args, QWidget* parent)
    : QWidget(parent), args_(std::move(args)), intoGoal_(args_.intoGoalId), fromGoal_(args_.fromGoalId) {
  setObjectName(QStringLiteral("LogTransferScreen"));
  date_ = clockNow();
  // Taken while date_ is still today, so a preset date does not shift the suggested reminder day.
  reminderDay_ = defaultReminderDay(date_.date());
  if (args_.initialDate) date_ = dateWithDefaultTime(*args_.initialDate, date_);
  // Needs the final start date, hence after the preset. With pendingFromDate false the switch
  // starts off whatever the date is.
  pending_ = PendingDateRule(args_.pendingFromDate && likelyPending(date_));
  loadAccounts();
  // Must follow loadAccounts, whose starting accounts are overwritten by those of the stored
  // transfer. Dropping accounts_ on failure makes isLoaded() false and lets the guards in save,
  // swapAccounts and the rebuild methods turn later calls away.
  if (accounts_ && isEditing() && !loadTransfer()) accounts_.reset();
  if (!accounts_) {
    buildLoading();
    return;
  }
  buildForm();
  // Runs after buildForm because the row goes into scheduleSlot_, which buildFields creates. A
  // transfer that already fulfils a schedule, or an edit, offers no schedules.
  if (!args_.scheduleId && !isEditing()) loadSchedules();
}

// Needs args_.transferId to be set and has to run before buildForm, which copies these values into
// the widgets.
bool LogTransferScreen::loadTransfer() {
  AppSession* session = AppSession::current();
  if (!session) return false;
  try {
    AppDatabase& db = session->database();
    const std::optional<TransferWithAccounts> t = transfersDao(db).transferWithAccounts(*args_.transferId);
    if (!t) return false;
    from_ = t->transfer.fromAccountId;
    to_ = t->transfer.toAccountId;
    // Stored as if it were a preset, so buildFields formats it into the amount field the same way.
    args_.initialAmount = t->transfer.amount;
    date_ = QDateTime::fromMSecsSinceEpoch(t->transfer.transferDate);
    pending_ = PendingDateRule(t->transfer.isPending == 1);
    // The name is read from the expense row on the source side. If that row is gone, the name
    // generated from the destination stands in.
    const std::optional<Expense> side = db.selectOne<Expense>(QStringLiteral("WHERE id = ?"), {t->transfer.expenseId});
    editedName_ = side ? side->merchant : autoTransferName(t->toAccountName);
    // A stored text equal to the generated one counts as generated, so choosing another
    // destination renames it in the field. A text such as "Rent" differs and stays.
    autoName_ = editedName_ == autoTransferName(t->toAccountName);
    return true;
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading transfer"), e);
    return false;
  }
}

// Without a session or after an error accounts_ stays empty, which the constructor takes as "not
// loaded".
void LogTransferScreen::loadAccounts() {
  AppSession* session = AppSession::current();
  if (!session) return;
  try {
    accounts_ = bankAccountsDao(session->database()).accountsWithSnapshots();
  } catch (const std::exception& e) {
    // The loading view stays; nothing can be logged without the accounts.
    AppErrorLogger::log(QStringLiteral("Error loading accounts"), e);
    return;
  }
  const TransferStartChoices start =
      transferStartChoices(*accounts_, args_.initialFromAccountId, args_.initialToAccountId, args_.lockedToAccountId);
  from_ = start.fromAccountId;
  to_ = start.toAccountId;
}

// Asks for the month of date_ as it stands when the form opens; a later date change does not query
// again.
void LogTransferScreen::loadSchedules() {
  AppSession* session = AppSession::current();
  if (!session || !accounts_) return;
  try {
    openSchedules_ =
        offeredTransferSchedules(transfersDao(session->database())
                                     .getOpenTransferSchedules(date_.date().year(), date_.date().month(), clockNow()),
                                 *accounts_, args_.lockedToAccountId);
  } catch (const std::exception& e) {
    // The transfer can still be logged, only without a schedule to mark.
    AppErrorLogger::log(QStringLiteral("Error loading scheduled transfers"), e);
    openSchedules_.clear();
  }
  // Also reached after an error, so that the row and the reminder section match the emptied list.
  rebuildScheduleRow();
}

void LogTransferScreen::buildLoading() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  const QString title = isEditing() ? kEditTransferTitle : kLogTransferTitle;
  // A transfer removed since its row was opened has nothing to edit.
  QWidget* body = isEditing() ? static_cast<QWidget*>(makeWrappedLabel(
                                    QStringLiteral("This transfer no longer exists."), TextRole::BodyLarge))
                              : new BusySpinner(32, appColors().primary);
  // In a dialog fixed gaps surround the body; on a page the stretch factor lets it take the space
  // below the app bar.
  if (args_.asDialog) {
    column->addWidget(new FormDialogHeader(title));
    column->addSpacing(48);
    column->addWidget(body, 0, Qt::AlignCenter);
    column->addSpacing(48);
    return;
  }
  column->addWidget(makeScreenAppBar(this, title, true));
  column->addWidget(body, 1, Qt::AlignCenter);
}

void LogTransferScreen::buildForm() {
  QWidget* fields = buildFields();
  submit_ = new FormSubmitButton(isEditing() ? QStringLiteral("Save Changes") : kLogTransferTitle);
  submit_->button()->setMinimumHeight(48);
  connect(submit_, &FormSubmitButton::clicked, this, &LogTransferScreen::save);
  layoutEditor(this, isEditing() ? kEditTransferTitle : kLogTransferTitle, fields, submit_, args_.asDialog);
  // Set up last because the check reads amount_, which buildFields has just created.
  recheckWhileInvalid(this, [this] { markInputProblem(transferInputError(from_, to_, amount_->text())); });
}

// The problem is recognised by its exact wording, so a text changed in transferInputError must
// change here too; an unknown text lands on the amount. For "Select both accounts" with from_ set,
// the destination is the missing one and gets the mark. With a locked destination there is no
// second box, so the source box takes it instead.
QWidget* LogTransferScreen::markInputProblem(const std::optional<QString>& problem) {
  QWidget* account = toField_ ? static_cast<QWidget*>(toField_) : fromField_;
  QWidget* wrong = nullptr;
  if (problem == QStringLiteral("Select both accounts")) wrong = from_ ? account : fromField_;
  else if (problem == QStringLiteral("From and To accounts must differ")) wrong = account;
  else if (problem) wrong = amount_;
  for (QWidget* field : {static_cast<QWidget*>(fromField_), account, static_cast<QWidget*>(amount_)})
    if (field && field != wrong) setFieldError(field, {});
  // The other fields were cleared just before, so one mark at most remains.
  if (wrong) setFieldError(wrong, *problem);
  return wrong;
}

QWidget* LogTransferScreen::buildFields() {
  const ColorScheme& c = appColors();
  auto* body = new QWidget;
  auto* fields = new QVBoxLayout(body);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(12);

  fromField_ = makeChoiceBox(QStringLiteral("transferFrom"));
  fromField_->setIconSize(QSize(12, 12));
  // The activated signal comes from the user's choice and not from code, so refilling the boxes
  // here does not call this handler again.
  connect(fromField_, &QComboBox::activated, this, [this] {
    from_ = chosenValue(fromField_);
    rebuildAccountChoices();
  });
  fields->addWidget(new DecoratedField(fromField_, QStringLiteral("From account"), MaterialIcon::AccountBalance));

  // Here toField_ stays null and lockedTo_ is set, in the other branch the reverse. Other methods
  // test these pointers to tell the two forms apart.
  if (args_.lockedToAccountId) {
    fields->addSpacing(4);
    lockedTo_ = new QLineEdit;
    lockedTo_->setObjectName(QStringLiteral("transferLockedTo"));
    lockedTo_->setReadOnly(true);
    lockedTo_->setText(destinationLabel());
    fields->addWidget(new DecoratedField(lockedTo_, QStringLiteral("To account"), MaterialIcon::AccountBalance,
                                         MaterialIcon::Lock));
  } else {
    auto* swapRow = new QHBoxLayout;
    swapRow->setContentsMargins(0, 0, 0, 0);
    swapRow->addStretch(1);
    QToolButton* swap = makeIconButton(MaterialIcon::SwapHoriz, QStringLiteral("Swap accounts"), false, c.primary);
    swap->setObjectName(QStringLiteral("transferSwap"));
    swap->setAccessibleName(QStringLiteral("Swap accounts"));
    connect(swap, &QToolButton::clicked, this, &LogTransferScreen::swapAccounts);
    swapRow->addWidget(swap);
    fields->addLayout(swapRow);
    toField_ = makeChoiceBox(QStringLiteral("transferTo"));
    toField_->setIconSize(QSize(12, 12));
    connect(toField_, &QComboBox::activated, this, [this] {
      to_ = chosenValue(toField_);
      rebuildAccountChoices();
      // The generated name depends on the destination alone, so the source box has no such call.
      refreshAutoName();
    });
    fields->addWidget(new DecoratedField(toField_, QStringLiteral("To account"), MaterialIcon::AccountBalance));
  }

  fromGoalPicker_ = new GoalTagPicker(from_, false, fromGoal_, [this](std::optional<QString> id) { fromGoal_ = id; });
  fromGoalPicker_->setObjectName(QStringLiteral("transferFromGoal"));
  fields->addWidget(fromGoalPicker_);
  intoGoalPicker_ = new GoalTagPicker(to_, true, intoGoal_, [this](std::optional<QString> id) { intoGoal_ = id; });
  intoGoalPicker_->setObjectName(QStringLiteral("transferIntoGoal"));
  fields->addWidget(intoGoalPicker_);
  // An edit changes the transfer itself; its earmarks stay as they are.
  fromGoalPicker_->setVisible(!isEditing());
  // Hidden rather than left out, because rebuildAccountChoices calls both pickers without a null
  // check.
  intoGoalPicker_->setVisible(!isEditing());

  amount_ = new QLineEdit;
  amount_->setObjectName(QStringLiteral("transferAmount"));
  amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  attachInputFormatters(amount_, {useFormatter(ThousandsInputFormatter(false))});
  // Comes before the tour's amount, which replaces the preset when both are present.
  if (args_.initialAmount) amount_->setText(ThousandsInputFormatter::format(*args_.initialAmount));
  // The demo tour's step offers an amount, once.
  if (const auto amount = DemoState::prefillText(DemoState::instance().takeTourPrefill(), QStringLiteral("amount")))
    amount_->setText(*amount);
  fields->addWidget(new DecoratedField(amount_, QStringLiteral("Amount"), MaterialIcon::AttachMoney));
  // Giving focus to the screen puts the cursor in the amount.
  setFocusProxy(amount_);

  auto* scheduleBox = new QWidget;
  // This box keeps its place between amount and dates even while empty, so the row can be replaced
  // without disturbing the fields around it.
  scheduleSlot_ = new QVBoxLayout(scheduleBox);
  scheduleSlot_->setContentsMargins(0, 0, 0, 0);
  fields->addWidget(scheduleBox);

  dates_ = new QuickDateRow(date_, kTransferQuickDays);
  dates_->setObjectName(QStringLiteral("transferDates"));
  dates_->calendarButton()->setToolTip(QStringLiteral("Pick a date"));
  connect(dates_, &QuickDateRow::dateSelected, this, &LogTransferScreen::setDate);
  connect(dates_, &QuickDateRow::pickRequested, this, [this] { pickDate(); });
  fields->addWidget(dates_);

  pendingSwitch_ = new QCheckBox;
  pendingSwitch_->setObjectName(QStringLiteral("transferPending"));
  // Set before the connection is made; otherwise the starting state would reach the rule as a
  // manual choice.
  pendingSwitch_->setChecked(pending_.pending());
  connect(pendingSwitch_, &QCheckBox::toggled, this, [this](bool on) { pending_.setManually(on); });
  fields->addWidget(makeSwitchRow(QStringLiteral("Pending"), QStringLiteral("Transfer has not fully cleared yet"),
                                  pendingSwitch_));

  fields->addWidget(makeDivider());
  name_ = new QLineEdit;
  name_->setObjectName(QStringLiteral("transferName"));
  attachInputFormatters(name_, {useFormatter(kDenyControlChars)});
  if (isEditing()) name_->setText(editedName_);
  // Only the user's own edits end the generated name.
  connect(name_, &QLineEdit::textEdited, this, [this] {
    // The two flags differ: autoName_ decides whether a new destination may overwrite the text,
    // nameEdited_ whether an edit writes the name at all. Text set from code does not emit
    // textEdited and leaves both alone.
    autoName_ = false;
    nameEdited_ = true;
  });
  fields->addWidget(new DecoratedField(name_, QStringLiteral("Name (optional)")));

  reminderBox_ = new QWidget;
  reminderBox_->setObjectName(QStringLiteral("transferReminder"));
  auto* reminder = new QVBoxLayout(reminderBox_);
  reminder->setContentsMargins(0, 0, 0, 0);
  reminder->setSpacing(4);
  reminderSwitch_ = new QCheckBox;
  reminderSwitch_->setObjectName(QStringLiteral("transferRepeatMonthly"));
  connect(reminderSwitch_, &QCheckBox::toggled, this, [this](bool on) {
    repeatMonthly_ = on;
    refreshReminder();
  });
  reminder->addWidget(makeSwitchRow(QStringLiteral("Repeat monthly reminder"),
                                    QStringLiteral("Get reminded to make this transfer each month"), reminderSwitch_));
  reminderDayBox_ = new QWidget;
  auto* dayColumn = new QVBoxLayout(reminderDayBox_);
  dayColumn->setContentsMargins(0, 0, 0, 0);
  auto* dayLine = new QHBoxLayout;
  dayLine->addWidget(makeLabel(QStringLiteral("Remind me on day"), TextRole::BodyMedium), 1);
  reminderDayText_ = makeLabel(QString(), TextRole::BodyMedium);
  reminderDayText_->setObjectName(QStringLiteral("transferReminderDay"));
  reminderDayText_->setStyleSheet(QStringLiteral("font-weight: 600;"));
  dayLine->addWidget(reminderDayText_);
  dayColumn->addLayout(dayLine);
  // Every month has days 1 to 28. The clamp in setReminderDay uses the same limits, so change them
  // together.
  reminderSlider_ = new WholeSlider(1, 28);
  reminderSlider_->setObjectName(QStringLiteral("transferReminderSlider"));
  nameField(reminderSlider_, QStringLiteral("Remind me on day"));
  connect(reminderSlider_, &WholeSlider::moved, this, &LogTransferScreen::setReminderDay);
  dayColumn->addWidget(reminderSlider_);
  reminder->addWidget(reminderDayBox_);
  fields->addWidget(reminderBox_);

  // These calls need the finished widgets: the first fills the boxes and the pickers, the others
  // the name and the reminder section.
  rebuildAccountChoices();
  refreshAutoName();
  refreshReminder();
  return body;
}

// A loaded account's own label wins over the name the opener passed. With neither, the text is
// empty.
QString LogTransferScreen::destinationLabel() const {
  if (accounts_)
    for (const BankAccountWithSnapshot& a : *accounts_)
      if (to_ && a.id == *to_) return transferAccountLabel(a);
  return args_.lockedToAccountName.value_or(QString());
}

// The excluded account is the one chosen on the other side, which keeps the same account from
// being picked twice.
void LogTransferScreen::fillAccounts(QComboBox* combo, const std::optional<QString>& excluded,
                                     const std::optional<QString>& chosen) {
  combo->clear();
  for (const BankAccountWithSnapshot& a : accountsExcept(*accounts_, excluded)) {
    const QColor dot = QColor::fromRgba(parseCategoryColor(a.institutionPrimaryColor, appColors().outline.rgba()));
    combo->addItem(colorDotIcon(dot, 12), transferAccountLabel(a), a.id);
  }
  selectChoice(combo, chosen);
  // A combo box selects its first item when filled from empty. Without this line it would show an
  // account while from_ or to_ is still unset, and saving would complain about a missing choice.
  if (!chosen) combo->setCurrentIndex(-1);
}

// Call this after any change to from_ or to_, since each choice decides what the other box offers
// and which account a goal picker works with.
void LogTransferScreen::rebuildAccountChoices() {
  if (!accounts_ || !fromField_) return;
  fillAccounts(fromField_, to_, from_);
  if (toField_) fillAccounts(toField_, from_, to_);
  if (lockedTo_) lockedTo_->setText(destinationLabel());
  fromGoalPicker_->setAccountId(from_);
  intoGoalPicker_->setAccountId(to_);
}

void LogTransferScreen::refreshAutoName() {
  if (!autoName_ || !to_ || !accounts_ || !name_) return;
  for (const BankAccountWithSnapshot& a : *accounts_)
    if (a.id == *to_) name_->setText(autoTransferName(a.name));
}

void LogTransferScreen::rebuildScheduleRow() {
  if (!scheduleSlot_) return;
  // A pick or unlink inside the row leads back here, so the row must not be destroyed on the spot
  // while its callback is still running.
  clearLayoutLater(scheduleSlot_);
  // The selection is tested as well, so a picked schedule keeps its row, and with it the way to
  // unlink, even if the list is empty.
  if (!args_.scheduleId && (!openSchedules_.empty() || selectedSchedule_)) {
    QPointer<LogTransferScreen> self(this);
    scheduleSlot_->addWidget(new ScheduledTransferRow(
        openSchedules_, selectedSchedule_, from_, to_,
        [self](const OpenTransferSchedule& e) {
          if (self) self->pickSchedule(e);
        },
        [self] {
          if (self) self->clearSchedule();
        }));
  }
  // The reminder section hides while a schedule is selected, so it has to follow each change of
  // the row.
  refreshReminder();
}

void LogTransferScreen::refreshReminder() {
  if (!reminderBox_) return;
  reminderBox_->setVisible(!args_.hideReminder && !selectedSchedule_ && !isEditing());
  // A change made here would otherwise fire the toggled handler, which calls this method again.
  reminderSwitch_->blockSignals(true);
  reminderSwitch_->setChecked(repeatMonthly_);
  reminderSwitch_->blockSignals(false);
  reminderDayBox_->setVisible(repeatMonthly_);
  reminderSlider_->setPosition(reminderDay_);
  reminderDayText_->setText(QStringLiteral("Day ") + QString::number(reminderDay_));
  reminderSlider_->setToolTip(reminderDayText_->text());
}

void LogTransferScreen::setReminderDay(int day) {
  // Day 31 becomes 28 and day 0 becomes 1.
  reminderDay_ = std::clamp(day, 1, 28);
  refreshReminder();
}

void LogTransferScreen::swapAccounts() {
  if (args_.lockedToAccountId || !accounts_) return;
  std::swap(from_, to_);
  rebuildAccountChoices();
  refreshAutoName();
  // The row received from_ and to_ when it was built, so it is built anew to get the swapped ones.
  rebuildScheduleRow();
}

void LogTransferScreen::setDate(const QDateTime& date) {
  // The old date_ goes in as the second argument, as in the constructor; pickDate passes a bare
  // day at midnight.
  date_ = dateWithDefaultTime(date, date_);
  pending_.onDateChanged(date_);
  if (dates_) dates_->setSelectedDate(date_);
  if (pendingSwitch_) {
    // Without the block the toggled handler would pass the state derived from the date to
    // setManually, as if the user had chosen it.
    pendingSwitch_->blockSignals(true);
    pendingSwitch_->setChecked(pending_.pending());
    pendingSwitch_->blockSignals(false);
  }
}

// Offers days from 1 January 2000 up to today. The callback ignores an empty result and a form
// that has been destroyed in the meantime.
ModalOverlay* LogTransferScreen::pickDate() {
  QPointer<LogTransferScreen> self(this);
  return showDatePickerDialog(this, date_.date(), QDate(2000, 1, 1), clockNow().date(),
                              [self](std::optional<QDate> day) {
                                if (self && day) self->setDate(QDateTime(*day, QTime(0, 0)));
                              });
}

void LogTransferScreen::pickSchedule(const OpenTransferSchedule& entry) {
  selectedSchedule_ = entry;
  from_ = entry.schedule.fromAccountId;
  // A locked destination outranks the schedule's own.
  if (!args_.lockedToAccountId) to_ = entry.schedule.toAccountId;
  if (amount_) amount_->setText(ThousandsInputFormatter::format(entry.schedule.expectedAmount));
  if (name_) name_->setText(entry.schedule.name);
  // The text was set from code, so the flag must be cleared by hand. It keeps the schedule's name
  // when the destination changes and makes enteredChange pass it on for a new transfer.
  autoName_ = false;
  repeatMonthly_ = false;
  // An occurrence due on the 5th sets the date when today is the 10th; one due on the 15th leaves
  // the date as it was.
  if (entry.occurrence <= clockNow()) setDate(entry.occurrence);
  rebuildAccountChoices();
  rebuildScheduleRow();
}

// Undoes the link alone: accounts, amount, name and date keep what the schedule filled in. The
// reminder section may show again, with its switch off since the pick.
void LogTransferScreen::clearSchedule() {
  selectedSchedule_.reset();
  rebuildScheduleRow();
}

void LogTransferScreen::save() {
  // The saving_ flag stops a second call while one is still under way; submit_ is null when the
  // form was never built.
  if (!accounts_ || saving_ || !submit_) return;
  // Must come before enteredChange, which unwraps both accounts and the parsed amount without
  // checking.
  if (const auto problem = transferInputError(from_, to_, amount_->text())) {
    refuseInSnackbar(markInputProblem(problem), *problem);
    return;
  }
  AppSession* session = AppSession::current();
  if (!session) return;
  // An edit leaves here, so goals, schedule and reminder are not part of it.
  if (isEditing()) return saveEdit(*session);
  TransferSaveInput input;
  // Fills only the base part of the input; the fields that exist just for a new transfer are set
  // below.
  static_cast<TransferChange&>(input) = enteredChange();
  input.intoGoalId = intoGoal_;
  input.fromGoalId = fromGoal_;
  // A schedule given by the opener wins over one picked in the form.
  input.scheduleId = args_.scheduleId ? args_.scheduleId
                                      : (selectedSchedule_ ? std::optional<QString>(selectedSchedule_->schedule.id)
                                                           : std::nullopt);
  // Repeats the conditions that hide the section, so a switch the user cannot see creates no
  // reminder.
  if (repeatMonthly_ && !args_.hideReminder && !selectedSchedule_) input.reminderDay = reminderDay_;

  saving_ = true;
  submit_->setSaving(true);
  QPointer<LogTransferScreen> self(this);
  TransferSaveResult result;
  try {
    result = saveLoggedTransfer(session->database(), input, transferServices().startCheckpoint);
  } catch (const std::exception& e) {
    // Nothing was written: the form keeps its values for another try.
    AppErrorLogger::log(kErrorContext, e);
    if (!self) return;
    saving_ = false;
    submit_->setSaving(false);
    Snackbar::show(this, kErrorContext + QStringLiteral(": ") + errorMessage(e));
    return;
  }
  // The form may be gone after the save, so self is tested before a member is touched.
  if (!self) return;
  saving_ = false;
  submit_->setSaving(false);
  // Taken before closing, because the message has to appear on the window after this form has left
  // it.
  QPointer<QWidget> win(window());
  if (FormRoute* route = FormRoute::of(this)) route->close();
  else closeScreen(this);
  if (win) Snackbar::show(win, transferSavedMessage(input, result));
}

// Valid only after transferInputError found no problem.
TransferChange LogTransferScreen::enteredChange() const {
  TransferChange change;
  change.amount = *tryParseAmount(amount_->text());
  change.fromAccountId = *from_;
  change.toAccountId = *to_;
  change.transferDate = date_.toMSecsSinceEpoch();
  change.isPending = pending_.pending();
  // A name of the user's own; an edit that leaves it keeps the sides' texts.
  const QString typed = name_->text().trimmed();
  // For a new transfer the text counts unless it is the generated one. In an edit it counts only
  // if the user typed in the field: changing just the amount sends no name, and neither does
  // typing and then emptying the field.
  if ((isEditing() ? nameEdited_ : !autoName_) && !typed.isEmpty()) change.name = typed;
  return change;
}

void LogTransferScreen::saveEdit(AppSession& session) {
  const TransferChange change = enteredChange();
  saving_ = true;
  submit_->setSaving(true);
  QPointer<LogTransferScreen> self(this);
  bool found = false;
  // Two outcomes are kept apart: saved is false when the update failed with an error, found is
  // false when no such transfer exists. In both cases the form stays open.
  const bool saved = runReportingErrors(this, QStringLiteral("Error saving transfer"), [&] {
    found = transfersDao(session.database()).updateTransfer(*args_.transferId, change);
  });
  if (!self) return;
  saving_ = false;
  submit_->setSaving(false);
  if (!saved) return;
  if (!found) {
    Snackbar::show(this, QStringLiteral("This transfer no longer exists."));
    return;
  }
  // Started here by hand, since updateTransfer is not handed the service as saveLoggedTransfer is.
  // It may be unset, hence the test.
  if (transferServices().startCheckpoint) transferServices().startCheckpoint();
  QPointer<QWidget> win(window());
  if (FormRoute* route = FormRoute::of(this)) route->close();
  else closeScreen(this);
  if (win) Snackbar::show(win, QStringLiteral("Transfer of ") + formatCurrency(change.amount) + QStringLiteral(" updated"));
}

// The arguments are captured by value, so the builder does not depend on the caller's copy.
// Whatever asDialog the caller set is replaced by the layout chosen on opening.
void openLogTransferForm(QWidget* context, LogTransferArgs args) {
  openFormAdaptive(context, [args](bool asDialog) {
    LogTransferArgs a = args;
    a.asDialog = asDialog;
    return new LogTransferScreen(a);
  });
}

}  // namespace cw
