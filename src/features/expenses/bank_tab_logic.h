#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/database/daos/balance_dao.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/tables/financial_institutions_table.h"

// How the bank tab of the Transactions screen groups and sums its accounts.
namespace cw {

struct BankAccountGroup {
  QString title;
  std::optional<QString> color;  // the institution's colour text; none for "Other accounts"
  bool showInstitution = false;
  std::vector<size_t> accounts;  // indexes into the account list, in list order
};

// Under each listed institution that holds accounts (institution order),
// then "Other accounts": the accounts without an institution first, then
// those of institutions not listed (hidden or of another type).
std::vector<BankAccountGroup> groupBankAccounts(const std::vector<BankAccountWithSnapshot>& accounts,
                                                const std::vector<FinancialInstitution>& institutions);

// Per account: the estimate, else the last snapshot, else the first, else 0.
double bankGroupTotal(const std::vector<BankAccountWithSnapshot>& accounts, const std::vector<size_t>& members,
                      const QHash<QString, AccountEstimatedBalance>& estimates);

// The institutions the reorder sheet offers: those holding a listed account.
std::vector<FinancialInstitution> institutionsWithAccounts(const std::vector<BankAccountWithSnapshot>& accounts,
                                                           const std::vector<FinancialInstitution>& institutions);

// "Checking", "Savings", "Money Market", "Other"; nothing for other codes.
std::optional<QString> bankTypeChipLabel(const std::optional<QString>& type);

}  // namespace cw
