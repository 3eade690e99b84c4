#pragma once

#include "features/settings/seed_ids.h"

namespace cw {

class AppDatabase;

// Paychecks, a bonus, freelance work and payments from people. Returns 22.
int seedIncome(AppDatabase& db, const SeedIds& ids);

}  // namespace cw
