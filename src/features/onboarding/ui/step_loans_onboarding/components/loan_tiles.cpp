/*
 * Maps a loan owed or money lent to the number, title and subtitle parts of an OnboardingDraftTile
 * and hands on the edit and remove callbacks; the tiles add no behaviour of their own beyond an
 * object name.
 */
#include "features/onboarding/ui/step_loans_onboarding/components/loan_tiles.h"

#include "features/onboarding/step_loans_onboarding/loans_actions.h"

namespace cw {

LoanDraftTile::LoanDraftTile(const LoanDraft& draft, int number, std::function<void()> onEdit,
                             std::function<void()> onRemove, QWidget* parent)
    : OnboardingDraftTile(number, draft.name, loanTileParts(draft), std::move(onEdit), std::move(onRemove), parent) {
  setObjectName(QStringLiteral("loanTile"));
}

// The single subtitle is wrapped in a list to fit the base constructor.
LoanGivenTile::LoanGivenTile(const LoanGivenDraft& draft, int number, std::function<void()> onEdit,
                             std::function<void()> onRemove, QWidget* parent)
    : OnboardingDraftTile(number, draft.borrowerName, {loanGivenTileSubtitle(draft)}, std::move(onEdit),
                          std::move(onRemove), parent, DraftTileTone::tertiary) {
  setObjectName(QStringLiteral("loanGivenTile"));
}

}  // namespace cw
