#pragma once

#include <QWidget>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/tables/categories_table.h"

class QVBoxLayout;

namespace cw {

class ModalOverlay;

// System categories (locked) and the user's own, which can be edited and
// archived; follows the live category list.
class CategoriesScreen : public QWidget {
  Q_OBJECT
 public:
  explicit CategoriesScreen(bool asDialog = false, QWidget* parent = nullptr);
  bool hasResult() const { return loaded_; }
  // Opens the category form (a new category for nothing); does not wait.
  void goToForm(const std::optional<Category>& category);
  ModalOverlay* confirmArchive(const Category& category);

 private:
  void render(const std::vector<Category>& categories);

  QVBoxLayout* body_ = nullptr;
  Subscription watch_;
  bool loaded_ = false;
};

void registerCategoriesScreen();

}  // namespace cw
