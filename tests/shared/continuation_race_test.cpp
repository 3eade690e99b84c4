#include <gtest/gtest.h>

#include "qt_print.h"

#include <QFutureInterface>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/database/snapshot_reads.h"
#include "core/future_delivery.h"
#include "shared/utils/future_then.h"
#include "support/temp_dir.h"

using namespace cw;

namespace {

// A future as a worker holds it for a moment: already finished, the
// continuation waiting on it not yet run (the worker runs it next). A
// continuation attached to it now runs at once and is kept as well.
template <class T>
class FinishingOnAWorker : public QFutureInterface<T> {
 public:
  FinishingOnAWorker() { this->reportStarted(); }
  // The first half of the worker's finish: the state only.
  void markFinished() { this->QFutureInterfaceBase::reportFinished(); }
  // The second half: what waits on the future.
  void runWhatWaits() { this->runContinuation(); }
};

QUnhandledException workerFailure(const char* text) {
  // What the thread pool wraps round a worker's own exception.
  return QUnhandledException(std::make_exception_ptr(std::runtime_error(text)));
}

QString errorOf(QFuture<int> future) {
  try {
    future.waitForFinished();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return QString();
}

}  // namespace

// Attached just as a worker finishes the future: the work's answer reaches
// the screen once, in a later turn, and the worker's own continuation run
// finds nothing left to run.
TEST(ContinuationRace, ThenWhileAliveRunsOnceWhenTheWorkerFinishesAsItIsAttached) {
  QObject screen;
  FinishingOnAWorker<int> work;
  work.reportResult(7);
  work.markFinished();
  int runs = 0;
  int seen = 0;
  QFuture<void> after = thenWhileAlive(work.future(), &screen, [&](QFuture<int> done) {
    ++runs;
    seen = done.result();
  });
  EXPECT_EQ(runs, 0) << "never inside the attaching call";
  work.runWhatWaits();
  ASSERT_TRUE(test::waitFor([&] { return after.isFinished(); }));
  test::pumpEvents();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(seen, 7);
}

// The same moment for the worker errors every background read and backup
// passes through: its answer or its own exception, once.
TEST(ContinuationRace, WorkerErrorsArriveOnceWhenTheWorkerFinishesAsTheyAreAttached) {
  struct Case {
    const char* name;
    bool fails;
  };
  for (const Case& c : {Case{"answer", false}, Case{"failure", true}}) {
    SCOPED_TRACE(c.name);
    QObject context;
    FinishingOnAWorker<int> work;
    if (c.fails) {
      work.reportException(workerFailure("The disk went away"));
    } else {
      work.reportResult(42);
    }
    work.markFinished();
    int runs = 0;
    QFuture<int> delivered = withWorkerErrors(work.future()).then(&context, [&runs](QFuture<int> done) {
      ++runs;
      return done.result();
    });
    work.runWhatWaits();
    ASSERT_TRUE(test::waitFor([&] { return delivered.isFinished(); }));
    test::pumpEvents();
    EXPECT_EQ(runs, 1);
    if (c.fails) {
      EXPECT_EQ(errorOf(delivered), QStringLiteral("The disk went away")) << "the worker's own exception";
    } else {
      EXPECT_EQ(delivered.result(), 42);
    }
  }
}

// finishedOn hands on the outcome, whatever it is, always in a later turn
// of the context's thread; a context that goes first cancels it.
TEST(ContinuationRace, FinishedOnHandsOnTheOutcomeInALaterTurn) {
  enum class Outcome { answer, failure, canceled, contextGone };
  for (Outcome outcome : {Outcome::answer, Outcome::failure, Outcome::canceled, Outcome::contextGone}) {
    SCOPED_TRACE(static_cast<int>(outcome));
    auto context = std::make_unique<QObject>();
    QFutureInterface<int> work;
    work.reportStarted();
    QFuture<int> delivered = finishedOn(context.get(), work.future());
    if (outcome == Outcome::answer) work.reportResult(5);
    if (outcome == Outcome::failure) work.reportException(workerFailure("Read failed"));
    if (outcome == Outcome::canceled) work.reportCanceled();
    if (outcome == Outcome::contextGone) context.reset();
    work.reportFinished();
    if (outcome != Outcome::contextGone) {
      EXPECT_FALSE(delivered.isFinished()) << "never inside the finishing call";
    }
    ASSERT_TRUE(test::waitFor([&] { return delivered.isFinished(); }));
    switch (outcome) {
      case Outcome::answer:
        EXPECT_EQ(delivered.result(), 5);
        break;
      case Outcome::failure:
        EXPECT_THROW(delivered.waitForFinished(), QUnhandledException);
        break;
      case Outcome::canceled:
      case Outcome::contextGone:
        EXPECT_TRUE(delivered.isCanceled());
        EXPECT_EQ(delivered.resultCount(), 0);
        break;
    }
  }
}

// Real workers that finish while their continuations are attached, many
// times over: every answer arrives exactly once.
TEST(ContinuationRace, ManyWorkersFinishingWhileAttachedEachAnswerOnce) {
  constexpr int kRounds = 2000;
  QObject screen;
  auto runs = std::make_shared<std::vector<std::atomic<int>>>(kRounds);
  std::vector<QFuture<void>> afters;
  afters.reserve(kRounds);
  for (int i = 0; i < kRounds; ++i) {
    afters.push_back(thenWhileAlive(QtConcurrent::run([i] { return i; }), &screen,
                                    [runs](QFuture<int> done) { ++(*runs)[done.result()]; }));
  }
  ASSERT_TRUE(test::waitFor(
      [&] {
        for (const QFuture<void>& after : afters)
          if (!after.isFinished()) return false;
        return true;
      },
      60'000));
  test::pumpEvents();
  int notOnce = 0;
  for (const std::atomic<int>& count : *runs) notOnce += count.load() != 1;
  EXPECT_EQ(notOnce, 0);
}
