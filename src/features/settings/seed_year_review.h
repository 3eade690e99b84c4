#pragma once

#include "features/settings/seed_ids.h"

namespace cw {

class AppDatabase;

// Two calendar years of monthly pay, bills, savings and rent before the
// current year, then the quests those years complete. Returns 314.
int seedYearReview(AppDatabase& db, const SeedIds& ids);

}  // namespace cw
