// Links between logged transfers and the scheduled transfers they fulfil.
// Placeholder transfers (empty expense id) are left out of every read here.

#include <QSet>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/transfers_dao.h"
#include "core/database/tables/schedule_skips_table.h"
#include "core/schedule/schedule_dates.h"
#include "core/utils/day_ms.h"

namespace cw {

namespace {

// How far beyond the month the transfers that may cover its occurrences lie.
constexpr qint64 kNeighbourReachMs = 8 * kDayMs;
const QString kLinkedTransfersTable = QStringLiteral("bank_transfers");

// How far, in milliseconds, a logged transfer may lie from an occurrence and still be matched to
// it; it depends on the schedule's frequency.
qint64 windowMs(const RecurringBill& s) { return transferMatchWindow(s.frequency).count(); }

// A transfer near the edge of a month may belong to an occurrence of the month next to it, so
// matching needs all three. Passing month 0 or 13 is fine, as scheduleDatesInMonth carries them
// into the neighbouring year.
QList<QDateTime> datesAroundMonth(const RecurringBill& s, int year, int month) {
  QList<QDateTime> dates = scheduleDatesInMonth(s, year, month - 1);
  dates += scheduleDatesInMonth(s, year, month);
  dates += scheduleDatesInMonth(s, year, month + 1);
  return dates;
}

QDateTime localTime(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms); }

}  // namespace

QList<QDateTime> scheduleDatesInMonth(const RecurringBill& s, int year, int month) {
  // Integer division rounds toward zero, so months below 1 need their own branch to round down.
  // Month 0 of 2024 gives -12 / 12 = -1 and becomes December 2023; month 13 gives 12 / 12 = 1 and
  // becomes January 2025.
  const int y = year + (month - 1 >= 0 ? (month - 1) / 12 : (month - 12) / 12);
  const int m = ((month - 1) % 12 + 12) % 12 + 1;
  std::optional<int> weekday, monthOfYear;
  if (s.dayOfWeek) weekday = static_cast<int>(*s.dayOfWeek);
  if (s.monthOfYear) monthOfYear = static_cast<int>(*s.monthOfYear);
  return transferDatesInMonth(weekday, static_cast<int>(s.dueDayOfMonth), s.frequency, m, monthOfYear, y);
}

// Offers at most one occurrence per active transfer schedule: the first listed in the month that
// is not covered by a linked transfer, not skipped and not too far ahead. Schedules without such
// an occurrence are left out, and the rest keep the order of their due day.
std::vector<OpenTransferSchedule> TransfersDao::getOpenTransferSchedules(int year, int month, const QDateTime& now) {
  const auto schedules = db_.select<RecurringBill>(
      "WHERE is_hidden = 0 AND is_active = 1 AND type = 'transfer' ORDER BY due_day_of_month ASC");
  if (schedules.empty()) return {};
  // Counting months from January lets the end of December fall on 1 January of the next year.
  const qint64 monthStart = localMidnight(QDate(year, 1, 1).addMonths(month - 1)).toMSecsSinceEpoch();
  const qint64 monthEnd = localMidnight(QDate(year, 1, 1).addMonths(month)).toMSecsSinceEpoch();
  const auto linked = db_.select<BankTransfer>(
      "WHERE source_recurring_bill_id IS NOT NULL AND is_hidden = 0 AND expense_id <> '' "
      "AND transfer_date >= ? AND transfer_date <= ? ORDER BY rowid",
      {monthStart - kNeighbourReachMs, monthEnd + kNeighbourReachMs});
  const auto skips = db_.select<ScheduleSkip>("WHERE is_hidden = 0 AND occurrence_date >= ? AND occurrence_date < ?",
                                              {monthStart, monthEnd});
  const qint64 today = dayStart(now).toMSecsSinceEpoch();

  std::vector<OpenTransferSchedule> out;
  for (const RecurringBill& s : schedules) {
    const qint64 window = windowMs(s);
    const QList<QDateTime> candidates = datesAroundMonth(s, year, month);
    // A linked transfer covers just its nearest occurrence, sought in the neighbouring months too.
    // For a weekly schedule due on 31 May and 7 June, a transfer on 1 June is nearer to 31 May, so
    // 7 June stays uncovered.
    QSet<qint64> covered;
    for (const BankTransfer& t : linked) {
      if (t.sourceRecurringBillId != s.id) continue;
      if (auto hit = nearestOccurrence(candidates, localTime(t.transferDate), std::chrono::milliseconds(window)))
        covered.insert(hit->toMSecsSinceEpoch());
    }
    QSet<qint64> skipped;
    for (const ScheduleSkip& k : skips)
      if (k.sourceId == s.id) skipped.insert(k.occurrenceDate);
    for (const QDateTime& d : scheduleDatesInMonth(s, year, month)) {
      const qint64 ms = d.toMSecsSinceEpoch();
      // Both sets are compared by exact millisecond, so occurrences must lie at local midnight, as
      // the skip keys do. Missed days earlier in the month stay open; with a window of three days
      // and today the 10th, the 13th is still offered but the 14th is not.
      if (covered.contains(ms) || skipped.contains(ms) || ms > today + window) continue;
      out.push_back({s, d});
      // A schedule with two missed days shows the first; the second comes up once the first is
      // linked or skipped.
      break;
    }
  }
  return out;
}

void TransfersDao::linkToSchedule(const QString& transferId, const QString& scheduleId) {
  const qint64 now = nowMs();
  db_.transaction([&] {
    const auto t = db_.selectOne<BankTransfer>("WHERE id = ?", {transferId});
    const auto s = db_.selectOne<RecurringBill>("WHERE id = ?", {scheduleId});
    // Checked before the first write, so a missing row leaves the transfer as it was.
    if (!t || !s) throw StateError(QStringLiteral("No element: the transfer or the scheduled transfer is missing"));

    BankTransfersCompanion c;
    // Replaces a link to another schedule if the transfer had one.
    c.sourceRecurringBillId = std::optional<QString>(scheduleId);
    c.lastModified = now;
    db_.update(c, "id = ?", {transferId});

    const QDate date = localTime(t->transferDate).date();
    const auto occurrence = nearestOccurrence(datesAroundMonth(*s, date.year(), date.month()),
                                              localTime(t->transferDate), std::chrono::milliseconds(windowMs(*s)));
    // The link is kept even when the transfer lies outside the window of every occurrence; there
    // is just no placeholder to hide.
    if (!occurrence) return;
    const QDate day = occurrence->date();
    // The placeholder is sought on the occurrence's day, not the transfer's: a transfer of the 3rd
    // matched to the 1st hides the placeholder of the 1st. Logged transfers of that day have an
    // expense id and stay visible.
    dao::hideRows(
        db_, kLinkedTransfersTable, now,
        "is_hidden = 0 AND source_recurring_bill_id = ?3 AND expense_id = '' "
        "AND transfer_date >= ?4 AND transfer_date < ?5",
        {scheduleId, localMidnight(day).toMSecsSinceEpoch(), localMidnight(day.addDays(1)).toMSecsSinceEpoch()});
  });
}

int TransfersDao::unlinkFromSchedule(const QString& transferId) {
  BankTransfersCompanion c;
  // The empty optional clears the column, whereas fields left unassigned keep their stored values.
  // A placeholder hidden by linkToSchedule is not brought back.
  c.sourceRecurringBillId = std::optional<QString>();
  c.lastModified = nowMs();
  return db_.update(c, "id = ?", {transferId});
}

std::vector<BankTransfer> TransfersDao::getLinkCandidates(const RecurringBill& s, const QDateTime& occurrence) {
  // Candidates are matched on both accounts, so a schedule lacking either has none.
  if (!s.fromAccountId || !s.toAccountId) return {};
  const qint64 window = windowMs(s);
  const qint64 d = occurrence.toMSecsSinceEpoch();
  // Closest first, on either side of the occurrence: for one at midnight on the 10th, a transfer
  // on the 9th comes before one on the 12th.
  return db_.select<BankTransfer>(
      "WHERE source_recurring_bill_id IS NULL AND is_hidden = 0 AND expense_id <> '' "
      "AND from_account_id = ?1 AND to_account_id = ?2 AND transfer_date >= ?3 AND transfer_date <= ?4 "
      "ORDER BY ABS(transfer_date - ?5) ASC",
      {*s.fromAccountId, *s.toAccountId, d - window, d + window, d});
}

std::vector<BankTransfer> TransfersDao::scheduleLinks(qint64 from, qint64 to) {
  // Read through the planned transfers' date index, in the order they were
  // written as before: the nearest link to undo keeps its first of a tie.
  return db_.select<BankTransfer>(
      "WHERE source_recurring_bill_id IS NOT NULL AND is_hidden = 0 AND expense_id <> '' "
      "AND transfer_date >= ? AND transfer_date <= ? ORDER BY rowid",
      {from, to});
}

Subscription TransfersDao::watchScheduleLinks(qint64 from, qint64 to, dao::OnData<std::vector<BankTransfer>> onData,
                                              std::function<void(const std::exception&)> onError) {
  // The bounds are fixed when the watch starts, so a caller whose period moves on has to subscribe
  // again.
  return db_.watch<std::vector<BankTransfer>>(
      {kLinkedTransfersTable}, [*this, from, to]() mutable { return scheduleLinks(from, to); }, std::move(onData),
      std::move(onError));
}

std::vector<BankTransfer> TransfersDao::linkedTransfers(const QString& scheduleId) {
  return db_.select<BankTransfer>(
      "WHERE source_recurring_bill_id = ? AND is_hidden = 0 AND expense_id <> '' ORDER BY transfer_date DESC",
      {scheduleId});
}

Subscription TransfersDao::watchLinkedTransfers(const QString& scheduleId,
                                                dao::OnData<std::vector<BankTransfer>> onData,
                                                std::function<void(const std::exception&)> onError) {
  // The id is captured by value because the query runs again after the caller's string may be
  // gone.
  return db_.watch<std::vector<BankTransfer>>(
      {kLinkedTransfersTable}, [*this, scheduleId]() mutable { return linkedTransfers(scheduleId); }, std::move(onData),
      std::move(onError));
}

std::vector<RecurringBill> TransfersDao::getSchedulesBetween(const QString& fromAccountId, const QString& toAccountId) {
  // Inactive schedules are included here, unlike in getOpenTransferSchedules. Direction matters: a
  // schedule from A to B is not found when asking for B to A.
  return db_.select<RecurringBill>(
      "WHERE is_hidden = 0 AND type = 'transfer' AND from_account_id = ? AND to_account_id = ?",
      {fromAccountId, toAccountId});
}

}  // namespace cw
