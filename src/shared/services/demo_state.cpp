/*
 * Holds the state of one demo session and announces changes through changed(). Tour and practice
 * task exclude each other: starting one switches the other off, and ringTarget() picks the
 * highlight of the one running. The prefill is stored silently and handed out once.
 */
#include "shared/services/demo_state.h"

namespace cw {

DemoState& DemoState::instance() {
  static DemoState state;
  return state;
}

void DemoState::reset() {
  isDemoMode_ = false;
  tourActive_ = false;
  tourStep_ = 0;
  taskActive_ = false;
  taskId_.reset();
  doneTasks_.clear();
  taskStep_ = 0;
  taskHighlightAt_.reset();
  tourHighlightAt_.reset();
  tourPrefill_.reset();
  Q_EMIT changed();
}

void DemoState::setDemoMode() {
  isDemoMode_ = true;
  tourActive_ = false;
  tourStep_ = 0;
  Q_EMIT changed();
}

void DemoState::setTourActive(bool active) {
  // Stopping drops the highlight and any untaken prefill but keeps tourStep_, so a restart
  // continues at the old step unless setTourStep() is called.
  tourActive_ = active;
  if (!active) {
    tourHighlightAt_.reset();
    tourPrefill_.reset();
  } else {
    taskActive_ = false;
  }
  Q_EMIT changed();
}

void DemoState::setTourStep(int step) {
  tourStep_ = step;
  Q_EMIT changed();
}

void DemoState::setTourHighlight(std::optional<Qt::Alignment> at) {
  tourHighlightAt_ = at;
  Q_EMIT changed();
}

void DemoState::setTaskActive(bool active, const std::optional<QString>& taskId,
                              std::optional<Qt::Alignment> highlightAt) {
  taskActive_ = active;
  taskId_ = active ? taskId : std::nullopt;
  // The step restarts at 0 on both start and stop.
  taskStep_ = 0;
  taskHighlightAt_ = active ? highlightAt : std::nullopt;
  if (active) tourActive_ = false;
  Q_EMIT changed();
}

void DemoState::setTaskStep(int step, std::optional<Qt::Alignment> at) {
  taskStep_ = step;
  taskHighlightAt_ = at;
  Q_EMIT changed();
}

void DemoState::setTaskCompleted() {
  if (taskId_) doneTasks_.insert(*taskId_);
  // The task stays active and keeps its id; without a target ringTarget() now gives nothing.
  taskHighlightAt_.reset();
  Q_EMIT changed();
}

void DemoState::setTourPrefill(std::optional<QVariantMap> prefill) { tourPrefill_ = std::move(prefill); }

std::optional<QVariantMap> DemoState::takeTourPrefill() {
  if (!tourActive_ || !tourPrefill_) return std::nullopt;
  std::optional<QVariantMap> taken = std::move(tourPrefill_);
  // A moved-from optional still counts as holding a value; without this reset a second call would
  // hand out the leftover map.
  clearTourPrefill();
  return taken;
}

std::optional<QString> DemoState::prefillText(const std::optional<QVariantMap>& prefill, const QString& key) {
  if (!prefill) return std::nullopt;
  const QVariant v = prefill->value(key);
  // A missing key gives an invalid QVariant. A number 5 becomes "5", while an empty text counts as
  // absent.
  if (!v.isValid() || v.isNull()) return std::nullopt;
  const QString text = v.toString();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

std::optional<Qt::Alignment> DemoState::ringTarget() const {
  if (taskActive_) return taskHighlightAt_;
  if (tourActive_) return tourHighlightAt_;
  return std::nullopt;
}

}  // namespace cw
