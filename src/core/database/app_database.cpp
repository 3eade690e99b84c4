/*
 * Runs typed and raw SQL over one lazily opened connection and reports the tables written to live
 * queries. Statements pass through connection(), which refuses a closed or lent database and runs
 * creation or upgrade on first use. Writes then record their tables and call committed(). Inside a
 * transaction the recorded tables are kept per nesting level and move outward as savepoints are
 * released, so they are announced only after the outermost COMMIT. While the connection is lent to
 * a worker, statements are refused, and callbacks wait in a queue that the give-back or close
 * empties.
 */
#include "core/database/app_database.h"

#include <QVarLengthArray>

#include <openssl/crypto.h>

#include <QObject>
#include <QPointer>

#include "core/clock.h"
#include "core/database/migrations.h"

namespace cw {

namespace {

// OPENSSL_cleanse is not optimised away as a plain memset on a dying buffer may be. data()
// detaches a shared QByteArray, so the array must be the sole owner of its buffer for the original
// bytes to be overwritten.
void wipe(QByteArray& bytes) {
  if (!bytes.isEmpty()) OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
  bytes.clear();
}

// Hex text in a fresh buffer, so no shared copy of the key stays behind.
QByteArray hexOf(const QByteArray& key) { return rawKeyHex(key); }

const char* insertVerb(InsertMode mode) {
  switch (mode) {
    case InsertMode::Insert: return "INSERT INTO ";
    case InsertMode::InsertOrIgnore: return "INSERT OR IGNORE INTO ";
    case InsertMode::InsertOrReplace: return "INSERT OR REPLACE INTO ";
  }
  return "INSERT INTO ";
}

}  // namespace

// DatabaseExecutor -----------------------------------------------------------

DatabaseExecutor::DatabaseExecutor(std::function<QString()> resolvePath, QByteArray hexKey)
    : resolvePath_(std::move(resolvePath)), hexKey_(std::move(hexKey)) {}

DatabaseExecutor::~DatabaseExecutor() { close(); }

std::unique_ptr<DatabaseExecutor> DatabaseExecutor::unencrypted(const QString& path) {
  auto executor = std::make_unique<DatabaseExecutor>([path] { return path; }, QByteArray());
  executor->unencrypted_ = true;
  return executor;
}

SqlCipherConnection& DatabaseExecutor::connection() {
  if (closed_) throw DatabaseClosedError();
  if (!conn_) {
    // The path is resolved once and then kept, so a reconnect after disconnect() opens the same
    // file.
    if (path_.isEmpty()) path_ = resolvePath_();
    conn_ = unencrypted_ ? SqlCipherConnection::openUnencrypted(path_)
                         : SqlCipherConnection::open(path_, hexKey_, oneThread_);
    // Counted only after the open succeeded. Row tracking belongs to a connection, so it is set up
    // again on each new one.
    ++opened_;
    if (!tracked_.isEmpty()) conn_->trackRowChanges(tracked_);
  }
  return *conn_;
}

QString DatabaseExecutor::path() {
  if (path_.isEmpty()) path_ = resolvePath_();
  return path_;
}

void DatabaseExecutor::trackRowChanges(const QStringList& tables) {
  tracked_ = tables;
  if (conn_) conn_->trackRowChanges(tables);
}

// Keeps the key and the path, unlike close(), so that connection() can open the file again.
void DatabaseExecutor::disconnect() { conn_.reset(); }

void DatabaseExecutor::close() {
  conn_.reset();
  wipe(hexKey_);
  closed_ = true;
}

void DatabaseExecutor::rekey(const QByteArray& newKey) {
  QByteArray hex = hexOf(newKey);
  // The file is re-keyed before the stored key changes: if this throws, hexKey_ still holds the
  // previous key.
  connection().rekey(hex);
  wipe(hexKey_);
  hexKey_ = hex;
}

std::unique_ptr<DatabaseExecutor> openEncryptedDatabaseAtPath(const QByteArray& key, const QString& path) {
  return std::make_unique<DatabaseExecutor>([path] { return path; }, hexOf(key));
}

std::unique_ptr<DatabaseExecutor> openEncryptedDatabase(const QByteArray& key, std::function<QString()> resolvePath) {
  return std::make_unique<DatabaseExecutor>(std::move(resolvePath), hexOf(key));
}

// AppDatabase ---------------------------------------------------------------

AppDatabase::AppDatabase(std::unique_ptr<DatabaseExecutor> executor, MigrationStrategy migration)
    : executor_(std::move(executor)), migration_(std::move(migration)) {}

AppDatabase::~AppDatabase() { close(); }

const std::vector<const TableInfo*>& AppDatabase::allSchemaEntities() {
  static const std::vector<const TableInfo*> all = [] {
    std::vector<const TableInfo*> v;
#define CW_TABLE_INFO_ENTRY(Type, accessor) v.push_back(&Type##Table::Row::tableInfo());
    CW_ALL_TABLES(CW_TABLE_INFO_ENTRY)
#undef CW_TABLE_INFO_ENTRY
    return v;
  }();
  return all;
}

// Each table object is made on first use and kept under the address of its TableInfo. The
// static_cast relies on that key being filled only here, with the matching type.
#define CW_TABLE_ACCESSOR_DEF(Type, accessor)                                     \
  Type##Table& AppDatabase::accessor() {                                          \
    auto& slot = tables_[&Type##Table::Row::tableInfo()];                         \
    if (!slot) slot = std::make_unique<Type##Table>(this);                        \
    return static_cast<Type##Table&>(*slot);                                      \
  }
CW_ALL_TABLES(CW_TABLE_ACCESSOR_DEF)
#undef CW_TABLE_ACCESSOR_DEF

bool AppDatabase::isOpen() const { return opened_ && !closed_; }

void AppDatabase::ensureOpen() {
  if (closed_) throw DatabaseClosedError();
  // opening_ lets the migration hooks and the transaction below come back through connection()
  // without starting the open a second time.
  if (opened_ || opening_) return;
  SqlCipherConnection& conn = executor_->connection();
  opening_ = true;
  try {
    const QueryRows rows = conn.query(QStringLiteral("PRAGMA user_version;"));
    // SQLite reports user_version 0 for a new file, so 0 means that nothing has been created yet.
    const int stored = rows.empty() ? 0 : static_cast<int>(rows.front().at(0).toInteger());
    if (stored == 0) {
      // Creation and the version stamp commit together, so an interrupted
      // first run leaves an empty file that is simply created again.
      transaction([&] {
        if (migration_.onCreate) migration_.onCreate(*this);
        conn.execute(QStringLiteral("PRAGMA user_version = %1;").arg(kSchemaVersion));
      });
    } else if (stored != kSchemaVersion) {
      // Any other version, higher or lower, goes to onUpgrade. The stamp below is written only
      // once the hook has returned, so a hook that throws does not reach it.
      if (migration_.onUpgrade) migration_.onUpgrade(*this, stored, kSchemaVersion);
      conn.execute(QStringLiteral("PRAGMA user_version = %1;").arg(kSchemaVersion));
    }
    if (migration_.onOpen) migration_.onOpen(*this);
  } catch (...) {
    // Dropping the connection discards uncommitted work, and the cleared transaction state matches
    // the fresh connection that the next ensureOpen() will get.
    opening_ = false;
    txDepth_ = 0;
    txTables_.clear();
    executor_->disconnect();
    throw;
  }
  opening_ = false;
  opened_ = true;
}

SqlCipherConnection& AppDatabase::connection() {
  // Tested before anything touches the executor, which belongs to the worker during a loan.
  if (loan_) throw DatabaseBusyError();
  ensureOpen();
  return executor_->connection();
}

void AppDatabase::close() {
  if (closed_) return;
  // Set first, so live runs stop at their closed_ check and a nested close() returns at once.
  closed_ = true;
  // The worker may be inside a statement on the connection: it ends first.
  if (loan_) loan_->waitForRelease();
  notifier_.closeAll();
  // The DAOs go while the executor is still open. The waiters are posted last, so they find the
  // database fully closed.
  daos_.clear();
  executor_->close();
  endLoan();
}

// Connection loans -------------------------------------------------------------

void AppDatabase::ConnectionLoan::release() {
  {
    // Changing done_ under the mutex keeps a waiter from missing the notification between testing
    // the flag and going to sleep.
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  released_.notify_all();
}

void AppDatabase::ConnectionLoan::waitForRelease() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate covers a release that came before the wait as well as spurious wake-ups.
  released_.wait(lock, [this] { return done_; });
}

std::shared_ptr<AppDatabase::ConnectionLoan> AppDatabase::lendConnection() {
  SqlCipherConnection& conn = connection();  // refused while lent or closed
  // inTransaction() also catches a transaction begun by a raw BEGIN statement, which txDepth_ does
  // not count.
  if (txDepth_ > 0 || conn.inTransaction())
    throw StateError(QStringLiteral("The database is inside a transaction; its connection is not lent"));
  loan_ = std::make_shared<ConnectionLoan>(*executor_);
  notifier_.hold();
  return loan_;
}

void AppDatabase::giveBackConnection() {
  // Without a loan there is nothing to end, so a call after close() does nothing.
  if (!loan_) return;
  loan_->waitForRelease();
  notifier_.release();
  endLoan();
}

void AppDatabase::endLoan() {
  loan_.reset();
  // The list is moved out before it is walked, so a waiter added meanwhile cannot disturb the
  // loop. The loan is already gone by then, so connectionLent() is false.
  auto waiters = std::move(backWaiters_);
  backWaiters_.clear();
  for (auto& waiter : waiters) waiter();
}

namespace {
// A callback posted for the connection's return, counted until it runs or
// is dropped with its context.
struct ConnectionBackMark {
  explicit ConnectionBackMark(std::shared_ptr<std::atomic<int>> n) : count(std::move(n)) { ++*count; }
  ~ConnectionBackMark() { --*count; }
  ConnectionBackMark(const ConnectionBackMark&) = delete;
  ConnectionBackMark& operator=(const ConnectionBackMark&) = delete;
  std::shared_ptr<std::atomic<int>> count;
};
}  // namespace

void AppDatabase::whenConnectionBack(QObject* context, std::function<void()> then) {
  // Running at once is allowed only when no earlier callback is still pending; otherwise this
  // caller would overtake those who asked before it.
  if (!connectionBackPending()) {
    then();
    return;
  }
  // Posted, so no waiter runs inside the give-back or a close; the posts of
  // one thread run in order, so those who asked first run first.
  auto post = [pending = backPending_, guard = QPointer<QObject>(context), then = std::move(then)]() mutable {
    // The context may have been destroyed while the connection was away.
    if (!guard) return;
    // Counts the callback from the moment it is posted. If Qt drops the event together with its
    // context, the mark is destroyed with the lambda and the count still falls.
    auto mark = std::make_shared<ConnectionBackMark>(pending);
    QMetaObject::invokeMethod(
        guard.data(),
        [mark, then = std::move(then)]() mutable {
          // With a single waiter the count falls from 1 to 0 here, so a whenConnectionBack() call
          // made inside then() runs at once instead of being posted again.
          mark.reset();  // no longer waiting: what it does comes first
          then();
        },
        Qt::QueuedConnection);
  };
  if (loan_) backWaiters_.push_back(std::move(post));
  else post();  // back, with earlier callers still to run: after them
}

QueryRows AppDatabase::customSelect(const QString& sql, const SqlParams& params) {
  SqlCipherConnection& conn = connection();
  // Counted after connection() has returned, so a refused call does not count as a statement.
  ++statementCount_;
  return conn.query(sql, params);
}

void AppDatabase::customSelectEach(const QString& sql, const SqlParams& params,
                                   const std::function<void(const RowCursor&)>& onRow) {
  SqlCipherConnection& conn = connection();
  ++statementCount_;
  conn.forEachRow(sql, params, onRow);
}

int AppDatabase::customStatement(const QString& sql, const SqlParams& params, const QStringList& writesTo) {
  SqlCipherConnection& conn = connection();
  ++statementCount_;
  const int changes = conn.execute(sql, params);
  // The declared tables are recorded even when no row changed, unlike in the typed writes, which
  // test the change count first.
  for (const QString& t : writesTo) recordWrite(t);
  committed();
  return changes;
}

void AppDatabase::executeScript(const QString& sql, const QStringList& writesTo) {
  SqlCipherConnection& conn = connection();
  ++statementCount_;
  conn.executeScript(sql);
  for (const QString& t : writesTo) recordWrite(t);
  committed();
}

QString AppDatabase::selectSql(const TableInfo& info, const QString& tail) {
  QString sql = QStringLiteral("SELECT ");
  for (size_t i = 0; i < info.columns.size(); ++i) {
    if (i) sql += QStringLiteral(", ");
    sql += quotedSqlName(QLatin1String(info.columns[i].sqlName));
  }
  sql += QStringLiteral(" FROM ") + quotedSqlName(QLatin1String(info.sqlName));
  // The tail is joined on as plain SQL, so values in it belong in placeholders.
  if (!tail.isEmpty()) sql += u' ' + tail;
  return sql;
}

qint64 AppDatabase::insertValues(const TableInfo& info, const ValueMap& values,
                                 const std::function<QString()>& text, InsertMode mode) {
  // The statement's text depends only on the table, the mode and the
  // columns given: made once per shape (inserts come by the thousand).
  QVarLengthArray<quintptr, 48> key;
  // Table and columns are identified by the addresses of their descriptors, which must therefore
  // stay fixed. Order counts too: columns (a, b) and (b, a) make two shapes. An insert of three
  // columns gives a key of five entries.
  key.append(reinterpret_cast<quintptr>(&info));
  key.append(quintptr(mode));
  bool anyNull = false;
  for (const ColumnValue& v : values) {
    key.append(reinterpret_cast<quintptr>(v.column));
    anyNull = anyNull || v.value.isNull();
  }
  // Wraps the key's memory without copying it, so looking up a known shape needs no copy of the
  // key.
  const QByteArray shape =
      QByteArray::fromRawData(reinterpret_cast<const char*>(key.constData()), key.size() * qsizetype(sizeof(quintptr)));
  auto cached = insertShapes_.find(shape);
  // A known shape misses no required column: only a NULL can still fail.
  if (cached == insertShapes_.end() || anyNull) {
    const auto report = schema::validateIntegrity(info, values, true);
    if (!report.empty()) throw InvalidDataError(schema::invalidDataMessage(text(), report));
  }
  if (cached == insertShapes_.end()) {
    QString sql = QLatin1String(insertVerb(mode)) + quotedSqlName(QLatin1String(info.sqlName));
    if (values.empty()) {
      // SQLite does not accept an empty column list, so an insert without values needs this form.
      sql += QStringLiteral(" DEFAULT VALUES");
    } else {
      QString cols, marks;
      for (size_t i = 0; i < values.size(); ++i) {
        if (i) {
          cols += QStringLiteral(", ");
          marks += QStringLiteral(", ");
        }
        cols += quotedSqlName(QLatin1String(values[i].column->sqlName));
        marks += u'?';
      }
      sql += QStringLiteral(" (") + cols + QStringLiteral(") VALUES (") + marks + u')';
    }
    // At 512 shapes the whole cache is dropped, which bounds its size without tracking use; later
    // inserts fill it again.
    if (insertShapes_.size() >= kInsertSqlShapes) insertShapes_.clear();
    // A deep copy: the key above points into this frame.
    cached = insertShapes_.insert(QByteArray(shape.constData(), shape.size()), InsertShape{sql, {}});
  }
  SqlCipherConnection& conn = connection();
  ++statementCount_;
  const int changes =
      conn.execute(cached->sql, SqlParamRange::fieldOf<&ColumnValue::value>(values), cached->statement);
  // A row skipped by INSERT OR IGNORE changes nothing and so announces nothing.
  if (changes > 0) recordWrite(info);
  const qint64 rowid = conn.lastInsertRowId();
  committed();
  return rowid;
}

qint64 AppDatabase::insertRaw(const TableInfo& info, const std::vector<std::pair<QString, QString>>& expressions,
                              InsertMode mode) {
  QStringList rawColumns;
  for (const auto& [col, expr] : expressions) rawColumns << col;
  // Values are SQL text that only SQLite evaluates, so the check gets just the column names.
  const auto report = schema::validateIntegrity(info, {}, true, rawColumns);
  if (!report.empty()) {
    QString text = QString::fromLatin1(info.companionClassName) + QStringLiteral("(custom)");
    throw InvalidDataError(schema::invalidDataMessage(text, report));
  }
  QStringList cols, exprs;
  for (const auto& [col, expr] : expressions) {
    if (!info.columnBySqlName(col)) throw InvalidDataError(QStringLiteral("Unknown column %1").arg(col));
    cols << quotedSqlName(col);
    // Expressions enter the statement unquoted, so a text value must bring its own SQL quotes.
    exprs << expr;
  }
  const QString sql = QLatin1String(insertVerb(mode)) + quotedSqlName(QLatin1String(info.sqlName)) +
                      QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                      exprs.join(QStringLiteral(", ")) + u')';
  SqlCipherConnection& conn = connection();
  ++statementCount_;
  if (conn.execute(sql) > 0) recordWrite(info);
  const qint64 rowid = conn.lastInsertRowId();
  committed();
  return rowid;
}

int AppDatabase::updateValues(const TableInfo& info, const ValueMap& values, const std::function<QString()>& text,
                              const QString& where, const SqlParams& params) {
  const auto report = schema::validateIntegrity(info, values, false);
  if (!report.empty()) throw InvalidDataError(schema::invalidDataMessage(text(), report));
  // Returns before connection() is called, so an empty update does not even open the file.
  if (values.empty()) return 0;
  QString sql = QStringLiteral("UPDATE ") + quotedSqlName(QLatin1String(info.sqlName)) + QStringLiteral(" SET ");
  SqlParams all;
  all.reserve(values.size() + params.size());
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) sql += QStringLiteral(", ");
    sql += quotedSqlName(QLatin1String(values[i].column->sqlName)) + QStringLiteral(" = ?");
    all.push_back(values[i].value);
  }
  // The caller's condition may use ?1.. numbering; renumber after the SET values.
  QString condition = where;
  if (!condition.isEmpty()) {
    QString renumbered;
    renumbered.reserve(condition.size() + 8);
    // Bare marks are numbered from 1 in order of appearance before the shift.
    int nextPlain = 1;
    for (qsizetype i = 0; i < condition.size(); ++i) {
      const QChar c = condition[i];
      if (c == u'\'') {  // copy string literals untouched
        // A doubled quote inside a literal, as in 'it''s', is read as two adjacent literals, which
        // copies the same text. Without a closing quote the rest is copied as it is.
        qsizetype j = condition.indexOf(u'\'', i + 1);
        if (j < 0) j = condition.size() - 1;
        renumbered += condition.mid(i, j - i + 1);
        i = j;
        continue;
      }
      if (c == u'?') {
        qsizetype j = i + 1;
        while (j < condition.size() && condition[j].isDigit()) ++j;
        // With two SET values, "id = ?1" becomes "id = ?3", and "a = ? AND b = ?" becomes "a = ?3
        // AND b = ?4". The SET marks come first and take numbers 1 and 2.
        const int n = j > i + 1 ? condition.mid(i + 1, j - i - 1).toInt() : nextPlain++;
        renumbered += u'?' + QString::number(n + static_cast<int>(values.size()));
        // The loop's own increment then lands on the first character after the digits.
        i = j - 1;
        continue;
      }
      renumbered += c;
    }
    sql += QStringLiteral(" WHERE ") + renumbered;
    // Added after the SET values, in the order the shifted numbers expect. With an empty condition
    // every row is updated and params are not used.
    for (const SqlValue& p : params) all.push_back(p);
  }
  SqlCipherConnection& conn = connection();
  ++statementCount_;
  const int changes = conn.execute(sql, all);
  if (changes > 0) recordWrite(info);
  committed();
  return changes;
}

void AppDatabase::upsertValues(const TableInfo& info, const ValueMap& values, const std::function<QString()>& text,
                               const QStringList& target, const ValueMap* update,
                               const std::function<QString()>& updateText) {
  // Both parts are checked before the transaction starts, so invalid data leaves the file
  // untouched.
  const auto report = schema::validateIntegrity(info, values, true);
  if (!report.empty()) throw InvalidDataError(schema::invalidDataMessage(text(), report));
  if (update) {
    const auto updateReport = schema::validateIntegrity(info, *update, false);
    if (!updateReport.empty()) throw InvalidDataError(schema::invalidDataMessage(updateText(), updateReport));
  }
  const QStringList targetCols = target.isEmpty() ? QStringList{info.primaryKey().sqlNameStr()} : target;
  // The conflict lookup: a target column without a value (or NULL) never conflicts.
  QStringList conditions;
  SqlParams keyParams;
  bool canConflict = true;
  for (const QString& col : targetCols) {
    const ColumnValue* given = nullptr;
    for (const ColumnValue& cv : values)
      if (QLatin1String(cv.column->sqlName) == col) given = &cv;
    if (!given || given->value.isNull()) {
      canConflict = false;
      break;
    }
    conditions << quotedSqlName(col) + QStringLiteral(" = ?");
    keyParams.push_back(given->value);
  }
  // For example, values id = 5 and name = 'x' with an empty target and key column id look up id =
  // 5 and keep only name for the update. If the row exists its name is set; otherwise both values
  // are inserted.
  ValueMap setValues;
  if (update) {
    setValues = *update;
  } else {
    for (const ColumnValue& cv : values) {
      const QString col = QLatin1String(cv.column->sqlName);
      if (cv.column == &info.primaryKey() || targetCols.contains(col)) continue;
      setValues.push_back(cv);
    }
  }
  // Lookup and write share one transaction, so they succeed or fail together; inside an outer
  // transaction this becomes a savepoint.
  transaction([&] {
    qint64 rowid = -1;
    if (canConflict) {
      const QueryRows found = customSelect(QStringLiteral("SELECT rowid FROM ") +
                                               quotedSqlName(QLatin1String(info.sqlName)) + QStringLiteral(" WHERE ") +
                                               conditions.join(QStringLiteral(" AND ")) + QStringLiteral(" LIMIT 1"),
                                           keyParams);
      if (!found.empty()) rowid = found.front().at(0).toInteger();
    }
    if (rowid < 0) {
      // Only the target columns were looked up, so a conflict on another unique constraint makes
      // this plain INSERT throw.
      insertValues(info, values, text, InsertMode::Insert);
    } else if (!setValues.empty()) {
      updateValues(info, setValues, updateText ? updateText : text, QStringLiteral("rowid = ?"), {rowid});
    }
  });
}

int AppDatabase::softDelete(const TableInfo& info, const QString& where, const SqlParams& params) {
  // Read once, so hidden_at and last_modified hold the same time.
  const qint64 now = nowMs();
  ValueMap values;
  for (const char* name : {"is_hidden", "hidden_at", "last_modified"}) {
    const ColumnInfo* col = info.columnBySqlName(QLatin1String(name));
    if (!col) throw StateError(QStringLiteral("Table %1 cannot be soft-deleted").arg(info.sqlNameStr()));
    values.push_back({col, qstrcmp(name, "is_hidden") == 0 ? SqlValue(qint64(1)) : SqlValue(now)});
  }
  // The three SET values shift the caller's placeholders: "id = ?" runs as "id = ?4".
  return updateValues(info, values, [&] { return info.sqlNameStr(); }, where, params);
}

int AppDatabase::deleteWhere(const TableInfo& info, const QString& where, const SqlParams& params) {
  QString sql = QStringLiteral("DELETE FROM ") + quotedSqlName(QLatin1String(info.sqlName));
  // An empty condition deletes every row of the table.
  if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
  SqlCipherConnection& conn = connection();
  ++statementCount_;
  const int changes = conn.execute(sql, params);
  if (changes > 0) recordWrite(info);
  committed();
  return changes;
}

Subscription AppDatabase::watchChanges(const QStringList& tables, std::function<void()> changed) {
  // The first run comes on the next turn, so a write between the caller's
  // own read and that turn is never missed (at the price of one extra read).
  return watch<int>(
      tables, [] { return 0; }, [changed = std::move(changed)](const int&) { if (changed) changed(); },
      [](const std::exception&) {});
}

void AppDatabase::markTablesUpdated(const QStringList& tables) {
  // Inside a transaction these names wait for the commit like those of real writes, and a rollback
  // drops them. The follow callback is not called from here.
  for (const QString& t : tables) recordWrite(t);
}

void AppDatabase::recordWrite(const QString& table) {
  if (txDepth_ > 0) {
    txTables_.back().tables.insert(table);
  } else {
    notifier_.announce({table});
  }
}

void AppDatabase::recordWrite(const TableInfo& table) {
  // Skips building the name and the set lookup for repeated writes to one table. This holds
  // because names are not removed from an open level's set. A new savepoint starts with no last
  // table, so it records its own writes.
  if (txDepth_ > 0 && txTables_.back().last == &table) return;
  recordWrite(table.sqlNameStr());
  if (txDepth_ > 0) txTables_.back().last = &table;
}

void AppDatabase::beginTransaction() {
  SqlCipherConnection& conn = connection();
  ++statementCount_;
  if (txDepth_ == 0) {
    conn.execute(QStringLiteral("BEGIN"));
  } else {
    // The depth makes the name unique among open levels: the first nested call, at depth 1, opens
    // cw_sp_1.
    conn.execute(QStringLiteral("SAVEPOINT cw_sp_%1").arg(txDepth_));
  }
  // Raised only after the statement succeeded, so a failed BEGIN leaves no level behind;
  // transaction() makes this call outside its try block.
  ++txDepth_;
  txTables_.emplace_back();
}

void AppDatabase::commitTransaction() {
  SqlCipherConnection& conn = executor_->connection();
  ++statementCount_;
  if (txDepth_ == 1) {
    try {
      conn.execute(QStringLiteral("COMMIT"));
    } catch (...) {
      // transaction() does not catch errors from the commit, so a failed COMMIT has to be rolled
      // back here.
      rollbackTransaction();
      throw;
    }
    QSet<QString> touched = std::move(txTables_.back().tables);
    txTables_.pop_back();
    // Must be 0 before the calls below, since committed() does nothing at a greater depth.
    txDepth_ = 0;
    notifier_.announce(touched);
    committed();
  } else {
    conn.execute(QStringLiteral("RELEASE cw_sp_%1").arg(txDepth_ - 1));
    QSet<QString> touched = std::move(txTables_.back().tables);
    txTables_.pop_back();
    --txDepth_;
    // The inner tables join the enclosing level and are lost with it if that level rolls back.
    txTables_.back().tables.unite(touched);
  }
}

void AppDatabase::committed() {
  // Also runs after a write statement that changed no row.
  if (follow_ && txDepth_ == 0) follow_();
}

void AppDatabase::rollbackTransaction() {
  if (txDepth_ == 0) return;
  try {
    SqlCipherConnection& conn = executor_->connection();
    ++statementCount_;
    if (txDepth_ == 1) {
      // SQLite ends the transaction by itself on some errors, such as a full disk, and a ROLLBACK
      // would then fail.
      if (conn.inTransaction()) conn.execute(QStringLiteral("ROLLBACK"));
    } else {
      // ROLLBACK TO undoes the changes but keeps the savepoint on SQLite's stack, so RELEASE must
      // follow to remove it.
      conn.execute(QStringLiteral("ROLLBACK TO cw_sp_%1").arg(txDepth_ - 1));
      conn.execute(QStringLiteral("RELEASE cw_sp_%1").arg(txDepth_ - 1));
    }
  } catch (...) {
    // The original failure is what the caller needs to see.
  }
  // The level is removed even when the SQL above failed, which keeps the depth in step with the
  // unwinding calls; its tables are never announced.
  txTables_.pop_back();
  --txDepth_;
}

}  // namespace cw
