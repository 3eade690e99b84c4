/*
 * Records from the default microphone and passes each non-empty block of samples to a callback. A
 * session lasts from start() until release(), which a restart, stop() and the destructor share, so
 * at most one source is held at a time.
 */
#include "platform/gui/microphone_audio_source.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>
#include <QTimer>

namespace cw {

MicrophoneAudioSource::MicrophoneAudioSource(QObject* parent) : QObject(parent) {}

MicrophoneAudioSource::~MicrophoneAudioSource() { release(); }

void MicrophoneAudioSource::release() {
  // Handlers are cut off before stop(), which itself changes the state: a wanted stop must not
  // reach the stateChanged handler.
  if (device_) device_->disconnect(this);
  if (source_) {
    source_->disconnect(this);
    source_->stop();
    // Later: this may run inside one of the source's own signals.
    source_->deleteLater();
  }
  source_ = nullptr;
  device_ = nullptr;
}

std::optional<QString> MicrophoneAudioSource::start(Chunk onChunk, Failed onError) {
  release();
  const QAudioDevice input = QMediaDevices::defaultAudioInput();
  if (input.isNull()) return QStringLiteral("No microphone found");
  QAudioFormat format;
  format.setSampleRate(16000);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  if (!input.isFormatSupported(format)) return QStringLiteral("The microphone cannot record 16 kHz mono audio");
  source_ = new QAudioSource(input, format, this);
  device_ = source_->start();
  // No handler is connected yet, so a failed start is told by the return value alone, not by
  // onError too.
  if (!device_ || source_->error() != QAudio::NoError) {
    release();
    return QStringLiteral("The microphone could not be started");
  }
  QIODevice* device = device_;
  connect(device, &QIODevice::readyRead, this, [device, onChunk] {
    const QByteArray pcm = device->readAll();
    if (!pcm.isEmpty() && onChunk) onChunk(pcm);
  });
  QAudioSource* source = source_;
  connect(source, &QAudioSource::stateChanged, this, [source, onError](QAudio::State state) {
    if (state == QAudio::StoppedState && source->error() != QAudio::NoError && onError)
      onError(QStringLiteral("The microphone stopped"));
  });
  return std::nullopt;
}

void MicrophoneAudioSource::stop(std::function<void()> stopped) {
  release();
  // Runs from the event loop, after stop() has returned; with this object as context it is dropped
  // if the object is destroyed first.
  if (stopped) QTimer::singleShot(0, this, std::move(stopped));
}

}  // namespace cw
