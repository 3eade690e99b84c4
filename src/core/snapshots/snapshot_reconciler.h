#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

// Checks recorded balances of one bank account against the movements between
// them. Pure: reads nothing, stores nothing, never fails; inputs are copied
// before sorting.
namespace cw {

// One movement of money on the account: positive in, negative out.
struct ReconTx {
  QString id;
  qint64 atMs = 0;
  double amount = 0;
  QString label;
  bool operator==(const ReconTx&) const = default;
};

// One recorded balance.
struct ReconSnapshot {
  qint64 atMs = 0;
  double balance = 0;
  bool operator==(const ReconSnapshot&) const = default;
};

// Two consecutive snapshots; residual = later − (earlier + movements in [earlier, later)).
struct ReconPair {
  ReconSnapshot earlier;
  ReconSnapshot later;
  double residual = 0;
  bool operator==(const ReconPair&) const = default;
};

// Movements that would explain a residual had the bank posted them on the
// other side of `snapshot`: postedAfter when recorded before it.
struct ReconMove {
  ReconSnapshot snapshot;
  std::vector<ReconTx> movements;
  bool postedAfter = false;
  bool operator==(const ReconMove&) const = default;
};

enum class ReconVerdict { noCheck, matches, timing, unexplained };
// "noCheck", "matches", "timing", "unexplained" (written by the check report).
QString reconVerdictName(ReconVerdict v);

struct SnapshotReconciliation {
  ReconVerdict verdict = ReconVerdict::noCheck;
  double totalResidual = 0;
  std::vector<ReconMove> moves;
  std::vector<ReconTx> duplicates;
  std::vector<ReconPair> earlierMismatches;
};

namespace recon {
inline constexpr double kTolerance = 0.005;
// Residuals this small are rounding; the slack keeps a typed 0.005 inside.
inline bool isZero(double v) { return (v < 0 ? -v : v) <= kTolerance + 1e-9; }
inline constexpr qint64 kNearMs = 432'000'000;        // 5 days
inline constexpr qint64 kWindowMs = 2'592'000'000;    // 30 days
inline constexpr qint64 kDuplicateMs = 259'200'000;  // 3 days
inline constexpr int kNearestCount = 12;
inline constexpr int kMaxMoves = 3;
// Candidates with the fewest movements first (stable), at most three.
void keepSmallestMoves(std::vector<ReconMove>& moves);
}  // namespace recon

SnapshotReconciliation reconcileSnapshots(qint64 nowMs, const std::vector<ReconTx>& movements,
                                          const std::vector<ReconSnapshot>& snapshots);

// The earliest time a movement can change reconcileSnapshots(nowMs, …, snapshots):
// the earlier snapshot of the first pair it checks. Nothing without a pair.
std::optional<qint64> reconWindowStart(qint64 nowMs, const std::vector<ReconSnapshot>& snapshots);

// Candidate moves across pair.later: subsets (at most three of the twelve
// nearest) of the movements within five days before it summing to −residual,
// then of those within five days after it (below `upperLimit`) summing to +residual.
std::vector<ReconMove> movesAcross(const ReconPair& pair, const std::vector<ReconTx>& movements, double residual,
                                   std::optional<qint64> upperLimit = std::nullopt);

}  // namespace cw
