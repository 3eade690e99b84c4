#include "core/database/sqlcipher_connection.h"

#include <QAnyStringView>
#include <QUtf8StringView>

#include <algorithm>
#include <atomic>

#include <openssl/crypto.h>
#include <sqlite3.h>

#include <QFile>
#include <QVarLengthArray>

#include "core/database/database_errors.h"
#include "core/database/exact_sum.h"
#include "core/database/owner_only_files.h"

namespace cw {

// feed_rows(...): hands each row's arguments to the running feedRows call.
struct RowFeed {
  static void step(sqlite3_context* ctx, int count, sqlite3_value** values);
};

namespace {

// Wipes a statement text that held key material.
struct ScopedWipe {
  QByteArray& bytes;
  ~ScopedWipe() {
    if (!bytes.isEmpty()) OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
  }
};

QString sqliteMessage(sqlite3* db, int rc) {
  const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return QString::fromUtf8(msg ? msg : "unknown error");
}

quint64 nextCacheEpoch() {
  static std::atomic<quint64> next{1};
  return next++;
}

// Texts up to this many UTF-16 units are bound from one buffer of the run.
constexpr qsizetype kBufferedText = 2048;

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Whether `word` stands in `sql` as a keyword (not inside a longer name,
// not as a function called with it).
bool hasKeyword(const QString& sql, QLatin1String word) {
  for (qsizetype at = sql.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
       at = sql.indexOf(word, at + 1, Qt::CaseInsensitive)) {
    const qsizetype end = at + word.size();
    if ((at > 0 && isWordChar(sql[at - 1])) || (end < sql.size() && isWordChar(sql[end]))) continue;
    qsizetype next = end;
    while (next < sql.size() && sql[next].isSpace()) ++next;
    if (next < sql.size() && sql[next] == u'(') continue;
    return true;
  }
  return false;
}

}  // namespace

QByteArray rawKeyHex(const QByteArray& rawKey) {
  static const char digits[] = "0123456789abcdef";
  QByteArray hex(rawKey.size() * 2, Qt::Uninitialized);
  for (int i = 0; i < rawKey.size(); ++i) {
    const auto b = static_cast<quint8>(rawKey[i]);
    hex[2 * i] = digits[b >> 4];
    hex[2 * i + 1] = digits[b & 0xF];
  }
  return hex;
}

QByteArray rawKeyPragma(const char* pragma, const QByteArray& hexKey) {
  QByteArray text;
  text.reserve(32 + hexKey.size());
  text.append("PRAGMA ").append(pragma).append(" = \"x'").append(hexKey).append("'\";");
  return text;
}

std::unique_ptr<SqlCipherConnection> SqlCipherConnection::open(const QString& path, const QByteArray& hexKey,
                                                               bool oneThread) {
  // An empty key would silently create a plain file.
  if (hexKey.isEmpty()) throw DatabaseError(QStringLiteral("Could not key the database"));
  return openFile(path, &hexKey, oneThread);
}

std::unique_ptr<SqlCipherConnection> SqlCipherConnection::openUnencrypted(const QString& path) {
  return openFile(path, nullptr);
}

std::unique_ptr<SqlCipherConnection> SqlCipherConnection::openFile(const QString& path, const QByteArray* hexKey,
                                                                   bool oneThread) {
  sqlite3* db = nullptr;
  const QByteArray nativePath = QFile::encodeName(path);
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | (oneThread ? SQLITE_OPEN_NOMUTEX : 0);
  int rc = sqlite3_open_v2(nativePath.constData(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    const QString msg = sqliteMessage(db, rc);
    sqlite3_close(db);
    throw DatabaseError(QStringLiteral("Could not open database: %1").arg(msg), rc);
  }
  std::unique_ptr<SqlCipherConnection> conn(new SqlCipherConnection(db));
  rc = registerExactTotal(db);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function_v2(db, "feed_rows", -1, SQLITE_UTF8, conn.get(), nullptr,
                                    &RowFeed::step, [](sqlite3_context* ctx) { sqlite3_result_null(ctx); },
                                    nullptr);
  if (rc != SQLITE_OK) throw DatabaseError(sqliteMessage(db, rc), rc);
  // Before the first journal: SQLite gives its side files the main file's mode.
  restrictToOwner(path);
  if (hexKey) {
    QByteArray pragma = rawKeyPragma("key", *hexKey);
    ScopedWipe wipe{pragma};
    rc = sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
    // The message never quotes the statement: it holds the key.
    if (rc != SQLITE_OK) throw DatabaseError(QStringLiteral("Could not key the database"), rc);
  }
  char* err = nullptr;
  rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    QString msg = QString::fromUtf8(err ? err : sqlite3_errstr(rc));
    sqlite3_free(err);
    throw DatabaseError(msg, rc);
  }
  // Every page read from disk is decrypted and checked; the default 2 MB cache
  // makes a long history decrypt the same pages on every screen read. 64 MB
  // holds years of data; sorts and temporary tables stay in memory.
  sqlite3_exec(db, "PRAGMA cache_size = -65536; PRAGMA temp_store = MEMORY;", nullptr, nullptr, nullptr);
  // A commit deletes the rollback journal; unless that deletion reaches the
  // disk, a power cut brings the journal back and the next open rolls the
  // committed change away. EXTRA syncs the folder after the deletion.
  sqlite3_exec(db, "PRAGMA synchronous = EXTRA;", nullptr, nullptr, nullptr);
  return conn;
}

SqlCipherConnection::SqlCipherConnection(sqlite3* db) : db_(db) {
  static std::atomic<quint64> nextSerial{1};
  serial_ = nextSerial++;
  cacheEpoch_ = nextCacheEpoch();
  // Read transactions end without either hook.
  sqlite3_commit_hook(
      db_,
      [](void* self) {
        ++static_cast<SqlCipherConnection*>(self)->ended_;
        return 0;
      },
      this);
  sqlite3_rollback_hook(
      db_, [](void* self) { ++static_cast<SqlCipherConnection*>(self)->ended_; }, this);
}

SqlCipherConnection::~SqlCipherConnection() { close(); }

void SqlCipherConnection::trackRowChanges(const QStringList& tables) {
  if (!db_) throw DatabaseClosedError();
  tracked_ = tables;
  trackedNames_.clear();
  for (const QString& t : tables) trackedNames_.push_back(t.toUtf8());
  changes_ = RowChanges{};
  changes_.rows.resize(trackedNames_.size());
  noted_.assign(trackedNames_.size(), 0);
  ++tracking_;
  trackedSinceOpen_ = !ranStatement_;
  sqlite3_update_hook(db_, &SqlCipherConnection::noteRowChange, this);
  sqlite3_set_authorizer(db_, &SqlCipherConnection::authorize, this);
  // The authorizer takes effect as statements are prepared again.
  dropCachedStatements();
}

void SqlCipherConnection::dropCachedStatements() {
  for (auto& [sql, cached] : cache_) sqlite3_finalize(cached.stmt);
  cache_.clear();
  lru_.clear();
  cacheEpoch_ = nextCacheEpoch();
}

void SqlCipherConnection::noteUnreported() {
  changes_.unreported = true;
  ++unreported_;
}

std::optional<SqlCipherConnection::ChangeCount> SqlCipherConnection::changesTo(const QStringList& tables) const {
  ChangeCount count{serial_, tracking_, unreported_};
  for (const QString& table : tables) {
    const auto at = std::find(tracked_.begin(), tracked_.end(), table);
    if (at == tracked_.end()) return std::nullopt;
    count.changes += noted_[static_cast<size_t>(at - tracked_.begin())];
  }
  return count;
}

SqlCipherConnection::RowChanges SqlCipherConnection::takeRowChanges() {
  RowChanges out = std::move(changes_);
  changes_ = RowChanges{};
  changes_.rows.resize(trackedNames_.size());
  return out;
}

// REPLACE conflict resolution deletes the rows in the way without the update
// hook seeing them; VACUUM may number every row anew.
bool SqlCipherConnection::mayChangeUnreported(const QString& sql) const {
  return (writesTracked_ && hasKeyword(sql, QLatin1String("replace"))) || hasKeyword(sql, QLatin1String("vacuum"));
}

int SqlCipherConnection::trackedIndex(const char* table) const {
  if (!table) return -1;
  for (size_t i = 0; i < trackedNames_.size(); ++i)
    if (qstrcmp(trackedNames_[i].constData(), table) == 0) return static_cast<int>(i);
  return -1;
}

void SqlCipherConnection::noteRowChange(void* self, int, const char* database, const char* table, long long rowid) {
  auto* conn = static_cast<SqlCipherConnection*>(self);
  if (qstrcmp(database, "main") != 0) return;
  const int i = conn->trackedIndex(table);
  if (i < 0) return;
  ++conn->noted_[static_cast<size_t>(i)];
  try {
    conn->changes_.rows[static_cast<size_t>(i)].insert(rowid);
  } catch (const std::bad_alloc&) {
    conn->noteUnreported();
  }
}

int SqlCipherConnection::authorize(void* self, int action, const char* a, const char* b, const char* database,
                                   const char*) {
  auto* conn = static_cast<SqlCipherConnection*>(self);
  switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
      if ((!database || qstrcmp(database, "main") == 0) && conn->trackedIndex(a) >= 0) conn->writesTracked_ = true;
      break;
    case SQLITE_DELETE:
      // Ignoring the authorization of a DELETE only turns off the shortcut
      // that empties a table without visiting its rows.
      if ((!database || qstrcmp(database, "main") == 0) && conn->trackedIndex(a) >= 0) return SQLITE_IGNORE;
      break;
    case SQLITE_DROP_TABLE:
      if ((!database || qstrcmp(database, "main") == 0) && conn->trackedIndex(a) >= 0) conn->noteUnreported();
      break;
    case SQLITE_ALTER_TABLE:
      if ((!a || qstrcmp(a, "main") == 0) && conn->trackedIndex(b) >= 0) conn->noteUnreported();
      break;
    default:
      break;
  }
  return SQLITE_OK;
}

qint64 SqlCipherConnection::dataVersion() {
  if (!db_) throw DatabaseClosedError();
  ranStatement_ = true;
  // Asked before nearly every balance: kept prepared, apart from the cache.
  if (!dataVersion_) {
    const int rc = sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &dataVersion_, nullptr);
    if (rc != SQLITE_OK) fail(QStringLiteral("PRAGMA data_version"), rc);
  }
  const int rc = sqlite3_step(dataVersion_);
  const qint64 version = rc == SQLITE_ROW ? sqlite3_column_int64(dataVersion_, 0) : 0;
  sqlite3_reset(dataVersion_);
  if (rc != SQLITE_ROW) fail(QStringLiteral("PRAGMA data_version"), rc);
  return version;
}

std::optional<SqlCipherConnection::FileMark> SqlCipherConnection::storedChangeCounter() const {
  if (!db_) throw DatabaseClosedError();
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
    return std::nullopt;
  FileMark mark{};
  const int rc = file->pMethods->xRead(file, mark.data(), int(mark.size()), 24);
  // A file shorter than its header reads as zeros (an empty file, before its first commit).
  if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return std::nullopt;
  return mark;
}

void SqlCipherConnection::close() {
  if (!db_) return;
  dropCachedStatements();
  sqlite3_finalize(dataVersion_);
  dataVersion_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqlCipherConnection::fail(const QString& context, int rc) const {
  Q_UNUSED(context);
  throw DatabaseError(sqliteMessage(db_, rc), rc);
}

// One use of a prepared statement, from binding to the end of its rows.
class SqlCipherConnection::StatementRun {
 public:
  explicit StatementRun(sqlite3_stmt* statement) : stmt(statement) {}
  ~StatementRun() {
    // A run left half-way (an exception) ends here; every other way out
    // has reset it already, so the next use need not.
    if (sqlite3_stmt_busy(stmt)) sqlite3_reset(stmt);
    // SQLite read the texts and bytes in place: it must not keep pointing
    // at them once they are gone.
    if (boundInPlace) sqlite3_clear_bindings(stmt);
  }
  StatementRun(const StatementRun&) = delete;
  StatementRun& operator=(const StatementRun&) = delete;

  sqlite3_stmt* const stmt;
  // Short ASCII texts, side by side; sized once before the first is bound.
  QVarLengthArray<char, 1024> ascii;
  // Any other text's UTF-8 bytes.
  QVarLengthArray<QByteArray, 2> utf8;
  bool boundInPlace = false;
};

sqlite3_stmt* SqlCipherConnection::prepare(const QString& sql, StatementSlot* slot) {
  if (!db_) throw DatabaseClosedError();
  ranStatement_ = true;
  CachedStatement* hit = nullptr;
  if (slot && slot->cached && slot->epoch == cacheEpoch_) {
    hit = static_cast<CachedStatement*>(const_cast<void*>(slot->cached));
  } else if (auto it = cache_.find(sql); it != cache_.end()) {
    hit = &it->second;
  }
  if (hit) {
    if (hit->unreportedWrites) noteUnreported();
    lru_.splice(lru_.begin(), lru_, hit->lru);
    // Every run resets its statement at its end (StatementRun); one still
    // running here is an outer run of the same text.
    if (sqlite3_stmt_busy(hit->stmt)) sqlite3_reset(hit->stmt);
    // What the last use bound is cleared by bindAll, and only where this use
    // binds fewer.
    if (slot) *slot = {hit, cacheEpoch_};
    return hit->stmt;
  }
  const QByteArray utf8 = sql.toUtf8();
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  writesTracked_ = false;
  int rc = sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &stmt, &tail);
  if (rc != SQLITE_OK) fail(sql, rc);
  if (!stmt) throw DatabaseError(QStringLiteral("Empty statement"));
  if (cache_.size() >= kCacheSize) {
    const QString& oldest = lru_.back();
    auto old = cache_.find(oldest);
    sqlite3_finalize(old->second.stmt);
    cache_.erase(old);
    lru_.pop_back();
    cacheEpoch_ = nextCacheEpoch();
  }
  lru_.push_front(sql);
  const bool unreported = !trackedNames_.empty() && mayChangeUnreported(sql);
  if (unreported) noteUnreported();
  auto added = cache_.emplace(sql, CachedStatement{stmt, lru_.begin(), unreported}).first;
  if (slot) *slot = {&added->second, cacheEpoch_};
  return stmt;
}

// Texts and bytes are bound without a copy (SQLITE_STATIC): the values
// and the run's buffers outlive the run, whose end clears the bindings.
void SqlCipherConnection::bindAll(StatementRun& run, SqlParamRange params) {
  sqlite3_stmt* stmt = run.stmt;
  const int expected = sqlite3_bind_parameter_count(stmt);
  if (static_cast<int>(params.size()) > expected)
    throw DatabaseError(QStringLiteral("Too many parameters: %1 given, %2 expected").arg(params.size()).arg(expected));
  if (static_cast<int>(params.size()) < expected) sqlite3_clear_bindings(stmt);
  qsizetype buffered = 0;
  for (size_t i = 0; i < params.size(); ++i)
    if (const SqlValue& v = params[i]; v.isText() && v.text().size() <= kBufferedText) buffered += v.text().size();
  // Never grows again: the texts bound from it stay where they are.
  run.ascii.resize(buffered);
  qsizetype used = 0;
  for (int i = 0; i < static_cast<int>(params.size()); ++i) {
    const SqlValue& v = params[static_cast<size_t>(i)];
    int rc = SQLITE_OK;
    switch (v.raw().index()) {
      case 0: rc = sqlite3_bind_null(stmt, i + 1); break;
      case 1: rc = sqlite3_bind_int64(stmt, i + 1, v.integer()); break;
      case 2: rc = sqlite3_bind_double(stmt, i + 1, v.real()); break;
      case 3: {
        const QStringView text(v.text());
        const char* bytes = nullptr;
        qsizetype size = text.size();
        if (size <= kBufferedText) {
          // ASCII is its own UTF-8: narrowed in one pass; anything else is
          // converted as before.
          char* out = run.ascii.data() + used;
          const char16_t* in = text.utf16();
          char16_t seen = 0;
          for (qsizetype k = 0; k < size; ++k) {
            seen |= in[k];
            out[k] = static_cast<char>(in[k]);
          }
          if (seen < 0x80) {
            bytes = out;
            used += size;
          }
        }
        if (!bytes) {
          run.utf8.append(text.toUtf8());
          bytes = run.utf8.back().constData();
          size = run.utf8.back().size();
        }
        run.boundInPlace = true;
        rc = sqlite3_bind_text(stmt, i + 1, bytes, static_cast<int>(size), SQLITE_STATIC);
        break;
      }
      default: {
        const QByteArray& b = v.blob();
        run.boundInPlace = true;
        rc = sqlite3_bind_blob(stmt, i + 1, b.constData(), static_cast<int>(b.size()), SQLITE_STATIC);
        break;
      }
    }
    if (rc != SQLITE_OK) fail(QString(), rc);
  }
}

int SqlCipherConnection::execute(const QString& sql, const SqlParams& params) {
  return executeOn(prepare(sql), sql, params);
}

int SqlCipherConnection::execute(const QString& sql, SqlParamRange params, StatementSlot& slot) {
  return executeOn(prepare(sql, &slot), sql, params);
}

int SqlCipherConnection::executeOn(sqlite3_stmt* stmt, const QString& sql, SqlParamRange params) {
  StatementRun run(stmt);
  bindAll(run, params);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) {
    sqlite3_reset(stmt);
    fail(sql, rc);
  }
  sqlite3_reset(stmt);
  return sqlite3_changes(db_);
}

namespace {
sqlite3_value* valueOf(void* v) { return static_cast<sqlite3_value*>(v); }
}  // namespace

bool FedRow::isNull(int i) const { return sqlite3_value_type(valueOf(values_[i])) == SQLITE_NULL; }
qint64 FedRow::integer(int i) const { return sqlite3_value_int64(valueOf(values_[i])); }
double FedRow::real(int i) const { return sqlite3_value_double(valueOf(values_[i])); }
QByteArrayView FedRow::utf8(int i) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(valueOf(values_[i])));
  if (!text) return {};
  return QByteArrayView(text, sqlite3_value_bytes(valueOf(values_[i])));
}

SqlSum::Number SqlSum::numberOf(const FedRow& row, int i) {
  sqlite3_value* v = valueOf(row.value(i));
  // The numeric type first, as SUM asks it (a number's text becomes the number).
  switch (sqlite3_value_numeric_type(v)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return {Number::Kind::integer, sqlite3_value_int64(v), 0.0};
    default: return {Number::Kind::real, 0, sqlite3_value_double(v)};
  }
}

void SqlSum::add(const Number& x) {
  if (x.kind == Number::Kind::null) return;
  ++count_;
  if (x.kind == Number::Kind::integer) {
    real_ += double(x.integer);
    if (!approximate_ && !overflow_ && __builtin_add_overflow(integer_, x.integer, &integer_)) overflow_ = true;
  } else {
    real_ += x.real;
    approximate_ = true;
  }
}

std::optional<double> SqlSum::value() const {
  if (count_ == 0) return std::nullopt;
  if (overflow_) throw DatabaseError(QStringLiteral("integer overflow"), SQLITE_ERROR);
  return approximate_ ? real_ : double(integer_);
}

void RowFeed::step(sqlite3_context* ctx, int count, sqlite3_value** values) {
  auto* self = static_cast<SqlCipherConnection*>(sqlite3_user_data(ctx));
  if (!self->feed_) {
    sqlite3_result_error(ctx, "feed_rows outside a feed", -1);
    return;
  }
  try {
    (*self->feed_)(FedRow(count, reinterpret_cast<void**>(values)));
  } catch (...) {
    // Nothing may unwind through the engine: the error ends the statement
    // and is thrown again once it has.
    self->feedError_ = std::current_exception();
    self->feed_ = nullptr;
    sqlite3_result_error(ctx, "feed_rows: the row was refused", -1);
  }
}

void SqlCipherConnection::feedRows(const QString& sql, const SqlParams& params,
                                   const std::function<void(const FedRow&)>& onRow) {
  sqlite3_stmt* stmt = prepare(sql);
  StatementRun run(stmt);
  bindAll(run, params);
  // A feed inside a row of another gives the outer one back its own.
  const auto* outerFeed = std::exchange(feed_, &onRow);
  std::exception_ptr outerError = std::exchange(feedError_, nullptr);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  feed_ = outerFeed;
  if (std::exception_ptr error = std::exchange(feedError_, outerError)) {
    sqlite3_reset(stmt);
    std::rethrow_exception(error);
  }
  if (rc != SQLITE_DONE) {
    sqlite3_reset(stmt);
    fail(sql, rc);
  }
  sqlite3_reset(stmt);
}

int RowCursor::columnCount() const { return sqlite3_column_count(stmt_); }
QString RowCursor::columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(stmt_, i)); }
bool RowCursor::isNull(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }
int RowCursor::storedType(int i) const { return sqlite3_column_type(stmt_, i); }
qint64 RowCursor::integer(int i) const { return sqlite3_column_int64(stmt_, i); }
double RowCursor::real(int i) const { return sqlite3_column_double(stmt_, i); }
QString RowCursor::text(int i) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
  return QString::fromUtf8(p, sqlite3_column_bytes(stmt_, i));
}
QString RowCursor::text(int i, QString& previous) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
  const QUtf8StringView bytes(p, sqlite3_column_bytes(stmt_, i));
  if (!QAnyStringView::equal(previous, bytes)) previous = QString::fromUtf8(bytes.data(), bytes.size());
  return previous;
}
QByteArrayView RowCursor::utf8(int i) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
  return p ? QByteArrayView(p, sqlite3_column_bytes(stmt_, i)) : QByteArrayView();
}
QByteArray RowCursor::blob(int i) const {
  const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
  return QByteArray(p, sqlite3_column_bytes(stmt_, i));
}
SqlValue RowCursor::value(int i) const {
  switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER: return SqlValue(integer(i));
    case SQLITE_FLOAT: return SqlValue(real(i));
    case SQLITE_TEXT: return SqlValue(text(i));
    case SQLITE_BLOB: return SqlValue(blob(i));
    default: return SqlValue();
  }
}

void SqlCipherConnection::forEachRow(const QString& sql, const SqlParams& params,
                                     const std::function<void(const RowCursor&)>& onRow) {
  forEachRowWhile(sql, params, [&onRow](const RowCursor& c) {
    onRow(c);
    return true;
  });
}

void SqlCipherConnection::forEachRowWhile(const QString& sql, const SqlParams& params,
                                          const std::function<bool(const RowCursor&)>& onRow) {
  sqlite3_stmt* stmt = prepare(sql);
  StatementRun run(stmt);
  bindAll(run, params);
  RowCursor cursor(stmt);
  int rc;
  try {
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
      if (!onRow(cursor)) {
        rc = SQLITE_DONE;
        break;
      }
  } catch (...) {
    sqlite3_reset(stmt);
    throw;
  }
  if (rc != SQLITE_DONE) {
    sqlite3_reset(stmt);
    fail(sql, rc);
  }
  sqlite3_reset(stmt);
}

QueryRows SqlCipherConnection::query(const QString& sql, const SqlParams& params) {
  sqlite3_stmt* stmt = prepare(sql);
  StatementRun run(stmt);
  bindAll(run, params);
  const int n = sqlite3_column_count(stmt);
  QStringList names;
  names.reserve(n);
  for (int i = 0; i < n; ++i) names << QString::fromUtf8(sqlite3_column_name(stmt, i));
  auto columns = std::make_shared<const ResultColumns>(std::move(names));
  QueryRows rows;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::vector<SqlValue> values;
    values.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER: values.emplace_back(static_cast<qint64>(sqlite3_column_int64(stmt, i))); break;
        case SQLITE_FLOAT: values.emplace_back(sqlite3_column_double(stmt, i)); break;
        case SQLITE_TEXT: {
          const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
          values.emplace_back(QString::fromUtf8(p, sqlite3_column_bytes(stmt, i)));
          break;
        }
        case SQLITE_BLOB: {
          const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, i));
          values.emplace_back(QByteArray(p, sqlite3_column_bytes(stmt, i)));
          break;
        }
        default: values.emplace_back(); break;
      }
    }
    rows.emplace_back(columns, std::move(values));
  }
  if (rc != SQLITE_DONE) {
    sqlite3_reset(stmt);
    fail(sql, rc);
  }
  sqlite3_reset(stmt);
  return rows;
}

void SqlCipherConnection::executeScript(const QString& sql) {
  if (!db_) throw DatabaseClosedError();
  ranStatement_ = true;
  char* err = nullptr;
  const QByteArray utf8 = sql.toUtf8();
  writesTracked_ = false;
  int rc = sqlite3_exec(db_, utf8.constData(), nullptr, nullptr, &err);
  if (!trackedNames_.empty() && mayChangeUnreported(sql)) noteUnreported();
  if (rc != SQLITE_OK) {
    QString msg = QString::fromUtf8(err ? err : sqlite3_errstr(rc));
    sqlite3_free(err);
    throw DatabaseError(msg, rc);
  }
}

void SqlCipherConnection::rekey(const QByteArray& hexKey) {
  if (!db_) throw DatabaseClosedError();
  QByteArray pragma = rawKeyPragma("rekey", hexKey);
  ScopedWipe wipe{pragma};
  // The re-key rewrites every page without firing the commit or rollback
  // hook: it counts as a write, before and after, so a copy of the file
  // taken across it is never taken for unchanged.
  ++ended_;
  int rc = sqlite3_exec(db_, pragma.constData(), nullptr, nullptr, nullptr);
  ++ended_;
  if (rc != SQLITE_OK) throw DatabaseError(QStringLiteral("Could not change the database key"), rc);
}

qint64 SqlCipherConnection::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

bool SqlCipherConnection::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

}  // namespace cw
