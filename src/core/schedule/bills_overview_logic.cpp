/*
 * Builds the list of bills, subscriptions, transfers, paychecks and card payments for one viewed
 * month, gives each item a status relative to today, and sorts and groups the result.
 * buildScheduleItems fixes the first of the month and today's local date once and passes them to
 * the append helpers, which share one output list. The helpers expand a source into dates, then
 * choose the status by an ordered chain of tests, so the order of those tests decides which fact
 * wins. The functions keep no state between calls: skips, payments and the current time all come
 * in as arguments.
 */
#include "core/schedule/bills_overview_logic.h"

#include <algorithm>

#include "core/schedule/schedule_dates.h"

namespace cw::schedule {
namespace {

// Floor division for a positive divisor.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// Rounds up by negating twice around floorDiv: for 15 and 7, floorDiv(-15, 7) is -3, so the result
// is 3. The divisor must be positive here too.
int ceilDiv(int a, int b) { return -floorDiv(-a, b); }

// Days are compared in local time, since a moment late in the UTC day can already belong to the
// next local date.
QDate localDateOfMoment(const QDateTime& moment) { return moment.toLocalTime().date(); }

bool inMonth(const QDate& date, const QDate& first) {
  return date.year() == first.year() && date.month() == first.month();
}

QDate lastOfMonth(const QDate& first) { return first.addDays(first.daysInMonth() - 1); }

// Numbers months without a gap at the year end: December 2024 is 24299 and January 2025 is 24300,
// so a difference is a count of months.
int scheduleMonthIndex(const QDate& d) { return d.year() * 12 + d.month() - 1; }

// Due today or later: upcoming; earlier in the current month: overdue;
// in an earlier month: not logged.
ScheduleStatus unpaidStatus(const QDate& due, const QDate& today) {
  if (due >= today) return ScheduleStatus::upcoming;
  return inMonth(due, today) ? ScheduleStatus::overdue : ScheduleStatus::notLogged;
}

// Dates every `interval` days from the anchor that fall in the month; the
// steps start one before the month so dates before the anchor count too.
QList<QDateTime> everyNDaysInMonth(const QDate& anchor, int interval, const QDate& first) {
  QList<QDateTime> out;
  const QDate last = lastOfMonth(first);
  // With anchor 20 June, interval 14 and June viewed, the distance is -19 and n is -2, so k starts
  // at -3 (9 May). 23 May is passed over, 6 and 20 June are kept, and 4 July ends the loop. The
  // interval must be positive, or the dates would never move past the month.
  const int n = floorDiv(int(anchor.daysTo(first)), interval);
  for (qint64 k = n - 1;; ++k) {
    const QDate d = anchor.addDays(k * interval);
    if (d > last) break;
    if (d >= first) out.append(localMidnight(d));
  }
  return out;
}

// The anchor's day in the month when the month lies a whole number of
// `months` steps from the anchor's month, in either direction.
QList<QDateTime> everyNMonthsInMonth(const std::optional<QDate>& anchor, int months, const QDate& first) {
  if (!anchor) return {};
  const int diff = scheduleMonthIndex(first) - scheduleMonthIndex(*anchor);
  // The remainder is brought into 0 to months - 1 because diff is negative for months before the
  // anchor. With a step of 3, a diff of -3 matches, while -4 gives 2 and does not.
  if (((diff % months) + months) % months != 0) return {};
  return {clampedDay(first.year(), first.month(), anchor->day())};
}

QList<QDateTime> transferDates(const TransferInput& t, const QDate& first) {
  return transferDatesInMonth(t.dayOfWeek, t.dueDay, t.frequency, first.month(), t.monthOfYear, first.year());
}

// The viewed month's occurrences that a linked transfer met: each linked
// date takes the nearest occurrence of the neighbouring three months.
QSet<QDate> movedDates(const TransferInput& t, const QDate& first) {
  QSet<QDate> out;
  if (t.linkedDates.isEmpty()) return out;
  // The neighbouring months are needed at the edges: a transfer linked on the 1st may belong to an
  // occurrence on the 30th before it, and without that candidate it would be tied to a later date
  // in the wrong month.
  QList<QDateTime> candidates = transferDates(t, first.addMonths(-1));
  candidates += transferDates(t, first);
  candidates += transferDates(t, first.addMonths(1));
  const auto window = transferMatchWindow(t.frequency);
  for (const QDateTime& linked : t.linkedDates) {
    const auto hit = nearestOccurrence(candidates, linked, window);
    // A hit in a neighbouring month is dropped, and two links that meet the same occurrence leave
    // one entry in the set.
    if (hit && inMonth(localDateOfMoment(*hit), first)) out.insert(localDateOfMoment(*hit));
  }
  return out;
}

// Fills the fields that the kinds have in common. Status, note and presetId keep their defaults,
// so the caller has to set the status itself.
ScheduleItem makeScheduleItem(const QString& sourceId, ScheduleKind kind, const QString& name, const QDateTime& date,
                              double amount) {
  ScheduleItem item;
  item.sourceId = sourceId;
  item.kind = kind;
  item.name = name;
  item.date = date;
  item.amount = amount;
  return item;
}

void appendBills(QList<ScheduleItem>& out, const QList<BillInput>& bills, const QDate& first, const QDate& today) {
  for (const BillInput& b : bills)
    if (std::optional<ScheduleItem> item = billItem(b, first.year(), first.month(), today)) out.append(std::move(*item));
}

void appendSubscriptions(QList<ScheduleItem>& out, const QList<SubscriptionInput>& subscriptions, const QDate& first,
                         const QDate& today, const QSet<QString>& skipKeys) {
  for (const SubscriptionInput& s : subscriptions)
    out += subscriptionItems(s, first.year(), first.month(), today, skipKeys);
}

void appendTransfers(QList<ScheduleItem>& out, const QList<TransferInput>& transfers, const QDate& first,
                     const QDate& today, const QSet<QString>& skipKeys, const std::optional<QDateTime>& trackedSince) {
  // Without a tracking start, unpaid and unskipped dates before today, and today's own, end up as
  // passed rather than awaiting.
  const std::optional<QDate> trackingDay =
      trackedSince ? std::optional<QDate>(localDateOfMoment(*trackedSince)) : std::nullopt;
  for (const TransferInput& t : transfers) {
    const QSet<QDate> moved = movedDates(t, first);
    for (const QDateTime& d : transferDates(t, first)) {
      const QDate day = d.date();
      ScheduleItem item = makeScheduleItem(t.id, ScheduleKind::transfer, t.name, d, t.amount);
      // The first match wins, so a linked transfer shows as paid even if that day was also
      // skipped. With tracking since 10 June and today 20 June, an unmet 5 June is passed, 15 and
      // 20 June are awaiting, and 25 June is upcoming.
      if (moved.contains(day)) item.status = ScheduleStatus::paid;
      else if (skipKeys.contains(skipKey(t.id, day))) item.status = ScheduleStatus::skipped;
      else if (day > today) item.status = ScheduleStatus::upcoming;
      else if (!trackingDay || day < *trackingDay) item.status = ScheduleStatus::passed;
      else item.status = ScheduleStatus::awaiting;
      out.append(std::move(item));
    }
  }
}

void appendCardPayments(QList<ScheduleItem>& out, const QList<CardDueInput>& cards, const QDate& first,
                        const QDate& today) {
  // An overdue payment is listed by today's month, not by its own: on 3 June one due 28 May
  // appears in the June view with its May date, and not in the May view.
  const bool todaysMonth = inMonth(today, first);
  for (const CardDueInput& c : cards)
    for (ScheduleItem& item : cardPaymentItems(c, today))
      // What is late stays in today's month until it is paid.
      if (item.status == ScheduleStatus::overdue ? todaysMonth : inMonth(item.date.date(), first))
        out.append(std::move(item));
}

void appendPredictedPaychecks(QList<ScheduleItem>& out, const QList<PredictedPaycheckInput>& predicted,
                              const QDate& first, const QDate& today) {
  for (const PredictedPaycheckInput& p : predicted) {
    const QDate day = localDateOfMoment(p.nextDate);
    // A prediction for today still counts; one from an earlier day is left out even when its month
    // is viewed.
    if (!inMonth(day, first) || day < today) continue;
    ScheduleItem item = makeScheduleItem(p.id, ScheduleKind::paycheck, p.name, localMidnight(day), p.amount);
    item.status = ScheduleStatus::expected;
    out.append(std::move(item));
  }
}

void appendPaychecks(QList<ScheduleItem>& out, const QList<ReceivedPaycheckInput>& received,
                     const QList<PaycheckPresetInput>& presets, const QDate& first, const QSet<QString>& skipKeys) {
  for (const ReceivedPaycheckInput& r : received) {
    const QDate day = localDateOfMoment(r.payDate);
    if (!inMonth(day, first)) continue;
    ScheduleItem item = makeScheduleItem(r.id, ScheduleKind::paycheck, r.name, localMidnight(day), r.amount);
    item.status = ScheduleStatus::received;
    item.presetId = r.presetId;
    out.append(std::move(item));
  }
  for (const PaycheckPresetInput& p : presets) {
    // Without a last pay date there is nothing to project from.
    if (!p.lastPayDate) continue;
    // projectPayDates leaves out the last pay date itself, so that day does not come back here as
    // an expected paycheck.
    for (const QDateTime& d :
         projectPayDates(*p.lastPayDate, p.payFrequency, first.month(), first.year(), p.semiMonthlyDays)) {
      ScheduleItem item = makeScheduleItem(p.id, ScheduleKind::paycheck, p.name, d, p.amount);
      item.status = skipKeys.contains(skipKey(p.id, d.date())) ? ScheduleStatus::skipped : ScheduleStatus::expected;
      // A projected row has the preset as both source and presetId, while a received row keeps its
      // own id as source and names its preset in presetId alone.
      item.presetId = p.id;
      out.append(std::move(item));
    }
  }
}

}  // namespace

std::optional<ScheduleItem> billItem(const BillInput& b, int year, int month, const QDate& today) {
  const QDate first = firstOfMonth(year, month);
  const QDate created = localDateOfMoment(b.createdAt);
  // Compared by month, not by day: a bill created on 20 June with due day 5 still shows in June,
  // but not in May.
  if (first < QDate(created.year(), created.month(), 1)) return std::nullopt;
  const QDateTime due = clampedDay(first.year(), first.month(), b.dueDay);
  ScheduleStatus status;
  // No payment status means no payment is recorded, so the dates decide. Any text other than
  // "skipped" or "pending" counts as paid.
  if (!b.paymentStatus) status = unpaidStatus(due.date(), today);
  else if (*b.paymentStatus == u"skipped") status = ScheduleStatus::skipped;
  else if (*b.paymentStatus == u"pending") status = ScheduleStatus::pending;
  else status = ScheduleStatus::paid;
  // The recorded amount replaces the planned one for paid and pending rows; a skipped bill shows
  // the planned amount even if a paid one is present.
  const bool paidRow = status == ScheduleStatus::paid || status == ScheduleStatus::pending;
  ScheduleItem item =
      makeScheduleItem(b.id, ScheduleKind::bill, b.name, due, paidRow && b.paidAmount ? *b.paidAmount : b.amount);
  item.status = status;
  item.note = b.methodLabel;
  return item;
}

QList<ScheduleItem> subscriptionItems(const SubscriptionInput& s, int year, int month, const QDate& today,
                                      const QSet<QString>& skipKeys) {
  QList<ScheduleItem> out;
  const QList<QDateTime> dates = subscriptionDatesInMonth(s, year, month);
  // With weekly dates on the 3rd, 10th and 17th, today the 12th and no balance held, a charge this
  // month marks the 3rd and 10th paid and leaves the 17th upcoming. A lone date on the 17th would
  // be paid at once.
  for (const QDateTime& d : dates) {
    // Of several dates, a charge this month pays the ones up to today; a
    // card balance owed after a date holds it.
    const bool paid = (s.paidThisMonth && (dates.size() == 1 || d.date() <= today)) ||
                      balanceHoldsBillingDay(s.heldByBalanceAtMs, d.date());
    ScheduleItem item = makeScheduleItem(s.id, ScheduleKind::subscription, s.name, d, s.amount);
    // A skip is tested first here, so it wins over a payment; for transfers it is the other way
    // round.
    if (skipKeys.contains(skipKey(s.id, d.date()))) item.status = ScheduleStatus::skipped;
    else if (paid) item.status = ScheduleStatus::paid;
    else item.status = unpaidStatus(d.date(), today);
    out.append(std::move(item));
  }
  return out;
}

// Month and day are not zero-padded: source "a" on 5 June 2025 gives "a@2025-6-5". Keys in the
// skip set must have exactly this form, or the lookups miss them.
QString skipKey(const QString& sourceId, const QDate& date) {
  return sourceId + u'@' + QString::number(date.year()) + u'-' + QString::number(date.month()) + u'-' +
         QString::number(date.day());
}

QList<ScheduleItem> buildScheduleItems(int year, int month, const QDateTime& now, const QList<BillInput>& bills,
                                       const QList<SubscriptionInput>& subscriptions,
                                       const QList<TransferInput>& transfers,
                                       const QList<ReceivedPaycheckInput>& received,
                                       const QList<PaycheckPresetInput>& presets, const QSet<QString>& skipKeys,
                                       const std::optional<QDateTime>& trackedSince,
                                       const QList<CardDueInput>& cards,
                                       const QList<PredictedPaycheckInput>& predicted) {
  const QDate first = firstOfMonth(year, month);
  const QDate today = localDateOfMoment(now);
  QList<ScheduleItem> out;
  appendBills(out, bills, first, today);
  appendSubscriptions(out, subscriptions, first, today, skipKeys);
  appendTransfers(out, transfers, first, today, skipKeys, trackedSince);
  appendPaychecks(out, received, presets, first, skipKeys);
  appendPredictedPaychecks(out, predicted, first, today);
  appendCardPayments(out, cards, first, today);
  // Items of the same date follow the order of the kind values. The sort is stable, so rows equal
  // in both stay in append order, received paychecks ahead of projected ones and those ahead of
  // predicted ones.
  std::stable_sort(out.begin(), out.end(), [](const ScheduleItem& a, const ScheduleItem& b) {
    if (a.date != b.date) return a.date < b.date;
    return a.kind < b.kind;
  });
  return out;
}

QDate nextCardDueDate(int dueDay, const QDate& today) { return cardDueDateOnOrAfter(dueDay, today); }

// The result depends on today and not on a viewed month, so it can span several months;
// appendCardPayments picks what belongs in the view.
QList<ScheduleItem> cardPaymentItems(const CardDueInput& card, const QDate& today) {
  const CardStanding s = cardStanding(card, today);
  QList<ScheduleItem> out;
  const auto add = [&](const CardDuePart& part, ScheduleStatus status) {
    ScheduleItem item = makeScheduleItem(card.id, ScheduleKind::cardPayment, card.name, localMidnight(part.date),
                                         part.amount);
    item.status = status;
    item.note = QStringLiteral("Card payment");
    out.append(std::move(item));
  };
  for (const CardDuePart& due : s.dues) add(due, due.late ? ScheduleStatus::overdue : ScheduleStatus::upcoming);
  for (const CardDuePart& done : s.settled) add(done, ScheduleStatus::paid);
  return out;
}

std::optional<ExpectedPaycheck> nextExpectedPaycheck(const QList<PaycheckPresetInput>& presets,
                                                     const QList<PredictedPaycheckInput>& predicted,
                                                     const QDateTime& now) {
  const QDate today = localDateOfMoment(now);
  std::optional<ExpectedPaycheck> best;
  const auto consider = [&best](const QString& name, double amount, const QDateTime& date) {
    // The strict comparison keeps the earlier candidate on a tie. Presets are considered first, so
    // a preset wins over a prediction for the very same moment.
    if (!best || date < best->date) best = ExpectedPaycheck{name, amount, date};
  };
  for (const PaycheckPresetInput& p : presets) {
    if (!p.lastPayDate) continue;
    if (const auto next = nextPayDate(*p.lastPayDate, p.payFrequency, now, p.semiMonthlyDays))
      consider(p.name, p.amount, *next);
  }
  for (const PredictedPaycheckInput& p : predicted) {
    const QDate day = localDateOfMoment(p.nextDate);
    // The test is by day, so a predicted moment from earlier today still counts as expected.
    if (day >= today) consider(p.name, p.amount, p.nextDate);  // the predicted moment, as stored
  }
  return best;
}

QList<QDateTime> projectPayDates(const QDateTime& lastPayDate, const QString& payFrequency, int month, int year,
                                 const std::optional<SemiMonthlyDays>& semiMonthlyDays) {
  const QDate first = firstOfMonth(year, month);
  const QDate monthEnd = lastOfMonth(first);
  const QDate last = localDateOfMoment(lastPayDate);
  QList<QDateTime> out;
  // A month that ended before the last pay date has nothing to project.
  if (monthEnd < last) return out;
  if (payFrequency == u"weekly" || payFrequency == u"biweekly") {
    const int step = payFrequency == u"weekly" ? 7 : 14;
    // Start at the first step that can reach the month; the last date itself never counts.
    for (qint64 k = std::max(1, ceilDiv(int(last.daysTo(first)), step));; ++k) {
      const QDate d = last.addDays(k * step);
      if (d > monthEnd) break;
      if (d >= first) out.append(localMidnight(d));
    }
    return out;
  }
  // A preset without its own two days gets them worked out from the last pay date.
  if (payFrequency == u"semimonthly") {
    for (const QDate& day :
         semiMonthlyDatesIn(semiMonthlyDays.value_or(semiMonthlyDaysAround(last)), first.year(), first.month()))
      if (day > last) out.append(localMidnight(day));
    return out;
  }
  if (payFrequency == u"monthly") {
    const QDateTime d = clampedDay(first.year(), first.month(), last.day());
    if (d.date() > last) out.append(d);
  }
  // A frequency with none of the four known names ends here with an empty list, which makes
  // nextPayDate answer nullopt.
  return out;
}

// Searches today's month and the twelve after it, and answers the first date from today on. This
// relies on projectPayDates giving a month's dates in ascending order. A last pay date beyond that
// span gives nullopt.
std::optional<QDateTime> nextPayDate(const QDateTime& lastPayDate, const QString& payFrequency, const QDateTime& now,
                                     const std::optional<SemiMonthlyDays>& semiMonthlyDays) {
  const QDate today = localDateOfMoment(now);
  for (int i = 0; i < 13; ++i) {
    // The month number can run past 12, so month and year are read back from `first` before they
    // are passed on.
    const QDate first = firstOfMonth(today.year(), today.month() + i);
    for (const QDateTime& d : projectPayDates(lastPayDate, payFrequency, first.month(), first.year(), semiMonthlyDays))
      if (d.date() >= today) return d;
  }
  return std::nullopt;
}

QList<QDateTime> subscriptionDatesInMonth(const SubscriptionInput& s, int year, int month) {
  const QDate first = firstOfMonth(year, month);
  const QString& cycle = s.billingCycle;
  if (cycle == u"weekly") {
    // For a weekly cycle billingDay is a weekday from 1 to 7; in the fallback at the end of this
    // method the same field is a day of the month.
    if (!s.billingDay || *s.billingDay < 1 || *s.billingDay > 7) return {};
    return weekdaysInMonth(first.year(), first.month(), *s.billingDay);
  }
  if (cycle == u"bi_weekly") {
    if (!s.nextBillingDate) return {};
    // The next billing date serves as an anchor in both directions, so months before it get dates
    // as well.
    return everyNDaysInMonth(*s.nextBillingDate, 14, first);
  }
  if (cycle == u"quarterly") return everyNMonthsInMonth(s.nextBillingDate, 3, first);
  if (cycle == u"semi_annual") return everyNMonthsInMonth(s.nextBillingDate, 6, first);
  if (cycle == u"annual") return everyNMonthsInMonth(s.nextBillingDate, 12, first);
  if (cycle == u"custom") {
    // An interval of zero or less is refused because everyNDaysInMonth divides by it and steps
    // forward by it.
    if (!s.nextBillingDate || !s.repeatIntervalDays || *s.repeatIntervalDays <= 0) return {};
    return everyNDaysInMonth(*s.nextBillingDate, *s.repeatIntervalDays, first);
  }
  // Any other cycle name is handled as monthly. The billing day comes first, the day of the next
  // billing date stands in for it, and with neither there is no date.
  std::optional<int> day = s.billingDay;
  if (!day && s.nextBillingDate) day = s.nextBillingDate->day();
  if (!day) return {};
  return {clampedDay(first.year(), first.month(), *day)};
}

QList<ScheduleItem> sortItems(const QList<ScheduleItem>& items, ScheduleSort sort, bool ascending) {
  QList<ScheduleItem> out = items;
  // -1, 0 or 1 on the chosen field.
  auto compare = [sort](const ScheduleItem& a, const ScheduleItem& b) -> int {
    switch (sort) {
      case ScheduleSort::date:
        return a.date < b.date ? -1 : (b.date < a.date ? 1 : 0);
      case ScheduleSort::name: {
        // Both names are lowercased first, so the case-sensitive comparison ignores case in
        // effect.
        const int c = QString::compare(a.name.toLower(), b.name.toLower(), Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
      }
      case ScheduleSort::amount:
        return a.amount < b.amount ? -1 : (b.amount < a.amount ? 1 : 0);
    }
    return 0;
  };
  std::stable_sort(out.begin(), out.end(), [&](const ScheduleItem& a, const ScheduleItem& b) {
    // Descending order swaps the arguments instead of reversing the list, so items equal on the
    // chosen field still run from the earlier date to the later in both directions.
    const int c = ascending ? compare(a, b) : compare(b, a);
    if (c != 0) return c < 0;
    return a.date < b.date;
  });
  return out;
}

ScheduleGroup groupOf(const ScheduleItem& item) {
  switch (item.status) {
    case ScheduleStatus::overdue:
      return ScheduleGroup::overdue;
    case ScheduleStatus::notLogged:
      return ScheduleGroup::notLogged;
    // Awaiting counts as still to come although its date has been reached: the transfer has not
    // been matched yet.
    case ScheduleStatus::upcoming:
    case ScheduleStatus::expected:
    case ScheduleStatus::awaiting:
      return ScheduleGroup::stillToCome;
    case ScheduleStatus::passed:
      // Due before missed transfers were tracked, and nothing recorded for it.
      return ScheduleGroup::notLogged;
    // Paid, pending, skipped and received end here, and so would a newly added status until it
    // gets its own case.
    default:
      return ScheduleGroup::done;
  }
}

std::map<ScheduleGroup, QList<ScheduleItem>> groupItems(const QList<ScheduleItem>& items) {
  // The four groups are created up front, so a caller finds an empty list rather than a missing
  // key. Iteration follows the order of the enum values, not the order written here.
  std::map<ScheduleGroup, QList<ScheduleItem>> out{{ScheduleGroup::overdue, {}},
                                                   {ScheduleGroup::stillToCome, {}},
                                                   {ScheduleGroup::notLogged, {}},
                                                   {ScheduleGroup::done, {}}};
  // Items are appended in input order, so a list sorted beforehand stays sorted within its groups.
  for (const ScheduleItem& item : items) out[groupOf(item)].append(item);
  return out;
}

}  // namespace cw::schedule
