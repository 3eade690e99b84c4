#pragma once

// The one row type of every goal activity view and the goal ledger built
// from such rows. Pure: no state, no I/O; "now" is passed in.

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/dashboard_account_tx_mixin.h"
#include "core/database/models/monthly_net.h"
#include "core/database/tables/expenses_table.h"
#include "core/database/tables/money_received_table.h"
#include "core/database/tables/recurring_bills_table.h"
#include "core/database/tables/savings_entries_table.h"

namespace cw {

enum class GoalActivityKind { interest, transferIn, transferOut, deposit, withdrawal, entry, scheduled };

// One movement of a goal's money. Positive amounts add to the goal. Rows are
// values: a view-model that adds tag information copies the row.
struct GoalActivityItem {
  // "tx:<expense|income|moneyReceived>:<id>", "money_received:<id>",
  // "expense:<id>", "entry:<id>" or "sched:<id>"; views keep a selection by it.
  QString id;
  GoalActivityKind kind = GoalActivityKind::deposit;
  qint64 date = 0;  // epoch ms
  QString title;
  double amount = 0;
  std::optional<QString> subtitle;  // "source -> destination", or the account's name
  std::optional<QString> goalId;
  std::optional<QString> goalName;
  std::optional<QString> accountId;
  std::optional<QString> accountName;
  std::optional<QString> counterpartAccountId;
  std::optional<QString> notes;
  bool isPending = false;
  qint64 lastModified = 0;  // creation time, else last change: the second sort key
  std::optional<SavingsEntry> entry;
  std::optional<AccountTransaction> transaction;
  std::optional<RecurringBill> transfer;
  // Earmark key ("expense:<id>" / "money_received:<id>"); none for paychecks,
  // entries and scheduled rows, which cannot be earmarked.
  std::optional<QString> tagKey;
  std::optional<QString> taggedGoalId;
  std::optional<QString> taggedGoalName;
  std::optional<Expense> expense;
  std::optional<MoneyReceivedData> moneyReceived;
};

// A row line (balance set) or a milestone line (milestone and
// milestoneAmount set; item = the row that crossed it).
struct GoalLedgerLine {
  GoalActivityItem item;
  std::optional<double> balance;
  std::optional<double> milestone;  // 0.25, 0.5, 0.75 or 1.0
  std::optional<double> milestoneAmount;
  bool isMilestone() const { return milestone.has_value(); }
};

struct GoalLedger {
  std::vector<GoalLedgerLine> upcoming;  // soonest first, projected balances
  std::vector<GoalLedgerLine> history;   // newest first, milestone lines above their row
};

// Milestone fractions, highest first.
inline constexpr double kGoalMilestones[] = {1.0, 0.75, 0.5, 0.25};

// A row of the goal's bank account. Interest is told apart before internal
// transfers; other credits are deposits, other debits withdrawals.
GoalActivityItem itemFromAccountTx(const AccountTransaction& t, const QString& accountId, const QString& accountName,
                                   const std::optional<QString>& goalId = {},
                                   const std::optional<QString>& goalName = {});
// An expense paid into the investment account; fromName: its bank account.
GoalActivityItem itemFromInvestmentContribution(const Expense& e, const QString& accountId,
                                                const QString& accountName,
                                                const std::optional<QString>& fromName = {});
// Money taken out of the investment account; toName: the receiving account.
GoalActivityItem itemFromInvestmentWithdrawal(const MoneyReceivedData& m, const QString& accountId,
                                              const QString& accountName, const std::optional<QString>& toName = {});
GoalActivityItem itemFromEntry(const SavingsEntry& s, const std::optional<QString>& accountName,
                               const std::optional<QString>& goalName);
// Dated at the transfer's next date from now.
GoalActivityItem itemFromScheduledTransfer(const RecurringBill& b, const QString& goalAccountName,
                                           const std::optional<QString>& sourceAccountName, const QDateTime& now);

// Past rows by local day (newest first), then lastModified descending, then
// date descending: entry order decides within a day, never the time alone.
void sortNewestFirst(std::vector<GoalActivityItem>& rows);

// History: running balances walk back from `start` (the balance now);
// a milestone line stands above each row that lifted the balance from below
// M to M or more (again after a fall). A target of 0 or less gives none.
// Upcoming: sorted by date and projected forward from `start`. With
// `shareOf`, `start` is the account's balance and each line shows the goal's
// share of the account's balance after its row (the split of the account's
// money the goal's header shows); milestones follow that share.
GoalLedger buildGoalLedger(std::vector<GoalActivityItem> past, std::vector<GoalActivityItem> upcoming, double start,
                           double target, const std::function<double(double)>& shareOf = {});

// This month's non-scheduled amounts over the month's income; none for an
// income of 0 or less.
std::optional<double> savingsRate(const std::vector<GoalActivityItem>& rows, const QDateTime& now, double income);

// Net of the non-scheduled rows per local month, for the current month and
// the five before it, oldest first; months without rows are left out.
std::vector<MonthlyNet> monthlyNetFromItems(const std::vector<GoalActivityItem>& rows, const QDateTime& now);
// No row dated before this reaches those six months: a reader may leave such
// rows out.
qint64 monthlyNetFloorMs(const QDateTime& now);

// The row with the earmark of `tags` (earmark key -> goal id) and the tagged
// goal's name from `names` (open goals); fields not found stay empty.
template <class Tags, class Names>
GoalActivityItem withGoalTag(GoalActivityItem row, const Tags& tags, const Names& names) {
  if (!row.tagKey) return row;
  const auto tag = tags.find(*row.tagKey);
  if (tag == tags.end()) return row;
  row.taggedGoalId = tag->second;
  const auto name = names.find(tag->second);
  if (name != names.end()) row.taggedGoalName = name->second;
  return row;
}

}  // namespace cw
