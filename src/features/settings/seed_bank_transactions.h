#pragma once

#include "features/settings/seed_ids.h"

namespace cw {

class AppDatabase;

// About six months of everyday activity on the seed bank accounts. Returns 206 (tag links not counted).
int seedBankTransactions(AppDatabase& db, const SeedIds& ids);

}  // namespace cw
