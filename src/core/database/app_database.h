#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/database_errors.h"
#include "core/database/query_row.h"
#include "core/database/sqlcipher_connection.h"
#include "core/database/table_schema.h"
#include "core/database/tables/all_tables.h"

class QObject;

namespace cw {

class AppDatabase;

// The lazily opened, keyed connection an AppDatabase runs on. It keeps only
// the key's hex text, wiped when the connection closes.
class DatabaseExecutor {
 public:
  DatabaseExecutor(std::function<QString()> resolvePath, QByteArray hexKey);
  // An executor on a plain, unencrypted file (benchmark comparisons only).
  static std::unique_ptr<DatabaseExecutor> unencrypted(const QString& path);
  ~DatabaseExecutor();
  DatabaseExecutor(const DatabaseExecutor&) = delete;
  DatabaseExecutor& operator=(const DatabaseExecutor&) = delete;

  // Opens, keys and verifies on first use. Throws DatabaseError.
  SqlCipherConnection& connection();
  bool isOpen() const { return static_cast<bool>(conn_); }
  // Closes the file; a later connection() opens it again.
  void disconnect();
  // Closes for good and wipes the key.
  void close();
  QString resolvedPath() const { return path_; }
  // The file's path, resolved now if no connection asked for it yet.
  QString path();
  // Re-keys the open file and keeps the new key for later connections.
  void rekey(const QByteArray& newKey);
  // Notes the rows written to `tables` on the open connection and on every
  // later one, from its first statement (SqlCipherConnection::trackRowChanges).
  void trackRowChanges(const QStringList& tables);
  // Connections opened so far; a reconnect counts again.
  int connectionsOpened() const { return opened_; }
  // Later connections are made, used and closed by one thread only (a
  // worker's own connection): SQLite then locks nothing around each call.
  void useFromOneThreadOnly() { oneThread_ = true; }

 private:
  std::function<QString()> resolvePath_;
  QByteArray hexKey_;
  QString path_;
  std::unique_ptr<SqlCipherConnection> conn_;
  QStringList tracked_;
  int opened_ = 0;
  bool oneThread_ = false;
  bool closed_ = false;
  bool unencrypted_ = false;
};

// A connection on an explicit file path, keyed with the raw 32-byte key.
std::unique_ptr<DatabaseExecutor> openEncryptedDatabaseAtPath(const QByteArray& key, const QString& path);
// The same with the path resolved when the connection is first used.
std::unique_ptr<DatabaseExecutor> openEncryptedDatabase(const QByteArray& key, std::function<QString()> resolvePath);

// Creation and upgrade hooks run before the first statement.
struct MigrationStrategy {
  std::function<void(AppDatabase&)> onCreate;
  std::function<void(AppDatabase&, int from, int to)> onUpgrade;
  // Runs at every open, after creation or upgrade; must be idempotent and
  // leave the schema version alone.
  std::function<void(AppDatabase&)> onOpen;
};
MigrationStrategy defaultMigration();

enum class InsertMode { Insert, InsertOrIgnore, InsertOrReplace };

// The one typed handle on the encrypted database. Used from the UI thread,
// synchronously; writes announce their tables to live queries once the
// outermost transaction commits.
class AppDatabase {
 public:
  static constexpr int kSchemaVersion = 27;

  explicit AppDatabase(std::unique_ptr<DatabaseExecutor> executor, MigrationStrategy migration = defaultMigration());
  ~AppDatabase();
  AppDatabase(const AppDatabase&) = delete;
  AppDatabase& operator=(const AppDatabase&) = delete;

  int schemaVersion() const { return kSchemaVersion; }
  static const std::vector<const TableInfo*>& allSchemaEntities();

#define CW_TABLE_ACCESSOR_DECL(Type, accessor) Type##Table& accessor();
  CW_ALL_TABLES(CW_TABLE_ACCESSOR_DECL)
#undef CW_TABLE_ACCESSOR_DECL

  // Data-access objects built on this database, made once and kept.
  template <class Dao>
  Dao& dao() {
    auto& slot = daos_[std::type_index(typeid(Dao))];
    if (!slot) slot = std::make_shared<Dao>(*this);
    return *static_cast<Dao*>(slot.get());
  }

  // Raw statements --------------------------------------------------------
  QueryRows customSelect(const QString& sql, const SqlParams& params = {});
  // The same read row by row from the running statement, without copying the rows.
  void customSelectEach(const QString& sql, const SqlParams& params,
                        const std::function<void(const RowCursor&)>& onRow);
  // A raw write; announces `writesTo` (an undeclared statement announces nothing).
  int customStatement(const QString& sql, const SqlParams& params = {}, const QStringList& writesTo = {});
  // Several statements without parameters (schema scripts).
  void executeScript(const QString& sql, const QStringList& writesTo = {});

  // Typed statements ------------------------------------------------------
  // SELECT <all columns> FROM "table" <tail>
  template <class R>
  std::vector<R> select(const QString& tail = {}, const SqlParams& params = {}) {
    std::vector<R> out;
    std::optional<schema::CursorReader<R>> reader;
    SqlCipherConnection& conn = connection();
    ++statementCount_;
    conn.forEachRow(selectSql(R::tableInfo(), tail), params, [&](const RowCursor& cursor) {
      if (!reader) reader.emplace(cursor);
      out.push_back(reader->read(cursor));
    });
    return out;
  }
  template <class R>
  std::optional<R> selectOne(const QString& tail = {}, const SqlParams& params = {}) {
    auto rows = select<R>(tail, params);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
  }

  // Inserts a companion or row record; returns the new row id.
  template <class X>
  qint64 insert(const X& values, InsertMode mode = InsertMode::Insert) {
    return insertValues(schema::insertableInfo<X>(), schema::insertableValueMap(values),
                        [&] { return schema::insertableText(values); }, mode);
  }
  // Updates the rows `where` selects with the present values; no present
  // value runs no statement and reports 0.
  template <class X>
  int update(const X& values, const QString& where, const SqlParams& params = {}) {
    return updateValues(schema::insertableInfo<X>(), schema::insertableValueMap(values),
                        [&] { return schema::insertableText(values); }, where, params);
  }
  // Insert, or update the row that conflicts on `target` (the primary key
  // when empty). The update writes the inserted values except the key and
  // target columns, so the stored row keeps its id.
  template <class X>
  void insertOnConflictUpdate(const X& values, const QStringList& target = {}) {
    upsertValues(schema::insertableInfo<X>(), schema::insertableValueMap(values),
                 [&] { return schema::insertableText(values); }, target, nullptr, {});
  }
  // The same with a different update part (checked as an update).
  template <class X, class U>
  void insertOnConflictUpdate(const X& values, const U& updateValues, const QStringList& target) {
    const ValueMap update = schema::insertableValueMap(updateValues);
    upsertValues(schema::insertableInfo<X>(), schema::insertableValueMap(values),
                 [&] { return schema::insertableText(values); }, target, &update,
                 [&] { return schema::insertableText(updateValues); });
  }
  // Insert of raw SQL expressions keyed by column (the custom form).
  qint64 insertRaw(const TableInfo& table, const std::vector<std::pair<QString, QString>>& expressions,
                   InsertMode mode = InsertMode::Insert);

  // UPDATE ... SET is_hidden = 1, hidden_at = now, last_modified = now WHERE ...
  int softDelete(const TableInfo& table, const QString& where, const SqlParams& params = {});
  // A real DELETE.
  int deleteWhere(const TableInfo& table, const QString& where, const SqlParams& params = {});

  // Transactions: commit on success, roll back on exception. Nested calls
  // use savepoints; announcements wait for the outermost commit.
  template <class F>
  auto transaction(F&& fn) -> decltype(fn()) {
    beginTransaction();
    if constexpr (std::is_void_v<decltype(fn())>) {
      try {
        fn();
      } catch (...) {
        rollbackTransaction();
        throw;
      }
      commitTransaction();
    } else {
      std::optional<decltype(fn())> result;
      try {
        result.emplace(fn());
      } catch (...) {
        rollbackTransaction();
        throw;
      }
      commitTransaction();
      return std::move(*result);
    }
  }
  bool inTransaction() const { return txDepth_ > 0; }
  // Runs `follow` right after each write committed here (the outermost
  // transaction's commit, or a write statement outside one), before the
  // caller goes on: what keeps figures in step with the file (the balances'
  // ledger) takes the write while the page cache holds it. It reads, never
  // writes, and does not throw. A later call replaces it; none clears it.
  void followCommits(std::function<void()> follow) { follow_ = std::move(follow); }

  // Live queries ------------------------------------------------------------
  using ErrorHandler = std::function<void(const std::exception&)>;
  // Runs `query` on the next event-loop turn, then again whenever a commit
  // touches one of `readsFrom`; each result goes to `onData`.
  template <class T>
  [[nodiscard]] Subscription watch(const QStringList& readsFrom, std::function<T()> query,
                                   std::function<void(const T&)> onData, ErrorHandler onError = {}) {
    return notifier_.watch(readsFrom, liveRun<T>(std::move(query), std::move(onData), std::move(onError), false));
  }
  // A loop that computes once at the start and once more for every commit
  // touching `readsFrom` (not merged per turn); one computation at a time.
  // A failed computation ends the loop, as a stream ends with its error.
  template <class T>
  [[nodiscard]] Subscription watchEach(const QStringList& readsFrom, std::function<T()> query,
                                       std::function<void(const T&)> onData, ErrorHandler onError = {}) {
    return notifier_.watchEach(readsFrom, liveRun<T>(std::move(query), std::move(onData), std::move(onError), true));
  }
  // Calls `changed` on the next turn and after each later commit touching
  // `tables`: for screens that read once and must follow later writes.
  [[nodiscard]] Subscription watchChanges(const QStringList& tables, std::function<void()> changed);
  // Announces tables as changed (for writes made outside this object).
  void markTablesUpdated(const QStringList& tables);
  ChangeNotifier& notifier() { return notifier_; }

  // The connection lent to a worker ----------------------------------------
  // For one long job on the whole file (a re-key) that must not hold this
  // thread. From lendConnection() until giveBackConnection() every statement
  // here throws DatabaseBusyError, live queries keep their runs for later,
  // and close() waits until the worker has let go. Only the worker uses the
  // executor then, and release() says it no longer does.
  class ConnectionLoan {
   public:
    explicit ConnectionLoan(DatabaseExecutor& executor) : executor_(executor) {}
    // On the worker, until release().
    DatabaseExecutor& executor() const { return executor_; }
    void release();
    void waitForRelease();

   private:
    DatabaseExecutor& executor_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool done_ = false;
  };
  // How often work that waits for a lent connection looks again.
  static constexpr int kLentConnectionPollMs = 50;
  // Opens the file first. Refused inside a transaction (StateError) and
  // while lent (DatabaseBusyError).
  [[nodiscard]] std::shared_ptr<ConnectionLoan> lendConnection();
  // On this thread: ends the loan once the worker released it (waiting for
  // that if need be). Held live queries run on the next turn.
  void giveBackConnection();
  bool connectionLent() const { return static_cast<bool>(loan_); }
  // Lent, or back with what waited for it (whenConnectionBack) not yet run:
  // work that must come after those waiters (a close's checkpoint after a
  // quit's drafts) waits too.
  bool connectionBackPending() const { return loan_ || backPending_->load() > 0; }
  // Runs `then` on `context`'s thread: at once when the connection is here
  // and nothing waits for it, else on a later turn once it is back (or the
  // database closed), after every caller that asked before. Nothing runs
  // once `context` is gone.
  void whenConnectionBack(QObject* context, std::function<void()> then);

  // Lifecycle ---------------------------------------------------------------
  // Opens (key, verification, migration) if not yet open. Throws on failure.
  void ensureOpen();
  bool isOpen() const;
  bool isClosed() const { return closed_; }
  // Waits for a worker the connection is lent to.
  void close();
  // The underlying connection (opened on demand): re-key, backups, pragmas.
  SqlCipherConnection& connection();
  DatabaseExecutor& executor() { return *executor_; }
  // Statements issued since construction (tests check that nothing ran).
  int statementCount() const { return statementCount_; }

 private:
  static QString selectSql(const TableInfo& info, const QString& tail);
  template <class T>
  std::function<void()> liveRun(std::function<T()> query, std::function<void(const T&)> onData, ErrorHandler onError,
                                bool endOnError) {
    auto ended = std::make_shared<bool>(false);
    return [query = std::move(query), onData = std::move(onData), onError = std::move(onError), this, ended,
            endOnError] {
      if (closed_ || *ended) return;
      std::optional<T> value;
      try {
        value.emplace(query());
      } catch (const std::exception& e) {
        *ended = endOnError;
        if (onError) onError(e);
        return;
      }
      onData(*value);
    };
  }
  qint64 insertValues(const TableInfo& info, const ValueMap& values, const std::function<QString()>& text,
                      InsertMode mode);
  int updateValues(const TableInfo& info, const ValueMap& values, const std::function<QString()>& text,
                   const QString& where, const SqlParams& params);
  void upsertValues(const TableInfo& info, const ValueMap& values, const std::function<QString()>& text,
                    const QStringList& target, const ValueMap* update,
                    const std::function<QString()>& updateText);
  void recordWrite(const QString& table);
  void recordWrite(const TableInfo& table);
  void endLoan();
  void beginTransaction();
  void commitTransaction();
  // After a write outside a transaction, or the outermost commit.
  void committed();
  void rollbackTransaction();

  std::unique_ptr<DatabaseExecutor> executor_;
  MigrationStrategy migration_;
  ChangeNotifier notifier_;
  bool opened_ = false;
  bool opening_ = false;
  bool closed_ = false;
  int txDepth_ = 0;
  // The tables written at each level of the open transaction.
  struct TxWrites {
    QSet<QString> tables;
    // The table noted last at this level (inserts come by the thousand).
    const TableInfo* last = nullptr;
  };
  std::vector<TxWrites> txTables_;
  // What an insert's shape (table, mode, columns given) fixes: its text, its
  // statement, and that no required column is missing (a shape is kept
  // only once its first insert passed the integrity check).
  struct InsertShape {
    QString sql;
    SqlCipherConnection::StatementSlot statement;
  };
  static constexpr qsizetype kInsertSqlShapes = 512;
  QHash<QByteArray, InsertShape> insertShapes_;
  int statementCount_ = 0;
  std::shared_ptr<ConnectionLoan> loan_;
  // Each posts its callback to its context's thread.
  std::vector<std::function<void()>> backWaiters_;
  // Callbacks posted at the return and not yet run (nor dropped with their context).
  std::shared_ptr<std::atomic<int>> backPending_ = std::make_shared<std::atomic<int>>(0);
  // Before the DAOs, which may hold it.
  std::function<void()> follow_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> daos_;
  std::unordered_map<const TableInfo*, std::unique_ptr<TableBase>> tables_;
};

}  // namespace cw
