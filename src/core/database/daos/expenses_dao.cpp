#include "core/database/daos/expenses_dao.h"

#include "core/database/app_database.h"
#include "core/database/daos/dao_helpers.h"

namespace cw {

namespace {
// Visible expenses of one account dated in [?2, ?3], plus a condition.
QString accountExpenseSumSql(const QString& condition) {
  return QStringLiteral(
             "SELECT COALESCE(SUM(amount), 0.0) AS total FROM expenses WHERE is_hidden = 0 AND bank_account_id = ?1 "
             "AND date >= ?2 AND date <= ?3 AND ") +
         condition;
}
}  // namespace

double ExpensesDao::getAccountLinkedExpensesTotal(const QString& accountId, qint64 from, qint64 to) {
  return dao::selectTotal(db_, accountExpenseSumSql("cc_payment_id IS NULL"), {accountId, from, to});
}

double ExpensesDao::getAccountTransferOutflowSinceSnapshot(const QString& accountId, qint64 from, qint64 to) {
  return dao::selectTotal(db_, accountExpenseSumSql("transfer_id IS NOT NULL"), {accountId, from, to});
}

}  // namespace cw
