#pragma once

#include <QDateTime>
#include <functional>

namespace cw {

class AppDatabase;

// Whether a PIN protects the master key (asked of the credential store).
using PinKeyQuestion = std::function<bool()>;

// Decides from the stored data which quests show and which are done. A pass
// runs after every unlock, after a restore and after a demo reset; nothing
// re-evaluates quests after an ordinary save.
//
// A pass is four steps with no surrounding transaction. Each step writes its
// marks as single statements: a failing read or write ends the pass, and
// what the earlier steps and the rules before the failing one found stays
// written. Nothing here swallows a failure.
class QuestProvider {
 public:
  QuestProvider() = delete;

  // Weekly reset, conditional unlock, base completions, track completions.
  static void initializeOnAppLaunch(AppDatabase& db, const PinKeyQuestion& hasWrappedMasterKey);

  // Reopens the weekly quests when the week number differs from the stored one.
  static void checkWeeklyReset(AppDatabase& db);
  // d = 1 + whole 24-hour periods since 1 January 00:00 local, k = weekday
  // (Monday 1), week = (d - k + 10) / 7; not carried across years (early
  // January can give 0, late December 53).
  static int isoWeekNumber(const QDateTime& local);
  static void checkAndUnlockConditionalQuests(AppDatabase& db);
  static void checkBaseQuestCompletions(AppDatabase& db, const PinKeyQuestion& hasWrappedMasterKey);
  static void checkTrackQuestCompletions(AppDatabase& db);

  // Starts a pass over the current session on the next event-loop turn. A
  // failure is logged and never shown; the next pass repeats every step.
  static void startWithoutWaiting(PinKeyQuestion hasWrappedMasterKey);
};

}  // namespace cw
