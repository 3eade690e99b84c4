/*
 * Filters one flat list of quest rows into the titled groups of the list, and answers two lookups
 * by quest: its route and its label. Each group scans the same rows again and copies its matches,
 * so the caller's list stays unchanged. Track groups are sorted by their stored order, while the
 * others keep the order of the input.
 */
#include "features/quests/quest_groups.h"

#include <algorithm>

#include "features/quests/quest_education.h"

namespace cw {

std::vector<QuestStateData> trackRows(const std::vector<QuestStateData>& rows, const QString& track) {
  std::vector<QuestStateData> out;
  for (const QuestStateData& r : rows)
    if (r.questType == kQuestTypeTrack && r.questTrack == track) out.push_back(r);
  // The sort is stable, so equal orders keep their input order. Orders 2, none, 1 come out as 1,
  // 2, none; a stored order of 120 would land after the missing one.
  std::stable_sort(out.begin(), out.end(), [](const QuestStateData& a, const QuestStateData& b) {
    return a.trackOrder.value_or(99) < b.trackOrder.value_or(99);
  });
  return out;
}

std::vector<QuestGroupData> buildQuestGroups(const std::vector<QuestStateData>& rows) {
  std::vector<QuestGroupData> groups;
  // Groups appear in the order of the add calls below.
  auto add = [&groups](const QString& title, std::vector<QuestStateData> quests) {
    if (!quests.empty()) groups.push_back({title, std::move(quests)});
  };
  auto where = [&rows](auto&& keep) {
    std::vector<QuestStateData> out;
    for (const QuestStateData& r : rows)
      if (keep(r)) out.push_back(r);
    return out;
  };
  auto shownConditional = [&where](const char* prefix) {
    return where([prefix](const QuestStateData& r) {
      // A conditional row whose id has none of the prefixes passed below lands in no group, even
      // while visible.
      return r.questType == kQuestTypeConditional && r.isVisible == 1 && r.questId.startsWith(QLatin1String(prefix));
    });
  };
  add(QStringLiteral("Getting Started"), where([](const QuestStateData& r) { return r.questType == kQuestTypeBase; }));
  add(QStringLiteral("Starter -- Getting on Your Feet"), trackRows(rows, QStringLiteral("starter")));
  add(QStringLiteral("Builder -- Forming Good Habits"), trackRows(rows, QStringLiteral("builder")));
  add(QStringLiteral("Manager -- Taking Control"), trackRows(rows, QStringLiteral("manager")));
  add(QStringLiteral("Wealth Builder -- Long-Term Thinking"), trackRows(rows, QStringLiteral("wealth_builder")));
  add(QStringLiteral("Credit Cards"), shownConditional("cc_"));
  add(QStringLiteral("Investments"), shownConditional("invest_"));
  add(QStringLiteral("Loans"), shownConditional("loan_"));
  add(QStringLiteral("Savings Goals"), shownConditional("goal_"));
  add(QStringLiteral("Weekly Tasks"),
      where([](const QuestStateData& r) { return r.questType == kQuestTypeWeekly && r.isVisible == 1; }));
  add(QStringLiteral("AI Recommendations"), shownConditional("ai_"));
  return groups;
}

std::optional<QString> routeForQuest(const QString& questId) {
  // Ids are matched whole, so cc_log_first_charge gets no route despite its cc_ prefix.
  if (questId == u"cc_reconcile_payment" || questId == u"weekly_review_cc") return QStringLiteral("/cc-charges");
  if (questId == u"invest_first_snapshot") return QStringLiteral("/investments");
  if (questId == u"loan_first_payment" || questId == u"loan_payoff_calc") return QStringLiteral("/loans");
  if (questId == u"goal_first_transfer") return QStringLiteral("/savings");
  return std::nullopt;
}

QString questListLabel(const QuestStateData& row) {
  // An unknown track id shows the default title "Quest", never the raw id.
  if (row.questType == kQuestTypeTrack) return questInfo(row.questId).title;
  return questLabel(row.questId).value_or(row.questId);
}

}  // namespace cw
