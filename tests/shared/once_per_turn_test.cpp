#include "shared/utils/once_per_turn.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

namespace cw::test {
namespace {

void nextTurn() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

TEST(OncePerTurnTest, RequestsOfOneTurnRunOnceACancelledRequestNotAtAllAndNoneAfterTheOwner) {
  QObject owner;
  int runs = 0;
  OncePerTurn once(&owner, [&runs] { ++runs; });
  once.request();
  once.request();
  EXPECT_TRUE(once.pending());
  EXPECT_EQ(runs, 0);  // not inside the asking turn
  nextTurn();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(once.pending());

  // A build done directly meanwhile makes the queued one needless.
  once.request();
  once.cancel();
  nextTurn();
  EXPECT_EQ(runs, 1);
  once.request();
  nextTurn();
  EXPECT_EQ(runs, 2);

  auto gone = std::make_unique<QObject>();
  int late = 0;
  OncePerTurn orphan(gone.get(), [&late] { ++late; });
  orphan.request();
  gone.reset();
  nextTurn();
  EXPECT_EQ(late, 0);
}

}  // namespace
}  // namespace cw::test
