#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/tables/financial_institutions_table.h"
#include "features/onboarding/step_loans_onboarding/loans_actions.h"
#include "shared/widgets/form_dialog_helper.h"

class QAction;
class QPushButton;
class QVBoxLayout;

namespace cw {

class ChipOptionPicker;
class InstitutionPicker;
class NotesField;
class OnboardingTextField;

// The form of one loan owed. It closes with a LoanDraft (no id), or with
// nothing on Cancel. It writes only the institution a typed lender name
// stands for.
class LoanSheet : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    std::vector<FinancialInstitution> institutions;
    std::optional<LoanDraft> initial;  // none when adding
  };
  LoanSheet(Options options, bool asDialog, QWidget* parent = nullptr);
  static FormBuilder builder(Options options);

  OnboardingTextField* nameField() const { return name_; }
  OnboardingTextField* balanceField() const { return balance_; }
  OnboardingTextField* principalField() const { return principal_; }
  OnboardingTextField* lenderNameField() const { return lenderName_; }
  OnboardingTextField* aprField() const { return apr_; }
  OnboardingTextField* paymentField() const { return payment_; }
  OnboardingTextField* urlField() const { return url_; }
  InstitutionPicker* lenderPicker() const { return picker_; }
  ChipOptionPicker* typePicker() const { return type_; }
  QPushButton* submitButton() const { return submit_; }
  QPushButton* cancelButton() const { return cancel_; }
  std::optional<QString> selectedInstitutionId() const { return selectedId_; }
  std::optional<QString> loanType() const { return loanType_; }

  void selectLender(const std::optional<QString>& id);
  void selectLoanType(const std::optional<QString>& type);
  // Shows every field's message; true when all pass.
  bool validate();
  void submit();

 private:
  void refreshLender();
  LoanTexts texts() const;

  Options options_;
  std::optional<QString> selectedId_;
  std::optional<QString> loanType_;
  OnboardingTextField* name_;
  OnboardingTextField* balance_;
  OnboardingTextField* principal_;
  QVBoxLayout* pickerSlot_;
  InstitutionPicker* picker_ = nullptr;
  OnboardingTextField* lenderName_;
  QAction* lenderIcon_;
  ChipOptionPicker* type_;
  OnboardingTextField* apr_;
  OnboardingTextField* payment_;
  OnboardingTextField* url_;
  QPushButton* cancel_;
  QPushButton* submit_;
};

// The form of money lent: closes with a LoanGivenDraft carrying the edited
// draft's id (none when adding), or with nothing.
class LoanGivenSheet : public QWidget {
  Q_OBJECT
 public:
  LoanGivenSheet(std::optional<LoanGivenDraft> initial, bool asDialog, QWidget* parent = nullptr);
  static FormBuilder builder(std::optional<LoanGivenDraft> initial);

  OnboardingTextField* borrowerField() const { return borrower_; }
  OnboardingTextField* amountField() const { return amount_; }
  OnboardingTextField* paymentField() const { return payment_; }
  NotesField* notesField() const { return notes_; }
  QPushButton* submitButton() const { return submit_; }
  QPushButton* cancelButton() const { return cancel_; }

  bool validate();
  void submit();

 private:
  std::optional<LoanGivenDraft> initial_;
  OnboardingTextField* borrower_;
  OnboardingTextField* amount_;
  OnboardingTextField* payment_;
  NotesField* notes_;
  QPushButton* cancel_;
  QPushButton* submit_;
};

}  // namespace cw
