/*
 * Holds the rules that turn the account form into an AccountDraft and back into form choices.
 * Typed texts and picked choices come in separately and are merged into one draft, with the
 * "__other__" marker translated into no institution id. Nothing here touches the database.
 */
#include "features/onboarding/step6_bank_account/bank_account_actions.h"

#include "shared/utils/amount_parser.h"

namespace cw {

FormFillState accountFormFillState(const QString& balanceText, const QString& nameText) {
  // Text of spaces alone counts as not typed: the name "Savings" with a balance of two spaces
  // gives partial.
  const int typed = int(!balanceText.trimmed().isEmpty()) + int(!nameText.trimmed().isEmpty());
  return typed == 2 ? FormFillState::complete : typed == 1 ? FormFillState::partial : FormFillState::empty;
}

bool institutionTakesTypedName(const std::optional<QString>& selection) {
  return selection == kOtherInstitution || selection == kLocalBankInstitution;
}

AccountDraft buildAccountDraft(const AccountTexts& texts, const AccountChoices& choices,
                               const std::vector<FinancialInstitution>& institutions) {
  AccountDraft d;
  d.name = texts.name.trimmed();
  // A balance the parser rejects becomes 0, so a draft is built in any case.
  d.balance = tryParseAmount(texts.balance).value_or(0);
  if (choices.institutionId != kOtherInstitution) d.institutionId = choices.institutionId;
  // The local bank gets no institutionName here, as its name comes from the typed text. An id that
  // is not in the list also leaves the name unset.
  if (d.institutionId && d.institutionId != kLocalBankInstitution)
    for (const FinancialInstitution& f : institutions)
      if (f.id == *d.institutionId) {
        d.institutionName = f.name;
        break;
      }
  const QString typed = texts.customInstitution.trimmed();
  if (institutionTakesTypedName(choices.institutionId) && !typed.isEmpty()) d.customInstitution = typed;
  d.notes = parseOptionalNotes(texts.notes);
  d.includeInTab = choices.includeInTab;
  d.accountType = choices.accountType;
  d.accountTier = choices.accountTier;
  d.apy = choices.apy;
  d.statementDay = choices.statementDay;
  d.isGoalAccount = choices.isGoalAccount;
  return d;
}

AccountChoices choicesOf(const AccountDraft& draft) {
  // The values follow the field order of AccountChoices. Swapping accountType and accountTier
  // would still compile, since both have the same type.
  return {draft.institutionId, draft.includeInTab, draft.accountType, draft.accountTier,
          draft.apy,           draft.statementDay, draft.isGoalAccount};
}

bool goalSwitchOffered(const std::optional<QString>& accountType, int totalAccounts) {
  // A missing type is treated as checking, so the switch stays hidden for it even with two
  // accounts or more.
  const QString type = accountType.value_or(QStringLiteral("checking"));
  return totalAccounts >= 2 &&
         (type == QStringLiteral("savings") || type == QStringLiteral("money_market") || type == QStringLiteral("other"));
}

}  // namespace cw
