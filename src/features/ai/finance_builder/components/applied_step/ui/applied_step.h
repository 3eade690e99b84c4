#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cw {

class BuilderProgressSidebar;
class FinanceBuilderProvider;
class ProfileCompletenessView;

// The builder's last page, after a successful apply. A document session sees
// the count of saved records, the data completeness and "Done"; an
// interview session sees a spinner and leaves by itself after the first
// frame. Leaving from onboarding first marks every onboarding step done and
// then opens the dashboard alone; otherwise it closes the builder (its
// dialog, or its page; alone in the window it opens the dashboard). Escape
// leaves like "Done".
class AppliedStep : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSidebarBreakpoint = 900;

  AppliedStep(FinanceBuilderProvider* provider, bool fromOnboarding, QWidget* parent = nullptr);

  void leave();
  // The count line, "Done", the completeness card and the error of a failed
  // leave (null when not shown).
  QLabel* countLabel() const { return count_; }
  QPushButton* doneButton() const { return done_; }
  ProfileCompletenessView* completeness() const { return completeness_; }
  QLabel* errorLabel() const { return error_; }
  BuilderProgressSidebar* sidebar() const { return sidebar_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void rebuild();
  void updateSidebar();
  void focusDone();

  FinanceBuilderProvider* provider_;
  bool fromOnboarding_;
  bool interview_ = false;
  bool exitScheduled_ = false;
  QString leaveError_;
  BuilderProgressSidebar* sidebar_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  QLabel* count_ = nullptr;
  QPushButton* done_ = nullptr;
  ProfileCompletenessView* completeness_ = nullptr;
  QLabel* error_ = nullptr;
};

void registerAppliedStep();

}  // namespace cw
