#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "core/snapshots/full_history_check.h"

namespace cw {

class AppDatabase;

// One full-history check in progress. The movements are read in pages of
// 5,000 rows by row id, one page per readPage() call, so a caller on the
// event loop can yield (and stop) between pages. Nothing is stored until
// complete(): a run that is dropped half-way leaves no trace.
class FullHistoryCheckRun {
 public:
  // Reads the snapshots and counts the rows; the pages follow on readPage().
  static std::unique_ptr<FullHistoryCheckRun> start(AppDatabase& db, const QString& accountId);

  const QString& accountId() const { return accountId_; }
  int done() const { return done_; }
  int total() const { return total_; }
  bool hasMorePages() const { return source_ < kSourceCount; }
  // Reads the next page and feeds its posted movements to the accumulator.
  void readPage();
  // Stores the check time and builds the result; call once every page is read.
  FullHistoryResult complete();

 private:
  static constexpr int kSourceCount = 3;  // expenses, paychecks, money received
  FullHistoryCheckRun(AppDatabase& db, QString accountId);

  AppDatabase& db_;
  QString accountId_;
  FullHistoryAccumulator acc_;
  int total_ = 0;
  int done_ = 0;
  int source_ = 0;
  qint64 lastRowId_ = 0;
};

// The run with one page per event-loop turn, so the window stays responsive
// and Cancel can be pressed. `cancelled` is asked before each page (and
// before the start); `onDone` gets the result, or nothing when cancelled; a
// failure goes to `onFailed` instead. Exactly one of the two runs, never
// before the next turn.
void runFullHistoryCheckStepped(AppDatabase& db, const QString& accountId, std::function<bool()> cancelled,
                                std::function<void(int done, int total)> progress,
                                std::function<void(std::optional<FullHistoryResult>)> onDone,
                                std::function<void(const std::exception&)> onFailed);

}  // namespace cw
