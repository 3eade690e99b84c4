#pragma once

#include <optional>

#include "core/database/daos/investments_dao.h"

namespace cw {

// The two figures every investment list, card, header and chart shows.

// The latest check-in plus the money moved in and out after it. Before the
// first check-in, what was put in less what was taken out, once money moved;
// none for an account with nothing yet.
inline std::optional<double> estimatedInvestmentValue(const InvestmentAccountWithSnapshot& a) {
  if (!a.latestBalance) {
    if (a.contributionSum == 0 && a.withdrawalSum == 0) return std::nullopt;
    return a.contributionSum - a.withdrawalSum;
  }
  return *a.latestBalance + a.postSnapshotContribSum - a.postSnapshotWithdrawalSum;
}

// The first check-in (0 without one) plus the money moved in and out after it.
inline double investedBase(const InvestmentAccountWithSnapshot& a) {
  return a.firstSnapshotBalance.value_or(0.0) + a.contributionSum - a.withdrawalSum;
}

}  // namespace cw
