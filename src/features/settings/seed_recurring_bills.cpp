/*
 * Sets up monthly bills and planned transfers and fills in their recent past as settled. Each
 * schedule row is inserted first, and its id then goes to a helper that walks from two months ago
 * to the current month and records a payment or a transfer for each date that has come. All dates
 * are local midnights, worked out from the current clock, so the number of past records depends on
 * the day of the run. The returned count covers the schedules alone, 7 + 2 = 9, and not that
 * history.
 */
#include "features/settings/seed_recurring_bills.h"

#include <QDateTime>
#include <algorithm>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/schedule/schedule_dates.h"

namespace cw {

namespace {

// The billers' own account pages.
constexpr char kDukeEnergyUrl[] = "https://www.duke-energy.com/";
constexpr char kXfinityUrl[] = "https://www.xfinity.com/";

// The months a well-kept file has settled: the two before this one, and
// this one up to today.
constexpr int kSeedSettledMonths = 3;

// Going back from the first of the month avoids the shortening that addMonths does for days such
// as the 31st, and it crosses years: two back from January is November.
QDate seedBillMonthStart(const QDate& today, int back) { return QDate(today.year(), today.month(), 1).addMonths(-back); }

// The day in that month, as the schedule places it.
QDate seedBillDueIn(const QDate& month, int day) { return monthlyDueDate(month, day).date(); }

qint64 seedBillMidnightMs(const QDate& d) { return localMidnight(d).toMSecsSinceEpoch(); }

// Each due date so far paid on time from checking, so the demo opens on a
// file with nothing late whatever day it starts.
void payBillOnTime(AppDatabase& db, const QString& billId, double amount, int day, const SeedIds& ids) {
  // The clock is read once for the whole loop, so every month is judged against the same day.
  const QDate today = localDate(nowMs());
  for (int back = kSeedSettledMonths - 1; back >= 0; --back) {
    const QDate month = seedBillMonthStart(today, back);
    const QDate due = seedBillDueIn(month, day);
    // A bill due today counts as paid. On 10 March, day 8 gives payments for January, February and
    // March, while day 15 gives January and February only.
    if (due > today) continue;
    BillPaymentInput p;
    p.billId = billId;
    // The billing month is identified by midnight of its first day, whereas the paid date is the
    // due date itself.
    p.billingMonth = seedBillMidnightMs(month);
    p.datePaid = seedBillMidnightMs(due);
    p.amountPaid = amount;
    p.paidFromAccountId = ids.checkingId;
    p.paidFromAccountType = QStringLiteral("bank_account");
    recurringBillsDao(db).markAsPaid(p);
  }
}

// Each past date of a monthly planned transfer made and posted, and linked.
void makeTransfersOnTime(AppDatabase& db, const QString& scheduleId, double amount, int day, const QString& from,
                         const QString& to) {
  const qint64 now = nowMs();
  const QDate today = localDate(now);
  for (int back = kSeedSettledMonths - 1; back >= 0; --back) {
    const qint64 due = seedBillMidnightMs(seedBillDueIn(seedBillMonthStart(today, back), day));
    // The due time is midnight, so a transfer dated today has normally passed already and is made
    // as well.
    if (due >= now) continue;
    LogTransferOptions o;
    o.isPending = false;
    const QString transferId = transfersDao(db).logTransfer(amount, from, to, due, o);
    // The link is what ties the transfer to its schedule; logTransfer is given only the money, the
    // accounts and the date.
    transfersDao(db).linkToSchedule(transferId, scheduleId);
  }
}

}  // namespace

int seedRecurringBills(AppDatabase& db, const SeedIds& ids) {
  struct Bill {
    const char* name;
    double amount;
    int day;
    const char* method;
    const char* notes;
    const char* url;
  };
  constexpr Bill kBills[] = {
      {"Rent", 1200.00, 1, "auto_debit", "Oakwood Apartments - auto-drafted on the 1st", nullptr},
      {"Electric (Duke Energy)", 85.00, 15, "auto_debit", nullptr, kDukeEnergyUrl},
      {"Internet (Xfinity)", 64.99, 8, "auto_debit", nullptr, kXfinityUrl},
      {"Car Insurance (State Farm)", 124.50, 20, "auto_debit", nullptr, nullptr},
      {"Phone Bill (T-Mobile)", 55.00, 12, "auto_debit", nullptr, nullptr},
      {"Water & Sewer", 42.00, 22, "check", "City utility -- varies slightly each month", nullptr},
      {"Renters Insurance", 18.00, 5, "auto_debit", nullptr, nullptr},
  };
  RecurringBillsDao& bills = recurringBillsDao(db);
  int count = 0;
  for (const Bill& b : kBills) {
    BillInput in;
    in.name = QString::fromUtf8(b.name);
    in.expectedAmount = b.amount;
    in.dueDayOfMonth = b.day;
    in.paymentMethod = QString::fromLatin1(b.method);
    // A null note or address leaves the input's own default in place.
    if (b.notes) in.notes = QString::fromUtf8(b.notes);
    if (b.url) in.managementUrl = QString::fromLatin1(b.url);
    payBillOnTime(db, bills.insertBill(in), b.amount, b.day, ids);
    ++count;
  }
  struct Planned {
    const char* name;
    double amount;
    int day;
    const QString* to;
    const char* notes;
  };
  // The entries point into ids instead of copying the account ids, which is fine because ids
  // outlives this array.
  const Planned planned[] = {
      {"Monthly Savings Transfer", 300, 2, &ids.savingsId, "Auto-transfer to savings on the 2nd"},
      {"Emergency Fund Contribution", 150, 3, &ids.hysaId, "Building 6-month emergency fund"},
  };
  for (const Planned& p : planned) {
    PlannedTransferInput in;
    in.name = QString::fromLatin1(p.name);
    in.amount = p.amount;
    in.dueDayOfMonth = p.day;
    in.fromAccountId = ids.checkingId;
    in.toAccountId = *p.to;
    in.frequency = QStringLiteral("monthly");
    in.notes = QString::fromLatin1(p.notes);
    // The schedule is inserted while the arguments are evaluated, so its id exists before any
    // transfer is linked to it.
    makeTransfersOnTime(db, bills.insertTransfer(in), p.amount, p.day, ids.checkingId, *p.to);
    ++count;
  }
  return count;
}

}  // namespace cw
