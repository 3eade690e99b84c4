#include "core/database/daos/balance_dao.h"

#include <algorithm>
#include <cmath>

#include <QDateTime>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/balance_rule.h"
#include "core/database/daos/balance_ledger.h"
#include "core/schedule/schedule_dates.h"

namespace cw {

namespace {

constexpr double kMismatchTolerance = 0.01;

// Counted = visible with include_in_tab = 1. Each counted account's rows
// count from its own latest snapshot, as its estimate counts them, and rows
// of no account from the earliest of those; no upper bound. Which rows
// count, pending ones among them, is the balance rule's. A card payment
// counts when it has no source and its card is counted, or when it came
// from a counted bank account and its card is visible (its bank-side expense
// is left out of the expenses term). Each term reads its rows of no account
// (those from outside the accounts left out), then those of the counted
// accounts. %1 is the card charges term.
// `table` after the anchors, each anchor's rows found by `column` (CROSS JOIN
// keeps that order: one index range per account instead of a walk over
// every row). A table given with joins of its own takes them after.
QString joinToAnchor(const QString& table, const QString& column) {
  const qsizetype join = table.indexOf(QStringLiteral(" JOIN "));
  const QString first = join < 0 ? table : table.left(join);
  const QString rest = join < 0 ? QString() : table.mid(join);
  return QStringLiteral("anchor an CROSS JOIN ") + first + QStringLiteral(" ON ") + column +
         QStringLiteral(" = an.id") + rest;
}

// One term of the True Available Balance: the rows of `table` (as `alias`)
// that meet `visible`, by their account column.
QString tabTerm(sql::BalanceRow row, const QString& table, const QString& alias, const QString& amount,
                const QString& visible, const QString& account, const QString& unassigned = {}) {
  const sql::BalanceWindow fromStart{QStringLiteral("start.s"), {}, QStringLiteral("start.recorded")};
  const sql::BalanceWindow ownAnchor{QStringLiteral("an.snapshot_date"), {}, QStringLiteral("an.recorded")};
  const QString p = alias + u'.';
  return sql::balanceRowsTotalSql(
      sql::balanceRowsSql(row, table + QStringLiteral(", start"), p, amount,
                          visible + QStringLiteral(" AND ") + p + account + QStringLiteral(" IS NULL") + unassigned,
                          fromStart) +
      QStringLiteral("\n     UNION ALL ") +
      sql::balanceRowsSql(row, joinToAnchor(table, p + account), p, amount, visible, ownAnchor));
}

QString tabPaymentsTerm() {
  return tabTerm(sql::BalanceRow::cardPayment, QStringLiteral("cc_payments p JOIN credit_cards c ON c.id = p.card_id"),
                 QStringLiteral("p"), QStringLiteral("p.amount"), QStringLiteral("p.is_hidden = 0 AND c.is_hidden = 0"),
                 QStringLiteral("source_bank_account_id"), QStringLiteral(" AND c.include_in_tab = 1"));
}

QString tabSql() {
  using sql::BalanceRow;
  return QStringLiteral("\nWITH ") + sql::countedAnchorsSql() + QStringLiteral(R"(
SELECT
  (SELECT COALESCE(exact_total(balance), 0.0) FROM anchor)
  + )") +
         tabTerm(BalanceRow::paycheck, QStringLiteral("income_periods i"), QStringLiteral("i"), QStringLiteral("i.net"),
                 QStringLiteral("i.is_hidden = 0"), QStringLiteral("bank_account_id")) +
         QStringLiteral("\n  + ") +
         tabTerm(
             BalanceRow::moneyReceived, QStringLiteral("money_received r"), QStringLiteral("r"),
             QStringLiteral("r.amount"), QStringLiteral("r.is_hidden = 0"), QStringLiteral("bank_account_id"),
             QStringLiteral(" AND NOT ") + sql::balanceOutsideSql(BalanceRow::moneyReceived, QStringLiteral("r."))) +
         QStringLiteral("\n  - ") +
         tabTerm(BalanceRow::expense, QStringLiteral("expenses e"), QStringLiteral("e"), QStringLiteral("e.amount"),
                 QStringLiteral("e.is_hidden = 0 AND e.cc_payment_id IS NULL"), QStringLiteral("bank_account_id"),
                 QStringLiteral(" AND NOT ") + sql::balanceOutsideSql(BalanceRow::expense, QStringLiteral("e."))) +
         QStringLiteral("\n  - ") + tabPaymentsTerm() + QStringLiteral("\n  %1 AS %2");
}

const char* const kChargesTerm = R"(
  (SELECT COALESCE(exact_total(ch.amount - COALESCE(ch.paid_amount, 0.0)), 0.0) FROM cc_charges ch
   JOIN credit_cards c ON c.id = ch.card_id
   WHERE ch.is_hidden = 0 AND ch.status IN ('pending','billed') AND c.is_hidden = 0 AND c.include_in_tab = 1))";

// The sums of one account's estimate, read from the rows.
struct RowSums {
  AppDatabase& db;
  double linked(const QString& a, qint64 from, qint64 to) {
    return expensesDao(db).getAccountLinkedExpensesTotal(a, from, to);
  }
  double income(const QString& a, qint64 from, qint64 to) {
    return incomeDao(db).getAccountIncomeSinceSnapshot(a, from, to);
  }
  double payments(const QString& a, qint64 from, qint64 to) {
    return creditCardsDao(db).getCcPaymentsForAccount(a, from, to);
  }
  double inflow(const QString& a, qint64 from, qint64 to) {
    return incomeDao(db).getAccountTransferInflowSinceSnapshot(a, from, to);
  }
  double outflow(const QString& a, qint64 from, qint64 to) {
    return expensesDao(db).getAccountTransferOutflowSinceSnapshot(a, from, to);
  }
};

// The same sums as the ledger holds them.
struct LedgerSums {
  BalanceLedger& ledger;
  double linked(const QString& a, qint64 from, qint64 to) { return ledger.linkedExpenses(a, from, to); }
  double income(const QString& a, qint64 from, qint64 to) { return ledger.income(a, from, to); }
  double payments(const QString& a, qint64 from, qint64 to) { return ledger.cardPayments(a, from, to); }
  double inflow(const QString& a, qint64 from, qint64 to) { return ledger.transferInflow(a, from, to); }
  double outflow(const QString& a, qint64 from, qint64 to) { return ledger.transferOutflow(a, from, to); }
};

// The account's balance counted from a snapshot of `balance` dated `from`
// up to `now`. An account outside the tab is raised by its income only.
template <class Sums>
double countedFrom(const BankAccountWithSnapshot& account, double balance, qint64 from, qint64 now, Sums& sums) {
  const double linked = account.includeInTab ? sums.linked(account.id, from, now) : 0.0;
  const double income = sums.income(account.id, from, now);
  const double payments = account.includeInTab ? sums.payments(account.id, from, now) : 0.0;
  return balance + income - linked - payments;
}

// The same, the three sums taken from the ledger at once.
double countedFrom(const BankAccountWithSnapshot& account, double balance, qint64 from, qint64 now,
                   LedgerSums& sums) {
  const BalanceLedger::EstimateSums s = sums.ledger.estimateSums(account.id, account.includeInTab, from, now);
  return balance + s.income - s.linked - s.payments;
}

// One account's estimate from its sums, whichever holds them: from its
// latest snapshot, the bank's latest word. The snapshot before it says
// whether the transactions agree with that word: counted from there, they
// come to a balance that differs from the estimate by just what they
// missed (each count takes the rows after its own snapshot, so what both
// take cancels). Counted up to `now` (countedUntil, worked out once for all
// the accounts).
template <class Sums>
AccountEstimatedBalance estimateWith(const BankAccountWithSnapshot& account, qint64 now, Sums&& sums) {
  if (!account.lastBalance || !account.lastSnapshotDate) return {account, 0.0, std::nullopt, false};
  const double estimate = countedFrom(account, *account.lastBalance, *account.lastSnapshotDate, now, sums);
  if (!account.priorBalance || !account.priorSnapshotDate) return {account, estimate, std::nullopt, false};
  const double fromPrior = countedFrom(account, *account.priorBalance, *account.priorSnapshotDate, now, sums);
  const bool mismatch = std::abs(fromPrior - estimate) > kMismatchTolerance;
  if (!mismatch) return {account, estimate, std::nullopt, false};
  return {account, estimate, account.lastBalance, true, *account.lastBalance + (fromPrior - estimate)};
}

// One account's estimate written out as its terms.
template <class Sums>
std::optional<AccountBalanceTerms> termsWith(AppDatabase& db, const BankAccountWithSnapshot& account, Sums&& sums) {
  if (!account.lastBalance || !account.lastSnapshotDate) return std::nullopt;
  const qint64 now = BalanceDao::countedUntil(nowMs());
  const qint64 from = *account.lastSnapshotDate;
  AccountBalanceTerms t;
  t.snapshotBalance = *account.lastBalance;
  t.snapshotDateMs = from;
  t.income = sums.income(account.id, from, now);
  if (account.includeInTab) {
    const double out = sums.linked(account.id, from, now) + sums.payments(account.id, from, now);
    // Of those, what has not posted at the bank yet (few rows, on their own index).
    const sql::BalanceWindow window = sql::accountBalanceWindow();
    t.pendingOut =
        dao::selectTotal(db,
                         QStringLiteral("SELECT ") + sql::accountPendingExpensesSql(window) + QStringLiteral(" + ") +
                             sql::accountPendingCardPaymentsSql(window) + QStringLiteral(" AS total"),
                         {account.id, from, now});
    t.spentPosted = out - t.pendingOut;
  }
  t.estimate = t.snapshotBalance + t.income - t.spentPosted - t.pendingOut;
  return t;
}

// The ledger in step with the file, or none when the rows must be read.
BalanceLedger* syncedLedger(AppDatabase& db) {
  BalanceLedger& ledger = db.dao<BalanceLedger>();
  return ledger.sync() ? &ledger : nullptr;
}

// The ledger when it holds every row that windows started at `froms` take.
BalanceLedger* holding(BalanceLedger* ledger, std::initializer_list<std::optional<qint64>> froms) {
  if (!ledger) return nullptr;
  for (const std::optional<qint64>& from : froms)
    if (from && !ledger->covers(*from)) return nullptr;
  return ledger;
}

double tabOf(const BalanceLedger::TabTerms& t, bool withCharges) {
  // As the statement reads: left to right.
  const double bank = t.anchors + t.paychecks + t.received - t.expenses - t.payments;
  return withCharges ? bank - t.charges : bank;
}

}  // namespace

qint64 BalanceDao::countedUntil(qint64 now) { return endOfLocalDay(now); }

// What the estimates and their terms read: the accounts with their
// snapshots and the money rows of each account. Card charges are not among
// them, so logging one does not run the estimates again.
const QStringList& BalanceDao::estimateTables() {
  static const QStringList t = [] {
    QStringList tables{"income_periods", "money_received", "expenses", "cc_payments", "credit_cards"};
    for (const QString& x : BankAccountsDao::accountsWithSnapshotsTables())
      if (!tables.contains(x)) tables << x;
    return tables;
  }();
  return t;
}

// Summary ---------------------------------------------------------------------

SnapshotHealthSummary SnapshotHealthSummary::fromBalances(const std::vector<AccountEstimatedBalance>& balances) {
  SnapshotHealthSummary s;
  for (const AccountEstimatedBalance& b : balances) {
    if (b.hasMismatch && b.account.includeInTab) s.driftedAccounts.push_back(b);
    if (b.account.lastSnapshotDate && (!s.latestSnapshotDate || *b.account.lastSnapshotDate > *s.latestSnapshotDate))
      s.latestSnapshotDate = b.account.lastSnapshotDate;
  }
  return s;
}

bool SnapshotHealthSummary::isSnapshotStale() const {
  return latestSnapshotDate && nowMs() - *latestSnapshotDate > kStaleAfterMs;
}

// Tab -------------------------------------------------------------------------

const QStringList& BalanceDao::tabTables() {
  static const QStringList t{"bank_snapshots", "bank_accounts", "income_periods", "money_received",
                             "expenses",       "cc_payments",   "cc_charges",     "credit_cards"};
  return t;
}

const QStringList& BalanceDao::bankOnlyTabTables() {
  static const QStringList t{"bank_snapshots", "bank_accounts", "income_periods", "money_received",
                             "expenses",       "cc_payments",   "credit_cards"};
  return t;
}

const QStringList& BalanceDao::activeCcChargesTables() {
  static const QStringList t{"cc_charges", "credit_cards"};
  return t;
}

double BalanceDao::trueAvailableBalance() {
  if (const BalanceLedger* ledger = syncedLedger(db_)) return tabOf(ledger->tabTerms(), true);
  return trueAvailableBalanceFromRows();
}

double BalanceDao::bankOnlyTab() {
  if (const BalanceLedger* ledger = syncedLedger(db_)) return tabOf(ledger->tabTerms(), false);
  return bankOnlyTabFromRows();
}

double BalanceDao::getActiveCcChargesTotal() {
  if (const BalanceLedger* ledger = syncedLedger(db_)) return ledger->activeCharges();
  return activeCcChargesTotalFromRows();
}

double BalanceDao::trueAvailableBalanceFromRows() {
  static const QString sql =
      tabSql().arg(QStringLiteral("- ") + QString::fromLatin1(kChargesTerm), QStringLiteral("tab"));
  return db_.customSelect(sql).front().real("tab");
}

double BalanceDao::bankOnlyTabFromRows() {
  static const QString sql = tabSql().arg(QString(), QStringLiteral("bank_only_tab"));
  return db_.customSelect(sql).front().real("bank_only_tab");
}

double BalanceDao::tabCardPaymentsFromRows() {
  static const QString sql =
      QStringLiteral("WITH ") + sql::countedAnchorsSql() + QStringLiteral(" SELECT ") + tabPaymentsTerm() +
      QStringLiteral(" AS total");
  return db_.customSelect(sql).front().real("total");
}

double BalanceDao::activeCcChargesTotalFromRows() {
  return db_.customSelect(QStringLiteral("SELECT ") + QString::fromLatin1(kChargesTerm) + QStringLiteral(" AS total"))
      .front()
      .real("total");
}

Subscription BalanceDao::watchTrueAvailableBalance(dao::OnData<double> onData, ErrorHandler onError) {
  return db_.watch<double>(
      tabTables(), [*this]() mutable { return trueAvailableBalance(); }, std::move(onData), std::move(onError));
}

Subscription BalanceDao::watchActiveCcChargesTotal(dao::OnData<double> onData, ErrorHandler onError) {
  return db_.watch<double>(
      activeCcChargesTables(), [*this]() mutable { return getActiveCcChargesTotal(); }, std::move(onData),
      std::move(onError));
}

Subscription BalanceDao::watchBankOnlyTAB(dao::OnData<double> onData, ErrorHandler onError) {
  return db_.watch<double>(
      bankOnlyTabTables(), [*this]() mutable { return bankOnlyTab(); }, std::move(onData), std::move(onError));
}

// Estimated balances ------------------------------------------------------------

AccountEstimatedBalance BalanceDao::estimateFor(const BankAccountWithSnapshot& account, qint64 until) {
  return estimateWith(account, until, RowSums{db_});
}

double BalanceDao::balanceFrom(const BankAccountWithSnapshot& account, double balance, qint64 fromMs) {
  const qint64 now = countedUntil(nowMs());
  if (BalanceLedger* ledger = holding(syncedLedger(db_), {fromMs})) {
    LedgerSums sums{*ledger};
    return countedFrom(account, balance, fromMs, now, sums);
  }
  RowSums sums{db_};
  return countedFrom(account, balance, fromMs, now, sums);
}

std::optional<AccountBalanceTerms> BalanceDao::balanceTerms(const BankAccountWithSnapshot& account) {
  if (BalanceLedger* ledger = holding(syncedLedger(db_), {account.lastSnapshotDate}))
    return termsWith(db_, account, LedgerSums{*ledger});
  return termsWith(db_, account, RowSums{db_});
}

std::optional<AccountBalanceTerms> BalanceDao::balanceTerms(const QString& accountId) {
  const auto account = bankAccountsDao(db_).getAccountById(accountId);
  if (!account) return std::nullopt;
  return balanceTerms(*account);
}

Subscription BalanceDao::watchBalanceTerms(const QString& accountId,
                                           dao::OnData<std::optional<AccountBalanceTerms>> onData,
                                           ErrorHandler onError) {
  return db_.watch<std::optional<AccountBalanceTerms>>(
      estimateTables(), [*this, accountId]() mutable { return balanceTerms(accountId); }, std::move(onData),
      std::move(onError));
}

std::vector<AccountEstimatedBalance> BalanceDao::estimatedBalances() {
  // The ledger's own list, in step with it.
  if (BalanceLedger* ledger = syncedLedger(db_)) return estimatesOf(ledger->accounts(), ledger, nullptr);
  return computeEstimatedBalances(bankAccountsDao(db_).accountsWithSnapshots());
}

std::vector<AccountEstimatedBalance> BalanceDao::computeEstimatedBalances(
    const std::vector<BankAccountWithSnapshot>& accounts) {
  return estimatedBalancesOf(accounts, [](const BankAccountWithSnapshot&) { return true; });
}

std::vector<AccountEstimatedBalance> BalanceDao::estimatedBalancesOf(
    const std::vector<BankAccountWithSnapshot>& accounts,
    const std::function<bool(const BankAccountWithSnapshot&)>& wanted) {
  return estimatesOf(accounts, syncedLedger(db_), &wanted);
}

std::vector<AccountEstimatedBalance> BalanceDao::estimatesOf(
    const std::vector<BankAccountWithSnapshot>& accounts, BalanceLedger* ledger,
    const std::function<bool(const BankAccountWithSnapshot&)>* wanted) {
  std::vector<AccountEstimatedBalance> out;
  out.reserve(accounts.size());
  const qint64 until = countedUntil(nowMs());
  for (const BankAccountWithSnapshot& a : accounts) {
    if (wanted && !(*wanted)(a)) continue;
    BalanceLedger* holds = holding(ledger, {a.lastSnapshotDate, a.priorSnapshotDate});
    out.push_back(holds ? estimateWith(a, until, LedgerSums{*holds}) : estimateFor(a, until));
  }
  return out;
}

std::vector<AccountEstimatedBalance> BalanceDao::computeEstimatedBalancesFromRows(
    const std::vector<BankAccountWithSnapshot>& accounts) {
  std::vector<AccountEstimatedBalance> out;
  out.reserve(accounts.size());
  const qint64 until = countedUntil(nowMs());
  for (const BankAccountWithSnapshot& a : accounts) out.push_back(estimateFor(a, until));
  return out;
}

std::shared_ptr<AccountEstimatedBalancesStream> BalanceDao::watchAccountEstimatedBalances() {
  std::shared_ptr<AccountEstimatedBalancesStream> stream(new AccountEstimatedBalancesStream(*this));
  stream->start();
  return stream;
}

EstimatedBalancesListener BalanceDao::watchSnapshotHealth(std::function<void(const SnapshotHealthSummary&)> onData) {
  return watchAccountEstimatedBalances()->listen(
      [onData = std::move(onData)](const std::vector<AccountEstimatedBalance>& balances) {
        onData(SnapshotHealthSummary::fromBalances(balances));
      });
}

// The stream ------------------------------------------------------------------

void AccountEstimatedBalancesStream::start() {
  std::weak_ptr<AccountEstimatedBalancesStream> weak = weak_from_this();
  // Every table the estimates read, watched directly: running the balance
  // queries only to learn that something changed cost a full pass each. The
  // first run comes on the next turn, so listeners added right after this
  // call receive it.
  source_ = dao_.db_.notifier().watch(BalanceDao::estimateTables(), [weak] {
    if (auto self = weak.lock()) self->refresh();
  });
}

void AccountEstimatedBalancesStream::refresh() {
  if (stopped_) return;
  if (running_) {
    pending_ = true;
    return;
  }
  running_ = true;
  // Listeners may drop the last handle on the stream during delivery.
  std::shared_ptr<AccountEstimatedBalancesStream> keepAlive = shared_from_this();
  do {
    pending_ = false;
    ++passes_;
    std::optional<std::vector<AccountEstimatedBalance>> balances;
    try {
      if (!dao_.db_.isClosed())
        balances = dao_.estimatedBalances();
    } catch (const std::exception&) {
      balances.reset();  // this pass is dropped; the next change starts another
    }
    if (!balances) continue;
    const auto snapshot = listeners_;
    for (const auto& [id, onData] : snapshot) {
      if (stopped_) break;
      const bool stillListening =
          std::any_of(listeners_.begin(), listeners_.end(), [id = id](const auto& l) { return l.first == id; });
      if (stillListening) onData(*balances);
    }
  } while (pending_ && !stopped_);
  running_ = false;
}

EstimatedBalancesListener AccountEstimatedBalancesStream::listen(OnData onData) {
  if (stopped_) return {};
  const quint64 id = nextId_++;
  listeners_.emplace_back(id, std::move(onData));
  everListened_ = true;
  return EstimatedBalancesListener(shared_from_this(), id);
}

void AccountEstimatedBalancesStream::remove(quint64 id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  if (listeners_.empty() && everListened_) {
    stopped_ = true;
    source_.cancel();
  }
}

void EstimatedBalancesListener::cancel() {
  if (!stream_) return;
  std::shared_ptr<AccountEstimatedBalancesStream> stream = std::move(stream_);
  stream->remove(id_);
}

EstimatedBalancesListener& EstimatedBalancesListener::operator=(EstimatedBalancesListener&& o) noexcept {
  if (this != &o) {
    cancel();
    stream_ = std::move(o.stream_);
    id_ = o.id_;
  }
  return *this;
}

}  // namespace cw
