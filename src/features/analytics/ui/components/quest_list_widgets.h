#pragma once

#include <QWidget>

#include "core/database/tables/quest_state_table.h"

namespace cw {

// A checklist line of the journey view: check and title, no tap.
class QuestRow : public QWidget {
  Q_OBJECT
 public:
  explicit QuestRow(const QuestStateData& quest, QWidget* parent = nullptr);
  const QString& questId() const { return questId_; }

 private:
  QString questId_;
};

}  // namespace cw
