#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "features/ai/finance_builder/components/speech/voice_model_settings.h"
#include "platform/speech_recognizer.h"
#include "platform/voice_audio_source.h"

namespace cw {

class HttpTransport;

// The running transcripts of one capture. Each transcript is the whole text
// of the capture so far, trimmed; closed() comes once, after which the
// stream deletes itself.
class TranscriptStream : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  bool isClosed() const { return closed_; }

 Q_SIGNALS:
  void transcript(const QString& text);
  void closed();

 private:
  friend class OfflineVoiceRecognizer;
  bool closed_ = false;
};

// Offline dictation for the setup interview: prepares the speech model
// (downloaded once, checked against its digest, unpacked below
// "voice_models" of the default data directory, loaded) and turns
// microphone audio into running transcripts. Knows nothing of screens.
class OfflineVoiceRecognizer : public QObject {
  Q_OBJECT
 public:
  static constexpr int kSampleRate = 16000;
  // A download that receives nothing for this long fails.
  static constexpr int kDownloadIdleMs = 30000;
  // A download still running after this long fails, however it trickles.
  static constexpr int kDownloadTotalMs = 30 * 60 * 1000;

  struct Services {
    // The speech library's entry points, or null with the reason.
    std::function<const VoskApi*(QString& reason)> api;
    // Made at the first capture and kept.
    std::function<std::unique_ptr<VoiceAudioSource>()> makeAudioSource;
    HttpTransport* transport = nullptr;
    // The default data directory; throws when it is unknown.
    std::function<QString()> dataDirectory;
    VoiceModelSettings settings;
    int downloadIdleMs = kDownloadIdleMs;
    int downloadTotalMs = kDownloadTotalMs;
  };
  using Progress = std::function<void(double)>;
  using Done = std::function<void(const std::optional<QString>& error)>;
  struct Started {
    QPointer<TranscriptStream> stream;
    std::optional<QString> error;
  };

  explicit OfflineVoiceRecognizer(Services services, QObject* parent = nullptr);
  ~OfflineVoiceRecognizer() override;

  // Prepares model and recogniser; `done` gets nothing on success, else the
  // failure's message. Progress runs 0.02 .. 1.0 as documented in the header
  // of the interview's voice input.
  void initialize(Progress progress, Done done);
  // A new capture; fails when the microphone cannot start.
  Started startStream();
  // Ends feeding at once; once the microphone has stopped, closes the
  // stream of the capture it was called for (never a newer one) and runs `done`.
  void stopStream(std::function<void()> done = {});
  void dispose();

  // default data directory + "/voice_models/" + the model's name; throws
  // when the data directory is unknown.
  QString modelDir() const;
  static bool isModelValid(const QString& dir);
  // The text field `field` of the JSON object `json`; "" otherwise.
  static QString extractField(const QString& json, const QString& field);

  bool isReady() const { return recognizer_ != nullptr; }
  // Counts captures; a stop finishing late acts only on its own capture.
  int captureGeneration() const { return generation_; }
  const VoiceModelSettings& settings() const { return services_.settings; }

 private:
  // `done` gets the failure, or nothing and the archive's SHA-256 in hexadecimal.
  using Downloaded = std::function<void(const std::optional<QString>& error, const QString& digest)>;
  void download(const QString& target, Progress onFraction, Downloaded done);
  void unpackAndLoad(const QString& archive, const QString& dir, Progress progress, Done done);
  void load(const QString& dir, Progress progress, Done done);
  void handleChunk(int generation, const QByteArray& pcm);
  void closeStream(TranscriptStream* stream);
  void freeRecognizer();

  Services services_;
  const VoskApi* api_ = nullptr;
  VoskApi::Model* model_ = nullptr;
  VoskApi::Recognizer* recognizer_ = nullptr;
  std::unique_ptr<VoiceAudioSource> audio_;
  QPointer<TranscriptStream> stream_;
  bool active_ = false;
  QString accumulated_;
  int generation_ = 0;
};

}  // namespace cw
