/*
 * Works out what a card owes, which due date asks for it and what is late, from the card's inputs
 * and a given day alone. The date functions build on one another: a due day becomes a date in a
 * month, then the next date from a day on, then the due date of a charge or statement.
 * cardStanding groups posted charges by those dates, and the CardStanding methods read the
 * resulting list, relying on its ascending order.
 */
#include "core/schedule/card_standing.h"

#include <QDateTime>
#include <algorithm>
#include <map>

#include "core/schedule/bills_overview_models.h"
#include "core/schedule/schedule_dates.h"

namespace cw::schedule {

QDate cardDueDateIn(int dueDay, const QDate& month) {
  return QDate(month.year(), month.month(), std::clamp(dueDay, 1, month.daysInMonth()));
}

QDate cardDueDateOnOrAfter(int dueDay, const QDate& day) {
  const QDate due = cardDueDateIn(dueDay, day);
  // The next month's date starts from the due day again: a 30 seen from 31 January gives 28
  // February, yet 30 March from 1 March.
  return due < day ? cardDueDateIn(dueDay, QDate(day.year(), day.month(), 1).addMonths(1)) : due;
}

QDate cardDueDateAfter(int dueDay, const QDate& day) { return cardDueDateOnOrAfter(dueDay, day.addDays(1)); }

QDate cardDueDateOfCharge(int dueDay, const std::optional<int>& statementDay, const QDate& chargeDay, bool balance) {
  if (balance) return cardDueDateAfter(dueDay, chargeDay);
  // A closing day repeats monthly as a due day does, by the same rule.
  const QDate closing = cardDueDateOnOrAfter(statementDay.value_or(dueDay), chargeDay);
  // With due day 10 and closing day 20, a charge of 15 March closes on 20 March and is due 10
  // April; one of 21 March closes on 20 April and is due 10 May.
  return cardDueDateAfter(dueDay, closing);
}

QDate cardClosingOnOrBefore(int closingDay, const QDate& day) {
  const QDate closing = cardDueDateIn(closingDay, day);
  return closing > day ? cardDueDateIn(closingDay, QDate(day.year(), day.month(), 1).addMonths(-1)) : closing;
}

QDate cardStatementDueDate(int dueDay, const std::optional<int>& statementDay, const QDate& day) {
  // The result can lie before the day: with due day 10 and closing day 20, 15 April still gives 10
  // April.
  return cardDueDateAfter(dueDay, cardClosingOnOrBefore(statementDay.value_or(dueDay), day));
}

namespace {

std::optional<int> heldDay(const std::optional<int>& day) {
  return day ? std::optional<int>(std::clamp(*day, 1, 31)) : std::nullopt;
}

}  // namespace

bool cardChargeOnStatement(const CardDueInput& card, const CardOpenCharge& charge, const QDate& day) {
  const std::optional<int> dueDay = heldDay(card.dueDay);
  if (!dueDay) return true;
  const std::optional<int> statementDay = heldDay(card.statementDay);
  return cardDueDateOfCharge(*dueDay, statementDay, charge.date, charge.balance) <=
         cardStatementDueDate(*dueDay, statementDay, day);
}

bool balanceHoldsBillingDay(const std::optional<qint64>& balanceAtMs, const QDate& billingDay) {
  if (!balanceAtMs) return false;
  const QDate day = localDate(*balanceAtMs);
  // Only a balance stamped at exactly local midnight counts as a whole day's.
  const bool wholeDay = localMidnight(day).toMSecsSinceEpoch() == *balanceAtMs;
  return billingDay < day || (wholeDay && billingDay == day);
}

// Dues ascend by date, so if the first part is not late, none is.
bool CardStanding::late() const { return !dues.isEmpty() && dues.front().late; }

double CardStanding::lateAmount() const {
  double sum = 0;
  for (const CardDuePart& p : dues)
    if (p.late) sum += p.amount;
  return sum;
}

double CardStanding::billedNotLate() const { return std::max(billed - lateAmount(), 0.0); }

int CardStanding::daysLate() const { return late() ? dues.front().daysLate : 0; }

std::optional<CardDuePart> CardStanding::comingDue() const {
  for (const CardDuePart& p : dues)
    if (!p.late) return p;
  return std::nullopt;
}

std::optional<CardDuePart> CardStanding::firstDue() const {
  if (dues.isEmpty()) return std::nullopt;
  return dues.front();
}

double CardStanding::statementAmount() const {
  if (!statementDueDate) return billed;
  double sum = 0;
  for (const CardDuePart& p : dues)
    if (p.date <= *statementDueDate) sum += p.amount;
  return sum;
}

double CardStanding::dueAmount() const {
  if (late()) return lateAmount();
  const std::optional<CardDuePart> next = comingDue();
  return next ? next->amount : 0.0;
}

CardStanding cardStanding(const CardDueInput& card, const QDate& today) {
  CardStanding s;
  s.id = card.id;
  s.name = card.name;
  s.balanceAtMs = card.balanceAtMs;
  double billedNet = 0;
  double credit = 0;
  std::map<QDate, double> byDueDate;
  const std::optional<int> dueDay = heldDay(card.dueDay);
  const std::optional<int> statementDay = heldDay(card.statementDay);
  for (const CardOpenCharge& c : card.charges) {
    s.owed += c.open;
    if (c.pending) {
      // Until it posts the bank still asks for what is billed.
      s.pending += c.open;
      continue;
    }
    billedNet += c.open;
    if (c.open < 0)
      credit -= c.open;
    else if (dueDay)
      byDueDate[cardDueDateOfCharge(*dueDay, statementDay, c.date, c.balance)] += c.open;
  }
  s.billed = std::max(billedNet, 0.0);
  s.credit = std::max(-billedNet, 0.0);
  // Without a due day the amounts are complete, but dates, dues and settled stay empty; today is
  // not read before this point.
  if (!dueDay) return s;
  s.nextDueDate = cardDueDateOnOrAfter(*dueDay, today);
  s.statementDueDate = cardStatementDueDate(*dueDay, statementDay, today);
  // Money the card holds pays what falls due first.
  for (auto& [date, amount] : byDueDate) {
    // A credit of 50 against 30 due in March and 100 in April clears March, which is then dropped,
    // and leaves 80 for April.
    const double used = std::min(credit, amount);
    amount -= used;
    credit -= used;
    if (amount <= kCardOwedCents) continue;
    // A part due today is not late yet.
    const bool late = date < today;
    s.dues.append({date, amount, late, late ? int(date.daysTo(today)) : 0});
  }
  std::map<QDate, double> asked;
  for (const CardAskedCharge& c : card.asked)
    if (c.amount > 0) asked[cardDueDateOfCharge(*dueDay, statementDay, c.date, c.balance)] += c.amount;
  for (const auto& entry : asked) {
    const QDate date = entry.first;
    // Both lists take their dates from cardDueDateOfCharge, so they compare exactly; a partly paid
    // date stays in dues alone.
    const bool stillDue = std::any_of(s.dues.cbegin(), s.dues.cend(), [&](const CardDuePart& p) { return p.date == date; });
    if (!stillDue && entry.second > kCardOwedCents) s.settled.append({date, entry.second, false, 0});
  }
  return s;
}

CardStanding cardAmounts(CardDueInput card) {
  // The card is a copy, so the caller's due day is kept; clearing it makes cardStanding return
  // before it needs the null date passed below.
  card.dueDay.reset();  // no dates to work out
  return cardStanding(card, {});
}

}  // namespace cw::schedule
