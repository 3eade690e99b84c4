#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "shared/widgets/card_frame.h"
#include "shared/widgets/material_icons.h"

class QLineEdit;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace cw {

class CategorySpendingProvider;
struct CategorySpend;

// A group's heading: TITLE IN CAPITALS and a trailing text, an arrow before
// the title when the group opens and closes. Painted whole, laid out as its
// arrow and two labels were.
class CategoryGroupHeader : public CardFrame {
  Q_OBJECT
 public:
  CategoryGroupHeader(const QString& title, const QString& trailing, std::optional<bool> open);
  QString title() const { return title_; }  // in capitals
  QString trailing() const { return trailing_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  static constexpr int kIcon = 16;
  static constexpr int kSpacing = 4;
  static constexpr QMargins kMargins{4, 10, 4, 4};
  QSize textSize(const QString& text) const;

  QString title_, trailing_;
  QFont font_;
  std::optional<MaterialIcon> glyph_;
};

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
