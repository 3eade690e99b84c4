/*
 * Reads and writes investment accounts, their balance check-ins, 401(k) contributions and crypto
 * cost basis. The central query joins each visible account to its first and latest check-in and to
 * the money moved after them, which it takes from the expenses and money received tables, not from
 * the 401(k) rows. A paycheck contribution is therefore stored both as a 401(k) row and as
 * expenses, in one transaction. Watchers rerun their query when a table they name changes, so the
 * table lists must cover what the queries read.
 */
#include "core/database/daos/investments_dao.h"

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/expenses_dao.h"
#include "core/database/system_categories.h"

namespace cw {

namespace {

// Without a check-in the first pair counts from -1 (a row dated 0 counts)
// and the post-check-in pair from 0; money dated exactly at a check-in is
// before it.
const char* const kAccountsWithSnapshotSql = R"(
SELECT a.*,
  (SELECT s.balance FROM investment_snapshots s WHERE s.account_id = a.id AND s.is_hidden = 0
     ORDER BY s.snapshot_date DESC, s.last_modified DESC LIMIT 1) AS latest_balance,
  (SELECT s.snapshot_date FROM investment_snapshots s WHERE s.account_id = a.id AND s.is_hidden = 0
     ORDER BY s.snapshot_date DESC, s.last_modified DESC LIMIT 1) AS latest_snapshot_date,
  (SELECT s.balance FROM investment_snapshots s WHERE s.account_id = a.id AND s.is_hidden = 0
     ORDER BY s.snapshot_date ASC, s.last_modified ASC LIMIT 1) AS first_snapshot_balance,
  (SELECT COALESCE(SUM(e.amount), 0.0) FROM expenses e
     WHERE e.investment_account_id = a.id AND e.is_hidden = 0 AND e.date > COALESCE(
       (SELECT s.snapshot_date FROM investment_snapshots s WHERE s.account_id = a.id AND s.is_hidden = 0
          ORDER BY s.snapshot_date ASC, s.last_modified ASC LIMIT 1), -1)) AS contribution_sum,
  (SELECT COALESCE(SUM(m.amount), 0.0) FROM money_received m
     WHERE m.investment_account_id = a.id AND m.is_hidden = 0 AND m.received_date > COALESCE(
       (SELECT s.snapshot_date FROM investment_snapshots s WHERE s.account_id = a.id AND s.is_hidden = 0
          ORDER BY s.snapshot_date ASC, s.last_modified ASC LIMIT 1), -1)) AS withdrawal_sum,
  (SELECT COALESCE(SUM(e.amount), 0.0) FROM expenses e
     WHERE e.investment_account_id = a.id AND e.is_hidden = 0 AND e.date > COALESCE(
       (SELECT s.snapshot_date FROM investment_snapshots s WHERE s.account_id = a.id AND s.is_hidden = 0
          ORDER BY s.snapshot_date DESC, s.last_modified DESC LIMIT 1), 0)) AS post_snapshot_contrib_sum,
  (SELECT COALESCE(SUM(m.amount), 0.0) FROM money_received m
     WHERE m.investment_account_id = a.id AND m.is_hidden = 0 AND m.received_date > COALESCE(
       (SELECT s.snapshot_date FROM investment_snapshots s WHERE s.account_id = a.id AND s.is_hidden = 0
          ORDER BY s.snapshot_date DESC, s.last_modified DESC LIMIT 1), 0)) AS post_snapshot_withdrawal_sum
FROM investment_accounts a
WHERE a.is_hidden = 0
ORDER BY a.last_modified DESC)";

}  // namespace

// Must name every table that kAccountsWithSnapshotSql reads. If expenses were left out, a new
// contribution would not refresh the watched accounts until another listed table changed. The
// 401(k) and crypto tables are absent because the query does not read them.
const QStringList& InvestmentsDao::accountsWithSnapshotTables() {
  static const QStringList t{"investment_accounts", "investment_snapshots", "expenses", "money_received"};
  return t;
}

// Example: check-ins of 1000 at date 100 and 1500 at date 200, with expenses of 50 at 100, 200 at
// 150 and 300 at 250. The 50 falls on the first check-in and is left out, so contributionSum is
// 500 and postSnapshotContribSum is 300. The estimated value is then 1500 + 300 = 1800 and the
// invested base 1000 + 500 = 1500. Of two check-ins on one date, the later modified counts as
// latest and the earlier modified as first.
std::vector<InvestmentAccountWithSnapshot> InvestmentsDao::accountsWithSnapshot() {
  std::vector<InvestmentAccountWithSnapshot> out;
  for (const QueryRow& r : db_.customSelect(QString::fromLatin1(kAccountsWithSnapshotSql))) {
    InvestmentAccountWithSnapshot a;
    a.account.id = r.text("id");
    a.account.name = r.text("name");
    a.account.institution = r.textOrNull("institution");
    a.account.accountType = r.textOrNull("account_type");
    a.account.notes = r.textOrNull("notes");
    a.account.track401kContributions = r.integer("track401k_contributions");
    a.account.trackCryptoCostBasis = r.integer("track_crypto_cost_basis");
    a.account.totalContributions = r.realOrNull("total_contributions").value_or(0.0);
    a.account.currency = r.text("currency");
    a.account.lastModified = r.integer("last_modified");
    a.account.isHidden = r.integer("is_hidden");
    a.account.hiddenAt = r.integerOrNull("hidden_at");
    // Null when the account has no visible check-in, and kept apart from a balance of 0:
    // estimatedInvestmentValue chooses its formula by this.
    a.latestBalance = r.realOrNull("latest_balance");
    a.latestSnapshotDate = r.integerOrNull("latest_snapshot_date");
    a.firstSnapshotBalance = r.realOrNull("first_snapshot_balance");
    // The four sums are wrapped in COALESCE in the query, so they are 0 rather than null when no
    // money moved.
    a.contributionSum = r.real("contribution_sum");
    a.withdrawalSum = r.real("withdrawal_sum");
    a.postSnapshotContribSum = r.real("post_snapshot_contrib_sum");
    a.postSnapshotWithdrawalSum = r.real("post_snapshot_withdrawal_sum");
    out.push_back(std::move(a));
  }
  return out;
}

Subscription InvestmentsDao::watchAccountsWithSnapshot(
    dao::OnData<std::vector<InvestmentAccountWithSnapshot>> onData,
    std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<InvestmentAccountWithSnapshot>>(
      accountsWithSnapshotTables(), [*this]() mutable { return accountsWithSnapshot(); }, std::move(onData),
      std::move(onError));
}

// The map is ordered by id, not by name, so a list shown to the user needs its own sorting. Hidden
// accounts have no entry, and a lookup for an id taken from an old row can miss.
std::map<QString, QString> InvestmentsDao::accountNames() {
  std::map<QString, QString> out;
  for (const QueryRow& r :
       db_.customSelect(QStringLiteral("SELECT id, name FROM investment_accounts WHERE is_hidden = 0")))
    out.emplace(r.text("id"), r.text("name"));
  return out;
}

Subscription InvestmentsDao::watchAccountNames(dao::OnData<std::map<QString, QString>> onData,
                                               std::function<void(const std::exception&)> onError) {
  return db_.watch<std::map<QString, QString>>(
      {"investment_accounts"}, [*this]() mutable { return accountNames(); }, std::move(onData), std::move(onError));
}

// A hidden account gives nullopt just like an unknown id, unlike InstitutionsDao::getInstitution,
// which still returns hidden rows.
std::optional<InvestmentAccount> InvestmentsDao::getAccountById(const QString& id) {
  return db_.selectOne<InvestmentAccount>("WHERE id = ? AND is_hidden = 0", {id});
}

Subscription InvestmentsDao::watchSnapshotsForAccount(const QString& accountId,
                                                      dao::OnData<std::vector<InvestmentSnapshot>> onData,
                                                      std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<InvestmentSnapshot>>(
      {"investment_snapshots"},
      [*this, accountId]() mutable {
        return db_.select<InvestmentSnapshot>("WHERE account_id = ? AND is_hidden = 0 ORDER BY snapshot_date DESC",
                                              {accountId});
      },
      std::move(onData), std::move(onError));
}

// Lists the rows that insertContribution writes, newest period first. The matching payroll
// expenses live in another table and do not trigger this watcher.
Subscription InvestmentsDao::watchContributionsForAccount(const QString& accountId,
                                                          dao::OnData<std::vector<FourOhOneKContribution>> onData,
                                                          std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<FourOhOneKContribution>>(
      {"four_oh_one_k_contributions"},
      [*this, accountId]() mutable {
        return db_.select<FourOhOneKContribution>(
            "WHERE account_id = ? AND is_hidden = 0 ORDER BY period_start DESC", {accountId});
      },
      std::move(onData), std::move(onError));
}

Subscription InvestmentsDao::watchCryptoBasisForAccount(const QString& accountId,
                                                        dao::OnData<std::vector<CryptoCostBasi>> onData,
                                                        std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<CryptoCostBasi>>(
      {"crypto_cost_basis"},
      [*this, accountId]() mutable {
        // This table names its account column investment_account_id, where the check-in and 401(k)
        // tables use account_id.
        return db_.select<CryptoCostBasi>(
            "WHERE investment_account_id = ? AND is_hidden = 0 ORDER BY purchase_date DESC", {accountId});
      },
      std::move(onData), std::move(onError));
}

// Shared by insert and update, so both write the same set of columns. The id is left unset here:
// insertAccount adds it, and updateAccount must not change it. A column added to
// InvestmentAccountInput has to be assigned here to be stored by either.
InvestmentAccountsCompanion InvestmentsDao::accountValues(const InvestmentAccountInput& in) const {
  InvestmentAccountsCompanion c;
  c.name = in.name;
  c.accountType = in.accountType;
  c.institution = in.institution;
  c.notes = in.notes;
  c.totalContributions = in.totalContributions;
  // The flags are integer columns, stored as 1 or 0.
  c.track401kContributions = qint64(in.track401k ? 1 : 0);
  c.trackCryptoCostBasis = qint64(in.trackCrypto ? 1 : 0);
  c.currency = QStringLiteral("USD");
  c.lastModified = nowMs();
  return c;
}

QString InvestmentsDao::insertAccount(const InvestmentAccountInput& in) {
  const QString id = dao::newId();
  InvestmentAccountsCompanion c = accountValues(in);
  c.id = id;
  db_.insert(c);
  return id;
}

// The input is the full new state, not a patch. A field left at its default overwrites the stored
// value, for instance totalContributions with 0.
void InvestmentsDao::updateAccount(const QString& id, const InvestmentAccountInput& in) {
  db_.update(accountValues(in), "id = ?", {id});
}

// Hides the account row alone. Its check-ins and the expenses and receipts that point to it keep
// their own visibility, and drop out of accountsWithSnapshot because the account does.
void InvestmentsDao::archiveAccount(const QString& id) {
  dao::hideRows(db_, "investment_accounts", nowMs(), "id = ?", {id});
}

// The date decides the role of a check-in, not the order of entry. With a first check-in at 100,
// adding one at 50 makes the new one first, so money dated from 51 on now counts in
// contributionSum and withdrawalSum.
QString InvestmentsDao::insertSnapshot(const QString& accountId, double balance, qint64 snapshotDate,
                                       const std::optional<QString>& notes, const QString& currency) {
  const QString id = dao::newId();
  auto c = InvestmentSnapshotsCompanion::insert(id, accountId, balance, snapshotDate, nowMs());
  c.notes = notes;
  c.currency = currency;
  db_.insert(c);
  return id;
}

// Currency is not assigned and stays as stored. A changed date can make another check-in the first
// or latest, which shifts the sums of accountsWithSnapshot.
void InvestmentsDao::updateSnapshot(const QString& id, double balance, qint64 snapshotDate,
                                    const std::optional<QString>& notes) {
  InvestmentSnapshotsCompanion c;
  c.balance = balance;
  c.snapshotDate = snapshotDate;
  c.notes = notes;
  c.lastModified = nowMs();
  db_.update(c, "id = ?", {id});
}

// The next visible check-in takes over. With check-ins at 100 and 200, hiding the one at 200 makes
// the balance at 100 the latest, and an expense at 150 then counts as money moved after it.
void InvestmentsDao::hideSnapshot(const QString& id) {
  dao::hideRows(db_, "investment_snapshots", nowMs(), "id = ?", {id});
}

// Writes the 401(k) row alone, which the account figures do not read. Use
// insertPayrollContribution when the contribution should also raise the estimated value.
QString InvestmentsDao::insertContribution(const NewContribution& in) {
  const QString id = dao::newId();
  auto c = FourOhOneKContributionsCompanion::insert(id, in.accountId, in.employeeContribution, in.periodStart,
                                                    in.periodEnd, nowMs());
  c.employerMatch = in.employerMatch;
  c.currency = in.currency;
  db_.insert(c);
  return id;
}

QString InvestmentsDao::insertPayrollContribution(const NewContribution& in, const QString& merchant) {
  QString id;
  // The expenses go through a DAO on the same database, so they belong to this transaction: a
  // failure in either expense also takes back the 401(k) row.
  db_.transaction([&] {
    id = insertContribution(in);
    NewExpenseOptions part;
    part.investmentAccountId = in.accountId;
    part.currency = in.currency;
    const auto add = [&](double amount, const QString& note) {
      part.notes = note;
      // Both parts are dated at the period start. A check-in on or after that date is taken to
      // include them already, and the sums counted from it leave them out.
      ExpensesDao(db_).insertExpense(amount, std::nullopt, QString::fromLatin1(category_id::kInvestments),
                                     in.periodStart, merchant, part);
    };
    // A deferral of 200 with a match of 100 gives two expenses and adds 300 to the account. With a
    // match of 0 there is just the first. The employee part is written without a check, even when
    // it is 0.
    add(in.employeeContribution, kMyContributionNote);
    if (in.employerMatch > 0) add(in.employerMatch, kEmployerMatchNote);
  });
  return id;
}

}  // namespace cw
