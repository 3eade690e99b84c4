#pragma once

#include "features/settings/seed_ids.h"

namespace cw {

class AppDatabase;

// A 401(k) and a crypto account with snapshots, contributions and purchases. Returns 26.
int seedInvestments(AppDatabase& db, const SeedIds& ids);

}  // namespace cw
