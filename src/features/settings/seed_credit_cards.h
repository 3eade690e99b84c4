#pragma once

#include "features/settings/seed_ids.h"

namespace cw {

class AppDatabase;

// The seed cards' reward rates (none for the AutoZone card). Returns 14.
int seedCreditCards(AppDatabase& db, const SeedIds& ids);

}  // namespace cw
