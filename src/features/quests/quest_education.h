#pragma once

#include <QString>
#include <optional>

namespace cw {

// The teaching pair of a track quest.
struct QuestInfo {
  QString title;
  QString explanation;
  bool operator==(const QuestInfo&) const = default;
};

// The title and explanation of a track quest; any other id gets the
// default pair ("Quest" and a general line).
const QuestInfo& questInfo(const QString& questId);
const QuestInfo& defaultQuestInfo();

// What the quest lists show for a base, conditional or weekly quest; none
// for other ids (track quests take their questInfo title).
std::optional<QString> questLabel(const QString& questId);

// Quest types and tracks as stored.
inline const QString kQuestTypeBase = QStringLiteral("base");
inline const QString kQuestTypeConditional = QStringLiteral("conditional");
inline const QString kQuestTypeWeekly = QStringLiteral("weekly");
inline const QString kQuestTypeTrack = QStringLiteral("track");

}  // namespace cw
