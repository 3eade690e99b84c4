#pragma once

#include <QWidget>
#include <optional>

#include "features/checkup/checkup_provider.h"

class QLabel;
class QVBoxLayout;

namespace cw {

class AppDatabase;

// The full daily checkup: progress, step markers, the current step's card
// and the list of steps. Finishing replaces it by the completion page.
class CheckupScreen : public QWidget {
  Q_OBJECT
 public:
  CheckupScreen(AppDatabase& db, std::optional<CheckupState> initialState = std::nullopt, QWidget* parent = nullptr);

  const std::optional<CheckupState>& run() const { return run_; }
  bool isSplitLayout() const { return split_; }

  void markDone(const QString& stepId);
  void skip(const QString& stepId);
  void jumpTo(int index);
  void navigateToAction(const CheckupStep& step);
  void abandon();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void init(std::optional<CheckupState> initial);
  void show(const CheckupState& run);
  void rebuild();
  void showCompletion();
  QWidget* buildStepBody(const CheckupStep& step, CheckupStepState state);
  QWidget* buildStepRow(const CheckupStep& step, int index, bool current, CheckupStepState state);

  AppDatabase& db_;
  std::optional<CheckupState> run_;
  bool split_ = false;
  QVBoxLayout* root_ = nullptr;
  QWidget* content_ = nullptr;
};

// The page a finished run ends on.
QWidget* makeCheckupCompletePage(const CheckupState& run);

void registerCheckupScreen();

}  // namespace cw
