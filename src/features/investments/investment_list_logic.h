#pragma once

#include <QString>
#include <vector>

#include "core/database/daos/investments_dao.h"

namespace cw {

struct InvestmentTypeGroup {
  QString type;     // the stored type, "other" without one
  QString heading;  // "BROKERAGE · 2"
  std::vector<InvestmentAccountWithSnapshot> accounts;
  double total = 0;  // latest + later contributions − later withdrawals; 0 without a snapshot
};

// Groups by account type in order of first appearance.
std::vector<InvestmentTypeGroup> groupInvestmentsByType(const std::vector<InvestmentAccountWithSnapshot>& accounts);

}  // namespace cw
