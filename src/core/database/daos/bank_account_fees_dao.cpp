/*
 * Keeps the recurring fees of bank accounts and finds the deposit nearest to an expected interest
 * payment. The fee watch re-runs the plain read when bank_account_fees changes, and a removed fee
 * is hidden, which takes it out of that read. The interest lookup uses only money received and
 * transfers, not the fees.
 */
#include "core/database/daos/bank_account_fees_dao.h"

#include "core/clock.h"
#include "core/database/app_database.h"

namespace cw {

std::vector<BankAccountFee> BankAccountFeesDao::feesForAccount(const QString& accountId) {
  // Suspended fees are returned too: only hidden rows are left out, so a caller that wants the
  // active ones must filter them itself.
  return db_.select<BankAccountFee>("WHERE account_id = ? AND is_hidden = 0 ORDER BY fee_type ASC", {accountId});
}

Subscription BankAccountFeesDao::watchFeesForAccount(const QString& accountId,
                                                     dao::OnData<std::vector<BankAccountFee>> onData,
                                                     std::function<void(const std::exception&)> onError) {
  // The query holds a copy of this object, which is just the database reference, so the
  // subscription can outlive the DAO but not the database.
  return db_.watch<std::vector<BankAccountFee>>(
      {"bank_account_fees"}, [*this, accountId]() mutable { return feesForAccount(accountId); }, std::move(onData),
      std::move(onError));
}

QString BankAccountFeesDao::insertFee(const QString& accountId, const BankAccountFeeValues& in, bool isActive) {
  const QString id = dao::newId();
  auto c = BankAccountFeesCompanion::insert(id, accountId, in.feeType, in.amount, nowMs());
  c.billingDay = in.billingDay;
  c.billingMonth = in.billingMonth;
  c.waiveMinBalance = in.waiveMinBalance;
  c.notes = in.notes;
  c.isActive = qint64(isActive ? 1 : 0);
  db_.insert(c);
  return id;
}

void BankAccountFeesDao::updateFee(const QString& id, const BankAccountFeeValues& in, bool isActive) {
  BankAccountFeesCompanion c;
  c.feeType = in.feeType;
  c.amount = in.amount;
  c.billingDay = in.billingDay;
  c.billingMonth = in.billingMonth;
  c.waiveMinBalance = in.waiveMinBalance;
  c.notes = in.notes;
  c.isActive = qint64(isActive ? 1 : 0);
  c.lastModified = nowMs();
  db_.update(c, "id = ?", {id});
}

void BankAccountFeesDao::softDelete(const QString& feeId) {
  dao::hideRows(db_, "bank_account_fees", nowMs(), "id = ?", {feeId});
}

std::optional<MoneyReceivedData> BankAccountFeesDao::findInterestPayment(const QString& accountId, qint64 windowStart,
                                                                         qint64 windowEnd, double expectedAmount) {
  // The join matches only visible transfers and bt.id IS NULL keeps deposits without one, so a
  // deposit whose transfer was hidden counts again. For 12.50 expected, 12.40 beats 13.00 (0.10
  // away against 0.50); the distance has no limit, so a lone 500.00 would be returned.
  const QueryRows rows = db_.customSelect(
      "SELECT mr.* FROM money_received mr "
      "LEFT JOIN bank_transfers bt ON bt.money_received_id = mr.id AND bt.is_hidden = 0 "
      "WHERE mr.is_hidden = 0 AND mr.bank_account_id = ? AND mr.received_date >= ? AND mr.received_date <= ? "
      "AND bt.id IS NULL "
      "ORDER BY ABS(mr.amount - ?) LIMIT 1",
      {accountId, windowStart, windowEnd, expectedAmount});
  if (rows.empty()) return std::nullopt;
  return schema::readRow<MoneyReceivedData>(rows.front());
}

}  // namespace cw
