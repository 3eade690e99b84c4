#include "features/settings/seed_subscriptions.h"

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"

namespace cw {

int seedSubscriptions(AppDatabase& db, const SeedIds& ids) {
  struct Sub {
    const char* name;
    double amount;
    qint64 day;
    const QString* card;
  };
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
    subscriptionsDao(db).insertSubscription(in);
    ++count;
  }
  return count;
}

}  // namespace cw
