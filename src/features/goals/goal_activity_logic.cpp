/*
 * Maps account transactions, investment movements, savings entries and scheduled transfers to one
 * row type, then derives ledgers and monthly figures from such rows. Amounts are signed: money in
 * is positive and money out negative, and the balances and sums below rely on this. The ledger is
 * worked out backwards from a known balance for past rows and forwards for upcoming ones. Calendar
 * days and months are taken in local time.
 */
#include "features/goals/goal_activity_logic.h"

#include <algorithm>

#include "core/schedule/schedule_dates.h"
#include "features/goals/goals_logic.h"

namespace cw {

namespace {

// There is no default case, so a compiler can warn when an enum value is added. A value outside
// the cases gives an empty name.
QString txTypeName(AccountTxType t) {
  switch (t) {
    case AccountTxType::expense: return QStringLiteral("expense");
    case AccountTxType::income: return QStringLiteral("income");
    case AccountTxType::moneyReceived: return QStringLiteral("moneyReceived");
  }
  return {};
}

QString arrow(const QString& from, const QString& to) { return from + QStringLiteral(" -> ") + to; }

qint64 createdElseModified(const std::optional<qint64>& created, qint64 modified) {
  return created.value_or(modified);
}

}  // namespace

// The flags are tested in order, so a row marked both as interest and as an internal transfer is
// shown as interest.
GoalActivityItem itemFromAccountTx(const AccountTransaction& t, const QString& accountId, const QString& accountName,
                                   const std::optional<QString>& goalId, const std::optional<QString>& goalName) {
  GoalActivityItem r;
  r.amount = t.amount;
  // Zero counts as incoming, so an ordinary row of 0 becomes a deposit.
  const bool incoming = t.amount >= 0;
  if (t.isInterest) {
    r.kind = GoalActivityKind::interest;
    r.title = QStringLiteral("Interest");
    r.subtitle = accountName;
  } else if (t.isInternalTransfer) {
    if (incoming) {
      r.kind = GoalActivityKind::transferIn;
      r.title = QStringLiteral("Transfer in");
      // transferToAccountName is used as the other side in both directions. For incoming money it
      // therefore stands before the arrow, and for outgoing money after it.
      r.subtitle = arrow(t.transferToAccountName.value_or(QStringLiteral("Another account")), accountName);
    } else {
      r.kind = GoalActivityKind::transferOut;
      r.title = QStringLiteral("Transfer out");
      r.subtitle = arrow(accountName, t.transferToAccountName.value_or(QStringLiteral("another account")));
    }
    r.counterpartAccountId = t.transferToAccountId;
  } else {
    r.kind = incoming ? GoalActivityKind::deposit : GoalActivityKind::withdrawal;
    r.title = t.label;
    r.subtitle = accountName;
  }
  // The type is part of the id, so an expense and an income that share the id 7 become
  // "tx:expense:7" and "tx:income:7".
  r.id = QStringLiteral("tx:") + txTypeName(t.txType) + u':' + t.id;
  r.date = t.dateMs;
  r.notes = t.notes;
  r.isPending = t.isPending;
  r.lastModified = t.lm;
  r.transaction = t;
  // The tag key has no "tx:" prefix and matches the one the investment rows below build for the
  // same expense or money received record. Income rows get no tag key.
  if (t.txType == AccountTxType::expense) r.tagKey = QStringLiteral("expense:") + t.id;
  if (t.txType == AccountTxType::moneyReceived) r.tagKey = QStringLiteral("money_received:") + t.id;
  r.accountId = accountId;
  r.accountName = accountName;
  r.goalId = goalId;
  r.goalName = goalName;
  return r;
}

// The money enters the investment account here, so the expense amount is kept as it is. Without a
// source name it is described as outside money.
GoalActivityItem itemFromInvestmentContribution(const Expense& e, const QString& accountId,
                                                const QString& accountName, const std::optional<QString>& fromName) {
  GoalActivityItem r;
  r.id = QStringLiteral("expense:") + e.id;
  r.tagKey = r.id;
  r.kind = GoalActivityKind::transferIn;
  r.title = QStringLiteral("Contribution");
  r.date = e.date;
  r.amount = e.amount;
  r.subtitle = arrow(fromName.value_or(QStringLiteral("Outside money")), accountName);
  r.accountId = accountId;
  r.accountName = accountName;
  r.counterpartAccountId = e.bankAccountId;
  r.notes = e.notes;
  r.isPending = e.bankStatus == QStringLiteral("pending");
  // The creation time is preferred, so a later edit does not move the row within its day when the
  // rows are sorted. The modification time stands in when no creation time is stored.
  r.lastModified = createdElseModified(e.createdTs, e.lastModified);
  r.expense = e;
  return r;
}

GoalActivityItem itemFromInvestmentWithdrawal(const MoneyReceivedData& m, const QString& accountId,
                                              const QString& accountName, const std::optional<QString>& toName) {
  GoalActivityItem r;
  r.id = QStringLiteral("money_received:") + m.id;
  r.tagKey = r.id;
  r.kind = GoalActivityKind::transferOut;
  r.title = QStringLiteral("Withdrawal");
  r.date = m.receivedDate;
  // The record holds what was received elsewhere, which is money leaving this account, hence the
  // changed sign: 250 becomes -250.
  r.amount = -m.amount;
  r.subtitle = arrow(accountName, toName.value_or(QStringLiteral("another account")));
  r.accountId = accountId;
  r.accountName = accountName;
  r.counterpartAccountId = m.bankAccountId;
  r.notes = m.notes;
  r.isPending = m.status == QLatin1String("pending");
  r.lastModified = createdElseModified(m.createdTs, m.lastModified);
  r.moneyReceived = m;
  return r;
}

GoalActivityItem itemFromEntry(const SavingsEntry& s, const std::optional<QString>& accountName,
                               const std::optional<QString>& goalName) {
  GoalActivityItem r;
  // Any direction other than "in" is treated as a withdrawal, so an entry of 40 then counts as
  // -40.
  const bool in = s.direction == QLatin1String("in");
  r.id = QStringLiteral("entry:") + s.id;
  r.kind = GoalActivityKind::entry;
  r.date = s.entryDate;
  r.title = in ? QStringLiteral("Savings entry") : QStringLiteral("Withdrawal");
  r.amount = in ? s.amount : -s.amount;
  r.subtitle = accountName;
  r.accountName = accountName;
  r.goalId = s.goalId;
  r.goalName = goalName;
  r.accountId = s.accountId;
  r.notes = s.notes;
  r.lastModified = s.lastModified;
  r.entry = s;
  return r;
}

GoalActivityItem itemFromScheduledTransfer(const RecurringBill& b, const QString& goalAccountName,
                                           const std::optional<QString>& sourceAccountName, const QDateTime& now) {
  GoalActivityItem r;
  r.id = QStringLiteral("sched:") + b.id;
  r.kind = GoalActivityKind::scheduled;
  // The date is the next run seen from now, cut to local midnight, so the row changes as time
  // passes although the bill does not.
  r.date = localMidnight(nextTransferDate(b, now)).toMSecsSinceEpoch();
  r.title = b.name;
  r.amount = b.expectedAmount;
  r.subtitle = arrow(sourceAccountName.value_or(QStringLiteral("Another account")), goalAccountName);
  r.accountName = goalAccountName;
  r.counterpartAccountId = b.fromAccountId;
  r.transfer = b;
  return r;
}

// Orders by local day, then by lastModified, then by the exact date, newest first each time. Of
// two rows on the same day the one with the later lastModified comes first, even if its time of
// day is earlier. Full ties keep their input order.
void sortNewestFirst(std::vector<GoalActivityItem>& rows) {
  // The day is computed once per row: a QDateTime conversion per comparison
  // would dominate on long ledgers.
  std::vector<std::pair<qint64, size_t>> keys;
  keys.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) keys.emplace_back(localDate(rows[i].date).toJulianDay(), i);
  // Only the keys are sorted. The comparison reads the rows through their indexes, so no row may
  // be moved until the sort is done.
  std::stable_sort(keys.begin(), keys.end(), [&rows](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    const GoalActivityItem& x = rows[a.second];
    const GoalActivityItem& y = rows[b.second];
    if (x.lastModified != y.lastModified) return x.lastModified > y.lastModified;
    return x.date > y.date;
  });
  std::vector<GoalActivityItem> sorted;
  sorted.reserve(rows.size());
  for (const auto& k : keys) sorted.push_back(std::move(rows[k.second]));
  rows = std::move(sorted);
}

// `start` is the balance after the newest past row and before the first upcoming one. With 500 and
// past rows of +200 and +100, the first row shows 500 and the second 300. Upcoming rows of +50 and
// +50 then show 550 and 600.
GoalLedger buildGoalLedger(std::vector<GoalActivityItem> past, std::vector<GoalActivityItem> upcoming, double start,
                           double target, const std::function<double(double)>& shareOf) {
  // The share is applied to balances when they are shown, while the running balance stays
  // unshared, because the row amounts belong to the whole account. Without a function the balance
  // is shown unchanged.
  const auto shown = [&shareOf](double balance) { return shareOf ? shareOf(balance) : balance; };
  GoalLedger ledger;
  sortNewestFirst(past);
  ledger.history.reserve(past.size());
  double after = start;  // balance after the row at hand
  for (GoalActivityItem& row : past) {
    // Going from new to old, taking the row's amount away gives the balance that the next older
    // row ended with.
    const double before = after - row.amount;
    const double shownAfter = shown(after);
    if (target > 0) {
      const double shownBefore = shown(before);
      for (double f : kGoalMilestones) {
        const double m = f * target;
        // A milestone counts when the row lifts the shown balance from below it to at least its
        // value. With a target of 800, the half mark is 400 and a row going from 300 to 500
        // reaches it. Withdrawals add none, and a mark that is lost and reached again is listed
        // again.
        if (shownBefore < m && shownAfter >= m) ledger.history.push_back({row, std::nullopt, f, m});
      }
    }
    // The row is moved only now, since the milestone entries above needed copies of it. They are
    // pushed first and so stand above the row that reached them in the newest-first list.
    ledger.history.push_back({std::move(row), shownAfter, std::nullopt, std::nullopt});
    after = before;
  }
  // Upcoming rows run oldest first, opposite to the history, because the projection adds them up
  // in that order.
  std::stable_sort(upcoming.begin(), upcoming.end(),
                   [](const GoalActivityItem& a, const GoalActivityItem& b) { return a.date < b.date; });
  double projected = start;
  for (GoalActivityItem& row : upcoming) {
    projected += row.amount;
    ledger.upcoming.push_back({std::move(row), shown(projected), std::nullopt, std::nullopt});
  }
  return ledger;
}

std::optional<double> savingsRate(const std::vector<GoalActivityItem>& rows, const QDateTime& now, double income) {
  // Without positive income there is no meaningful rate, and this also prevents a division by
  // zero.
  if (income <= 0) return std::nullopt;
  const QDate today = now.date();
  double sum = 0;
  for (const GoalActivityItem& r : rows) {
    if (r.kind == GoalActivityKind::scheduled) continue;
    const QDate d = localDate(r.date);
    // Withdrawals carry a negative amount and lower the sum, so the rate can fall below zero. A
    // net of 300 on an income of 2000 gives 0.15.
    if (d.year() == today.year() && d.month() == today.month()) sum += r.amount;
  }
  return sum / income;
}

qint64 monthlyNetFloorMs(const QDateTime& now) {
  // Two days before the window's first local midnight: a row before it
  // cannot reach the window in any time zone.
  const QDate first = QDate(now.date().year(), now.date().month(), 1);
  // For a date in March 2024 the window starts on 1 October 2023, so the floor is local midnight
  // of 29 September 2023.
  return QDateTime(first.addMonths(-5).addDays(-2), QTime(0, 0)).toMSecsSinceEpoch();
}

std::vector<MonthlyNet> monthlyNetFromItems(const std::vector<GoalActivityItem>& rows, const QDateTime& now) {
  const QDate first = QDate(now.date().year(), now.date().month(), 1);
  struct Slot {
    double sum = 0;
    // Tells a month whose rows cancel out to 0 from a month without rows; the first is listed and
    // the second left out.
    bool any = false;
  };
  Slot slots[6];  // [0] = five months back .. [5] = this month
  // Skipping the rows that cannot reach the window spares a local-date
  // conversion each over long histories.
  const qint64 floorMs = monthlyNetFloorMs(now);
  for (const GoalActivityItem& r : rows) {
    if (r.kind == GoalActivityKind::scheduled || r.date < floorMs) continue;
    const QDate d = localDate(r.date);
    // Counts whole months across year ends. From March 2024 back to November 2023 it is 1 * 12 +
    // (3 - 11) = 4, which goes to slot 1. Later months come out negative and are skipped.
    const int back = (first.year() - d.year()) * 12 + (first.month() - d.month());
    if (back < 0 || back > 5) continue;
    slots[5 - back].sum += r.amount;
    slots[5 - back].any = true;
  }
  std::vector<MonthlyNet> out;
  for (int i = 0; i < 6; ++i) {
    if (!slots[i].any) continue;
    // Counting from the first of the month avoids days that a shorter month lacks. Slot 1 is four
    // months back, the reverse of the index used above, and the result runs from oldest to newest.
    const QDate m = first.addMonths(i - 5);
    out.push_back({m.year(), m.month(), slots[i].sum});
  }
  return out;
}

}  // namespace cw
