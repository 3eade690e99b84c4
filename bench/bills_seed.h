// Schedule data on top of the ten-year insights seed: 30 bills with a payment
// every month, 25 subscriptions with a linked card charge every month, 6
// scheduled transfers with their logged transfers, 4 paycheck presets with
// biweekly paychecks, and skips.
#pragma once

#include "core/schedule/schedule_dates.h"
#include "insights_seed.h"

namespace cw::bench {

// Adds schedule rows, and the money rows that point back at them, to a database that already holds
// the ten-year history. One transaction writes each bill, subscription, transfer plan and paycheck
// preset before the rows that carry its id, and a config value follows once it is done. Card and
// account ids are those made by the seed in insights_seed.h, so that seed must come first. Ids are
// built from loop counters, so a second run on the same database would repeat them.
constexpr int kBills = 30;
constexpr int kSubscriptions = 25;
constexpr int kScheduledTransfers = 6;
constexpr int kPresets = 4;
constexpr int kMonths = 120;

inline void seedSchedule(AppDatabase& db, qint64 start, qint64 end) {
  const QDate first = QDateTime::fromMSecsSinceEpoch(start).date();
  // The month passed on can go past 12: a start in November with m = 3 asks for month 14, which
  // firstOfMonth has to carry into the next year. Month 0 begins on the first of start's month, so
  // early rows can lie before start.
  auto monthStart = [&](int m) { return localMidnight(firstOfMonth(first.year(), first.month() + m)); };
  db.transaction([&] {
    for (int b = 0; b < kBills; ++b) {
      const QString id = QStringLiteral("bill%1").arg(b);
      const char* methods[] = {"auto_debit", "debit", "check", "cash"};
      db.insert(RecurringBillsCompanion::insert(id, QStringLiteral("Bill %1").arg(b), 40 + b, 1 + b % 28,
                                                QString::fromLatin1(methods[b % 4]), start, end));
      for (int m = 0; m < kMonths; ++m) {
        const QDateTime month = monthStart(m);
        // Due day and payment date both use b % 28, which keeps them in step and on a day that
        // February has: b = 29 gives day 2 and a payment on the 2nd.
        auto p = RecurringBillPaymentsCompanion::insert(QStringLiteral("%1-p%2").arg(id).arg(m), id, 40 + b,
                                                        month.addDays(b % 28).toMSecsSinceEpoch(),
                                                        month.toMSecsSinceEpoch(), end);
        // Months 5, 42, 79 and 116 are skipped, so each bill has 4 skipped and 116 posted rows.
        p.status = m % 37 == 5 ? QStringLiteral("skipped") : QStringLiteral("posted");
        db.insert(p);
      }
    }
    for (int s = 0; s < kSubscriptions; ++s) {
      const QString id = QStringLiteral("sub%1").arg(s);
      auto row = SubscriptionsCompanion::insert(id, QStringLiteral("Service %1").arg(s), 5 + s, end);
      const char* cycles[] = {"monthly", "monthly", "weekly", "annual", "custom"};
      row.billingCycle = QString::fromLatin1(cycles[s % 5]);
      // Weekly rows (s % 5 == 2) get a number from 1 to 7, the others one from 1 to 28: s = 12
      // gives 6, s = 13 gives 14.
      row.billingDay = std::optional<qint64>(s % 5 == 2 ? 1 + s % 7 : 1 + s % 28);
      row.nextBillingDate = std::optional<qint64>(monthStart(s % 12).addDays(s % 20).toMSecsSinceEpoch());
      if (s % 5 == 4) row.repeatIntervalDays = std::optional<qint64>(10 + s);
      row.linkedCardId = QStringLiteral("card%1").arg(s % kAccounts);
      db.insert(row);
      for (int m = 0; m < kMonths; ++m) {
        auto c = CcChargesCompanion::insert(QStringLiteral("%1-c%2").arg(id).arg(m),
                                            QStringLiteral("card%1").arg(s % kAccounts),
                                            QStringLiteral("Service %1").arg(s), 5 + s,
                                            monthStart(m).addDays(s % 28).toMSecsSinceEpoch(), end);
        c.subscriptionId = id;
        db.insert(c);
      }
    }
    for (int t = 0; t < kScheduledTransfers; ++t) {
      const QString id = QStringLiteral("plan%1").arg(t);
      auto row = RecurringBillsCompanion::insert(id, QStringLiteral("Plan %1").arg(t), 100 + t, 1 + t * 4,
                                                 QStringLiteral("transfer"), start, end);
      row.type = QStringLiteral("transfer");
      const bool weekly = t % 3 == 2;
      row.frequency = weekly ? QStringLiteral("weekly") : QStringLiteral("monthly");
      if (weekly) row.dayOfWeek = std::optional<qint64>(1 + t % 7);
      row.fromAccountId = QStringLiteral("acct0");
      row.toAccountId = QStringLiteral("acct%1").arg(1 + t);
      db.insert(row);
      // Multiplying first matters: 120 * 52 / 12 is 520 weeks, while 52 / 12 taken first would
      // truncate to 4 and give 480.
      const int steps = weekly ? kMonths * 52 / 12 : kMonths;
      for (int k = 0; k < steps; ++k) {
        const QDateTime when = weekly ? QDateTime::fromMSecsSinceEpoch(start).addDays(7LL * k)
                                      : monthStart(k).addDays(t * 4 + 1);
        auto tr = BankTransfersCompanion::insert(QStringLiteral("%1-t%2").arg(id).arg(k), QStringLiteral("acct0"),
                                                 QStringLiteral("acct%1").arg(1 + t), QStringLiteral("x%1-%2").arg(t).arg(k),
                                                 QStringLiteral("r%1-%2").arg(t).arg(k), when.toMSecsSinceEpoch(),
                                                 100 + t, end);
        tr.sourceRecurringBillId = id;
        db.insert(tr);
      }
    }
    for (int p = 0; p < kPresets; ++p) {
      const QString id = QStringLiteral("preset%1").arg(p);
      auto row = PaycheckPresetsCompanion::insert(id, QStringLiteral("Employer %1").arg(p), 1800 + p * 100, start, end);
      row.payFrequency = QStringLiteral("biweekly");
      db.insert(row);
      // 260 paychecks 14 days apart end on day 3,626 plus p, inside a 3,650-day history; p sets
      // the presets a day apart.
      for (int k = 0; k < 26 * 10; ++k) {
        auto pay = IncomePeriodsCompanion::insert(
            QStringLiteral("%1-i%2").arg(id).arg(k), 2500, 1800 + p * 100, QStringLiteral("salary"),
            QDateTime::fromMSecsSinceEpoch(start).addDays(14LL * k + p).toMSecsSinceEpoch(), end);
        pay.presetId = id;
        db.insert(pay);
      }
    }
    // Two skips a month, since k / 2 is the same for an even k and the odd one after it: k = 6
    // skips plan0 and k = 7 skips sub7, both in month 3. Even k reach only plan0, plan2 and plan4.
    for (int k = 0; k < 240; ++k) {
      const QString source = k % 2 ? QStringLiteral("sub%1").arg(k % kSubscriptions)
                                   : QStringLiteral("plan%1").arg(k % kScheduledTransfers);
      db.insert(ScheduleSkipsCompanion::insert(QStringLiteral("skip%1").arg(k),
                                               k % 2 ? QStringLiteral("subscription") : QStringLiteral("transfer"),
                                               source, monthStart(k / 2).addDays(k % 28).toMSecsSinceEpoch(), end,
                                               end));
    }
  });
  appConfigDao(db).setValue(QStringLiteral("transfers_pending_since"), QString::number(start));
}

}  // namespace cw::bench
