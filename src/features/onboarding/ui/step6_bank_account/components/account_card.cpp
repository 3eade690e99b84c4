/*
 * Shows one entered account as a header row that opens into an edit form within the same card. The
 * owner supplies data through setDraft(), which updates the header at once but refills the form
 * only while that would not overwrite typing. save() builds a separate draft from the form and
 * hands it to onUpdate_; draft_ itself changes only in setDraft(), so the header shows an edit
 * once the owner has passed it back. refresh() repaints everything that depends on draft_, number_
 * or editing_.
 */
#include "features/onboarding/ui/step6_bank_account/components/account_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/onboarding/step6_bank_account/bank_account_actions.h"
#include "features/onboarding/ui/shared/data_entry_step.h"
#include "features/onboarding/ui/shared/onboarding_text_field.h"
#include "features/onboarding/ui/step6_bank_account/components/account_form_parts.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

AccountCard::AccountCard(OnUpdate onUpdate, std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent), onUpdate_(std::move(onUpdate)), onRemove_(std::move(onRemove)) {
  setObjectName(QStringLiteral("accountCard"));
  const ColorScheme& c = appColors();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  box_ = new CardFrame;
  box_->setRadius(12);
  box_->setFill(c.surfaceContainerLowest);
  outer->addWidget(box_);
  auto* column = new QVBoxLayout(box_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* header = new CardFrame;
  header->setObjectName(QStringLiteral("accountCardHeader"));
  header->setRadius(12);
  // The header toggles the form, so a tap on an open card closes it without storing.
  header->setOnTap([this] { setOpen(!editing_); });
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(12);
  // The number here only fills the badge at first; refresh() writes number_ into it.
  badge_ = makeNumberBadge(1);
  row->addWidget(badge_, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  name_ = new ElidedLabel;
  QFont f = textFont(TextRole::TitleSmall);
  f.setWeight(QFont::DemiBold);
  name_->setFont(f);
  texts->addWidget(name_);
  subtitle_ = new ElidedLabel;
  subtitle_->setObjectName(QStringLiteral("accountCardSubtitle"));
  setTextRole(subtitle_, TextRole::BodySmall);
  setMutedText(subtitle_);
  texts->addWidget(subtitle_);
  // The stretch gives the texts all spare width, which holds the balance and the chevron at the
  // right edge.
  row->addLayout(texts, 1);
  balance_ = makeLabel(QString(), TextRole::TitleSmall);
  balance_->setObjectName(QStringLiteral("accountCardBalance"));
  QFont bold = textFont(TextRole::TitleSmall);
  bold.setBold(true);
  balance_->setFont(bold);
  row->addWidget(balance_, 0, Qt::AlignVCenter);
  chevron_ = new QLabel;
  row->addWidget(chevron_, 0, Qt::AlignVCenter);
  column->addWidget(header);

  body_ = new QWidget;
  body_->setObjectName(QStringLiteral("accountCardBody"));
  auto* bodyColumn = new QVBoxLayout(body_);
  bodyColumn->setContentsMargins(16, 4, 16, 16);
  bodyColumn->setSpacing(12);
  fields_ = new AccountFields({.balanceLabel = QStringLiteral("Starting balance *")});
  bodyColumn->addWidget(fields_);
  auto* buttons = new QHBoxLayout;
  auto* remove = makeButton(QStringLiteral("Remove"), ButtonVariant::DangerText);
  remove->setObjectName(QStringLiteral("cardRemove"));
  // An empty callback makes the button do nothing.
  connect(remove, &QPushButton::clicked, this, [this] {
    if (onRemove_) onRemove_();
  });
  buttons->addWidget(remove);
  buttons->addStretch();
  auto* cancelButton = makeButton(QStringLiteral("Cancel"), ButtonVariant::Text);
  cancelButton->setObjectName(QStringLiteral("cardCancel"));
  connect(cancelButton, &QPushButton::clicked, this, &AccountCard::cancel);
  buttons->addWidget(cancelButton);
  auto* saveButton = makeButton(QStringLiteral("Save"), ButtonVariant::Filled);
  saveButton->setObjectName(QStringLiteral("cardSave"));
  connect(saveButton, &QPushButton::clicked, this, &AccountCard::save);
  buttons->addWidget(saveButton);
  bodyColumn->addLayout(buttons);
  column->addWidget(body_);
  // Needs all the widgets above. editing_ is still false, so the card starts closed with its body
  // hidden.
  refresh();
}

// The header follows the new draft even while the card is open. The form is filled when the card
// is closed, or when it has never been filled, so a card opened before its first draft still gets
// its values.
void AccountCard::setDraft(const AccountDraft& draft, int number, int total,
                           const std::vector<FinancialInstitution>& institutions) {
  draft_ = draft;
  number_ = number;
  fields_->setTotalAccounts(total);
  // Setting the list rebuilds the institution picker, so an equal list is not set again.
  if (institutions != fields_->institutions()) fields_->setInstitutions(institutions);
  // An open card keeps what is being typed.
  if (!editing_ || !filled_) fill();
  refresh();
}

// Copies draft_ into the form. Missing notes or a missing typed bank name become empty text, and
// the balance gets its thousands separators.
void AccountCard::fill() {
  filled_ = true;
  fields_->setTexts({draft_.name, ThousandsInputFormatter::format(draft_.balance), draft_.notes.value_or(QString()),
                     draft_.customInstitution.value_or(QString())});
  fields_->setChoices(choicesOf(draft_));
  // Cleared after the new values are in, so that no message about earlier content remains. The
  // institution line is a plain label and is hidden separately.
  for (OnboardingTextField* f : {fields_->nameField(), fields_->balanceField(), fields_->bankNameField()}) f->clearError();
  fields_->institutionError()->hide();
}

// A typed bank name goes before the chosen institution's name; with neither the result is empty
// and refresh() hides the line.
QString AccountCard::subtitleText() const {
  return draft_.customInstitution.value_or(draft_.institutionName.value_or(QString()));
}

// Reads the header values from draft_, not from the fields, so half-typed text never appears in
// the row. It may be called at any time after construction.
void AccountCard::refresh() {
  const ColorScheme& c = appColors();
  badge_->setText(QString::number(number_));
  name_->setText(draft_.name);
  subtitle_->setText(subtitleText());
  subtitle_->setVisible(!subtitleText().isEmpty());
  balance_->setText(formatCurrency(draft_.balance));
  chevron_->setPixmap(
      materialIcon(editing_ ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore, c.onSurfaceVariant).pixmap(22, 22));
  QColor border = c.primary;
  // A closed card has a thin border at 30 percent of the primary colour, an open one a 1.5 wide
  // border at full strength.
  if (!editing_) border.setAlphaF(0.3);
  box_->setBorder(border, editing_ ? 1.5 : 1);
  body_->setVisible(editing_);
}

void AccountCard::setOpen(bool open) {
  editing_ = open;
  // Closing also folds the advanced part, so the next opening starts with the short form.
  if (!open) fields_->setAdvancedShown(false);
  refresh();
}

void AccountCard::cancel() { setOpen(false); }

// Closes the card only after the owner reports success. A failed check or a refused draft leaves
// it open with the typed values in place.
void AccountCard::save() {
  if (!fields_->validate()) return;
  const AccountDraft edited = buildAccountDraft(fields_->texts(), fields_->choices(), fields_->institutions());
  // onUpdate_ runs the owner's code, which may remove this card; the pointer tells whether members
  // can still be used afterwards. A setDraft() made during the call still finds the card open, so
  // it updates the header and leaves a filled form alone.
  QPointer<AccountCard> self(this);
  // Without a callback nothing counts as stored, and the card stays open.
  const bool stored = onUpdate_ && onUpdate_(edited);
  if (!self || !stored) return;
  setOpen(false);
}

}  // namespace cw
