#pragma once

#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/tables/categories_table.h"
#include "shared/widgets/card_frame.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace cw {

class CategoryToggleTile;
class DataEntryStepFrame;
class OnboardingTextField;

// The add form of the categories step: a name, one of twelve colours, and
// Cancel / Add. The name stays until the step clears it.
class AddCategoryForm : public CardFrame {
  Q_OBJECT
 public:
  static const QStringList& palette();
  AddCategoryForm(const QString& color, std::function<void(const QString&)> onColorChanged,
                  std::function<void()> onAdd, std::function<void()> onCancel, QWidget* parent = nullptr);
  QLineEdit* nameEdit() const;
  QPushButton* addButton() const { return add_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  OnboardingTextField* name_;
  QPushButton* add_;
  QPushButton* cancel_;
};

// The categories step: built-in categories switched on or off (written on
// Continue, only where they changed) and the user's own, stored as added.
class StepCategoriesOnboardingScreen : public QWidget {
  Q_OBJECT
 public:
  explicit StepCategoriesOnboardingScreen(QWidget* parent = nullptr);

  bool loading() const { return loading_; }
  QString loadError() const;
  const QSet<QString>& hidden() const { return hidden_; }
  const std::vector<Category>& systemCategories() const { return system_; }
  const std::vector<Category>& customCategories() const { return custom_; }
  QString newColor() const { return newColor_; }
  bool addFormShown() const { return showAddForm_; }
  std::vector<CategoryToggleTile*> toggleTiles() const;
  AddCategoryForm* addForm() const { return form_; }
  DataEntryStepFrame* frame() const { return frame_; }

  void setCategoryOn(const QString& id, bool on);
  void showAddForm();
  void addCategory();
  void continuePressed();

 private:
  void load();
  void rebuild();
  void hideAddForm();

  bool loading_ = true;
  std::vector<Category> system_;
  std::vector<Category> custom_;
  QSet<QString> hidden_;
  QString newColor_ = QStringLiteral("#4A90D9");
  bool showAddForm_ = false;

  QStackedWidget* stack_;
  QLabel* loadError_;
  DataEntryStepFrame* frame_;
  QVBoxLayout* toggles_;
  QWidget* customBlock_;
  QVBoxLayout* customTiles_;
  AddCategoryForm* form_;
  QPushButton* addButton_;
};

}  // namespace cw
