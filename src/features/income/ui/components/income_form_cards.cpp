/*
 * Builds the entry cards of the income form from two kinds of field, a text input and a drop-down,
 * which both carry a label and an error line hidden while empty. A card reads its record once, in
 * its constructor, and shows later changes to that record only when it is built again. Typed text
 * goes straight into the record through a stored pointer, while removals and menu choices go to
 * the owner's callbacks. The records must therefore outlive the cards and keep their addresses
 * while a card can still be edited.
 */
#include "features/income/ui/components/income_form_cards.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/widgets/field_errors.h"
#include "shared/utils/color_parser.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// An empty action gives an empty result, so a caller can still test it to disable a button. The
// context is checked twice: by the QPointer when the wrapper is called, and by the timer, which
// drops the call if the context dies before the event loop gets to it. Two calls in a row queue
// two runs.
std::function<void()> postFrameCallbackOpt(QObject* context, std::function<void()> action) {
  if (!action) return {};
  QPointer<QObject> guard(context);
  return [guard, action = std::move(action)] {
    if (!guard) return;
    // The timer gets its own copy of the action, so the wrapper may be called again or destroyed
    // before the timer fires.
    QTimer::singleShot(0, guard.data(), action);
  };
}

namespace {

QLabel* makeIncomeErrorLine() {
  auto* error = makeWrappedLabel(QString(), TextRole::BodySmall);
  error->setProperty("errorText", true);
  error->hide();
  return error;
}

// An empty text clears the error: the line hides and gives its space back to the layout. Style
// sheet rules that test a property are not evaluated again when it changes, so the field has to be
// repolished after "error" is set.
void showIncomeFieldError(QLabel* line, QWidget* field, const QString& text) {
  line->setText(text);
  line->setVisible(!text.isEmpty());
  setFieldError(field, text);
  field->setProperty("error", !text.isEmpty());
  repolish(field);
}

// A bordered card headed by its title, with a remove button at the end.
QVBoxLayout* makeEntryCard(QWidget* owner, const QString& title, const QString& removeTip,
                           const std::function<void()>& onRemove) {
  // The card sits in an outer layout on the owner, and the returned layout is the inner one, to
  // which the caller adds its fields.
  auto* outer = new QVBoxLayout(owner);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new CardFrame;
  card->setFill(appColors().surfaceContainerLow);
  card->setBorder(appColors().outlineVariant, 1);
  outer->addWidget(card);
  auto* column = new QVBoxLayout(card);
  // The right margin is narrower so that the remove button sits near the edge. The fields' own
  // layout adds 8 more there, and 8 + 8 = 16 matches the left side.
  column->setContentsMargins(16, 8, 8, 16);
  column->setSpacing(8);
  auto* head = new QHBoxLayout;
  head->addWidget(makeLabel(title, TextRole::TitleSmall), 1);
  QToolButton* remove = makeIconButton(MaterialIcon::Close, removeTip, true);
  remove->setObjectName(QStringLiteral("removeEntry"));
  // Without a callback the button stays visible but disabled.
  remove->setEnabled(bool(onRemove));
  // The callback runs inside the button's own clicked signal. One that leads to this card being
  // deleted has to defer that work, as the form sections do with postFrameCallbackOpt.
  QObject::connect(remove, &QToolButton::clicked, owner, [onRemove] {
    if (onRemove) onRemove();
  });
  head->addWidget(remove);
  column->addLayout(head);
  auto* fields = new QVBoxLayout;
  fields->setContentsMargins(0, 0, 8, 0);
  fields->setSpacing(8);
  column->addLayout(fields);
  return fields;
}

}  // namespace

// The three child widgets start without a parent; adding them to the column hands them to this
// widget.
FormTextInput::FormTextInput(const QString& label, const QString& hint, QWidget* parent)
    : QWidget(parent),
      label_(makeLabel(label, TextRole::LabelMedium, true)),
      edit_(new QLineEdit),
      error_(makeIncomeErrorLine()) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(label_);
  edit_->setPlaceholderText(hint);
  column->addWidget(edit_);
  column->addWidget(error_);
  labelField(label_, edit_);
}

void FormTextInput::setError(const QString& text) { showIncomeFieldError(error_, edit_, text); }
// isVisible() would be false as long as the window itself is not shown, and an error set before
// that would read as empty. isVisibleTo() asks just whether the line was hidden within this
// widget; it takes a non-const pointer, hence the cast.
QString FormTextInput::error() const { return error_->isVisibleTo(const_cast<FormTextInput*>(this)) ? error_->text() : QString(); }

// The text is set before the signal is connected, so filling the field does not report a change.
// Afterwards textChanged also reports text set by code, not just typing, and onText receives it as
// a string without any parsing.
FormTextInput* makeAmountInput(const QString& label, const QString& hint, const QString& text,
                               std::function<void(const QString&)> onText) {
  auto* input = new FormTextInput(label, hint);
  QLineEdit* edit = input->edit();
  edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  setLineEditPrefix(edit, QStringLiteral("$"));
  edit->setText(text);
  attachInputFormatters(edit, {useFormatter(ThousandsInputFormatter(false))});
  QObject::connect(edit, &QLineEdit::textChanged, input, [onText = std::move(onText)](const QString& t) {
    if (onText) onText(t);
  });
  return input;
}

FormMenu::FormMenu(const QString& label, QWidget* parent)
    : QWidget(parent),
      label_(makeLabel(label, TextRole::LabelMedium, true)),
      combo_(new QComboBox),
      error_(makeIncomeErrorLine()) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(label_);
  // The width hint comes from eight characters instead of the longest entry, so a long account
  // name does not widen the form.
  combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo_->setMinimumContentsLength(8);
  column->addWidget(combo_);
  column->addWidget(error_);
  // activated comes from a choice by the user and not from setCurrentIndex(). It also comes when
  // the current entry is picked again, so a receiver of chosen must accept the id it already has.
  connect(combo_, &QComboBox::activated, this, [this](int index) {
    if (filling_ || index < 0) return;
    Q_EMIT chosen(combo_->itemData(index).toString());
  });
}

void FormMenu::setError(const QString& text) { showIncomeFieldError(error_, combo_, text); }

void FormMenu::setEntries(const std::vector<std::pair<QString, QString>>& entries,
                          const std::optional<QString>& selected, const QString& placeholder) {
  filling_ = true;
  combo_->clear();
  combo_->setPlaceholderText(placeholder);
  // The count before an entry is added is that entry's index: with ids a, b, c and b selected, one
  // entry is present when b is reached, so current becomes 1. Without a match it stays -1 and the
  // placeholder shows; among duplicate ids the last one wins.
  int current = -1;
  for (const auto& [text, id] : entries) {
    if (selected && id == *selected) current = combo_->count();
    combo_->addItem(text, id);
  }
  // Filling an empty combo box can select its first entry by itself, so the index is set
  // explicitly, even when it is -1.
  combo_->setCurrentIndex(current);
  filling_ = false;
}

// institutionName takes precedence whenever it holds a value, and institution is used when it
// holds none. Trimming serves the blank test alone; the text is appended as stored.
QString bankAccountMenuText(const BankAccountWithSnapshot& account) {
  const std::optional<QString> institution = account.institutionName ? account.institutionName : account.institution;
  if (institution && !institution->trimmed().isEmpty()) return account.name + QStringLiteral(" - ") + *institution;
  return account.name;
}

QString investmentAccountMenuText(const InvestmentAccount& account) {
  if (account.institution && !account.institution->trimmed().isEmpty())
    return account.name + QStringLiteral(" - ") + *account.institution;
  return account.name;
}

// The colour is resolved once, here, so a dot keeps its fallback colour until it is built again.
ColorDot::ColorDot(const std::optional<QString>& color, QWidget* parent)
    : QWidget(parent), color_(QColor::fromRgba(parseCategoryColor(color, appColors().outline.rgba()))) {
  setFixedSize(12, 12);
}

void ColorDot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color_);
  p.drawEllipse(rect());
}

// The index counts from 0 and the heading from 1: index 0 has the object name "0" and the title
// "Additional deposit 1". A chosen account is reported through onAccount and not written to the
// split here, unlike the amount.
SplitCard::SplitCard(int index, IncomeSplit& split, const std::vector<BankAccountWithSnapshot>& choices,
                     const SplitCardErrors& errors, std::function<void()> onRemove,
                     std::function<void(const QString&)> onAccount, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QString::number(index));
  QVBoxLayout* fields =
      makeEntryCard(this, QStringLiteral("Additional deposit %1").arg(index + 1), QStringLiteral("Remove split"), onRemove);
  account_ = new FormMenu(QStringLiteral("Account *"));
  account_->setObjectName(QStringLiteral("splitAccount"));
  std::vector<std::pair<QString, QString>> entries;
  for (const auto& a : choices) entries.emplace_back(bankAccountMenuText(a), a.id);
  account_->setEntries(entries, split.accountId, QStringLiteral("Choose an account"));
  account_->setError(errors.account);
  connect(account_, &FormMenu::chosen, this, [onAccount](const QString& id) {
    if (onAccount) onAccount(id);
  });
  fields->addWidget(account_);
  // The lambda keeps the address of the caller's split. Growing or shrinking the vector that holds
  // it can leave this pointer dangling, so the card must take no more edits after that.
  IncomeSplit* record = &split;
  amount_ = makeAmountInput(QStringLiteral("Amount *"), QStringLiteral("Amount going to this account"), split.amount,
                            [record](const QString& t) { record->amount = t; });
  amount_->setObjectName(QStringLiteral("splitAmount"));
  amount_->setError(errors.amount);
  fields->addWidget(amount_);
}

DeductionCard::DeductionCard(int index, PayrollDeduction& deduction, const std::vector<Category>& categories,
                             const QString& amountError, std::function<void()> onRemove,
                             std::function<void(const std::optional<QString>&)> onCategory, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("ded_%1").arg(index));
  QVBoxLayout* fields =
      makeEntryCard(this, QStringLiteral("Deduction %1").arg(index + 1), QStringLiteral("Remove deduction"), onRemove);
  PayrollDeduction* record = &deduction;
  auto* name = new FormTextInput(QStringLiteral("Name"), QStringLiteral("e.g. Child Care, Car Loan, Garnishment"));
  name->setObjectName(QStringLiteral("deductionName"));
  // The limit is set before the text, so a stored label longer than 128 characters is cut in the
  // field. The record keeps its full label until the field changes, since the signal is connected
  // later.
  name->edit()->setMaxLength(128);
  name->edit()->setText(deduction.label);
  attachInputFormatters(name->edit(), {useFormatter(kDenyControlChars), capitalizeWords()});
  connect(name->edit(), &QLineEdit::textChanged, this, [record](const QString& t) { record->label = t; });
  fields->addWidget(name);
  // With no categories the menu is not built and category_ stays null, which users of
  // categoryMenu() have to check.
  if (!categories.empty()) {
    category_ = new FormMenu(QStringLiteral("Expense category (optional)"));
    category_->setObjectName(QStringLiteral("deductionCategory"));
    QComboBox* combo = category_->combo();
    std::vector<std::pair<QString, QString>> entries = {{QStringLiteral("No category"), QString()}};
    for (const auto& c : categories) entries.emplace_back(c.name, c.id);
    // An unset category becomes an empty id, which matches the "No category" entry and selects
    // index 0.
    category_->setEntries(entries, deduction.categoryId.value_or(QString()), QString());
    // Entry 0 is "No category", so entry i belongs to categories[i - 1]: with two categories there
    // are three entries, and entry 2 takes its dot from categories[1]. Starting at 0 would index
    // before the first category.
    for (int i = 1; i < combo->count(); ++i) {
      const auto& c = categories[size_t(i - 1)];
      combo->setItemIcon(i, colorDotIcon(QColor::fromRgba(parseCategoryColor(c.color, appColors().outline.rgba())), 12));
    }
    // The empty id of "No category" is turned back into nullopt, so the owner sees an unset
    // category and not an empty string.
    connect(category_, &FormMenu::chosen, this, [onCategory](const QString& id) {
      if (onCategory) onCategory(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    });
    fields->addWidget(category_);
  }
  amount_ = makeAmountInput(QStringLiteral("Amount *"), QStringLiteral("Amount deducted from paycheck"),
                            deduction.amount, [record](const QString& t) { record->amount = t; });
  amount_->setObjectName(QStringLiteral("deductionAmount"));
  amount_->setError(amountError);
  fields->addWidget(amount_);
}

// Both amounts are written to the entry as they change, whereas the account goes through
// onAccount. The entry has to stay at its address for as long as the two inputs can change.
InvContribCard::InvContribCard(int index, InvContribEntry& entry,
                               const std::vector<InvestmentAccountWithSnapshot>& choices,
                               const InvContribCardErrors& errors, std::function<void()> onRemove,
                               std::function<void(const QString&)> onAccount, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("inv_%1").arg(index));
  QVBoxLayout* fields = makeEntryCard(this, QStringLiteral("Investment %1").arg(index + 1), QStringLiteral("Remove"), onRemove);
  account_ = new FormMenu(QStringLiteral("Investment Account *"));
  account_->setObjectName(QStringLiteral("invAccount"));
  std::vector<std::pair<QString, QString>> entries;
  for (const auto& a : choices) entries.emplace_back(investmentAccountMenuText(a.account), a.account.id);
  account_->setEntries(entries, entry.accountId, QStringLiteral("Choose an account"));
  account_->setError(errors.account);
  connect(account_, &FormMenu::chosen, this, [onAccount](const QString& id) {
    if (onAccount) onAccount(id);
  });
  fields->addWidget(account_);
  InvContribEntry* record = &entry;
  auto* mine = makeAmountInput(QStringLiteral("My Contribution *"), QStringLiteral("Amount deducted from your paycheck"),
                               entry.employeeContrib, [record](const QString& t) { record->employeeContrib = t; });
  mine->setObjectName(QStringLiteral("invContribution"));
  mine->setError(errors.contribution);
  fields->addWidget(mine);
  auto* match = makeAmountInput(QStringLiteral("Employer Match"), QStringLiteral("Optional"), entry.employerMatch,
                                [record](const QString& t) { record->employerMatch = t; });
  match->setObjectName(QStringLiteral("invMatch"));
  match->setError(errors.match);
  fields->addWidget(match);
}

}  // namespace cw
