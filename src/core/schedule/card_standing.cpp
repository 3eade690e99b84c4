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
  return due < day ? cardDueDateIn(dueDay, QDate(day.year(), day.month(), 1).addMonths(1)) : due;
}

QDate cardDueDateAfter(int dueDay, const QDate& day) { return cardDueDateOnOrAfter(dueDay, day.addDays(1)); }

QDate cardDueDateOfCharge(int dueDay, const std::optional<int>& statementDay, const QDate& chargeDay, bool balance) {
  if (balance) return cardDueDateAfter(dueDay, chargeDay);
  // A closing day repeats monthly as a due day does, by the same rule.
  const QDate closing = cardDueDateOnOrAfter(statementDay.value_or(dueDay), chargeDay);
  return cardDueDateAfter(dueDay, closing);
}

bool balanceHoldsBillingDay(const std::optional<qint64>& balanceAtMs, const QDate& billingDay) {
  if (!balanceAtMs) return false;
  const QDate day = localDate(*balanceAtMs);
  const bool wholeDay = localMidnight(day).toMSecsSinceEpoch() == *balanceAtMs;
  return billingDay < day || (wholeDay && billingDay == day);
}

bool CardStanding::late() const { return !dues.isEmpty() && dues.front().late; }

double CardStanding::lateAmount() const {
  double sum = 0;
  for (const CardDuePart& p : dues)
    if (p.late) sum += p.amount;
  return sum;
}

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

CardStanding cardStanding(const CardDueInput& card, const QDate& today) {
  CardStanding s;
  s.id = card.id;
  s.name = card.name;
  s.balanceAtMs = card.balanceAtMs;
  double credit = 0;
  std::map<QDate, double> byDueDate;
  const std::optional<int> dueDay = card.dueDay ? std::optional<int>(std::clamp(*card.dueDay, 1, 31)) : std::nullopt;
  const std::optional<int> statementDay =
      card.statementDay ? std::optional<int>(std::clamp(*card.statementDay, 1, 31)) : std::nullopt;
  for (const CardOpenCharge& c : card.charges) {
    s.owed += c.open;
    if (!c.pending) s.billed += c.open;
    if (c.open < 0)
      credit -= c.open;
    else if (!c.pending && dueDay)
      byDueDate[cardDueDateOfCharge(*dueDay, statementDay, c.date, c.balance)] += c.open;
  }
  s.pending = s.owed - s.billed;
  if (!dueDay) return s;
  s.nextDueDate = cardDueDateOnOrAfter(*dueDay, today);
  // Money the card holds pays what falls due first.
  for (auto& [date, amount] : byDueDate) {
    const double used = std::min(credit, amount);
    amount -= used;
    credit -= used;
    if (amount <= kCardOwedCents) continue;
    const bool late = date < today;
    s.dues.append({date, amount, late, late ? int(date.daysTo(today)) : 0});
  }
  return s;
}

}  // namespace cw::schedule
