/*
 * Builds and saves the form for one savings entry, new or existing. The constructor loads goals
 * and accounts, then the entry if an id was given, and builds the fields from those members; an
 * entry that cannot be loaded gets a short message instead of a form. Handlers copy choices into
 * members such as direction_, goal_ and account_, while amount, notes and tax note are read from
 * their fields on saving. save() validates, writes and hands over to finishSaved(), which closes
 * the form. Tags and attachments of a new entry wait in tagIds_ and pending_ until the insert has
 * returned an id.
 */
#include "features/goals/ui/log_savings_entry_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "shared/widgets/bill_form_parts.h"
#include "features/goals/goal_form_logic.h"
#include "features/goals/ui/add_edit_goal_screen.h"
#include "shared/services/demo_state.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/document_attachment_section.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/quick_date_row.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/tag_chips_field.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Used both for showing an existing entry's attachments and for storing those of a new one. The
// two must agree, or files stored with a new entry would not be looked up under the same kind when
// it is edited.
const QString kEntryKind = QStringLiteral("savings_entry");
constexpr int kSavingsQuickDays = 3;

// The log gets the exception while the user gets a fixed sentence without its details. The form
// stays open, so the input is still there for another try.
void failSave(QWidget* form, const std::exception& e) {
  AppErrorLogger::log(QStringLiteral("Error saving entry"), e);
  Snackbar::show(form, QStringLiteral("Could not save the entry."), 4000);
}

}  // namespace

LogSavingsEntryScreen::LogSavingsEntryScreen(std::optional<QString> entryId, bool asDialog, QWidget* parent)
    : QWidget(parent), entryId_(std::move(entryId)), asDialog_(asDialog) {
  setObjectName(QStringLiteral("LogSavingsEntryScreen"));
  // A new entry keeps the current time as its date; loadEntry() replaces it with the stored one
  // when editing.
  entryDate_ = QDateTime::fromMSecsSinceEpoch(nowMs());
  // Runs before loadEntry() so that the default account chosen here is overwritten by the entry's
  // own. In the other order title() and the account box would still work, but the default would
  // rest on the check for an empty account_.
  loadLists();
  if (entryId_) loadEntry();
  // isLoaded() is true for any new entry, so this branch concerns edits alone. submit_ stays null
  // here, which makes a call to save() return at once.
  if (!isLoaded()) {
    // The entry is gone (hidden since the detail was opened).
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (asDialog_) column->addWidget(new FormDialogHeader(title()));
    else column->addWidget(makeScreenAppBar(this, title(), true));
    QLabel* gone = makeLabel(QStringLiteral("This entry is no longer available."), TextRole::BodyLarge, true);
    gone->setObjectName(QStringLiteral("entryMissing"));
    column->addWidget(gone, 1, Qt::AlignCenter);
    return;
  }
  buildForm();
}

void LogSavingsEntryScreen::loadLists() {
  // With a locked session the lists stay empty, and rebuildChoices() then leaves out both the goal
  // and the account box.
  if (!AppSession::isUnlocked()) return;
  AppDatabase& db = AppSession::current()->database();
  try {
    // The three reads share one try block, so a failure keeps the lists read before it and leaves
    // the later ones empty. The code below works with whatever was loaded.
    goals_ = savingsDao(db).activeGoalsByDate();
    banks_ = bankAccountsDao(db).accountsWithSnapshots();
    savingsLike_ = savingsDao(db).getSavingsLikeAccountIds();
  } catch (const std::exception& e) {
    // Without accounts the form cannot be saved; nothing is written.
    AppErrorLogger::log(QStringLiteral("Error loading savings entry form"), e);
  }
  offered_ = offeredEntryAccounts(banks_, savingsLike_);
  // Fills in a default only where no account is set yet, so an account already held is not
  // replaced.
  if (!account_) account_ = defaultEntryAccount(banks_, savingsLike_);
}

void LogSavingsEntryScreen::loadEntry() {
  if (!AppSession::isUnlocked()) return;
  try {
    for (const SavingsEntryWithGoal& row : savingsDao(AppSession::current()->database()).entries()) {
      // Looks through all entries for the matching id. If none matches, or the read throws,
      // loaded_ stays false and the constructor shows the message about the missing entry.
      if (row.entry.id != *entryId_) continue;
      const SavingsEntry& e = row.entry;
      direction_ = e.direction;
      goal_ = e.goalId;
      account_ = e.accountId;
      entryDate_ = QDateTime::fromMSecsSinceEpoch(e.entryDate);
      taxDeductible_ = e.isTaxDeductible == 1;
      loaded_ = true;
      // Text values wait in loaded members because the fields do not exist yet; buildForm() puts
      // them in. The amount goes through the same formatter class that the field uses for typing.
      loadedAmount_ = ThousandsInputFormatter::format(e.amount);
      loadedNotes_ = e.notes.value_or(QString());
      loadedTaxNote_ = e.taxDeductibleNote.value_or(QString());
      return;
    }
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading savings entry"), e);
  }
}

void LogSavingsEntryScreen::buildForm() {
  auto* body = new QWidget;
  auto* fields = new QVBoxLayout(body);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(16);

  // The strings "in" and "out" are the values kept in direction_ and passed on when saving, so
  // they must stay as they are even if the labels change.
  directionField_ = new SegmentedButton({{QStringLiteral("in"), QStringLiteral("Add money"), MaterialIcon::Add},
                                         {QStringLiteral("out"), QStringLiteral("Withdraw"), MaterialIcon::Remove}});
  directionField_->setObjectName(QStringLiteral("entryDirection"));
  directionField_->setSelected(direction_);
  connect(directionField_, &SegmentedButton::chosen, this, [this](const QString& value) {
    direction_ = value;
    // The handler marks the chosen segment itself, then refreshes the labels because both the
    // title and the save label depend on the direction.
    directionField_->setSelected(value);
    refreshLabels();
  });
  fields->addWidget(directionField_);

  amount_ = new QLineEdit(loadedAmount_);
  amount_->setObjectName(QStringLiteral("entryAmount"));
  amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  attachInputFormatters(amount_, {useFormatter(ThousandsInputFormatter(false))});
  // A new entry takes the demo tour step's amount, once.
  if (!entryId_) {
    if (const auto amount = DemoState::prefillText(DemoState::instance().takeTourPrefill(), QStringLiteral("amount")))
      amount_->setText(*amount);
  }
  // Connected after the loaded or prefilled text is in place, so that filling the field does not
  // trigger a label refresh while the form is half built. The call at the end of buildForm()
  // covers the starting text.
  connect(amount_, &QLineEdit::textChanged, this, &LogSavingsEntryScreen::refreshLabels);
  amountBox_ = new DecoratedField(amount_, QStringLiteral("Amount *"), MaterialIcon::AttachMoney);
  fields->addWidget(amountBox_);
  // Giving focus to the screen puts the cursor in the amount field.
  setFocusProxy(amount_);

  dates_ = new QuickDateRow(entryDate_, kSavingsQuickDays);
  dates_->setObjectName(QStringLiteral("entryDates"));
  dates_->calendarButton()->setToolTip(QStringLiteral("Pick a date"));
  connect(dates_, &QuickDateRow::dateSelected, this, &LogSavingsEntryScreen::pickDay);
  connect(dates_, &QuickDateRow::pickRequested, this, [this] { openDatePicker(); });
  fields->addWidget(dates_);

  // The goal and account boxes get a container of their own, so rebuildChoices() can clear and
  // refill it without disturbing the other fields or their order.
  auto* choices = new QWidget;
  choicesSlot_ = new QVBoxLayout(choices);
  choicesSlot_->setContentsMargins(0, 0, 0, 0);
  choicesSlot_->setSpacing(16);
  fields->addWidget(choices);
  rebuildChoices();

  notes_ = new NotesEdit(QStringLiteral("Notes (optional)"));
  notes_->setObjectName(QStringLiteral("entryNotes"));
  notes_->setText(loadedNotes_);
  fields->addWidget(notes_);

  TagChipsField::Config tags;
  tags.scope = QStringLiteral("expense");
  // An existing entry gives the tag field its id. A new one has no id yet, so its tags are
  // collected in tagIds_ and go into the insert.
  if (entryId_) {
    tags.transactionId = *entryId_;
    tags.transactionType = QStringLiteral("savings");
  } else {
    tags.pendingTagIds = tagIds_;
    QPointer<LogSavingsEntryScreen> self(this);
    // The setter also passes the ids back to the field. It checks tags_ first, since that pointer
    // is still null while the field is being constructed.
    tags.onChanged = [self](QStringList ids) {
      if (self) self->setPendingTagIds(ids);
    };
  }
  tags_ = new TagChipsField(tags);
  fields->addWidget(tags_);

  auto* attachments = new QWidget;
  attachmentsSlot_ = new QVBoxLayout(attachments);
  attachmentsSlot_->setContentsMargins(0, 0, 0, 0);
  fields->addWidget(attachments);
  rebuildAttachments();

  auto* taxRow = new QWidget;
  auto* taxLine = new QHBoxLayout(taxRow);
  taxLine->setContentsMargins(0, 4, 0, 4);
  auto* taxTexts = new QVBoxLayout;
  taxTexts->setSpacing(0);
  taxTexts->addWidget(makeLabel(QStringLiteral("Tax deductible"), TextRole::BodyLarge));
  taxTexts->addWidget(makeLabel(QStringLiteral("e.g. HSA, 401k, traditional IRA"), TextRole::BodySmall, true));
  taxLine->addLayout(taxTexts, 1);
  taxSwitch_ = new QCheckBox;
  taxSwitch_->setObjectName(QStringLiteral("entryTaxDeductible"));
  taxSwitch_->setAccessibleName(QStringLiteral("Tax deductible"));
  taxSwitch_->setChecked(taxDeductible_);
  taxLine->addWidget(taxSwitch_);
  fields->addWidget(taxRow);

  taxNote_ = new QLineEdit(loadedTaxNote_);
  taxNote_->setObjectName(QStringLiteral("entryTaxNote"));
  taxNote_->setPlaceholderText(QStringLiteral("e.g. HSA contribution"));
  attachInputFormatters(taxNote_, {useFormatter(kDenyControlChars)});
  taxNoteBox_ = new DecoratedField(taxNote_, QStringLiteral("Tax note (optional)"));
  // Set by hand for the starting state, because the toggled handler is connected further down and
  // setChecked() has already run. Hiding the note keeps its text, and save() passes that text
  // along with the flag.
  taxNoteBox_->setVisible(taxDeductible_);
  fields->addWidget(taxNoteBox_);
  connect(taxSwitch_, &QCheckBox::toggled, this, [this](bool on) {
    taxDeductible_ = on;
    taxNoteBox_->setVisible(on);
  });

  submit_ = new FormSubmitButton(saveLabel());
  submit_->button()->setMinimumHeight(48);
  connect(submit_, &FormSubmitButton::clicked, this, &LogSavingsEntryScreen::save);
  // Must come before refreshLabels(), which finds the header or app bar title by searching the
  // children of this screen.
  layoutEditor(this, title(), body, submit_, asDialog_);
  refreshLabels();
}

void LogSavingsEntryScreen::rebuildChoices() {
  // The three pointers are reset together with the clearing, so that save() and the handlers do
  // not reach boxes that are on their way out. They stay null when the matching list is empty.
  clearLayoutLater(choicesSlot_);
  goalField_ = nullptr;
  accountField_ = nullptr;
  accountBox_ = nullptr;
  if (!goals_.empty()) {
    goalField_ = makeChoiceBox(QStringLiteral("entryGoal"));
    goalField_->addItem(QStringLiteral("- No goal -"), QVariant());
    for (const FinanceGoal& g : goals_) goalField_->addItem(g.name, g.id);
    // A goal no longer active shows nothing chosen; its id is saved again.
    goalField_->setCurrentIndex(goal_ ? goalField_->findData(*goal_) : 0);
    // The activated signal comes from a user's choice and not from setCurrentIndex(), so setting
    // the index above leaves goal_ as it was.
    connect(goalField_, &QComboBox::activated, this, [this] {
      goal_ = chosenValue(goalField_);
      refreshLabels();
    });
    choicesSlot_->addWidget(selectFieldDecoration(goalField_, QStringLiteral("Goal")));
  }
  if (!banks_.empty()) {
    accountField_ = makeChoiceBox(QStringLiteral("entryAccount"));
    for (const BankAccountWithSnapshot& a : offered_) accountField_->addItem(a.name, a.id);
    // An account that is not among the offered ones leaves the box without a choice, although
    // account_ still holds its id. That is why save() checks the box as well as account_.
    accountField_->setCurrentIndex(account_ ? accountField_->findData(*account_) : -1);
    connect(accountField_, &QComboBox::activated, this, [this] {
      account_ = chosenValue(accountField_);
      // Clears the message that save() puts here when no account is chosen.
      accountBox_->setErrorText(QString());
    });
    accountBox_ = selectFieldDecoration(accountField_, QStringLiteral("Kept in"));
    accountBox_->setHelperText(QStringLiteral("The account where this money sits"));
    choicesSlot_->addWidget(accountBox_);
  }
}

void LogSavingsEntryScreen::rebuildAttachments() {
  // The picker's own callback leads back here through setPendingAttachments(), so the picker being
  // cleared may be the one still running. It must not be destroyed before that callback returns.
  clearLayoutLater(attachmentsSlot_);
  if (entryId_) {
    attachmentsSlot_->addWidget(new DocumentAttachmentSection(kEntryKind, *entryId_));
    return;
  }
  QPointer<LogSavingsEntryScreen> self(this);
  attachmentsSlot_->addWidget(new PendingAttachmentPicker(
      pending_,
      [self](PendingAttachmentList next) {
        if (self) self->setPendingAttachments(std::move(next));
      },
      QStringLiteral("Attachments")));
}

void LogSavingsEntryScreen::setPendingAttachments(PendingAttachmentList attachments) {
  pending_ = std::move(attachments);
  // The slot is null when the form was not built; the list is then kept without being shown.
  // Otherwise a new picker is made from the updated list.
  if (attachmentsSlot_) rebuildAttachments();
}

void LogSavingsEntryScreen::setPendingTagIds(const QStringList& ids) {
  tagIds_ = ids;
  if (tags_) tags_->setPendingTagIds(ids);
}

QString LogSavingsEntryScreen::title() const {
  std::optional<QString> goalName;
  // The name is found among the active goals only, so a goal that has since become inactive gives
  // a title without a goal name, while goal_ keeps its id.
  if (goal_)
    for (const FinanceGoal& g : goals_)
      if (g.id == *goal_) goalName = g.name;
  return savingsEntryTitle(entryId_.has_value(), direction_, goalName);
}

QString LogSavingsEntryScreen::saveLabel() const {
  return savingsEntrySaveLabel(entryId_.has_value(), direction_, amount_ ? amount_->text() : QString());
}

void LogSavingsEntryScreen::refreshLabels() {
  if (submit_) submit_->setLabel(saveLabel());
  const QString t = title();
  // A dialog has a header and a page has an app bar label. Both are looked up and the one that is
  // there gets the title, so the same code serves either layout.
  if (auto* header = findChild<FormDialogHeader*>()) header->setTitle(t);
  if (auto* bar = findChild<QLabel*>(QStringLiteral("cwAppBarTitle"))) bar->setText(t);
}

// Quick days and the calendar both end here, which keeps entryDate_ and the selection shown in the
// row the same.
void LogSavingsEntryScreen::pickDay(const QDateTime& day) {
  entryDate_ = dateWithDefaultTime(day, entryDate_);
  if (dates_) dates_->setSelectedDate(entryDate_);
}

ModalOverlay* LogSavingsEntryScreen::openDatePicker() {
  // Today is worked out at each opening, so a form left open past midnight offers the new day. It
  // is the upper limit, and 1 January 2000 is the lower one.
  const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs()).date();
  QPointer<LogSavingsEntryScreen> self(this);
  return showDatePickerDialog(this, entryDate_.date(), QDate(2000, 1, 1), today, [self](std::optional<QDate> day) {
    // No day comes back when nothing was picked, and the date then stays unchanged.
    if (self && day) self->pickDay(QDateTime(*day, QTime(0, 0)));
  });
}

void LogSavingsEntryScreen::save() {
  // Stops a second save while one is running, and any save when no form was built.
  if (!submit_ || submit_->isSaving()) return;
  const auto amountError = savingsEntryAmountError(amount_->text());
  // The amount message is set or cleared before the account is checked and neither check returns
  // early, so a user with both mistakes sees both messages at once.
  amountBox_->setErrorText(amountError.value_or(QString()));
  bool accountOk = true;
  if (accountField_ && !chosenValue(accountField_)) {
    accountBox_->setErrorText(QStringLiteral("Pick an account"));
    accountOk = false;
  }
  if (amountError || !accountOk) return;
  const std::optional<double> amount = tryParseAmount(amount_->text());
  // Without accounts there is no box that could carry a message, so a missing account_ ends the
  // save here without a word. The same goes for a session locked in the meantime.
  if (!amount || !account_ || !AppSession::isUnlocked()) return;
  AppDatabase& db = AppSession::current()->database();
  const SavingsEntryInput input = savingsEntryInput(*account_, direction_, entryDate_.toMSecsSinceEpoch(), goal_,
                                                    *amount, notes_->text(), taxDeductible_, taxNote_->text());
  if (entryId_) {
    submit_->setSaving(true);
    QPointer<LogSavingsEntryScreen> self(this);
    try {
      // Only the fields in input are written here. Tags and attachments are not part of this
      // update; their widgets were given the entry's id when the form was built.
      savingsDao(db).updateEntry(*entryId_, input);
    } catch (const std::exception& e) {
      if (!self) return;
      submit_->setSaving(false);
      failSave(this, e);
      return;
    }
    // The pointer is checked in case the form was destroyed while the write ran.
    if (self) finishSaved(true);
    return;
  }
  // Files the store would refuse are found before anything is written, so a
  // second Save never writes the entry twice.
  if (const auto refusal = pendingAttachmentRefusal(pending_)) {
    Snackbar::show(this, QStringLiteral("Could not save the entry: ") + *refusal, 4000);
    return;
  }
  submit_->setSaving(true);
  QPointer<LogSavingsEntryScreen> self(this);
  QString id;
  try {
    // Returns the id of the new entry, which the attachments need. They are therefore stored
    // afterwards in a step of their own, and a failure there does not undo the entry.
    id = insertSavingsEntryWithTags(db, input, tagIds_);
  } catch (const std::exception& e) {
    if (!self) return;
    submit_->setSaving(false);
    failSave(this, e);
    return;
  }
  QString note;
  try {
    savePendingAttachments(pending_, id, kEntryKind);
  } catch (const std::exception& e) {
    // The entry is saved: the form closes and says what is missing.
    AppErrorLogger::log(QStringLiteral("Error saving entry attachment"), e);
    note = QStringLiteral("Saved, but an attachment could not be stored: ") + errorMessage(e);
  }
  if (self) finishSaved(true, note);
}

void LogSavingsEntryScreen::finishSaved(const QVariant& result, const QString& note) {
  submit_->setSaving(false);
  // The window is remembered before closing because this form may be gone afterwards. The note is
  // then shown on the window, provided that still exists.
  QPointer<QWidget> win(window());
  // An enclosing form route receives the result. A form without one is closed as a plain screen,
  // and the result is not passed on.
  if (FormRoute* route = FormRoute::of(this)) route->close(result);
  else closeScreen(this);
  if (!note.isEmpty() && win) Snackbar::show(win, note, 4000);
}

void registerGoalFormScreens() {
  ScreenRegistry::registerScreen(QStringLiteral("LogSavingsEntryScreen"),
                            [](const RouteArgs&) -> QWidget* { return new LogSavingsEntryScreen(std::nullopt, false); });
  // "goalId" (edit when given) and "asDialog".
  ScreenRegistry::registerScreen(QStringLiteral("AddEditGoalScreen"), [](const RouteArgs& args) -> QWidget* {
    // A missing argument and an empty one both read as an empty string here, and both open the
    // form for a new goal.
    const QString id = args.value(QStringLiteral("goalId")).toString();
    return new AddEditGoalScreen(id.isEmpty() ? std::nullopt : std::optional<QString>(id),
                                 args.value(QStringLiteral("asDialog")).toBool());
  });
}

}  // namespace cw
