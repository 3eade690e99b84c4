#include "features/onboarding/step6_bank_account/bank_account_actions.h"

#include "shared/utils/amount_parser.h"

namespace cw {

std::optional<QString> validateAccountName(const std::optional<QString>& value, int maxLength) {
  const QString v = value.value_or(QString()).trimmed();
  if (v.isEmpty()) return QStringLiteral("Enter an account name");
  if (v.size() > maxLength) return QStringLiteral("Too long (max %1 characters)").arg(maxLength);
  return std::nullopt;
}

std::optional<QString> validateBalance(const std::optional<QString>& value) {
  if (!value || value->trimmed().isEmpty()) return QStringLiteral("Enter a balance");
  const auto amount = tryParseAmount(*value);
  if (!amount) return QStringLiteral("Enter a valid amount");
  if (*amount < 0) return QStringLiteral("Balance cannot be negative");
  return std::nullopt;
}

std::optional<QString> validateNotes(const std::optional<QString>& value) {
  if (value && value->size() > kMaxNotesLength) return QStringLiteral("Too long (max 500 characters)");
  return std::nullopt;
}

std::optional<QString> parseOptionalNotes(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

FormFillState accountFormFillState(const QString& balanceText, const QString& nameText) {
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
  d.balance = tryParseAmount(texts.balance).value_or(0);
  if (choices.institutionId != kOtherInstitution) d.institutionId = choices.institutionId;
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
  return {draft.institutionId, draft.includeInTab, draft.accountType, draft.accountTier,
          draft.apy,           draft.statementDay, draft.isGoalAccount};
}

bool goalSwitchOffered(const std::optional<QString>& accountType, int totalAccounts) {
  const QString type = accountType.value_or(QStringLiteral("checking"));
  return totalAccounts >= 2 &&
         (type == QStringLiteral("savings") || type == QStringLiteral("money_market") || type == QStringLiteral("other"));
}

}  // namespace cw
