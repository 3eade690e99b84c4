/*
 * Scans the accounts twice in the given order, so a later primary account beats an earlier
 * non-primary one; without a match the result is none.
 */
#include "features/income/default_deposit_account.h"

namespace cw {

std::optional<QString> defaultDepositAccount(const std::vector<BankAccountWithSnapshot>& accounts) {
  for (const auto& a : accounts)
    if (a.accountTier == QStringLiteral("primary") && a.includeInTab) return a.id;
  for (const auto& a : accounts)
    if (a.includeInTab) return a.id;
  return std::nullopt;
}

}  // namespace cw
