/*
 * Finds likely paychecks among a session's incomes. Large enough incomes are grouped by payer, and
 * each group yields one candidate with a typical net and gross, a pay frequency worked out from
 * the dates, and a suggested deposit account. The candidates refer to incomes by their position in
 * mergedActions, so they hold only while that list keeps its order.
 */
#include "features/ai/finance_builder/data/paycheck_candidates.h"

#include <QHash>
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "features/ai/data/action_plan_dates.h"
#include "features/ai/data/action_plan_models_transactions.h"

namespace cw {

namespace {

constexpr double kMinPaycheckNet = 1000.0;
constexpr qint64 kPayGapMsPerDay = 86400000;

// The element at count / 2 of the sorted values: the upper middle for an
// even count.
double paycheckUpperMedian(std::vector<double> values) {
  // The list must not be empty, since element 0 would then be read. Four values 1000, 1200, 1400
  // and 1600 give index 2, so 1400.
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct PaycheckPayerGroup {
  QString source;
  std::vector<int> indices;
  std::vector<std::shared_ptr<AddIncomeAction>> actions;
};

// The bank account the group's pay went into: the first account hint against
// the discovered bank names, else the discovered primary bank account.
const DiscoveredAccount* paycheckDepositAccount(const PaycheckPayerGroup& group, const BuilderSession& session) {
  std::optional<QString> hint;
  for (const auto& a : group.actions) {
    if (a->accountHint && !a->accountHint->isEmpty()) {
      hint = a->accountHint->toLower();
      break;
    }
  }
  if (hint) {
    for (const DiscoveredAccount& d : session.discoveredAccounts) {
      if (d.accountType != QLatin1String("bank")) continue;
      const QString name = d.suggestedName.toLower();
      if (name == *hint || name.contains(*hint) || hint->contains(name)) return &d;
    }
  }
  for (const DiscoveredAccount& d : session.discoveredAccounts)
    if (d.accountType == QLatin1String("bank") && d.isPrimary) return &d;
  return nullptr;
}

}  // namespace

// Averages the gaps between neighbouring dates. Sorting as text gives date order for year-first
// dates: 2024-01-05, 2024-01-19 and 2024-02-02 have gaps of 14 and 14 days, so the answer is
// "biweekly".
QString _detectFrequency(const QStringList& dates) {
  if (dates.size() < 2) return QStringLiteral("irregular");
  QStringList sorted = dates;
  std::sort(sorted.begin(), sorted.end());
  qint64 sum = 0;
  int gaps = 0;
  for (qsizetype i = 0; i + 1 < sorted.size(); ++i) {
    const std::optional<QDateTime> a = parseActionDate(sorted[i]);
    const std::optional<QDateTime> b = parseActionDate(sorted[i + 1]);
    // With three dates and the middle one unreadable, both gaps are dropped and the answer is
    // "irregular".
    if (!a || !b) continue;
    // Whole days, the part day dropped (a daylight-saving hour shortens a day).
    sum += std::llabs(a->msecsTo(*b) / kPayGapMsPerDay);
    ++gaps;
  }
  if (gaps == 0) return QStringLiteral("irregular");
  const double average = double(sum) / gaps;
  // The bands leave holes between them: an average of 10 days is "irregular". Two deposits on one
  // day add a gap of 0 and pull the average down.
  if (average >= 6 && average <= 8) return QStringLiteral("weekly");
  if (average >= 12 && average <= 16) return QStringLiteral("biweekly");
  if (average >= 27 && average <= 32) return QStringLiteral("monthly");
  return QStringLiteral("irregular");
}

std::vector<PaycheckCandidate> buildPaycheckCandidates(const BuilderSession& session) {
  std::vector<PaycheckPayerGroup> groups;
  // Holds positions in groups, not pointers, because push_back may move the elements.
  QHash<QString, size_t> bySource;
  for (int i = 0; i < int(session.mergedActions.size()); ++i) {
    const auto income = actionAs<AddIncomeAction>(session.mergedActions[i]);
    // The threshold applies to each income by itself, not to a payer's total. The negated
    // comparison also drops an amount that is not a number.
    if (!income || !(income->amountNet >= kMinPaycheckNet)) continue;
    const QString source = income->source.trimmed();
    if (source.isEmpty()) continue;
    // Payers are matched by exact trimmed text, so names that differ only in case make separate
    // candidates.
    auto it = bySource.find(source);
    if (it == bySource.end()) {
      it = bySource.insert(source, groups.size());
      groups.push_back({source, {}, {}});
    }
    groups[*it].indices.push_back(i);
    groups[*it].actions.push_back(income);
  }

  std::vector<PaycheckCandidate> out;
  for (const PaycheckPayerGroup& g : groups) {
    std::vector<double> nets;
    std::vector<double> grosses;
    QStringList dates;
    for (const auto& a : g.actions) {
      nets.push_back(a->amountNet);
      if (a->amountGross) grosses.push_back(*a->amountGross);
      dates << a->date;
    }
    PaycheckCandidate c;
    c.id = newSessionRecordId();
    c.source = g.source;
    c.actionIndices = g.indices;
    c.typicalNet = paycheckUpperMedian(nets);
    // The median runs over just the incomes that state a gross, and typicalGross is left unset
    // when none does.
    if (!grosses.empty()) c.typicalGross = paycheckUpperMedian(grosses);
    c.occurrenceCount = int(g.actions.size());
    c.detectedFrequency = _detectFrequency(dates);
    c.isPaycheck = false;
    c.createPreset = true;
    c.presetName = g.source + QStringLiteral(" Paycheck");
    c.incomeType = QStringLiteral("salary");
    // The whole typical net goes to a single account; without a matching or primary bank account
    // the candidate has no splits.
    if (const DiscoveredAccount* d = paycheckDepositAccount(g, session)) c.splits.push_back(AiSplit{d->discoveryId, c.typicalNet});
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace cw
