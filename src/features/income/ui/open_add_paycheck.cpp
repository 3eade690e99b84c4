/*
 * Opens the paycheck form through openFormAdaptive. Adding is the case with neither paycheck nor
 * account, and the form's factory captures both by value, so it does not rely on the caller's
 * references.
 */
#include "features/income/ui/open_add_paycheck.h"

#include "features/income/ui/add_edit_income_period_screen.h"

namespace cw {

FormRoute* openAddPaycheck(QWidget* context, RouteResultCallback onClosed) {
  return openPaycheckForm(context, std::nullopt, std::nullopt, std::move(onClosed));
}

FormRoute* openPaycheckForm(QWidget* context, const std::optional<IncomePeriod>& paycheck,
                            const std::optional<QString>& accountId, RouteResultCallback onClosed) {
  return openFormAdaptive(
      context,
      [paycheck, accountId](bool asDialog) { return new AddEditIncomePeriodScreen(paycheck, accountId, asDialog); },
      std::move(onClosed));
}

}  // namespace cw
