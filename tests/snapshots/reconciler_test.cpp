#include <gtest/gtest.h>
#include <algorithm>

#include "core/snapshots/full_history_check.h"
#include "core/snapshots/snapshot_reconciler.h"

using namespace cw;

namespace {

constexpr qint64 kDay = 86'400'000;
constexpr qint64 kNow = 1'000 * kDay;

// Snapshots whose consecutive residuals (with no movements) are the given
// values, one every `gap` days ending `endAgo` days before now.
std::vector<ReconSnapshot> withResiduals(const std::vector<double>& residuals, qint64 gap = 7, qint64 endAgo = 1) {
  std::vector<ReconSnapshot> out;
  qint64 at = kNow - endAgo * kDay - qint64(residuals.size()) * gap * kDay;
  double bal = 1000;
  out.push_back({at, bal});
  for (double r : residuals) {
    at += gap * kDay;
    bal += r;
    out.push_back({at, bal});
  }
  return out;
}

TEST(SnapshotReconciler, FewerThanTwoSnapshotsIsNoCheck) {
  const std::vector<ReconTx> moves{{"a", kNow - kDay, 50, "x"}};
  for (const auto& snaps : {std::vector<ReconSnapshot>{}, std::vector<ReconSnapshot>{{kNow - kDay, 10}}}) {
    const auto r = reconcileSnapshots(kNow, moves, snaps);
    EXPECT_EQ(r.verdict, ReconVerdict::noCheck);
    EXPECT_EQ(r.totalResidual, 0.0);
    EXPECT_TRUE(r.moves.empty() && r.duplicates.empty() && r.earlierMismatches.empty());
  }
}

TEST(SnapshotReconciler, WindowStartsAtNewestSnapshotOlderThanThirtyDays) {
  // 40-day-old snapshot has a huge mismatch that must play no part; the
  // movement before the 35-day one is outside the window too.
  const std::vector<ReconSnapshot> snaps{
      {kNow - 40 * kDay, 0}, {kNow - 35 * kDay, 5000}, {kNow - 10 * kDay, 5100}, {kNow - 1 * kDay, 5000}};
  const std::vector<ReconTx> moves{{"old", kNow - 38 * kDay, 1, "x"},
                                   {"in", kNow - 20 * kDay, 100, "pay"},
                                   {"out", kNow - 10 * kDay, -100, "rent"}};  // at the middle snapshot: second pair
  const auto r = reconcileSnapshots(kNow, moves, snaps);
  EXPECT_EQ(r.verdict, ReconVerdict::matches);
  EXPECT_NEAR(r.totalResidual, 0.0, 1e-9);
  // Both older than 30 days: they still form a pair.
  const auto old = reconcileSnapshots(kNow, {}, {{kNow - 50 * kDay, 10}, {kNow - 40 * kDay, 10}});
  EXPECT_EQ(old.verdict, ReconVerdict::matches);
}

TEST(SnapshotReconciler, ToleranceIsHalfACent) {
  struct Case {
    double residual;
    ReconVerdict want;
  } cases[] = {{0.005, ReconVerdict::matches},
               {-0.005, ReconVerdict::matches},
               {0.0051, ReconVerdict::unexplained},
               {-0.0051, ReconVerdict::unexplained}};
  for (const Case& c : cases) {
    const std::vector<ReconSnapshot> snaps{{kNow - 5 * kDay, 100.0}, {kNow - kDay, 100.0 + c.residual}};
    EXPECT_EQ(reconcileSnapshots(kNow, {}, snaps).verdict, c.want) << c.residual;
  }
}

TEST(SnapshotReconciler, TimingRunLooksForMovesAcrossTheMiddleSnapshot) {
  // Residuals +40 then -40: a 40 expense recorded 2 days before the middle
  // snapshot but posted after it; or income of 40 recorded after it.
  const qint64 mid = kNow - 10 * kDay;
  const std::vector<ReconSnapshot> snaps{{kNow - 20 * kDay, 1000}, {mid, 1000}, {kNow - kDay, 960}};
  const std::vector<ReconTx> moves{{"e1", mid - 2 * kDay, -40, "Grocer"},
                                   {"far", mid - 8 * kDay, -40, "Too early"},  // outside 5 days
                                   {"i1", mid + 1 * kDay, 40, "Refund"},
                                   {"e2", mid + 2 * kDay, -40, "Later"}};
  // The far expense is balanced by income, so pair 1 is off by +40, pair 2 by −40.
  std::vector<ReconTx> all = moves;
  all.push_back({"bal", mid - 9 * kDay, 40, "Balance"});
  const auto r = reconcileSnapshots(kNow, all, snaps);
  ASSERT_EQ(r.verdict, ReconVerdict::timing);
  EXPECT_TRUE(r.earlierMismatches.empty());
  EXPECT_TRUE(r.duplicates.empty());
  ASSERT_FALSE(r.moves.empty());
  EXPECT_TRUE(r.moves[0].postedAfter);
  EXPECT_EQ(r.moves[0].snapshot.atMs, mid);
  ASSERT_EQ(r.moves[0].movements.size(), 1u);
  EXPECT_EQ(r.moves[0].movements[0].id, "e1");
  bool sawAfter = false;
  for (const auto& m : r.moves)
    if (!m.postedAfter) {
      sawAfter = true;
      ASSERT_EQ(m.movements.size(), 1u);
      EXPECT_EQ(m.movements[0].id, "i1");
    }
  EXPECT_TRUE(sawAfter);
}

TEST(SnapshotReconciler, VerdictsOfResidualRuns) {
  struct Case {
    std::vector<double> residuals;
    ReconVerdict verdict;
    std::size_t earlier;
    double total;
  } cases[] = {
      {{10, 0, -10}, ReconVerdict::timing, 0, 0},       // cancels, but no adjacent pair → no moves
      {{5, 0, 7}, ReconVerdict::unexplained, 1, 12},   // first pair is an earlier mismatch
      {{0, 3}, ReconVerdict::unexplained, 0, 3},
      {{4, -4, 0}, ReconVerdict::matches, 2, 0},
  };
  for (const Case& c : cases) {
    const auto r = reconcileSnapshots(kNow, {}, withResiduals(c.residuals, 5));
    EXPECT_EQ(r.verdict, c.verdict) << c.residuals.size();
    EXPECT_EQ(r.earlierMismatches.size(), c.earlier);
    EXPECT_NEAR(r.totalResidual, c.total, 1e-9);
    EXPECT_TRUE(r.moves.empty());
  }
}

TEST(SnapshotReconciler, DuplicatesWithinThreeDaysMatchTrimmedLowerCaseLabels) {
  const qint64 start = kNow - 10 * kDay;
  const std::vector<ReconTx> moves{{"a", start + kDay, -4.5, "Cafe"},
                                   {"b", start + 2 * kDay, -4.5, "  cafe "},
                                   {"c", start + 3 * kDay, -4.5, "CAFE"},
                                   {"far", start + 7 * kDay + 1, -4.5, "Cafe"}};  // 4+ days after c
  // Residual +4.50: one of the −4.50 entries is a double.
  const std::vector<ReconSnapshot> snaps{{start, 100}, {kNow - kDay, 100 - 18 + 4.5}};
  const auto r = reconcileSnapshots(kNow, moves, snaps);
  ASSERT_EQ(r.verdict, ReconVerdict::unexplained);
  std::vector<QString> ids;
  for (const auto& t : r.duplicates) ids.push_back(t.id);
  EXPECT_EQ(ids, (std::vector<QString>{"b", "c", "c"}));
}

TEST(SnapshotReconciler, SubsetsComeFromTheTwelveNearestAndSmallestFirst) {
  const qint64 s = kNow - 2 * kDay;
  const ReconPair pair{{s - 20 * kDay, 0}, {s, 0}, 30};
  std::vector<ReconTx> before;
  // Twelve near movements of -1 (none combine to -30), then far ones that would.
  for (int i = 0; i < 12; ++i) before.push_back({QString("n%1").arg(i), s - 1000 * (i + 1), -1, "n"});
  before.push_back({"f1", s - 3 * kDay, -15, "f"});
  before.push_back({"f2", s - 3 * kDay - 1, -15, "f"});
  EXPECT_TRUE(movesAcross(pair, before, 30).empty());
  // Within the twelve: a single, a pair and a triple summing to -30.
  const std::vector<ReconTx> mix{{"t1", s - 10, -10, ""}, {"t2", s - 20, -10, ""}, {"t3", s - 30, -10, ""},
                                 {"p1", s - 40, -20, ""}, {"one", s - 50, -30, ""}};
  auto moves = movesAcross(pair, mix, 30);
  recon::keepSmallestMoves(moves);
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_EQ(moves[0].movements.size(), 1u);
  EXPECT_EQ(moves[0].movements[0].id, "one");
  EXPECT_EQ(moves[1].movements.size(), 2u);
  EXPECT_EQ(moves[2].movements.size(), 2u);
  // The after side respects the upper limit.
  const std::vector<ReconTx> after{{"late", s + kDay, 30, ""}};
  EXPECT_EQ(movesAcross(pair, after, 30).size(), 1u);
  EXPECT_TRUE(movesAcross(pair, after, 30, s + kDay).empty());
}

// The account check reads only movements from reconWindowStart on; dropping
// the older ones must leave every result as it was, edges included.
TEST(SnapshotReconciler, MovementsBeforeTheWindowStartChangeNothing) {
  const qint64 d = kDay;
  struct Case {
    const char* name;
    std::vector<ReconSnapshot> snaps;
    std::vector<ReconTx> moves;
    std::optional<qint64> start;
  } cases[] = {
      {"one snapshot", {{kNow - d, 10}}, {{"a", kNow - 2 * d, 5, "x"}}, std::nullopt},
      {"pair older than the window, unsorted input",
       {{kNow - 40 * d, 10}, {kNow - 50 * d, 0}},
       {{"at", kNow - 50 * d, 4, "x"}, {"before", kNow - 50 * d - 1, 6, "x"}, {"in", kNow - 45 * d, 3, "x"}},
       kNow - 50 * d},
      {"all snapshots inside the window",
       {{kNow - 20 * d, 100}, {kNow - 10 * d, 140}, {kNow - d, 90}},
       {{"at", kNow - 20 * d, 40, "pay"}, {"before", kNow - 20 * d - 1, -7, "x"}, {"out", kNow - 3 * d, -50, "rent"}},
       kNow - 20 * d},
      {"timing run starting at the window's first snapshot",
       {{kNow - 60 * d, 0}, {kNow - 35 * d, 1000}, {kNow - 33 * d, 1000}, {kNow - d, 960}},
       {{"before", kNow - 36 * d, -40, "Grocer"},
        {"at", kNow - 35 * d, -40, "Grocer"},
        {"e1", kNow - 35 * d + 1, 40, "Shop"},
        {"i1", kNow - 33 * d + d, -40, "Later"}},
       kNow - 33 * d},
      {"duplicates straddling the window start",
       {{kNow - 31 * d, 100}, {kNow - 29 * d, 100}, {kNow - d, 100 - 9 + 4.5}},
       {{"a", kNow - 29 * d - d, -4.5, "Cafe"},
        {"b", kNow - 29 * d, -4.5, "cafe"},
        {"c", kNow - 28 * d, -4.5, "CAFE"}},
       kNow - 31 * d},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = reconWindowStart(kNow, c.snaps);
    EXPECT_EQ(start, c.start);
    std::vector<ReconTx> recent;
    for (const ReconTx& t : c.moves)
      if (start && t.atMs >= *start) recent.push_back(t);
    const auto all = reconcileSnapshots(kNow, c.moves, c.snaps);
    const auto part = reconcileSnapshots(kNow, recent, c.snaps);
    EXPECT_EQ(part.verdict, all.verdict);
    EXPECT_EQ(part.totalResidual, all.totalResidual);
    EXPECT_EQ(part.moves, all.moves);
    EXPECT_EQ(part.duplicates, all.duplicates);
    EXPECT_EQ(part.earlierMismatches, all.earlierMismatches);
  }
}

// Full-history accumulator ---------------------------------------------------

FullHistoryResult historyOf(const std::vector<double>& residuals, const std::vector<ReconTx>& moves = {}) {
  FullHistoryAccumulator acc(withResiduals(residuals, 10));
  for (const auto& t : moves) acc.add(t);
  return acc.result();
}

TEST(FullHistoryCheck, IssuesFromResidualRuns) {
  struct Case {
    std::vector<double> residuals;
    std::vector<std::pair<std::size_t, bool>> issues;  // pairs, cancels
    double unexplained;
  } cases[] = {
      {{30, -30}, {{2, true}}, 0},
      {{30, 0, -30}, {{3, true}}, 0},
      {{10, 5, -5}, {{1, false}, {2, true}}, 10},
      {{0, 0, 7}, {{1, false}}, 7},
      {{0, 0}, {}, 0},
  };
  for (const Case& c : cases) {
    const auto r = historyOf(c.residuals);
    ASSERT_EQ(r.issues.size(), c.issues.size());
    for (std::size_t i = 0; i < c.issues.size(); ++i) {
      EXPECT_EQ(r.issues[i].pairs.size(), c.issues[i].first);
      EXPECT_EQ(r.issues[i].cancels, c.issues[i].second);
    }
    EXPECT_NEAR(r.unexplainedTotal(), c.unexplained, 1e-9);
    EXPECT_EQ(r.allMatch(), c.issues.empty());
    EXPECT_EQ(r.pairCount, int(c.residuals.size()));
  }
}

TEST(FullHistoryCheck, LookAheadStopsAtTwelvePairs) {
  std::vector<double> within(13, 0.0);
  within[0] = 20;
  within[12] = -20;  // 12 pairs ahead: cancels
  EXPECT_TRUE(historyOf(within).issues.at(0).cancels);
  std::vector<double> beyond(14, 0.0);
  beyond[0] = 20;
  beyond[13] = -20;  // 13 ahead: two unexplained issues
  const auto r = historyOf(beyond);
  ASSERT_EQ(r.issues.size(), 2u);
  EXPECT_FALSE(r.issues[0].cancels);
  EXPECT_FALSE(r.issues[1].cancels);
}

TEST(FullHistoryCheck, MovementsNearSnapshotsAndCounting) {
  // No snapshots: every movement counts, nothing else.
  FullHistoryAccumulator none({});
  none.add({"a", 5, 1, ""});
  const auto r0 = none.result();
  EXPECT_EQ(r0.txCount, 1);
  EXPECT_EQ(r0.pairCount, 0);
  EXPECT_FALSE(r0.first);

  // Snapshots 10 days apart; a +30 residual in the last pair explained by an
  // expense exactly 5 days before the last snapshot (near it).
  const std::vector<ReconSnapshot> snaps{{0, 100}, {10 * kDay, 100}, {20 * kDay, 130}};
  FullHistoryAccumulator acc(snaps);
  acc.add({"atSnap", 10 * kDay, -30, "Rent"});   // at the middle snapshot: second pair
  acc.add({"before", -kDay, 99, "ignored"});      // before the first snapshot
  acc.add({"after", 25 * kDay, 99, "ignored"});  // after the last
  const auto r = acc.result();
  EXPECT_EQ(r.txCount, 3);
  ASSERT_EQ(r.issues.size(), 1u);
  EXPECT_NEAR(r.issues[0].pairs[0].residual, 60, 1e-9);
  EXPECT_FALSE(r.issues[0].cancels);
  ASSERT_EQ(r.first->atMs, 0);
  ASSERT_EQ(r.last->atMs, 20 * kDay);

  FullHistoryAccumulator edge({{0, 100}, {10 * kDay, 100}, {20 * kDay, 100}});
  edge.add({"fiveBefore", 15 * kDay, -30, "Gym"});  // exactly 5 days before the last snapshot
  const auto e = edge.result();
  ASSERT_EQ(e.issues.size(), 1u);
  ASSERT_FALSE(e.issues[0].moves.empty());
  EXPECT_EQ(e.issues[0].moves[0].movements[0].id, "fiveBefore");
  EXPECT_TRUE(e.issues[0].moves[0].postedAfter);
}

// The check reads a movement's id and label only where it keeps them: within
// the window of some snapshot, worked out here from the snapshot times; and a
// movement added without them where they are not kept leaves the result as
// it was.
TEST(FullHistoryCheck, DetailsAreKeptExactlyWithinTheWindowOfASnapshot) {
  const qint64 w = FullHistoryAccumulator::kWindowMs;
  const std::vector<ReconSnapshot> snaps{{0, 100}, {10 * kDay, 100}, {10 * kDay + w / 2, 40}, {40 * kDay, 170}};
  const std::vector<qint64> times{-w - 1,
                                  -w,
                                  -1,
                                  0,
                                  1,
                                  w,
                                  w + 1,
                                  10 * kDay - w - 1,
                                  10 * kDay - w,
                                  10 * kDay,
                                  10 * kDay + w / 4,
                                  10 * kDay + w / 2 + w,
                                  10 * kDay + w / 2 + w + 1,
                                  25 * kDay,
                                  40 * kDay - w,
                                  40 * kDay - w - 1,
                                  40 * kDay,
                                  40 * kDay + w,
                                  40 * kDay + w + 1};
  EXPECT_FALSE(FullHistoryAccumulator({}).keepsDetails(0));
  FullHistoryAccumulator full(snaps), lean(snaps);
  int kept = 0;
  for (std::size_t i = 0; i < times.size(); ++i) {
    const qint64 t = times[i];
    const bool near = std::any_of(snaps.begin(), snaps.end(),
                                  [&](const ReconSnapshot& s) { return (t >= s.atMs ? t - s.atMs : s.atMs - t) <= w; });
    EXPECT_EQ(full.keepsDetails(t), near) << t;
    kept += near;
    const ReconTx tx{QStringLiteral("m%1").arg(i), t, -5.0 - double(i), QStringLiteral("Label %1").arg(i)};
    full.add(tx);
    lean.add(lean.keepsDetails(t) ? tx : ReconTx{QString(), t, tx.amount, QString()});
  }
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, int(times.size()));
  const FullHistoryResult a = full.result(), b = lean.result();
  EXPECT_EQ(a.txCount, b.txCount);
  ASSERT_EQ(a.issues.size(), b.issues.size());
  for (std::size_t i = 0; i < a.issues.size(); ++i) {
    ASSERT_EQ(a.issues[i].moves.size(), b.issues[i].moves.size());
    for (std::size_t m = 0; m < a.issues[i].moves.size(); ++m)
      EXPECT_EQ(a.issues[i].moves[m].movements, b.issues[i].moves[m].movements);
    ASSERT_EQ(a.issues[i].pairs.size(), b.issues[i].pairs.size());
    for (std::size_t p = 0; p < a.issues[i].pairs.size(); ++p)
      EXPECT_EQ(a.issues[i].pairs[p].residual, b.issues[i].pairs[p].residual);
  }
}

}  // namespace
