/*
 * Creates two investment accounts with a value history and the purchases that fund them. Each
 * account is inserted first, because its snapshots, contributions and purchases all carry the new
 * id. The helpers return the number of rows they wrote, and the total adds these up: 1 + 4 + 4 + 6
 * for the first account and 1 + 4 + 6 for the second, which makes 26.
 */
#include "features/settings/seed_investments.h"

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/system_categories.h"
#include "features/settings/seed_data_service.h"

namespace cw {

namespace {

// Monthly purchases paid from savings into one investment account.
int seedPurchases(AppDatabase& db, const SeedIds& ids, const QString& accountId, const char* merchant, double amount,
                  int firstDay) {
  // The option ties each expense to the investment account, while the money itself leaves savings.
  NewExpenseOptions o;
  o.investmentAccountId = accountId;
  int count = 0;
  // The upper bound is inclusive, so there are six purchases: a first day of 12 gives 12, 42, 72,
  // 102, 132 and 162 days ago.
  for (int day = firstDay; day <= firstDay + 150; day += 30) {
    expensesDao(db).insertExpense(amount, ids.savingsId, QString::fromLatin1(category_id::kInvestments),
                                  SeedDataService::ms(day), QString::fromLatin1(merchant), o);
    ++count;
  }
  return count;
}

// Values are listed oldest first to pair with kDays, so the last one is the value 30 days ago. The
// array reference makes the compiler reject a list of more than four values, but a shorter one
// would be filled up with zeros.
int snapshots(AppDatabase& db, const QString& accountId, const double (&values)[4]) {
  constexpr int kDays[] = {120, 90, 60, 30};
  for (int i = 0; i < 4; ++i) investmentsDao(db).insertSnapshot(accountId, values[i], SeedDataService::ms(kDays[i]));
  return 4;
}

}  // namespace

int seedInvestments(AppDatabase& db, const SeedIds& ids) {
  InvestmentsDao& investments = investmentsDao(db);
  int count = 0;

  InvestmentAccountInput k401;
  k401.accountType = QStringLiteral("401k");
  k401.institution = QStringLiteral("Fidelity");
  k401.name = QStringLiteral("Fidelity 401(k)");
  k401.track401k = true;
  k401.totalContributions = 35000;
  const QString k401Id = investments.insertAccount(k401);
  ++count;
  count += snapshots(db, k401Id, {42100, 44200, 46800, 48500});
  // Four periods of 30 days follow one another: 120 to 90, 90 to 60, 60 to 30, and 30 to today.
  for (int start = 120; start > 0; start -= 30) {
    NewContribution c;
    c.accountId = k401Id;
    c.periodStart = SeedDataService::ms(start);
    c.periodEnd = SeedDataService::ms(start - 30);
    c.employeeContribution = 750;
    c.employerMatch = 375;
    investments.insertContribution(c);
    ++count;
  }
  count += seedPurchases(db, ids, k401Id, "Fidelity Investment Transfer", 500, 12);

  InvestmentAccountInput crypto;
  crypto.accountType = QStringLiteral("brokerage");
  crypto.institution = QStringLiteral("Coinbase");
  crypto.name = QStringLiteral("Coinbase Crypto Portfolio");
  crypto.totalContributions = 3600;
  const QString cryptoId = investments.insertAccount(crypto);
  ++count;
  count += snapshots(db, cryptoId, {3200, 3800, 4500, 5200});
  count += seedPurchases(db, ids, cryptoId, "Crypto Purchase - Coinbase", 300, 10);
  return count;
}

}  // namespace cw
