#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace cw {

class ModalOverlay;
class OfflineVoiceRecognizer;

// The bottom sheet "Voice Input Settings": whether the speech model is on
// disk, the desktop's sound and microphone settings, and a microphone test
// through the interview's own recogniser (neither made nor disposed here).
class MicSettingsSheet : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kInitialFraction = 0.55;
  static constexpr double kMinFraction = 0.35;
  static constexpr double kMaxFraction = 0.80;
  static constexpr int kTestMs = 5000;

  struct Options {
    std::function<void()> openSoundSettings;
    std::function<void()> openMicPrivacySettings;
    int testMs = kTestMs;
  };

  MicSettingsSheet(OfflineVoiceRecognizer& recognizer, Options options, QWidget* parent = nullptr);
  // Opens the sheet over the window of `context`.
  static ModalOverlay* open(QWidget* context, OfflineVoiceRecognizer& recognizer, Options options);

  double heightFraction() const { return fraction_; }
  void setHeightFraction(double fraction);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {280, 120}; }

  bool testing() const { return testing_; }
  const std::optional<QString>& testResult() const { return testResult_; }
  // Listens for the configured time, then reports whether any text came.
  void runMicTest();

 private:
  void showModelRow();
  void showTestRow();

  QPointer<OfflineVoiceRecognizer> recognizer_;
  Options options_;
  double fraction_ = kInitialFraction;
  bool testing_ = false;
  std::optional<QString> testResult_;
  QMetaObject::Connection testSub_;
  QWidget* modelRow_ = nullptr;
  QWidget* testRow_ = nullptr;
  QLabel* testLine_ = nullptr;
  QWidget* testMark_ = nullptr;
  QWidget* testSpinner_ = nullptr;
};

}  // namespace cw
