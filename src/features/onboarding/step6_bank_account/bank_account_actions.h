#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/tables/financial_institutions_table.h"
#include "features/onboarding/step6_bank_account/account_draft.h"
#include "shared/utils/account_validators.h"

namespace cw {

inline const QString kOtherInstitution = QStringLiteral("__other__");
inline const QString kLocalBankInstitution = QStringLiteral("inst-local-bank");
inline constexpr int kMaxOnboardingAccounts = 4;
[[nodiscard]] FormFillState accountFormFillState(const QString& balanceText, const QString& nameText);

// Whether a typed bank name goes with the selection ("Other" or the local bank).
bool institutionTakesTypedName(const std::optional<QString>& selection);

// The choices of the entry form and of an open card, besides the texts.
struct AccountChoices {
  std::optional<QString> institutionId;  // a stored id, "inst-local-bank" or "__other__"
  bool includeInTab = true;
  std::optional<QString> accountType;
  std::optional<QString> accountTier;
  std::optional<double> apy;
  std::optional<int> statementDay;
  bool isGoalAccount = false;
  bool operator==(const AccountChoices&) const = default;
};

// The texts typed next to the choices.
struct AccountTexts {
  QString name;
  QString balance;
  QString notes;
  QString customInstitution;
};

// The draft an add or a card save builds from what was typed (no id).
AccountDraft buildAccountDraft(const AccountTexts& texts, const AccountChoices& choices,
                               const std::vector<FinancialInstitution>& institutions);
// What a card is filled with from its draft.
AccountChoices choicesOf(const AccountDraft& draft);
// The goal switch is offered for these types once the screen holds two accounts.
bool goalSwitchOffered(const std::optional<QString>& accountType, int totalAccounts);

}  // namespace cw
