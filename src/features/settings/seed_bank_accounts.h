#pragma once

#include "features/settings/seed_ids.h"

namespace cw {

class AppDatabase;

// Seven balance snapshots for each seed bank account. Returns 28.
int seedBankAccounts(AppDatabase& db, const SeedIds& ids);

}  // namespace cw
