#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

#include "features/ai/finance_builder/components/ai_setup_step/interview_model.h"

namespace cw {

class AppDatabase;

// Keeps the interview under "ai_interview_draft" in the open session's
// database: restores it once, then writes it 800 ms after the last change.
// A failed read or write is ignored and never retried. Destroying the store
// drops a pending save.
class InterviewStore : public QObject {
  Q_OBJECT

 public:
  // `database` answers the open database or null when there is none.
  InterviewStore(InterviewModel& model, std::function<AppDatabase*()> database, QObject* parent = nullptr);
  // The database of the current session.
  explicit InterviewStore(InterviewModel& model, QObject* parent = nullptr);

  // The opening sequence: restores, then settles the screen (a stored one
  // wins over `preselectMode`). Answers true when no mode is known: the flag
  // "welcome_quiz_completed" is then "0" and saving stays off, and the caller
  // returns to the welcome quiz. Otherwise saving is on and a save is due.
  bool open(const std::optional<QString>& preselectMode);
  void restore();

  bool persistEnabled() const { return persistEnabled_; }
  void setPersistEnabled(bool on) { persistEnabled_ = on; }
  bool savePending() const { return timer_.isActive(); }

  // Restarts the debounced save; nothing while saving is off.
  void scheduleSave();
  void saveNow();
  // Stops saving for good; a pending save is dropped, nothing is removed.
  void stop();
  // Stops saving for good and removes the stored interview.
  void clear();

  // Writes a config value, ignoring a failure (no session counts as one).
  void writeConfigIgnoringFailure(const QString& key, const QString& value);
  std::optional<QString> readConfig(const QString& key);

  static QString newDraftId();

 Q_SIGNALS:
  void saved();

 private:
  InterviewModel& model_;
  std::function<AppDatabase*()> database_;
  bool persistEnabled_ = false;
  QTimer timer_;
};

}  // namespace cw
