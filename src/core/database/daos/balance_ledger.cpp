#include "core/database/daos/balance_ledger.h"

#include <QFile>
#include <algorithm>
#include <bit>
#include <filesystem>
#include <set>

#include "core/database/app_database.h"
#include "core/database/balance_rule.h"
#include "core/database/daos/balance_dao.h"

namespace cw {

namespace ledger {

namespace {

constexpr quint8 kFirst = 1;       // in the table's first series
constexpr quint8 kSecond = 2;      // in its transfer series
constexpr quint8 kDated = 4;       // counts when dated inside the window
constexpr quint8 kPending = 8;     // counts when dated outside it
constexpr quint8 kIrregular = 16;  // its date is not an integer: not placed
constexpr quint8 kRegular = 32;    // as read: the date is an integer
constexpr size_t kKeptStarts = 4;

// A row to take away that the ledger does not hold.
struct OutOfStep {};

bool sameBits(double a, double b) { return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b); }

quint64 seriesKey(int account, int card) {
  return (quint64(static_cast<quint32>(account)) << 32) | static_cast<quint32>(card);
}
int accountOf(quint64 key) { return static_cast<int>(static_cast<quint32>(key >> 32)); }
int cardOf(quint64 key) { return static_cast<int>(static_cast<quint32>(key)); }

// What each table's rows are for the balances, in the columns rowid,
// account, card, date, amount, flags and when the row was recorded. The
// flags: in the first series, in the second, counts when dated inside the
// window, counts when dated outside it (a NULL condition is false, as in
// WHERE), its date is an integer. Only rows that count somewhere are read;
// the conditions are the balance rule's own text.
struct Source {
  const char* table;
  QString columns;
  QString where;
  // The column the windows are dated by; none for rows that count whatever
  // their date.
  const char* date = nullptr;
  // The columns of the posted rows' read, when cheaper than `columns`.
  QString postedColumns;
  // Whether some of its rows count before they post (those are held
  // whatever their date).
  bool pending = true;
};

// The flags in one column: reading a column costs more than adding them.
QString columnsSql(const char* account, const char* card, const char* date, const char* amount, const QString& first,
                   const QString& second, const QString& dated, const QString& pending, const QString& recorded) {
  return QStringLiteral(
             "rowid, %1, %2, %3, %4, ((%5) IS 1) + 2 * ((%6) IS 1) + 4 * ((%7) IS 1) + 8 * ((%8) IS 1) + "
             "32 * (typeof(%3) = 'integer'), %9")
      .arg(QLatin1String(account), QLatin1String(card), QLatin1String(date), QLatin1String(amount), first, second,
           dated, pending, recorded);
}

QString columnsSql(const char* account, const char* card, const char* date, const char* amount, const QString& first,
                   const QString& second, sql::BalanceRow row) {
  return columnsSql(account, card, date, amount, first, second, sql::balanceDatedSql(row), sql::balancePendingSql(row),
                    sql::balanceRecordedSql(row));
}

// The expenses a balance counts: not a card payment's bank side, nor money
// from outside the accounts.
QString expensesFirst() {
  return QStringLiteral("cc_payment_id IS NULL AND NOT ") + sql::balanceOutsideSql(sql::BalanceRow::expense);
}

const Source& sourceOf(Table t) {
  using sql::BalanceRow;
  static const std::array<Source, tableCount> sources{{
      {"expenses",
       columnsSql("bank_account_id", "NULL", "date", "amount", expensesFirst(),
                  QStringLiteral("transfer_id IS NOT NULL"), BalanceRow::expense),
       QStringLiteral("+is_hidden = 0"), "date",
       // The posted rows' read takes no pending flag nor recorded time.
       // "+is_hidden" keeps the planner off the index on is_hidden, which
       // visits every row in the table.
       columnsSql("bank_account_id", "NULL", "date", "amount", expensesFirst(),
                  QStringLiteral("transfer_id IS NOT NULL"), sql::balanceDatedSql(BalanceRow::expense),
                  QStringLiteral("0"), QStringLiteral("0"))},
      // No paycheck counts before it posts, so none needs its recorded time.
      {"income_periods",
       columnsSql("bank_account_id", "NULL", "pay_date", "net", QStringLiteral("1"), QStringLiteral("0"),
                  sql::balanceDatedSql(BalanceRow::paycheck), sql::balancePendingSql(BalanceRow::paycheck),
                  QStringLiteral("0")),
       QStringLiteral("+is_hidden = 0"), "pay_date", {}, false},
      {"money_received",
       columnsSql("bank_account_id", "NULL", "received_date", "amount",
                  QStringLiteral("NOT ") + sql::balanceOutsideSql(BalanceRow::moneyReceived),
                  QStringLiteral("transfer_id IS NOT NULL"), BalanceRow::moneyReceived),
       QStringLiteral("is_hidden = 0"), "received_date"},
      {"cc_payments",
       columnsSql("source_bank_account_id", "card_id", "payment_date", "amount", QStringLiteral("1"),
                  QStringLiteral("0"), BalanceRow::cardPayment),
       QStringLiteral("is_hidden = 0"), "payment_date"},
      // Open charges count whatever their date, each for what is still open on it.
      {"cc_charges",
       QStringLiteral("rowid, NULL, card_id, 0, amount - COALESCE(paid_amount, 0.0), %1, 0")
           .arg(kFirst | kDated | kRegular),
       QStringLiteral("is_hidden = 0 AND status IN ('pending', 'billed')"), nullptr, {}, false},
  }};
  return sources[t];
}

}  // namespace

void DatedRows::add(qint64 date, double amount) {
  const auto at = std::upper_bound(rows_.begin(), rows_.end(), date,
                                   [](qint64 d, const std::pair<qint64, double>& r) { return d < r.first; });
  rows_.insert(at, {date, amount});
  total_.add(amount);
  for (auto& [lo, sum] : below_)
    if (date < lo) sum.add(amount);
}

bool DatedRows::remove(qint64 date, double amount) {
  auto it = std::lower_bound(rows_.begin(), rows_.end(), date,
                             [](const std::pair<qint64, double>& r, qint64 d) { return r.first < d; });
  for (; it != rows_.end() && it->first == date; ++it) {
    if (!sameBits(it->second, amount)) continue;
    rows_.erase(it);
    total_.remove(amount);
    for (auto& [lo, sum] : below_)
      if (date < lo) sum.remove(amount);
    return true;
  }
  return false;
}

const ExactSum& DatedRows::below(qint64 lo) const {
  for (auto& kept : below_)
    if (kept.first == lo) return kept.second;
  const auto split = std::lower_bound(rows_.begin(), rows_.end(), lo,
                                      [](const std::pair<qint64, double>& r, qint64 d) { return r.first < d; });
  ExactSum sum;
  // Whichever side of the start holds fewer rows is added up.
  if (split - rows_.begin() <= rows_.end() - split) {
    for (auto it = rows_.begin(); it != split; ++it) sum.add(it->second);
  } else {
    sum = total_;
    for (auto it = split; it != rows_.end(); ++it) sum.remove(it->second);
  }
  if (below_.size() >= kKeptStarts) below_.erase(below_.begin());
  below_.emplace_back(lo, std::move(sum));
  return below_.back().second;
}

ExactSum DatedRows::within(qint64 lo, std::optional<qint64> hi) const {
  if (rows_.empty() || (hi && *hi < lo)) return {};
  ExactSum sum = total_;
  sum.remove(below(lo));
  if (hi)
    for (auto it = rows_.rbegin(); it != rows_.rend() && it->first > *hi; ++it) sum.remove(it->second);
  return sum;
}

bool Pending::operator==(const Pending& o) const {
  return date == o.date && recorded == o.recorded && sameBits(amount, o.amount) && dated == o.dated;
}

const ExactSum& Series::window(qint64 lo, std::optional<qint64> hi, std::optional<qint64> recorded) const {
  for (const Kept& k : kept_)
    if (k.lo == lo && k.hi == hi && k.recorded == recorded) return k.sum;
  if (kept_.size() >= kKeptStarts) kept_.erase(kept_.begin());
  kept_.push_back({lo, hi, recorded, sumOf(lo, hi, recorded)});
  return kept_.back().sum;
}

ExactSum Series::sumOf(qint64 lo, std::optional<qint64> hi, std::optional<qint64> recorded) const {
  ExactSum sum = always;
  // Posted rows from when the snapshot was recorded, when that came within
  // the day before (balance_rule).
  if (!inside.empty()) sum.add(inside.within(sql::windowOpensAt(lo, recorded), hi));
  // Not yet posted, whatever the date: recorded no earlier than the
  // snapshot, or dated from the start of one recorded after its own date.
  for (const Pending& p : pending)
    if (recorded && (p.recorded >= *recorded || (p.dated && p.date >= lo && *recorded > lo))) sum.add(p.amount);
  return sum;
}

FileStamp FileStamp::of(const QString& path) {
  std::error_code error;
  const std::filesystem::path file(QFile::encodeName(path).toStdString());
  const auto size = std::filesystem::file_size(file, error);
  if (error) return {path, -1, 0};
  const auto modified = std::filesystem::last_write_time(file, error);
  if (error) return {path, -1, 0};
  return {path, static_cast<qint64>(size), static_cast<qint64>(modified.time_since_epoch().count())};
}

int Rows::key(const QString& id) {
  const auto it = keys.constFind(id);
  if (it != keys.constEnd()) return *it;
  const int k = static_cast<int>(keys.size());
  keys.insert(id, k);
  ids.append(id);
  return k;
}

int Rows::key(QByteArrayView utf8) {
  if (utf8.isNull()) return -1;
  // Rows come in runs of one account: the last few ids answer most of them.
  for (const auto& [bytes, k] : recent)
    if (bytes == utf8) return k;
  const int k = key(QString::fromUtf8(utf8));
  if (recent.size() >= 8) recent.erase(recent.begin());
  recent.emplace_back(utf8.toByteArray(), k);
  return k;
}

int Rows::find(const QString& id) const { return keys.value(id, -2); }

void Rows::place(Table t, const Entry& e, int sign) {
  TableRows& rows = tables[t];
  if (e.flags & kIrregular) {
    rows.irregular += sign;
    return;
  }
  if ((e.flags & kSecond) && !(e.flags & kFirst)) rows.secondOnly += sign;
  const bool dated = e.flags & kDated;
  const bool pending = e.flags & kPending;
  for (const quint8 set : {kFirst, kSecond}) {
    if (!(e.flags & set)) continue;
    auto [at, made] = (set == kFirst ? rows.first : rows.second).try_emplace(seriesKey(e.account, e.card));
    if (made && set == kFirst && e.card >= 0) rows.cardsOf[e.account].push_back(e.card);
    Series& s = at->second;
    s.changed();
    if (t == charges) {
      if (sign > 0)
        s.always.add(e.amount);
      else
        s.always.remove(e.amount);
    } else if (pending) {
      const Pending p{e.date, e.recorded, e.amount, dated};
      if (sign > 0) {
        s.pending.push_back(p);
      } else {
        const auto it = std::find(s.pending.begin(), s.pending.end(), p);
        if (it == s.pending.end()) throw OutOfStep{};
        s.pending.erase(it);
      }
    } else {
      if (sign > 0)
        s.inside.add(e.date, e.amount);
      else if (!s.inside.remove(e.date, e.amount))
        throw OutOfStep{};
    }
  }
}

namespace {

// A row as read, its flags as the statement gave them.
Entry readEntry(Rows& rows, const RowCursor& c) {
  Entry e;
  e.rowid = c.integer(0);
  e.flags = static_cast<quint8>(c.integer(5));
  // The part of the rows not yet posted reads nothing else.
  e.recorded = c.integer(6);
  if (!(e.flags & (kFirst | kSecond)) || !(e.flags & (kDated | kPending))) return e;
  e.account = rows.key(c.utf8(1));
  e.card = rows.key(c.utf8(2));
  e.date = c.integer(3);
  e.amount = c.real(4);
  return e;
}

// Flags as the ledger keeps them: none for a row that counts nowhere.
quint8 keptFlags(quint8 read) {
  quint8 kept = read & (kFirst | kSecond);
  if (!kept || !(read & (kDated | kPending))) return 0;
  kept |= read & (kDated | kPending);
  if (!(read & kRegular)) kept |= kIrregular;
  return kept;
}

Entry entryOf(Rows& rows, const RowCursor& c) {
  Entry e = readEntry(rows, c);
  e.flags = keptFlags(e.flags);
  return e;
}

QString selectSql(Table t, const QString& extra = {}) {
  const Source& s = sourceOf(t);
  return QString() + QStringLiteral("SELECT ") + s.columns + QStringLiteral(" FROM ") + QLatin1String(s.table) +
         QStringLiteral(" WHERE ") + s.where + extra;
}

QString pendingCondition(Table t) {
  switch (t) {
    case expenses: return sql::balancePendingSql(sql::BalanceRow::expense);
    case received: return sql::balancePendingSql(sql::BalanceRow::moneyReceived);
    case payments: return sql::balancePendingSql(sql::BalanceRow::cardPayment);
    default: return QStringLiteral("0");
  }
}

}  // namespace

// The rows of `t` that count somewhere, by rowid: those dated in [from,
// until) (every date from kAllDates, none bounded above without `until`),
// and with `pending` every row not yet posted whatever its date. A row read
// by both statements has its flags together, its values from either (they
// read the same values).
std::vector<Entry> Rows::read(SqlCipherConnection& conn, Table t, qint64 from, std::optional<qint64> until,
                              bool pending) {
  const Source& source = sourceOf(t);
  std::vector<Entry> read;
  const auto take = [&](const QString& sql, const SqlParams& params) {
    conn.forEachRow(sql, params, [&](const RowCursor& c) {
      Entry e = readEntry(*this, c);
      if (e.flags & ~kRegular) read.push_back(e);
    });
  };
  const QString table = QLatin1String(source.table);
  if (!source.date) {
    take(selectSql(t), {});
  } else {
    const QString date = QLatin1String(source.date);
    QString posted = QStringLiteral("SELECT ") + (source.postedColumns.isEmpty() ? source.columns : source.postedColumns) +
                     QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + source.where;
    SqlParams params;
    if (from != kAllDates) {
      posted += QStringLiteral(" AND ") + date + QStringLiteral(" >= ?1");
      params.push_back(from);
    }
    if (until) {
      posted += QStringLiteral(" AND ") + date + QStringLiteral(" < ?") + QString::number(params.size() + 1);
      params.push_back(*until);
    }
    take(posted, params);
    if (pending && source.pending)
      take(selectSql(t, QStringLiteral(" AND (") + pendingCondition(t) + u')'), {});
  }
  // Merged in place: a second array of the longest table's rows would raise
  // the peak memory.
  std::sort(read.begin(), read.end(), [](const Entry& a, const Entry& b) { return a.rowid < b.rowid; });
  size_t kept = 0;
  for (size_t i = 0; i < read.size();) {
    Entry e = read[i];
    quint8 flags = 0;
    qint64 recorded = 0;
    for (; i < read.size() && read[i].rowid == e.rowid; ++i) {
      flags |= read[i].flags;
      recorded = std::max(recorded, read[i].recorded);  // only the read of rows not yet posted takes it
      if (read[i].flags & (kFirst | kSecond)) e = read[i];
    }
    e.flags = keptFlags(flags);
    e.recorded = recorded;
    if (e.flags) read[kept++] = e;
  }
  read.resize(kept);
  return read;
}

void Rows::loadTable(SqlCipherConnection& conn, Table t, qint64 from) {
  std::vector<Entry> entries = read(conn, t, from, std::nullopt, true);
  // Kept for the session: without the room the array grew into.
  entries.shrink_to_fit();
  TableRows fresh;
  tables[t] = std::move(fresh);
  for (const Entry& e : entries) place(t, e, 1);
  tables[t].entries = std::move(entries);
  tables[t].from = sourceOf(t).date ? from : kAllDates;
  tables[t].loaded = true;
}

void Rows::extend(SqlCipherConnection& conn, Table t, qint64 from) {
  TableRows& rows = tables[t];
  if (!sourceOf(t).date || from >= rows.from) return;
  // The rows not yet posted are held already, and so is every row a write
  // touched (read again as it stands).
  std::vector<Entry> more =
      read(conn, t, from, rows.from == kNoDates ? std::nullopt : std::optional(rows.from), false);
  const auto held = [&](qint64 rowid) {
    const auto it = std::lower_bound(rows.entries.begin(), rows.entries.end(), rowid,
                                     [](const Entry& e, qint64 r) { return e.rowid < r; });
    return it != rows.entries.end() && it->rowid == rowid;
  };
  std::erase_if(more, [&](const Entry& e) { return held(e.rowid); });
  for (const Entry& e : more) place(t, e, 1);
  const auto middle = rows.entries.insert(rows.entries.end(), more.begin(), more.end());
  std::inplace_merge(rows.entries.begin(), middle, rows.entries.end(),
                     [](const Entry& a, const Entry& b) { return a.rowid < b.rowid; });
  rows.from = from;
}

void Rows::reread(SqlCipherConnection& conn, Table t, qint64 rowid) {
  static const std::array<QString, tableCount> oneRow = [] {
    std::array<QString, tableCount> sql;
    for (int i = 0; i < tableCount; ++i) sql[size_t(i)] = selectSql(Table(i), QStringLiteral(" AND rowid = ?1"));
    return sql;
  }();
  std::optional<Entry> now;
  conn.forEachRow(oneRow[t], {rowid},
                  [&](const RowCursor& c) { now = entryOf(*this, c); });
  std::vector<Entry>& entries = tables[t].entries;
  auto it =
      std::lower_bound(entries.begin(), entries.end(), rowid, [](const Entry& e, qint64 r) { return e.rowid < r; });
  const bool held = it != entries.end() && it->rowid == rowid;
  if (held && it->flags) place(t, *it, -1);
  if (now && now->flags) {
    place(t, *now, 1);
    if (held)
      *it = *now;
    else
      entries.insert(it, *now);
  } else if (held) {
    it->flags = 0;  // kept in place: erasing would move every later row
  }
}

}  // namespace ledger

using ledger::Table;

namespace {

const std::array<Table, ledger::tableCount> kTables{ledger::expenses, ledger::paychecks, ledger::received,
                                                    ledger::payments, ledger::charges};

// Above this many changed rows, a table is read again as a whole.
size_t rereadLimit(const ledger::TableRows& rows) { return 256 + rows.entries.size() / 8; }

// Where each tracked table stands in trackedTables().
constexpr size_t kAccountsRows = ledger::tableCount;
constexpr size_t kSnapshotRows = ledger::tableCount + 1;
constexpr size_t kCardRows = ledger::tableCount + 2;
constexpr size_t kInstitutionRows = ledger::tableCount + 3;
// Above this many changed accounts and snapshots, the accounts are read whole.
constexpr size_t kAccountRereadLimit = 64;

// Each bank account, hidden ones too, as the balances read it: the accounts
// list's columns (BankAccountsDao), whether it is visible and counted, and
// the name's bytes the list's ORDER BY compares. With `figures`, what its
// snapshots give it beside the list's: what the True Available Balance reads
// of them (sql::countedAnchorsSql: whether there is a visible one, the
// latest's figure, and when the last of that day's was written). Its window
// is started by that latest date (the greatest visible one, MAX() and the
// ORDER BY ordering alike) and that time.
QString accountSql(const QString& where, bool figures) {
  static const QString own = QStringLiteral(R"(a.rowid AS ledger_rowid,
  a.is_hidden = 0 AS ledger_visible,
  a.is_hidden = 0 AND a.include_in_tab = 1 AS ledger_counted,
  CAST(a.name AS BLOB) AS ledger_name)");
  static const QString ofSnapshots = QStringLiteral(R"(,
  EXISTS (SELECT 1 FROM bank_snapshots s WHERE s.account_id = a.id AND s.is_hidden = 0) AS ledger_any,
  (SELECT MAX(s.last_modified) FROM bank_snapshots s WHERE s.account_id = a.id AND s.is_hidden = 0
     AND s.snapshot_date = (SELECT t.snapshot_date FROM bank_snapshots t WHERE t.account_id = a.id AND t.is_hidden = 0
                            ORDER BY t.snapshot_date DESC, t.last_modified DESC LIMIT 1)) AS ledger_recorded)");
  return BankAccountsDao::accountsWithSnapshotsSql(figures ? own + ofSnapshots : own, where, figures);
}

// Statements read under one lock of the file: each on its own takes the
// lock and looks for a journal again, which costs more than a row.
class ReadTogether {
 public:
  explicit ReadTogether(SqlCipherConnection& conn) : conn_(conn) { conn_.execute(QStringLiteral("BEGIN")); }
  ~ReadTogether() {
    try {
      conn_.execute(QStringLiteral("COMMIT"));
    } catch (...) {
      try {
        conn_.execute(QStringLiteral("ROLLBACK"));
      } catch (...) {
        // Nothing was written: the next statement of the connection ends it.
      }
    }
  }
  ReadTogether(const ReadTogether&) = delete;
  ReadTogether& operator=(const ReadTogether&) = delete;

 private:
  SqlCipherConnection& conn_;
};

// The accounts list's order: sort_order, then the name's bytes (SQLite's
// BINARY collation). Only integers and texts compare so plainly.
bool listedBefore(qint64 orderA, const QByteArray& nameA, qint64 orderB, const QByteArray& nameB) {
  if (orderA != orderB) return orderA < orderB;
  return nameA < nameB;
}

// A window started at `lo` may take rows from the day before (a check-in
// stamped late in its day).
constexpr qint64 kDayBefore = 86'400'000;

const QString& startedAtSql() {
  static const QString text = QStringLiteral("SELECT ") +
                              sql::windowStartedAtSql(QStringLiteral("?1"), QStringLiteral("?2")) +
                              QStringLiteral(" AS recorded");
  return text;
}

}  // namespace

const QStringList& BalanceLedger::trackedTables() {
  // The institutions are the accounts list's (BankAccountsDao keeps it while they stay).
  static const QStringList t{"expenses",      "income_periods", "money_received", "cc_payments",           "cc_charges",
                             "bank_accounts", "bank_snapshots", "credit_cards",   "financial_institutions"};
  return t;
}

std::shared_ptr<ledger::Rows> BalanceLedger::preload(const QByteArray& key, const QString& path) noexcept {
  try {
    std::unique_ptr<DatabaseExecutor> executor = openEncryptedDatabaseAtPath(key, path);
    executor->useFromOneThreadOnly();
    SqlCipherConnection& conn = executor->connection();
    const QueryRows version = conn.query(QStringLiteral("PRAGMA user_version"));
    if (version.empty() || version.front().at(0).toInteger() != AppDatabase::kSchemaVersion) return nullptr;
    // Every page is read once, in order: a cache of the tables' pages would
    // only raise the process's peak memory by the tables' size.
    conn.execute(QStringLiteral("PRAGMA cache_size = -2048"));
    auto rows = std::make_shared<ledger::Rows>();
    for (Table t : kTables) rows->loadTable(conn, t);
    executor->close();
    rows->file = ledger::FileStamp::of(path);
    return rows;
  } catch (...) {
    return nullptr;  // the first read on the window's thread reads the rows itself
  }
}

void BalanceLedger::adopt(std::shared_ptr<ledger::Rows> rows) {
  preloaded_.reset();
  if (!rows || db_.executor().isOpen() || db_.executor().connectionsOpened() > 0) return;
  if (ledger::FileStamp::of(db_.executor().path()) != rows->file) return;
  // Every row written from the connection's first statement on is noted.
  db_.executor().trackRowChanges(trackedTables());
  preloaded_ = std::move(rows);
}

BalanceLedger::BalanceLedger(AppDatabase& db) : db_(db) {
  db_.followCommits([this] { follow(); });
}

BalanceLedger::~BalanceLedger() { db_.followCommits({}); }

bool BalanceLedger::sync() { return bringInStep(Step::money); }

const std::vector<BankAccountWithSnapshot>* BalanceLedger::accountsWithSnapshots() {
  return bringInStep(Step::accounts) ? &list_ : nullptr;
}

void BalanceLedger::follow() noexcept {
  try {
    (void)bringInStep(Step::follow);
  } catch (const std::exception&) {
    // What it took is dropped (bringInStep): the next read reads it again.
  }
}

void BalanceLedger::startAfresh() {
  for (ledger::TableRows& t : rows_->tables) t.loaded = false;
  accountsLoaded_ = false;
  seen_.reset();
}

bool BalanceLedger::unchangedSinceSeen(const SqlCipherConnection& conn, bool money) const {
  if (!seen_ || !accountsLoaded_ || conn.writeStamp().ended != seen_->ended) return false;
  const SqlCipherConnection::RowChanges& pending = conn.rowChanges();
  if (pending.unreported) return false;
  for (const auto& rows : pending.rows)
    if (!rows.empty()) return false;
  if (money)
    for (const ledger::TableRows& t : rows_->tables)
      if (!t.loaded) return false;
  // No commit of this connection since, nor of any other: page 1 is as it was.
  return conn.storedChangeCounter() == seen_->header;
}

bool BalanceLedger::followable(const SqlCipherConnection& conn) const {
  if (!seen_ || !accountsLoaded_ || conn.writeStamp().ended == seen_->ended) return false;
  const SqlCipherConnection::RowChanges& pending = conn.rowChanges();
  if (pending.unreported) return false;
  // A table read whole waits for the read that needs it.
  for (Table t : kTables)
    if (rows_->tables[t].loaded && size_t(t) < pending.rows.size() &&
        pending.rows[t].size() > rereadLimit(rows_->tables[t]))
      return false;
  return true;
}

bool BalanceLedger::bringInStep(Step step) {
  if (db_.inTransaction()) return false;
  SqlCipherConnection& conn = db_.connection();
  // A transaction begun by a raw statement may still roll back too.
  if (conn.inTransaction()) return false;
  const quint64 connection = conn.writeStamp().connection;
  if (connection != connection_ || conn.trackedTables() != trackedTables()) {
    // Nothing held for this connection to follow.
    if (step == Step::follow) return false;
    // A preload holds for the first connection only, tracked from its start.
    const bool preloadHolds = preloaded_ && conn.trackedTables() == trackedTables() && conn.trackedSinceOpen() &&
                              db_.executor().connectionsOpened() == 1;
    if (conn.trackedTables() != trackedTables()) db_.executor().trackRowChanges(trackedTables());
    rows_ = preloadHolds ? std::move(preloaded_) : std::make_shared<ledger::Rows>();
    preloaded_.reset();
    connection_ = connection;
    dataVersion_ = -1;
    accountsLoaded_ = false;
    seen_.reset();
  }
  const bool money = step == Step::money;
  const auto regular = [this] {
    for (const ledger::TableRows& t : rows_->tables)
      if (t.irregular > 0) return false;
    return true;
  };
  if (step == Step::follow) {
    if (!followable(conn)) return false;
  } else if (unchangedSinceSeen(conn, money)) {
    return !money || regular();
  }
  ++fileLooks_;
  // The lock first: a file another connection holds leaves the changes for
  // the next read.
  ReadTogether together(conn);
  // Commits of other connections to the file are not noted row by row.
  const qint64 version = conn.dataVersion();
  const std::optional<SqlCipherConnection::FileMark> header = conn.storedChangeCounter();
  SqlCipherConnection::RowChanges changes = conn.takeRowChanges();
  changes.rows.resize(trackedTables().size());
  try {
    const bool everything = changes.unreported || (dataVersion_ >= 0 && version != dataVersion_);
    dataVersion_ = version;
    if (everything) {
      startAfresh();
      // Read again whole by the next read that needs it.
      if (step == Step::follow) return false;
    }
    // The accounts first: their snapshots say from when the rows are needed.
    if (!accountsLoaded_ || !changes.rows[kInstitutionRows].empty() ||
        !rereadAccounts(changes.rows[kAccountsRows], changes.rows[kSnapshotRows])) {
      loadAccountsAndCards();
    } else if (!changes.rows[kCardRows].empty()) {
      loadCards();
    }
    for (Table t : kTables) {
      ledger::TableRows& rows = rows_->tables[t];
      const std::unordered_set<qint64>& changed = changes.rows[t];
      // Not read yet: read when a balance asks, whole.
      if (!rows.loaded && !money) continue;
      if (!rows.loaded || changed.size() > rereadLimit(rows)) {
        rows_->loadTable(conn, t, horizon_);
        ++tableLoads_;
        continue;
      }
      std::vector<qint64> ids(changed.begin(), changed.end());
      std::sort(ids.begin(), ids.end());
      for (qint64 id : ids) rows_->reread(conn, t, id);
      // A snapshot further back: the rows between, read by their date.
      rows_->extend(conn, t, horizon_);
    }
  } catch (const ledger::OutOfStep&) {
    // Out of step: everything is read again on the next read.
    startAfresh();
    return false;
  } catch (...) {
    // The rows noted are gone with `changes`.
    startAfresh();
    throw;
  }
  // In step with the file as it stands under this lock.
  if (header) seen_ = Seen{conn.writeStamp().ended, *header};
  return !money || regular();
}

void BalanceLedger::placeAccount(int key, const QueryRow& r, bool figures) {
  AccountFacts& f = accounts_[key];
  if (figures) {
    SnapshotFigures& g = f.figures;
    g.any = r.integerOrNull(QStringLiteral("ledger_any")).value_or(0) != 0;
    g.latestBalance = r.value(QStringLiteral("last_balance"));
    g.latestDate = r.value(QStringLiteral("last_snapshot_date"));
    g.recorded = r.integerOrNull(QStringLiteral("ledger_recorded"));
    g.start.reset();
    if (!g.latestDate.isNull()) g.start = std::pair{g.latestDate.toInteger(), g.recorded};
    const SqlValue& prior = r.value(QStringLiteral("prior_snapshot_date"));
    g.horizon = prior.isNull() ? g.latestDate : prior;
    const BankAccountWithSnapshot read = BankAccountsDao::accountWithSnapshotOf(r);
    g.lastBalance = read.lastBalance;
    g.lastSnapshotDate = read.lastSnapshotDate;
    g.priorBalance = read.priorBalance;
    g.priorSnapshotDate = read.priorSnapshotDate;
    g.anchorBalance = read.anchorBalance;
    g.anchorSnapshotDate = read.anchorSnapshotDate;
  }
  f.rowid = r.integer(QStringLiteral("ledger_rowid"));
  f.visible = r.integerOrNull(QStringLiteral("ledger_visible")).value_or(0) != 0;
  f.counted = r.integerOrNull(QStringLiteral("ledger_counted")).value_or(0) != 0;
  f.listed.reset();
  if (f.visible) {
    BankAccountWithSnapshot& a = f.listed.emplace(BankAccountsDao::accountWithSnapshotOf(r));
    const SnapshotFigures& g = f.figures;
    a.lastBalance = g.lastBalance;
    a.lastSnapshotDate = g.lastSnapshotDate;
    a.priorBalance = g.priorBalance;
    a.priorSnapshotDate = g.priorSnapshotDate;
    a.anchorBalance = g.anchorBalance;
    a.anchorSnapshotDate = g.anchorSnapshotDate;
    const SqlValue& order = r.value(QStringLiteral("sort_order"));
    f.sortOrder = order.isInteger() ? std::optional(order.integer()) : std::nullopt;
    f.textName = r.value(QStringLiteral("name")).isText();
    f.name = f.textName ? r.value(QStringLiteral("ledger_name")).toBlob() : QByteArray();
  }
  accountAt_[f.rowid] = key;
}

void BalanceLedger::loadAccountsAndCards() {
  accounts_.clear();
  accountAt_.clear();
  snapshotOf_.clear();
  otherStarts_.clear();
  static const QString all = accountSql(QStringLiteral("1"), true);
  for (const QueryRow& r : db_.customSelect(all)) placeAccount(rows_->key(r.text(QStringLiteral("id"))), r, true);
  db_.connection().forEachRow(QStringLiteral("SELECT rowid, account_id FROM bank_snapshots"), {},
                              [this](const RowCursor& c) { snapshotOf_[c.integer(0)] = rows_->key(c.utf8(1)); });
  loadCards();
  deriveFromAccounts();
  ++accountLoads_;
  accountsLoaded_ = true;
}

void BalanceLedger::loadCards() {
  visibleCards_.clear();
  countedCards_.clear();
  for (const QueryRow& r : db_.customSelect(QStringLiteral(
           "SELECT id, is_hidden = 0 AS visible, is_hidden = 0 AND include_in_tab = 1 AS counted FROM credit_cards"))) {
    const int k = rows_->key(r.text(QStringLiteral("id")));
    if (r.integerOrNull(QStringLiteral("visible")).value_or(0) != 0) visibleCards_.push_back(k);
    if (r.integerOrNull(QStringLiteral("counted")).value_or(0) != 0) countedCards_.push_back(k);
  }
  std::sort(visibleCards_.begin(), visibleCards_.end());
  std::sort(countedCards_.begin(), countedCards_.end());
}

bool BalanceLedger::rereadAccounts(const std::unordered_set<qint64>& accountRows,
                                   const std::unordered_set<qint64>& snapshotRows) {
  if (accountRows.empty() && snapshotRows.empty()) return true;
  if (accountRows.size() + snapshotRows.size() > kAccountRereadLimit) return false;
  // The accounts a changed row belonged to, and those it belongs to now.
  std::set<int> touched;
  for (qint64 rowid : accountRows)
    if (const auto it = accountAt_.find(rowid); it != accountAt_.end()) touched.insert(it->second);
  static const QString snapshotOwner = QStringLiteral("SELECT account_id FROM bank_snapshots WHERE rowid = ?1");
  std::set<int> touchedSnapshots;  // accounts a written snapshot belonged to or belongs to
  for (qint64 rowid : snapshotRows) {
    if (const auto it = snapshotOf_.find(rowid); it != snapshotOf_.end()) touchedSnapshots.insert(it->second);
    snapshotOf_.erase(rowid);
    db_.connection().forEachRow(snapshotOwner, {rowid}, [&](const RowCursor& c) {
      const int owner = rows_->key(c.utf8(0));
      snapshotOf_[rowid] = owner;
      touchedSnapshots.insert(owner);
    });
  }
  touched.insert(touchedSnapshots.begin(), touchedSnapshots.end());
  static const QString byRowid = accountSql(QStringLiteral("a.rowid = ?1"), true);
  static const QString ownByRowid = accountSql(QStringLiteral("a.rowid = ?1"), false);
  static const QString byId = accountSql(QStringLiteral("a.id = ?1"), true);
  std::set<int> read;  // read whole
  for (qint64 rowid : accountRows) {
    // An account whose snapshots no write touched keeps their figures.
    const auto was = accountAt_.find(rowid);
    if (was != accountAt_.end() && !touchedSnapshots.count(was->second)) {
      const QueryRows own = db_.customSelect(ownByRowid, {rowid});
      if (!own.empty() && rows_->find(own.front().text(QStringLiteral("id"))) == was->second) {
        placeAccount(was->second, own.front(), false);
        touched.erase(was->second);
        continue;
      }
    }
    for (const QueryRow& r : db_.customSelect(byRowid, {rowid})) {
      const int key = rows_->key(r.text(QStringLiteral("id")));
      if (read.insert(key).second) placeAccount(key, r, true);
    }
  }
  for (int key : touched) {
    if (key < 0 || read.count(key)) continue;
    const QueryRows found = db_.customSelect(byId, {rows_->ids.at(key)});
    if (!found.empty()) {
      read.insert(key);
      placeAccount(key, found.front(), true);
      continue;
    }
    // Gone.
    if (const auto it = accounts_.find(key); it != accounts_.end()) {
      if (const auto at = accountAt_.find(it->second.rowid); at != accountAt_.end() && at->second == key)
        accountAt_.erase(at);
      accounts_.erase(it);
    }
  }
  // The window starts read from their snapshots go with them.
  std::erase_if(otherStarts_, [&](const auto& kept) { return touched.count(kept.first.first) || read.count(kept.first.first); });
  deriveFromAccounts();
  // What the estimates ask next: when the figure each latest snapshot is
  // checked against was started.
  for (int key : read)
    if (const AccountFacts& f = accounts_.at(key); f.listed && f.listed->priorSnapshotDate)
      (void)startedAt(key, f.listed->id, *f.listed->priorSnapshotDate);
  return true;
}

void BalanceLedger::deriveFromAccounts() {
  anchors_.clear();
  anchorOf_.clear();
  starts_.clear();
  std::optional<qint64> lowest;
  bool odd = false;
  std::vector<const AccountFacts*> listed;
  bool plainOrder = true;
  for (const auto& [key, f] : accounts_) {
    const SnapshotFigures& g = f.figures;
    // As the anchors' statement reads them: counted, with a visible snapshot.
    if (f.counted && g.any) anchors_.push_back({key, g.latestBalance.toReal(), g.latestDate.toInteger(), g.recorded});
    if (g.start) starts_[key] = *g.start;
    if (!f.visible) continue;
    // A date that is not an integer sends every balance to the rows.
    odd = odd || (!g.horizon.isNull() && !g.horizon.isInteger());
    if (g.horizon.isInteger()) lowest = lowest ? std::min(*lowest, g.horizon.integer()) : g.horizon.integer();
    listed.push_back(&f);
    plainOrder = plainOrder && f.sortOrder && f.textName;
  }
  for (size_t i = 0; i < anchors_.size(); ++i) anchorOf_.try_emplace(anchors_[i].account, i);
  if (odd)
    horizon_ = ledger::kAllDates;  // a date that is not an integer: every row
  else if (!lowest)
    horizon_ = ledger::kNoDates;  // no snapshot: no window
  else
    horizon_ = *lowest > ledger::kAllDates + kDayBefore ? *lowest - kDayBefore : ledger::kAllDates;
  const auto before = [](const AccountFacts* x, const AccountFacts* y) {
    return listedBefore(*x->sortOrder, x->name, *y->sortOrder, y->name);
  };
  if (plainOrder) std::sort(listed.begin(), listed.end(), before);
  // Accounts in the same place keep the order the rows give them.
  for (size_t i = 1; plainOrder && i < listed.size(); ++i) plainOrder = before(listed[i - 1], listed[i]);
  list_.clear();
  if (!plainOrder) {
    list_ = BankAccountsDao(db_).accountsWithSnapshotsFromRows();
    return;
  }
  list_.reserve(listed.size());
  for (const AccountFacts* f : listed) list_.push_back(*f->listed);
}

bool BalanceLedger::covers(qint64 from) const {
  qint64 held = ledger::kAllDates;
  for (Table t : kTables)
    if (rows_->tables[t].loaded) held = std::max(held, rows_->tables[t].from);
  return held == ledger::kAllDates || (from > ledger::kAllDates + kDayBefore && from - kDayBefore >= held);
}

std::optional<qint64> BalanceLedger::startedAt(int key, const QString& account, qint64 from) {
  if (const auto it = starts_.find(key); it != starts_.end() && it->second.first == from) return it->second.second;
  if (const auto it = otherStarts_.find({key, from}); it != otherStarts_.end()) return it->second;
  const std::optional<qint64> recorded = db_.customSelect(startedAtSql(), {account, from})
                                             .front()
                                             .integerOrNull(QStringLiteral("recorded"));
  // Bounded: a screen may ask from any date.
  if (otherStarts_.size() >= 4096) otherStarts_.clear();
  otherStarts_.emplace(std::pair{key, from}, recorded);
  return recorded;
}

std::pair<qint64, std::optional<qint64>> BalanceLedger::earliestStart() const {
  qint64 start = anchors_.front().date;
  for (const Anchor& a : anchors_) start = std::min(start, a.date);
  std::optional<qint64> recorded;
  for (const Anchor& a : anchors_)
    if (a.date == start && a.recorded && (!recorded || *a.recorded > *recorded)) recorded = a.recorded;
  return {start, recorded};
}

ExactSum BalanceLedger::countedSum(Table t, bool second) const {
  ExactSum sum;
  if (anchors_.empty()) return sum;  // no window: no dated row counts
  const auto [start, startRecorded] = earliestStart();
  const auto& series = second ? rows_->tables[t].second : rows_->tables[t].first;
  if (const auto it = series.find(ledger::seriesKey(-1, -1)); it != series.end())
    sum.add(it->second.window(start, std::nullopt, startRecorded));
  for (const Anchor& a : anchors_)
    if (const auto it = series.find(ledger::seriesKey(a.account, -1)); it != series.end())
      sum.add(it->second.window(a.date, std::nullopt, a.recorded));
  return sum;
}

BalanceLedger::TabTerms BalanceLedger::tabTerms() const {
  TabTerms terms;
  terms.charges = activeCharges();
  if (anchors_.empty()) return terms;  // no window: no dated row counts
  // Each counted account from its own latest snapshot; rows of no account
  // from the earliest.
  ExactSum anchors;
  for (const Anchor& a : anchors_) anchors.add(a.balance);
  terms.anchors = anchors.value();
  const auto [start, startRecorded] = earliestStart();
  terms.paychecks = countedSum(ledger::paychecks, false).value();
  terms.received = countedSum(ledger::received, false).value();
  terms.expenses = countedSum(ledger::expenses, false).value();
  // Without a source on a counted card, or from a counted account on a visible one.
  ExactSum payments;
  const auto has = [](const std::vector<int>& v, int k) { return std::binary_search(v.begin(), v.end(), k); };
  for (const auto& [key, series] : rows_->tables[ledger::payments].first) {
    const int account = ledger::accountOf(key);
    const int card = ledger::cardOf(key);
    if (account < 0) {
      if (has(countedCards_, card)) payments.add(series.window(start, std::nullopt, startRecorded));
      continue;
    }
    const auto anchor = anchorOf_.find(account);
    if (anchor != anchorOf_.end() && has(visibleCards_, card)) {
      const Anchor& a = anchors_[anchor->second];
      payments.add(series.window(a.date, std::nullopt, a.recorded));
    }
  }
  terms.payments = payments.value();
  return terms;
}

std::optional<BalanceLedger::BreakdownTerms> BalanceLedger::breakdownTerms() const {
  // Without a transfer row outside the first series, the rows without a
  // transfer are the first series less the transfer series, exactly.
  for (Table t : {ledger::expenses, ledger::received})
    if (rows_->tables[t].secondOnly != 0) return std::nullopt;
  const auto withoutTransfers = [this](Table t) {
    ExactSum sum = countedSum(t, false);
    sum.remove(countedSum(t, true));
    return sum.value();
  };
  BreakdownTerms terms;
  terms.paychecks = countedSum(ledger::paychecks, false).value();
  terms.received = withoutTransfers(ledger::received);
  terms.expenses = withoutTransfers(ledger::expenses);
  terms.transfersIn = countedSum(ledger::received, true).value();
  terms.transfersOut = countedSum(ledger::expenses, true).value();
  return terms;
}

double BalanceLedger::activeCharges() const {
  ExactSum sum;
  const auto& series = rows_->tables[ledger::charges].first;
  for (int card : countedCards_)
    if (const auto it = series.find(ledger::seriesKey(-1, card)); it != series.end()) sum.add(it->second.always);
  return sum.value();
}

double BalanceLedger::accountSum(Table t, bool second, const QString& account, qint64 from, qint64 to) {
  const int k = rows_->find(account);
  if (k < 0) return 0.0;
  const auto& series = second ? rows_->tables[t].second : rows_->tables[t].first;
  const auto it = series.find(ledger::seriesKey(k, -1));
  if (it == series.end()) return 0.0;
  return it->second.window(from, to, startedAt(k, account, from)).value();
}

BalanceLedger::EstimateSums BalanceLedger::estimateSums(const QString& account, bool inTab, qint64 from, qint64 to) {
  EstimateSums sums;
  const int k = rows_->find(account);
  if (k < 0) return sums;
  const std::optional<qint64> started = startedAt(k, account, from);
  const auto own = [&](Table t) {
    const auto& series = rows_->tables[t].first;
    const auto it = series.find(ledger::seriesKey(k, -1));
    return it == series.end() ? 0.0 : it->second.window(from, to, started).value();
  };
  if (inTab) sums.linked = own(ledger::expenses);
  sums.income = own(ledger::paychecks) + own(ledger::received);
  if (!inTab) return sums;
  const ledger::TableRows& payments = rows_->tables[ledger::payments];
  const auto cards = payments.cardsOf.find(k);
  if (cards == payments.cardsOf.end()) return sums;
  ExactSum paid;
  for (int card : cards->second)
    if (std::binary_search(visibleCards_.begin(), visibleCards_.end(), card))
      paid.add(payments.first.at(ledger::seriesKey(k, card)).window(from, to, started));
  sums.payments = paid.value();
  return sums;
}

double BalanceLedger::linkedExpenses(const QString& account, qint64 from, qint64 to) {
  return accountSum(ledger::expenses, false, account, from, to);
}

double BalanceLedger::income(const QString& account, qint64 from, qint64 to) {
  return accountSum(ledger::paychecks, false, account, from, to) +
         accountSum(ledger::received, false, account, from, to);
}

double BalanceLedger::cardPayments(const QString& account, qint64 from, qint64 to) {
  const int k = rows_->find(account);
  if (k < 0) return 0.0;
  const ledger::TableRows& payments = rows_->tables[ledger::payments];
  const auto cards = payments.cardsOf.find(k);
  if (cards == payments.cardsOf.end()) return 0.0;
  ExactSum sum;
  const std::optional<qint64> started = startedAt(k, account, from);
  for (int card : cards->second)
    if (std::binary_search(visibleCards_.begin(), visibleCards_.end(), card))
      sum.add(payments.first.at(ledger::seriesKey(k, card)).window(from, to, started));
  return sum.value();
}

double BalanceLedger::transferInflow(const QString& account, qint64 from, qint64 to) {
  return accountSum(ledger::received, true, account, from, to);
}

double BalanceLedger::transferOutflow(const QString& account, qint64 from, qint64 to) {
  return accountSum(ledger::expenses, true, account, from, to);
}

}  // namespace cw
