#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/database/query_row.h"
#include "core/database/sql_value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace cw {

// The arguments of one row given to feed_rows(...) (see feedRows).
class FedRow {
 public:
  // `values`: the engine's sqlite3_value pointers.
  FedRow(int count, void** values) : count_(count), values_(values) {}
  int count() const { return count_; }
  bool isNull(int i) const;
  qint64 integer(int i) const;
  double real(int i) const;
  // The text's UTF-8 bytes, valid for this row only; a null data pointer for NULL.
  QByteArrayView utf8(int i) const;
  void* value(int i) const { return values_[i]; }  // the sqlite3_value

 private:
  int count_;
  void** values_;
};

// A sum that adds its values as this engine's SUM() does: in the order
// given, NULLs left out, integers exactly until a value of another kind
// comes (then every value as a double). A sum fed a period's rows in the
// order a SUM would read them is that SUM to the bit.
class SqlSum {
 public:
  // A value as SUM takes it: read once, added to several sums.
  struct Number {
    enum class Kind { null, integer, real } kind = Kind::null;
    qint64 integer = 0;
    double real = 0;
  };
  static Number numberOf(const FedRow& row, int i);
  void add(const Number& x);
  void add(const FedRow& row, int i) { add(numberOf(row, i)); }
  // SUM's answer: none without a value (NULL); throws on an integer
  // overflow, as SUM fails then.
  std::optional<double> value() const;
  // COALESCE(SUM(..), 0.0)
  double total() const { return value().value_or(0.0); }

 private:
  qint64 count_ = 0;
  double real_ = 0.0;
  qint64 integer_ = 0;
  bool overflow_ = false;
  bool approximate_ = false;
};

// Typed access to the current row of a running statement.
class RowCursor {
 public:
  explicit RowCursor(sqlite3_stmt* stmt) : stmt_(stmt) {}
  int columnCount() const;
  QString columnName(int i) const;
  bool isNull(int i) const;
  // The stored value as SQLite holds it.
  SqlValue value(int i) const;
  // Fast paths used when the stored type matches the column type.
  int storedType(int i) const;  // SQLITE_INTEGER .. SQLITE_NULL
  qint64 integer(int i) const;
  double real(int i) const;
  QString text(int i) const;
  // The same, sharing `previous` when equal to it (a column repeating its
  // text row after row makes no new string); `previous` becomes the text.
  QString text(int i, QString& previous) const;
  // The stored text's UTF-8 bytes, valid until the cursor moves; empty with
  // a null data pointer for NULL.
  QByteArrayView utf8(int i) const;
  QByteArray blob(int i) const;

 private:
  sqlite3_stmt* stmt_;
};

// Parameters read where they are: a list of values, or the value field of
// each record of a list (so a caller's records need no copy into a list).
class SqlParamRange {
 public:
  SqlParamRange(const SqlParams& params) : data_(params.data()), size_(params.size()), at_(&listAt) {}
  template <auto Member, class T>
  static SqlParamRange fieldOf(const std::vector<T>& records) {
    return SqlParamRange(records.data(), records.size(), [](const void* d, size_t i) -> const SqlValue& {
      return static_cast<const T*>(d)[i].*Member;
    });
  }
  size_t size() const { return size_; }
  const SqlValue& operator[](size_t i) const { return at_(data_, i); }

 private:
  using At = const SqlValue& (*)(const void*, size_t);
  SqlParamRange(const void* data, size_t size, At at) : data_(data), size_(size), at_(at) {}
  static const SqlValue& listAt(const void* d, size_t i) { return static_cast<const SqlValue*>(d)[i]; }
  const void* data_;
  size_t size_;
  At at_;
};

// One open SQLCipher connection with a small prepared-statement cache.
// Not thread-safe; owned and used by one AppDatabase on the UI thread.
class SqlCipherConnection {
 public:
  // Opens (creating when missing) the file and keys it with the raw 32-byte
  // key given as 64 hex digits, then verifies the key by reading
  // sqlite_master. Throws DatabaseError on a wrong key or a non-database
  // file; the file is left as it was.
  // `oneThread`: the connection is made, used and closed by one thread
  // only, so SQLite takes no lock of its own around each call.
  static std::unique_ptr<SqlCipherConnection> open(const QString& path, const QByteArray& hexKey,
                                                   bool oneThread = false);
  // Opens a file without encryption. Only for measuring what encryption costs.
  static std::unique_ptr<SqlCipherConnection> openUnencrypted(const QString& path);

  ~SqlCipherConnection();
  SqlCipherConnection(const SqlCipherConnection&) = delete;
  SqlCipherConnection& operator=(const SqlCipherConnection&) = delete;

  // Runs one statement; returns the number of rows it changed.
  int execute(const QString& sql, const SqlParams& params = {});
  // Where a caller that runs one text many times keeps its statement: found
  // again without hashing the text for as long as it stays in the cache.
  struct StatementSlot {
    const void* cached = nullptr;
    quint64 epoch = 0;
  };
  // The same; `slot` belongs to `sql` alone.
  int execute(const QString& sql, SqlParamRange params, StatementSlot& slot);
  // Runs one statement and returns its rows.
  QueryRows query(const QString& sql, const SqlParams& params = {});
  // Runs one statement and hands each row to `onRow` without materialising it.
  void forEachRow(const QString& sql, const SqlParams& params, const std::function<void(const RowCursor&)>& onRow);
  // The same, until `onRow` answers false: the rest is left unread.
  void forEachRowWhile(const QString& sql, const SqlParams& params,
                       const std::function<bool(const RowCursor&)>& onRow);
  // Runs one statement that hands its rows to the aggregate feed_rows(...):
  // `onRow` gets each row's arguments as the statement's loop reaches it,
  // without a step out of the engine per row. Cheaper than forEachRow for a
  // walk over many index entries. feed_rows answers NULL; outside this call
  // it fails the statement.
  void feedRows(const QString& sql, const SqlParams& params, const std::function<void(const FedRow&)>& onRow);
  // Runs several statements without parameters (schema scripts).
  void executeScript(const QString& sql);

  // Re-encrypts the open database under a new raw key (64 hex digits).
  void rekey(const QByteArray& hexKey);

  qint64 lastInsertRowId() const;
  bool inTransaction() const;
  // Counts the write transactions this connection ended (committed or rolled
  // back) and its re-keys: the file changes under this connection only while the count moves
  // or a transaction is open. `connection` is unique per connection, so a
  // reopened file never repeats an earlier figure.
  struct WriteStamp {
    quint64 connection = 0;
    quint64 ended = 0;
    bool operator==(const WriteStamp&) const = default;
  };
  WriteStamp writeStamp() const { return {serial_, ended_}; }

  // The rows of chosen tables of the main database written through this
  // connection, for figures kept in memory in step with the rows.
  struct RowChanges {
    // Row ids by the table's position in the tracked list.
    std::vector<std::unordered_set<qint64>> rows;
    // A statement may have changed rows it does not report one by one
    // (a REPLACE conflict, VACUUM, a dropped or altered table).
    bool unreported = false;
  };
  // Starts noting the rows written to `tables` (a later call replaces the
  // list and starts afresh). A DELETE of all the rows of one of them then
  // removes them one by one, so each is noted.
  void trackRowChanges(const QStringList& tables);
  const QStringList& trackedTables() const { return tracked_; }
  // Whether tracking began before this connection ran its first statement.
  bool trackedSinceOpen() const { return trackedSinceOpen_; }
  // The rows noted since the last call, cleared.
  RowChanges takeRowChanges();
  // The same, left in place.
  const RowChanges& rowChanges() const { return changes_; }
  // How far the writes to some of the tracked tables have come: the count
  // moves with every row of them noted and every statement that may have
  // changed rows unnoted, and reading it clears nothing. A figure read from
  // those tables holds while the count stays the same (and no other
  // connection committed: PRAGMA data_version). None when one of `tables`
  // is not tracked.
  struct ChangeCount {
    quint64 connection = 0;
    quint64 tracking = 0;
    quint64 changes = 0;
    bool operator==(const ChangeCount&) const = default;
  };
  std::optional<ChangeCount> changesTo(const QStringList& tables) const;
  // PRAGMA data_version: moves when another connection committed to the file.
  qint64 dataVersion();
  // The 16 bytes at offset 24 of the main file as they are on the disk now
  // (its change counter and what follows, under page 1's encryption), read
  // without a lock. Every commit to the file, from any connection, writes
  // page 1 again under a fresh IV, so they differ after it; SQLite compares
  // the same bytes before it trusts its page cache. Taken under a lock of
  // the file, they say where the file stood then. None for a file it
  // cannot read so (in memory).
  using FileMark = std::array<unsigned char, 16>;
  std::optional<FileMark> storedChangeCounter() const;
  sqlite3* handle() const { return db_; }
  void close();

 private:
  explicit SqlCipherConnection(sqlite3* db);
  static std::unique_ptr<SqlCipherConnection> openFile(const QString& path, const QByteArray* hexKey,
                                                       bool oneThread = false);
  class StatementRun;
  sqlite3_stmt* prepare(const QString& sql, StatementSlot* slot = nullptr);
  int executeOn(sqlite3_stmt* stmt, const QString& sql, SqlParamRange params);
  static void noteRowChange(void* self, int op, const char* database, const char* table, long long rowid);
  static int authorize(void* self, int action, const char* a, const char* b, const char* database, const char* trigger);
  int trackedIndex(const char* table) const;
  void noteUnreported();
  bool mayChangeUnreported(const QString& sql) const;
  void bindAll(StatementRun& run, SqlParamRange params);
  void dropCachedStatements();
  [[noreturn]] void fail(const QString& context, int rc) const;
  friend struct RowFeed;

  sqlite3* db_ = nullptr;
  quint64 serial_ = 0;
  quint64 ended_ = 0;
  // LRU cache of prepared statements by SQL text.
  struct CachedStatement {
    sqlite3_stmt* stmt;
    std::list<QString>::iterator lru;
    bool unreportedWrites = false;
  };
  QStringList tracked_;
  std::vector<QByteArray> trackedNames_;
  RowChanges changes_;
  // Never cleared: rows noted per tracked table, statements that may have
  // changed rows unnoted, and the lists tracked so far.
  std::vector<quint64> noted_;
  quint64 unreported_ = 0;
  quint64 tracking_ = 0;
  bool trackedSinceOpen_ = false;
  bool ranStatement_ = false;
  bool writesTracked_ = false;  // the statement being prepared writes a tracked table
  sqlite3_stmt* dataVersion_ = nullptr;
  // Where feed_rows hands the rows of the running feedRows call.
  const std::function<void(const FedRow&)>* feed_ = nullptr;
  std::exception_ptr feedError_;
  std::unordered_map<QString, CachedStatement> cache_;
  std::list<QString> lru_;
  // Changes whenever a cached statement goes; unique across connections,
  // so a slot of another connection or of an earlier cache never matches.
  quint64 cacheEpoch_ = 0;
  static constexpr size_t kCacheSize = 128;
};

// Builds the raw-key pragma text: PRAGMA key = "x'<hex>'"; (or rekey).
QByteArray rawKeyPragma(const char* pragma, const QByteArray& hexKey);
// The raw key's hex text in a fresh buffer of its own (no shared or
// intermediate copy), for the caller to wipe.
QByteArray rawKeyHex(const QByteArray& rawKey);

}  // namespace cw
