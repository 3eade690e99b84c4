#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "features/settings/seed_data_service.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cw {

class IconView;

// Starts a playlist's sections on creation and shows each one's progress.
using SeedRunStarter = std::function<std::unique_ptr<SeedRun>(const std::vector<SeedSection>&, SeedRunListener)>;

// Runs one playlist and shows every section's progress; the button closes it
// once the run has ended. `onComplete(success)` runs once, at the end, while
// the sheet is still shown.
class PlaylistProgressSheet : public QWidget {
  Q_OBJECT
 public:
  PlaylistProgressSheet(const SeedPlaylistDef& def, const SeedRunStarter& start, std::function<void(bool)> onComplete,
                        QWidget* parent = nullptr);
  ~PlaylistProgressSheet() override;

  struct Step {
    SeedSection section;
    std::optional<SeedStepState> state;  // none while pending
    QString message;
  };
  const std::vector<Step>& steps() const { return steps_; }
  bool finished() const { return finished_; }
  bool hadError() const { return hadError_; }
  QString progressText() const;
  QPushButton* closeButton() const { return button_; }
  QLabel* resultLabel() const { return result_; }

 Q_SIGNALS:
  void closeRequested();

 private:
  void onEvent(const SeedProgressEvent& e);
  void onStreamError(const QString& message);
  void onEnd();
  void refresh();

  SeedPlaylistDef def_;
  std::function<void(bool)> onComplete_;
  std::vector<Step> steps_;
  bool finished_ = false;
  bool hadError_ = false;
  std::unique_ptr<SeedRun> run_;
  IconView* icon_;
  QLabel* progress_;
  QVBoxLayout* stepColumn_;
  QLabel* result_;
  QPushButton* button_;
};

// Opens the sheet over `context`; it cannot be dismissed until the run ends.
void openPlaylistProgressSheet(QWidget* context, const SeedPlaylistDef& def, const SeedRunStarter& start,
                               std::function<void(bool)> onComplete);

}  // namespace cw
