#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "core/schedule/semi_monthly_pay.h"

// The records and enums of the month schedule: bills, subscriptions,
// scheduled transfers and paychecks as dated items with a status. The DAOs
// own the names BillInput, SubscriptionInput and PaycheckPresetInput for
// their write records, so the schedule keeps its own namespace.
namespace cw::schedule {

// Declaration order is the order of kinds on one date and in lists. A card
// payment is the card's next payment due, for what the card owes now.
enum class ScheduleKind { paycheck, bill, subscription, transfer, cardPayment };

enum class ScheduleStatus { paid, pending, skipped, overdue, upcoming, notLogged, received, expected, passed, awaiting };

// Declaration order is the order groups are shown in.
enum class ScheduleGroup { overdue, stillToCome, notLogged, done };

enum class ScheduleSort { date, name, amount };

// "ScheduleKind.paycheck" and so on.
QString toString(ScheduleKind kind);
QString toString(ScheduleStatus status);
QString toString(ScheduleGroup group);
QString toString(ScheduleSort sort);

// One dated entry of the viewed month. Consumers treat it as a value.
struct ScheduleItem {
  // bill, subscription, scheduled transfer, card, preset (expected) or income
  // period (received, or expected from its predicted next date)
  QString sourceId;
  ScheduleKind kind = ScheduleKind::bill;
  QString name;
  QDateTime date;  // local midnight
  double amount = 0;
  ScheduleStatus status = ScheduleStatus::upcoming;
  std::optional<QString> note;      // bills: the payment-method label
  std::optional<QString> presetId;  // paychecks only

  // paid, pending, skipped and received: a planned transfer only once a
  // transfer was recorded for it (one due before missed transfers were
  // tracked is not).
  bool isDone() const;
  // The id that actions, skips and look-ups use: the preset for a paycheck
  // (none for one logged without a preset), the source row otherwise.
  std::optional<QString> scheduleSourceId() const;

  bool operator==(const ScheduleItem&) const = default;
};

// A source without a date in the viewed month: paused, or not due this month.
struct ScheduleSource {
  ScheduleKind kind = ScheduleKind::bill;
  QString id;
  QString name;
  double amount = 0;
  bool operator==(const ScheduleSource&) const = default;
};

struct BillInput {
  QString id;
  QString name;
  double amount = 0;  // expected
  int dueDay = 1;     // as stored, not clamped
  QDateTime createdAt;
  QString methodLabel;
  std::optional<QString> paymentStatus;  // of the viewed month's payment row
  std::optional<double> paidAmount;
};

struct SubscriptionInput {
  QString id;
  QString name;
  double amount = 0;
  QString billingCycle;
  std::optional<int> billingDay;  // day of month, or weekday 1..7 for weekly cycles
  std::optional<QDate> nextBillingDate;
  std::optional<int> repeatIntervalDays;
  bool paidThisMonth = false;
  // The latest balance owed on its card (schedule::balanceHoldsBillingDay).
  std::optional<qint64> heldByBalanceAtMs;
};

struct TransferInput {
  QString id;
  QString name;
  double amount = 0;              // expected
  QList<QDateTime> linkedDates;   // dates of the logged transfers linked to this schedule
  QString frequency;
  int dueDay = 1;
  std::optional<int> dayOfWeek;
  std::optional<int> monthOfYear;
};

struct PaycheckPresetInput {
  QString id;
  QString name;
  double amount = 0;  // typical take-home
  QString payFrequency;
  std::optional<QDateTime> lastPayDate;
  // Semi-monthly pay's two days (semiMonthlyDaysFor); none: the last pay
  // date's own pair.
  std::optional<SemiMonthlyDays> semiMonthlyDays;
};

// Below half a cent a card owes nothing.
inline constexpr double kCardOwedCents = 0.005;

// The predicted next pay date of income logged without an active preset:
// the newest paycheck of each source that carries one.
struct PredictedPaycheckInput {
  QString id;  // income period
  QString name;
  double amount = 0;
  QDateTime nextDate;
  bool operator==(const PredictedPaycheckInput&) const = default;
};

struct ReceivedPaycheckInput {
  QString id;  // income period
  QString name;
  double amount = 0;  // take-home
  QDateTime payDate;
  std::optional<QString> presetId;
};

}  // namespace cw::schedule
