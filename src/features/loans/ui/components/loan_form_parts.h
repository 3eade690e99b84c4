#pragma once

#include <QPushButton>
#include <QString>
#include <QVariant>
#include <functional>

#include "shared/widgets/fitting_scroll_area.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
class QScrollArea;

namespace cw {

class BusySpinner;
class FormScreenShell;
struct FormShellOptions;

// A full-width filled button whose label gives way to a small spinner
// while its action runs; it is disabled meanwhile.
class BusyButton : public QPushButton {
  Q_OBJECT
 public:
  BusyButton(const QString& text, int height, QWidget* parent = nullptr);
  void setBusy(bool busy);
  bool isBusy() const { return busy_; }

 private:
  QString label_;
  bool busy_ = false;
  BusySpinner* spinner_;
};

// The full-width outlined "Delete" in the error colour.
QPushButton* makeLoanDeleteButton();

// "Save" (52 high) and, for an edit, "Delete" below it, added to the form.
struct LoanFormButtons {
  BusyButton* save = nullptr;
  QPushButton* remove = nullptr;
};
LoanFormButtons addLoanFormButtons(QVBoxLayout* form, const char* saveName, QObject* receiver,
                                   std::function<void()> onSave, std::function<void()> onDelete);

// The "Pending" switch row ("pendingSwitch"), added to the form; a toggle is
// the user's own choice.
QCheckBox* addPendingSwitch(QVBoxLayout* form, QObject* receiver, std::function<void(bool)> onToggled);

// A one-line text field: control characters refused, words capitalised
// when asked, typing stopped at `maxLength` (a longer text put there by the
// program stays, so its check can report it).
QLineEdit* makeLoanTextField(const char* objectName, const QString& hint, int maxLength, bool capitalize);

// Fills the field with stored text as it is, past the formatting chain (a
// loaded name keeps its capitals as stored).
void setStoredText(QLineEdit* edit, const QString& text);

// An amount field: "$" before it, hint "0.00", commas as thousands, no minus.
QLineEdit* makeLoanAmountField(const char* objectName);

// A notes box `lines` high; control characters other than line breaks are
// dropped as they arrive.
QPlainTextEdit* makeLoanNotesEdit(const char* objectName, int lines);

// Closes the form frame holding `inside` with the result, or the page.
void closeLoanForm(QWidget* inside, const QVariant& result = {});

// The shared form frame; as a dialog the body scrolls in a fitting area with
// the dialog's insets.
FormScreenShell* buildLoanFormShell(FormShellOptions options);

// The "6.500% APR" badge on the error container colour ("aprBadge").
QLabel* makeAprBadge(double apr);

// The centred progress indicator a form shows until its row is read.
QWidget* makeLoanFormLoadingBody();

}  // namespace cw
