#pragma once

#include "features/settings/seed_ids.h"

namespace cw {

class AppDatabase;

// Seven monthly subscriptions on the seed cards. Returns 7.
int seedSubscriptions(AppDatabase& db, const SeedIds& ids);

}  // namespace cw
