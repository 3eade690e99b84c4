#pragma once

#include <QWidget>
#include <optional>

#include "features/goals/goal_form_logic.h"

class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace cw {

class ChipOptionPicker;
class DecoratedField;
class FormSubmitButton;
class GoalAccountFields;
class ModalOverlay;
class NotesEdit;

// Creates a savings goal or edits one: name, category, target, date, the
// account it saves into with how that account shares its money, and notes.
class AddEditGoalScreen : public QWidget {
  Q_OBJECT
 public:
  AddEditGoalScreen(std::optional<QString> goalId, bool asDialog, QWidget* parent = nullptr);

  QString title() const;
  const GoalFormState& state() const { return state_; }
  const GoalFormData& data() const { return data_; }
  GoalAccountFields* accountFields() const { return accountFields_; }
  ChipOptionPicker* categoryPicker() const { return category_; }
  ModalOverlay* openDatePicker();
  void save();

 private:
  // The field checks, their messages shown; true when all pass.
  bool checkFields();
  QWidget* buildFields();
  void rebuildCategory();
  void rebuildAccountFields();
  void refreshDate();

  std::optional<QString> goalId_;
  GoalFormData data_;
  GoalFormState state_;

  QLineEdit* name_ = nullptr;
  DecoratedField* nameBox_ = nullptr;
  QLineEdit* target_ = nullptr;
  DecoratedField* targetBox_ = nullptr;
  QVBoxLayout* categorySlot_ = nullptr;
  ChipOptionPicker* category_ = nullptr;
  QPushButton* date_ = nullptr;
  QToolButton* clearDate_ = nullptr;
  QVBoxLayout* accountSlot_ = nullptr;
  GoalAccountFields* accountFields_ = nullptr;
  NotesEdit* notes_ = nullptr;
  FormSubmitButton* submit_ = nullptr;
};

}  // namespace cw
