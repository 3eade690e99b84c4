/*
 * Sorts investment accounts into groups by type and totals each group; headings follow in a second
 * pass, once the account counts are final.
 */
#include "features/investments/investment_list_logic.h"

#include "core/database/daos/investment_figures.h"
#include "shared/models/option_labels.h"

namespace cw {

std::vector<InvestmentTypeGroup> groupInvestmentsByType(const std::vector<InvestmentAccountWithSnapshot>& accounts) {
  std::vector<InvestmentTypeGroup> groups;
  for (const InvestmentAccountWithSnapshot& a : accounts) {
    // Accounts without a type share the group of those stored as "other".
    const QString type = a.account.accountType.value_or(QStringLiteral("other"));
    auto it = std::find_if(groups.begin(), groups.end(), [&](const InvestmentTypeGroup& g) { return g.type == type; });
    if (it == groups.end()) {
      groups.push_back({type, {}, {}, 0});
      it = std::prev(groups.end());
    }
    it->accounts.push_back(a);
    // An account without an estimate adds 0 but still counts in the heading.
    it->total += estimatedInvestmentValue(a).value_or(0.0);
  }
  for (InvestmentTypeGroup& g : groups)
    g.heading = kInvestmentTypeLabel(g.type).toUpper() + QStringLiteral(" · ") + QString::number(g.accounts.size());
  return groups;
}

}  // namespace cw
