#pragma once

#include <QWidget>
#include <functional>

#include "features/income/paycheck_form_state.h"
#include "features/income/ui/components/income_form_sections.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace cw {

class BusySpinner;
class FirstEntryTypePrompt;
class FormMenu;
class FormTextInput;
class QuickDateRow;
class SegmentedButton;

// Everything the paycheck form reports; the screen changes the state and
// calls refresh(). An empty addSplit disables "Split to another account".
struct IncomePeriodFormActions : IncomeSectionActions {
  std::function<void(const QString&)> promptType;  // stores the default
  std::function<void(const QString&)> menuType;    // does not
  std::function<void(const QDateTime&)> day;
  std::function<void()> pickDate;
  std::function<void(const QString&)> depositAccount;
  std::function<void(const IncomePrefill&)> sourcePicked;
  std::function<void()> save;
  std::function<void(const QString&)> status;
  std::function<void()> addSplit;
  std::function<void(int)> removeSplit;
  std::function<void(int, const QString&)> splitAccount;
};

// The body of the add/edit paycheck form. It keeps no state of its own: it
// shows a PaycheckFormState, writes typed text straight into it and reports
// every other change through the actions.
class IncomePeriodForm : public QWidget {
  Q_OBJECT
 public:
  IncomePeriodForm(PaycheckFormState& state, IncomePeriodFormActions actions, QWidget* attachmentControl,
                   QWidget* parent = nullptr);

  // Redraws everything from the state.
  void refresh();
  void showErrors(const PaycheckFormErrors& errors);
  void setSaving(bool saving);
  // The template bar of a new paycheck goes above everything else.
  void setTemplateBar(QWidget* bar);

  FormTextInput* amountInput() const { return amount_; }
  FormTextInput* grossInput() const { return gross_; }
  FormTextInput* sourceInput() const { return source_; }
  QPlainTextEdit* notesEdit() const { return notes_; }
  FormMenu* typeMenu() const { return type_; }
  FormMenu* depositMenu() const { return deposit_; }
  QuickDateRow* dateRow() const { return dateRow_; }
  SegmentedButton* statusButton() const { return status_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* addSplitButton() const { return addSplit_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void rebuildSplits();
  void rebuildSections();
  void rebuildSuggestions();
  void syncText(QLineEdit* edit, const QString& text);

  PaycheckFormState& state_;
  IncomePeriodFormActions actions_;
  PaycheckFormErrors errors_;
  QVBoxLayout* templateSlot_ = nullptr;
  FirstEntryTypePrompt* prompt_ = nullptr;
  bool promptShown_ = false;  // the type prompt was on screen at some point
  FormTextInput* amount_ = nullptr;
  FormMenu* type_ = nullptr;
  QuickDateRow* dateRow_ = nullptr;
  FormMenu* deposit_ = nullptr;
  QVBoxLayout* splits_ = nullptr;
  QPushButton* addSplit_ = nullptr;
  FormTextInput* source_ = nullptr;
  QVBoxLayout* suggestions_ = nullptr;
  bool sourceFocused_ = false;
  FormTextInput* gross_ = nullptr;
  QVBoxLayout* investment_ = nullptr;
  QVBoxLayout* deductions_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  QLabel* notesError_ = nullptr;
  SegmentedButton* status_ = nullptr;
  QPushButton* save_ = nullptr;
  BusySpinner* spinner_ = nullptr;
};

}  // namespace cw
