/*
 * Keeps the fixed table of quest tracks and turns stored quest rows into the lists, counts and
 * texts of the journey view. The table's order decides the order of completed tracks, and its
 * labels back up the share text when a track has no sentence of its own. Splitting the rows takes
 * one pass over them, followed by one pass over the table. Nothing but the table outlives a call;
 * it is built on first use and handed out by reference.
 */
#include "features/analytics/quests_progress.h"

#include <algorithm>

#include "features/quests/quest_education.h"
#include "features/quests/quest_groups.h"

namespace cw {

const std::vector<QuestTrackInfo>& questTracks() {
  static const std::vector<QuestTrackInfo> tracks = {
      {QStringLiteral("starter"), QStringLiteral("Starter"), QStringLiteral("Getting on Your Feet"), 1, 0xFF42A5F5},
      {QStringLiteral("builder"), QStringLiteral("Builder"), QStringLiteral("Forming Good Habits"), 2, 0xFF66BB6A},
      {QStringLiteral("manager"), QStringLiteral("Manager"), QStringLiteral("Taking Control"), 3, 0xFFFF7043},
      {QStringLiteral("wealth_builder"), QStringLiteral("Wealth Builder"), QStringLiteral("Long-Term Thinking"), 4,
       0xFFAB47BC},
      {QStringLiteral("fire"), QStringLiteral("Financial Independence"), QStringLiteral("The Path to FIRE"), 5,
       0xFFFFB300},
  };
  return tracks;
}

// Scans the table and returns a copy, so the caller may keep it; an id outside the table gives
// nullopt, which questShareText relies on for its fallback.
std::optional<QuestTrackInfo> questTrack(const QString& trackId) {
  for (const QuestTrackInfo& t : questTracks())
    if (t.id == trackId) return t;
  return std::nullopt;
}

QString questShareText(const QString& trackId, const QString& webAddress) {
  static const std::pair<const char*, const char*> kTexts[] = {
      {"starter",
       "I just completed the Starter level on Coinwren by QuillmereLabs! I've logged my first expenses, set up a "
       "savings goal, and started budgeting. Think you can take control of your money too? Check out the app: "},
      {"builder",
       "I completed the Builder level on Coinwren! 30 days of consistent expense tracking and I hit 25% of my "
       "savings goal. Financial habits are forming -- can you keep up? Check out the app: "},
      {"manager",
       "I reached Manager level on Coinwren by QuillmereLabs! Managing debt, building an emergency fund, and "
       "investing for the future. Start your own financial journey: "},
      {"wealth_builder",
       "I reached Wealth Builder status on Coinwren by QuillmereLabs! A loan paid off, 6 months of savings, and a "
       "positive net worth. Join me on the path to financial independence: "},
      {"fire",
       "I achieved Financial Independence on Coinwren by QuillmereLabs! My investments now cover my living expenses "
       "-- I reached FIRE. See if you can get there too: "},
  };
  // Each text ends in a space, so the address can be joined on without a separator.
  for (const auto& [id, text] : kTexts)
    if (trackId == QLatin1String(id)) return QString::fromUtf8(text) + webAddress;
  const std::optional<QuestTrackInfo> track = questTrack(trackId);
  // An id outside the table stands in for its own label, so the general line still names
  // something.
  const QString label = track ? track->label : trackId;
  return QStringLiteral("I completed the ") + label + QStringLiteral(" level on ") + QStringLiteral("Coinwren") +
         QStringLiteral("! ") + webAddress;
}

QString questRowTitle(const QuestStateData& row) {
  const QuestInfo& info = questInfo(row.questId);
  // A title equal to the default entry's counts as having no title, and the row goes on to the
  // label lookup.
  if (info.title != defaultQuestInfo().title) return info.title;
  if (row.questId == u"ai_ask_spending") return QStringLiteral("Ask the AI about your spending");
  return questLabel(row.questId).value_or(row.questId);
}

QuestsProgressData QuestsProgressData::from(const std::vector<QuestStateData>& rows) {
  QuestsProgressData d;
  for (const QuestStateData& r : rows) {
    const QString type = r.questType.value_or(QString());
    if (type == kQuestTypeBase) d.base.push_back(r);
    else if (type == kQuestTypeWeekly && r.isVisible == 1) d.weekly.push_back(r);
    else if (type == kQuestTypeConditional && r.isVisible == 1) d.conditional.push_back(r);
    else if (type == kQuestTypeTrack) d.track.push_back(r);
    // Counting ignores the type: a hidden base row is listed but not counted, and a visible row of
    // an unknown type is counted but not listed.
    if (r.isVisible == 1) {
      ++d.total;
      if (r.completed == 1) ++d.done;
    }
  }
  // The cast keeps the division from truncating: 3 done of 4 gives 0.75, not 0.
  d.fraction = d.total == 0 ? 0.0 : std::clamp(double(d.done) / d.total, 0.0, 1.0);
  for (const QuestTrackInfo& t : questTracks()) {
    const std::vector<QuestStateData> quests = trackRows(rows, t.id);
    const bool allDone =
        std::all_of(quests.begin(), quests.end(), [](const QuestStateData& r) { return r.completed == 1; });
    // all_of is true for an empty range, so without the first test a track with no rows would
    // count as completed.
    if (!quests.empty() && allDone) d.completedTracks << t.id;
  }
  return d;
}

}  // namespace cw
