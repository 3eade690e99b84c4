#pragma once

#include <QString>

#include "features/settings/seed_data_service.h"

namespace cw {

// The display label of a section (progress rows, chips and snack bars).
QString seedSectionLabel(SeedSection section);

}  // namespace cw
