/*
 * Creates monthly subscriptions on the seed cards and, where this month's billing day has passed,
 * the matching card charge. The subscription is inserted first, since its id goes into both the
 * charge and the record that marks the month as charged. The result depends on the current day and
 * on the card's statement dates. Only the subscriptions are counted, so the return value is 7
 * however many charges were written.
 */
#include "features/settings/seed_subscriptions.h"

#include <QDateTime>
#include <algorithm>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/schedule/schedule_dates.h"
#include "features/settings/seed_cc_charges.h"

namespace cw {

namespace {

// This month's charge, when its day has come, already on the card and
// recorded for the month, so nothing shows as late or waits to post.
void chargeThisMonth(AppDatabase& db, const QString& subscriptionId, const QString& name, double amount, int day,
                     const QString& cardId) {
  const qint64 now = nowMs();
  const QDate today = localDate(now);
  const QDate month(today.year(), today.month(), 1);
  const qint64 due = monthlyDueDate(today, day).toMSecsSinceEpoch();
  // A day still to come writes nothing: on the 10th, a subscription billed on the 14th gets no
  // charge, while on the 20th it gets one dated the 14th.
  if (due >= now) return;
  // The id is made here, not taken from an insert, because the month's record below refers to the
  // same charge.
  const QString chargeId = dao::newId();
  auto charge = CcChargesCompanion::insert(chargeId, cardId, name, amount, due, now);
  // Billed when on the statement the card's next due date asks for, else
  // pending until its statement closes.
  const bool later = seedChargePlace(db, cardId, localDate(due)).standing == SeedChargeStanding::pending;
  charge.status = later ? QStringLiteral("pending") : QStringLiteral("billed");
  charge.subscriptionId = std::optional<QString>(subscriptionId);
  db.insert(charge);
  // The record is keyed to midnight on the first of the month, not to the billing day. With its
  // link to the charge, the two rows point at each other through the subscription and the charge
  // id.
  auto link = SubscriptionChargesCompanion::insert(dao::newId(), subscriptionId,
                                                   localMidnight(month).toMSecsSinceEpoch(), now);
  link.transactionLinkId = std::optional<QString>(chargeId);
  db.insert(link);
}

}  // namespace

int seedSubscriptions(AppDatabase& db, const SeedIds& ids) {
  struct Sub {
    const char* name;
    double amount;
    qint64 day;
    const QString* card;
  };
  // The cards are pointers into ids, so the table cannot be constexpr like a plain list of
  // literals.
  const Sub subs[] = {
      {"Netflix", 15.99, 14, &ids.discoverCardId},      {"Spotify", 9.99, 5, &ids.citiId},
      {"Amazon Prime", 14.99, 20, &ids.amazonCardId},   {"Planet Fitness", 24.99, 1, &ids.citiId},
      {"iCloud Storage", 2.99, 8, &ids.discoverCardId}, {"Hulu", 7.99, 22, &ids.citiId},
      {"YouTube Premium", 13.99, 18, &ids.sapphireId},
  };
  int count = 0;
  for (const Sub& s : subs) {
    SubscriptionInput in;
    in.name = QString::fromLatin1(s.name);
    in.amount = s.amount;
    in.billingCycle = QStringLiteral("monthly");
    in.billingDay = s.day;
    in.linkedCardId = *s.card;
    in.notifyEnabled = false;
    in.notifyDaysBefore = 1;
    in.isActive = true;
    const QString id = subscriptionsDao(db).insertSubscription(in);
    chargeThisMonth(db, id, in.name, s.amount, int(s.day), *s.card);
    ++count;
  }
  return count;
}

}  // namespace cw
