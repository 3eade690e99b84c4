#pragma once

#include "features/settings/seed_ids.h"

namespace cw {

class AppDatabase;

// Half a year of charges on the six seed cards: three paid statement cycles
// each (with the payment from savings and its bank expense), then the billed
// and pending charges. Returns 278 (260 charges and 18 payments).
int seedCcCharges(AppDatabase& db, const SeedIds& ids);

}  // namespace cw
