#pragma once

#include <QDateTime>
#include <QWidget>
#include <optional>

#include "shared/widgets/form_dialog_helper.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace cw {

class BusyButton;
class DecoratedField;
class ModalOverlay;

// Opens the editor of money lent as a dialog from a window width of 700,
// else as a page. onClosed gets true after a delete.
FormRoute* openAddEditLoanGiven(QWidget* context, std::optional<QString> loanGivenId,
                                RouteResultCallback onClosed = {});

// Adds money lent to someone, or edits its borrower, expected payment and
// notes; the balance moves only through logged repayments.
class AddEditLoanGivenScreen : public QWidget {
  Q_OBJECT
 public:
  AddEditLoanGivenScreen(std::optional<QString> loanGivenId, bool asDialog, QWidget* parent = nullptr);

  bool isEditing() const { return loanGivenId_.has_value(); }
  bool isLoaded() const { return loaded_; }
  bool isSaving() const { return saving_; }
  QString title() const;

  void save();
  ModalOverlay* confirmDelete();
  ModalOverlay* pickLentDate();
  QDateTime lentDate() const { return lentDate_; }
  QString fieldError(const QString& field) const;

  QLineEdit* nameEdit() const { return name_; }
  QLineEdit* amountEdit() const { return amount_; }
  QLineEdit* paymentEdit() const { return payment_; }
  QLineEdit* dateField() const { return date_; }
  QPlainTextEdit* notesEdit() const { return notes_; }
  QPushButton* saveButton() const;
  QPushButton* deleteButton() const { return delete_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildForm(QVBoxLayout* form);
  void refreshDate();
  void setSaving(bool saving);

  std::optional<QString> loanGivenId_;
  bool asDialog_;
  QDateTime lentDate_;
  bool saving_ = false;
  bool loaded_ = false;

  QLineEdit* name_ = nullptr;
  QLineEdit* amount_ = nullptr;
  QLineEdit* payment_ = nullptr;
  QLineEdit* date_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  DecoratedField* nameBox_ = nullptr;
  DecoratedField* amountBox_ = nullptr;
  DecoratedField* notesBox_ = nullptr;
  BusyButton* save_ = nullptr;
  QPushButton* delete_ = nullptr;
};

}  // namespace cw
