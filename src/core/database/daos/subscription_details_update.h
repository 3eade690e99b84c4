#pragma once

#include <QString>

#include "core/database/daos/subscriptions_dao.h"

namespace cw {

class AppDatabase;

// Writes only a subscription's own details (name, amount, cycle, billing day
// and date, interval, notes, paying account, card) and its last_modified:
// its category, state, reminder, currency and the categories of its linked
// charges and expenses keep their values, unlike updateSubscription.
void updateSubscriptionDetails(AppDatabase& db, const QString& id, const SubscriptionInput& s);

}  // namespace cw
