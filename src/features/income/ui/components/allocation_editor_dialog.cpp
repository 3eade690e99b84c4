/*
 * Builds the form for one allocation and turns its fields into an AllocDraft. The constructor
 * fills the widgets from an optional starting draft, and open() puts the form in an overlay and
 * wires its two buttons. The chosen category drives the rest: chooseCategory() stores it, drops
 * the old target account and has refreshCategoryParts() show, hide and refill the dependent
 * fields. Category and target live in members that the menus update, while the other values stay
 * in their widgets until submit() reads them. A refused submit() leaves the overlay open.
 */
#include "features/income/ui/components/allocation_editor_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/income/paycheck_preset_logic.h"
#include "features/income/ui/components/income_form_cards.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// "$" before the amount, or "%" after a percentage.
void setAmountAdornment(QLineEdit* edit, bool percent) {
  // The adornment of the other mode goes first. The lookup may find nothing, as on the first call,
  // and deleting a null pointer has no effect.
  const QString gone = percent ? QStringLiteral("lineEditPrefix") : QStringLiteral("lineEditSuffix");
  delete edit->findChild<QLabel*>(gone, Qt::FindDirectChildrenOnly);
  const QMargins m = edit->textMargins();
  // The side whose adornment was removed gets its text margin back to 0, so the text does not keep
  // a gap for a sign that is gone; the other three margins stay as they were.
  if (percent) {
    edit->setTextMargins(0, m.top(), m.right(), m.bottom());
    setLineEditSuffix(edit, QStringLiteral("%"));
  } else {
    edit->setTextMargins(m.left(), m.top(), 0, m.bottom());
    // The field may already carry its "$" when this runs, and a second label would be laid over
    // the first.
    if (!edit->findChild<QLabel*>(QStringLiteral("lineEditPrefix"), Qt::FindDirectChildrenOnly))
      setLineEditPrefix(edit, QStringLiteral("$"));
  }
}

QString startingAmountText(const AllocDraft& d) {
  if (d.isPercent) {
    // A percentage that was not set shows as an empty field, not as 0.
    if (!d.percentOfGross) return {};
    const QString digits = formatFixedMagnitude(*d.percentOfGross, 2);
    // The digits come from a magnitude, so the minus of a negative percentage is put in front
    // here.
    return *d.percentOfGross < 0 ? u'-' + digits : digits;
  }
  return amountFieldText(d.fixedAmount);
}

}  // namespace

AllocationEditorDialog::AllocationEditorDialog(std::vector<BankAccountWithSnapshot> bankAccounts,
                                               std::vector<InvestmentAccountWithSnapshot> investmentAccounts,
                                               bool selfEmployed, const std::optional<AllocDraft>& start,
                                               QWidget* parent)
    : QWidget(parent),
      banks_(std::move(bankAccounts)),
      investments_(std::move(investmentAccounts)),
      selfEmployed_(selfEmployed),
      percent_(new QCheckBox),
      autoApply_(new QCheckBox) {
  setObjectName(QStringLiteral("AllocationEditorDialog"));
  bool startPercent = false;
  bool startAutoApply = true;
  // Without a starting draft the form opens as a new pretax allocation with a fixed amount,
  // auto-apply on and no target; type_ then stays empty, which submit() relies on.
  if (start) {
    category_ = start->category;
    type_ = start->type;
    startPercent = start->isPercent;
    target_ = start->targetAccountId;
    startAutoApply = start->autoApply;
  }

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QLabel* title = makeLabel(start ? QStringLiteral("Edit Allocation") : QStringLiteral("Add Allocation"),
                            TextRole::HeadlineSmall);
  title->setObjectName(QStringLiteral("allocDialogTitle"));
  title->setContentsMargins(24, 24, 24, 12);
  column->addWidget(title);

  auto* body = new QWidget;
  auto* fields = new QVBoxLayout(body);
  fields->setContentsMargins(24, 4, 24, 8);
  fields->setSpacing(12);

  label_ = new FormTextInput(QStringLiteral("Label *"), QStringLiteral("e.g. Federal Tax, 401k"));
  label_->setObjectName(QStringLiteral("allocLabel"));
  if (start) label_->edit()->setText(start->label);
  fields->addWidget(label_);

  categoryMenu_ = new FormMenu(QStringLiteral("Category"));
  categoryMenu_->setObjectName(QStringLiteral("allocCategory"));
  std::vector<std::pair<QString, QString>> categories;
  for (const QString& code : allocationCategoryCodes()) {
    // Self-employment tax is offered to the self-employed alone.
    if (code == QLatin1String("se_tax") && !selfEmployed_) continue;
    categories.emplace_back(allocationMenuLabel(code), code);
  }
  // A stored category the menu does not offer (an SE tax line while the
  // switch is off) still reads as itself.
  categoryMenu_->setEntries(categories, category_, allocationMenuLabel(category_));
  connect(categoryMenu_, &FormMenu::chosen, this, [this](const QString& code) { chooseCategory(code); });
  fields->addWidget(categoryMenu_);

  auto* amountRow = new QHBoxLayout;
  amountRow->setSpacing(12);
  amount_ = makeAmountInput(QStringLiteral("Amount"), QString(), start ? startingAmountText(*start) : QString(), {});
  amount_->setObjectName(QStringLiteral("allocAmount"));
  amountRow->addWidget(amount_, 1);
  auto* percentColumn = new QVBoxLayout;
  percentColumn->setSpacing(2);
  QLabel* percentCaption = makeLabel(QStringLiteral("% of\ngross"), TextRole::LabelSmall, true);
  percentCaption->setAlignment(Qt::AlignCenter);
  percentColumn->addWidget(percentCaption, 0, Qt::AlignHCenter);
  percent_->setObjectName(QStringLiteral("allocPercent"));
  percent_->setAccessibleName(QStringLiteral("Percent of gross"));
  percent_->setChecked(startPercent);
  percentColumn->addWidget(percent_, 0, Qt::AlignHCenter);
  amountRow->addLayout(percentColumn);
  fields->addLayout(amountRow);
  // Called by hand because the box was set before its signal was connected. From here on toggled
  // fires only on a real change, so a "%" is not added on top of another one.
  setPercent(startPercent);
  connect(percent_, &QCheckBox::toggled, this, [this](bool on) { setPercent(on); });

  match_ = makeAmountInput(QStringLiteral("Employer match (optional)"), QString(),
                           start ? amountFieldText(start->employerMatch) : QString(),
                           {});
  match_->setObjectName(QStringLiteral("allocMatch"));
  fields->addWidget(match_);

  // Created without caption or entries: both depend on the category and are filled in by
  // refreshCategoryParts().
  targetMenu_ = new FormMenu(QString());
  targetMenu_->setObjectName(QStringLiteral("allocTarget"));
  connect(targetMenu_, &FormMenu::chosen, this, [this](const QString& id) {
    // The "None" entry carries an empty id, which is stored as no target at all, so a draft does
    // not end up pointing at an account with an empty id.
    target_ = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
  });
  fields->addWidget(targetMenu_);

  autoApply_->setObjectName(QStringLiteral("allocAutoApply"));
  autoApply_->setChecked(startAutoApply);
  fields->addWidget(makeSwitchRow(QStringLiteral("Auto-apply"), QStringLiteral("Create records automatically when logging"),
                                  autoApply_));
  fields->addStretch(1);
  // The stretch goes to the scroll area, so the title above and the buttons below stay in view
  // while a long form scrolls between them.
  column->addWidget(makeScrollArea(body), 1);

  auto* actions = new QHBoxLayout;
  actions->setContentsMargins(24, 8, 24, 20);
  actions->addStretch(1);
  cancel_ = makeButton(QStringLiteral("Cancel"), ButtonVariant::Text);
  cancel_->setObjectName(QStringLiteral("allocCancel"));
  done_ = makeButton(QStringLiteral("Done"), ButtonVariant::Filled);
  done_->setObjectName(QStringLiteral("allocDone"));
  actions->addWidget(cancel_);
  actions->addWidget(done_);
  column->addLayout(actions);
  // Has to come after the match field and the target menu are created and placed in the layout: it
  // uses both, and showing a widget that has no parent yet would open it as a window of its own.
  refreshCategoryParts();
}

AllocationEditorDialog* AllocationEditorDialog::open(QWidget* context, std::vector<BankAccountWithSnapshot> bankAccounts,
                                                     std::vector<InvestmentAccountWithSnapshot> investmentAccounts,
                                                     bool selfEmployed, const std::optional<AllocDraft>& start,
                                                     std::function<void(std::optional<AllocDraft>)> onDone) {
  auto* dialog = new AllocationEditorDialog(std::move(bankAccounts), std::move(investmentAccounts), selfEmployed, start);
  OverlayOptions options;
  options.minWidth = 400;
  options.maxWidth = 460;
  ModalOverlay* overlay = ModalOverlay::open(context, dialog, options);
  // Shared by the Done handler, which writes it, and the finished handler, which reads it; both
  // run after this function has returned, so a local variable would be gone.
  auto result = std::make_shared<std::optional<AllocDraft>>();
  connect(dialog->cancel_, &QPushButton::clicked, overlay, [overlay] { overlay->finish(); });
  connect(dialog->done_, &QPushButton::clicked, overlay, [dialog, overlay, result] {
    *result = dialog->submit();
    // An empty result means that the label was refused; the overlay stays up and the user can
    // correct it.
    if (*result) overlay->finish(true);
  });
  // The caller's widget may be destroyed while the overlay is open, and its callback must not run
  // after that.
  QPointer<QWidget> guard(context);
  connect(overlay, &ModalOverlay::finished, overlay, [guard, result, onDone = std::move(onDone)](const QVariant& r) {
    if (!guard || !onDone) return;
    // Done finishes with a value and Cancel without one, so validity of the variant decides
    // whether the stored draft counts.
    onDone(r.isValid() ? *result : std::nullopt);
  });
  return dialog;
}

// The accounts on offer follow the category. With two investment accounts, "investment" gives
// three entries; a category that takes no account gives just "None".
std::vector<std::pair<QString, QString>> AllocationEditorDialog::targetItems() const {
  std::vector<std::pair<QString, QString>> items{{QStringLiteral("None"), QString()}};
  if (category_ == QLatin1String("investment")) {
    for (const InvestmentAccountWithSnapshot& a : investments_) items.emplace_back(a.account.name, a.account.id);
  } else if (category_ == QLatin1String("bank_split") || category_ == QLatin1String("se_tax")) {
    for (const BankAccountWithSnapshot& a : banks_) items.emplace_back(a.name, a.id);
  }
  return items;
}

bool AllocationEditorDialog::needsTargetAccount() const { return allocationNeedsTarget(category_); }

void AllocationEditorDialog::chooseCategory(const QString& category) {
  // An empty code falls back to the same category a new allocation starts with.
  category_ = category.isEmpty() ? QStringLiteral("pretax") : category;
  // Even between two categories that both take an account: the lists differ.
  target_.reset();
  refreshCategoryParts();
}

// Changes the caption and the sign, not the number: a typed 50 goes from $50 to 50% of gross
// without conversion.
void AllocationEditorDialog::setPercent(bool on) {
  amount_->labelWidget()->setText(on ? QStringLiteral("Percent of gross") : QStringLiteral("Amount"));
  setAmountAdornment(amount_->edit(), on);
}

void AllocationEditorDialog::refreshCategoryParts() {
  match_->setVisible(category_ == QLatin1String("investment"));
  const bool needsTarget = needsTargetAccount();
  targetMenu_->setVisible(needsTarget);
  // A hidden menu keeps its old entries; they are replaced here before it is shown for another
  // category.
  if (!needsTarget) return;
  targetMenu_->labelWidget()->setText(category_ == QLatin1String("investment") ? QStringLiteral("Investment account")
                                                                              : QStringLiteral("Destination account"));
  // No target is passed as an empty id, which selects the "None" entry.
  targetMenu_->setEntries(targetItems(), target_.value_or(QString()), QString());
}

// Of the fields, the label alone can stop a draft; amount and match may be left empty.
std::optional<AllocDraft> AllocationEditorDialog::submit() {
  const QString label = label_->edit()->text().trimmed();
  if (label.isEmpty()) {
    // Marked on the label's field, which the refusal focuses; typing clears it.
    refuseInSnackbar(label_->edit(), QStringLiteral("Label is required"));
    recheckWhileInvalid(label_->edit(), [this] {
      if (!label_->edit()->text().trimmed().isEmpty()) setFieldError(label_->edit(), {});
    });
    return std::nullopt;
  }
  const std::optional<double> amount = tryParseAmount(amount_->edit()->text());
  AllocDraft d;
  d.label = label;
  d.category = category_;
  // A new allocation has no type of its own, so its category code serves as the type; an edited
  // one keeps the type it came with.
  d.type = type_.isEmpty() ? category_ : type_;
  d.isPercent = percent_->isChecked();
  // The one amount field feeds one of two values, and the other is left empty. "5" with the box
  // ticked gives percentOfGross 5 and no fixedAmount; unticked, it gives fixedAmount 5 and no
  // percentage.
  d.fixedAmount = d.isPercent ? std::nullopt : amount;
  d.percentOfGross = d.isPercent ? amount : std::nullopt;
  d.targetAccountId = target_;
  d.employerMatch = tryParseAmount(match_->edit()->text());
  d.autoApply = autoApply_->isChecked();
  return d;
}

}  // namespace cw
