#pragma once

#include <QComboBox>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "features/accounts/budget_logic.h"

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace cw {

class DecoratedField;
class SegmentedButton;

// A captioned drop-down over whole-number values.
class BudgetDropdownField : public QWidget {
  Q_OBJECT
 public:
  BudgetDropdownField(const QString& label, int value, const std::vector<int>& items,
                      const std::function<QString(int)>& itemLabel, std::function<void(std::optional<int>)> onChanged,
                      QWidget* parent = nullptr);
  QComboBox* combo() const { return combo_; }

 private:
  QComboBox* combo_;
};

// "Set Budget" / "Edit Budget" of one category: name, limit, period and
// when the period resets. Finishes its overlay with the budget to store.
class BudgetEditDialog : public QWidget {
  Q_OBJECT
 public:
  explicit BudgetEditDialog(BudgetEditorInput input, QWidget* parent = nullptr);
  QString title() const;
  BudgetEditorState state() const;
  void setPeriod(const QString& period);
  void setResetType(const QString& resetType);
  void setNth(int nth);
  void setWeekday(int weekday);
  void applyRecommended();
  void save();
  void clear();
  QLineEdit* limitField() const { return limit_; }
  QLineEdit* dayField() const { return day_; }
  QString limitError() const;

 private:
  void rebuildResetControls();
  bool checkLimit();
  void finishWith(const CategoryBudget& budget);

  BudgetEditorInput input_;
  BudgetEditorState state_;
  QLineEdit* label_ = nullptr;
  QLineEdit* limit_ = nullptr;
  DecoratedField* limitField_ = nullptr;
  SegmentedButton* period_ = nullptr;
  QVBoxLayout* resetHolder_ = nullptr;
  QLineEdit* day_ = nullptr;
};

// Opens the editor; onResult gets the budget to store (none when cancelled).
void showBudgetEditDialog(QWidget* context, BudgetEditorInput input,
                          std::function<void(std::optional<CategoryBudget>)> onResult);

// "Budget Group": Needs, Wants, Savings or not classified. Finishes with
// the chosen group ("" for none).
class BudgetGroupPickerDialog : public QWidget {
  Q_OBJECT
 public:
  explicit BudgetGroupPickerDialog(std::optional<QString> currentGroup, QWidget* parent = nullptr);
  void choose(const std::optional<QString>& group);
  const std::optional<QString>& selected() const { return selected_; }
  void save();

 private:
  std::optional<QString> selected_;
};

// onResult runs only after Save, with the group (none clears it).
void showBudgetGroupPicker(QWidget* context, std::optional<QString> currentGroup,
                           std::function<void(std::optional<QString>)> onResult);

}  // namespace cw
