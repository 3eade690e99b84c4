/*
 * Builds the inline card for the next bank account: a heading above an AccountFields block set up
 * with the entry form's own options. The owner sets the account number, which drives both the
 * heading and the fields' account total.
 */
#include "features/onboarding/ui/step6_bank_account/components/entry_form.h"

#include <QLabel>
#include <QVBoxLayout>

#include "features/onboarding/ui/step6_bank_account/components/account_form_parts.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

EntryForm::EntryForm(QWidget* parent) : CardFrame(parent) {
  setObjectName(QStringLiteral("entryForm"));
  setRadius(12);
  setFill(appColors().surfaceContainerLow);
  setBorder(appColors().outlineVariant, 1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);
  header_ = makeLabel(QString(), TextRole::TitleMedium);
  header_->setObjectName(QStringLiteral("entryFormHeader"));
  column->addWidget(header_);
  fields_ = new AccountFields({.balanceLabel = QStringLiteral("Current balance *"),
                               .balanceHelper = QStringLiteral("Your balance right now - this is your starting point"),
                               .formatBalance = true,
                               .apyOutsideForSavings = true,
                               .institutionErrorBelowBankName = true});
  column->addWidget(fields_);
  // Gives the heading its text and the fields a total of 1 at once, so the form is consistent
  // before the owner first sets a number.
  setAccountNumber(1);
}

void EntryForm::setAccountNumber(int number) {
  header_->setText(QStringLiteral("Account %1").arg(number));
  fields_->setTotalAccounts(number);
}

}  // namespace cw
