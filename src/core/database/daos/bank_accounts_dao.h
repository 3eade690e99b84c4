#pragma once

#include <map>

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/bank_accounts_table.h"

namespace cw {

class AppDatabase;
class QueryRow;

// A visible bank account with its linked institution and its latest and
// first (anchor) visible snapshots.
struct BankAccountWithSnapshot {
  QString id;
  QString name;
  std::optional<QString> institution;
  std::optional<QString> institutionId;
  std::optional<QString> institutionName;          // null when unlinked or the institution is hidden
  std::optional<QString> institutionPrimaryColor;  // as above
  std::optional<QString> accountType;
  std::optional<double> apy;
  std::optional<qint64> statementDay;
  std::optional<QString> accountTier;
  std::optional<QString> notes;
  std::optional<QString> lastFour;
  bool includeInTab = true;
  bool isGoalAccount = false;
  QString goalDistributionMode = QStringLiteral("sequential");
  bool isPrimary = false;
  QString currency = QStringLiteral("USD");
  std::optional<double> lastBalance;
  std::optional<qint64> lastSnapshotDate;
  // The figure the latest snapshot is checked against: the one it replaced
  // today (dated from when that one's window opened), else the snapshot
  // before it; null when there is neither.
  std::optional<double> priorBalance;
  std::optional<qint64> priorSnapshotDate;
  std::optional<double> anchorBalance;
  std::optional<qint64> anchorSnapshotDate;

  bool operator==(const BankAccountWithSnapshot&) const = default;
};

struct BankSnapshotEntry {
  QString id;
  double balance = 0;
  qint64 snapshotDate = 0;
  bool operator==(const BankSnapshotEntry&) const = default;
};

// The values an account is inserted and updated with.
struct BankAccountFields {
  QString name;
  std::optional<QString> accountType;
  std::optional<QString> institutionId;
  std::optional<QString> institution;
  std::optional<double> apy;
  std::optional<qint64> statementDay;
  std::optional<QString> accountTier;
  std::optional<QString> notes;
  std::optional<QString> lastFour;
  bool includeInTab = true;
  bool isGoalAccount = false;
};

struct NewBankAccount : BankAccountFields {
  qint64 sortOrder = 0;
};

// Every listed column is written on each update: an omitted optional value
// clears its column and the currency falls back to "USD".
struct BankAccountUpdate : BankAccountFields {
  QString currency = QStringLiteral("USD");
};

// Bank accounts and their balance snapshots. Balances are never stored on
// the account: the snapshots carry them.
class BankAccountsDao {
 public:
  explicit BankAccountsDao(AppDatabase& db) : db_(db) {}

  // Reads -------------------------------------------------------------------
  std::vector<BankAccountWithSnapshot> accountsWithSnapshots();
  // The same list read from the rows.
  std::vector<BankAccountWithSnapshot> accountsWithSnapshotsFromRows();
  [[nodiscard]] Subscription watchAccountsWithSnapshots(dao::OnData<std::vector<BankAccountWithSnapshot>> onData,
                                                        std::function<void(const std::exception&)> onError = {});
  std::optional<BankAccountWithSnapshot> getAccountById(const QString& id);
  [[nodiscard]] Subscription watchAccountRow(const QString& id, dao::OnData<std::optional<BankAccount>> onData,
                                             std::function<void(const std::exception&)> onError = {});
  [[nodiscard]] Subscription watchArchivedAccounts(dao::OnData<std::vector<BankAccount>> onData,
                                                   std::function<void(const std::exception&)> onError = {});
  int getActiveBankAccountCount();
  std::vector<BankSnapshotEntry> getSnapshotHistory(const QString& accountId);
  int getSnapshotCount(const QString& accountId);
  // Each visible account's goal distribution mode as stored (empty when
  // unset), without the snapshot figures of accountsWithSnapshots.
  std::map<QString, QString> goalDistributionModes();
  [[nodiscard]] Subscription watchGoalDistributionModes(dao::OnData<std::map<QString, QString>> onData,
                                                        std::function<void(const std::exception&)> onError = {});
  QHash<QString, qint64> lastActivityByAccount();
  // Deliberately not re-run by account edits: only money rows and snapshots move it.
  [[nodiscard]] Subscription watchLastActivityByAccount(dao::OnData<QHash<QString, qint64>> onData,
                                                        std::function<void(const std::exception&)> onError = {});

  // Writes ------------------------------------------------------------------
  QString insertAccount(const NewBankAccount& account);
  void updateAccount(const QString& id, const BankAccountUpdate& account);
  // An update from what an edit form shows: the stored values no form shows
  // (free-text institution, currency) are carried over, so an edit keeps them.
  BankAccountUpdate updateKeepingUnshown(const QString& id, const BankAccountFields& fields);
  QString insertSnapshot(const QString& accountId, double balance, qint64 snapshotDate,
                         const QString& currency = QStringLiteral("USD"));
  // One reading per local calendar day: updates that day's latest snapshot
  // or inserts a new one. Returns the id written. The figure an update
  // replaces is kept as a hidden snapshot (hidden when it was replaced,
  // dated from when its balance's window opened, stamped when it was
  // recorded, naming the snapshot that replaced it), so the new figure can
  // be checked against it.
  QString insertOrUpsertTodaySnapshot(const QString& accountId, qint64 snapshotDate, double balance);
  void updateBankSnapshot(const QString& snapshotId, qint64 snapshotDate, double balance);
  void hideBankSnapshot(const QString& snapshotId);
  void setPrimaryAccount(const QString& accountId);
  void setGoalAccount(const QString& accountId);
  void updateGoalDistributionMode(const QString& accountId, const QString& mode);
  void updateApy(const QString& accountId, double apy);
  void updateSortOrder(const QString& accountId, qint64 sortOrder);
  // Positions from 0 in list order.
  void updateSortOrders(const QStringList& accountIds);
  // Hides the account with its visible expenses (and their splits), income
  // periods and money received, stamped with one time.
  void archiveAccount(const QString& accountId);
  // With full history, revives exactly the rows archived with the account
  // (those stamped with its hidden time); rows deleted one by one before
  // stay hidden so linked sets are not revived by halves.
  void restoreAccount(const QString& accountId, bool fullHistory);

  // The figure the latest snapshot of the account `account` (an SQL
  // expression) is checked against, as priorBalance reads it: its
  // "balance" or "snapshot_date" column.
  static QString checkedAgainstSql(const QString& account, const QString& column);
  // Names the snapshot that replaced each kept figure of an earlier build
  // (a file or a backup) that names none, as that build found it.
  void linkReplacedFigures();
  // The list's read: its columns (`a` the account, `fi` its institution;
  // without `figures`, none of the snapshots' figures), more `columns`, and
  // the rows `where` keeps (with any ORDER BY).
  static QString accountsWithSnapshotsSql(const QString& columns, const QString& where, bool figures = true);
  // One row of that read (the figures missing from it none).
  static BankAccountWithSnapshot accountWithSnapshotOf(const QueryRow& r);
  static const QStringList& accountsWithSnapshotsTables();
  static const QStringList& lastActivityTables();

 private:
  void setColumn(const QString& accountId, const QString& column, const SqlValue& value);

  AppDatabase& db_;
};

}  // namespace cw
