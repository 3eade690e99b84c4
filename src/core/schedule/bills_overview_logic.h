#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <map>
#include <optional>

#include "core/schedule/bills_overview_models.h"

// The month schedule engine: pure functions of their inputs and the moment
// passed in. Dates are local midnights and days are added on the calendar,
// so a daylight-saving change never moves a date. A month number outside
// 1..12 carries into the neighbouring year.
namespace cw::schedule {

// "<id>@<year>-<month>-<day>", numbers unpadded: "x@2025-3-5".
QString skipKey(const QString& sourceId, const QDate& date);

// The viewed month's items, sorted by date and, on one date, by kind.
// `trackedSince` is the moment from which missed scheduled transfers count
// as awaiting rather than passed. Cards come up on their next due day (only
// in the month that holds it); predicted paychecks from today on.
QList<ScheduleItem> buildScheduleItems(int year, int month, const QDateTime& now, const QList<BillInput>& bills,
                                       const QList<SubscriptionInput>& subscriptions,
                                       const QList<TransferInput>& transfers,
                                       const QList<ReceivedPaycheckInput>& received,
                                       const QList<PaycheckPresetInput>& presets, const QSet<QString>& skipKeys,
                                       const std::optional<QDateTime>& trackedSince,
                                       const QList<CardPaymentInput>& cards = {},
                                       const QList<PredictedPaycheckInput>& predicted = {});

// A card's due date in the month: its due day, limited to the month's length
// (a 31 is 30 April), as bills fall due.
QDate cardDueDateIn(int dueDay, const QDate& month);

// A card's next payment date: its due date in today's month, or in the next
// month once that day has passed.
QDate nextCardDueDate(int dueDay, const QDate& today);

// A due day held to 1..28, for the sample data's card cycles.
int cardDueDayOfMonth(int dueDay);

// Its billed charges leave something to pay (more than half a cent) and
// today is after this month's due date (cardDueDateIn), so a card is never
// late before the date its payment is shown due.
bool isCardBilledOverdue(double billedOpen, const std::optional<int>& dueDay, const QDate& today);

// One part of what a card owes, on the day it is due.
struct CardPaymentDue {
  QDate date;
  double amount = 0;
  bool overdue = false;
};

// What a card owes, as its page, Home's "Pay now" and "Coming up" and the
// schedule all tell it: while overdue, its billed charges on this month's due
// day and the rest on the next one; otherwise all of it on its next due day.
QList<CardPaymentDue> cardPaymentsOf(const CardPaymentInput& card, const QDate& today);

struct ExpectedPaycheck {
  QString name;
  double amount = 0;
  QDateTime date;  // a preset's: local midnight; a prediction's: as stored
};

// The next paycheck the app expects, on or after today: the earliest of each
// active preset's next projected date and the predicted dates of income
// logged without one. Home's payday and the schedule's expected paychecks
// both come from these inputs.
std::optional<ExpectedPaycheck> nextExpectedPaycheck(const QList<PaycheckPresetInput>& presets,
                                                     const QList<PredictedPaycheckInput>& predicted,
                                                     const QDateTime& now);

// Pay dates after the last one that fall in the month, ascending; "weekly",
// "biweekly", "semimonthly" and "monthly" are projected, anything else
// ("irregular") gives none. Semi-monthly pay falls on the pair given, else on
// the pair the last pay date implies.
QList<QDateTime> projectPayDates(const QDateTime& lastPayDate, const QString& payFrequency, int month, int year,
                                 const std::optional<SemiMonthlyDays>& semiMonthlyDays = std::nullopt);

// The first projected pay date on or after today, looking 13 months ahead.
std::optional<QDateTime> nextPayDate(const QDateTime& lastPayDate, const QString& payFrequency, const QDateTime& now,
                                     const std::optional<SemiMonthlyDays>& semiMonthlyDays = std::nullopt);

// The subscription's billing dates in the month, ascending.
QList<QDateTime> subscriptionDatesInMonth(const SubscriptionInput& subscription, int year, int month);

// A sorted copy; ties always fall back to the date, ascending.
QList<ScheduleItem> sortItems(const QList<ScheduleItem>& items, ScheduleSort sort, bool ascending);

ScheduleGroup groupOf(const ScheduleItem& item);
// All four groups, each with its items in input order.
std::map<ScheduleGroup, QList<ScheduleItem>> groupItems(const QList<ScheduleItem>& items);

}  // namespace cw::schedule
