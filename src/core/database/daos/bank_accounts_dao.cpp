/*
 * Reads and writes bank accounts and the dated balance snapshots that carry their balances. The
 * account list joins each visible account to its institution and to figures picked from its
 * snapshots; it comes from BalanceLedger when that has a list, else from the rows. Saving a second
 * balance on the same day updates that day's snapshot and keeps the old figure as a hidden row,
 * which the list then uses as the prior balance. Archiving hides an account and its money rows
 * under one time stamp, and a full restore uses that stamp to find them again.
 */
#include "core/database/daos/bank_accounts_dao.h"

#include <QDateTime>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/balance_rule.h"
#include "core/database/daos/balance_ledger.h"
#include "core/database/sqlcipher_connection.h"
#include "core/schedule/schedule_dates.h"

namespace cw {

namespace {

// Latest: greatest date, then last modified; prior: the figure it is
// checked against (checkedAgainstSql); anchor: smallest date, then first
// modified. Only visible snapshots count.
const char* const kSnapshotFigureColumns = R"(
  (SELECT s.balance FROM bank_snapshots s WHERE s.account_id = a.id AND s.is_hidden = 0
     ORDER BY s.snapshot_date DESC, s.last_modified DESC LIMIT 1) AS last_balance,
  (SELECT s.snapshot_date FROM bank_snapshots s WHERE s.account_id = a.id AND s.is_hidden = 0
     ORDER BY s.snapshot_date DESC, s.last_modified DESC LIMIT 1) AS last_snapshot_date,
  %1 AS prior_balance,
  %2 AS prior_snapshot_date,
  (SELECT s.balance FROM bank_snapshots s WHERE s.account_id = a.id AND s.is_hidden = 0
     ORDER BY s.snapshot_date ASC, s.last_modified ASC LIMIT 1) AS anchor_balance,
  (SELECT s.snapshot_date FROM bank_snapshots s WHERE s.account_id = a.id AND s.is_hidden = 0
     ORDER BY s.snapshot_date ASC, s.last_modified ASC LIMIT 1) AS anchor_snapshot_date)";

// Each history is read backwards from its account-first index: one seek
// per account, never a walk of the visible rows.
const char* const kLastActivitySql = R"(
SELECT account_id, MAX(ms) AS last_ms FROM (
  SELECT a.id AS account_id, (SELECT e.date FROM expenses e WHERE e.bank_account_id = a.id AND e.is_hidden = 0
    ORDER BY e.date DESC LIMIT 1) AS ms FROM bank_accounts a
  UNION ALL
  SELECT a.id, (SELECT i.pay_date FROM income_periods i WHERE i.bank_account_id = a.id AND i.is_hidden = 0
    ORDER BY i.pay_date DESC LIMIT 1) FROM bank_accounts a
  UNION ALL
  SELECT a.id, (SELECT m.received_date FROM money_received m WHERE m.bank_account_id = a.id AND m.is_hidden = 0
    ORDER BY m.received_date DESC LIMIT 1) FROM bank_accounts a
  UNION ALL
  SELECT a.id, (SELECT s.snapshot_date FROM bank_snapshots s WHERE s.account_id = a.id AND s.is_hidden = 0
    ORDER BY s.snapshot_date DESC LIMIT 1) FROM bank_accounts a
) WHERE ms IS NOT NULL GROUP BY account_id)";

}  // namespace

// Columns are looked up by name, so any query built on accountsWithSnapshotsSql can be read here.
// The free-text institution comes from the account itself, while institution_name and the colour
// come from the joined institution.
BankAccountWithSnapshot BankAccountsDao::accountWithSnapshotOf(const QueryRow& r) {
  BankAccountWithSnapshot a;
  a.id = r.text("id");
  a.name = r.text("name");
  a.institution = r.textOrNull("institution");
  a.institutionId = r.textOrNull("institution_id");
  a.institutionName = r.textOrNull("institution_name");
  a.institutionPrimaryColor = r.textOrNull("institution_primary_color");
  a.accountType = r.textOrNull("account_type");
  a.apy = r.realOrNull("apy");
  a.statementDay = r.integerOrNull("statement_day");
  a.accountTier = r.textOrNull("account_tier");
  a.notes = r.textOrNull("notes");
  a.lastFour = r.textOrNull("last_four");
  a.includeInTab = r.integer("include_in_tab") == 1;
  a.isGoalAccount = r.integer("is_goal_account") == 1;
  a.goalDistributionMode = r.text("goal_distribution_mode");
  a.isPrimary = r.integer("is_primary") == 1;
  a.currency = r.text("currency");
  a.lastBalance = r.realOrNull("last_balance");
  a.lastSnapshotDate = r.integerOrNull("last_snapshot_date");
  a.priorBalance = r.realOrNull("prior_balance");
  a.priorSnapshotDate = r.integerOrNull("prior_snapshot_date");
  a.anchorBalance = r.realOrNull("anchor_balance");
  a.anchorSnapshotDate = r.integerOrNull("anchor_snapshot_date");
  return a;
}

// Builds a COALESCE of two lookups: first the hidden figure that names the latest snapshot in
// replaced_by, then the second newest visible snapshot (OFFSET 1). With 100 on 1 March and 150 on
// 2 March, the result is 100; once 2 March is corrected to 170, the kept 150 is found first. The
// account text is spliced into the SQL, so it must be an expression such as a.id, not a bare id
// value.
QString BankAccountsDao::checkedAgainstSql(const QString& account, const QString& column) {
  const QString latest = QStringLiteral("(SELECT s.id FROM bank_snapshots s WHERE s.account_id = ") + account +
                         QStringLiteral(" AND s.is_hidden = 0 ORDER BY s.snapshot_date DESC, s.last_modified DESC "
                                        "LIMIT 1)");
  // The figure the latest replaced names it, however often it was corrected
  // since; of several saves that day, the one it replaced last.
  return QStringLiteral("COALESCE((SELECT r.") + column +
         QStringLiteral(" FROM bank_snapshots r WHERE r.account_id = ") + account + QStringLiteral(" AND ") +
         sql::replacedFigureSql(QStringLiteral("r.")) + QStringLiteral(" AND r.replaced_by = ") + latest +
         QStringLiteral(" ORDER BY r.last_modified DESC LIMIT 1), (SELECT s.") + column +
         QStringLiteral(" FROM bank_snapshots s WHERE s.account_id = ") + account +
         QStringLiteral(" AND s.is_hidden = 0 ORDER BY s.snapshot_date DESC, s.last_modified DESC LIMIT 1 OFFSET 1))");
}

// Fills replaced_by only where it is null, so links already made are left alone and running it
// again is harmless to them. A figure with no visible snapshot of a matching stamp gets null again
// and stays unlinked, for instance when that snapshot was edited later and its last_modified moved
// on.
void BankAccountsDao::linkReplacedFigures() {
  // An earlier build told the snapshot that replaced a kept figure by its
  // stamp: the same moment as the figure was hidden.
  db_.customStatement(
      QStringLiteral("UPDATE bank_snapshots SET replaced_by = (SELECT s.id FROM bank_snapshots s WHERE "
                     "s.account_id = bank_snapshots.account_id AND s.is_hidden = 0 AND s.last_modified = "
                     "bank_snapshots.hidden_at ORDER BY s.snapshot_date DESC LIMIT 1) WHERE replaced_by IS NULL AND ") +
          sql::replacedFigureSql({}),
      {}, {QStringLiteral("bank_snapshots")});
}

// The list query's three sources, for watches to listen to. Institutions belong here because
// renaming or hiding one changes the name and colour shown on its accounts.
const QStringList& BankAccountsDao::accountsWithSnapshotsTables() {
  static const QStringList t{"bank_accounts", "bank_snapshots", "financial_institutions"};
  return t;
}

// The tables whose dates kLastActivitySql compares. A source added to that SQL must be added here
// as well, or writes to it will not re-run the watch.
const QStringList& BankAccountsDao::lastActivityTables() {
  static const QStringList t{"expenses", "income_periods", "money_received", "bank_snapshots"};
  return t;
}

QString BankAccountsDao::accountsWithSnapshotsSql(const QString& columns, const QString& where, bool figures) {
  // Built once, since the text does not depend on the arguments. Balance and date come from two
  // calls with the same row choice and ordering, so that they describe the same snapshot.
  static const QString figureColumns = QString::fromLatin1(kSnapshotFigureColumns)
                                           .arg(checkedAgainstSql(QStringLiteral("a.id"), QStringLiteral("balance")),
                                                checkedAgainstSql(QStringLiteral("a.id"), QStringLiteral("snapshot_date")));
  // The figures bring their own trailing comma and the extra columns get a leading one, so either
  // can be left out. The institution's is_hidden test sits in the join: in the WHERE it would drop
  // accounts that have no visible institution instead of giving them null names. The where text
  // must not be empty, as it directly follows WHERE.
  return QStringLiteral("SELECT a.*,") + (figures ? figureColumns + u',' : QString()) +
         QStringLiteral("\n  fi.name AS institution_name,\n  fi.primary_color AS institution_primary_color") +
         (columns.isEmpty() ? QString() : QStringLiteral(",\n  ") + columns) + QStringLiteral(R"(
FROM bank_accounts a
LEFT JOIN financial_institutions fi ON fi.id = a.institution_id AND fi.is_hidden = 0
WHERE )") + where;
}

// Bypasses the ledger and runs the full query, in the user's sort order with the name deciding
// between equal positions.
std::vector<BankAccountWithSnapshot> BankAccountsDao::accountsWithSnapshotsFromRows() {
  static const QString sql =
      accountsWithSnapshotsSql({}, QStringLiteral("a.is_hidden = 0\nORDER BY a.sort_order ASC, a.name ASC"));
  std::vector<BankAccountWithSnapshot> out;
  for (const QueryRow& r : db_.customSelect(sql)) out.push_back(accountWithSnapshotOf(r));
  return out;
}

std::vector<BankAccountWithSnapshot> BankAccountsDao::accountsWithSnapshots() {
  // The balances' ledger keeps the list in step with every write.
  if (const std::vector<BankAccountWithSnapshot>* kept = db_.dao<BalanceLedger>().accountsWithSnapshots())
    return *kept;
  // Reached when the ledger hands out no list.
  return accountsWithSnapshotsFromRows();
}

Subscription BankAccountsDao::watchAccountsWithSnapshots(dao::OnData<std::vector<BankAccountWithSnapshot>> onData,
                                                         std::function<void(const std::exception&)> onError) {
  // Each run goes through accountsWithSnapshots, so it gets the ledger's list when there is one
  // and does not repeat the snapshot subqueries.
  return db_.watch<std::vector<BankAccountWithSnapshot>>(
      accountsWithSnapshotsTables(), [*this]() mutable { return accountsWithSnapshots(); }, std::move(onData),
      std::move(onError));
}

// Searches the visible list, so an archived or unknown id gives nullopt.
std::optional<BankAccountWithSnapshot> BankAccountsDao::getAccountById(const QString& id) {
  // The list is a copy made for this loop, so moving the match out of it leaves the ledger's own
  // list intact.
  for (auto& a : accountsWithSnapshots())
    if (a.id == id) return std::move(a);
  return std::nullopt;
}

Subscription BankAccountsDao::watchAccountRow(const QString& id, dao::OnData<std::optional<BankAccount>> onData,
                                              std::function<void(const std::exception&)> onError) {
  // Listens to bank_accounts alone, so saving a snapshot does not re-run it. The result turns to
  // nullopt once the account is archived.
  return db_.watch<std::optional<BankAccount>>(
      {"bank_accounts"},
      [*this, id]() mutable { return db_.selectOne<BankAccount>("WHERE id = ? AND is_hidden = 0", {id}); },
      std::move(onData), std::move(onError));
}

Subscription BankAccountsDao::watchArchivedAccounts(dao::OnData<std::vector<BankAccount>> onData,
                                                    std::function<void(const std::exception&)> onError) {
  // Gives plain account rows without institution or snapshot figures; accountsWithSnapshots covers
  // visible accounts only.
  return db_.watch<std::vector<BankAccount>>(
      {"bank_accounts"}, [*this]() mutable { return db_.select<BankAccount>("WHERE is_hidden = 1 ORDER BY name ASC"); },
      std::move(onData), std::move(onError));
}

int BankAccountsDao::getActiveBankAccountCount() {
  // COUNT without GROUP BY yields one row even for an empty table, so front() has a row to read.
  return static_cast<int>(
      db_.customSelect("SELECT COUNT(*) AS cnt FROM bank_accounts WHERE is_hidden = 0").front().integer("cnt"));
}

// Newest first, with last_modified deciding between equal dates, the same order that picks
// last_balance, so the first entry is the account's current snapshot. Figures kept from same-day
// corrections are hidden rows and do not show up here.
std::vector<BankSnapshotEntry> BankAccountsDao::getSnapshotHistory(const QString& accountId) {
  std::vector<BankSnapshotEntry> out;
  for (const QueryRow& r : db_.customSelect(
           "SELECT id, balance, snapshot_date FROM bank_snapshots WHERE account_id = ? AND is_hidden = 0 "
           "ORDER BY snapshot_date DESC, last_modified DESC",
           {accountId}))
    out.push_back({r.text("id"), r.real("balance"), r.integer("snapshot_date")});
  return out;
}

// Correcting a day's balance through insertOrUpsertTodaySnapshot does not raise this count,
// because the replaced figure is stored hidden.
int BankAccountsDao::getSnapshotCount(const QString& accountId) {
  return static_cast<int>(
      db_.customSelect("SELECT COUNT(*) AS cnt FROM bank_snapshots WHERE account_id = ? AND is_hidden = 0",
                       {accountId})
          .front()
          .integer("cnt"));
}

std::map<QString, QString> BankAccountsDao::goalDistributionModes() {
  std::map<QString, QString> out;
  for (const QueryRow& r :
       db_.customSelect(QStringLiteral("SELECT id, goal_distribution_mode FROM bank_accounts WHERE is_hidden = 0")))
    out.emplace(r.text("id"), r.text("goal_distribution_mode"));
  return out;
}

// Needs only bank_accounts, so snapshot saves, which do re-run the full list's watch, leave this
// one quiet.
Subscription BankAccountsDao::watchGoalDistributionModes(dao::OnData<std::map<QString, QString>> onData,
                                                         std::function<void(const std::exception&)> onError) {
  return db_.watch<std::map<QString, QString>>(
      {"bank_accounts"}, [*this]() mutable { return goalDistributionModes(); }, std::move(onData),
      std::move(onError));
}

// Takes the newest date among an account's visible expenses, income periods, money received and
// snapshots: with an expense on 5 March and a snapshot on 7 March, it is 7 March. An account with
// none of these has no entry. The SQL does not filter on hidden accounts, so an archived one can
// still appear through its snapshots.
QHash<QString, qint64> BankAccountsDao::lastActivityByAccount() {
  QHash<QString, qint64> out;
  for (const QueryRow& r : db_.customSelect(QString::fromLatin1(kLastActivitySql)))
    out.insert(r.text("account_id"), r.integer("last_ms"));
  return out;
}

Subscription BankAccountsDao::watchLastActivityByAccount(dao::OnData<QHash<QString, qint64>> onData,
                                                         std::function<void(const std::exception&)> onError) {
  return db_.watch<QHash<QString, qint64>>(
      lastActivityTables(), [*this]() mutable { return lastActivityByAccount(); }, std::move(onData),
      std::move(onError));
}

// The primary flag and the goal distribution mode are not set here; setPrimaryAccount and
// updateGoalDistributionMode write them later.
QString BankAccountsDao::insertAccount(const NewBankAccount& in) {
  const QString id = dao::newId();
  BankAccountsCompanion c = BankAccountsCompanion::insert(id, in.name, nowMs());
  c.accountType = in.accountType;
  c.institutionId = in.institutionId;
  c.institution = in.institution;
  c.apy = in.apy;
  c.statementDay = in.statementDay;
  c.accountTier = in.accountTier;
  c.notes = in.notes;
  c.lastFour = in.lastFour;
  c.includeInTab = qint64(in.includeInTab ? 1 : 0);
  c.isGoalAccount = qint64(in.isGoalAccount ? 1 : 0);
  c.sortOrder = in.sortOrder;
  // NewBankAccount carries no currency, so each new account starts in USD; updateAccount can
  // change it.
  c.currency = QStringLiteral("USD");
  db_.insert(c);
  return id;
}

// Sort order, primary flag and goal distribution mode are not assigned, so an edit leaves them as
// they are; each has its own setter. Callers working from a form should build the update with
// updateKeepingUnshown first, or the currency and free-text institution are overwritten.
void BankAccountsDao::updateAccount(const QString& id, const BankAccountUpdate& in) {
  BankAccountsCompanion c;
  c.name = in.name;
  c.institution = in.institution;
  c.institutionId = in.institutionId;
  c.accountType = in.accountType;
  c.apy = in.apy;
  c.accountTier = in.accountTier;
  c.notes = in.notes;
  c.includeInTab = qint64(in.includeInTab ? 1 : 0);
  c.isGoalAccount = qint64(in.isGoalAccount ? 1 : 0);
  c.lastFour = in.lastFour;
  c.statementDay = in.statementDay;
  c.currency = in.currency;
  c.lastModified = nowMs();
  db_.update(c, "id = ?", {id});
}

BankAccountUpdate BankAccountsDao::updateKeepingUnshown(const QString& id, const BankAccountFields& fields) {
  BankAccountUpdate update;
  // Assigns just the shared base part, leaving the update's currency at its USD default until the
  // stored row is read.
  static_cast<BankAccountFields&>(update) = fields;
  // Hidden accounts are not filtered out, so an archived account keeps its values too. For an
  // unknown id the update holds the given fields and USD.
  if (const auto stored = db_.selectOne<BankAccount>("WHERE id = ?", {id})) {
    // A linked institution takes the place of the free text.
    if (!fields.institution && !fields.institutionId) update.institution = stored->institution;
    update.currency = stored->currency;
  }
  return update;
}

// Adds a row without looking for another one on the same day; insertOrUpsertTodaySnapshot is the
// entry point that keeps one per day.
QString BankAccountsDao::insertSnapshot(const QString& accountId, double balance, qint64 snapshotDate,
                                        const QString& currency) {
  const QString id = dao::newId();
  BankSnapshotsCompanion c = BankSnapshotsCompanion::insert(id, accountId, balance, snapshotDate, nowMs());
  c.currency = currency;
  db_.insert(c);
  return id;
}

// Saving 100 in the morning inserts snapshot A. Saving 120 that afternoon turns A into 120, adds a
// hidden row holding 100 that names A in replaced_by, and returns A again. The day is taken from
// snapshotDate, not from the clock, so a back-dated save updates the snapshot of that earlier day.
QString BankAccountsDao::insertOrUpsertTodaySnapshot(const QString& accountId, qint64 snapshotDate, double balance) {
  // Calendar days, not 24-hour spans: daylight-saving days are 23 or 25 hours.
  const QDate day = QDateTime::fromMSecsSinceEpoch(snapshotDate).date();
  // The start is included and the end is not, so a snapshot stamped exactly at the next midnight
  // belongs to the next day.
  const qint64 start = localMidnight(day).toMSecsSinceEpoch();
  const qint64 end = localMidnight(day.addDays(1)).toMSecsSinceEpoch();
  // The lookup and the write commit together: one snapshot per account and day.
  return db_.transaction([&] {
    // Only visible rows qualify, so a kept figure or a deleted snapshot is not picked up and
    // overwritten.
    const std::optional<BankSnapshot> found = db_.selectOne<BankSnapshot>(
        "WHERE account_id = ? AND is_hidden = 0 AND snapshot_date >= ? AND snapshot_date < ? "
        "ORDER BY snapshot_date DESC LIMIT 1",
        {accountId, start, end});
    // Nothing to replace on this day, so no figure is kept. The new row takes insertSnapshot's
    // default currency.
    if (!found) return insertSnapshot(accountId, balance, snapshotDate);
    // One time serves as the kept figure's hidden_at and the updated snapshot's last_modified, the
    // equality linkReplacedFigures also matches on.
    const qint64 now = nowMs();
    // The figure replaced, kept for the new one to be checked against.
    auto kept = BankSnapshotsCompanion::insert(dao::newId(), accountId, found->balance,
                                               sql::windowOpensAt(found->snapshotDate, found->lastModified),
                                               found->lastModified);
    kept.currency = found->currency;
    kept.isHidden = qint64(1);
    kept.hiddenAt = std::optional<qint64>(now);
    // The snapshot keeps its id through every correction, so after saves of 100, 150 and 170 both
    // kept rows name the same one. Their last_modified values, taken from when each was recorded,
    // let checkedAgainstSql choose 150.
    kept.replacedBy = std::optional<QString>(found->id);
    db_.insert(kept);
    BankSnapshotsCompanion c;
    c.balance = balance;
    c.snapshotDate = snapshotDate;
    c.lastModified = now;
    // Updates the row in place rather than inserting a new one, which keeps the links of earlier
    // kept figures valid. The currency is not touched.
    db_.update(c, "id = ?", {found->id});
    return found->id;
  });
}

// Overwrites the snapshot without keeping the old figure, unlike insertOrUpsertTodaySnapshot, so
// the edit itself adds no prior balance to check against. Figures kept earlier still point to it
// by id.
void BankAccountsDao::updateBankSnapshot(const QString& snapshotId, qint64 snapshotDate, double balance) {
  BankSnapshotsCompanion c;
  c.balance = balance;
  c.snapshotDate = snapshotDate;
  c.lastModified = nowMs();
  db_.update(c, "id = ?", {snapshotId});
}

// Once hidden, the snapshot no longer counts as latest, prior or anchor, and the next visible one
// takes its place. Figures it had replaced drop out as well, since checkedAgainstSql looks them up
// by the id of the latest visible snapshot.
void BankAccountsDao::hideBankSnapshot(const QString& snapshotId) {
  dao::hideRows(db_, "bank_snapshots", nowMs(), "id = ?", {snapshotId});
}

void BankAccountsDao::setPrimaryAccount(const QString& accountId) {
  const qint64 now = nowMs();
  // One transaction: a failure must not leave the list without a primary account.
  db_.transaction([&] {
    // Clears the flag on all visible accounts rather than looking for the current holder, so
    // last_modified moves on each of them.
    db_.customStatement("UPDATE bank_accounts SET is_primary = 0, last_modified = ? WHERE is_hidden = 0", {now},
                        {"bank_accounts"});
    // Must come second: the statement above also clears the chosen account, so in the reverse
    // order no visible account would end up primary.
    db_.customStatement("UPDATE bank_accounts SET is_primary = 1, last_modified = ? WHERE id = ?", {now, accountId},
                        {"bank_accounts"});
  });
}

// A column name cannot be bound as a parameter, so it is joined into the SQL text; pass only fixed
// names, as the setters below do. The value and the id are bound.
void BankAccountsDao::setColumn(const QString& accountId, const QString& column, const SqlValue& value) {
  db_.customStatement("UPDATE bank_accounts SET " + column + " = ?, last_modified = ? WHERE id = ?",
                      {value, nowMs(), accountId}, {"bank_accounts"});
}

// Can only turn the flag on; turning it off goes through updateAccount.
void BankAccountsDao::setGoalAccount(const QString& accountId) { setColumn(accountId, "is_goal_account", 1); }

void BankAccountsDao::updateGoalDistributionMode(const QString& accountId, const QString& mode) {
  setColumn(accountId, "goal_distribution_mode", mode);
}

// Takes a plain number, so it cannot clear the rate; updateAccount with an empty apy does that.
void BankAccountsDao::updateApy(const QString& accountId, double apy) { setColumn(accountId, "apy", apy); }

void BankAccountsDao::updateSortOrder(const QString& accountId, qint64 sortOrder) {
  setColumn(accountId, "sort_order", sortOrder);
}

// Given C, A, B it stores C at 0, A at 1 and B at 2. Accounts left out keep their old positions
// and may then share a number with a listed one, so pass the whole list.
void BankAccountsDao::updateSortOrders(const QStringList& accountIds) {
  if (accountIds.isEmpty()) return;
  const qint64 now = nowMs();
  // One transaction, so a failure part way does not leave old and new positions mixed.
  db_.transaction([&] {
    for (qsizetype i = 0; i < accountIds.size(); ++i)
      db_.customStatement("UPDATE bank_accounts SET sort_order = ?, last_modified = ? WHERE id = ?",
                          {qint64(i), now, accountIds[i]}, {"bank_accounts"});
  });
}

// Snapshots are not hidden with the account, so its balances are there again after either kind of
// restore. Rows already hidden are skipped and keep their own hidden time: an expense deleted at
// 1000 keeps 1000 when the account is archived at 5000, which is how restoreAccount tells the two
// apart.
void BankAccountsDao::archiveAccount(const QString& accountId) {
  const qint64 now = nowMs();
  db_.transaction([&] {
    // Splits first: they are found through the expenses still visible.
    dao::hideRows(db_, "expense_splits", now,
                  "is_hidden = 0 AND expense_id IN (SELECT id FROM expenses WHERE bank_account_id = ?3 "
                  "AND is_hidden = 0)",
                  {accountId});
    for (const char* table : {"expenses", "income_periods", "money_received"})
      dao::hideRows(db_, QLatin1String(table), now, "bank_account_id = ?3 AND is_hidden = 0", {accountId});
    // Uses the same time as the rows above, since restoreAccount reads it from the account to find
    // them.
    dao::hideRows(db_, "bank_accounts", now, "id = ?3", {accountId});
  });
}

// Without full history only the account row comes back, and the money rows archived with it stay
// hidden.
void BankAccountsDao::restoreAccount(const QString& accountId, bool fullHistory) {
  const qint64 now = nowMs();
  db_.transaction([&] {
    if (fullHistory) {
      // The archive stamped everything it hid with the account's hidden time.
      const QueryRows acc = db_.customSelect("SELECT hidden_at FROM bank_accounts WHERE id = ?", {accountId});
      // Empty for an unknown id or an account that is not archived; there is then no stamp to
      // match and no history is revived.
      const std::optional<qint64> archivedAt = acc.empty() ? std::nullopt : acc.front().integerOrNull("hidden_at");
      if (archivedAt) {
        // Matches on the exact archive time, so with 5000 on the account a row hidden at 1000 is
        // left alone. The numbered parameters let the where text refer to the account as ?3.
        const auto revive = [&](const QString& table, const QString& where) {
          db_.customStatement("UPDATE " + table +
                                  " SET is_hidden = 0, hidden_at = NULL, last_modified = ?1 "
                                  "WHERE is_hidden = 1 AND hidden_at = ?2 AND " + where,
                              {now, *archivedAt, accountId}, {table});
        };
        // The inner query does not ask for visible expenses, so splits are found even though their
        // expenses are still hidden at this point.
        revive("expense_splits", "expense_id IN (SELECT id FROM expenses WHERE bank_account_id = ?3)");
        for (const char* table : {"expenses", "income_periods", "money_received"})
          revive(QLatin1String(table), "bank_account_id = ?3");
      }
    }
    // Comes last because it clears hidden_at, the stamp the history above is found by.
    db_.customStatement("UPDATE bank_accounts SET is_hidden = 0, hidden_at = NULL, last_modified = ? WHERE id = ?",
                        {now, accountId}, {"bank_accounts"});
  });
}

}  // namespace cw
