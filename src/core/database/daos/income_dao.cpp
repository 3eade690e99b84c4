#include "core/database/daos/income_dao.h"

#include "core/database/app_database.h"
#include "core/database/daos/dao_helpers.h"

namespace cw {

double IncomeDao::getAccountIncomeSinceSnapshot(const QString& accountId, qint64 from, qint64 to) {
  return dao::selectTotal(
      db_,
      "SELECT (SELECT COALESCE(SUM(net), 0.0) FROM income_periods WHERE is_hidden = 0 AND bank_account_id = ?1 "
      "AND pay_date >= ?2 AND pay_date <= ?3 AND (status IS NULL OR status = 'posted')) + "
      "(SELECT COALESCE(SUM(amount), 0.0) FROM money_received WHERE is_hidden = 0 AND bank_account_id = ?1 "
      "AND received_date >= ?2 AND received_date <= ?3 "
      "AND (status IS NULL OR status = 'posted' OR transfer_id IS NOT NULL)) AS total",
      {accountId, from, to});
}

double IncomeDao::getAccountTransferInflowSinceSnapshot(const QString& accountId, qint64 from, qint64 to) {
  return dao::selectTotal(db_,
                          "SELECT COALESCE(SUM(amount), 0.0) AS total FROM money_received WHERE is_hidden = 0 "
                          "AND transfer_id IS NOT NULL AND bank_account_id = ? AND received_date >= ? "
                          "AND received_date <= ?",
                          {accountId, from, to});
}

}  // namespace cw
