/*
 * Stands in for a microphone: start() keeps the callbacks, push() and fail() call them, and stop()
 * drops them and answers later.
 */
#include "platform/voice_audio_source.h"

#include <QCoreApplication>
#include <QTimer>

namespace cw {

std::optional<QString> ScriptedAudioSource::start(Chunk onChunk, Failed onError) {
  ++starts;
  if (failStart) return failStart;
  onChunk_ = std::move(onChunk);
  onError_ = std::move(onError);
  running = true;
  return std::nullopt;
}

void ScriptedAudioSource::stop(std::function<void()> stopped) {
  ++stops;
  running = false;
  onChunk_ = nullptr;
  onError_ = nullptr;
  if (!stopped) return;
  if (holdStops) {
    pendingStops_.push_back(std::move(stopped));
    return;
  }
  // Expires with this object, so a timer firing afterwards does not call back.
  std::weak_ptr<bool> alive = alive_;
  QTimer::singleShot(0, QCoreApplication::instance(), [alive, stopped = std::move(stopped)] {
    if (alive.lock()) stopped();
  });
}

bool ScriptedAudioSource::push(const QByteArray& pcm) {
  if (!running || !onChunk_) return false;
  // A copy, because the callback may call stop(), which clears onChunk_ while it runs.
  Chunk deliver = onChunk_;
  deliver(pcm);
  return true;
}

void ScriptedAudioSource::fail(const QString& message) {
  if (!running || !onError_) return;
  Failed deliver = onError_;
  running = false;
  deliver(message);
}

void ScriptedAudioSource::finishStops() {
  // Moved out first, so a callback that stops again queues for the next round instead of changing
  // the vector being walked.
  auto pending = std::move(pendingStops_);
  pendingStops_.clear();
  for (auto& stopped : pending) stopped();
}

}  // namespace cw
