#include "core/database/daos/balance_dao.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/balance_rule.h"

namespace cw {

namespace {

constexpr double kMismatchTolerance = 0.01;

// Counted = visible with include_in_tab = 1. Each counted account's rows
// count from its own first snapshot, as its estimate counts them, and rows
// of no account from the earliest of those; no upper bound. Which rows
// count, pending ones among them, is the balance rule's. A card payment
// counts when it has no source and its card is counted, or when it came
// from a counted bank account and its card is visible (its bank-side expense
// is left out of the expenses term). Each term reads its rows of no account,
// then those of the counted accounts. %1 is the card charges term.
// `table` after the anchors, each anchor's rows found by `column` (CROSS JOIN
// keeps that order: one index range per account instead of a walk over
// every row). A table given with joins of its own takes them after.
QString joinToAnchor(const QString& table, const QString& column) {
  const qsizetype join = table.indexOf(QStringLiteral(" JOIN "));
  const QString first = join < 0 ? table : table.left(join);
  const QString rest = join < 0 ? QString() : table.mid(join);
  return QStringLiteral("anchor an CROSS JOIN ") + first + QStringLiteral(" ON ") + column + QStringLiteral(" = an.id") +
         rest;
}

QString tabSql() {
  using sql::BalanceRow;
  const sql::BalanceWindow fromStart{QStringLiteral("start.s"), {}, QStringLiteral("start.recorded")};
  const sql::BalanceWindow ownAnchor{QStringLiteral("an.snapshot_date"), {}, QStringLiteral("an.recorded")};
  // The rows of `table` (as `alias`) that meet `visible`, by their account column.
  const auto term = [&](BalanceRow row, const QString& table, const QString& alias, const QString& amount,
                        const QString& visible, const QString& account, const QString& unassigned = {}) {
    const QString p = alias + u'.';
    return sql::balanceRowsTotalSql(
        sql::balanceRowsSql(row, table + QStringLiteral(", start"), p, amount,
                            visible + QStringLiteral(" AND ") + p + account + QStringLiteral(" IS NULL") + unassigned,
                            fromStart) +
        QStringLiteral("\n     UNION ALL ") +
        sql::balanceRowsSql(row, joinToAnchor(table, p + account), p, amount, visible, ownAnchor));
  };
  return QStringLiteral("\nWITH ") + sql::countedAnchorsSql() + QStringLiteral(R"(
SELECT
  (SELECT COALESCE(SUM(balance), 0.0) FROM anchor)
  + )") +
         term(BalanceRow::paycheck, QStringLiteral("income_periods i"), QStringLiteral("i"), QStringLiteral("i.net"),
              QStringLiteral("i.is_hidden = 0"), QStringLiteral("bank_account_id")) +
         QStringLiteral("\n  + ") +
         term(BalanceRow::moneyReceived, QStringLiteral("money_received r"), QStringLiteral("r"),
              QStringLiteral("r.amount"), QStringLiteral("r.is_hidden = 0"), QStringLiteral("bank_account_id")) +
         QStringLiteral("\n  - ") +
         term(BalanceRow::expense, QStringLiteral("expenses e"), QStringLiteral("e"), QStringLiteral("e.amount"),
              QStringLiteral("e.is_hidden = 0 AND e.cc_payment_id IS NULL"), QStringLiteral("bank_account_id")) +
         QStringLiteral("\n  - ") +
         term(BalanceRow::cardPayment, QStringLiteral("cc_payments p JOIN credit_cards c ON c.id = p.card_id"),
              QStringLiteral("p"), QStringLiteral("p.amount"), QStringLiteral("p.is_hidden = 0 AND c.is_hidden = 0"),
              QStringLiteral("source_bank_account_id"), QStringLiteral(" AND c.include_in_tab = 1")) +
         QStringLiteral("\n  %1 AS %2");
}

const char* const kChargesTerm = R"(
  (SELECT COALESCE(SUM(ch.amount), 0.0) FROM cc_charges ch JOIN credit_cards c ON c.id = ch.card_id
   WHERE ch.is_hidden = 0 AND ch.status IN ('pending','billed') AND c.is_hidden = 0 AND c.include_in_tab = 1))";

// Where the file stands as this connection sees it: the rows it has changed
// since it opened and the commits of other connections. Any write, through
// any path, changes it. None inside a transaction, whose writes may still
// roll back.
struct FileState {
  qint64 changes = 0;
  qint64 version = 0;
  bool operator==(const FileState&) const = default;
};

std::optional<FileState> fileState(AppDatabase& db) {
  if (db.inTransaction()) return std::nullopt;
  const qint64 changes = db.customSelect(QStringLiteral("SELECT total_changes()")).front().at(0).toInteger();
  const qint64 version = db.customSelect(QStringLiteral("PRAGMA data_version")).front().at(0).toInteger();
  return FileState{changes, version};
}

// The balances last read, with the state of the file they were read at.
// Every screen of a session that shows the TAB or the estimates asks for
// them after the same change; all but the first get the answer already read.
// The estimates count rows up to now, so they also hold the span of times
// in which no dated row enters or leaves that bound.
class BalanceReadCache {
 public:
  explicit BalanceReadCache(AppDatabase&) {}

  template <class T, class Compute>
  T read(AppDatabase& db, std::optional<std::pair<FileState, T>>& slot, Compute compute) {
    const std::optional<FileState> state = fileState(db);
    {
      std::lock_guard lock(mutex_);
      if (state && slot && slot->first == *state) return slot->second;
    }
    T value = compute();
    std::lock_guard lock(mutex_);
    if (state) slot.emplace(*state, value);
    return value;
  }

  std::optional<std::pair<FileState, double>> tab;
  std::optional<std::pair<FileState, double>> bankOnlyTab;

  struct Estimates {
    FileState state;
    std::vector<BankAccountWithSnapshot> accounts;
    qint64 validFrom = 0;   // the latest dated row at or before the read's now
    qint64 validUntil = 0;  // the first dated row after it
    std::vector<AccountEstimatedBalance> balances;
    QStringList picked;  // the accounts kept of `accounts`; empty for every one
  };
  std::optional<Estimates> estimates;
  // The last read of some accounts only (goal progress reads its accounts').
  std::optional<Estimates> pickedEstimates;
  std::mutex mutex_;
};

// The span around `now` in which no row the estimates read changes sides of
// their upper bound: [latest date at or before now, first date after now).
std::pair<qint64, qint64> undatedSpan(AppDatabase& db, qint64 now) {
  const QueryRow r = db.customSelect(QStringLiteral(R"(
SELECT
  MAX(COALESCE((SELECT MAX(date) FROM expenses WHERE date <= ?1), ?2),
      COALESCE((SELECT MAX(pay_date) FROM income_periods WHERE pay_date <= ?1), ?2),
      COALESCE((SELECT MAX(received_date) FROM money_received WHERE received_date <= ?1), ?2),
      COALESCE((SELECT MAX(payment_date) FROM cc_payments WHERE payment_date <= ?1), ?2)) AS lo,
  MIN(COALESCE((SELECT MIN(date) FROM expenses WHERE date > ?1), ?3),
      COALESCE((SELECT MIN(pay_date) FROM income_periods WHERE pay_date > ?1), ?3),
      COALESCE((SELECT MIN(received_date) FROM money_received WHERE received_date > ?1), ?3),
      COALESCE((SELECT MIN(payment_date) FROM cc_payments WHERE payment_date > ?1), ?3)) AS hi)"),
                                     {now, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()})
                          .front();
  return {r.integer(QStringLiteral("lo")), r.integer(QStringLiteral("hi"))};
}

}  // namespace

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
  BalanceReadCache& cache = db_.dao<BalanceReadCache>();
  return cache.read(db_, cache.tab, [this] {
    static const QString sql =
        tabSql().arg(QStringLiteral("- ") + QString::fromLatin1(kChargesTerm), QStringLiteral("tab"));
    return db_.customSelect(sql).front().real("tab");
  });
}

double BalanceDao::bankOnlyTab() {
  BalanceReadCache& cache = db_.dao<BalanceReadCache>();
  return cache.read(db_, cache.bankOnlyTab, [this] {
    static const QString sql = tabSql().arg(QString(), QStringLiteral("bank_only_tab"));
    return db_.customSelect(sql).front().real("bank_only_tab");
  });
}

double BalanceDao::getActiveCcChargesTotal() {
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

AccountEstimatedBalance BalanceDao::estimateFor(const BankAccountWithSnapshot& account) {
  const qint64 now = nowMs();
  const qint64 from = account.anchorSnapshotDate.value_or(0);
  if (!account.anchorBalance) return {account, account.lastBalance.value_or(0.0), std::nullopt, false};

  // An account outside the tab is raised by its income only.
  const double linked =
      account.includeInTab ? expensesDao(db_).getAccountLinkedExpensesTotal(account.id, from, now) : 0.0;
  const double income = incomeDao(db_).getAccountIncomeSinceSnapshot(account.id, from, now);
  const double payments =
      account.includeInTab ? creditCardsDao(db_).getCcPaymentsForAccount(account.id, from, now) : 0.0;
  const double estimate = *account.anchorBalance + income - linked - payments;
  const double recorded = account.lastBalance.value_or(*account.anchorBalance);

  bool mismatch = std::abs(recorded - estimate) > kMismatchTolerance;
  if (mismatch) {
    // Transfers recorded on one side only explain a difference in their direction.
    const double diff = estimate - recorded;
    if (diff > 0 && diff <= incomeDao(db_).getAccountTransferInflowSinceSnapshot(account.id, from, now) +
                                 kMismatchTolerance)
      mismatch = false;
    if (mismatch && diff < 0 &&
        -diff <= expensesDao(db_).getAccountTransferOutflowSinceSnapshot(account.id, from, now) + kMismatchTolerance)
      mismatch = false;
  }
  return {account, estimate, mismatch ? std::optional<double>(recorded) : std::nullopt, mismatch};
}

std::optional<AccountBalanceTerms> BalanceDao::balanceTerms(const BankAccountWithSnapshot& account) {
  if (!account.anchorBalance || !account.anchorSnapshotDate) return std::nullopt;
  const qint64 now = nowMs();
  const qint64 from = *account.anchorSnapshotDate;
  AccountBalanceTerms t;
  t.anchorBalance = *account.anchorBalance;
  t.anchorDateMs = from;
  t.income = incomeDao(db_).getAccountIncomeSinceSnapshot(account.id, from, now);
  if (account.includeInTab) {
    const double out = expensesDao(db_).getAccountLinkedExpensesTotal(account.id, from, now) +
                       creditCardsDao(db_).getCcPaymentsForAccount(account.id, from, now);
    // Of those, what has not posted at the bank yet.
    const sql::BalanceWindow window = sql::accountBalanceWindow();
    t.pendingOut = dao::selectTotal(db_,
                                    QStringLiteral("SELECT ") + sql::accountPendingExpensesSql(window) +
                                        QStringLiteral(" + ") + sql::accountPendingCardPaymentsSql(window) +
                                        QStringLiteral(" AS total"),
                                    {account.id, from, now});
    t.spentPosted = out - t.pendingOut;
  }
  t.estimate = t.anchorBalance + t.income - t.spentPosted - t.pendingOut;
  return t;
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

namespace {

using EstimatesSlot = std::optional<BalanceReadCache::Estimates>;

// The balances a slot holds, while they still hold for `accounts` and `picked`.
std::optional<std::vector<AccountEstimatedBalance>> cachedEstimates(BalanceReadCache& cache, const EstimatesSlot& slot,
                                                                    const std::optional<FileState>& state, qint64 now,
                                                                    const std::vector<BankAccountWithSnapshot>& accounts,
                                                                    const QStringList& picked = {}) {
  std::lock_guard lock(cache.mutex_);
  if (state && slot && slot->state == *state && slot->validFrom <= now && now < slot->validUntil &&
      slot->accounts == accounts && slot->picked == picked)
    return slot->balances;
  return std::nullopt;
}

// Kept only when no dated row fell between the start and the end of the
// pass (each account's sums read the clock themselves).
void keepEstimates(AppDatabase& db, BalanceReadCache& cache, EstimatesSlot& slot, const std::optional<FileState>& state,
                   qint64 now, const std::vector<BankAccountWithSnapshot>& accounts, const QStringList& picked,
                   const std::vector<AccountEstimatedBalance>& balances) {
  if (!state) return;
  const auto [from, until] = undatedSpan(db, now);
  if (nowMs() >= until) return;
  std::lock_guard lock(cache.mutex_);
  slot = BalanceReadCache::Estimates{*state, accounts, from, until, balances, picked};
}

}  // namespace

std::vector<AccountEstimatedBalance> BalanceDao::computeEstimatedBalances(
    const std::vector<BankAccountWithSnapshot>& accounts) {
  BalanceReadCache& cache = db_.dao<BalanceReadCache>();
  const std::optional<FileState> state = fileState(db_);
  const qint64 now = nowMs();
  if (auto cached = cachedEstimates(cache, cache.estimates, state, now, accounts)) return std::move(*cached);
  std::vector<AccountEstimatedBalance> out;
  out.reserve(accounts.size());
  for (const BankAccountWithSnapshot& a : accounts) out.push_back(estimateFor(a));
  keepEstimates(db_, cache, cache.estimates, state, now, accounts, {}, out);
  return out;
}

std::vector<AccountEstimatedBalance> BalanceDao::estimatedBalancesOf(
    const std::vector<BankAccountWithSnapshot>& accounts,
    const std::function<bool(const BankAccountWithSnapshot&)>& wanted) {
  BalanceReadCache& cache = db_.dao<BalanceReadCache>();
  const std::optional<FileState> state = fileState(db_);
  const qint64 now = nowMs();
  std::vector<AccountEstimatedBalance> out;
  if (auto cached = cachedEstimates(cache, cache.estimates, state, now, accounts)) {
    for (AccountEstimatedBalance& b : *cached)
      if (wanted(b.account)) out.push_back(std::move(b));
    return out;
  }
  QStringList picked;
  for (const BankAccountWithSnapshot& a : accounts)
    if (wanted(a)) picked << a.id;
  if (auto cached = cachedEstimates(cache, cache.pickedEstimates, state, now, accounts, picked))
    return std::move(*cached);
  for (const BankAccountWithSnapshot& a : accounts)
    if (wanted(a)) out.push_back(estimateFor(a));
  keepEstimates(db_, cache, cache.pickedEstimates, state, now, accounts, picked, out);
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
        balances = dao_.computeEstimatedBalances(bankAccountsDao(dao_.db_).accountsWithSnapshots());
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
