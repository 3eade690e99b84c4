#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/tables/financial_institutions_table.h"
#include "features/onboarding/step7_credit_cards/cc_draft.h"
#include "features/onboarding/ui/shared/data_entry_step.h"
#include "features/onboarding/ui/step7_credit_cards/components/card_sheet.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace cw {

// The credit cards step: each card entered in the card sheet is stored at
// once, edits rewrite it, removal archives it, and Continue writes every
// card with its opening balance as a charge.
class Step7CreditCardsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit Step7CreditCardsScreen(QWidget* parent = nullptr);

  const std::vector<CcDraft>& drafts() const { return list_.drafts(); }
  const std::vector<FinancialInstitution>& institutions() const { return institutions_; }
  std::optional<QString> lastInstitutionId() const { return lastInstId_; }
  bool loading() const { return loading_; }
  QString loadError() const;
  std::vector<OnboardingDraftTile*> tiles() const;

  void showAddSheet();
  void showEditSheet(int index);
  void remove(int index);
  void continuePressed();

 private:
  void load();
  void rebuild();
  CardSheet::Options sheetOptions(std::optional<CcDraft> draft) const;

  DraftList<CcDraft> list_;
  std::vector<FinancialInstitution> institutions_;
  std::optional<QString> lastInstId_;
  bool loading_ = true;
  QStackedWidget* stack_;
  StepLoadingPage* loadingPage_;
  DataEntryStepFrame* frame_;
  QVBoxLayout* tilesColumn_;
  QPushButton* addButton_;
};

}  // namespace cw
