#pragma once

#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;

namespace cw {

class OnboardingContinueButton;
class OnboardingSkipButton;
class OnboardingSwitchRow;

// The last setup step: keep the bundle in the default data folder or move it
// to a chosen one (typically a cloud-synced folder).
class Step10SyncFolderScreen : public QWidget {
  Q_OBJECT
 public:
  explicit Step10SyncFolderScreen(QWidget* parent = nullptr);

  bool busy() const { return busy_; }
  bool customLocation() const { return customLocation_; }
  std::optional<QString> folder() const { return folder_; }

  void setCustomLocation(bool on);
  void chooseFolder();
  // "Save & Continue" and "Skip for now" alike.
  void save();

 private:
  void finishAlreadyDone();
  void buildPage();
  void refresh();
  void setBusy(bool busy);
  void checkpointThenDashboard();

  bool busy_ = false;
  bool customLocation_ = false;
  std::optional<QString> folder_;

  OnboardingSwitchRow* switch_ = nullptr;
  QPushButton* choose_ = nullptr;
  QLabel* path_ = nullptr;
  OnboardingContinueButton* continue_ = nullptr;
  OnboardingSkipButton* skip_ = nullptr;
};

}  // namespace cw
