/*
 * Builds the cards that edit one contribution, deduction or split row of the paycheck template
 * form. Each constructor copies the row's texts and last errors into fresh widgets, then wires
 * typing straight back into the form by row index. Removing a row and choosing an account go out
 * through the caller's actions instead. A card keeps a pointer to the form, which must outlive it,
 * and a fixed index, so cards need rebuilding once a removal shifts the rows.
 */
#include "features/ai/finance_builder/components/ai_paycheck_template_screen/ui/ai_paycheck_row_editors.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/ai/finance_builder/components/ai_paycheck_template_screen/paycheck_template_form.h"
#include "shared/widgets/amount_line_edit.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Lays out the part the cards share: a title with the remove button at its right, and a column the
// caller fills with fields. The layout is installed on the card, which thereby becomes the parent
// of the widgets added to it.
QVBoxLayout* templateRowFrame(CardFrame* card, const QString& title, const std::function<void()>& onRemove) {
  card->setFill(appColors().surfaceContainerLow);
  card->setBorder(appColors().outlineVariant, 1);
  card->setRadius(12);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(14, 8, 8, 14);
  column->setSpacing(10);
  auto* header = new QHBoxLayout;
  header->addWidget(makeLabel(title, TextRole::LabelLarge), 1);
  QToolButton* remove = makeIconButton(MaterialIcon::Close, QStringLiteral("Remove"), true);
  remove->setObjectName(QStringLiteral("removeRow"));
  // The card is the connection's context, so the link ends with the card. An empty action makes
  // the button do nothing.
  QObject::connect(remove, &QToolButton::clicked, card, [onRemove] {
    if (onRemove) onRemove();
  });
  header->addWidget(remove);
  column->addLayout(header);
  return column;
}

// The callback is called without a check, so it must not be empty.
QLineEdit* templateAmountEdit(const QString& name, const QString& text, const QString& hint,
                              std::function<void(const QString&)> onText) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  setUpAmountEdit(edit);
  // Set before the signal is connected, so filling in the stored text does not report back as an
  // edit.
  edit->setText(text);
  edit->setPlaceholderText(hint);
  QObject::connect(edit, &QLineEdit::textChanged, edit, [onText = std::move(onText)](const QString& t) { onText(t); });
  return edit;
}

// An empty error means the field passed its last check. The text is copied in while the card is
// being built, so messages from a later validate() need a new card to show up.
DecoratedField* templateFieldWithError(QWidget* field, const QString& label, const QString& error,
                          std::optional<MaterialIcon> icon = std::nullopt) {
  DecoratedField* decorated = selectFieldDecoration(field, label, icon);
  decorated->setErrorText(error);
  return decorated;
}

// The offered accounts; the row's own shows selected, else nothing does.
QComboBox* templateAccountBox(const std::vector<TemplateAccountChoice>& offered, const std::optional<QString>& chosen,
                              const QString& placeholder, std::function<void(const QString&)> onChosen) {
  auto* box = new QComboBox;
  box->setObjectName(QStringLiteral("rowAccount"));
  // Sizes the box by a fixed minimum length instead of its longest label, so a long account name
  // does not widen the card.
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(8);
  box->setPlaceholderText(placeholder);
  for (const TemplateAccountChoice& c : offered) box->addItem(c.label, c.id);
  // findData() gives -1 for an account that is not among those offered, which shows as no
  // selection; the form's own value is not touched. Setting -1 explicitly also matters because a
  // combo box can select its first item by itself when it is filled, which would show an account
  // the row does not have.
  box->setCurrentIndex(chosen ? box->findData(*chosen) : -1);
  // activated fires on a user's choice only, not on the setCurrentIndex() call above, so building
  // the box reports nothing.
  QObject::connect(box, &QComboBox::activated, box, [box, onChosen = std::move(onChosen)](int i) {
    const QString id = box->itemData(i).toString();
    if (!id.isEmpty() && onChosen) onChosen(id);
  });
  return box;
}

}  // namespace

AiContribCard::AiContribCard(int index, PaycheckTemplateForm& form, TemplateRowActions actions, QWidget* parent)
    : CardFrame(parent) {
  setObjectName(QStringLiteral("contribCard"));
  // at() throws for an index without a row, so the row must exist before its card is built. The
  // reference serves only during construction: adding rows later may move the vector's storage,
  // which is why the handlers below look the row up again.
  const TemplateContribEntry& entry = form.contribs().at(size_t(index));
  // Titles count from 1, so the row at index 0 reads "Investment 1".
  QVBoxLayout* column = templateRowFrame(this, QStringLiteral("Investment %1").arg(index + 1), actions.remove);
  // The box leaves out accounts taken by other rows as they stood at construction. A choice in one
  // row changes what the others may offer, so sibling cards need a rebuild to catch up.
  account_ = templateAccountBox(form.contribChoices(index), entry.accountId,
                                QStringLiteral("Select the investment account"), actions.chooseAccount);
  column->addWidget(templateFieldWithError(account_, QStringLiteral("Investment Account *"), {}, MaterialIcon::Savings));
  PaycheckTemplateForm* f = &form;
  contrib_ = templateAmountEdit(QStringLiteral("rowContribution"), entry.contribText,
                                QStringLiteral("Amount deducted from your paycheck"), [f, index](const QString& t) {
                                  // The bound check drops edits from a card whose index is past
                                  // the end after removals.
                                  if (index < int(f->contribs().size())) f->contribs()[size_t(index)].contribText = t;
                                });
  column->addWidget(templateFieldWithError(contrib_, QStringLiteral("My Contribution *"), entry.contribError));
  match_ = templateAmountEdit(QStringLiteral("rowMatch"), entry.matchText, QStringLiteral("Optional"),
                              [f, index](const QString& t) {
                                if (index < int(f->contribs().size())) f->contribs()[size_t(index)].matchText = t;
                              });
  column->addWidget(templateFieldWithError(match_, QStringLiteral("Employer Match"), entry.matchError));
}

AiDeductionCard::AiDeductionCard(int index, PaycheckTemplateForm& form, TemplateRowActions actions, QWidget* parent)
    : CardFrame(parent) {
  setObjectName(QStringLiteral("deductionCard"));
  const TemplateDeductionEntry& entry = form.deductions().at(size_t(index));
  QVBoxLayout* column = templateRowFrame(this, QStringLiteral("Deduction %1").arg(index + 1), actions.remove);
  PaycheckTemplateForm* f = &form;
  label_ = new QLineEdit;
  label_->setObjectName(QStringLiteral("rowLabel"));
  // Attached before the text is set and the signal connected, so typed labels reach the form
  // already formatted.
  attachInputFormatters(label_, {useFormatter(kDenyControlChars), capitalizeWords()});
  label_->setText(entry.labelText);
  label_->setPlaceholderText(QStringLiteral("e.g. Health Insurance"));
  connect(label_, &QLineEdit::textChanged, this, [f, index](const QString& t) {
    if (index < int(f->deductions().size())) f->deductions()[size_t(index)].labelText = t;
  });
  column->addWidget(templateFieldWithError(label_, QStringLiteral("Label *"), entry.labelError));
  amount_ = templateAmountEdit(QStringLiteral("rowAmount"), entry.amountText, QString(), [f, index](const QString& t) {
    if (index < int(f->deductions().size())) f->deductions()[size_t(index)].amountText = t;
  });
  column->addWidget(templateFieldWithError(amount_, QStringLiteral("Amount *"), entry.amountError));
}

AiSplitCard::AiSplitCard(int index, PaycheckTemplateForm& form, TemplateRowActions actions, QWidget* parent)
    : CardFrame(parent) {
  setObjectName(QStringLiteral("splitCard"));
  const TemplateSplitEntry& entry = form.splits().at(size_t(index));
  QVBoxLayout* column = templateRowFrame(this, QStringLiteral("Account %1").arg(index + 1), actions.remove);
  // The placeholder is empty here, so a split without an account shows a blank box. The form
  // accepts that: only the amount is checked for a split.
  account_ = templateAccountBox(form.splitChoices(index), entry.accountId, QString(), actions.chooseAccount);
  column->addWidget(templateFieldWithError(account_, QStringLiteral("Bank Account"), {}, MaterialIcon::AccountBalance));
  PaycheckTemplateForm* f = &form;
  amount_ = templateAmountEdit(QStringLiteral("rowAmount"), entry.amountText,
                               QStringLiteral("Amount deposited to this account"), [f, index](const QString& t) {
                                 // Stores the raw text, not a number; parsing waits until the form
                                 // is validated and saved.
                                 if (index < int(f->splits().size())) f->splits()[size_t(index)].amountText = t;
                               });
  column->addWidget(templateFieldWithError(amount_, QStringLiteral("Amount *"), entry.amountError));
}

}  // namespace cw
