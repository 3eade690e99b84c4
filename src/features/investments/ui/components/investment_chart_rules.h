#pragma once

// Moved; kept so branches that still include the old path build.
#include "shared/widgets/chart_rules.h"
