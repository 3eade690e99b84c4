/*
 * Builds one read-only checklist line from a quest's stored state, sharing the check and title
 * styling with the quest views and keeping the quest's id for lookup.
 */
#include "features/analytics/ui/components/quest_list_widgets.h"

#include <QHBoxLayout>

#include "features/analytics/quests_progress.h"
#include "features/quests/ui/quest_widgets.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

QuestRow::QuestRow(const QuestStateData& quest, QWidget* parent) : QWidget(parent), questId_(quest.questId) {
  setObjectName(QStringLiteral("questRow"));
  // Only the value 1 counts as done; check and title both follow this one flag.
  const bool done = quest.completed == 1;
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 6, 4, 6);
  row->setSpacing(12);
  row->addWidget(makeQuestCheck(done, 20));
  auto* title = makeWrappedLabel(questRowTitle(quest), TextRole::BodyMedium);
  title->setObjectName(QStringLiteral("questRowTitle"));
  styleQuestTitle(title, done);
  row->addWidget(title, 1);
}

}  // namespace cw
