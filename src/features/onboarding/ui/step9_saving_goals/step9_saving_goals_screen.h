#pragma once

#include <QWidget>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "features/onboarding/step9_saving_goals/goal_draft.h"
#include "features/onboarding/ui/shared/data_entry_step.h"

class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace cw {

// What the goals step shows: its goals, the accounts a goal may track, and
// whether the first load has finished.
struct SavingGoalsViewModel {
  SavingGoalsViewModel(QWidget* screen, std::function<void()> onChanged) : goals(screen, std::move(onChanged)) {}
  DraftList<GoalDraft> goals;
  std::vector<BankAccountWithSnapshot> accounts;
  bool loading = true;
};

// The savings goals step: goals are stored as they are added, rewritten on
// edit and archived on removal; Continue writes them again, marks their
// accounts as goal accounts and completes the step.
class Step9SavingGoalsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit Step9SavingGoalsScreen(QWidget* parent = nullptr);

  const std::vector<GoalDraft>& goals() const { return model_.goals.drafts(); }
  const std::vector<BankAccountWithSnapshot>& accounts() const { return model_.accounts; }
  bool loading() const { return model_.loading; }
  QString loadError() const;
  DataEntryStepFrame* frame() const { return frame_; }
  QPushButton* addButton() const { return addButton_; }
  QPushButton* backButton() const { return back_; }
  std::vector<OnboardingDraftTile*> tiles() const;

  void showAddSheet();
  void showEditSheet(int index);
  void remove(int index);
  void continuePressed();
  void goBack();

 private:
  void load();
  void rebuild();

  SavingGoalsViewModel model_;
  QStackedWidget* stack_;
  StepLoadingPage* loadingPage_;
  DataEntryStepFrame* frame_;
  QPushButton* back_;
  QVBoxLayout* tilesColumn_;
  QPushButton* addButton_;
};

}  // namespace cw
