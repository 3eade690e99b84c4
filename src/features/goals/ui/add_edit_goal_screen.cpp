/*
 * Builds the form for adding or editing a goal, checks it and saves it. The constructor loads the
 * lists and any existing goal into state_ first, because the fields take their starting values
 * from it. Choices of category, date and account write to state_ at once, while the text fields
 * are copied there only by checkFields(). The category and account sections are replaced as a
 * whole after each choice, so state_ and not the widgets carries their values. save() runs the
 * checks, writes through saveGoalForm() and closes the screen on success.
 */
#include "features/goals/ui/add_edit_goal_screen.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/error_logger.h"
#include "shared/widgets/bill_form_parts.h"
#include "features/goals/ui/components/goal_account_fields.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/chip_option_picker.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// How many categories show as chips before "Browse all".
constexpr int kQuickCategories = 4;
// Only where the picker opens for a goal without a date; nothing is stored until a day is picked.
constexpr qint64 kDefaultTargetDaysAhead = 180;

}  // namespace

AddEditGoalScreen::AddEditGoalScreen(std::optional<QString> goalId, bool asDialog, QWidget* parent)
    : QWidget(parent), goalId_(std::move(goalId)) {
  setObjectName(QStringLiteral("AddEditGoalScreen"));
  // After a refusal, each field's message goes once it is right.
  recheckWhileInvalid(this, [this] {
    // The recheck is registered before buildFields() has made the fields that checkFields()
    // dereferences, hence the test.
    if (name_ && accountFields_) checkFields();
  });
  if (AppSession::isUnlocked()) {
    try {
      data_ = loadGoalForm(AppSession::current()->database(), goalId_);
      // A new goal skips this and keeps the default state.
      if (data_.goal) state_ = goalFormStateFrom(*data_.goal, data_);
    } catch (const std::exception& e) {
      // Without its lists the form offers no account, so a save fails and says so.
      AppErrorLogger::log(QStringLiteral("Error loading goal form"), e);
    }
  }
  submit_ = new FormSubmitButton(QStringLiteral("Save"));
  submit_->button()->setMinimumHeight(48);
  connect(submit_, &FormSubmitButton::clicked, this, &AddEditGoalScreen::save);
  layoutEditor(this, title(), buildFields(), submit_, asDialog);
}

QString AddEditGoalScreen::title() const {
  return goalId_ ? QStringLiteral("Edit Goal") : QStringLiteral("Add Goal");
}

QWidget* AddEditGoalScreen::buildFields() {
  auto* body = new QWidget;
  auto* fields = new QVBoxLayout(body);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(16);

  name_ = new QLineEdit(state_.name);
  name_->setObjectName(QStringLiteral("goalName"));
  name_->setPlaceholderText(QStringLiteral("e.g. Emergency Fund"));
  attachInputFormatters(name_, {useFormatter(kDenyControlChars), capitalizeWords(), limitLength(kGoalNameMaxLength)});
  nameBox_ = new DecoratedField(name_, QStringLiteral("Goal Name *"));
  fields->addWidget(nameBox_);

  auto* categoryBox = new QWidget;
  categorySlot_ = new QVBoxLayout(categoryBox);
  categorySlot_->setContentsMargins(0, 0, 0, 0);
  fields->addWidget(categoryBox);
  // The slot must exist before this call, since the rebuild clears and fills it. The account
  // section below follows the same order.
  rebuildCategory();

  target_ = new QLineEdit(state_.targetText);
  target_->setObjectName(QStringLiteral("goalTarget"));
  target_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  // The "$" stands before the field as its leading icon.
  attachInputFormatters(target_, {useFormatter(ThousandsInputFormatter(false))});
  targetBox_ = new DecoratedField(target_, QStringLiteral("Target Amount *"), MaterialIcon::AttachMoney);
  fields->addWidget(targetBox_);

  date_ = new QPushButton;
  date_->setObjectName(QStringLiteral("goalDate"));
  date_->setFlat(true);
  date_->setCursor(Qt::PointingHandCursor);
  date_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1; "
                                      "text-align: left; padding: 8px 0px; }")
                           .arg(cssColor(appColors().onSurface)));
  connect(date_, &QPushButton::clicked, this, [this] { openDatePicker(); });
  clearDate_ = makeIconButton(MaterialIcon::Close, QStringLiteral("Clear date"), true);
  clearDate_->setObjectName(QStringLiteral("clearGoalDate"));
  connect(clearDate_, &QToolButton::clicked, this, [this] {
    // Dropping the date alone would leave the old text and the clear button showing; each change
    // of targetDate is followed by refreshDate().
    state_.targetDate.reset();
    refreshDate();
  });
  auto* dateRow = new QWidget;
  auto* dateLine = new QHBoxLayout(dateRow);
  dateLine->setContentsMargins(0, 0, 0, 0);
  dateLine->addWidget(date_, 1);
  dateLine->addWidget(clearDate_);
  fields->addWidget(new DecoratedField(dateRow, QStringLiteral("Target Date (optional)"), MaterialIcon::CalendarToday));
  refreshDate();

  auto* accountBox = new QWidget;
  accountSlot_ = new QVBoxLayout(accountBox);
  accountSlot_->setContentsMargins(0, 0, 0, 0);
  fields->addWidget(accountBox);
  rebuildAccountFields();

  notes_ = new NotesEdit(QStringLiteral("Notes (optional)"));
  notes_->setObjectName(QStringLiteral("goalNotes"));
  const int line = notes_->edit()->fontMetrics().lineSpacing();
  // The height follows the font: a line spacing of 20 gives 3 * 20 + 26 = 86 pixels.
  notes_->edit()->setFixedHeight(3 * line + 26);
  notes_->setText(state_.notes);
  fields->addWidget(notes_);
  return body;
}

// Runs also from the `changed` signal of the very picker it replaces, so that widget must not be
// deleted before its signal has returned.
void AddEditGoalScreen::rebuildCategory() {
  clearLayoutLater(categorySlot_);
  std::vector<ChipOption> quick, all;
  for (const SavingsGoalCategory& c : data_.categories) {
    all.push_back({c.slug, c.name});
    // The quick chips are the first categories in list order: with six, four become chips and all
    // six go to the full list.
    if (int(quick.size()) < kQuickCategories) quick.push_back({c.slug, c.name});
  }
  category_ = new ChipOptionPicker(QStringLiteral("Category (optional)"), quick, all, true);
  category_->setObjectName(QStringLiteral("goalCategory"));
  // An invalid QVariant stands for no category, and the handler below turns it back into an empty
  // optional.
  category_->setSelected(state_.category ? QVariant(*state_.category) : QVariant());
  connect(category_, &ChipOptionPicker::changed, this, [this](const QVariant& v) {
    if (v.isValid()) state_.category = v.toString();
    else state_.category.reset();
    rebuildCategory();
  });
  categorySlot_->addWidget(category_);
}

// Each report stores the choice and then rebuilds, in that order, because the new widget is
// constructed from state_. The reports come from the widget being replaced, so it has to outlive
// its own callback. Text typed elsewhere in the form is untouched, as those fields lie outside
// this slot.
void AddEditGoalScreen::rebuildAccountFields() {
  clearLayoutLater(accountSlot_);
  GoalAccountFields::Reports reports;
  reports.accountChosen = [this](const GoalAccountChoice& choice) {
    // Choosing an account hands over the whole state together with the banks, unlike the other
    // reports, which each set a single field.
    selectGoalAccount(state_, choice, data_.banks);
    rebuildAccountFields();
  };
  reports.distributionChosen = [this](const QString& mode) {
    state_.distributionMode = mode;
    rebuildAccountFields();
  };
  reports.priorityChosen = [this](int priority) {
    state_.priority = priority;
    rebuildAccountFields();
  };
  reports.claimChosen = [this](const QString& mode) {
    state_.claimMode = mode;
    rebuildAccountFields();
  };
  // The member must point to the newest widget, as checkFields() and save() call into it.
  accountFields_ = new GoalAccountFields(data_.choices, state_.selectedKey, state_.distributionMode, state_.priority,
                                         state_.claimMode, std::move(reports));
  accountSlot_->addWidget(accountFields_);
}

void AddEditGoalScreen::refreshDate() {
  date_->setText(state_.targetDate ? formatDate(*state_.targetDate) : QStringLiteral("No date set"));
  clearDate_->setVisible(state_.targetDate.has_value());
}

ModalOverlay* AddEditGoalScreen::openDatePicker() {
  const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs()).date();
  // With today 10 June, a stored 1 May opens on 1 May and the range starts there; a stored 1
  // August opens on that day with the range starting 10 June.
  const QDate initial = state_.targetDate ? QDateTime::fromMSecsSinceEpoch(*state_.targetDate).date()
                                          : today.addDays(kDefaultTargetDaysAhead);
  QPointer<AddEditGoalScreen> self(this);
  // A stored date before today still opens on that day; the picker keeps it
  // inside its range.
  return showDatePickerDialog(this, initial, std::min(today, initial), QDate(2100, 1, 1),
                              [self](std::optional<QDate> day) {
                                // No day means the picker gave no choice, so the stored date
                                // stays. The guarded pointer covers a screen destroyed while the
                                // picker was open.
                                if (!self || !day) return;
                                // Stored as local midnight of the day, which converts back to the
                                // same local date when the picker reopens.
                                self->state_.targetDate = QDateTime(*day, QTime(0, 0)).toMSecsSinceEpoch();
                                self->refreshDate();
                              });
}

bool AddEditGoalScreen::checkFields() {
  // The texts are copied before the checks, and save() relies on that: it parses and stores
  // state_, not the widgets.
  state_.name = name_->text();
  state_.notes = notes_->text();
  state_.targetText = target_->text();
  const auto nameError = goalNameError(state_.name);
  const auto targetError = goalTargetError(state_.targetText);
  const auto notesError = goalNotesError(state_.notes);
  nameBox_->setErrorText(nameError.value_or(QString()));
  targetBox_->setErrorText(targetError.value_or(QString()));
  notes_->setError(notesError);
  // Called on its own line, since inside the && chain below it would be skipped once a text field
  // had failed. This way one attempt marks every wrong field.
  const bool accountOk = accountFields_->validate();
  return !nameError && !targetError && !notesError && accountOk;
}

void AddEditGoalScreen::save() {
  // Ignores a second click while a save is under way, which could otherwise write a new goal
  // twice.
  if (submit_->isSaving()) return;
  if (!checkFields()) return;
  const std::optional<double> target = tryParseAmount(state_.targetText);
  // The target is dereferenced below and the session supplies the database, so both are tested
  // even after the fields passed.
  if (!target || !AppSession::isUnlocked()) return;
  submit_->setSaving(true);
  QPointer<AddEditGoalScreen> self(this);
  try {
    saveGoalForm(AppSession::current()->database(), goalId_, state_, *target, data_);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error saving goal"), e);
    // If the screen was destroyed during the save, no member may be touched. The error is logged
    // before this test, so it is recorded either way.
    if (!self) return;
    // After a failure the screen stays open with its entries, and the button is released for
    // another try.
    submit_->setSaving(false);
    Snackbar::show(this, QStringLiteral("Could not save the goal."), 4000);
    // With no account to save into, the hint that says so is where the focus goes.
    accountFields_->markWithoutChoices();
    return;
  }
  if (!self) return;
  submit_->setSaving(false);
  closeScreen(this);
}

}  // namespace cw
