#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace cw {

// Microphone capture as 16 kHz, mono, 16-bit PCM chunks.
class VoiceAudioSource {
 public:
  using Chunk = std::function<void(const QByteArray& pcm)>;
  using Failed = std::function<void(const QString& message)>;
  virtual ~VoiceAudioSource() = default;
  // Starts delivering chunks; a message when the device cannot start.
  virtual std::optional<QString> start(Chunk onChunk, Failed onError) = 0;
  // Delivers nothing more from now on; `stopped` runs once the device has
  // stopped (later, never inside this call). Destroying the source drops it.
  virtual void stop(std::function<void()> stopped) = 0;
};

// For tests: no device. Chunks and errors are pushed by the test; a start can
// be made to fail and stops can be held until finishStops().
class ScriptedAudioSource : public VoiceAudioSource {
 public:
  std::optional<QString> start(Chunk onChunk, Failed onError) override;
  void stop(std::function<void()> stopped) override;

  // Delivers a chunk while running; answers whether it was delivered.
  bool push(const QByteArray& pcm);
  void fail(const QString& message);
  void finishStops();

  std::optional<QString> failStart;
  bool holdStops = false;
  bool running = false;
  int starts = 0;
  int stops = 0;

 private:
  Chunk onChunk_;
  Failed onError_;
  std::vector<std::function<void()>> pendingStops_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace cw
