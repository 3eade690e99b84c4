#pragma once

#include "features/settings/seed_ids.h"

namespace cw {

class AppDatabase;

// Savings goals, earmarked vacation transfers and a health savings account. Returns 10.
int seedSavings(AppDatabase& db, const SeedIds& ids);

}  // namespace cw
