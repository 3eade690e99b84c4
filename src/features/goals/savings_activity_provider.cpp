/*
 * Merges the money flows of the accounts behind open goals into one list of activity rows and
 * derives the totals and the savings rate from it. The constructor opens the streams that last as
 * long as the provider, and each new goal list goes through rebind(), which opens or ends the
 * per-account streams. Handlers store their input and then call notify(), which drops the cached
 * rows and requests `changed`. Rows are built only when items() is next read, so several updates
 * in a row cost one build.
 */
#include "features/goals/savings_activity_provider.h"

#include <algorithm>
#include <numeric>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "shared/utils/provider_support.h"
#include "core/schedule/schedule_dates.h"
#include "features/goals/goals_logic.h"

namespace cw {

namespace {

std::function<void(const std::exception&)> logSavingsActivityError(const char* what) {
  return logStreamError("Savings activity", what);
}

}  // namespace

SavingsTotals SavingsTotals::forYear(const std::vector<GoalActivityItem>& rows, int year) {
  SavingsTotals t;
  // The local year as a span of instants: one conversion, not one per row.
  const qint64 from = localMidnight(QDate(year, 1, 1)).toMSecsSinceEpoch();
  // The end is exclusive: a row at midnight on 1 January counts in the new year only.
  const qint64 to = localMidnight(QDate(year + 1, 1, 1)).toMSecsSinceEpoch();
  for (const GoalActivityItem& r : rows) {
    if (r.kind == GoalActivityKind::scheduled) continue;
    if (r.date < from || r.date >= to) continue;
    // Amounts of 100, -30 and 20 give 120 saved and 30 withdrawn.
    if (r.amount >= 0) t.saved += r.amount;
    else t.withdrawn -= r.amount;
  }
  return t;
}

SavingsActivityProvider::SavingsActivityProvider(AppDatabase& db, QObject* parent) : QObject(parent), db_(db) {
  SavingsDao& savings = savingsDao(db_);
  permanent_.push_back(savings.watchActiveGoals(
      [this](const std::vector<FinanceGoal>& goals) {
        goals_ = goals;
        loaded_ = true;
        // Rebinding groups goals_, so the new list must be stored first. It also comes before
        // notify(), so that accounts without a goal are gone when the rows are next built.
        rebind();
        notify();
      },
      logSavingsActivityError("goals")));
  // The accounts' names only: the estimated balances or the investment
  // sums would run every account's sums after each expense to learn them.
  permanent_.push_back(bankAccountsDao(db_).watchAccountsWithSnapshots(
      [this](const std::vector<BankAccountWithSnapshot>& list) {
        // Bank and investment names share one map, so each handler adds or overwrites and never
        // clears it, which would drop the other's names. An account that leaves its list keeps its
        // last known name.
        for (const BankAccountWithSnapshot& a : list) accountNames_[a.id] = a.name;
        notify();
      },
      logSavingsActivityError("accounts")));
  permanent_.push_back(investmentsDao(db_).watchAccountNames(
      [this](const std::map<QString, QString>& names) {
        for (const auto& [id, name] : names) accountNames_[id] = name;
        notify();
      },
      logSavingsActivityError("investments")));
  permanent_.push_back(savings.watchGoalTags(
      [this](const std::map<QString, QString>& tags) {
        tags_ = tags;
        notify();
      },
      logSavingsActivityError("goal tags")));
  permanent_.push_back(savings.watchEntries(
      [this](const std::vector<SavingsEntryWithGoal>& list) {
        entries_ = list;
        notify();
      },
      logSavingsActivityError("entries")));
  // Fixed at construction: the view keeps the month it opened in.
  const QDate today = clockNow().date();
  // Starting from day 1 makes the month after it exact: December ends at 1 January of the next
  // year.
  const QDate first(today.year(), today.month(), 1);
  permanent_.push_back(dashboardDao(db_).watchMonthEarned(
      localMidnight(first).toMSecsSinceEpoch(), localMidnight(first.addMonths(1)).toMSecsSinceEpoch(),
      [this](double earned) {
        monthIncome_ = earned;
        notify();
      },
      logSavingsActivityError("month summary")));
}

SavingsActivityProvider::~SavingsActivityProvider() { dispose(); }

// Safe to repeat, since the destructor calls it again after an explicit dispose. The flag is set
// first, so a notify() arriving during the teardown requests no announcement.
void SavingsActivityProvider::dispose() {
  if (disposed_) return;
  disposed_ = true;
  announce_.cancel();
  permanent_.clear();
  accounts_.clear();
  items_.reset();
}

void SavingsActivityProvider::notify() {
  // Dropped at once, not when `changed` goes out, so a caller reading items() in between already
  // gets rows from the new input.
  items_.reset();
  if (!disposed_) announce_.request();
}

// The pointers refer into goals_ and hold only until that list is replaced; use them within the
// call that asked for them and do not store them.
std::vector<std::pair<QString, std::vector<const FinanceGoal*>>> SavingsActivityProvider::goalsByAccount() const {
  std::vector<std::pair<QString, std::vector<const FinanceGoal*>>> groups;
  for (const FinanceGoal& g : goals_) {
    const auto id = linkedAccountId(g);
    if (!id) continue;
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& grp) { return grp.first == *id; });
    if (it == groups.end()) groups.push_back({*id, {&g}});
    else it->second.push_back(&g);
  }
  return groups;
}

std::vector<QString> SavingsActivityProvider::boundAccounts() const {
  std::vector<QString> ids;
  for (const auto& [id, flows] : accounts_) ids.push_back(id);
  return ids;
}

void SavingsActivityProvider::rebind() {
  const auto groups = goalsByAccount();
  // Removing an entry also destroys its subscriptions and stored rows, so an account that later
  // regains a goal starts from empty lists.
  std::erase_if(accounts_, [&groups](const auto& entry) {
    return std::none_of(groups.begin(), groups.end(), [&](const auto& g) { return g.first == entry.first; });
  });
  for (const auto& [id, goals] : groups) {
    // An account already bound keeps its streams and rows; resubscribing on each goal change would
    // repeat its queries.
    if (accounts_.count(id)) continue;
    AccountFlows& flows = accounts_[id];
    // The first goal on the account decides its kind, and the kind is read only when the account
    // is bound.
    flows.investment = goals.front()->goalAccountKind == QLatin1String("investment");
    subscribe(id, flows);
  }
}

void SavingsActivityProvider::subscribe(const QString& accountId, AccountFlows& flows) {
  // The map's nodes are stable, so the handlers may keep the account's entry.
  AccountFlows* f = &flows;
  if (flows.investment) {
    flows.subscriptions.push_back(expensesDao(db_).watchExpensesForInvestmentAccount(
        accountId,
        [this, f](const std::vector<Expense>& list) {
          f->contributions = list;
          notify();
        },
        logSavingsActivityError("contributions")));
    flows.subscriptions.push_back(incomeDao(db_).watchMoneyReceivedForInvestmentAccount(
        accountId,
        [this, f](const std::vector<MoneyReceivedWithTransfer>& list) {
          f->withdrawals.clear();
          for (const MoneyReceivedWithTransfer& m : list) f->withdrawals.push_back(m.received);
          notify();
        },
        logSavingsActivityError("withdrawals")));
    // Investment accounts fill only contributions and withdrawals, bank accounts only
    // transactions. buildItems() picks the lists by the same flag.
    return;
  }
  flows.subscriptions.push_back(dashboardAccountTx(db_).watchAllAccountTransactions(
      accountId, 200,
      [this, f](const std::vector<AccountTransaction>& list) {
        f->transactions = list;
        notify();
      },
      logSavingsActivityError("transactions")));
}

std::optional<QString> SavingsActivityProvider::nameOf(const std::optional<QString>& accountId) const {
  if (!accountId) return std::nullopt;
  const auto it = accountNames_.find(*accountId);
  if (it == accountNames_.end()) return std::nullopt;
  return it->second;
}

// The reference is good only until the next notify() or dispose(), both of which drop the cache;
// copy the rows to keep them longer.
const std::vector<GoalActivityItem>& SavingsActivityProvider::items() const {
  if (!items_) items_ = buildItems();
  return *items_;
}

std::vector<GoalActivityItem> SavingsActivityProvider::buildItems() const {
  std::map<QString, QString> goalNames;
  for (const FinanceGoal& g : goals_) goalNames.emplace(g.id, g.name);
  const auto groups = goalsByAccount();
  std::size_t total = 0;
  for (const auto& [id, flows] : accounts_)
    total += flows.contributions.size() + flows.withdrawals.size() + flows.transactions.size();
  std::vector<GoalActivityItem> out;
  out.reserve(total);
  for (const auto& [id, goals] : groups) {
    const auto flows = accounts_.find(id);
    if (flows == accounts_.end()) continue;
    const QString accountName = nameOf(id).value_or(QStringLiteral("Goal account"));
    QStringList names;
    for (const FinanceGoal* g : goals) names << g->name;
    const QString label = names.join(QStringLiteral(", "));
    // Marks where this account's rows begin, so the tagging loop below leaves those of earlier
    // accounts alone.
    const std::size_t first = out.size();
    if (flows->second.investment) {
      for (const Expense& e : flows->second.contributions)
        out.push_back(itemFromInvestmentContribution(e, id, accountName, nameOf(e.bankAccountId)));
      for (const MoneyReceivedData& m : flows->second.withdrawals)
        out.push_back(itemFromInvestmentWithdrawal(m, id, accountName, nameOf(m.bankAccountId)));
    } else {
      for (const AccountTransaction& t : flows->second.transactions)
        out.push_back(itemFromAccountTx(t, id, accountName));
    }
    for (std::size_t i = first; i < out.size(); ++i) {
      GoalActivityItem& r = out[i];
      // Tagging must come first, because the next two assignments read the tagged id and name it
      // leaves on the row.
      r = withGoalTag(std::move(r), tags_, goalNames);
      // With goals Car and Trip on one account, an untagged row gets Car's id but the name "Car,
      // Trip"; a row tagged to Trip gets Trip's own id and name.
      r.goalId = r.taggedGoalId ? r.taggedGoalId : std::optional<QString>(goals.front()->id);
      // A row earmarked to a goal that is no longer open names none.
      r.goalName = r.taggedGoalId ? r.taggedGoalName : std::optional<QString>(label);
    }
  }
  // Sorted by index: moving the items themselves through a merge sort cost
  // more than building them.
  std::vector<std::size_t> order(out.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Rows with equal dates keep the order they were built in. The comparison reads out, so no item
  // may be moved from it until the sort is done.
  std::stable_sort(order.begin(), order.end(), [&out](std::size_t a, std::size_t b) { return out[a].date > out[b].date; });
  std::vector<GoalActivityItem> sorted;
  sorted.reserve(out.size());
  for (std::size_t i : order) sorted.push_back(std::move(out[i]));
  return sorted;
}

// Follows the order of entries_ as delivered, without sorting or caching: each call builds the
// rows again.
std::vector<GoalActivityItem> SavingsActivityProvider::earlierEntries() const {
  std::vector<GoalActivityItem> out;
  out.reserve(entries_.size());
  for (const SavingsEntryWithGoal& e : entries_)
    out.push_back(itemFromEntry(e.entry, nameOf(e.entry.accountId), e.goalName));
  return out;
}

std::optional<double> SavingsActivityProvider::monthRate() const {
  return savingsRate(items(), clockNow(), monthIncome_);
}

// The year comes from the clock at each call, and only rows of accounts tracking an open goal
// count; savings entries from earlierEntries() are not added.
SavingsTotals SavingsActivityProvider::yearTotals() const {
  return SavingsTotals::forYear(items(), clockNow().date().year());
}

}  // namespace cw
