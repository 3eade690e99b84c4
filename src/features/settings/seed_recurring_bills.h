#pragma once

#include "features/settings/seed_ids.h"

namespace cw {

class AppDatabase;

// Seven monthly bills and two planned transfers. Returns 9.
int seedRecurringBills(AppDatabase& db, const SeedIds& ids);

}  // namespace cw
