#pragma once

#include <functional>

namespace cw {

// What the loan screens need from the composition root.
struct LoanScreenServices {
  // Starts writing the working database into the data file; not awaited.
  std::function<void()> startCheckpoint;
};
LoanScreenServices& loanScreenServices();

// Route "/loans/payment", the "LoanLinkCard" control of the expense editor
// and the "AddEditLoanScreen" / "AddEditLoanGivenScreen" forms (values
// "loanId" / "loanGivenId" and "asDialog"); fills the services.
void registerLoanScreens(LoanScreenServices services);

}  // namespace cw
