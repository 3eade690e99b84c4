#pragma once

#include <QString>

#include "features/disputes/utils/dispute_export_data.h"

namespace cw {

// The two-column "Field,Value" text of one dispute: lines joined by CR LF,
// none after the last, no byte-order mark; amounts with two decimals and no
// grouping, dates as local YYYY-MM-DD, texts guarded against spreadsheet
// formulas.
QString buildDisputeCsv(const DisputeExportData& data);

}  // namespace cw
