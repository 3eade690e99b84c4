#pragma once

#include <QWidget>
#include <vector>

#include "features/onboarding/step8_subscriptions/sub_draft.h"
#include "features/onboarding/ui/shared/data_entry_step.h"

class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace cw {

// The subscriptions step: each subscription entered in the sheet is stored
// at once, edits rewrite it, removal hides it, and Continue writes every
// listed one again and completes the step.
class Step8SubscriptionsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit Step8SubscriptionsScreen(QWidget* parent = nullptr);

  const std::vector<SubDraft>& drafts() const { return list_.drafts(); }
  bool loading() const { return loading_; }
  QString loadError() const;
  DataEntryStepFrame* frame() const { return frame_; }
  QPushButton* addButton() const { return addButton_; }
  std::vector<OnboardingDraftTile*> tiles() const;

  void showAddSheet();
  void showEditSheet(int index);
  void remove(int index);
  void continuePressed();

 private:
  void load();
  void rebuild();

  DraftList<SubDraft> list_;
  bool loading_ = true;
  QStackedWidget* stack_;
  StepLoadingPage* loadingPage_;
  DataEntryStepFrame* frame_;
  QVBoxLayout* tilesColumn_;
  QPushButton* addButton_;
};

}  // namespace cw
