/*
 * Keeps live database watches on one goal and the account it saves into, and works out the goal
 * page's figures from their latest results. The constructor opens the watches that last until
 * dispose; onGoal opens a second set through bind whenever the goal's account link changes. Each
 * watch callback replaces its cached copy and calls notify, and the getters compute from those
 * caches on every call, so nothing derived has to be invalidated. items() turns the cached rows
 * into activity rows for the ledger, the pending sum and, outside bank accounts, the monthly nets.
 * The write methods go to the database and leave the caches alone.
 */
#include "features/goals/goal_page_provider.h"

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/investment_figures.h"
#include "core/error_logger.h"
#include "shared/utils/provider_support.h"

namespace cw {

namespace {

// The label tells in the log which watch failed.
std::function<void(const std::exception&)> logGoalPageError(const char* what) {
  return logStreamError("Goal page", what);
}

}  // namespace

GoalPageProvider::GoalPageProvider(AppDatabase& db, QString goalId, Runner runner, QObject* parent)
    : QObject(parent), db_(db), goalId_(std::move(goalId)), runner_(std::move(runner)) {
  // Without a runner the account history loads on the spot, so bind returns only after those
  // queries are done.
  if (!runner_) runner_ = [](std::function<void()> run) { run(); };
  SavingsDao& savings = savingsDao(db_);
  // This watch steers the others: the goal it delivers decides in onGoal which account gets bound.
  permanent_.push_back(savings.watchGoal(
      goalId_, [this](const std::optional<FinanceGoal>& g) { onGoal(g); }, logGoalPageError("goal")));

  // One pass of the estimated balances feeds both the balance map and the
  // goal progress.
  auto estimates = balanceDao(db_).watchAccountEstimatedBalances();
  progressWatch_ = savings.watchGoalsWithProgress(
      GoalProgressWatch::balancesOf(estimates), [this](const std::vector<GoalWithProgress>& all) {
        // Cleared before the search, so a goal absent from the new list leaves no stale progress
        // behind and current() falls back to the goal's stored amount.
        progress_.reset();
        for (const GoalWithProgress& p : all)
          if (p.goal.id == goalId_) {
            progress_ = p;
            break;
          }
        notify();
      });
  balanceListener_ = estimates->listen([this](const std::vector<AccountEstimatedBalance>& list) {
    // Rebuilt from nothing on each delivery, so an account that has left the list disappears from
    // the map too.
    balances_.clear();
    for (const AccountEstimatedBalance& b : list) balances_.emplace(b.account.id, b);
    notify();
  });
  permanent_.push_back(investmentsDao(db_).watchAccountsWithSnapshot(
      [this](const std::vector<InvestmentAccountWithSnapshot>& list) {
        investments_.clear();
        for (const InvestmentAccountWithSnapshot& a : list) investments_.emplace(a.account.id, a);
        notify();
      },
      logGoalPageError("investments")));
  permanent_.push_back(savingsGoalCategoriesDao(db_).watchAll(
      [this](const std::vector<SavingsGoalCategory>& list) {
        categories_.clear();
        // Keyed by slug because that is what a goal stores in its category field; category() looks
        // it up directly.
        for (const SavingsGoalCategory& c : list) categories_.emplace(c.slug, c);
        notify();
      },
      logGoalPageError("categories")));
  permanent_.push_back(savings.watchGoalTags(
      [this](const std::map<QString, QString>& tags) {
        tags_ = tags;
        notify();
      },
      logGoalPageError("goal tags")));
  permanent_.push_back(savings.watchActiveGoals(
      [this](const std::vector<FinanceGoal>& goals) {
        // Holds active goals only. A row earmarked for another goal still gets the goal's id from
        // withGoalTag, but no name.
        activeNames_.clear();
        for (const FinanceGoal& g : goals) activeNames_.emplace(g.id, g.name);
        notify();
      },
      logGoalPageError("active goals")));
}

GoalPageProvider::~GoalPageProvider() { dispose(); }

// Can be called early and again from the destructor; the second call does nothing. Both flags
// change before the subscriptions are dropped, so notify is already silent during the teardown and
// a history load still waiting finds *alive_ false and stops.
void GoalPageProvider::dispose() {
  if (disposed_) return;
  disposed_ = true;
  *alive_ = false;
  bound_.clear();
  permanent_.clear();
  // These two are held outside permanent_, so clearing that list does not release them.
  progressWatch_.reset();
  balanceListener_.cancel();
}

void GoalPageProvider::notify() {
  if (!disposed_) Q_EMIT changed();
}

void GoalPageProvider::onGoal(const std::optional<FinanceGoal>& goal) {
  // Stored before bind runs, because bind picks its watches through linkedId() and isInvestment(),
  // which read goal_.
  goal_ = goal;
  // Set even when no goal came back, which separates a goal that was not found from one not
  // delivered yet.
  loaded_ = true;
  if (goal) {
    // Only these three values decide which watches are needed. Renaming the goal or changing its
    // target keeps the running ones; moving it from one account to another replaces them.
    const BindingKey key{goalIsSagTracked(*goal), goal->goalAccountKind, goal->goalAccountId};
    if (!bindingKey_ || !(*bindingKey_ == key)) {
      bindingKey_ = key;
      bind();
    }
  }
  notify();
}

// Old subscriptions go first, then every account-bound cache, so rows of the previous account
// cannot mix with those of the new one. A new cache filled by a bound_ watch has to be cleared
// here as well.
void GoalPageProvider::bind() {
  bound_.clear();
  // Makes any history load started for an earlier binding stale, as stillCurrent compares this
  // number.
  ++bindGeneration_;
  transactions_.clear();
  contributions_.clear();
  withdrawals_.clear();
  entries_.clear();
  transfers_.clear();
  accountNets_.clear();
  monthlyInterest_.clear();
  snapshots_.clear();
  accountOfGoal_.clear();
  completedOnAccount_.clear();
  // Until the goals watch answers, the goal counts as the only one on its account, which is the
  // case ledger() shows with milestones.
  goalsOnAccount_ = 1;

  const auto linked = linkedId();
  // A goal without an account has only its own savings entries as rows, so no other watch is
  // opened.
  if (!linked) {
    bound_.push_back(savingsDao(db_).watchEntriesForGoal(
        goalId_,
        [this](const std::vector<SavingsEntryWithGoal>& list) {
          entries_ = list;
          notify();
        },
        logGoalPageError("entries")));
    return;
  }
  const QString id = *linked;
  bound_.push_back(savingsDao(db_).watchGoalsForAccount(
      id,
      [this](const std::vector<FinanceGoal>& goals) {
        // An empty list still counts as one goal. A count of 0 would differ from 1 and send
        // ledger() down its shared-account path, where no milestones are shown.
        goalsOnAccount_ = goals.empty() ? 1 : static_cast<int>(goals.size());
        accountOfGoal_.clear();
        for (const FinanceGoal& g : goals) accountOfGoal_.emplace(g.id, g.goalAccountId);
        notify();
      },
      logGoalPageError("goals on account")));
  bound_.push_back(db_.watch<std::vector<FinanceGoal>>(
      {QStringLiteral("finance_goals")}, [this, id] { return savingsDao(db_).completedGoalsForAccount(id); },
      [this](const std::vector<FinanceGoal>& goals) {
        completedOnAccount_ = goals;
        notify();
      },
      logGoalPageError("completed goals on account")));
  if (isInvestment()) {
    bound_.push_back(expensesDao(db_).watchExpensesForInvestmentAccount(
        id,
        [this](const std::vector<Expense>& list) {
          contributions_ = list;
          notify();
        },
        logGoalPageError("contributions")));
    bound_.push_back(incomeDao(db_).watchMoneyReceivedForInvestmentAccount(
        id,
        [this](const std::vector<MoneyReceivedWithTransfer>& list) {
          withdrawals_.clear();
          withdrawals_.reserve(list.size());
          for (const MoneyReceivedWithTransfer& m : list) withdrawals_.push_back(m.received);
          notify();
        },
        logGoalPageError("withdrawals")));
    // For an investment account the bank-only caches stay empty, so ledger() gets no scheduled
    // rows and monthlyNet() works from items() instead.
    return;
  }
  bound_.push_back(dashboardAccountTx(db_).watchAllAccountTransactions(
      id, 200,
      [this](const std::vector<AccountTransaction>& list) {
        transactions_ = list;
        notify();
      },
      logGoalPageError("transactions")));
  bound_.push_back(recurringBillsDao(db_).watchTransfersForAccount(
      id,
      [this](const std::vector<RecurringBill>& list) {
        transfers_ = list;
        notify();
      },
      logGoalPageError("transfers")));
  bound_.push_back(dashboardDao(db_).watchMonthlyNetForAccount(
      id,
      [this](const std::vector<MonthlyNet>& nets) {
        accountNets_ = nets;
        notify();
      },
      logGoalPageError("monthly nets")));
  // This history is read once per binding and not watched; later changes to it show only after the
  // next bind.
  loadAccountHistory(id);
}

void GoalPageProvider::loadAccountHistory(const QString& accountId) {
  const quint64 generation = bindGeneration_;
  // The job may run after the provider is gone, so it carries a weak reference to the alive flag
  // and does not extend its life.
  std::weak_ptr<bool> alive = alive_;
  // The load belongs to the binding it started for: once the page is gone or
  // bound elsewhere, the old account's history must not show on the new one.
  auto stillCurrent = [this, alive, generation] {
    const auto a = alive.lock();
    // The order of the tests matters: bindGeneration_ is a member and may be read only once the
    // flag has shown that the provider still exists.
    return a && *a && bindGeneration_ == generation;
  };
  runner_([this, accountId, stillCurrent] {
    // Checked twice: here to spare the queries for a binding already replaced, and again after
    // them because the binding may have changed while they ran.
    if (!stillCurrent()) return;
    try {
      // Both results are read into locals before either member is assigned, so a failing second
      // query leaves both caches as they were.
      auto interest = dashboardDao(db_).getMonthlyInterestForAccount(accountId);
      auto history = bankAccountsDao(db_).getSnapshotHistory(accountId);
      if (!stillCurrent()) return;
      monthlyInterest_ = std::move(interest);
      snapshots_ = std::move(history);
      notify();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Goal page (account history)"), e);
    }
  });
}

QDateTime GoalPageProvider::now() const { return clockNow(); }

// None both before the goal has been delivered and for a goal with no linked account.
std::optional<QString> GoalPageProvider::linkedId() const {
  return goal_ ? linkedAccountId(*goal_) : std::nullopt;
}

bool GoalPageProvider::hasAccount() const { return linkedId().has_value(); }

// Tests the kind alone. It can be true with no account linked, so the lookups check linkedId()
// too.
bool GoalPageProvider::isInvestment() const {
  return goal_ && goal_->goalAccountKind == QLatin1String("investment");
}

// Comes from the estimated balances, so it is none until their first delivery even if the goal
// names a bank account.
std::optional<BankAccountWithSnapshot> GoalPageProvider::account() const {
  const auto id = linkedId();
  if (!id || isInvestment()) return std::nullopt;
  const auto it = balances_.find(*id);
  if (it == balances_.end()) return std::nullopt;
  return it->second.account;
}

std::optional<InvestmentAccountWithSnapshot> GoalPageProvider::investment() const {
  const auto id = linkedId();
  if (!id || !isInvestment()) return std::nullopt;
  const auto it = investments_.find(*id);
  if (it == investments_.end()) return std::nullopt;
  return it->second;
}

std::optional<QString> GoalPageProvider::investmentType() const {
  const auto inv = investment();
  return inv ? inv->account.accountType : std::nullopt;
}

// Falls back from the live account to the name in the progress data and then to a fixed text, so
// the page has a title before the watches have answered.
QString GoalPageProvider::accountName() const {
  if (const auto a = account()) return a->name;
  if (const auto i = investment()) return i->account.name;
  if (progress_ && progress_->accountName) return *progress_->accountName;
  return QStringLiteral("Goal account");
}

// No link, an account not delivered yet and an investment without an estimate all read as 0; a
// caller cannot tell these from an empty account.
double GoalPageProvider::accountBalance() const {
  if (isInvestment()) {
    const auto inv = investment();
    return inv ? estimatedInvestmentValue(*inv).value_or(0.0) : 0.0;
  }
  const auto id = linkedId();
  if (!id) return 0;
  const auto it = balances_.find(*id);
  return it == balances_.end() ? 0.0 : it->second.estimatedBalance;
}

std::optional<double> GoalPageProvider::apy() const {
  const auto a = account();
  // A rate of 0 or less is reported as none, so callers need not test for it.
  if (!a || !a->apy || *a->apy <= 0) return std::nullopt;
  return a->apy;
}

std::optional<SavingsGoalCategory> GoalPageProvider::category() const {
  if (!goal_ || !goal_->category) return std::nullopt;
  const auto it = categories_.find(*goal_->category);
  if (it == categories_.end()) return std::nullopt;
  return it->second;
}

std::map<QString, QString> GoalPageProvider::goalsHere() const {
  std::map<QString, QString> out;
  const auto id = linkedId();
  if (!id) return out;
  for (const auto& [goalId, name] : activeNames_) {
    const auto it = accountOfGoal_.find(goalId);
    // An active goal is listed only if it is among the goals delivered for this account and its
    // own account id equals the link.
    if (it != accountOfGoal_.end() && it->second == id) out.emplace(goalId, name);
  }
  return out;
}

std::optional<QString> GoalPageProvider::bankOrInvestmentName(const std::optional<QString>& id) const {
  if (!id) return std::nullopt;
  if (const auto b = balances_.find(*id); b != balances_.end()) return b->second.account.name;
  if (const auto i = investments_.find(*id); i != investments_.end()) return i->second.account.name;
  return std::nullopt;
}

// Builds fresh rows in the order of the caches on each call, without sorting. Entry rows return
// early because they have no earmark key to resolve.
std::vector<GoalActivityItem> GoalPageProvider::items() const {
  std::vector<GoalActivityItem> rows;
  if (!goal_) return rows;
  const auto id = linkedId();
  if (!id) {
    rows.reserve(entries_.size());
    for (const SavingsEntryWithGoal& e : entries_)
      rows.push_back(itemFromEntry(e.entry, bankOrInvestmentName(e.entry.accountId), goal_->name));
    return rows;
  }
  const QString name = accountName();
  if (isInvestment()) {
    rows.reserve(contributions_.size() + withdrawals_.size());
    for (const Expense& e : contributions_)
      rows.push_back(itemFromInvestmentContribution(e, *id, name, bankOrInvestmentName(e.bankAccountId)));
    for (const MoneyReceivedData& m : withdrawals_)
      rows.push_back(itemFromInvestmentWithdrawal(m, *id, name, bankOrInvestmentName(m.bankAccountId)));
  } else {
    rows.reserve(transactions_.size());
    for (const AccountTransaction& t : transactions_)
      rows.push_back(itemFromAccountTx(t, *id, name, goal_->id, goal_->name));
  }
  // withGoalTag takes the row by value, so r is moved into the parameter before the result is
  // assigned back to it.
  for (GoalActivityItem& r : rows) r = withGoalTag(std::move(r), tags_, activeNames_);
  return rows;
}

GoalLedger GoalPageProvider::ledger() const {
  // Read once, so all scheduled rows find their next date from the same moment.
  const QDateTime at = now();
  std::vector<GoalActivityItem> upcoming;
  const QString name = accountName();
  for (const RecurringBill& t : transfers_) {
    // Inactive transfers are left out before projecting, since each upcoming row shifts the
    // balances after it.
    if (t.isActive != 1) continue;
    std::optional<QString> source;
    if (t.fromAccountId)
      if (const auto it = balances_.find(*t.fromAccountId); it != balances_.end()) source = it->second.account.name;
    upcoming.push_back(itemFromScheduledTransfer(t, name, source, at));
  }
  if (goalsOnAccount_ != 1)
    // Several goals share the account: the ledger is the account's, and no
    // goal's milestones apply to it.
    return buildGoalLedger(items(), std::move(upcoming), accountBalance(), 0);
  // Without an account the rows are the goal's own entries, so the walk starts at the goal's
  // amount and needs no share function.
  if (!hasAccount()) return buildGoalLedger(items(), std::move(upcoming), current(), target());
  // The account's balance walks back through its rows; each line shows the
  // goal's part of it, as the header does.
  return buildGoalLedger(items(), std::move(upcoming), accountBalance(), target(),
                         [this](double balance) { return shareOf(balance); });
}

// Puts this goal alone into the split, which fits because ledger() uses it only when one goal is
// on the account. Until progress_ arrives the earmark counts as 0.
double GoalPageProvider::shareOf(double accountBalance) const {
  if (!goal_) return 0;
  const QString mode =
      isInvestment() ? QStringLiteral("sequential")
                     : (account() ? account()->goalDistributionMode : QStringLiteral("sequential"));
  std::vector<GoalShareInput> completed;
  // Completed goals take part only in the sequential split; for the other modes the list stays
  // empty.
  if (mode == u"sequential")
    for (const FinanceGoal& g : completedOnAccount_) completed.push_back(goalShareInput(g, 0));
  const GoalAmounts split = distributeGoalBalance({goalShareInput(*goal_, progress_ ? progress_->earmarkedAmount : 0)},
                                                  completed, mode, accountBalance);
  return split.empty() ? 0.0 : split.front().second;
}

double GoalPageProvider::pendingAmount() const {
  double sum = 0;
  // Amounts are signed, so a pending deposit of 50 and a pending withdrawal of 20 give 30.
  for (const GoalActivityItem& r : items())
    if (r.isPending) sum += r.amount;
  return sum;
}

double GoalPageProvider::current() const {
  if (progress_) return progress_->currentAmount;
  return goal_ ? goal_->currentAmount : 0.0;
}

double GoalPageProvider::target() const { return goal_ ? goal_->targetAmount : 0.0; }

double GoalPageProvider::pct() const {
  const double t = target();
  // Guards the division below. With a target of 1,000, a current amount of 1,500 gives 1 rather
  // than 1.5.
  if (t <= 0) return 0;
  return dao::clampTo(current() / t, 0, 1);
}

double GoalPageProvider::remaining() const { return dao::atLeastZero(target() - current()); }

std::optional<double> GoalPageProvider::neededPerMonth() const {
  if (!goal_) return std::nullopt;
  return goalNeededPerMonth(now(), goal_->targetDate, current(), target());
}

// The cw:: is required: inside the class the plain name finds this member, which takes no
// argument.
double GoalPageProvider::scheduledPerMonth() const { return cw::scheduledPerMonth(transfers_); }

std::vector<MonthlyNet> GoalPageProvider::monthlyNet() const {
  // Bank accounts use the nets queried for the whole account; investments and unlinked goals have
  // no such query and sum their own rows.
  if (hasAccount() && !isInvestment()) return accountNets_;
  return monthlyNetFromItems(items(), now());
}

double GoalPageProvider::avgPerMonth() const { return averagePerMonth(monthlyNet()); }

double GoalPageProvider::pacePerMonth() const {
  const double scheduled = scheduledPerMonth();
  // Planned transfers win over the past: 100 scheduled with an average of 40 gives 100, and
  // nothing scheduled gives 40.
  return scheduled > 0 ? scheduled : avgPerMonth();
}

GoalPace GoalPageProvider::pace() const {
  // Uses the same monthly pace as finishDate(), so the verdict and the projected date rest on one
  // figure.
  return goalPace(now(), goal_ ? goal_->targetDate : std::nullopt, pacePerMonth(), current(), target());
}

std::optional<QDate> GoalPageProvider::finishDate() const {
  return projectedFinish(now(), pacePerMonth(), current(), target());
}

void GoalPageProvider::setRowTag(const GoalActivityItem& item, const std::optional<QString>& goalId) {
  if (!item.tagKey) return;
  // The key splits at its first colon: "money_received:42" gives the type "money_received" and the
  // id "42". Rows that cannot be earmarked have no key and are ignored.
  const qsizetype colon = item.tagKey->indexOf(u':');
  if (colon < 0) return;
  savingsDao(db_).setGoalTag(goalId, item.tagKey->mid(colon + 1), item.tagKey->left(colon));
}

void GoalPageProvider::removeEntry(const QString& entryId) { savingsDao(db_).hideEntry(entryId); }
// These three act on goalId_, set at construction, so they do not depend on the goal having been
// delivered.
void GoalPageProvider::archive() { savingsDao(db_).archiveGoal(goalId_); }
void GoalPageProvider::markComplete() { savingsDao(db_).completeGoal(goalId_); }
void GoalPageProvider::reopen() { savingsDao(db_).reopenGoal(goalId_); }

}  // namespace cw
