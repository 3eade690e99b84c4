#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"

namespace cw {

// The account a new income record starts in: the first primary account that
// counts in the true available balance, else the first one that counts.
std::optional<QString> defaultDepositAccount(const std::vector<BankAccountWithSnapshot>& accounts);

}  // namespace cw
