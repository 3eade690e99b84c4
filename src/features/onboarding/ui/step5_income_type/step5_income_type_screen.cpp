/*
 * Builds the income type step: one card per income type, a detail section below them, and a
 * Continue button in the surrounding frame. User input goes straight into the view model, and its
 * changed signal leads to onVmChanged(), which repaints the cards, the section and the Continue
 * state from the model. The detail section is made for one type, so a change of type replaces it,
 * while other changes only sync it. Date picks take a detour: the payment form calls back to the
 * screen, which opens the picker and writes the result to the model.
 */
#include "features/onboarding/ui/step5_income_type/step5_income_type_screen.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/clock.h"
#include "features/onboarding/step5_income_type/income_type_view_model.h"
#include "features/onboarding/ui/shared/data_entry_step.h"
#include "features/onboarding/ui/shared/onboarding_buttons.h"
#include "features/onboarding/ui/shared/onboarding_nav.h"
#include "features/onboarding/ui/shared/onboarding_text_field.h"
#include "features/onboarding/ui/step5_income_type/components/paycheck_form.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/day_slider.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Glyphs of the bundled icon font that the shared icon list does not name.
constexpr auto kMonthCalendarIcon = MaterialIcon(0xe916);
constexpr auto kElderlyIcon = MaterialIcon(0xf21a);
constexpr auto kLoopIcon = MaterialIcon(0xe028);

// The value is the key given to the view model and compared with its incomeType(); it also ends
// the card's object name. Title and subtitle are only shown.
struct TypeChoice {
  const char* value;
  const char* title;
  const char* subtitle;
  MaterialIcon icon;
};
const TypeChoice kTypes[] = {
    {"salary", "Salary / W-2", "Regular, predictable paychecks", kMonthCalendarIcon},
    {"gig", "Gig / Freelance", "Variable income", MaterialIcon::Devices},
    {"retirement", "Retirement", "Pension or Social Security", kElderlyIcon},
    {"seasonal", "Seasonal / Other", "Irregular income", kLoopIcon}};

// How far back the date picker usually reaches. With today at 31 March of a common year the first
// day is 28 January; an entry dated 2 January moves it to 2 January.
constexpr int kPickerDaysBack = 62;

// Puts the caption and the field in one widget, so that sync() can show or hide both with a single
// call.
QWidget* labelledIncomeField(const QString& label, QWidget* field) {
  auto* block = new QWidget;
  auto* v = new QVBoxLayout(block);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(4);
  v->addWidget(makeLabel(label, TextRole::BodySmall, true));
  v->addWidget(field);
  return block;
}

// Selects the item that carries this value as its data. findData() gives -1 for an unknown value,
// which becomes 0, the first item. Signals are blocked so that no listener takes the change for a
// choice of the user.
void selectData(QComboBox* box, const QVariant& value) {
  const QSignalBlocker block(box);
  box->setCurrentIndex(std::max(0, box->findData(value)));
}

}  // namespace

// Reads the type once: schedules, noun and field label are fixed from here on, so a section serves
// a single type and is replaced for another.
IncomeDetailSection::IncomeDetailSection(IncomeTypeViewModel& vm, std::function<void(int)> pickDate, QWidget* parent)
    : QWidget(parent), vm_(vm) {
  setObjectName(QStringLiteral("incomeDetail"));
  const std::optional<QString> type = vm_.incomeType();
  const QString noun = incomeNoun(type);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 8, 0, 0);
  column->setSpacing(10);

  const std::vector<PayScheduleOption>& options = vm_.schedulesForCurrentType();
  // A type without schedules gets neither the caption nor the chips, and chips_ stays empty.
  if (!options.empty()) {
    column->addWidget(makeIncomeSectionLabel(QStringLiteral("Pay schedule")));
    auto* chipsBox = new QWidget;
    auto* flow = new FlowLayout(chipsBox, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const PayScheduleOption& o : options) {
      auto* chip = new ChipButton(o.label);
      chip->setObjectName(QStringLiteral("schedule_") + o.value);
      chip->setToolTip(o.note);
      // The handler keeps its own copy of the value, as the loop's reference is gone when the
      // click comes.
      connect(chip, &QPushButton::clicked, this, [this, value = o.value] { vm_.setScheduleType(value); });
      flow->addWidget(chip);
      chips_.emplace_back(o.value, chip);
    }
    column->addWidget(chipsBox);
  }
  pairs_ = new QComboBox;
  pairs_->setObjectName(QStringLiteral("payDates"));
  for (const auto& [value, label] : semiMonthlyPairs()) pairs_->addItem(label, value);
  // QComboBox sends activated only for a choice by the user, so the selection that sync() makes is
  // not written back to the model.
  connect(pairs_, &QComboBox::activated, this, [this](int i) { vm_.setSemiMonthlyPair(pairs_->itemData(i).toString()); });
  pairsBlock_ = labelledIncomeField(QStringLiteral("Pay dates"), pairs_);
  column->addWidget(pairsBlock_);
  monthDays_ = new QComboBox;
  monthDays_->setObjectName(QStringLiteral("payDay"));
  // Days 1 to 28 exist in every month; the month's end has an item of its own below. The number
  // travels as item data, so day 15 sits at index 14 whatever its text says.
  for (int day = 1; day <= 28; ++day) monthDays_->addItem(DaySlider::dayText(day, true), day);
  monthDays_->addItem(QStringLiteral("Last day of month"), kLastDayOfMonth);
  connect(monthDays_, &QComboBox::activated, this, [this](int i) { vm_.setMonthDay(monthDays_->itemData(i).toInt()); });
  monthDaysBlock_ = labelledIncomeField(QStringLiteral("Pay day"), monthDays_);
  column->addWidget(monthDaysBlock_);

  column->addWidget(makeIncomeSectionLabel(QStringLiteral("Employer / Company")));
  source_ = new OnboardingTextField(sourceFieldLabel(type), QString());
  source_->setObjectName(QStringLiteral("incomeSourceField"));
  source_->edit()->setObjectName(QStringLiteral("incomeSource"));
  attachInputFormatters(source_->edit(), {useFormatter(kDenyControlChars), capitalizeWords()});
  // Filled before textChanged is connected, so that showing the stored name does not count as an
  // edit. sync() leaves this field alone, which keeps the caret in place while typing.
  source_->setText(vm_.source());
  connect(source_->edit(), &QLineEdit::textChanged, this, [this](const QString& text) { vm_.setSource(text); });
  column->addWidget(source_);

  form_ = new PaycheckForm(vm_, noun, std::move(pickDate));
  column->addWidget(form_);
  // Must come last: sync() uses the chips, both boxes and the form, and the blocks need their
  // parent by then, since showing a widget without one opens it as a window.
  sync();
}

QLineEdit* IncomeDetailSection::sourceEdit() const { return source_->edit(); }

std::vector<ChipButton*> IncomeDetailSection::scheduleChips() const {
  std::vector<ChipButton*> list;
  for (const auto& entry : chips_) list.push_back(entry.second);
  return list;
}

// Brings the widgets in line with the model; it is called again for model changes that keep the
// type.
void IncomeDetailSection::sync() {
  for (const auto& [value, chip] : chips_) chip->setHighlighted(vm_.scheduleType() == value);
  pairsBlock_->setVisible(showsSemiMonthlyPicker(vm_.scheduleType()));
  selectData(pairs_, vm_.semiMonthlyPair());
  monthDaysBlock_->setVisible(showsMonthDayPicker(vm_.scheduleType(), vm_.incomeType()));
  selectData(monthDays_, vm_.monthDay());
  form_->sync();
}

Step5IncomeTypeScreen::Step5IncomeTypeScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("step5IncomeTypeScreen"));
  setAutoFillBackground(true);
  vm_ = new IncomeTypeViewModel(sessionDatabaseOrNull(), onboardingServices().provider, this);
  frame_ = new DataEntryStepFrame(dataEntryStep(DataEntryStep::incomeType));
  QVBoxLayout* content = frame_->content();
  for (const TypeChoice& t : kTypes) {
    const QString value = QLatin1String(t.value);
    auto* card = new OnboardingOptionCard(QLatin1String(t.title), QLatin1String(t.subtitle), t.icon);
    card->setObjectName(QStringLiteral("incomeType_") + value);
    card->setOnTap([this, value] { chooseType(value); });
    cards_.emplace_back(value, card);
    content->addWidget(card);
  }
  // Added after the cards, so the section appears below them; it stays empty until a type is
  // chosen.
  detailSlot_ = new QVBoxLayout;
  content->addLayout(detailSlot_);
  connect(frame_, &DataEntryStepFrame::continueRequested, this, &Step5IncomeTypeScreen::continuePressed);
  auto* advanced = makeButton(QStringLiteral("Advanced Setup"), ButtonVariant::Text);
  advanced->setObjectName(QStringLiteral("advancedSetup"));
  connect(advanced, &QPushButton::clicked, this, &Step5IncomeTypeScreen::openAdvancedSetup);
  frame_->footer()->addWidget(advanced, 0, Qt::AlignHCenter);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame_);
  // The direct call after connecting shows the state the model already holds, including the detail
  // section if a type is set.
  connect(vm_, &IncomeTypeViewModel::changed, this, &Step5IncomeTypeScreen::onVmChanged);
  onVmChanged();
}

// Gives null for a type that has no card.
OnboardingOptionCard* Step5IncomeTypeScreen::typeCard(const QString& type) const {
  for (const auto& [value, card] : cards_)
    if (value == type) return card;
  return nullptr;
}

// Only tells the model; the cards and the section follow through onVmChanged().
void Step5IncomeTypeScreen::chooseType(const QString& type) { vm_->selectIncomeType(type); }

// Compares the model's type with shownType_ to choose between replacing the section and syncing
// it. Going from gig to salary replaces it; a new schedule within salary only syncs, so the fields
// survive. With no type chosen there is no section, and neither branch touches one.
void Step5IncomeTypeScreen::onVmChanged() {
  for (const auto& [value, card] : cards_) card->setSelected(vm_->incomeType() == value);
  if (vm_->incomeType() != shownType_) {
    // A new type brings its own section (schedules, labels, nouns).
    shownType_ = vm_->incomeType();
    clearLayoutLater(detailSlot_);
    // Reset together with the slot, so that detailSection() and the sync branch never reach the
    // old section.
    detail_ = nullptr;
    if (shownType_) {
      detail_ = new IncomeDetailSection(*vm_, [this](int index) { pickDate(index); });
      detailSlot_->addWidget(detail_);
    }
  } else if (detail_) {
    detail_->sync();
  }
  frame_->setContinueAllowed(vm_->canContinue());
}

// Opens the picker for the entry at this index, or gives null when there is no such entry. The
// last selectable day is today.
ModalOverlay* Step5IncomeTypeScreen::pickDate(int index) {
  const std::vector<IncomeEntry> entries = vm_->entries();
  if (index < 0 || index >= int(entries.size())) return nullptr;
  const QDateTime entry = QDateTime::fromMSecsSinceEpoch(entries[size_t(index)].date);
  const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs()).date();
  // An added entry may lie further back than the usual range: the picker
  // then reaches back to it, so it opens on the entry's own date.
  const QDate first = std::min(today.addDays(-kPickerDaysBack), entry.date());
  // The picker answers later, when the screen may be gone; the pointer is null then and the answer
  // is dropped.
  QPointer<Step5IncomeTypeScreen> self(this);
  return showDatePickerDialog(
      this, entry.date(), first, today,
      [self, index, time = entry.time()](std::optional<QDate> picked) {
        // No picked date leaves the entry as it was.
        if (!self || !picked) return;
        // Only the day changes, the time of day is kept: an entry of 9 March 14:30 moved to 12
        // March is stored as 12 March 14:30.
        self->vm_->setEntryDate(index, QDateTime(*picked, time).toMSecsSinceEpoch());
      },
      QStringLiteral("Select pay date"));
}

void Step5IncomeTypeScreen::continuePressed() {
  // Checked here as well as on the button, since this method is public; the saving() test keeps a
  // second press from starting another save.
  if (!vm_->canContinue() || frame_->saving()) return;
  frame_->runContinue([this] { vm_->save(); });
}

void Step5IncomeTypeScreen::openAdvancedSetup() {
  // The opener decides between dialog and page, and the flag is passed on so that the screen knows
  // which one it is in.
  openFormAdaptive(this, [](bool asDialog) {
    return ScreenRegistry::buildScreen(QStringLiteral("AddEditPaycheckPresetScreen"),
                                  {{QStringLiteral("asDialog"), asDialog}});
  });
}

}  // namespace cw
