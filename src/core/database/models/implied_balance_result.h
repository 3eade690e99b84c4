#pragma once

#include <QtGlobal>

namespace cw {

// An account's balance reconstructed between a baseline snapshot and a newly
// entered balance; a dispute stores the same six values.
struct ImpliedBalanceResult {
  double snapshotABalance = 0.0;  // the baseline snapshot
  double snapshotBBalance = 0.0;  // the balance being entered now
  double predictedBalance = 0.0;  // baseline + income - linked expenses - card payments in the window
  double discrepancyAmount = 0.0;  // snapshotBBalance - predictedBalance
  qint64 windowStartMs = 0;        // the baseline's date
  qint64 windowEndMs = 0;          // the new snapshot's time

  bool operator==(const ImpliedBalanceResult&) const = default;
};

}  // namespace cw
