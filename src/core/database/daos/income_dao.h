#pragma once

#include <QString>

namespace cw {

class AppDatabase;

// Income periods and money received: reads, the safe-to-spend figure, the
// paycheck breakdown and the writes. Holds nothing but the database.
class IncomeDao {
 public:
  explicit IncomeDao(AppDatabase& db) : db_(db) {}

  // Per-account sums of the balance estimate; window bounds inclusive.
  // Posted income periods plus posted (or transfer) money received.
  double getAccountIncomeSinceSnapshot(const QString& accountId, qint64 from, qint64 to);
  // Visible incoming transfer sides landing in the account.
  double getAccountTransferInflowSinceSnapshot(const QString& accountId, qint64 from, qint64 to);

 private:
  AppDatabase& db_;
};

}  // namespace cw
