#pragma once

#include <QString>

namespace cw {

class AppDatabase;

// Expenses with their split parts, their joined lists and the merchant
// learning of the expense form. Holds nothing but the database.
class ExpensesDao {
 public:
  explicit ExpensesDao(AppDatabase& db) : db_(db) {}

  // Per-account sums of the balance estimate; window bounds inclusive.
  // Visible expenses paid from the account, card-payment rows left out.
  double getAccountLinkedExpensesTotal(const QString& accountId, qint64 from, qint64 to);
  // Visible outgoing transfer sides paid from the account.
  double getAccountTransferOutflowSinceSnapshot(const QString& accountId, qint64 from, qint64 to);

 private:
  AppDatabase& db_;
};

}  // namespace cw
