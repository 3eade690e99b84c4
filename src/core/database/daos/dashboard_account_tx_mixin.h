#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"

namespace cw {

class AppDatabase;
class QueryRow;

enum class AccountTxType { expense, income, moneyReceived };

// One row of a bank account's merged ledger; amounts signed (out negative).
struct AccountTransaction {
  AccountTxType txType = AccountTxType::expense;
  QString id;
  QString label;
  double amount = 0;
  qint64 dateMs = 0;
  std::optional<QString> categoryId;
  std::optional<QString> categoryName;
  std::optional<QString> categoryColor;
  bool isCcPayment = false;
  bool isSavingsTransfer = false;
  bool isLoanPayment = false;
  bool isInvestment = false;
  std::optional<QString> ccCardColor;
  std::optional<QString> ccPaymentId;
  std::optional<QString> ccPaymentBatchId;
  std::optional<QString> investmentAccountId;
  std::optional<QString> loanId;
  bool isInternalTransfer = false;
  std::optional<QString> transferToAccountId;
  std::optional<QString> transferToAccountName;
  std::optional<QString> loanColor;
  std::optional<QString> notes;
  bool isPending = false;
  // A row not yet posted that the account's first snapshot already holds
  // (dated before it and recorded before it was): its balance does not take
  // it again. The snapshot's date.
  std::optional<qint64> heldBySnapshotMs;
  bool isInterest = false;
  qint64 lm = 0;
  bool operator==(const AccountTransaction&) const = default;
};

struct AccountSnapshotSummary {
  double snapshotBalance = 0;
  qint64 snapshotDateMs = 0;
  double incomeSinceSnapshot = 0;
  double expensesSinceSnapshot = 0;
  double pendingExpenses = 0;
  double pendingCcPayments = 0;
  double pendingIncome = 0;
  int txCountSinceSnapshot = 0;
  std::optional<double> priorSnapshotBalance;
  qint64 priorSnapshotDateMs = 0;
  double incomeSincePrior = 0;
  double expensesSincePrior = 0;
  // What the latest snapshot should have said by the transactions since the
  // one before it, counted as the account's balance counts them; none
  // without a second snapshot. And how many rows lie between the two.
  std::optional<double> predictedAtSnapshot;
  int txCountSincePrior = 0;
  // The first snapshot, where the account's estimate starts, and the posted
  // movements from it up to the latest snapshot.
  std::optional<double> firstSnapshotBalance;
  qint64 firstSnapshotDateMs = 0;
  double incomeSinceFirst = 0;
  double expensesSinceFirst = 0;
  bool operator==(const AccountSnapshotSummary&) const = default;
};

// One bank account as a statement: its expenses, paychecks and money
// received merged newest day first (entry order within a day), and its
// position against the recorded snapshots.
class DashboardAccountTxMixin {
 public:
  using ErrorFn = std::function<void(const std::exception&)>;
  explicit DashboardAccountTxMixin(AppDatabase& db) : db_(db) {}

  std::vector<AccountTransaction> allAccountTransactions(const QString& accountId, int limit);
  std::vector<AccountTransaction> allAccountTransactionsForMonth(const QString& accountId, qint64 start, qint64 end);
  AccountSnapshotSummary snapshotSummary(const QString& accountId);

  [[nodiscard]] Subscription watchAllAccountTransactions(const QString& accountId, int limit,
                                                         dao::OnData<std::vector<AccountTransaction>> onData,
                                                         ErrorFn onError = {});
  [[nodiscard]] Subscription watchAllAccountTransactionsForMonth(const QString& accountId, qint64 start, qint64 end,
                                                                 dao::OnData<std::vector<AccountTransaction>> onData,
                                                                 ErrorFn onError = {});
  [[nodiscard]] Subscription watchSnapshotSummary(const QString& accountId, dao::OnData<AccountSnapshotSummary> onData,
                                                  ErrorFn onError = {});

  static const QStringList& accountTransactionTables();
  static const QStringList& snapshotSummaryTables();

 private:
  AppDatabase& db_;
};

}  // namespace cw
