#pragma once

#include <QWidget>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/tables/tags_table.h"

class QVBoxLayout;

namespace cw {

class ModalOverlay;

// Expense tags (scope "expense" or "all") and income tags, added, renamed,
// recoloured and deleted; follows the live tag list.
class TagsManagementScreen : public QWidget {
  Q_OBJECT
 public:
  explicit TagsManagementScreen(QWidget* parent = nullptr);
  ModalOverlay* addTag(const QString& scope);
  ModalOverlay* editTag(const Tag& tag);
  ModalOverlay* deleteTag(const Tag& tag);

 private:
  void render(const std::vector<Tag>& tags);

  QVBoxLayout* body_ = nullptr;
  Subscription watch_;
};

void registerTagsManagementScreen();

}  // namespace cw
