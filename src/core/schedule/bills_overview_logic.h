#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <map>
#include <optional>

#include "core/schedule/bills_overview_models.h"
#include "core/schedule/card_standing.h"

// The month schedule engine: pure functions of their inputs and the moment
// passed in. Dates are local midnights and days are added on the calendar,
// so a daylight-saving change never moves a date. A month number outside
// 1..12 carries into the neighbouring year.
namespace cw::schedule {

// "<id>@<year>-<month>-<day>", numbers unpadded: "x@2025-3-5".
QString skipKey(const QString& sourceId, const QDate& date);

// The viewed month's items, sorted by date and, on one date, by kind.
// `trackedSince` is the moment from which missed scheduled transfers count
// as awaiting rather than passed. Cards come up with what is due on each due
// date of the month (cardStanding), a late part in today's month whatever
// its date, and each due date of the month paid (cardPaymentItems);
// predicted paychecks from today on.
QList<ScheduleItem> buildScheduleItems(int year, int month, const QDateTime& now, const QList<BillInput>& bills,
                                       const QList<SubscriptionInput>& subscriptions,
                                       const QList<TransferInput>& transfers,
                                       const QList<ReceivedPaycheckInput>& received,
                                       const QList<PaycheckPresetInput>& presets, const QSet<QString>& skipKeys,
                                       const std::optional<QDateTime>& trackedSince,
                                       const QList<CardDueInput>& cards = {},
                                       const QList<PredictedPaycheckInput>& predicted = {});

// What a bill owes in a month and how it stands there, by the one rule Home,
// its Coming up and the Schedule share: its due day (a day the month lacks
// is its last), and the month's payment row when it has one (skipped,
// pending, else paid); without one it is upcoming from today on, late
// earlier in today's month and not logged in a month before. None for a
// month before the one it was created in.
std::optional<ScheduleItem> billItem(const BillInput& bill, int year, int month, const QDate& today);

// What a subscription owes in a month and how each of its billing dates
// stands there, by the one rule Home, its Coming up and the Schedule share:
// skipped by its skip key, paid by a linked row dated in the month (of
// several dates, those up to today) or by its card's balance owed after the
// date, else upcoming from today on, late earlier in today's month and not
// logged in a month before.
QList<ScheduleItem> subscriptionItems(const SubscriptionInput& subscription, int year, int month, const QDate& today,
                                      const QSet<QString>& skipKeys);

// A card's next payment date: its due date in today's month, or in the next
// month once that day has passed (cardDueDateOnOrAfter).
QDate nextCardDueDate(int dueDay, const QDate& today);

// A card's payments as the schedule lists them, from its standing on the
// day: each due part on its due date (overdue once late, else upcoming) and
// each settled due date, paid, with what it asked for.
QList<ScheduleItem> cardPaymentItems(const CardDueInput& card, const QDate& today);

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
