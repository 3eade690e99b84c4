#pragma once

#include <functional>

#include "features/onboarding/step_loans_onboarding/loan_drafts.h"
#include "features/onboarding/ui/shared/data_entry_step.h"

namespace cw {

// A loan owed in the loans step's list, in the primary colours: its name
// over lender, type and balance.
class LoanDraftTile : public OnboardingDraftTile {
  Q_OBJECT
 public:
  LoanDraftTile(const LoanDraft& draft, int number, std::function<void()> onEdit, std::function<void()> onRemove,
                QWidget* parent = nullptr);
};

// Money lent in the same list style, in the tertiary colours: the borrower
// over the amount and the monthly repayment.
class LoanGivenTile : public OnboardingDraftTile {
  Q_OBJECT
 public:
  LoanGivenTile(const LoanGivenDraft& draft, int number, std::function<void()> onEdit, std::function<void()> onRemove,
                QWidget* parent = nullptr);
};

}  // namespace cw
