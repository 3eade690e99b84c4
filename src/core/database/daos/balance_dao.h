#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/dao_helpers.h"

namespace cw {

class AppDatabase;

// A bank account's estimated balance: its latest snapshot and the money
// rows since. With a snapshot before it, the transactions from that one
// predict what the latest should have said; while the two disagree, the
// latest (recordedBalance) and that prediction are kept, and their
// difference, predictedBalance - recordedBalance, is the one difference to
// check every screen states.
struct AccountEstimatedBalance {
  BankAccountWithSnapshot account;
  double estimatedBalance = 0.0;
  std::optional<double> recordedBalance;
  bool hasMismatch = false;
  std::optional<double> predictedBalance;

  // Transactions less bank; none while they agree.
  std::optional<double> differenceToCheck() const {
    if (!hasMismatch || !recordedBalance || !predictedBalance) return std::nullopt;
    return *predictedBalance - *recordedBalance;
  }

  bool operator==(const AccountEstimatedBalance&) const = default;
};

// The estimated balance written out as its terms, by the balance rule
// (core/database/balance_rule): the latest snapshot, plus the income counted
// since it, minus the posted money out since it, minus the money out not yet
// posted, whatever its date. So
// snapshotBalance + income - spentPosted - pendingOut = estimate.
struct AccountBalanceTerms {
  double snapshotBalance = 0.0;
  qint64 snapshotDateMs = 0;
  double income = 0.0;
  double spentPosted = 0.0;
  double pendingOut = 0.0;
  double estimate = 0.0;
  bool operator==(const AccountBalanceTerms&) const = default;
};

// Drifted accounts (mismatched and counted in the tab) and the newest
// snapshot date over all accounts.
struct SnapshotHealthSummary {
  static constexpr qint64 kStaleAfterMs = 604'800'000;  // seven days

  std::vector<AccountEstimatedBalance> driftedAccounts;
  std::optional<qint64> latestSnapshotDate;

  static SnapshotHealthSummary fromBalances(const std::vector<AccountEstimatedBalance>& balances);
  bool hasAnyDrift() const { return !driftedAccounts.empty(); }
  bool isSnapshotStale() const;

  bool operator==(const SnapshotHealthSummary&) const = default;
};

class AccountEstimatedBalancesStream;
class BalanceDao;
class BalanceLedger;

// One listener of the estimated-balance stream; removed when destroyed. The
// last one to go stops the stream's sources for good.
class EstimatedBalancesListener {
 public:
  EstimatedBalancesListener() = default;
  EstimatedBalancesListener(std::shared_ptr<AccountEstimatedBalancesStream> stream, quint64 id)
      : stream_(std::move(stream)), id_(id) {}
  ~EstimatedBalancesListener() { cancel(); }
  EstimatedBalancesListener(EstimatedBalancesListener&& o) noexcept : stream_(std::move(o.stream_)), id_(o.id_) {}
  EstimatedBalancesListener& operator=(EstimatedBalancesListener&& o) noexcept;
  EstimatedBalancesListener(const EstimatedBalancesListener&) = delete;
  EstimatedBalancesListener& operator=(const EstimatedBalancesListener&) = delete;

  void cancel();
  bool active() const { return static_cast<bool>(stream_); }

 private:
  std::shared_ptr<AccountEstimatedBalancesStream> stream_;
  quint64 id_ = 0;
};

// The two balance derivations: the True Available Balance over every counted
// account and card, and the estimated balance of each bank account.
// Balances are derived from snapshots and money rows; nothing is stored.
class BalanceDao {
 public:
  using ErrorHandler = std::function<void(const std::exception&)>;

  // Where an account's estimate stops counting at `now`: the last moment of
  // its local day. A row dated today counts today, whatever time it was
  // stored with (the forms date a new entry after the day's latest one), as
  // the True Available Balance counts it.
  static qint64 countedUntil(qint64 now);

  explicit BalanceDao(AppDatabase& db) : db_(db) {}

  // Latest snapshots of counted accounts, plus income and money received
  // since each (rows of no account since the earliest of them), minus expenses and card payments since then,
  // minus pending and billed charges of counted cards.
  double trueAvailableBalance();
  // The same without the card charges.
  double bankOnlyTab();
  // Pending and billed charges of counted cards.
  double getActiveCcChargesTotal();
  // The same three read from all the rows, as one statement each. The
  // figures above come from the ledger kept in memory (balance_ledger),
  // which answers bit for bit the same; inside a transaction they are these.
  double trueAvailableBalanceFromRows();
  double bankOnlyTabFromRows();
  double activeCcChargesTotalFromRows();
  // The card payments term of the True Available Balance, read from the rows.
  double tabCardPaymentsFromRows();
  [[nodiscard]] Subscription watchActiveCcChargesTotal(dao::OnData<double> onData, ErrorHandler onError = {});
  [[nodiscard]] Subscription watchTrueAvailableBalance(dao::OnData<double> onData, ErrorHandler onError = {});
  [[nodiscard]] Subscription watchBankOnlyTAB(dao::OnData<double> onData, ErrorHandler onError = {});

  // The entries of every visible bank account, in list order: what
  // computeEstimatedBalances gives for accountsWithSnapshots(), with the
  // file's state looked at once for both.
  std::vector<AccountEstimatedBalance> estimatedBalances();
  // One entry per visible bank account, in account list order.
  std::vector<AccountEstimatedBalance> computeEstimatedBalances(const std::vector<BankAccountWithSnapshot>& accounts);
  // The entries of the accounts `wanted` keeps, in list order, equal to
  // those of the full list.
  std::vector<AccountEstimatedBalance> estimatedBalancesOf(
      const std::vector<BankAccountWithSnapshot>& accounts,
      const std::function<bool(const BankAccountWithSnapshot&)>& wanted);
  // The estimates with every sum read from the rows.
  std::vector<AccountEstimatedBalance> computeEstimatedBalancesFromRows(
      const std::vector<BankAccountWithSnapshot>& accounts);
  std::shared_ptr<AccountEstimatedBalancesStream> watchAccountEstimatedBalances();
  // The account's balance counted from a snapshot of `balance` dated
  // `fromMs`, by the estimate's own rule: what its transactions say it
  // holds now, starting from that bank figure.
  double balanceFrom(const BankAccountWithSnapshot& account, double balance, qint64 fromMs);
  // The terms of one account's estimate; none without a visible snapshot.
  std::optional<AccountBalanceTerms> balanceTerms(const BankAccountWithSnapshot& account);
  std::optional<AccountBalanceTerms> balanceTerms(const QString& accountId);
  [[nodiscard]] Subscription watchBalanceTerms(const QString& accountId,
                                               dao::OnData<std::optional<AccountBalanceTerms>> onData,
                                               ErrorHandler onError = {});
  [[nodiscard]] EstimatedBalancesListener watchSnapshotHealth(std::function<void(const SnapshotHealthSummary&)> onData);

  static const QStringList& tabTables();
  static const QStringList& bankOnlyTabTables();
  static const QStringList& activeCcChargesTables();
  // What the estimates read.
  static const QStringList& estimateTables();

 private:
  friend class AccountEstimatedBalancesStream;
  AccountEstimatedBalance estimateFor(const BankAccountWithSnapshot& account, qint64 until);
  // With the ledger when it is in step (else null), of the accounts `wanted` keeps.
  std::vector<AccountEstimatedBalance> estimatesOf(const std::vector<BankAccountWithSnapshot>& accounts,
                                                   BalanceLedger* ledger,
                                                   const std::function<bool(const BankAccountWithSnapshot&)>* wanted);

  AppDatabase& db_;
};

// A broadcast of every visible account's estimated balance, recomputed after
// changes to any table the balances read. Passes never overlap: changes that
// arrive while a pass runs cost one more pass in total. A failed pass is
// dropped; the stream never closes and never reports an error. Listeners get
// only the lists computed after they joined.
class AccountEstimatedBalancesStream : public std::enable_shared_from_this<AccountEstimatedBalancesStream> {
 public:
  using OnData = std::function<void(const std::vector<AccountEstimatedBalance>&)>;

  [[nodiscard]] EstimatedBalancesListener listen(OnData onData);
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  int passCount() const { return passes_; }

 private:
  friend class BalanceDao;
  friend class EstimatedBalancesListener;
  // Keeps its own copy of the DAO: streams outlive the temporaries that
  // start them.
  explicit AccountEstimatedBalancesStream(const BalanceDao& dao) : dao_(dao) {}
  void start();
  void refresh();
  void remove(quint64 id);

  BalanceDao dao_;
  std::vector<std::pair<quint64, OnData>> listeners_;
  quint64 nextId_ = 1;
  Subscription source_;
  bool running_ = false;
  bool pending_ = false;
  bool stopped_ = false;
  bool everListened_ = false;
  int passes_ = 0;
};

}  // namespace cw
