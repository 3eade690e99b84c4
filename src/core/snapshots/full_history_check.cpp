/*
 * Sorts the snapshots once, then folds each movement into the sum of the gap it falls in and keeps
 * it beside a neighbouring snapshot when it is near enough. The result turns the sums into
 * residuals and groups the non-zero ones into issues. It changes no state, so it can be asked for
 * again after more movements.
 */
#include "core/snapshots/full_history_check.h"

#include <algorithm>

namespace cw {

using recon::isZero;

double FullHistoryResult::unexplainedTotal() const {
  double sum = 0;
  // A cancelling run adds up to about zero, so it is left out.
  for (const HistoryIssue& i : issues)
    if (!i.cancels && !i.pairs.empty()) sum += i.pairs.front().residual;
  return sum;
}

FullHistoryAccumulator::FullHistoryAccumulator(std::vector<ReconSnapshot> snapshots)
    : snapshots_(std::move(snapshots)) {
  std::stable_sort(snapshots_.begin(), snapshots_.end(),
                   [](const ReconSnapshot& a, const ReconSnapshot& b) { return a.atMs < b.atMs; });
  if (!snapshots_.empty()) net_.assign(snapshots_.size() - 1, 0.0);
  near_.resize(snapshots_.size());
}

int FullHistoryAccumulator::lastAtOrBefore(qint64 atMs) const {
  // Among snapshots with equal times this gives the last: for times 10, 20, 20, time 20 gives
  // index 2.
  auto it = std::upper_bound(snapshots_.begin(), snapshots_.end(), atMs,
                             [](qint64 t, const ReconSnapshot& s) { return t < s.atMs; });
  return int(it - snapshots_.begin()) - 1;
}

bool FullHistoryAccumulator::keepsDetails(qint64 atMs) const {
  const int n = int(snapshots_.size());
  if (n == 0) return false;
  const int c = lastAtOrBefore(atMs);
  // These two tests mirror those in add() and must change with them.
  return (c >= 0 && atMs - snapshots_[c].atMs <= kWindowMs) ||
         (c + 1 < n && snapshots_[c + 1].atMs - atMs <= kWindowMs);
}

void FullHistoryAccumulator::add(const ReconTx& t) {
  ++count_;
  const int n = int(snapshots_.size());
  if (n == 0) return;
  const int c = lastAtOrBefore(t.atMs);
  // Gap c runs from snapshot c up to, but not including, snapshot c + 1; movements before the
  // first or from the last snapshot on belong to no gap.
  if (c >= 0 && c < n - 1) net_[c] += t.amount;
  if (c >= 0 && t.atMs - snapshots_[c].atMs <= kWindowMs) near_[c].push_back(t);
  if (c + 1 < n && snapshots_[c + 1].atMs - t.atMs <= kWindowMs) near_[c + 1].push_back(t);
}

FullHistoryResult FullHistoryAccumulator::result() const {
  FullHistoryResult out;
  const int n = int(snapshots_.size());
  std::vector<ReconPair> pairs;
  for (int k = 0; k + 1 < n; ++k) {
    const ReconSnapshot& e = snapshots_[k];
    const ReconSnapshot& l = snapshots_[k + 1];
    pairs.push_back({e, l, l.balance - (e.balance + net_[k])});
  }
  const int pc = int(pairs.size());
  for (int i = 0; i < pc;) {
    const double r = pairs[i].residual;
    if (isZero(r)) {
      ++i;
      continue;
    }
    int end = -1;
    double sum = r;
    // Residuals 0, −50, 50, 20 give a cancelling issue of pairs 1 and 2, then a single issue for
    // pair 3.
    for (int d = i + 1; d < pc && d <= i + kLookAheadPairs; ++d) {
      sum += pairs[d].residual;
      if (isZero(sum)) {
        end = d;
        break;
      }
    }
    HistoryIssue issue;
    issue.cancels = end >= 0;
    // Moves are sought only where one snapshot can account for the residual: two neighbouring
    // pairs that cancel, or the final pair.
    if (end == i + 1 || i == pc - 1) {
      std::optional<qint64> upper;
      if (i + 1 < pc) upper = pairs[i + 1].later.atMs;
      issue.moves = movesAcross(pairs[i], near_[i + 1], r, upper);
      recon::keepSmallestMoves(issue.moves);
    }
    const int lastPair = issue.cancels ? end : i;
    issue.pairs.assign(pairs.begin() + i, pairs.begin() + lastPair + 1);
    out.issues.push_back(std::move(issue));
    i = lastPair + 1;
  }
  out.pairCount = pc;
  out.txCount = count_;
  if (n > 0) {
    out.first = snapshots_.front();
    out.last = snapshots_.back();
  }
  return out;
}

}  // namespace cw
