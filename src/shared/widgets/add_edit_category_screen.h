#pragma once

#include <QWidget>
#include <optional>

#include "core/database/tables/categories_table.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace cw {

class BusySpinner;
class SwatchRow;

// Budget groups the form offers, in order (none is "Not classified").
struct BudgetGroupChoice {
  std::optional<QString> value;
  QString name;
  QString explanation;
  QString listLine;  // empty: no line in the list
};
const std::vector<BudgetGroupChoice>& budgetGroupChoices();
// The list's line for a stored group, or "" for none and other values.
QString budgetGroupListLine(const std::optional<QString>& group);

const QStringList& categoryPalette();

// Checks a typed name: nullopt when it may be saved.
std::optional<QString> categoryNameError(const QString& name);

// Adds a category (none given) or edits the given one. Closes its frame
// with the new id after adding, without a result after editing.
class AddEditCategoryScreen : public QWidget {
  Q_OBJECT
 public:
  AddEditCategoryScreen(std::optional<Category> category, bool asDialog, QWidget* parent = nullptr);

  std::optional<QString> currentGroup() const { return group_; }
  bool isSaving() const { return saving_; }
  void save();

 private:
  void rebuildGroups();
  void setSaving(bool saving);
  void closeWith(const QVariant& result);

  std::optional<Category> category_;
  QLineEdit* name_ = nullptr;
  QLabel* nameError_ = nullptr;
  SwatchRow* swatches_ = nullptr;
  QVBoxLayout* groups_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  BusySpinner* spinner_ = nullptr;
  std::optional<QString> group_;
  bool saving_ = false;
};

}  // namespace cw
