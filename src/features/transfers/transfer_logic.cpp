/*
 * Holds the rules behind the transfer form and list that need no widgets: input checks, account
 * choices, schedule filtering, saving, messages and month grouping. saveLoggedTransfer is the
 * function that writes: it logs the transfer first, then runs the optional follow-up steps and
 * collects their failures in a TransferSaveResult. transferSavedMessage turns that result,
 * together with the same input, into the text for the user. accountListed is the shared test for a
 * usable account id, so the start choices and the offered schedules treat missing and empty ids
 * alike.
 */
#include "features/transfers/transfer_logic.h"

#include <algorithm>
#include <QHash>
#include <cmath>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "core/notifications/notification_service.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"

namespace cw {

namespace {

const QString kLogContext = QStringLiteral("Error logging transfer");

}  // namespace

// The order of the checks matters: comparing the two ids dereferences both optionals, which relies
// on the first check having returned for a missing one.
std::optional<QString> transferInputError(const std::optional<QString>& fromAccountId,
                                          const std::optional<QString>& toAccountId, const QString& amountText) {
  if (!fromAccountId || fromAccountId->isEmpty() || !toAccountId || toAccountId->isEmpty())
    return QStringLiteral("Select both accounts");
  if (*fromAccountId == *toAccountId) return QStringLiteral("From and To accounts must differ");
  const std::optional<double> amount = tryParseAmount(amountText);
  // Written as !(x > 0) rather than x <= 0 so that a NaN is refused too, along with zero and
  // negative amounts.
  if (!amount || !(*amount > 0)) return QStringLiteral("Enter a valid amount");
  return std::nullopt;
}

QString transferAccountLabel(const BankAccountWithSnapshot& account) {
  if (account.institutionName && !account.institutionName->isEmpty())
    return account.name + QStringLiteral(" - ") + *account.institutionName;
  return account.name;
}

// A missing or empty id counts as not listed, so callers need no check of their own before asking.
bool accountListed(const std::vector<BankAccountWithSnapshot>& accounts, const std::optional<QString>& id) {
  if (!id || id->isEmpty()) return false;
  return std::any_of(accounts.begin(), accounts.end(), [&](const BankAccountWithSnapshot& a) { return a.id == *id; });
}

// With nothing excluded the result is a copy of the whole list.
std::vector<BankAccountWithSnapshot> accountsExcept(const std::vector<BankAccountWithSnapshot>& accounts,
                                                    const std::optional<QString>& excluded) {
  std::vector<BankAccountWithSnapshot> out;
  for (const BankAccountWithSnapshot& a : accounts)
    if (!excluded || a.id != *excluded) out.push_back(a);
  return out;
}

TransferStartChoices transferStartChoices(const std::vector<BankAccountWithSnapshot>& accounts,
                                          const std::optional<QString>& initialFromAccountId,
                                          const std::optional<QString>& initialToAccountId,
                                          const std::optional<QString>& lockedToAccountId) {
  TransferStartChoices out;
  if (accountListed(accounts, initialFromAccountId)) out.fromAccountId = initialFromAccountId;
  // A locked destination replaces the initial one outright. If it is set but empty, the
  // destination stays unset and the initial one is not tried.
  const std::optional<QString> candidate = lockedToAccountId ? lockedToAccountId : initialToAccountId;
  // Comparing the candidate with the lock is what lets a locked account through unlisted. Without
  // a lock the comparison is false, since candidate holds a value by then, and the account has to
  // be listed.
  if (candidate && !candidate->isEmpty() && (candidate == lockedToAccountId || accountListed(accounts, candidate)))
    out.toAccountId = candidate;
  return out;
}

// Day 31 gives 28, a day that every month has. The lower bound matters for an invalid QDate, whose
// day() is 0 and becomes 1.
int defaultReminderDay(const QDate& today) { return std::clamp(today.day(), 1, 28); }

std::vector<OpenTransferSchedule> offeredTransferSchedules(const std::vector<OpenTransferSchedule>& open,
                                                           const std::vector<BankAccountWithSnapshot>& accounts,
                                                           const std::optional<QString>& lockedToAccountId) {
  std::vector<OpenTransferSchedule> out;
  for (const OpenTransferSchedule& e : open) {
    if (!accountListed(accounts, e.schedule.fromAccountId) || !accountListed(accounts, e.schedule.toAccountId))
      continue;
    // An empty locked id leaves no schedules, because the destination has just passed
    // accountListed, which refuses empty ids.
    if (lockedToAccountId && e.schedule.toAccountId != *lockedToAccountId) continue;
    out.push_back(e);
  }
  return out;
}

std::vector<OpenTransferSchedule> rankTransferSchedules(std::vector<OpenTransferSchedule> entries,
                                                        const std::optional<QString>& fromAccountId,
                                                        const std::optional<QString>& toAccountId) {
  // Lower ranks come first: 0 when both sides match, 1 when one does, 2 when neither does. An
  // account not yet chosen counts as differing for every entry, so it does not affect the order.
  auto rank = [&](const OpenTransferSchedule& e) {
    const int from = fromAccountId && e.schedule.fromAccountId == *fromAccountId ? 0 : 1;
    const int to = toAccountId && e.schedule.toAccountId == *toAccountId ? 0 : 1;
    return from + to;
  };
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const OpenTransferSchedule& a, const OpenTransferSchedule& b) { return rank(a) < rank(b); });
  return entries;
}

QString autoTransferName(const QString& destinationName) { return QStringLiteral("Transfer to ") + destinationName; }

TransferSaveResult saveLoggedTransfer(AppDatabase& db, const TransferSaveInput& in,
                                      const std::function<void()>& startCheckpoint) {
  LogTransferOptions options;
  options.isPending = in.isPending;
  options.expenseMerchant = in.name;
  options.moneyReceivedSource = in.name;
  TransferSaveResult result;
  // Runs outside the step helper so that a failure here reaches the caller before any follow-up is
  // tried. The steps below need the id it returns.
  result.transferId = transfersDao(db).logTransfer(in.amount, in.fromAccountId, in.toAccountId, in.transferDate, options);

  // Runs one follow-up and tells whether it succeeded. A std::exception is logged and recorded
  // under the step's name instead of leaving the function, so the next steps still run.
  auto step = [&](const QString& name, const std::function<void()>& work) {
    try {
      work();
      return true;
    } catch (const std::exception& e) {
      AppErrorLogger::log(kLogContext, e);
      result.failures.push_back({name, errorMessage(e)});
      return false;
    }
  };
  // Both goal steps report under this one name, so equal errors from them give equal texts, which
  // transferSavedMessage merges.
  const QString earmark = QStringLiteral("the goal earmark");
  if (in.intoGoalId)
    step(earmark, [&] { savingsDao(db).setTransferGoalTag(result.transferId, in.intoGoalId, true); });
  if (in.fromGoalId)
    step(earmark, [&] { savingsDao(db).setTransferGoalTag(result.transferId, in.fromGoalId, false); });
  if (in.scheduleId)
    step(QStringLiteral("the schedule link"),
         [&] { transfersDao(db).linkToSchedule(result.transferId, *in.scheduleId); });
  // An empty function means there is no checkpoint to start, and nothing is recorded as failed.
  if (startCheckpoint) step(QStringLiteral("the checkpoint"), startCheckpoint);
  if (in.reminderDay) {
    // The day is stored as given; the limit of 28 is applied in defaultReminderDay, not here.
    result.reminderCreated = step(QStringLiteral("the monthly reminder"), [&] {
      PlannedTransferInput reminder;
      reminder.name = in.name;
      reminder.amount = in.amount;
      reminder.dueDayOfMonth = *in.reminderDay;
      reminder.fromAccountId = in.fromAccountId;
      reminder.toAccountId = in.toAccountId;
      recurringBillsDao(db).insertTransfer(reminder);
    });
    // Reached only once the reminder has been inserted; a failed insert leaves reminderCreated
    // false and skips it.
    if (result.reminderCreated) NotificationService::scheduleLoanPaymentPlan();
  }
  return result;
}

QString transferSavedMessage(const TransferSaveInput& input, const TransferSaveResult& result) {
  QString text;
  // reminderCreated can be true only if reminderDay was set, so the dereference relies on input
  // being the one that produced this result. The reminder text takes the place of the amount and
  // the pending mark.
  if (result.reminderCreated)
    text = QStringLiteral("Transfer logged and monthly reminder set for day ") + QString::number(*input.reminderDay);
  else
    text = QStringLiteral("Transfer of ") + formatCurrency(input.amount) + QStringLiteral(" logged") +
           (input.isPending ? QStringLiteral(" (pending)") : QString());
  if (result.failures.empty()) return text;
  QStringList failed;
  for (const TransferStepFailure& f : result.failures) failed << f.step + QStringLiteral(" failed: ") + f.message;
  // If both goal earmarks fail with the same message, the user reads it once.
  failed.removeDuplicates();
  return text + QStringLiteral(", but ") + failed.join(QStringLiteral("; "));
}

QString transferDeleteMessage(const QString& fromName, const QString& toName) {
  return QStringLiteral("This will remove the transfer from both \"") + fromName + QStringLiteral("\" and \"") +
         toName + QStringLiteral("\". Both account balances will be affected.");
}

QString transferKindLabel(bool toGoalAccount) {
  return toGoalAccount ? QStringLiteral("Savings Transfer") : QStringLiteral("Internal Transfer");
}

// lround rounds halves away from zero, and values above 1 are not capped: 1.2 gives 120%.
QString goalPercentText(double pct) { return QString::number(std::lround(pct * 100)) + QStringLiteral("%"); }

std::vector<TransferMonthGroup> groupTransfersByMonth(std::vector<TransferWithAccounts> transfers) {
  std::vector<TransferMonthGroup> groups;
  // Maps a month's label to its position in groups. Positions stay valid when push_back moves the
  // vector's elements, where pointers would not.
  QHash<QString, size_t> indexOf;
  // The list comes newest first, so most rows fall in the month of the row
  // before: that month's bounds spare formatting each date.
  qint64 monthStart = 0, monthEnd = 0;
  size_t current = 0;
  for (TransferWithAccounts& t : transfers) {
    const qint64 ms = t.transfer.transferDate;
    // The bounds are half open, in local time. After a row of 15 March, one of 1 March at 00:00
    // stays in the group, while one of 28 February lies below monthStart and has its month worked
    // out anew. The empty test covers the first row, when the bounds are still 0.
    if (groups.empty() || ms < monthStart || ms >= monthEnd) {
      const QDate day = QDateTime::fromMSecsSinceEpoch(ms).date();
      const QDate first(day.year(), day.month(), 1);
      monthStart = QDateTime(first, QTime(0, 0)).toMSecsSinceEpoch();
      monthEnd = QDateTime(first.addMonths(1), QTime(0, 0)).toMSecsSinceEpoch();
      const QString key = formatMonthYear(ms);
      // Looking the label up, rather than opening a group at each change of month, keeps one group
      // per month even if the rows are out of order: March, February, March gives two groups.
      auto it = indexOf.constFind(key);
      if (it == indexOf.constEnd()) {
        // The size is taken before push_back, so it is the index the new group is about to get.
        it = indexOf.insert(key, groups.size());
        groups.push_back({key, 0, {}});
      }
      current = *it;
    }
    TransferMonthGroup& g = groups[current];
    g.total += t.transfer.amount;
    // Moves the row out of the by-value parameter, so t must not be read after this; the amount is
    // added first.
    g.transfers.push_back(std::move(t));
  }
  return groups;
}

}  // namespace cw
