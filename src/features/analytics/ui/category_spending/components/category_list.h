#pragma once

#include <QWidget>
#include <functional>

class QLineEdit;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace cw {

class CategorySpendingProvider;
struct CategorySpend;

// The searchable, sortable category list in three groups: with spending,
// without spending and hidden from pickers. The search field and the open
// flags of the two lower groups live with the list; the query and the sort
// live in the provider, so a list made anew shows the search still in force.
class CategoryList : public QWidget {
  Q_OBJECT
 public:
  CategoryList(CategorySpendingProvider& provider, std::function<void(const CategorySpend&)> onSelect,
               QWidget* parent = nullptr);

  QLineEdit* searchField() const { return search_; }
  QPushButton* sortChip() const { return sortChip_; }
  bool zeroOpen() const { return zeroOpen_; }
  bool hiddenOpen() const { return hiddenOpen_; }
  // The sort menu (open until a choice or a press outside).
  QMenu* openSortMenu();
  void rebuild();

 private:
  CategorySpendingProvider& provider_;
  std::function<void(const CategorySpend&)> onSelect_;
  QLineEdit* search_ = nullptr;
  QPushButton* sortChip_ = nullptr;
  QVBoxLayout* rowsLayout_ = nullptr;
  QWidget* rows_ = nullptr;
  bool zeroOpen_ = false;
  bool hiddenOpen_ = false;
};

}  // namespace cw
