/*
 * Builds the form for adding or editing one savings goal and returns the result through the route
 * that shows it. The target date and linked account live in targetDate_ and accountId_, not in the
 * widgets: each setter stores the value, then a refresh redraws the widget from it. Name and
 * amount stay in their fields until they are validated. submit() lays the form's values over a
 * copy of the initial draft and closes the route with that draft.
 */
#include "features/onboarding/ui/step9_saving_goals/components/goal_sheet.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/onboarding/step9_saving_goals/saving_goals_actions.h"
#include "features/onboarding/ui/shared/onboarding_forms.h"
#include "features/onboarding/ui/shared/onboarding_text_field.h"
#include "shared/utils/amount_parser.h"
#include "shared/utils/input_formatters.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

void GoalAccountBox::showPopup() {
  Q_EMIT opening();
  QComboBox::showPopup();
}

GoalSheet::GoalSheet(Options options, bool asDialog, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  setObjectName(QStringLiteral("goalSheet"));
  const bool isEdit = options_.initial.has_value();
  if (isEdit) {
    accountId_ = options_.initial->goalAccountId;
    // The stored milliseconds become a local calendar day, the inverse of startOfDay() in
    // submit(), so an untouched date keeps its day.
    if (options_.initial->targetDate) targetDate_ = QDateTime::fromMSecsSinceEpoch(*options_.initial->targetDate).date();
  }

  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  name_ = makeOnboardingField(QStringLiteral("Goal name *"), QStringLiteral("e.g. Emergency Fund, Vacation"), "goalName");
  attachInputFormatters(name_->edit(), {useFormatter(kDenyControlChars), capitalizeWords()});
  column->addWidget(name_);
  amount_ = makeOnboardingAmountField(QStringLiteral("Target amount *"), QStringLiteral("0"), "goalAmount");
  column->addWidget(amount_);

  auto* dateRow = new QHBoxLayout;
  dateRow->setSpacing(4);
  dateText_ = makeLabel(QString(), TextRole::BodyMedium);
  dateText_->setObjectName(QStringLiteral("goalDateText"));
  dateRow->addWidget(dateText_, 1);
  clearDate_ = new QToolButton;
  clearDate_->setObjectName(QStringLiteral("goalDateClear"));
  clearDate_->setAutoRaise(true);
  clearDate_->setToolTip(QStringLiteral("Clear date"));
  clearDate_->setIcon(materialIcon(MaterialIcon::Close, appColors().onSurfaceVariant));
  connect(clearDate_, &QToolButton::clicked, this, [this] { setTargetDate(std::nullopt); });
  dateRow->addWidget(clearDate_);
  dateButton_ = makeButton(QString(), ButtonVariant::Text);
  dateButton_->setObjectName(QStringLiteral("goalDateButton"));
  connect(dateButton_, &QPushButton::clicked, this, &GoalSheet::openDatePicker);
  dateRow->addWidget(dateButton_);
  column->addLayout(dateRow);

  if (!options_.accounts.empty()) {
    auto* box = new QVBoxLayout;
    box->setSpacing(6);
    box->addWidget(makeLabel(QStringLiteral("Link to savings account (optional)"), TextRole::BodySmall, true));
    account_ = new GoalAccountBox;
    account_->setObjectName(QStringLiteral("goalAccount"));
    account_->setAccessibleName(QStringLiteral("Link to savings account"));
    // Row 0 carries no account id. refreshAccount() selects it by that fixed index, so it must
    // stay the first item.
    account_->addItem(QStringLiteral("No account linked"), QString());
    for (const BankAccountWithSnapshot& a : options_.accounts) account_->addItem(a.name, a.id);
    // The signal comes before the list is shown, so the popup already opens on the first account.
    // front() is valid because the box is built only when there are accounts.
    connect(account_, &GoalAccountBox::opening, this, [this] {
      if (!accountId_) chooseAccount(options_.accounts.front().id);
    });
    // activated fires for a user's pick and not for setCurrentIndex(), so refreshAccount() cannot
    // loop back here. Picking row 0 gives nullopt, which drops the link.
    connect(account_, &QComboBox::activated, this, [this](int index) {
      const QString id = account_->itemData(index).toString();
      chooseAccount(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    });
    box->addWidget(account_);
    box->addWidget(makeWrappedLabel(QStringLiteral("Tracks goal progress from this account's balance."),
                                    TextRole::BodySmall, true));
    column->addLayout(box);
  }
  column->addStretch();

  const OnboardingSheetButtons buttons =
      layOutOnboardingSheet(this, isEdit ? QStringLiteral("Edit Goal") : QStringLiteral("Add Saving Goal"), body,
                            isEdit ? QStringLiteral("Save") : QStringLiteral("Add"), asDialog);
  cancel_ = buttons.cancel;
  submit_ = buttons.submit;
  connect(submit_, &QPushButton::clicked, this, &GoalSheet::submit);

  if (isEdit) {
    setStoredText(name_, options_.initial->name);
    amount_->setText(goalWholeDollars(options_.initial->targetAmount));
  }
  refreshDate();
  refreshAccount();
  name_->edit()->setFocus();
}

// The lambda owns a copy of the options and copies them again for each sheet, so it can outlive
// the caller's data and run more than once.
FormBuilder GoalSheet::builder(Options options) {
  return [options = std::move(options)](bool asDialog) -> QWidget* { return new GoalSheet(options, asDialog); };
}

void GoalSheet::setTargetDate(std::optional<QDate> date) {
  targetDate_ = date;
  refreshDate();
}

void GoalSheet::chooseAccount(const std::optional<QString>& id) {
  accountId_ = id;
  refreshAccount();
}

// Counting today as day 0, the range is days 0 to 7300. With no target the picker opens on day
// 365; a target on day 40 opens on day 40.
GoalSheet::PickerRange GoalSheet::pickerRange(const QDate& today) const {
  // The picker holds its day inside the range: a past target opens on today.
  return {today, today.addDays(7300), targetDate_.value_or(today.addDays(365))};
}

void GoalSheet::openDatePicker() {
  const PickerRange range = pickerRange(QDate::currentDate());
  // If the sheet is gone when the answer arrives, the QPointer reads null and the answer is
  // dropped. An empty answer leaves the date as it was.
  QPointer<GoalSheet> self(this);
  showDatePickerDialog(this, range.initial, range.first, range.last, [self](std::optional<QDate> day) {
    if (self && day) self->setTargetDate(day);
  });
}

void GoalSheet::refreshDate() {
  dateText_->setText(targetDate_ ? QStringLiteral("Target: ") + targetDate_->toString(u"M/d/yyyy")
                                 : QStringLiteral("Target date (optional)"));
  clearDate_->setVisible(targetDate_.has_value());
  dateButton_->setText(targetDate_ ? QStringLiteral("Change") : QStringLiteral("Set date"));
}

void GoalSheet::refreshAccount() {
  // The box is missing when there are no accounts. accountId_ still holds an edited goal's link
  // then, and submit() passes it on.
  if (!account_) return;
  QSignalBlocker quiet(account_);
  // A linked account that is no longer listed shows as no choice; the link is kept.
  account_->setCurrentIndex(accountId_ ? account_->findData(*accountId_) : 0);
}

bool GoalSheet::validate() {
  // The amount check stands left of && so that it runs even after a bad name, and both fields get
  // their result in one press.
  const bool ok = showFieldCheck(name_, validateGoalName(name_->text()));
  return showFieldCheck(amount_, validateGoalAmount(amount_->text())) && ok;
}

void GoalSheet::submit() {
  if (!validate()) return;
  // An edit starts from the listed goal, so the columns without a field pass through.
  GoalDraft d = options_.initial.value_or(GoalDraft{});
  d.name = name_->text().trimmed();
  d.targetAmount = parseAmount(amount_->text());
  d.targetDate = targetDate_ ? std::optional<qint64>(targetDate_->startOfDay().toMSecsSinceEpoch()) : std::nullopt;
  // Notes have no field here. They are trimmed, and notes left blank by that become none.
  const QString notes = options_.initial && options_.initial->notes ? options_.initial->notes->trimmed() : QString();
  d.notes = notes.isEmpty() ? std::nullopt : std::optional<QString>(notes);
  d.goalAccountId = accountId_;
  // The id is dropped on an edit too, so whoever opened the sheet must know which goal the draft
  // belongs to.
  d.id.reset();
  if (FormRoute* route = FormRoute::of(this)) route->close(QVariant::fromValue(d));
}

}  // namespace cw
