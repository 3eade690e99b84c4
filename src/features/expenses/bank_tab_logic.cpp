/*
 * Sorts bank accounts under their institutions, sums each group and picks the institutions and
 * type labels to show. Groups hold indexes into the account list instead of copies, so they are
 * valid only with the same, unchanged list, which bankGroupTotal must also be given.
 */
#include "features/expenses/bank_tab_logic.h"

#include <QSet>

#include "features/accounts/account_lists_logic.h"

namespace cw {

std::vector<BankAccountGroup> groupBankAccounts(const std::vector<BankAccountWithSnapshot>& accounts,
                                                const std::vector<FinancialInstitution>& institutions) {
  // Buckets by institution id, in the order they first appear.
  QStringList order;
  // A QHash has no dependable iteration order, so order records the ids separately and keeps the
  // result stable between calls.
  QHash<QString, std::vector<size_t>> buckets;
  std::vector<size_t> without;
  for (size_t i = 0; i < accounts.size(); ++i) {
    const auto& id = accounts[i].institutionId;
    if (!id) {
      without.push_back(i);
      continue;
    }
    if (!buckets.contains(*id)) order << *id;
    buckets[*id].push_back(i);
  }
  std::vector<BankAccountGroup> groups;
  QSet<QString> listed;
  for (const FinancialInstitution& inst : institutions) {
    // Marked before the bucket lookup, so listed covers institutions without accounts too.
    listed.insert(inst.id);
    const auto it = buckets.constFind(inst.id);
    if (it == buckets.constEnd()) continue;
    groups.push_back({inst.name, inst.primaryColor, false, *it});
  }
  // With institutions z and x, and accounts of x, none, y and x, the groups are x with 0 and 3,
  // then this one with 1 and 2.
  BankAccountGroup rest{QStringLiteral("Other accounts"), std::nullopt, true, without};
  for (const QString& id : order)
    if (!listed.contains(id)) rest.accounts.insert(rest.accounts.end(), buckets[id].begin(), buckets[id].end());
  if (!rest.accounts.empty()) groups.push_back(std::move(rest));
  return groups;
}

double bankGroupTotal(const std::vector<BankAccountWithSnapshot>& accounts, const std::vector<size_t>& members,
                      const QHash<QString, AccountEstimatedBalance>& estimates) {
  double total = 0;
  // The indexes are not range-checked; an empty group totals 0.
  for (size_t i : members) total += bankDisplayBalance(accounts[i], estimates);
  return total;
}

std::vector<FinancialInstitution> institutionsWithAccounts(const std::vector<BankAccountWithSnapshot>& accounts,
                                                           const std::vector<FinancialInstitution>& institutions) {
  QSet<QString> used;
  for (const BankAccountWithSnapshot& a : accounts)
    if (a.institutionId) used.insert(*a.institutionId);
  std::vector<FinancialInstitution> out;
  for (const FinancialInstitution& i : institutions)
    if (used.contains(i.id)) out.push_back(i);
  return out;
}

std::optional<QString> bankTypeChipLabel(const std::optional<QString>& type) {
  // An empty optional compares unequal to any text, so a missing type falls through to nullopt
  // without a separate test.
  if (type == QLatin1String("checking")) return QStringLiteral("Checking");
  if (type == QLatin1String("savings")) return QStringLiteral("Savings");
  if (type == QLatin1String("money_market")) return QStringLiteral("Money Market");
  if (type == QLatin1String("other")) return QStringLiteral("Other");
  return std::nullopt;
}

}  // namespace cw
