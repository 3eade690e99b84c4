#pragma once

#include <optional>

#include "core/database/tables/income_periods_table.h"
#include "shared/widgets/form_dialog_helper.h"

namespace cw {

// The paycheck form as a dialog on wide windows, else as a page; onClosed
// runs when it closes.
FormRoute* openAddPaycheck(QWidget* context, RouteResultCallback onClosed = {});
// The same form for a given deposit account, or correcting a paycheck.
FormRoute* openPaycheckForm(QWidget* context, const std::optional<IncomePeriod>& paycheck,
                            const std::optional<QString>& accountId, RouteResultCallback onClosed = {});

}  // namespace cw
