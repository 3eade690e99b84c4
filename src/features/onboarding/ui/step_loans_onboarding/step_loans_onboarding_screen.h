#pragma once

#include <QWidget>
#include <vector>

#include "core/database/tables/financial_institutions_table.h"
#include "features/onboarding/step_loans_onboarding/loan_drafts.h"
#include "features/onboarding/ui/shared/data_entry_step.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace cw {

// What the loans step holds: the loans owed and the money lent, each a
// list of drafts with their stored rows, and the lenders offered.
struct LoansViewModel {
  LoansViewModel(QWidget* screen, const std::function<void()>& changed) : loans(screen, changed), loansGiven(screen, changed) {}
  DraftList<LoanDraft> loans;
  DraftList<LoanGivenDraft> loansGiven;
  bool loading = true;
  std::vector<FinancialInstitution> institutions;
};

// The loans step: loans the user owes and money others owe them, each
// stored as soon as it is added. Continue saves the loans owed again and
// marks the step done; money lent is written only by its own sheet.
class StepLoansOnboardingScreen : public QWidget {
  Q_OBJECT
 public:
  explicit StepLoansOnboardingScreen(QWidget* parent = nullptr);

  const LoansViewModel& model() const { return model_; }
  const std::vector<LoanDraft>& loans() const { return model_.loans.drafts(); }
  const std::vector<LoanGivenDraft>& loansGiven() const { return model_.loansGiven.drafts(); }
  bool loading() const { return model_.loading; }
  QString loadError() const;
  DataEntryStepFrame* frame() const { return frame_; }
  QPushButton* addLoanButton() const { return addLoan_; }
  QPushButton* addLoanGivenButton() const { return addGiven_; }
  std::vector<OnboardingDraftTile*> loanTiles() const;
  std::vector<OnboardingDraftTile*> loanGivenTiles() const;

  void showAddSheet();
  void showAddLoanGivenSheet();
  void showEditSheet(int index);
  void showEditLoanGivenSheet(int index);
  void remove(int index);
  void removeLoanGiven(int index);
  void continuePressed();

 private:
  void load();
  void rebuild();
  void setSaving(bool saving);

  LoansViewModel model_;
  QStackedWidget* stack_;
  StepLoadingPage* loadingPage_;
  DataEntryStepFrame* frame_;
  QVBoxLayout* loanTiles_;
  QVBoxLayout* givenTiles_;
  QPushButton* addLoan_;
  QPushButton* addGiven_;
};

}  // namespace cw
