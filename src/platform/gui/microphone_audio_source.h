#pragma once

#include <QObject>
#include <QPointer>

#include "platform/voice_audio_source.h"

class QAudioSource;
class QIODevice;

namespace cw {

// The default input device through QAudioSource at 16 kHz, mono, 16-bit.
// Gain, echo and noise processing are the device's own (Qt sets none).
class MicrophoneAudioSource : public QObject, public VoiceAudioSource {
  Q_OBJECT
 public:
  explicit MicrophoneAudioSource(QObject* parent = nullptr);
  ~MicrophoneAudioSource() override;

  std::optional<QString> start(Chunk onChunk, Failed onError) override;
  void stop(std::function<void()> stopped) override;

 private:
  void release();

  QPointer<QAudioSource> source_;
  QPointer<QIODevice> device_;
};

}  // namespace cw
