#include "core/database/daos/subscription_details_update.h"

#include "core/database/app_database.h"
#include "core/clock.h"

namespace cw {

void updateSubscriptionDetails(AppDatabase& db, const QString& id, const SubscriptionInput& s) {
  SubscriptionsCompanion c;
  c.name = s.name;
  c.amount = s.amount;
  c.billingCycle = s.billingCycle;
  c.billingDay = s.billingDay;
  c.nextBillingDate = s.nextBillingDate;
  c.repeatIntervalDays = s.repeatIntervalDays;
  c.notes = s.notes;
  c.fromAccountId = s.fromAccountId;
  c.linkedCardId = s.linkedCardId;
  c.lastModified = nowMs();
  db.update(c, QStringLiteral("id = ?"), {id});
}

}  // namespace cw
