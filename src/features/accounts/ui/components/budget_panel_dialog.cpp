/*
 * Provides two modal dialogs, one for editing a category's budget and one for choosing its group,
 * each opened by a free function that reports through a callback. Neither writes to the database;
 * the caller does that with the result. In the budget dialog, choices such as the period live in
 * state_, while typed text stays in its fields until state() merges the two. A result leaves
 * through the enclosing ModalOverlay as a QVariant, which the opening function unpacks. An invalid
 * QVariant means cancel in both, so the packing and unpacking sides must be changed together.
 */
#include "features/accounts/ui/components/budget_panel_dialog.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/utils/currency_formatter.h"
#include "shared/utils/day_ordinal.h"
#include "core/utils/day_words.h"
#include "shared/utils/input_formatters.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kBudgetDialogWidth = 370;
// The icon font's light bulb; the shared set has no name for it.
constexpr auto kBudgetTipIcon = static_cast<MaterialIcon>(0xe0f0);
const CharacterFilterFormatter kBudgetDigitsOnly([](QChar c) { return !c.isDigit(); });

// Keeps only the leading digits-point-two-decimals part of what is typed.
class LimitFilter : public TextInputFormatter {
 public:
  // Text that passes unchanged is returned as it came, with its caret, so typing in the middle of
  // a number is undisturbed. When the filter drops something, the caret moves to the end.
  TextEditingValue formatEditUpdate(const TextEditingValue&, const TextEditingValue& next) const override {
    const QString kept = budgetLimitFilter(next.text);
    if (kept == next.text) return next;
    return TextEditingValue::withCaretAtEnd(kept);
  }
};

// The leading stretch pushes the buttons to the right edge, in the order given.
QWidget* budgetActionRow(std::vector<QPushButton*> buttons) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->addStretch(1);
  for (QPushButton* b : buttons) h->addWidget(b);
  return row;
}

// Both ends are included: range(0, 6) yields seven values. It is empty when from is greater than
// to.
std::vector<int> range(int from, int to) {
  std::vector<int> out;
  for (int i = from; i <= to; ++i) out.push_back(i);
  return out;
}

// Equal minimum and maximum pin the width, so the dialog does not change width as the reset
// controls come and go.
OverlayOptions dialogOptions() {
  OverlayOptions o;
  o.minWidth = kBudgetDialogWidth;
  o.maxWidth = kBudgetDialogWidth;
  return o;
}

}  // namespace

// Each entry carries its int as item data, so callers deal in values and not in list positions.
// The label doubles as the combo box's object name.
BudgetDropdownField::BudgetDropdownField(const QString& label, int value, const std::vector<int>& items,
                                         const std::function<QString(int)>& itemLabel,
                                         std::function<void(std::optional<int>)> onChanged, QWidget* parent)
    : QWidget(parent) {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  combo_ = new QComboBox;
  combo_->setObjectName(label);
  for (int item : items) combo_->addItem(itemLabel(item), item);
  // findData gives -1 for a value that is not among the items, and the box then shows no
  // selection: 6 against the items 1 to 5 leaves it blank.
  combo_->setCurrentIndex(combo_->findData(value));
  // activated fires for a user's choice and not for setCurrentIndex, so filling the box does not
  // report a change.
  connect(combo_, &QComboBox::activated, this, [this, onChanged = std::move(onChanged)] {
    const QVariant d = combo_->currentData();
    onChanged(d.isValid() ? std::optional<int>(d.toInt()) : std::nullopt);
  });
  v->addWidget(new DecoratedField(combo_, label));
}

// state_ is derived from input_, since the parameter has already been moved from. Members
// initialise in declaration order, so input_ must stay declared ahead of state_.
BudgetEditDialog::BudgetEditDialog(BudgetEditorInput input, QWidget* parent)
    : QWidget(parent), input_(std::move(input)), state_(initialBudgetEditorState(input_)) {
  setObjectName(QStringLiteral("BudgetEditDialog"));
  auto* body = new QWidget;
  auto* v = new QVBoxLayout(body);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(12);
  v->addWidget(makeLabel(QStringLiteral("Category: ") + input_.categoryName, TextRole::BodySmall, true));

  label_ = new QLineEdit;
  label_->setObjectName(QStringLiteral("budgetName"));
  label_->setPlaceholderText(QStringLiteral("e.g. Monthly Groceries"));
  label_->setText(state_.label);
  attachInputFormatters(label_, {useFormatter(kDenyControlChars), capitalizeWords(), limitLength(64)});
  auto* nameField = new DecoratedField(label_, QStringLiteral("Budget Name"));
  nameField->setHelperText(QStringLiteral("Leave blank to use the category name"));
  v->addWidget(nameField);

  limit_ = new QLineEdit;
  limit_->setObjectName(QStringLiteral("budgetLimit"));
  limit_->setPlaceholderText(QStringLiteral("0"));
  limit_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  limit_->setText(state_.limit);
  attachInputFormatters(limit_, {useFormatter(LimitFilter())});
  limitField_ = new DecoratedField(limit_, QStringLiteral("Limit"), MaterialIcon::AttachMoney);
  v->addWidget(limitField_);

  if (input_.recommended) {
    auto* rec = makeButton(QStringLiteral("Recommended: ") + formatCurrency(*input_.recommended) +
                               QStringLiteral("/mo based on your spending"),
                           ButtonVariant::Text);
    rec->setObjectName(QStringLiteral("applyRecommended"));
    rec->setIcon(materialIcon(kBudgetTipIcon, appColors().primary));
    connect(rec, &QPushButton::clicked, this, &BudgetEditDialog::applyRecommended);
    v->addWidget(rec, 0, Qt::AlignLeft);
  }
  v->addWidget(makeDivider());
  v->addWidget(makeLabel(QStringLiteral("Budget Period"), TextRole::LabelLarge));
  period_ = new SegmentedButton({{QStringLiteral("monthly"), QStringLiteral("Monthly"), std::nullopt},
                                 {QStringLiteral("weekly"), QStringLiteral("Weekly"), std::nullopt},
                                 {QStringLiteral("yearly"), QStringLiteral("Yearly"), std::nullopt}});
  period_->setObjectName(QStringLiteral("budgetPeriod"));
  // Selected before the connection is made, so the initial value cannot reach setPeriod, which
  // needs resetHolder_ and that does not exist yet.
  period_->setSelected(state_.period);
  connect(period_, &SegmentedButton::chosen, this, &BudgetEditDialog::setPeriod);
  v->addWidget(period_);
  // A layout of its own lets the period-dependent controls be replaced without touching the rest
  // of the form.
  resetHolder_ = new QVBoxLayout;
  resetHolder_->setContentsMargins(0, 0, 0, 0);
  resetHolder_->setSpacing(8);
  v->addLayout(resetHolder_);
  rebuildResetControls();

  std::vector<QPushButton*> buttons;
  auto* cancel = makeButton(QStringLiteral("Cancel"), ButtonVariant::Text);
  // Finishing without a value is what the opening function reads as cancel.
  connect(cancel, &QPushButton::clicked, this, [this] {
    if (auto* o = ModalOverlay::enclosing(this)) o->finish();
  });
  buttons.push_back(cancel);
  // Clear is offered just when there is a stored amount to remove.
  if (input_.currentAmount) {
    auto* clearButton = makeButton(QStringLiteral("Clear"), ButtonVariant::DangerText);
    clearButton->setObjectName(QStringLiteral("clearBudget"));
    connect(clearButton, &QPushButton::clicked, this, &BudgetEditDialog::clear);
    buttons.push_back(clearButton);
  }
  auto* saveButton = makeButton(QStringLiteral("Save"), ButtonVariant::Filled);
  saveButton->setObjectName(QStringLiteral("saveBudget"));
  connect(saveButton, &QPushButton::clicked, this, &BudgetEditDialog::save);
  buttons.push_back(saveButton);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new FormDialogShell(title(), body, budgetActionRow(buttons)));
}

QString BudgetEditDialog::title() const {
  return input_.currentAmount ? QStringLiteral("Edit Budget") : QStringLiteral("Set Budget");
}

// Merges the typed text over state_, so no slot is needed per keystroke. day_ is null while the
// day field is not shown, and the text saved from its last appearance is then kept.
BudgetEditorState BudgetEditDialog::state() const {
  BudgetEditorState s = state_;
  s.label = label_->text();
  s.limit = limit_->text();
  if (day_) s.dayText = day_->text();
  return s;
}

// Takes in the typed text before the controls are rebuilt, because that removes the day field.
// With "15" as the reset day, going from monthly to weekly stores "15" in dayText, and going back
// to monthly puts it into the new field.
void BudgetEditDialog::setPeriod(const QString& period) {
  state_ = state();
  state_.period = period;
  period_->setSelected(period);
  rebuildResetControls();
}

// Works like setPeriod, but stays within the monthly form and swaps the day field for the two
// dropdowns or back.
void BudgetEditDialog::setResetType(const QString& resetType) {
  state_ = state();
  state_.resetType = resetType;
  rebuildResetControls();
}

// These two need no rebuild: the dropdown already shows the choice, and no other control depends
// on it.
void BudgetEditDialog::setNth(int nth) { state_.resetNth = nth; }
void BudgetEditDialog::setWeekday(int weekday) { state_.resetWeekday = weekday; }

// Recreates the controls that suit the period and reset type in state_, so callers must update
// state_ first. The day text is rescued before the field goes.
void BudgetEditDialog::rebuildResetControls() {
  if (day_) state_.dayText = day_->text();
  clearLayoutLater(resetHolder_);
  // Without this reset, state() would read a field that has been handed over for deletion.
  day_ = nullptr;
  QPointer<BudgetEditDialog> self(this);
  // Budgets count weekdays from 0 = Monday.
  auto weekdayName = [](int weekday) { return weekdayAbbrev(weekday + 1); };
  // Shared by the monthly and weekly forms. Both write resetWeekday, so a weekday picked in one is
  // preselected in the other. Values run from 0 to 6 and are shifted by one for the label: 6 is
  // shown as weekdayAbbrev(7).
  auto weekdays = [self, weekdayName](const QString& label, int value) {
    return new BudgetDropdownField(label, value, range(0, 6), weekdayName, [self](std::optional<int> d) {
      if (self) self->setWeekday(d.value_or(0));
    });
  };
  // Monthly offers two reset types, weekly just a starting weekday; a yearly budget gets no reset
  // controls and the holder stays empty.
  if (state_.period == u"monthly") {
    auto* chips = new QWidget;
    auto* h = new QHBoxLayout(chips);
    h->setContentsMargins(0, 0, 0, 0);
    for (const auto& [type, text] : {std::pair{QStringLiteral("day_of_month"), QStringLiteral("Day of month")},
                                     std::pair{QStringLiteral("nth_weekday"), QStringLiteral("Nth weekday")}}) {
      auto* chip = new ChipButton(text);
      chip->setObjectName(type);
      chip->setCheckable(true);
      // The highlight comes from state_, and a click rebuilds both chips, so exactly the stored
      // type is marked.
      chip->setHighlighted(state_.resetType == type);
      // The type is copied into the lambda because the loop's pair is gone by the time of a click.
      connect(chip, &QPushButton::clicked, this, [self, t = type] {
        if (self) self->setResetType(t);
      });
      h->addWidget(chip);
    }
    h->addStretch(1);
    resetHolder_->addWidget(chips);
    // Any other reset type falls through to the day field, so the monthly form has an input in
    // either case.
    if (state_.resetType == u"nth_weekday") {
      resetHolder_->addWidget(new BudgetDropdownField(
          QStringLiteral("Occurrence"), state_.resetNth, range(1, 5), [](int n) { return ordinalDay(n); },
          [self](std::optional<int> n) {
            if (self) self->setNth(n.value_or(1));
          }));
      resetHolder_->addWidget(weekdays(QStringLiteral("Weekday"), state_.resetWeekday));
    } else {
      day_ = new QLineEdit;
      day_->setObjectName(QStringLiteral("resetDay"));
      day_->setPlaceholderText(QStringLiteral("1"));
      day_->setText(state_.dayText);
      attachInputFormatters(day_, {useFormatter(kBudgetDigitsOnly), limitLength(2)});
      resetHolder_->addWidget(new DecoratedField(day_, QStringLiteral("Reset on day (1-28)")));
    }
  } else if (state_.period == u"weekly") {
    resetHolder_->addWidget(weekdays(QStringLiteral("Week starts on"), state_.resetWeekday));
  }
}

// Empty while the limit field shows no error.
QString BudgetEditDialog::limitError() const { return limitField_->errorText(); }

// An empty limit counts as valid here; other text must parse as a positive amount after trimming.
// Passing also removes an earlier message.
bool BudgetEditDialog::checkLimit() {
  const QString text = limit_->text().trimmed();
  const bool ok = text.isEmpty() || positiveBudgetLimit(text);
  limitField_->setErrorText(ok ? QString() : QStringLiteral("Enter a positive amount"));
  return ok;
}

// Overwrites whatever was typed, but nothing is stored until Save. The check afterwards brings the
// error line into step with the new text.
void BudgetEditDialog::applyRecommended() {
  if (!input_.recommended) return;
  limit_->setText(recommendedLimitText(*input_.recommended));
  checkLimit();
}

// Packs the budget into a map, since the overlay passes its result as a QVariant. An unset
// optional is left out, so the presence of a key carries the difference between unset and zero.
// The keys must match those read in showBudgetEditDialog.
void BudgetEditDialog::finishWith(const CategoryBudget& budget) {
  QVariantMap m{{QStringLiteral("period"), budget.period}, {QStringLiteral("resetType"), budget.resetType}};
  if (budget.amount) m.insert(QStringLiteral("amount"), *budget.amount);
  if (budget.label) m.insert(QStringLiteral("label"), *budget.label);
  if (budget.resetDay) m.insert(QStringLiteral("resetDay"), *budget.resetDay);
  if (budget.resetNth) m.insert(QStringLiteral("resetNth"), *budget.resetNth);
  if (budget.resetWeekday) m.insert(QStringLiteral("resetWeekday"), *budget.resetWeekday);
  if (auto* o = ModalOverlay::enclosing(this)) o->finish(m);
}

// Uses state() and not state_, which may lag behind the typed text.
void BudgetEditDialog::save() {
  const auto budget = budgetFromEditor(state());
  if (!budget) return;  // an invalid limit keeps the dialog open
  finishWith(*budget);
}

// Skips the form's contents entirely, so an invalid limit does not stop a budget from being
// cleared.
void BudgetEditDialog::clear() { finishWith(clearedBudget()); }

// Calls onResult with the edited budget, or with an empty optional on cancel. The context is the
// receiver of the connection, so if it is destroyed first, onResult is not called.
void showBudgetEditDialog(QWidget* context, BudgetEditorInput input,
                          std::function<void(std::optional<CategoryBudget>)> onResult) {
  ModalOverlay* overlay = ModalOverlay::open(context, new BudgetEditDialog(std::move(input)), dialogOptions());
  QObject::connect(overlay, &ModalOverlay::finished, context, [onResult](const QVariant& v) {
    if (!v.isValid()) return onResult(std::nullopt);
    const QVariantMap m = v.toMap();
    CategoryBudget b;
    b.period = m.value(QStringLiteral("period")).toString();
    b.resetType = m.value(QStringLiteral("resetType")).toString();
    // Testing for the key keeps a missing amount unset; reading it directly would turn it into 0.
    if (m.contains(QStringLiteral("amount"))) b.amount = m.value(QStringLiteral("amount")).toDouble();
    if (m.contains(QStringLiteral("label"))) b.label = m.value(QStringLiteral("label")).toString();
    if (m.contains(QStringLiteral("resetDay"))) b.resetDay = m.value(QStringLiteral("resetDay")).toLongLong();
    if (m.contains(QStringLiteral("resetNth"))) b.resetNth = m.value(QStringLiteral("resetNth")).toLongLong();
    if (m.contains(QStringLiteral("resetWeekday")))
      b.resetWeekday = m.value(QStringLiteral("resetWeekday")).toLongLong();
    onResult(b);
  });
}

// selected_ starts as the current group and follows the radio buttons, so Save without a change
// returns the group that came in. An empty optional stands for "Not classified".
BudgetGroupPickerDialog::BudgetGroupPickerDialog(std::optional<QString> currentGroup, QWidget* parent)
    : QWidget(parent), selected_(std::move(currentGroup)) {
  setObjectName(QStringLiteral("BudgetGroupPickerDialog"));
  auto* body = new QWidget;
  auto* v = new QVBoxLayout(body);
  v->setContentsMargins(0, 0, 0, 0);
  auto* group = new QButtonGroup(this);
  // The second strings are the stored group values that the panel sorts its sections by; the empty
  // one marks the choice of no group.
  const std::vector<std::pair<QString, QString>> choices = {{QStringLiteral("Needs (50%)"), QStringLiteral("needs")},
                                                             {QStringLiteral("Wants (30%)"), QStringLiteral("discretionary")},
                                                             {QStringLiteral("Savings (20%)"), QStringLiteral("savings")},
                                                             {QStringLiteral("Not classified"), QString()}};
  for (const auto& [text, value] : choices) {
    auto* radio = new QRadioButton(text);
    radio->setObjectName(value.isEmpty() ? QStringLiteral("none") : value);
    // Checked before toggled is connected, so showing the current group does not count as a
    // choice. A group outside this list checks no button and is returned unchanged by Save.
    radio->setChecked(value.isEmpty() ? !selected_ : selected_ == value);
    group->addButton(radio);
    // A switch toggles two buttons, the old one off and the new one on; just the one turned on may
    // set the selection.
    connect(radio, &QRadioButton::toggled, this, [this, value = value](bool on) {
      if (on) choose(value.isEmpty() ? std::nullopt : std::optional<QString>(value));
    });
    v->addWidget(radio);
  }
  auto* cancel = makeButton(QStringLiteral("Cancel"), ButtonVariant::Text);
  connect(cancel, &QPushButton::clicked, this, [this] {
    if (auto* o = ModalOverlay::enclosing(this)) o->finish();
  });
  auto* saveButton = makeButton(QStringLiteral("Save"), ButtonVariant::Filled);
  saveButton->setObjectName(QStringLiteral("saveGroup"));
  connect(saveButton, &QPushButton::clicked, this, &BudgetGroupPickerDialog::save);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new FormDialogShell(QStringLiteral("Budget Group"), body, budgetActionRow({cancel, saveButton})));
}

void BudgetGroupPickerDialog::choose(const std::optional<QString>& group) { selected_ = group; }

// "Not classified" is sent as an empty string, which is still a valid QVariant and so stays
// distinct from Cancel.
void BudgetGroupPickerDialog::save() {
  if (auto* o = ModalOverlay::enclosing(this)) o->finish(selected_.value_or(QString()));
}

// Cancelling does not call onResult, because an empty optional already means "Not classified"
// here. Passing one on cancel would wipe the category's group.
void showBudgetGroupPicker(QWidget* context, std::optional<QString> currentGroup,
                           std::function<void(std::optional<QString>)> onResult) {
  ModalOverlay* overlay =
      ModalOverlay::open(context, new BudgetGroupPickerDialog(std::move(currentGroup)), dialogOptions());
  QObject::connect(overlay, &ModalOverlay::finished, context, [onResult](const QVariant& v) {
    if (!v.isValid()) return;  // cancelled or dismissed: nothing changes
    const QString group = v.toString();
    onResult(group.isEmpty() ? std::nullopt : std::optional<QString>(group));
  });
}

}  // namespace cw
