#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/exact_sum.h"
#include "core/database/sqlcipher_connection.h"

namespace cw {

class AppDatabase;
class QueryRow;

namespace ledger {

// Posted rows of one kind and one account (and card), by date: a balance
// takes those dated inside its window.
class DatedRows {
 public:
  void add(qint64 date, double amount);
  // False when no such row is held.
  bool remove(qint64 date, double amount);
  // The rows dated in [lo, hi]; no upper bound without `hi`.
  ExactSum within(qint64 lo, std::optional<qint64> hi) const;
  const ExactSum& total() const { return total_; }
  bool empty() const { return rows_.empty(); }

 private:
  const ExactSum& below(qint64 lo) const;

  std::vector<std::pair<qint64, double>> rows_;  // by date
  ExactSum total_;
  // The sums of the rows dated before the few window starts asked for last
  // (the accounts' snapshots, the earliest of them), kept in step.
  mutable std::vector<std::pair<qint64, ExactSum>> below_;
};

// A row not yet posted: it counts dated outside a window only when recorded
// no earlier than the snapshot that starts it (balance_rule). Such rows are
// few and are tried one by one.
struct Pending {
  qint64 date = 0;
  qint64 recorded = 0;
  double amount = 0.0;
  bool dated = false;  // also counts dated inside the window
  bool operator==(const Pending& o) const;
};

struct Series {
  ExactSum always;  // open card charges: whatever their date
  DatedRows inside;
  std::vector<Pending> pending;
  // The rows it takes over [lo, hi] (no upper bound without `hi`) for a
  // window started by a snapshot recorded at `recorded` (none: no snapshot).
  // Valid until the series changes or is asked for another window.
  const ExactSum& window(qint64 lo, std::optional<qint64> hi, std::optional<qint64> recorded) const;
  // Every change of its rows says so: the windows worked out go.
  void changed() { kept_.clear(); }

 private:
  ExactSum sumOf(qint64 lo, std::optional<qint64> hi, std::optional<qint64> recorded) const;
  // The last few windows asked for (the balances ask the same ones again
  // after a write elsewhere).
  struct Kept {
    qint64 lo = 0;
    std::optional<qint64> hi;
    std::optional<qint64> recorded;
    ExactSum sum;
  };
  mutable std::vector<Kept> kept_;
};

// One row as the ledger holds it. `flags` says which series it is in and how
// it counts; a row that counts nowhere keeps its place with no flags.
struct Entry {
  qint64 rowid = 0;
  int account = -1;  // interned id, -1 for none
  int card = -1;
  qint64 date = 0;
  qint64 recorded = 0;  // when it was written (for the rows not yet posted)
  double amount = 0.0;
  quint8 flags = 0;
};

// A table's dated rows held from this date on: all of them, or none.
constexpr qint64 kAllDates = std::numeric_limits<qint64>::min();
constexpr qint64 kNoDates = std::numeric_limits<qint64>::max();

// The five money tables the balances sum.
enum Table { expenses, paychecks, received, payments, charges, tableCount };

struct TableRows {
  std::vector<Entry> entries;  // by rowid
  // Series by account and card; the second set holds the transfer rows
  // (expenses and money received with a transfer id).
  std::unordered_map<quint64, Series> first;
  std::unordered_map<quint64, Series> second;
  // The cards of each account's series in `first`, so an account's sum over
  // its cards visits only those.
  std::unordered_map<int, std::vector<int>> cardsOf;
  // The rows dated before this are held only where a write touched them
  // (a balance from before it sums the rows); rows not yet posted are held
  // whatever their date.
  qint64 from = kAllDates;
  int irregular = 0;  // counted rows whose date is not an integer
  int secondOnly = 0;  // rows in the transfer series but not the first
  bool loaded = false;
};

// Where rows were read from, to tell whether the file changed since.
struct FileStamp {
  QString path;
  qint64 size = -1;
  qint64 modified = 0;  // in the file system's own ticks
  static FileStamp of(const QString& path);
  bool operator==(const FileStamp&) const = default;
};

// Everything read from the money tables.
struct Rows {
  QHash<QString, int> keys;
  QStringList ids;  // by key
  std::vector<std::pair<QByteArray, int>> recent;
  std::array<TableRows, tableCount> tables;
  FileStamp file;

  int key(const QString& id);
  // -1 for NULL.
  int key(QByteArrayView utf8);
  int find(const QString& id) const;
  // Reads the table's rows, those dated before `from` left out.
  void loadTable(SqlCipherConnection& conn, Table t, qint64 from = kAllDates);
  // Adds the rows dated from `from` that it does not hold yet.
  void extend(SqlCipherConnection& conn, Table t, qint64 from);
  void reread(SqlCipherConnection& conn, Table t, qint64 rowid);

 private:
  std::vector<Entry> read(SqlCipherConnection& conn, Table t, qint64 from, std::optional<qint64> until,
                          bool pending);
  void place(Table t, const Entry& e, int sign);
};

}  // namespace ledger

// The money rows the balances count, held in memory per table, account and
// card, and kept in step with every write: the connection notes the rows a
// statement changed, and the next read takes those rows again. Sums are
// exact (ExactSum), so a balance after a write costs what the write changed,
// not the history, and equals bit for bit the sum read from all the rows.
// Used on the database's thread only.
class BalanceLedger {
 public:
  // Follows each write committed on `db` (AppDatabase::followCommits).
  explicit BalanceLedger(AppDatabase& db);
  ~BalanceLedger();
  BalanceLedger(const BalanceLedger&) = delete;
  BalanceLedger& operator=(const BalanceLedger&) = delete;

  // Reads the rows of the file at `path` on a connection of its own, so it
  // can run on a worker while nothing else has the file open. Null when the
  // file does not open with `key` or is of another schema version.
  static std::shared_ptr<ledger::Rows> preload(const QByteArray& key, const QString& path) noexcept;
  // Takes rows preload() read from this database's file before its
  // connection opened; they are dropped when the file changed since or the
  // connection is already open.
  void adopt(std::shared_ptr<ledger::Rows> rows);
  bool holdsPreload() const { return static_cast<bool>(preloaded_); }
  // Tables read whole on this database's connection so far (the first read,
  // then only after writes it cannot follow row by row).
  int tableLoads() const { return tableLoads_; }

  // Brings the ledger in step with the file. False when it cannot answer
  // now: inside a transaction (its writes may still roll back), or a row it
  // cannot place (a date that is not an integer). Reads then sum the rows.
  bool sync();
  // The visible bank accounts with their snapshots, in list order, as
  // BankAccountsDao reads them, kept in step as sync() keeps the rows (the
  // money rows not read for it); null inside a transaction.
  const std::vector<BankAccountWithSnapshot>* accountsWithSnapshots();
  // That list as of the last sync() that answered true.
  const std::vector<BankAccountWithSnapshot>& accounts() const { return list_; }
  // Times the accounts were read whole on this database's connection (the
  // first read, then only after writes it cannot follow account by account).
  int accountLoads() const { return accountLoads_; }
  // Times it looked at the file (under a lock of it) to come in step: a
  // read after nothing changed, or after a write it followed, looks at
  // none.
  int fileLooks() const { return fileLooks_; }

  // The terms of the True Available Balance, after sync().
  struct TabTerms {
    double anchors = 0.0;
    double paychecks = 0.0;
    double received = 0.0;
    double expenses = 0.0;
    double payments = 0.0;
    double charges = 0.0;
  };
  TabTerms tabTerms() const;
  double activeCharges() const;
  // The breakdown's paychecks, money received and expenses: the terms of
  // the True Available Balance without their transfer rows, and those
  // transfer rows (a side whose other side the balance does not count, as
  // one held by another account's snapshot, moves it). None while a
  // transfer row is outside the first series (an expense that is also a
  // card payment): the breakdown then sums the rows.
  struct BreakdownTerms {
    double paychecks = 0.0;
    double received = 0.0;
    double expenses = 0.0;
    double transfersIn = 0.0;
    double transfersOut = 0.0;
  };
  std::optional<BreakdownTerms> breakdownTerms() const;

  // One account's sums over [from, to] (started by its snapshot dated
  // `from`), as the DAOs' per-account sums read them from the rows.
  double linkedExpenses(const QString& account, qint64 from, qint64 to);
  double income(const QString& account, qint64 from, qint64 to);
  double cardPayments(const QString& account, qint64 from, qint64 to);
  double transferInflow(const QString& account, qint64 from, qint64 to);
  double transferOutflow(const QString& account, qint64 from, qint64 to);
  // The first three at once, as an estimate takes them (the linked expenses
  // and card payments only for an account in the tab, else 0): the same
  // figures, the account and its window found once.
  struct EstimateSums {
    double linked = 0.0;
    double income = 0.0;
    double payments = 0.0;
  };
  EstimateSums estimateSums(const QString& account, bool inTab, qint64 from, qint64 to);

  // Whether, after sync(), it holds every row a window started at `from`
  // takes: the rows dated well before the snapshots are read only when a
  // balance asks from there.
  bool covers(qint64 from) const;

  // The tables it follows.
  static const QStringList& trackedTables();

 private:
  // A counted account's latest snapshot, and when the last of that day's
  // snapshots was written.
  struct Anchor {
    int account = -1;
    double balance = 0.0;
    qint64 date = 0;
    std::optional<qint64> recorded;
  };
  // What an account's visible snapshots give it (accountSql): read again
  // only when one of its snapshots is written.
  struct SnapshotFigures {
    bool any = false;
    // The latest's figure and date, as the True Available Balance reads
    // them, and when the last of that day's was written.
    SqlValue latestBalance;
    SqlValue latestDate;
    std::optional<qint64> recorded;
    // Its latest date and the same time, as its window is started.
    std::optional<std::pair<qint64, std::optional<qint64>>> start;
    // Its term of the horizon: the prior snapshot's date, else the latest's.
    SqlValue horizon;
    // The list's figures.
    std::optional<double> lastBalance, priorBalance, anchorBalance;
    std::optional<qint64> lastSnapshotDate, priorSnapshotDate, anchorSnapshotDate;
  };
  // One bank account as the balances read it, hidden ones too.
  struct AccountFacts {
    qint64 rowid = 0;
    SnapshotFigures figures;
    bool visible = false;
    bool counted = false;  // visible with include_in_tab = 1
    std::optional<BankAccountWithSnapshot> listed;  // the visible ones
    std::optional<qint64> sortOrder;  // none when not an integer
    QByteArray name;                  // as the list's ORDER BY compares it
    bool textName = false;
  };
  // What a bringInStep() is for: a read of the balances (the money rows
  // too), of the accounts list alone, or the follow of a write this
  // connection just committed (only what is held, only what can be read
  // again row by row).
  enum class Step { money, accounts, follow };
  // Takes the changes, and reads what they moved; false when the part
  // asked for cannot answer (or the follow was left to the next read).
  bool bringInStep(Step step);
  // Right after a commit of this connection: in step with it while the
  // file is as that commit left it, so the read after it reads nothing.
  void follow() noexcept;
  // Everything read again by the next read.
  void startAfresh();
  // Whether the file is as it was when the ledger last came in step: no
  // write of this connection since, nor a commit of another.
  bool unchangedSinceSeen(const SqlCipherConnection& conn, bool money) const;
  // Whether the follow of this connection's writes can take them now.
  bool followable(const SqlCipherConnection& conn) const;
  void loadAccountsAndCards();
  void loadCards();
  // The accounts these changed rows of bank_accounts and bank_snapshots
  // moved, read again; false when there are too many to read one by one.
  bool rereadAccounts(const std::unordered_set<qint64>& accountRows, const std::unordered_set<qint64>& snapshotRows);
  // An account's row of accountSql; with `figures`, its snapshots' figures
  // are in the row too, else they are kept from before.
  void placeAccount(int key, const QueryRow& r, bool figures);
  // anchors_, starts_, the horizon and the list from accounts_.
  void deriveFromAccounts();
  // Where rows of no account start counting: the earliest of the counted
  // accounts' latest snapshots, started by the last written of that day's.
  // Needs an anchor.
  std::pair<qint64, std::optional<qint64>> earliestStart() const;
  // A table's rows that count in the True Available Balance (the first
  // series, or its transfer rows): each counted account's from its own
  // latest snapshot, rows of no account from the earliest.
  ExactSum countedSum(ledger::Table t, bool second) const;
  // When the window of `account` from `from` was started: the last written of
  // its snapshots dated `from`.
  std::optional<qint64> startedAt(int key, const QString& account, qint64 from);
  double accountSum(ledger::Table t, bool second, const QString& account, qint64 from, qint64 to);

  AppDatabase& db_;
  std::shared_ptr<ledger::Rows> rows_;
  int accountLoads_ = 0;
  std::unordered_map<int, AccountFacts> accounts_;  // by key
  std::unordered_map<qint64, int> accountAt_;       // rowid -> key
  std::unordered_map<qint64, int> snapshotOf_;      // a snapshot's rowid -> its account's key
  std::vector<BankAccountWithSnapshot> list_;
  std::shared_ptr<ledger::Rows> preloaded_;
  int tableLoads_ = 0;
  quint64 connection_ = 0;
  qint64 dataVersion_ = -1;
  // Where the file stood, under a lock of it, when the ledger last came in
  // step: this connection's count of ended write transactions and the
  // file's stored change counter.
  struct Seen {
    quint64 ended = 0;
    SqlCipherConnection::FileMark header{};
  };
  std::optional<Seen> seen_;
  int fileLooks_ = 0;
  bool accountsLoaded_ = false;
  // From when the balances' windows need the rows.
  qint64 horizon_ = ledger::kAllDates;
  // The counted accounts (visible, include_in_tab = 1) that have a snapshot.
  std::vector<Anchor> anchors_;
  // Every account's latest snapshot date, with when its window starts.
  std::unordered_map<int, std::pair<qint64, std::optional<qint64>>> starts_;
  // Where each counted account stands in anchors_.
  std::unordered_map<int, size_t> anchorOf_;
  // The other window starts read (an estimate's prior snapshot): they come
  // from the snapshots, so they go when the accounts are read again.
  std::map<std::pair<int, qint64>, std::optional<qint64>> otherStarts_;
  // Sorted.
  std::vector<int> visibleCards_;
  std::vector<int> countedCards_;
};

}  // namespace cw
