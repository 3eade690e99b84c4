/*
 * Checks the logic behind two quest views: buildQuestGroups, which sorts quest rows into titled
 * groups, and QuestsProgressData::from, which splits rows by type and works out overall progress.
 * One shared set of rows feeds both, so their different rules for hidden rows can be compared: the
 * same 15 rows give eight groups in one and a total of 10 in the other. The remaining tests pin
 * the lookups that turn a quest or track id into a route, label, title or share text. Editing the
 * shared rows changes what both of those tests must expect.
 */
#include <gtest/gtest.h>

#include "features/analytics/quests_progress.h"
#include "features/quests/quest_groups.h"

namespace cw::test {
namespace {

// Track and order default to empty, so a call with four arguments gives a row whose track fields
// are unset, even when its type is "track".
QuestStateData row(const QString& id, const QString& type, int visible, int completed,
                   std::optional<QString> track = {}, std::optional<qint64> order = {}) {
  QuestStateData r;
  r.questId = id;
  r.questType = type;
  r.isVisible = visible;
  r.completed = completed;
  r.questTrack = std::move(track);
  r.trackOrder = order;
  return r;
}

// Keeps the order of the groups, so a single list comparison checks order, membership and the
// absence of extras together.
QStringList titles(const std::vector<QuestGroupData>& groups) {
  QStringList out;
  for (const QuestGroupData& g : groups) out << g.title;
  return out;
}

QStringList questIds(const std::vector<QuestStateData>& rows) {
  QStringList out;
  for (const QuestStateData& r : rows) out << r.questId;
  return out;
}

// Rows as the live query orders them: shown first, then by type, done first.
std::vector<QuestStateData> fixture() {
  // Ten rows are shown and five hidden; three of the shown ones are done. Both the starter and the
  // builder rows stand in reverse of their expected order, so a correct result cannot come from
  // merely keeping the input order.
  return {
      row("base_add_bank", "base", 1, 1),
      row("base_set_pin", "base", 1, 0),
      row("cc_log_first_charge", "conditional", 1, 0),
      row("goal_first_transfer", "conditional", 1, 1),
      row("invest_first_snapshot", "conditional", 1, 0),
      row("ai_ask_payoff", "conditional", 1, 0),
      row("track_starter_goal", "track", 1, 0, QStringLiteral("starter"), 3),
      row("track_starter_expense", "track", 1, 1, QStringLiteral("starter"), 1),
      row("track_fire_fi", "track", 1, 0, QStringLiteral("fire"), 5),
      row("weekly_review_cc", "weekly", 1, 0),
      row("base_log_income", "base", 0, 0),  // switched off: still listed
      row("track_builder_sub", "track", 0, 0, QStringLiteral("builder"), std::nullopt),
      row("track_builder_7days", "track", 0, 1, QStringLiteral("builder"), 1),
      row("cc_reconcile_payment", "conditional", 0, 1),  // done while hidden: not listed
      row("loan_first_payment", "conditional", 0, 0),
  };
}

TEST(QuestGroupsTest, GroupsFollowTheirOrderAndLeaveOutEmptyOnes) {
  const auto groups = buildQuestGroups(fixture());
  // No loans group appears, because the only loan row is hidden. The builder group does appear
  // although both of its quests are hidden: track rows are kept whatever their visibility.
  EXPECT_EQ(titles(groups), (QStringList{"Getting Started", "Starter -- Getting on Your Feet",
                                         "Builder -- Forming Good Habits", "Credit Cards", "Investments",
                                         "Savings Goals", "Weekly Tasks", "AI Recommendations"}));
  EXPECT_EQ(questIds(groups[0].quests), (QStringList{"base_add_bank", "base_set_pin", "base_log_income"}));
  // Sorted by trackOrder: the expense quest has 1 and the goal quest 3, though the goal quest
  // comes first in the input.
  EXPECT_EQ(questIds(groups[1].quests), (QStringList{"track_starter_expense", "track_starter_goal"}));
  // A missing order counts as 99.
  EXPECT_EQ(questIds(groups[2].quests), (QStringList{"track_builder_7days", "track_builder_sub"}));
  EXPECT_EQ(questIds(groups[3].quests), (QStringList{"cc_log_first_charge"}));
  // The shown fire row must land in no group. Rows without a track also differ from "fire", so
  // they pass this check.
  for (const QuestGroupData& g : groups)
    for (const QuestStateData& q : g.quests) EXPECT_NE(q.questTrack, std::optional<QString>("fire"));
  EXPECT_TRUE(buildQuestGroups({}).empty());
}

TEST(QuestGroupsTest, OnlyQuestsWithAPlainScreenHaveARoute) {
  // A null route means the quest has no screen to open. Quests may share a screen, as
  // weekly_review_cc and cc_reconcile_payment do despite their different prefixes.
  const std::pair<const char*, std::optional<QString>> cases[] = {
      {"cc_reconcile_payment", QStringLiteral("/cc-charges")},
      {"weekly_review_cc", QStringLiteral("/cc-charges")},
      {"invest_first_snapshot", QStringLiteral("/investments")},
      {"loan_first_payment", QStringLiteral("/loans")},
      {"loan_payoff_calc", QStringLiteral("/loans")},
      {"goal_first_transfer", QStringLiteral("/savings")},
      {"base_set_pin", std::nullopt},
      {"ai_ask_spending", std::nullopt},
      {"ai_ask_payoff", std::nullopt},
      {"track_starter_expense", std::nullopt},
      {"base_log_expense", std::nullopt},  // a form, not a route
  };
  for (const auto& [id, route] : cases) EXPECT_EQ(routeForQuest(QString::fromLatin1(id)), route) << id;
}

TEST(QuestGroupsTest, LabelsComeFromTheCatalogueOrTheId) {
  // Visibility and completion play no part in these lookups. The track field is unset in the
  // second row, so its label has to come from the id. An id with no entry is returned as it
  // stands, never as a blank label.
  EXPECT_EQ(questListLabel(row("ai_ask_spending", "conditional", 1, 0)), "Ask the AI about your spending this month");
  EXPECT_EQ(questListLabel(row("track_fire_fi", "track", 1, 0)), "Achieve Financial Independence");
  EXPECT_EQ(questListLabel(row("custom_quest", "conditional", 1, 0)), "custom_quest");
}

TEST(QuestsProgressTest, PartitionCountsOnlyShownRowsOverallButEveryTrackRow) {
  const QuestsProgressData d = QuestsProgressData::from(fixture());
  EXPECT_EQ(questIds(d.base), (QStringList{"base_add_bank", "base_set_pin", "base_log_income"}));
  EXPECT_EQ(questIds(d.weekly), (QStringList{"weekly_review_cc"}));
  // The two hidden conditional rows are dropped here, while the hidden base row above is kept.
  EXPECT_EQ(questIds(d.conditional),
            (QStringList{"cc_log_first_charge", "goal_first_transfer", "invest_first_snapshot", "ai_ask_payoff"}));
  // Three shown rows plus the two hidden builder rows.
  EXPECT_EQ(d.track.size(), 5u);
  EXPECT_EQ(d.total, 10);
  // Hidden rows count on neither side: track_builder_7days and cc_reconcile_payment are done but
  // add nothing, which leaves 3 of 10.
  EXPECT_EQ(d.done, 3);
  EXPECT_DOUBLE_EQ(d.fraction, 0.3);
  // Starter and builder each have one of two quests done and fire has none, so no track qualifies.
  EXPECT_TRUE(d.completedTracks.isEmpty());
  // With no rows the total is zero; a plain 0/0 would give NaN, which fails this comparison.
  EXPECT_EQ(QuestsProgressData::from({}).fraction, 0.0);
}

TEST(QuestsProgressTest, ATrackIsCompleteOnlyWithRowsAllDone) {
  std::vector<QuestStateData> rows;
  for (int i = 1; i <= 5; ++i) {
    // Starter has all five quests done with number 2 hidden; manager has all five shown with
    // number 5 still open.
    rows.push_back(row(QStringLiteral("s%1").arg(i), "track", i == 2 ? 0 : 1, 1, QStringLiteral("starter"), i));
    rows.push_back(row(QStringLiteral("m%1").arg(i), "track", 1, i < 5, QStringLiteral("manager"), i));
  }
  const QuestsProgressData d = QuestsProgressData::from(rows);
  // The switched-off starter quest still counts for its track; builder has no rows.
  EXPECT_EQ(d.completedTracks, QStringList{"starter"});
  // Four shown starter rows plus five manager rows make 9; four done in each make 8.
  EXPECT_EQ(d.total, 9);
  EXPECT_EQ(d.done, 8);
}

TEST(QuestsProgressTest, ShareTextsEndWithTheWebAddressDirectly) {
  const QString web = QStringLiteral("https://example.test/app");
  EXPECT_EQ(questShareText("starter", web),
            "I just completed the Starter level on Coinwren by QuillmereLabs! I've logged my first expenses, set up a "
            "savings goal, and started budgeting. Think you can take control of your money too? Check out the app: "
            "https://example.test/app");
  // The builder text is the exception among the five known tracks: it leaves out the maker's name
  // that the others carry.
  EXPECT_FALSE(questShareText("builder", web).contains("QuillmereLabs"));
  for (const char* id : {"starter", "manager", "wealth_builder", "fire"})
    EXPECT_TRUE(questShareText(id, web).contains("QuillmereLabs")) << id;
  EXPECT_TRUE(questShareText("fire", web).endsWith("See if you can get there too: https://example.test/app"));
  // An unknown track id falls back to a generic sentence with the id inserted as it is.
  EXPECT_EQ(questShareText("moon", web), "I completed the moon level on Coinwren! https://example.test/app");
}

TEST(QuestsProgressTest, RowTitlesUseTheTrackTitleElseTheLabel) {
  // The row title is shorter than the list label for the same quest, which ends in "this month";
  // the two texts must be changed separately.
  EXPECT_EQ(questRowTitle(row("ai_ask_spending", "conditional", 1, 0)), "Ask the AI about your spending");
  EXPECT_EQ(questRowTitle(row("ai_ask_payoff", "conditional", 1, 0)), "Ask the AI for a debt payoff recommendation");
  EXPECT_EQ(questRowTitle(row("track_builder_30days", "track", 1, 0)), "30 Days of Tracking");
  EXPECT_EQ(questRowTitle(row("mystery", "base", 1, 0)), "mystery");
}

}  // namespace
}  // namespace cw::test
