#pragma once

#include "features/settings/seed_ids.h"

namespace cw {

class AppDatabase;

// Three loans owed with their payments and one loan given. Returns 22.
int seedLoans(AppDatabase& db);

}  // namespace cw
