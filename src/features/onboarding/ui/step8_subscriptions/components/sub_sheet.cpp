/*
 * Builds and runs the form that adds or edits one subscription. Cycle, billing day, date and payer
 * live in members; the setters change them and call refresh() or refreshPayers(), which copy them
 * back into the widgets and redraw the preview of upcoming dates. The accounts and cards to pay
 * from are read only after the first show, through loadChoices() and setChoices(), so the form has
 * to work with an empty payer list until then. submit() runs validate(), builds a SubDraft and
 * closes the route with it.
 */
#include "features/onboarding/ui/step8_subscriptions/components/sub_sheet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/database/app_database.h"
#include "core/database/daos/credit_cards_dao.h"
#include "features/onboarding/step8_subscriptions/subscriptions_actions.h"
#include "features/onboarding/ui/shared/onboarding_forms.h"
#include "features/onboarding/ui/shared/onboarding_nav.h"
#include "features/onboarding/ui/shared/onboarding_text_field.h"
#include "features/onboarding/ui/step6_bank_account/components/account_form_parts.h"
#include "shared/utils/amount_parser.h"
#include "shared/utils/input_formatters.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/date_picker_row.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// True for a character to be refused. The range is plain ASCII, so a minus sign, a decimal point
// and the digits of other scripts count as no digit.
bool notSubDigit(QChar c) { return c < u'0' || c > u'9'; }
const CharacterFilterFormatter kSubDigitsOnly(&notSubDigit);

// Each pair is the value kept in cycleValue_ and the label shown. refresh() and validate() compare
// against "monthly" and "custom", so those two values have to change together with the
// comparisons.
const std::vector<std::pair<QString, QString>>& cycleOptions() {
  static const std::vector<std::pair<QString, QString>> options{
      {QStringLiteral("monthly"), QStringLiteral("Monthly")},
      {QStringLiteral("weekly"), QStringLiteral("Weekly")},
      {QStringLiteral("bi_weekly"), QStringLiteral("Bi-weekly (every 2 weeks)")},
      {QStringLiteral("quarterly"), QStringLiteral("Quarterly (every 3 months)")},
      {QStringLiteral("semi_annual"), QStringLiteral("Semi-annual (every 6 months)")},
      {QStringLiteral("annual"), QStringLiteral("Annual")},
      {QStringLiteral("custom"), QStringLiteral("Custom interval")}};
  return options;
}

// Labelled like the text fields above them.
QLabel* fieldLabel(const QString& text) { return makeLabel(text, TextRole::BodySmall, true); }

QWidget* labelledBox(const QString& label, QWidget* field) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addWidget(fieldLabel(label));
  column->addWidget(field);
  return box;
}

}  // namespace

SubSheet::SubSheet(std::optional<SubDraft> initial, bool asDialog, QWidget* parent)
    : QWidget(parent), initial_(std::move(initial)) {
  setObjectName(QStringLiteral("subSheet"));
  const bool isEdit = initial_.has_value();
  const QDateTime now = QDateTime::currentDateTime();
  // A new sheet, or a draft without a cycle, starts as monthly. The day and the date fall back to
  // today in the same way: opened on the 17th, the slider starts at 17.
  cycleValue_ = isEdit && !initial_->billingCycle.isEmpty() ? initial_->billingCycle : QStringLiteral("monthly");
  billingDay_ = isEdit && initial_->billingDay ? *initial_->billingDay : now.date().day();
  date_ = isEdit && initial_->nextBillingDate ? QDateTime::fromMSecsSinceEpoch(*initial_->nextBillingDate) : now;
  if (isEdit) {
    accountId_ = initial_->fromAccountId;
    cardId_ = initial_->linkedCardId;
  }

  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);

  name_ = makeOnboardingField(QStringLiteral("Service name *"), QStringLiteral("e.g. Netflix, Spotify, Gym"), "subName");
  attachInputFormatters(name_->edit(), {useFormatter(kDenyControlChars), capitalizeWords()});
  column->addWidget(name_);
  amount_ = makeOnboardingAmountField(QStringLiteral("Amount *"), QStringLiteral("0.00"), "subAmount");
  column->addWidget(amount_);

  cycle_ = new QComboBox;
  cycle_->setObjectName(QStringLiteral("subCycle"));
  cycle_->setAccessibleName(QStringLiteral("Billing cycle"));
  for (const auto& [value, label] : cycleOptions()) cycle_->addItem(label, value);
  // activated comes only from a choice by the user, so setCurrentIndex() in refresh() does not
  // lead back here.
  connect(cycle_, &QComboBox::activated, this, [this](int index) { setBillingCycle(cycle_->itemData(index).toString()); });
  column->addWidget(labelledBox(QStringLiteral("Billing cycle *"), cycle_));

  dayBox_ = new QWidget;
  auto* dayRow = new QHBoxLayout(dayBox_);
  dayRow->setContentsMargins(0, 0, 0, 0);
  dayRow->setSpacing(12);
  dayText_ = makeLabel(QString(), TextRole::BodyMedium);
  dayText_->setObjectName(QStringLiteral("subDayText"));
  dayRow->addWidget(dayText_);
  daySlider_ = new QSlider(Qt::Horizontal);
  daySlider_->setObjectName(QStringLiteral("subDaySlider"));
  // Set before valueChanged is connected: a new slider stands at 0, so this range moves it to 1
  // and emits the signal, which would overwrite billingDay_ with 1 and call refresh() while later
  // widgets are not yet made.
  daySlider_->setRange(1, 31);
  daySlider_->setSingleStep(1);
  daySlider_->setPageStep(1);
  connect(daySlider_, &QSlider::valueChanged, this, [this](int day) {
    if (day != billingDay_) setBillingDay(day);
  });
  dayRow->addWidget(daySlider_, 1);
  column->addWidget(dayBox_);

  interval_ = makeOnboardingField(QStringLiteral("Repeat every N days *"), QStringLiteral("e.g. 45"), "subInterval");
  interval_->edit()->setInputMethodHints(Qt::ImhDigitsOnly);
  attachInputFormatters(interval_->edit(), {useFormatter(kSubDigitsOnly)});
  connect(interval_->edit(), &QLineEdit::textChanged, this, [this] { refreshPreview(); });
  column->addWidget(interval_);

  dateRow_ = new DatePickerRow(QStringLiteral("Next billing date"), date_, [this](const QDateTime& d) { setDate(d); });
  column->addWidget(dateRow_);

  previewBox_ = new QWidget;
  auto* preview = new QVBoxLayout(previewBox_);
  preview->setContentsMargins(0, 0, 0, 0);
  preview->setSpacing(6);
  preview->addWidget(makeLabel(QStringLiteral("Upcoming dates:"), TextRole::BodySmall, true));
  chips_ = new QWidget;
  chips_->setObjectName(QStringLiteral("subPreviewChips"));
  // The layout installs itself on chips_, which owns it; refreshPreview() reaches it through
  // chips_->layout().
  new FlowLayout(chips_, 6, 6);
  preview->addWidget(chips_);
  column->addWidget(previewBox_);

  payer_ = new QComboBox;
  payer_->setObjectName(QStringLiteral("subPayer"));
  payer_->setAccessibleName(QStringLiteral("Pay from or charge to"));
  connect(payer_, &QComboBox::activated, this, [this](int index) {
    const QString value = payer_->itemData(index).toString();
    if (!value.isEmpty()) choosePayer(value);
  });
  auto* payerBox = labelledBox(QStringLiteral("Pay from / Charge to *"), payer_);
  payerError_ = makeLabel(QStringLiteral("Select an account or card"), TextRole::BodySmall);
  payerError_->setObjectName(QStringLiteral("subPayerError"));
  payerError_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().error)));
  payerError_->hide();
  payerBox->layout()->addWidget(payerError_);
  column->addWidget(payerBox);

  notes_ = new NotesField(QStringLiteral("Notes (optional)"), QString(), 500, false);
  column->addWidget(notes_);
  column->addStretch();

  const OnboardingSheetButtons buttons =
      layOutOnboardingSheet(this, isEdit ? QStringLiteral("Edit Subscription") : QStringLiteral("Add Subscription"),
                            body, isEdit ? QStringLiteral("Save") : QStringLiteral("Add"), asDialog);
  cancel_ = buttons.cancel;
  submit_ = buttons.submit;
  connect(submit_, &QPushButton::clicked, this, &SubSheet::submit);

  // Filled in last, since setting the interval text fires textChanged, and refreshPreview() then
  // needs the chips and the preview box.
  if (isEdit) {
    setStoredText(name_, initial_->name);
    // Shown without separators until it is typed over.
    setStoredText(amount_, subAmountText(initial_->amount));
    if (initial_->repeatIntervalDays) interval_->setText(QString::number(*initial_->repeatIntervalDays));
    notes_->setText(initial_->notes.value_or(QString()));
  }
  // Brings the new widgets in line with the members. The payer box is still empty at this point;
  // setChoices() fills it later.
  refresh();
  refreshPayers();
  name_->edit()->setFocus();
}

FormBuilder SubSheet::builder(std::optional<SubDraft> initial) {
  return [initial = std::move(initial)](bool asDialog) -> QWidget* { return new SubSheet(initial, asDialog); };
}

void SubSheet::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A widget can be shown more than once, and a second load would only repeat the reading, so the
  // flag lets the first show alone start it.
  if (loadStarted_) return;
  loadStarted_ = true;
  // Read after the show so the sheet is usable at once.
  QTimer::singleShot(0, this, &SubSheet::loadChoices);
}

void SubSheet::loadChoices() {
  // Read into locals first: if the cards fail after the accounts were read, neither list is
  // replaced and the sheet keeps its current choices.
  std::vector<BankAccountWithSnapshot> accounts;
  std::vector<CreditCard> cards;
  const bool loaded =
      runReportingErrors(this, QStringLiteral("Error loading accounts"), QStringLiteral("Error loading accounts"), [&] {
        AppDatabase& db = sessionDatabaseOrThrow();
        accounts = db.dao<BankAccountsDao>().accountsWithSnapshots();
        cards = db.dao<CreditCardsDao>().cards();
      });
  if (loaded) setChoices(std::move(accounts), std::move(cards));
}

void SubSheet::setChoices(std::vector<BankAccountWithSnapshot> accounts, std::vector<CreditCard> cards) {
  // The comparison goes by character code, so "Visa" comes before "amex"; cards of the same name
  // keep the order they were read in.
  std::stable_sort(cards.begin(), cards.end(), [](const CreditCard& a, const CreditCard& b) { return a.name < b.name; });
  accounts_ = std::move(accounts);
  cards_ = std::move(cards);
  // The first account is preselected only when no payer is set, so an edited subscription or an
  // earlier choice keeps its own. With cards but no accounts the user has to choose.
  if (!accountId_ && !cardId_ && !accounts_.empty()) accountId_ = accounts_.front().id;
  refreshPayers();
}

void SubSheet::setBillingCycle(const QString& cycle) {
  cycleValue_ = cycle;
  refresh();
}

void SubSheet::setBillingDay(int day) {
  // Keeps the day within the slider's range: 0 becomes 1 and 40 becomes 31.
  billingDay_ = std::clamp(day, 1, 31);
  refresh();
}

void SubSheet::setDate(const QDateTime& date) {
  date_ = date;
  refresh();
}

void SubSheet::choosePayer(const QString& value) {
  // The prefix tells cards from accounts, whose ids share one box: "c:42" sets cardId_ to "42" and
  // clears accountId_. Setting one and clearing the other keeps a choice to a single payer; a
  // value with neither prefix changes nothing.
  if (value.startsWith(QLatin1String("c:"))) {
    cardId_ = value.mid(2);
    accountId_.reset();
  } else if (value.startsWith(QLatin1String("b:"))) {
    accountId_ = value.mid(2);
    cardId_.reset();
  }
  payerError_->hide();
  refreshPayers();
}

void SubSheet::refresh() {
  // An unknown cycle gives -1, which leaves the box without a selection while cycleValue_ keeps
  // its text.
  const int index = cycle_->findData(cycleValue_);
  cycle_->setCurrentIndex(index);
  const bool monthly = cycleValue_ == QLatin1String("monthly");
  const bool custom = cycleValue_ == QLatin1String("custom");
  dayBox_->setVisible(monthly);
  dayText_->setText(QStringLiteral("Billing day of month: ") + QString::number(billingDay_));
  {
    // Without the blocker setValue() would emit valueChanged during the redraw; the comparison in
    // the handler is the second guard against calling setBillingDay() again.
    QSignalBlocker quiet(daySlider_);
    daySlider_->setValue(billingDay_);
  }
  daySlider_->setToolTip(QString::number(billingDay_));
  interval_->setVisible(custom);
  // Monthly goes by the day slider and the other cycles by a date; custom shows the interval as
  // well. Hidden fields keep their values, so switching the cycle back and forth loses nothing.
  dateRow_->setVisible(!monthly);
  dateRow_->setLabel(custom ? QStringLiteral("First / next billing date") : QStringLiteral("Next billing date"));
  dateRow_->setDate(date_);
  refreshPreview();
}

void SubSheet::refreshPreview() {
  clearLayoutLater(chips_->layout());
  const QList<QDateTime> dates = computePreviewDates(cycleValue_, billingDay_, interval_->text(), date_);
  for (const QDateTime& d : dates) {
    auto* chip = new ChipButton(d.date().toString(u"M/d/yyyy"));
    chip->setObjectName(QStringLiteral("subPreviewChip"));
    // The chips only show dates, so they can't be checked and the Tab key passes them by.
    chip->setCheckable(false);
    chip->setFocusPolicy(Qt::NoFocus);
    chips_->layout()->addWidget(chip);
  }
  // No dates, no box: the caption is hidden along with the chips.
  previewBox_->setVisible(!dates.isEmpty());
}

QStringList SubSheet::previewTexts() const {
  QStringList out;
  // Computed again from the same inputs as the chips, not read from them, so both places have to
  // use the same date format; 5 March 2024 gives 3/5/2024.
  for (const QDateTime& d : computePreviewDates(cycleValue_, billingDay_, interval_->text(), date_))
    out.append(d.date().toString(u"M/d/yyyy"));
  return out;
}

void SubSheet::refreshPayers() {
  QSignalBlocker quiet(payer_);
  payer_->clear();
  const ColorScheme& c = appColors();
  for (const BankAccountWithSnapshot& a : accounts_) {
    const QColor dot = a.institutionPrimaryColor ? QColor(*a.institutionPrimaryColor) : c.outline;
    // The outline color stands in both for an institution without a color and for a stored text
    // that QColor can't read.
    payer_->addItem(colorDotIcon(dot.isValid() ? dot : c.outline, 10), a.name, QString(QStringLiteral("b:") + a.id));
  }
  for (const CreditCard& card : cards_) payer_->addItem(QString(card.name + QStringLiteral(" (card)")), QString(QStringLiteral("c:") + card.id));
  const QString selected = cardId_ ? QStringLiteral("c:") + *cardId_
                           : accountId_ ? QStringLiteral("b:") + *accountId_
                                        : QString();
  // Qt selects the first item added to an empty box by itself, so -1 is set explicitly when no
  // payer is chosen; otherwise the box would show one that is not in the members.
  payer_->setCurrentIndex(selected.isEmpty() ? -1 : payer_->findData(selected));
}

bool SubSheet::validate() {
  bool ok = showFieldCheck(name_, validateSubName(name_->text()));
  ok = showFieldCheck(amount_, validateSubAmount(amount_->text())) && ok;
  // The interval counts only for the custom cycle. For the others an error left from before is
  // cleared, so it does not reappear with the field.
  if (cycleValue_ == QLatin1String("custom")) ok = showFieldCheck(interval_, validateIntervalDays(interval_->text())) && ok;
  else interval_->clearError();
  // Tests the ids, not the box, so an edited subscription has its payer even before the lists are
  // loaded.
  const bool payerChosen = accountId_ || cardId_;
  payerError_->setVisible(!payerChosen);
  return ok && payerChosen;
}

void SubSheet::submit() {
  if (!validate()) return;
  // Notes of nothing but spaces are trimmed to empty and stored as no notes.
  const QString notes = notes_->text().trimmed();
  const SubDraft draft =
      buildSubDraft(cycleValue_, billingDay_, accountId_, cardId_, name_->text().trimmed(), date_,
                    parseAmount(amount_->text()), notes.isEmpty() ? std::nullopt : std::optional<QString>(notes),
                    parseIntervalDays(interval_->text()));
  // Outside a FormRoute there is nothing to close, and the draft is dropped.
  if (FormRoute* route = FormRoute::of(this)) route->close(QVariant::fromValue(draft));
}

}  // namespace cw
