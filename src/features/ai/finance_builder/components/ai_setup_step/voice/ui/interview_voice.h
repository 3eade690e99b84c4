#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QPlainTextEdit;
class QVariantAnimation;
class QWidget;

namespace cw {

class AppDatabase;
class ModalOverlay;
class OfflineVoiceRecognizer;
class TranscriptStream;

// What the interview's voice input is built over; the program sets it where
// it wires the app, tests set fakes.
struct InterviewVoiceServices {
  std::function<std::unique_ptr<OfflineVoiceRecognizer>()> makeRecognizer;
  std::function<void()> openSoundSettings;
  std::function<void()> openMicPrivacySettings;
  int micTestMs = 5000;
};
InterviewVoiceServices& interviewVoiceServices();

// Dictation into the interview's text fields: consent, model preparation,
// starting and stopping captures, and the views that show them (banners,
// the mic control of a field row, the recording note, the app-bar action).
// A field is known by a key that stays the same when the screen is rebuilt.
class InterviewVoice : public QObject {
  Q_OBJECT
 public:
  static constexpr char kConsentKey[] = "voice_consent";
  static constexpr int kPulseMs = 700;

  // `database`: the open database (the session's when empty); `busy`: the interview builds its profile (the mic takes no taps).
  InterviewVoice(QWidget* host, std::function<AppDatabase*()> database, std::function<bool()> busy);
  ~InterviewVoice() override;

  bool voiceEnabled() const { return voiceEnabled_; }
  bool speechReady() const { return speechReady_; }
  bool speechFailed() const { return speechFailed_; }
  const std::optional<QString>& speechError() const { return speechError_; }
  const std::optional<double>& modelProgress() const { return modelProgress_; }
  bool speechInitializing() const { return speechInitializing_; }
  bool listening() const { return listening_; }
  const QString& listeningKey() const { return listeningKey_; }
  bool isListeningInto(const QString& key) const { return listening_ && listeningKey_ == key; }
  const std::optional<QString>& micError() const { return micError_; }
  int captureGeneration() const { return captureGeneration_; }
  double pulse() const;
  OfflineVoiceRecognizer& recognizer() { return *recognizer_; }

  // The operations (the controls run them).
  void loadVoiceConsent();
  void initSpeech();
  void showVoiceConsentDialog();
  void handleMicTap(const QString& key);
  void toggleListen(const QString& key);
  // Ends dictation at once, without waiting for the microphone.
  void stopListening();
  ModalOverlay* showMicSettings();

  // The views; each follows the state by itself.
  QWidget* makeBanner();
  QWidget* makeMicControl(const QString& key, QPlainTextEdit* field);
  QWidget* makeFieldNotes(const QString& key);
  QWidget* makeSettingsAction();

  // The download banner's and progress tooltip's text.
  static QString progressText(double progress);

 Q_SIGNALS:
  void changed();
  void pulseChanged();

 private:
  void applyTranscript(int generation, const QString& text);
  void endedListening();
  void dropSubscription();
  void startPulse();
  void stopPulse();

  QPointer<QWidget> host_;
  std::function<AppDatabase*()> database_;
  std::function<bool()> busy_;
  std::unique_ptr<OfflineVoiceRecognizer> recognizer_;
  QVariantAnimation* pulse_ = nullptr;
  QHash<QString, QPointer<QPlainTextEdit>> fields_;

  bool voiceEnabled_ = false;
  bool speechReady_ = false;
  bool speechFailed_ = false;
  std::optional<QString> speechError_;
  std::optional<double> modelProgress_;
  bool speechInitializing_ = false;
  bool listening_ = false;
  QString listeningKey_;
  std::optional<QString> micError_;
  QString micErrorKey_;
  QString baseline_;
  QPointer<TranscriptStream> subscription_;
  QMetaObject::Connection transcriptConnection_;
  QMetaObject::Connection closedConnection_;
  int captureGeneration_ = 0;
};

}  // namespace cw
