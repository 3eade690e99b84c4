#pragma once

#include <QWidget>
#include <functional>

#include "core/database/tables/categories_table.h"

class QCheckBox;
class QLabel;

namespace cw {

// The 24-pixel dot of a category's colour; an unreadable or missing colour
// shows in the outline colour.
QLabel* makeCategoryDot(const Category& category);
QColor categoryDotColor(const Category& category);

// A built-in category with its switch. Turning the switch only reports the
// new value; the step decides what `enabled` is.
class CategoryToggleTile : public QWidget {
  Q_OBJECT
 public:
  CategoryToggleTile(const Category& category, bool enabled, std::function<void(bool)> onChanged,
                     QWidget* parent = nullptr);
  QCheckBox* toggle() const { return switch_; }
  QString categoryId() const { return id_; }
  bool isOn() const { return on_; }
  // The value the step decided.
  void setOn(bool on);

 private:
  QString id_;
  bool on_;
  QCheckBox* switch_;
};

// A category the user added, ending in a check mark; it has no action.
class CustomCategoryTile : public QWidget {
  Q_OBJECT
 public:
  explicit CustomCategoryTile(const Category& category, QWidget* parent = nullptr);
};

}  // namespace cw
