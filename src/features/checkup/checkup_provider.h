#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace cw {

class AppDatabase;

// One task of the daily checkup.
struct CheckupStep {
  QString id;
  QString title;
  QString description;
  QString actionLabel;
  QString route;  // opened by name, without arguments
};

enum class CheckupStepState { pending, inProgress, complete, skipped };

// The stored name of a state, and back (an unknown name reads as pending).
QString checkupStepStateName(CheckupStepState s);
CheckupStepState checkupStepStateFromName(const QString& name);

// One checkup run. Immutable: every change gives a copy.
struct CheckupState {
  QDateTime startedAt;
  QStringList stepOrder;
  // Insertion-ordered: the stored JSON keeps this order.
  std::vector<std::pair<QString, CheckupStepState>> stepStates;

  // The step's state; a step without an entry is pending.
  CheckupStepState stateOf(const QString& stepId) const;
  // The entry for the step, or none.
  std::optional<CheckupStepState> entryOf(const QString& stepId) const;

  int completedCount() const;
  int skippedCount() const;
  int doneCount() const { return completedCount() + skippedCount(); }
  int totalCount() const { return static_cast<int>(stepOrder.size()); }
  bool isComplete() const { return doneCount() >= totalCount(); }
  double progress() const;
  // The first unfinished step, else the last index (-1 for an empty order).
  int currentIndex() const;
  CheckupState copyWithStepState(const QString& stepId, CheckupStepState state) const;

  // The stored form: compact JSON, members and states in a fixed order.
  QString toJson() const;
  // None for anything that is not a readable run.
  static std::optional<CheckupState> fromJson(const QString& text);

  bool operator==(const CheckupState&) const = default;
};

// Today's view of the checkup for the dashboard.
struct CheckInToday {
  std::optional<CheckupState> state;  // the stored run when it counts for today
  std::vector<CheckupStep> steps;

  CheckupStepState stateOf(const QString& stepId) const;
  int doneCount() const;
  // The first unfinished step, or none.
  std::optional<CheckupStep> next() const;
  // Its position in `steps`, or -1.
  int nextIndex() const;
};

// The daily checkup's operations over the app-config table. Runs and the
// streak are written whole; the last write wins.
class CheckupProvider {
 public:
  static inline const QString kStateKey = QStringLiteral("checkup_state_json");
  static inline const QString kStepOrderKey = QStringLiteral("checkup_step_order_json");
  static inline const QString kLastDateKey = QStringLiteral("daily_checkin_last_date");
  static inline const QString kStreakKey = QStringLiteral("daily_checkin_streak");

  // The eight steps in their default order.
  static const std::vector<CheckupStep>& catalogue();

  static std::optional<CheckupState> loadState(AppDatabase& db);
  static CheckupState startCheckup(AppDatabase& db);
  static CheckupState markStepDone(AppDatabase& db, const CheckupState& run, const QString& stepId);
  static CheckupState skipStep(AppDatabase& db, const CheckupState& run, const QString& stepId);
  static CheckupState jumpToStep(AppDatabase& db, const CheckupState& run, int index);
  static void abandonCheckup(AppDatabase& db);
  static void recordCompletion(AppDatabase& db);
  static int loadStreak(AppDatabase& db);
  static CheckInToday loadToday(AppDatabase& db);
  static std::vector<CheckupStep> loadOrderedSteps(AppDatabase& db);
  static std::vector<CheckupStep> orderedSteps(const CheckupState& run);

  static void saveState(AppDatabase& db, const CheckupState& run);
  static QStringList loadStepOrder(AppDatabase& db);
  static std::vector<CheckupStep> stepsFor(const QStringList& ids);
  static CheckupState advanceToNextPending(const CheckupState& run, const QString& stepId);
  static bool countsForToday(const CheckupState& run);
};

}  // namespace cw
