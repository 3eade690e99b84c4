#pragma once

#include <optional>

#include "core/database/daos/investments_dao.h"

namespace cw {

// The two figures every investment list, card, header and chart shows.

// The latest check-in plus the money moved in and out after it; none before
// the first check-in.
inline std::optional<double> estimatedInvestmentValue(const InvestmentAccountWithSnapshot& a) {
  if (!a.latestBalance) return std::nullopt;
  return *a.latestBalance + a.postSnapshotContribSum - a.postSnapshotWithdrawalSum;
}

// The first check-in (0 without one) plus the money moved in and out after it.
inline double investedBase(const InvestmentAccountWithSnapshot& a) {
  return a.firstSnapshotBalance.value_or(0.0) + a.contributionSum - a.withdrawalSum;
}

}  // namespace cw
