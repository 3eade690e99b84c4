#pragma once

#include <optional>
#include <vector>

#include "core/snapshots/snapshot_reconciler.h"

// Streaming check of every consecutive snapshot pair of one account: keeps
// one running sum per pair and the movements near each snapshot, never the
// whole history.
namespace cw {

struct HistoryIssue {
  std::vector<ReconPair> pairs;  // one pair, or a cancelling run
  bool cancels = false;
  std::vector<ReconMove> moves;  // at most three
};

struct FullHistoryResult {
  int pairCount = 0;
  int txCount = 0;
  std::optional<ReconSnapshot> first;
  std::optional<ReconSnapshot> last;
  std::vector<HistoryIssue> issues;

  // Residuals of the first pairs of the issues that do not cancel.
  double unexplainedTotal() const;
  bool allMatch() const { return issues.empty(); }
};

class FullHistoryAccumulator {
 public:
  static constexpr qint64 kWindowMs = recon::kNearMs;
  static constexpr int kLookAheadPairs = 12;

  explicit FullHistoryAccumulator(std::vector<ReconSnapshot> snapshots);
  // Movements may come in any order.
  void add(const ReconTx& t);
  // Whether add() keeps a movement at that time for its nearby snapshots
  // (the only place its id and label are read).
  bool keepsDetails(qint64 atMs) const;
  FullHistoryResult result() const;
  int count() const { return count_; }

 private:
  // Index of the last snapshot at or before the time, −1 when none.
  int lastAtOrBefore(qint64 atMs) const;

  std::vector<ReconSnapshot> snapshots_;
  std::vector<double> net_;
  std::vector<std::vector<ReconTx>> near_;
  int count_ = 0;
};

}  // namespace cw
