#pragma once

#include <QComboBox>
#include <QSlider>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace cw {

// The submit button of the two editors: while saving it is disabled and a
// small spinner stands in for its label.
class FormSubmitButton : public QWidget {
  Q_OBJECT
 public:
  explicit FormSubmitButton(const QString& label, QWidget* parent = nullptr);
  void setSaving(bool saving);
  bool isSaving() const { return saving_; }
  // A label that follows the form (an amount typed) outlives the spinner.
  void setLabel(const QString& label);
  QPushButton* button() const { return button_; }

 Q_SIGNALS:
  void clicked();

 private:
  QPushButton* button_;
  QWidget* spinnerBox_;
  QString label_;
  bool saving_ = false;
};

// Lays an editor out in its frame: as a dialog the form shell (header with
// close, scrolling fields, the submit at the bottom); as a page a title bar
// (title not centred), the scrolling fields with 24-pixel margins and the
// submit in a bar at the bottom.
void layoutEditor(QWidget* editor, const QString& title, QWidget* fields, QWidget* submit, bool asDialog);

// A slider over whole numbers whose program-set positions are not reported:
// moved() fires only for the user's moves.
class WholeSlider : public QSlider {
  Q_OBJECT
 public:
  WholeSlider(int minimum, int maximum, QWidget* parent = nullptr);
  void setPosition(int value);

 Q_SIGNALS:
  void moved(int value);

 private:
  bool setting_ = false;
};

// The two-line notes box: control characters other than the line feed are
// dropped as they are typed.
class NotesEdit : public QWidget {
  Q_OBJECT
 public:
  NotesEdit(const QString& label, QWidget* parent = nullptr);
  QPlainTextEdit* edit() const { return edit_; }
  QString text() const;
  void setText(const QString& text);
  void setError(const std::optional<QString>& error);

 private:
  QPlainTextEdit* edit_;
  QLabel* error_;
  bool filtering_ = false;
};

// Writes through `write` with the submit showing its spinner: a failure is
// logged under `what` and said in a snack bar while the form stays open; on
// success the form closes. True when it was written.
bool runEditorSave(QWidget* editor, FormSubmitButton* submit, const QString& what, const std::function<void()>& write);

// A drop-down of the editors: items with a colour dot, texts cut with an
// ellipsis instead of widening the form.
QComboBox* makeChoiceBox(const QString& objectName);

// A drop-down item's value.
inline constexpr int kChoiceValueRole = Qt::UserRole;

// Adds one drop-down item: a 10-pixel dot in the colour and the text.
void addColorItem(QComboBox* combo, const QString& text, const std::optional<QString>& color, const QVariant& value);
// Shows the item with that value, or none (index -1) when no item has it.
void selectChoice(QComboBox* combo, const std::optional<QString>& value);
// The chosen item's value (an invalid value reads as none).
std::optional<QString> chosenValue(const QComboBox* combo);
// Account drop-downs: each account's institution colour and name.
void fillAccountChoices(QComboBox* combo, const std::vector<BankAccountWithSnapshot>& accounts);

// The editors' amount box: positive amounts with thousands separators; the
// "$" stands before it as the field's leading icon.
QLineEdit* makeAmountLineEdit(const QString& objectName, const QString& text);

// Shows an error line under a field, or hides it; `field`, when given, is
// marked invalid with it (field_errors.h).
void showFieldError(QLabel* label, const std::optional<QString>& error, QWidget* field = nullptr);

}  // namespace cw
