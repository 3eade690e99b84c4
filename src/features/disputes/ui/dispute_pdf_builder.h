#pragma once

#include <QByteArray>

#include "features/disputes/utils/dispute_export_data.h"

namespace cw {

// The one-page US Letter report of a dispute (72-point margins): account,
// period, the balance table, classification, resolution and a footer with
// today's local date. Text that does not fit above the footer is cut with
// "…", so the report stays one page.
QByteArray buildDisputePdf(const DisputeExportData& data);

}  // namespace cw
