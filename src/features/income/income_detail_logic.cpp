/*
 * Resolves the account, transfer and type texts of an income record, falling back to fixed words
 * or none when an id cannot be resolved. A separate query reads just the two columns that the
 * prediction needs.
 */
#include "features/income/income_detail_logic.h"

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "features/income/income_form_models.h"

namespace cw::income {

QString incomeAccountLabel(AppDatabase& db, const std::optional<QString>& accountId) {
  if (!accountId) return QStringLiteral("No account");
  const std::optional<BankAccountWithSnapshot> account = bankAccountsDao(db).getAccountById(*accountId);
  if (!account) return QStringLiteral("No account");
  if (!account->institutionName) return account->name;
  return account->name + QStringLiteral(" - ") + *account->institutionName;
}

std::optional<QString> transferSourceName(AppDatabase& db, const QString& transferId) {
  const std::optional<BankTransfer> transfer = transfersDao(db).getTransferById(transferId);
  if (!transfer) return std::nullopt;
  const std::optional<BankAccountWithSnapshot> from = bankAccountsDao(db).getAccountById(transfer->fromAccountId);
  if (!from) return std::nullopt;
  return from->name;
}

std::vector<PaycheckTypeAndDate> paycheckTypesAndDates(AppDatabase& db) {
  // incomePredictionFor relies on the ascending order. The order of the columns matters too,
  // because the rows are read by position: 0 is the type, 1 the date.
  const QueryRows rows = db.customSelect(QStringLiteral("SELECT income_type, pay_date FROM income_periods WHERE "
                                                       "is_hidden = 0 ORDER BY pay_date ASC"));
  std::vector<PaycheckTypeAndDate> out;
  out.reserve(rows.size());
  for (const QueryRow& r : rows) out.push_back({r.at(0).toText(), r.at(1).toInteger()});
  return out;
}

QString incomeTypeDetailLabel(const QString& incomeType) {
  // Unlike paycheckIncomeTypeLabel, an unlisted key is not echoed: "freelance" gives "Income"
  // here.
  for (const auto& [key, label] : paycheckIncomeTypes())
    if (key == incomeType) return label;
  return QStringLiteral("Income");
}

QString paycheckTitle(const std::optional<QString>& incomeSource) {
  // Trimming first makes a source of nothing but spaces count as missing.
  const QString source = incomeSource.value_or(QString()).trimmed();
  return source.isEmpty() ? QStringLiteral("Paycheck") : source;
}

}  // namespace cw::income
