#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace cw {

// What demo mode shows: the session flag, the tour and its step, the running
// practice task and its step, where the highlight ring points, and the values
// the tour offers to the next entry form. Every operation notifies once,
// except clearTourPrefill.
class DemoState : public QObject {
  Q_OBJECT
 public:
  static DemoState& instance();

  bool isDemoMode() const { return isDemoMode_; }
  bool tourActive() const { return tourActive_; }
  int tourStep() const { return tourStep_; }
  bool taskActive() const { return taskActive_; }
  const std::optional<QString>& taskId() const { return taskId_; }
  int taskStep() const { return taskStep_; }
  std::optional<Qt::Alignment> taskHighlightAt() const { return taskHighlightAt_; }
  std::optional<Qt::Alignment> tourHighlightAt() const { return tourHighlightAt_; }
  const std::optional<QVariantMap>& tourPrefill() const { return tourPrefill_; }

  void reset();
  void setDemoMode();
  void setTourActive(bool active);
  void setTourStep(int step);
  void setTourHighlight(std::optional<Qt::Alignment> at);
  void setTaskActive(bool active, const std::optional<QString>& taskId = std::nullopt,
                     std::optional<Qt::Alignment> highlightAt = std::nullopt);
  void setTaskStep(int step, std::optional<Qt::Alignment> at);
  void setTaskCompleted();
  // A practice task finished in this demo session (the task list ticks it).
  bool taskDone(const QString& id) const { return doneTasks_.contains(id); }
  // Entry forms take the prefill once; clearing it changes nothing on screen.
  void clearTourPrefill() { tourPrefill_.reset(); }
  void setTourPrefill(std::optional<QVariantMap> prefill);
  // What an entry form opening now takes: the current step's values, only
  // while the tour runs; they are cleared, so only the first form uses them.
  std::optional<QVariantMap> takeTourPrefill();
  // A text value of a taken prefill, or nothing when absent or empty.
  static std::optional<QString> prefillText(const std::optional<QVariantMap>& prefill, const QString& key);

  // Where the ring points now: a running task owns it even without a target.
  std::optional<Qt::Alignment> ringTarget() const;

 Q_SIGNALS:
  void changed();

 private:
  DemoState() = default;
  bool isDemoMode_ = false;
  bool tourActive_ = false;
  int tourStep_ = 0;
  bool taskActive_ = false;
  std::optional<QString> taskId_;
  QSet<QString> doneTasks_;
  int taskStep_ = 0;
  std::optional<Qt::Alignment> taskHighlightAt_;
  std::optional<Qt::Alignment> tourHighlightAt_;
  std::optional<QVariantMap> tourPrefill_;
};

}  // namespace cw
