/*
 * Builds the editor for a recurring transfer between two accounts and saves it as a new or changed
 * row. values_ is the state the fields share: the account boxes, the frequency and the sliders
 * write to it at once, while typed texts are read in when validate runs. Choosing an account
 * refills the account boxes, and choosing a frequency rebuilds the sliders below it. With a locked
 * destination there is no destination box, so the methods that use it test its pointer first.
 * openRecurringTransferForm is the way in for other screens.
 */
#include "features/bills/ui/add_edit_recurring_transfer_screen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "core/notifications/notification_service.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/bill_form_parts.h"
#include "shared/utils/input_formatters.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// An absent id is never listed. Callers rely on this: they dereference the id only after a true
// result.
bool listed(const std::vector<BankAccountWithSnapshot>& accounts, const std::optional<QString>& id) {
  if (!id) return false;
  for (const auto& a : accounts)
    if (a.id == *id) return true;
  return false;
}

}  // namespace

AddEditRecurringTransferScreen::AddEditRecurringTransferScreen(RecurringTransferEditorInput input, bool asDialog,
                                                               QWidget* parent)
    : QWidget(parent), input_(std::move(input)) {
  setObjectName(QStringLiteral("AddEditRecurringTransferScreen"));
  // After a refusal, each field's message goes once it is right.
  recheckWhileInvalid(this, [this] {
    // sourceField_ is null until buildFields has run, and validate writes to it.
    if (sourceField_) validate();
  });
  // A new transfer keeps the defaults of the form values.
  if (input_.transfer) values_ = transferFormFromRow(*input_.transfer);
  // The accounts have to be read before buildFields, which fills the boxes from them. Without an
  // unlocked session the list stays empty.
  if (AppSession::isUnlocked()) {
    try {
      accounts_ = bankAccountsDao(AppSession::current()->database()).accountsWithSnapshots();
    } catch (const std::exception& e) {
      // The drop-downs stay empty, so the form cannot pass its checks.
      AppErrorLogger::log(QStringLiteral("Error loading accounts"), e);
    }
  }
  // Created before the form is laid out, since isSaving and save go through this pointer.
  submit_ = new FormSubmitButton(input_.transfer ? QStringLiteral("Save Changes") : QStringLiteral("Set Up Transfer"));
  connect(submit_, &FormSubmitButton::clicked, this, &AddEditRecurringTransferScreen::save);
  layoutEditor(this, title(), buildFields(), submit_, asDialog);
}

QString AddEditRecurringTransferScreen::title() const {
  return input_.transfer ? QStringLiteral("Edit Recurring Transfer") : QStringLiteral("Set Up Recurring Transfer");
}

// A name given with the input wins. Otherwise the name is looked up by the destination id, and it
// is empty when no listed account has that id.
QString AddEditRecurringTransferScreen::lockedDestinationName() const {
  if (input_.lockedToAccountName) return *input_.lockedToAccountName;
  for (const auto& a : accounts_)
    if (values_.destinationId && a.id == *values_.destinationId) return a.name;
  return {};
}

QWidget* AddEditRecurringTransferScreen::buildFields() {
  const ColorScheme& c = appColors();
  auto* body = new QWidget;
  auto* fields = new QVBoxLayout(body);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(12);

  source_ = makeChoiceBox(QStringLiteral("transferSource"));
  // activated fires only when the user picks an item, so the refill inside this handler does not
  // call it again.
  connect(source_, &QComboBox::activated, this, [this] {
    // Stored before the refill, which works out both lists and the selection from values_.
    values_.sourceId = chosenValue(source_);
    rebuildAccountChoices();
  });
  sourceField_ = new DecoratedField(source_, QStringLiteral("From account"));
  fields->addWidget(sourceField_);

  if (isLocked()) {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("lockedDestination"));
    // The id selector keeps the border and background on the frame itself. A rule without it would
    // reach the labels inside as well.
    box->setStyleSheet(QStringLiteral("#lockedDestination { background: %1; border: 1px solid %2; border-radius: 8px; }")
                           .arg(cssColor(c.surfaceContainerHighest), cssColor(c.outlineVariant)));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    row->addWidget(new IconView(MaterialIcon::Savings, 20, c.primary));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(makeLabel(QStringLiteral("To account"), TextRole::LabelMedium, true));
    auto* name = new ElidedLabel(lockedDestinationName());
    name->setObjectName(QStringLiteral("lockedDestinationName"));
    setTextRole(name, TextRole::BodyLarge);
    name->setStyleSheet(QStringLiteral("font-weight: 600;"));
    texts->addWidget(name);
    row->addLayout(texts, 1);
    row->addWidget(new IconView(MaterialIcon::Lock, 18, c.onSurfaceVariant));
    fields->addWidget(box);
  } else {
    destination_ = makeChoiceBox(QStringLiteral("transferDestination"));
    connect(destination_, &QComboBox::activated, this, [this] {
      values_.destinationId = chosenValue(destination_);
      rebuildAccountChoices();
    });
    destinationField_ = new DecoratedField(destination_, QStringLiteral("To account"));
    fields->addWidget(destinationField_);
  }
  // Called once both boxes exist, so this one call fills the source and, where there is one, the
  // destination.
  rebuildAccountChoices();

  amount_ = new QLineEdit;
  amount_->setObjectName(QStringLiteral("transferAmount"));
  amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  // The "$" stands before the field as its leading icon.
  amount_->setText(values_.amount);
  attachInputFormatters(amount_, {useFormatter(ThousandsInputFormatter(false)), useFormatter(kDenyControlChars)});
  amountField_ = new DecoratedField(amount_, QStringLiteral("Amount"), MaterialIcon::AttachMoney);
  fields->addWidget(amountField_);

  fields->addWidget(makeLabel(QStringLiteral("Frequency"), TextRole::TitleSmall));
  std::vector<Segment> segments;
  // The buttons follow the order of transferFrequencies, and each segment's value is what gets
  // stored as the frequency.
  for (const auto& [value, label] : transferFrequencies()) segments.push_back({value, label, std::nullopt});
  frequency_ = new SegmentedButton(std::move(segments));
  frequency_->setSelected(values_.frequency);
  connect(frequency_, &SegmentedButton::chosen, this, [this](const QString& f) {
    // The day, weekday and month stay as they are.
    values_.frequency = f;
    frequency_->setSelected(f);
    rebuildSchedule();
  });
  fields->addWidget(frequency_);
  // The sliders have a container of their own, so rebuildSchedule can clear it without touching
  // the rest of the form.
  auto* scheduleBox = new QWidget;
  schedule_ = new QVBoxLayout(scheduleBox);
  schedule_->setContentsMargins(0, 0, 0, 0);
  schedule_->setSpacing(6);
  fields->addWidget(scheduleBox);
  rebuildSchedule();

  label_ = new QLineEdit;
  label_->setObjectName(QStringLiteral("transferLabel"));
  label_->setPlaceholderText(QStringLiteral("e.g. Monthly savings transfer"));
  label_->setText(values_.label);
  attachInputFormatters(label_, {useFormatter(kDenyControlChars)});
  // No member keeps this field, as validate has no message to show on it.
  fields->addWidget(new DecoratedField(label_, QStringLiteral("Label (optional)")));

  notes_ = new NotesEdit(QStringLiteral("Notes (optional)"));
  notes_->setObjectName(QStringLiteral("transferNotes"));
  notes_->setText(values_.notes);
  fields->addWidget(notes_);
  return body;
}

// Refills both boxes together because each list depends on the other side: the sources take the
// destination into account, and the destinations take the source. Filling only the box that was
// not touched would leave the other with an outdated list.
void AddEditRecurringTransferScreen::rebuildAccountChoices() {
  // An account that is not listed (hidden since) shows no selection.
  const auto sources = transferSourceCandidates(accounts_, effectiveDestination(values_, input_.lockedToAccountId));
  source_->clear();
  fillAccountChoices(source_, sources);
  // With index -1 the box shows nothing while values_ keeps the stored id. validate looks at the
  // box, so the user has to pick a listed account before saving.
  source_->setCurrentIndex(listed(sources, values_.sourceId) ? source_->findData(*values_.sourceId) : -1);
  // A locked form has only the source to fill.
  if (!destination_) return;
  const auto destinations = transferDestinationCandidates(accounts_, values_.sourceId);
  destination_->clear();
  fillAccountChoices(destination_, destinations);
  destination_->setCurrentIndex(listed(destinations, values_.destinationId)
                                    ? destination_->findData(*values_.destinationId)
                                    : -1);
}

// Adds a caption with a value label above the slider and returns the label for bindSlider to fill.
// The slider must have its object name by now, because the label's name is made from it:
// "transferDaySlider" gives "transferDaySliderValue".
QLabel* AddEditRecurringTransferScreen::addSliderRow(const QString& caption, WholeSlider* slider) {
  auto* row = new QHBoxLayout;
  row->addWidget(makeLabel(caption, TextRole::BodyLarge), 1);
  QLabel* shown = makeLabel(QString(), TextRole::LabelLarge);
  shown->setObjectName(slider->objectName() + QStringLiteral("Value"));
  shown->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(cssColor(appColors().primary)));
  row->addWidget(shown);
  schedule_->addLayout(row);
  schedule_->addWidget(slider);
  nameField(slider, caption);
  return shown;
}

// Ties a slider to one number of the form. target must outlive the slider's connection; the
// callers pass members of values_, which live as long as the form.
void AddEditRecurringTransferScreen::bindSlider(WholeSlider* slider, int* target, QLabel* shown,
                                                std::function<QString(int)> text) {
  // Placed before the connection is made, so setting the start position cannot write to the
  // target.
  slider->setPosition(*target);
  // Captures by value, since the connected handler runs long after this call has returned.
  auto show = [slider, shown, text](int v) {
    shown->setText(text(v));
    slider->setToolTip(text(v));
  };
  // Shows the stored number rather than the slider's position, so a stored day 31 still reads as
  // 31 although the slider ends at 30.
  show(*target);
  connect(slider, &WholeSlider::moved, this, [target, show](int v) {
    *target = v;
    show(v);
  });
}

void AddEditRecurringTransferScreen::rebuildSchedule() {
  // The rows of the previous frequency go first; otherwise each change would add to them.
  clearLayoutLater(schedule_);
  const QString& f = values_.frequency;
  // A daily transfer has no day to choose, so a line of text takes the place of the sliders.
  if (f == u"daily") {
    schedule_->addWidget(makeLabel(QStringLiteral("Transfers every day."), TextRole::BodyMedium, true));
    return;
  }
  // The day slider stops at 30; a stored 31 stays until it is moved.
  auto addDaySlider = [this](const QString& caption, std::function<QString(int)> text) {
    // Used for yearly and monthly alike, and both write to values_.dueDay. A day 12 set as "Day 12
    // of each month" is still there as "Day 12" after a change to yearly.
    auto* s = new WholeSlider(1, 30);
    s->setObjectName(QStringLiteral("transferDaySlider"));
    // The row is added while the arguments are worked out, so the label exists before bindSlider
    // writes to it.
    bindSlider(s, &values_.dueDay, addSliderRow(caption, s), std::move(text));
  };
  if (f == u"weekly") {
    // The positions 0 to 6 are passed to weekdayShortName as they are, as are the numbers in the
    // loop below, so the value and the names under the slider agree.
    auto* s = new WholeSlider(0, 6);
    s->setObjectName(QStringLiteral("transferWeekdaySlider"));
    bindSlider(s, &values_.dayOfWeek, addSliderRow(QStringLiteral("Transfer on"), s), weekdayShortName);
    auto* names = new QHBoxLayout;
    for (int d = 0; d < 7; ++d) {
      // Seven names get six stretches, none before the first or after the last, which puts the
      // outer names at the two ends of the slider.
      if (d > 0) names->addStretch(1);
      names->addWidget(makeLabel(weekdayShortName(d), TextRole::BodySmall, true));
    }
    schedule_->addLayout(names);
  } else if (f == u"yearly") {
    auto* month = new WholeSlider(1, 12);
    month->setObjectName(QStringLiteral("transferMonthSlider"));
    bindSlider(month, &values_.monthOfYear, addSliderRow(QStringLiteral("Month"), month), monthShortName);
    addDaySlider(QStringLiteral("Day"), [](int d) { return QStringLiteral("Day %1").arg(d); });
  } else {
    // Any frequency other than daily, weekly and yearly ends up here, so an unknown stored value
    // still gets a day slider.
    addDaySlider(QStringLiteral("Transfer on day"), [](int d) { return QStringLiteral("Day %1 of each month").arg(d); });
  }
}

// Lays the typed texts over a copy of values_. The accounts, the frequency and the schedule are
// already current there.
TransferFormValues AddEditRecurringTransferScreen::values() const {
  TransferFormValues v = values_;
  v.label = label_->text();
  v.amount = amount_->text();
  v.notes = notes_->text();
  return v;
}

bool AddEditRecurringTransferScreen::isSaving() const { return submit_->isSaving(); }

bool AddEditRecurringTransferScreen::validate() {
  values_ = values();
  // Asks the box, not values_, so a stored account that is no longer listed counts as not
  // selected.
  const auto sourceError =
      chosenValue(source_) ? std::nullopt : std::optional<QString>(QStringLiteral("Select a source account"));
  std::optional<QString> destinationError;
  // Without a destination box there is nothing to select, and the error stays empty.
  if (destination_ && !chosenValue(destination_)) destinationError = QStringLiteral("Select a destination account");
  const auto amountError = transferAmountError(values_.amount);
  sourceField_->setErrorText(sourceError.value_or(QString()));
  if (destinationField_) destinationField_->setErrorText(destinationError.value_or(QString()));
  amountField_->setErrorText(amountError.value_or(QString()));
  return !sourceError && !destinationError && !amountError;
}

void AddEditRecurringTransferScreen::save() {
  // A click during a running save does nothing. validate also brings the typed texts into values_
  // for the write below.
  if (isSaving() || !validate()) return;
  // The row is built from values_, while validate looked at the boxes, so the ids themselves are
  // checked here too.
  if (!values_.sourceId) {
    Snackbar::show(this, QStringLiteral("Select a source account."));
    return;
  }
  // A locked destination is passed on from the input when the row is built, so only an open one
  // must have been chosen.
  if (!isLocked() && !values_.destinationId) {
    Snackbar::show(this, QStringLiteral("Select a destination account."));
    return;
  }
  if (!AppSession::isUnlocked()) return;
  // A failed write would otherwise end the app: it is logged and said, and
  // the form keeps its values.
  runEditorSave(this, submit_, QStringLiteral("Error saving transfer"), [this] {
    RecurringBillsDao& dao = recurringBillsDao(AppSession::current()->database());
    const PlannedTransferInput row = transferInputFrom(values_, input_.lockedToAccountId);
    if (input_.transfer) dao.updateTransfer(input_.transfer->id, row, RecurringBillsDao::Destination::Write);
    else dao.insertTransfer(row);
    // Runs after the write, so that the plan is made with the new row in place; if the write
    // throws, this call is not reached.
    NotificationService::scheduleLoanPaymentPlan();
  });
}

// The lambda keeps its own input and copies it into the form, so it does not depend on the
// caller's object and could build a form more than once.
FormRoute* openRecurringTransferForm(QWidget* context, RecurringTransferEditorInput input) {
  return openFormAdaptive(context, [input = std::move(input)](bool asDialog) {
    return new AddEditRecurringTransferScreen(input, asDialog);
  });
}

}  // namespace cw
