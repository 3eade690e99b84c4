#pragma once

#include <QWidget>
#include <vector>

#include "features/onboarding/ui/shared/data_entry_step.h"
#include "shared/models/inv_draft.h"

class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace cw {

// The investment accounts step: each account is stored as soon as it is
// added, with its current value as a snapshot dated now; edits and Continue
// record the value again.
class Step8InvestmentAccountsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit Step8InvestmentAccountsScreen(QWidget* parent = nullptr);

  const std::vector<InvDraft>& drafts() const { return list_.drafts(); }
  bool loading() const { return loading_; }
  QString loadError() const;
  DataEntryStepFrame* frame() const { return frame_; }
  QPushButton* addButton() const { return add_; }
  std::vector<OnboardingDraftTile*> tiles() const;

  void showAddSheet();
  void showEditSheet(int index);
  void remove(int index);
  void continuePressed();

 private:
  void load();
  void rebuild();

  DraftList<InvDraft> list_;
  bool loading_ = true;
  QStackedWidget* stack_;
  StepLoadingPage* loadingPage_;
  DataEntryStepFrame* frame_;
  QVBoxLayout* tilesColumn_;
  QPushButton* add_;
};

}  // namespace cw
