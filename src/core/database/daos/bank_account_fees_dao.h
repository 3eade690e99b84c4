#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/bank_account_fees_table.h"
#include "core/database/tables/money_received_table.h"

namespace cw {

class AppDatabase;

// A fee's values; on update a null clears its column.
struct BankAccountFeeValues {
  QString feeType;
  double amount = 0;
  std::optional<qint64> billingDay;
  std::optional<qint64> billingMonth;
  std::optional<double> waiveMinBalance;
  std::optional<QString> notes;
};

// The recurring fees a bank account charges, and the interest lookup of the
// fee monitor. Holds no state.
class BankAccountFeesDao {
 public:
  explicit BankAccountFeesDao(AppDatabase& db) : db_(db) {}

  std::vector<BankAccountFee> feesForAccount(const QString& accountId);
  [[nodiscard]] Subscription watchFeesForAccount(const QString& accountId,
                                                 dao::OnData<std::vector<BankAccountFee>> onData,
                                                 std::function<void(const std::exception&)> onError = {});
  // A fee added suspended (the form's Active switch off) stays suspended.
  QString insertFee(const QString& accountId, const BankAccountFeeValues& fee, bool isActive = true);
  void updateFee(const QString& id, const BankAccountFeeValues& fee, bool isActive);
  void softDelete(const QString& feeId);
  // The deposit in [windowStart, windowEnd] closest to the expected amount,
  // leaving out the incoming sides of visible transfers.
  std::optional<MoneyReceivedData> findInterestPayment(const QString& accountId, qint64 windowStart, qint64 windowEnd,
                                                       double expectedAmount);

 private:
  AppDatabase& db_;
};

}  // namespace cw
