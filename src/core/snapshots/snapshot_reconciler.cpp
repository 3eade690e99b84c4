/*
 * Compares the recorded balances with the movements between them and judges the latest pair of
 * snapshots. Snapshots are sorted and cut to the recent window, and each consecutive pair gets a
 * residual. If the last residual is zero the balances match; if it cancels against earlier ones
 * the verdict is timing; otherwise it is unexplained. For the last two, small sets of movements
 * near a snapshot are searched for a sum that accounts for the residual, and an unexplained one is
 * also compared with likely double entries.
 */
#include "core/snapshots/snapshot_reconciler.h"

#include <algorithm>
#include <cstdlib>

namespace cw {

using recon::isZero;

QString reconVerdictName(ReconVerdict v) {
  switch (v) {
    case ReconVerdict::noCheck:
      return QStringLiteral("noCheck");
    case ReconVerdict::matches:
      return QStringLiteral("matches");
    case ReconVerdict::timing:
      return QStringLiteral("timing");
    case ReconVerdict::unexplained:
      return QStringLiteral("unexplained");
  }
  return {};
}

void recon::keepSmallestMoves(std::vector<ReconMove>& moves) {
  // Stable, so among sets of equal size the order in which they were found decides which survive
  // the cut.
  std::stable_sort(moves.begin(), moves.end(),
                   [](const ReconMove& a, const ReconMove& b) { return a.movements.size() < b.movements.size(); });
  if (moves.size() > std::size_t(kMaxMoves)) moves.resize(kMaxMoves);
}

namespace {

std::vector<std::vector<ReconTx>> subsetsSumming(const std::vector<ReconTx>& movements, qint64 reference,
                                                 double target) {
  std::vector<std::vector<ReconTx>> out;
  // A zero target would be met by zero amounts and by movements that merely cancel each other.
  if (isZero(target)) return out;
  std::vector<ReconTx> near = movements;
  std::stable_sort(near.begin(), near.end(), [reference](const ReconTx& a, const ReconTx& b) {
    return std::llabs(a.atMs - reference) < std::llabs(b.atMs - reference);
  });
  // Bounds the triple loop below: twelve movements give at most 12 + 66 + 220 = 298 sets.
  if (near.size() > std::size_t(recon::kNearestCount)) near.resize(recon::kNearestCount);
  const std::size_t n = near.size();
  for (std::size_t a = 0; a < n; ++a) {
    if (isZero(near[a].amount - target)) out.push_back({near[a]});
    for (std::size_t b = a + 1; b < n; ++b) {
      const double ab = near[a].amount + near[b].amount;
      if (isZero(ab - target)) out.push_back({near[a], near[b]});
      for (std::size_t c = b + 1; c < n; ++c)
        if (isZero(ab + near[c].amount - target)) out.push_back({near[a], near[b], near[c]});
    }
  }
  return out;
}

std::vector<ReconTx> duplicatesMatching(const std::vector<ReconTx>& movements, qint64 start, double residual) {
  std::vector<ReconTx> from;
  for (const ReconTx& t : movements)
    if (t.atMs >= start) from.push_back(t);
  std::stable_sort(from.begin(), from.end(), [](const ReconTx& a, const ReconTx& b) { return a.atMs < b.atMs; });
  std::vector<QString> labels;
  labels.reserve(from.size());
  for (const ReconTx& t : from) labels.push_back(t.label.trimmed().toLower());
  std::vector<ReconTx> out;
  for (std::size_t a = 0; a < from.size(); ++a) {
    for (std::size_t b = a + 1; b < from.size(); ++b) {
      // The list is sorted by time, so later entries are further away still.
      if (from[b].atMs - from[a].atMs > recon::kDuplicateMs) break;
      // A 50 entered twice makes the expected balance 50 too high; the residual is −50, and 50 +
      // −50 is zero. The later of the two entries is reported.
      if (isZero(from[a].amount - from[b].amount) && labels[a] == labels[b] && isZero(from[b].amount + residual))
        out.push_back(from[b]);
    }
  }
  return out;
}

// Index of the first pair's earlier snapshot: the last one before the window,
// keeping at least one pair.
int firstPairIndex(qint64 nowMs, const std::vector<ReconSnapshot>& sorted) {
  const qint64 cutoff = nowMs - recon::kWindowMs;
  int oldIdx = 0;
  for (int k = 0; k < int(sorted.size()); ++k)
    if (sorted[k].atMs < cutoff) oldIdx = k;
  // Needs at least two snapshots, or the index goes negative. With snapshots 40, 35 and 10 days
  // old the first pair starts at the one of 35 days; with only the first two, the cap moves the
  // start back to the one of 40 days.
  return std::min(oldIdx, int(sorted.size()) - 2);
}

std::vector<ReconSnapshot> sortedByTime(const std::vector<ReconSnapshot>& snapshots) {
  std::vector<ReconSnapshot> sorted = snapshots;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const ReconSnapshot& a, const ReconSnapshot& b) { return a.atMs < b.atMs; });
  return sorted;
}

}  // namespace

// Shares firstPairIndex with reconcileSnapshots, so both agree on where the checked range begins.
std::optional<qint64> reconWindowStart(qint64 nowMs, const std::vector<ReconSnapshot>& snapshots) {
  if (snapshots.size() < 2) return std::nullopt;
  const std::vector<ReconSnapshot> sorted = sortedByTime(snapshots);
  return sorted[std::size_t(firstPairIndex(nowMs, sorted))].atMs;
}

std::vector<ReconMove> movesAcross(const ReconPair& pair, const std::vector<ReconTx>& movements, double residual,
                                   std::optional<qint64> upperLimit) {
  const ReconSnapshot& s = pair.later;
  std::vector<ReconTx> before;
  std::vector<ReconTx> after;
  for (const ReconTx& t : movements) {
    // A movement at the very time of the snapshot counts as after it, in line with the half-open
    // ranges of the residuals.
    if (t.atMs >= pair.earlier.atMs && t.atMs < s.atMs && s.atMs - t.atMs <= recon::kNearMs) before.push_back(t);
    if (t.atMs >= s.atMs && t.atMs - s.atMs <= recon::kNearMs && (!upperLimit || t.atMs < *upperLimit))
      after.push_back(t);
  }
  std::vector<ReconMove> out;
  // From 100, a recorded +50 and a later balance of still 100 leave a residual of −50, so sets
  // summing to +50 before the snapshot are sought: the bank may have posted them after it.
  for (auto& set : subsetsSumming(before, s.atMs, -residual)) out.push_back({s, std::move(set), true});
  for (auto& set : subsetsSumming(after, s.atMs, residual)) out.push_back({s, std::move(set), false});
  return out;
}

SnapshotReconciliation reconcileSnapshots(qint64 nowMs, const std::vector<ReconTx>& movements,
                                          const std::vector<ReconSnapshot>& snapshots) {
  const std::vector<ReconSnapshot> sorted = sortedByTime(snapshots);
  SnapshotReconciliation result;
  const int n = int(sorted.size());
  if (n < 2) return result;
  const int first = firstPairIndex(nowMs, sorted);

  // The end is excluded so that a movement at a snapshot's time is counted in one pair, not two.
  auto netBetween = [&](qint64 start, qint64 end) {
    double sum = 0;
    for (const ReconTx& t : movements)
      if (t.atMs >= start && t.atMs < end) sum += t.amount;
    return sum;
  };
  std::vector<ReconPair> pairs;
  for (int k = first; k + 1 < n; ++k) {
    const ReconSnapshot& e = sorted[k];
    const ReconSnapshot& l = sorted[k + 1];
    pairs.push_back({e, l, l.balance - (e.balance + netBetween(e.atMs, l.atMs))});
  }
  // The balances in between drop out of this sum: it equals the last balance minus the first one
  // checked and the movements between them.
  for (const ReconPair& p : pairs) result.totalResidual += p.residual;
  const int lastIdx = int(pairs.size()) - 1;
  const ReconPair& last = pairs[lastIdx];

  int o = lastIdx;
  bool run = false;
  // Walks back from the last pair to the nearest point where the residuals add up to zero. With
  // residuals 10, 30, −30 the sum reaches zero at index 1, so the run covers pairs 1 and 2, and
  // pair 0 is an earlier mismatch.
  if (!isZero(last.residual)) {
    double sum = last.residual;
    for (int k = lastIdx - 1; k >= 0; --k) {
      sum += pairs[k].residual;
      if (isZero(sum)) {
        o = k;
        run = true;
        break;
      }
    }
  }
  for (int k = 0; k < o; ++k)
    if (!isZero(pairs[k].residual)) result.earlierMismatches.push_back(pairs[k]);

  if (isZero(last.residual)) {
    result.verdict = ReconVerdict::matches;
    return result;
  }

  std::vector<std::pair<int, double>> crossings;
  if (run) {
    // Only neighbours that cancel directly point to one snapshot. A run such as 30, −10, −20 has
    // none, so it is still timing but offers no moves.
    for (int k = o; k < lastIdx; ++k)
      if (!isZero(pairs[k].residual) && isZero(pairs[k].residual + pairs[k + 1].residual))
        crossings.emplace_back(k, pairs[k].residual);
  } else {
    crossings.emplace_back(lastIdx, last.residual);
  }
  std::vector<ReconMove> moves;
  for (const auto& [k, r] : crossings) {
    std::optional<qint64> upper;
    // Movements from the end of the next pair on cannot have caused that pair's opposite residual.
    if (k < lastIdx) upper = pairs[k + 1].later.atMs;
    auto found = movesAcross(pairs[k], movements, r, upper);
    moves.insert(moves.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
  }
  recon::keepSmallestMoves(moves);
  result.moves = std::move(moves);
  // Double entries are sought only when no run cancels, because a timing difference already
  // accounts for the residual.
  if (!run) result.duplicates = duplicatesMatching(movements, last.earlier.atMs, last.residual);
  result.verdict = run ? ReconVerdict::timing : ReconVerdict::unexplained;
  return result;
}

}  // namespace cw
