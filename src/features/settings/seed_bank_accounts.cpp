/*
 * Writes a balance history for the four seed accounts, one snapshot for each account and day, and
 * returns how many were written.
 */
#include "features/settings/seed_bank_accounts.h"

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "features/settings/seed_data_service.h"

namespace cw {

int seedBankAccounts(AppDatabase& db, const SeedIds& ids) {
  // Entry i here dates balances[i] in every row below, so the two lists must keep the same length
  // and order; the loop bound of 7 follows them too.
  constexpr int kDays[] = {163, 133, 103, 73, 43, 13, 5};
  struct Row {
    const QString* account;
    double balances[7];
  };
  const Row rows[] = {
      {&ids.checkingId, {3800, 7200, 11000, 14800, 18200, 21500, 22800}},
      {&ids.savingsId, {8000, 17500, 27000, 36500, 46000, 55000, 58000}},
      {&ids.hysaId, {2000, 2500, 3500, 4500, 5500, 6500, 7000}},
      {&ids.onePayId, {420, 380, 410, 390, 430, 400, 375}},
  };
  int count = 0;
  for (const Row& row : rows) {
    for (int i = 0; i < 7; ++i) {
      bankAccountsDao(db).insertSnapshot(*row.account, row.balances[i], SeedDataService::ms(kDays[i]));
      ++count;
    }
  }
  return count;
}

}  // namespace cw
