#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/savings_goal_categories_dao.h"

class QVBoxLayout;

namespace cw {

class ModalOverlay;

// Lists the goal categories: add one, rename and recolour the user's own,
// recolour the mandatory ones, and delete the user's own that no goal uses.
class ManageGoalCategoriesScreen : public QWidget {
  Q_OBJECT
 public:
  explicit ManageGoalCategoriesScreen(bool asDialog, QWidget* parent = nullptr);

  const std::vector<SavingsGoalCategory>& categories() const { return categories_; }
  // The edit sheet for a new category (none) or an existing one.
  ModalOverlay* openEditSheet(const std::optional<SavingsGoalCategory>& category);
  ModalOverlay* openColorDialog(const SavingsGoalCategory& category);
  ModalOverlay* confirmDelete(const SavingsGoalCategory& category);

 private:
  void render();
  void saveSheet(const std::optional<SavingsGoalCategory>& category, const QString& name, const QString& color);
  void remove(const SavingsGoalCategory& category);

  std::optional<SavingsGoalCategoriesDao> dao_;
  Subscription watch_;
  std::vector<SavingsGoalCategory> categories_;
  QVBoxLayout* list_ = nullptr;
};

}  // namespace cw
