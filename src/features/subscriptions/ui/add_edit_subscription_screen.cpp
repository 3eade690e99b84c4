#include "features/subscriptions/ui/add_edit_subscription_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/subscriptions_dao.h"
#include "core/error_logger.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/bill_form_parts.h"
#include "features/subscriptions/ui/components/reminder_card.h"
#include "shared/utils/input_formatters.h"
#include "shared/utils/provider_support.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/category_picker.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/finance/payer_choice.h"

namespace cw {

namespace {

constexpr int kNotesMaxLength = 500;
const CharacterFilterFormatter kSubscriptionDigitsOnly([](QChar c) { return !c.isDigit(); });

AddEditSubscriptionScreen::Mode subscriptionModeOf(const SubscriptionEditorInput& input) {
  if (input.action) return AddEditSubscriptionScreen::Mode::Action;
  if (input.subscriptionId) return AddEditSubscriptionScreen::Mode::Edit;
  return AddEditSubscriptionScreen::Mode::Add;
}

QLabel* smallChip(const QString& text) {
  auto* chip = makeLabel(text, TextRole::LabelSmall);
  chip->setObjectName(QStringLiteral("previewChip"));
  chip->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 3px 8px;")
                          .arg(cssColor(appColors().secondaryContainer), cssColor(appColors().onSecondaryContainer)));
  return chip;
}

}  // namespace

AddEditSubscriptionScreen::AddEditSubscriptionScreen(SubscriptionEditorInput input, bool asDialog, QWidget* parent)
    : QWidget(parent), input_(std::move(input)), mode_(subscriptionModeOf(input_)) {
  setObjectName(QStringLiteral("AddEditSubscriptionScreen"));
  // After a refusal, each field's message goes once it is right.
  recheckWhileInvalid(this, [this] {
    if (nameField_) validate();
  });
  const QDateTime now = clockNow();
  values_ = newSubscriptionForm(now);
  if (mode_ == Mode::Action) {
    values_ = subscriptionFormFromAction(*input_.action, input_.pendingBankAccountNames, input_.pendingCardNames, now);
  } else if (mode_ == Mode::Add) {
    if (input_.initialName) values_.name = *input_.initialName;
    if (input_.initialAmount) values_.amount = ThousandsInputFormatter::format(*input_.initialAmount);
  }
  load();

  submit_ = new FormSubmitButton(mode_ == Mode::Add ? QStringLiteral("Add Subscription")
                                                    : QStringLiteral("Save Changes"));
  connect(submit_, &FormSubmitButton::clicked, this, &AddEditSubscriptionScreen::save);
  layoutEditor(this, title(), buildFields(), submit_, asDialog);
}

QString AddEditSubscriptionScreen::title() const {
  return mode_ == Mode::Add ? QStringLiteral("Add Subscription") : QStringLiteral("Edit Subscription");
}

void AddEditSubscriptionScreen::load() {
  if (!AppSession::isUnlocked()) return;
  AppDatabase& db = AppSession::current()->database();
  // A failed read is logged; the form then offers what it could read.
  try {
    if (mode_ == Mode::Edit) {
      loaded_ = SubscriptionsDao(db).getById(*input_.subscriptionId);
      if (!loaded_) {
        // Missing or hidden: the form goes away at once.
        QTimer::singleShot(0, this, [this] { closeScreen(this); });
        return;
      }
      values_ = subscriptionFormFromRow(*loaded_, clockNow());
    }
    categories_ = subscriptionCategoryChoices(categoriesDao(db).categories());
    cards_ = creditCardsDao(db).cards();
    accounts_ = bankAccountsDao(db).accountsWithSnapshots();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading subscription form"), e);
  }
  if (mode_ != Mode::Edit) applyDefaultSubscriptionPayer(values_, accounts_);
}

QWidget* AddEditSubscriptionScreen::buildFields() {
  auto* body = new QWidget;
  auto* fields = new QVBoxLayout(body);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(12);

  name_ = new QLineEdit;
  name_->setObjectName(QStringLiteral("subscriptionName"));
  name_->setPlaceholderText(QStringLiteral("e.g. Netflix, Spotify, Gym"));
  name_->setText(values_.name);
  attachInputFormatters(name_, {useFormatter(kDenyControlChars), capitalizeWords()});
  nameField_ = new DecoratedField(name_, QStringLiteral("Service name *"));
  fields->addWidget(nameField_);

  amount_ = makeAmountLineEdit(QStringLiteral("subscriptionAmount"), values_.amount);
  amountField_ = new DecoratedField(amount_, QStringLiteral("Amount *"), MaterialIcon::AttachMoney);
  fields->addWidget(amountField_);

  cycle_ = makeChoiceBox(QStringLiteral("subscriptionCycle"));
  for (const auto& [value, label] : subscriptionCycles()) cycle_->addItem(label, value);
  // A stored cycle outside the list shows nothing chosen and is kept.
  selectChoice(cycle_, values_.billingCycle);
  connect(cycle_, &QComboBox::activated, this, [this] {
    if (const auto value = chosenValue(cycle_)) setCycle(*value);
  });
  fields->addWidget(new DecoratedField(cycle_, QStringLiteral("Billing cycle *")));

  cycleHolder_ = new QVBoxLayout;
  cycleHolder_->setContentsMargins(0, 0, 0, 0);
  cycleHolder_->setSpacing(8);
  fields->addLayout(cycleHolder_);

  preview_ = new QWidget;
  preview_->setObjectName(QStringLiteral("subscriptionPreview"));
  previewHolder_ = new QVBoxLayout(preview_);
  previewHolder_->setContentsMargins(0, 0, 0, 0);
  fields->addWidget(preview_);

  categoryHolder_ = new QVBoxLayout;
  categoryHolder_->setContentsMargins(0, 0, 0, 0);
  fields->addLayout(categoryHolder_);
  rebuildCategoryField();

  payer_ = makeChoiceBox(QStringLiteral("subscriptionPayer"));
  connect(payer_, &QComboBox::activated, this, [this] {
    setPayerChoice(values_.fromAccountId, values_.linkedCardId, chosenValue(payer_));
    rebuildPayerItems();
  });
  fields->addWidget(new DecoratedField(payer_, QStringLiteral("Pay from / Charge to")));
  rebuildPayerItems();

  notes_ = new NotesEdit(QStringLiteral("Notes (optional)"));
  notes_->setObjectName(QStringLiteral("subscriptionNotes"));
  notes_->setText(values_.notes);
  connect(notes_->edit(), &QPlainTextEdit::textChanged, this, [this] {
    const QString text = notes_->edit()->toPlainText();
    if (text.size() > kNotesMaxLength) notes_->setText(text.left(kNotesMaxLength));
  });
  fields->addWidget(notes_);

  reminder_ = new ReminderCard(QStringLiteral("Remind me before billing"));
  connect(reminder_->toggle(), &QCheckBox::toggled, this, [this](bool on) {
    values_.remind = on;
    refreshReminder();
  });
  fields->addWidget(reminder_);
  remindDaysBox_ = new QWidget;
  auto* daysColumn = new QVBoxLayout(remindDaysBox_);
  daysColumn->setContentsMargins(0, 0, 0, 0);
  remindDaysLabel_ = makeLabel(QString(), TextRole::BodyMedium);
  remindDaysLabel_->setObjectName(QStringLiteral("remindDaysLabel"));
  daysColumn->addWidget(remindDaysLabel_);
  remindDays_ = new WholeSlider(1, 7);
  remindDays_->setObjectName(QStringLiteral("remindDaysSlider"));
  nameField(remindDays_, QStringLiteral("Days before billing to remind me"));
  connect(remindDays_, &WholeSlider::moved, this, [this](int days) {
    values_.remindDays = days;
    refreshReminder();
  });
  daysColumn->addWidget(remindDays_);
  fields->addWidget(remindDaysBox_);
  refreshReminder();

  rebuildCycleArea();
  return body;
}

void AddEditSubscriptionScreen::setCycle(const QString& cycle) {
  readTexts();
  values_.billingCycle = cycle;
  selectChoice(cycle_, cycle);
  rebuildCycleArea();
}

void AddEditSubscriptionScreen::setNextBillingDate(const QDateTime& date) {
  readTexts();
  values_.nextBillingDate = date;
  rebuildCycleArea();
}

void AddEditSubscriptionScreen::rebuildCycleArea() {
  if (interval_) values_.intervalText = interval_->text();
  clearLayoutLater(cycleHolder_);
  interval_ = nullptr;
  intervalField_ = nullptr;
  const QString& cycle = values_.billingCycle;
  if (cycle == u"monthly") {
    auto* label = makeLabel(QStringLiteral("Billing day of month: %1").arg(values_.billingDay), TextRole::BodyMedium);
    label->setObjectName(QStringLiteral("billingDayLabel"));
    cycleHolder_->addWidget(label);
    auto* slider = new WholeSlider(1, 31);
    slider->setObjectName(QStringLiteral("billingDaySlider"));
    nameField(slider, QStringLiteral("Billing day of month"));
    slider->setPosition(values_.billingDay);
    slider->setToolTip(QString::number(values_.billingDay));
    connect(slider, &WholeSlider::moved, this, [this, label, slider](int day) {
      values_.billingDay = day;
      label->setText(QStringLiteral("Billing day of month: %1").arg(day));
      slider->setToolTip(QString::number(day));
      refreshPreview();
    });
    cycleHolder_->addWidget(slider);
  } else {
    if (cycle == u"custom") {
      interval_ = new QLineEdit;
      interval_->setObjectName(QStringLiteral("subscriptionInterval"));
      interval_->setPlaceholderText(QStringLiteral("e.g. 45"));
      interval_->setText(values_.intervalText);
      attachInputFormatters(interval_, {useFormatter(kSubscriptionDigitsOnly)});
      connect(interval_, &QLineEdit::textChanged, this, [this](const QString& text) {
        values_.intervalText = text;
        refreshPreview();
      });
      intervalField_ = new DecoratedField(interval_, QStringLiteral("Repeat every N days *"));
      cycleHolder_->addWidget(intervalField_);
    }
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    const QString label = cycle == u"custom" ? QStringLiteral("First / next billing date")
                                             : QStringLiteral("Next billing date");
    auto* text = makeLabel(label + QStringLiteral(": ") + shortUsDate(values_.nextBillingDate), TextRole::BodyMedium);
    text->setObjectName(QStringLiteral("nextBillingDateLabel"));
    h->addWidget(text, 1);
    auto* change = makeButton(QStringLiteral("Change"), ButtonVariant::Text);
    change->setObjectName(QStringLiteral("changeNextBillingDate"));
    connect(change, &QPushButton::clicked, this, [this] {
      const QDate today = clockNow().date();
      QPointer<AddEditSubscriptionScreen> self(this);
      showDatePickerDialog(this, values_.nextBillingDate.date(), today.addDays(-365), today.addDays(1095),
                           [self](std::optional<QDate> picked) {
                             if (!self || !picked) return;
                             self->setNextBillingDate(QDateTime(*picked, self->values_.nextBillingDate.time()));
                           });
    });
    h->addWidget(change);
    cycleHolder_->addWidget(row);
  }
  refreshPreview();
}

void AddEditSubscriptionScreen::refreshPreview() {
  clearLayoutLater(previewHolder_);
  const QList<QDateTime> dates = subscriptionPreviewDates(values_, clockNow());
  preview_->setVisible(!dates.isEmpty());
  if (dates.isEmpty()) return;
  previewHolder_->addWidget(makeLabel(QStringLiteral("Upcoming dates:"), TextRole::BodySmall, true));
  auto* chips = new QWidget;
  auto* flow = new FlowLayout(chips, 6, 6);
  for (const QDateTime& d : dates) flow->addWidget(smallChip(shortUsDate(d)));
  previewHolder_->addWidget(chips);
}

QStringList AddEditSubscriptionScreen::previewTexts() const {
  QStringList out;
  if (preview_->isHidden()) return out;
  for (QLabel* chip : preview_->findChildren<QLabel*>(QStringLiteral("previewChip"))) out << chip->text();
  return out;
}

void AddEditSubscriptionScreen::rebuildPayerItems() {
  payer_->clear();
  payer_->addItem(QStringLiteral("None"), QVariant());
  for (const auto& a : accounts_)
    addColorItem(payer_, a.name, a.institutionPrimaryColor, QString(QStringLiteral("b:") + a.id));
  for (const QString& name : input_.pendingBankAccountNames)
    payer_->addItem(name + QStringLiteral(" (pending)"), QString(QStringLiteral("b:") + pendingChoice(name)));
  for (const auto& card : cards_)
    payer_->addItem(card.name + QStringLiteral(" (card)"), QString(QStringLiteral("c:") + card.id));
  for (const QString& name : input_.pendingCardNames)
    payer_->addItem(name + QStringLiteral(" (card, pending)"), QString(QStringLiteral("c:") + pendingChoice(name)));
  const std::optional<QString> value = payerChoiceValue(values_.fromAccountId, values_.linkedCardId);
  if (value) selectChoice(payer_, value);
  else payer_->setCurrentIndex(0);
}

void AddEditSubscriptionScreen::rebuildCategoryField() {
  clearLayoutLater(categoryHolder_);
  auto* field = new CategoryPickerField(categories_, values_.categoryId, [this] {
    QPointer<AddEditSubscriptionScreen> self(this);
    showCategoryPickerAdaptive(
        this, categories_, values_.categoryId,
        [self](std::optional<QString> id) {
          if (!self || !id) return;
          self->setCategory(id->isEmpty() ? std::nullopt : id);
        },
        {.clearable = true});
  });
  field->setObjectName(QStringLiteral("subscriptionCategory"));
  categoryHolder_->addWidget(field);
}

void AddEditSubscriptionScreen::setCategory(const std::optional<QString>& categoryId) {
  values_.categoryId = categoryId;
  rebuildCategoryField();
}

void AddEditSubscriptionScreen::refreshReminder() {
  reminder_->setState(values_.remind, values_.remind ? reminderDaysText(values_.remindDays, QStringLiteral(" before"))
                                                     : QStringLiteral("Off"));
  remindDaysBox_->setVisible(values_.remind);
  remindDaysLabel_->setText(QStringLiteral("Days before: %1").arg(values_.remindDays));
  remindDays_->setPosition(values_.remindDays);
}

void AddEditSubscriptionScreen::readTexts() { values_ = values(); }

SubscriptionFormValues AddEditSubscriptionScreen::values() const {
  SubscriptionFormValues v = values_;
  v.name = name_->text();
  v.amount = amount_->text();
  v.notes = notes_->text();
  if (interval_) v.intervalText = interval_->text();
  return v;
}

bool AddEditSubscriptionScreen::isSaving() const { return submit_->isSaving(); }

bool AddEditSubscriptionScreen::validate() {
  readTexts();
  const auto nameError = subscriptionNameError(values_.name);
  const auto amountError = subscriptionAmountError(values_.amount);
  // The interval is checked only while its field is shown.
  const auto intervalError = interval_ ? subscriptionIntervalError(values_.intervalText) : std::nullopt;
  nameField_->setErrorText(nameError.value_or(QString()));
  amountField_->setErrorText(amountError.value_or(QString()));
  if (intervalField_) intervalField_->setErrorText(intervalError.value_or(QString()));
  return !nameError && !amountError && !intervalError;
}

void AddEditSubscriptionScreen::save() {
  if (isSaving() || !validate()) return;
  if (mode_ == Mode::Action) {
    applySubscriptionFormToAction(values_, *input_.action);
    QPointer<AddEditSubscriptionScreen> self(this);
    if (input_.onActionSaved) input_.onActionSaved();
    if (self) closeScreen(this);
    return;
  }
  if (!AppSession::isUnlocked()) return;
  submit_->setSaving(true);
  QPointer<AddEditSubscriptionScreen> self(this);
  const bool saved =
      runReportingErrors(this, QStringLiteral("Error saving subscription"), QStringLiteral("Error saving"), [this] {
        SubscriptionsDao dao(AppSession::current()->database());
        if (mode_ == Mode::Edit)
          dao.updateSubscription(loaded_->id, subscriptionInputFrom(values_, loaded_->isActive == 1));
        else
          dao.insertSubscription(subscriptionInputFrom(values_));
      });
  if (!self) return;
  submit_->setSaving(false);
  if (saved) closeScreen(this);
}

}  // namespace cw
