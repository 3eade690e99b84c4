/*
 * Supplies the texts and data conversions of the paycheck review, free of widgets. A detected
 * candidate is turned into the template editor's input together with the session's accounts, and
 * the editor's result is written back through the provider's setters under the candidate's id.
 */
#include "features/ai/finance_builder/components/paycheck_review_step/paycheck_review_logic.h"

#include "features/ai/finance_builder/finance_builder_provider.h"
#include "core/utils/currency_formatter.h"

namespace cw {

// The first string is the value stored in a candidate's income type and the second is what the
// user reads. The list is built on the first call and shared afterwards, so the reference stays
// valid.
const ChoiceList& reviewIncomeTypes() {
  static const ChoiceList k = {{QStringLiteral("salary"), QStringLiteral("Salary / W-2")},
                               {QStringLiteral("gig"), QStringLiteral("Gig / Freelance")},
                               {QStringLiteral("retirement"), QStringLiteral("Pension / Retirement")},
                               {QStringLiteral("seasonal"), QStringLiteral("Seasonal")},
                               {QStringLiteral("other"), QStringLiteral("Other")}};
  return k;
}

QString paycheckReviewHeading(int candidateCount) {
  // 1 gives "1 income source" and 3 gives "3 income sources"; 0 also takes the plural.
  return QStringLiteral("We found %1 income source%2 with large amounts ($1,000+) that may be paychecks.")
      .arg(candidateCount)
      .arg(candidateCount == 1 ? QString() : QStringLiteral("s"));
}

QString frequencyLabel(const QString& frequency) {
  const ChoiceList& all = payFrequencies();
  // Stops before the last entry because that one is the fallback for an unknown or empty
  // frequency. Writing i + 1 < size avoids an unsigned wrap, but the list must still have an entry
  // for back().
  for (size_t i = 0; i + 1 < all.size(); ++i)
    if (all[i].first == frequency) return all[i].second;
  return all.back().second;
}

QString paycheckSummaryLine(const PaycheckCandidate& candidate) {
  const QString dot = QStringLiteral("  \u00B7  ");
  return QString::number(candidate.occurrenceCount) + QStringLiteral(" occurrence") +
         (candidate.occurrenceCount == 1 ? QString() : QStringLiteral("s")) + dot + QStringLiteral("avg ") +
         formatCurrency(candidate.typicalNet) + dot + frequencyLabel(candidate.detectedFrequency);
}

PaycheckTemplateInput paycheckTemplateInput(const PaycheckCandidate& candidate, const BuilderSession* session) {
  PaycheckTemplateInput in;
  in.source = candidate.source;
  in.net = candidate.typicalNet;
  in.gross = candidate.typicalGross;
  in.incomeType = candidate.incomeType;
  in.frequency = candidate.detectedFrequency;
  in.invContribs = candidate.invContribs;
  in.deductions = candidate.deductions;
  in.splits = candidate.splits;
  // Without a session both account lists stay empty. Accounts of other types, such as loans, are
  // left out, and the rest keep the session's order.
  if (session)
    for (const DiscoveredAccount& a : session->discoveredAccounts) {
      if (a.accountType == QLatin1String("investment")) in.investmentAccounts.push_back(a);
      else if (a.accountType == QLatin1String("bank")) in.bankAccounts.push_back(a);
    }
  return in;
}

void applyPaycheckTemplateResult(FinanceBuilderProvider& provider, const QString& candidateId,
                                 const PaycheckTemplateResult& result) {
  if (result.source) provider.setPaycheckSource(candidateId, *result.source);
  provider.setPaycheckNet(candidateId, result.net);
  provider.setPaycheckGross(candidateId, result.gross);
  provider.setPaycheckIncomeType(candidateId, result.incomeType);
  provider.setPaycheckFrequency(candidateId, result.frequency);
  // An absent list is passed on as an empty one, so the setter replaces the candidate's old rows
  // instead of keeping them.
  provider.setPaycheckInvContribs(candidateId, result.invContribs.value_or(std::vector<AiInvContrib>{}));
  provider.setPaycheckDeductions(candidateId, result.deductions.value_or(std::vector<AiDeduction>{}));
  provider.setPaycheckSplits(candidateId, result.splits.value_or(std::vector<AiSplit>{}));
}

}  // namespace cw
