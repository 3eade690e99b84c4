#pragma once

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/tables/loan_payments_table.h"
#include "core/database/tables/loans_table.h"
#include "features/loans/log_loan_payment_logic.h"
#include "shared/utils/pending_date_rule.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/pending_attachments.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace cw {

class BusySpinner;
class LoanAccountField;
class ModalOverlay;
class QuickDateRow;

// The loan's figures come from the opener and are not read again.
struct LogLoanPaymentArgs {
  QString loanId;
  double currentBalance = 0;
  std::optional<double> minPayment;  // prefilled for a new payment
  std::optional<double> apr;         // a fraction: 0.065 is 6.5 %
  std::optional<qint64> paymentDueDay;
  bool asDialog = false;
  std::optional<LoanPayment> existing;  // the payment edited
  std::optional<QString> defaultBankAccountId;
};

// The loan page's opener: for an edit nothing is prefilled, else `amount`,
// else the loan's minimum payment.
LogLoanPaymentArgs logLoanPaymentArgs(const Loan& loan, std::optional<double> amount = std::nullopt,
                                      std::optional<LoanPayment> existing = std::nullopt);

// Opens the form as a dialog from a window width of 700, else as a page.
// onClosed gets true after a save, an invalid value when dismissed.
FormRoute* openLogLoanPaymentForm(QWidget* context, LogLoanPaymentArgs args, RouteResultCallback onClosed = {});

class InterestPeriodCard;

// Logs a payment on a loan owed, or edits one. A new payment is one
// transaction (expense, payment row, lower balance); the form closes with
// true after a save.
class LogLoanPaymentScreen : public QWidget {
  Q_OBJECT
 public:
  explicit LogLoanPaymentScreen(LogLoanPaymentArgs args, QWidget* parent = nullptr);

  void save();
  ModalOverlay* pickTime();
  ModalOverlay* pickPaymentDate();
  ModalOverlay* pickNextPaymentDate();
  void setPaymentDay(const QDateTime& day);

  bool hasApr() const;
  bool isSaving() const { return saving_; }
  bool isLoaded() const { return loaded_; }
  LoanInterestEstimate estimate() const;
  QDateTime paymentDate() const { return paymentDate_; }
  std::optional<QDateTime> lastPaymentDate() const { return lastPaymentDate_; }
  QDateTime nextPaymentDate() const { return nextPaymentDate_; }
  bool pending() const { return pending_.pending(); }
  std::optional<QString> accountId() const { return accountId_; }
  bool noAccountConfirmed() const { return noAccountConfirmed_; }
  const std::vector<BankAccountWithSnapshot>& accounts() const { return accounts_; }
  void setPendingAttachments(PendingAttachmentList attachments);

  QLineEdit* amountEdit() const { return amount_; }
  QLabel* amountError() const { return amountError_; }
  QLineEdit* interestEdit() const { return interest_; }
  QLineEdit* principalEdit() const { return principal_; }
  QLineEdit* newBalanceEdit() const { return newBalance_; }
  QPlainTextEdit* notesEdit() const { return notes_; }
  QCheckBox* pendingSwitch() const { return pendingSwitch_; }
  QCheckBox* breakdownSwitch() const { return breakdownSwitch_; }
  QuickDateRow* dateRow() const { return dateRow_; }
  QToolButton* timeButton() const { return timeButton_; }
  LoanAccountField* accountField() const { return accountField_; }
  InterestPeriodCard* interestCard() const { return card_; }
  QPushButton* saveButton() const { return save_; }

 private:
  // The amount's check, its message shown; true when it passes.
  bool checkAmount();
  void buildUi();
  void load();
  void applyAccounts(std::vector<BankAccountWithSnapshot> accounts, const std::vector<LoanPayment>& payments);
  void setShowBreakdown(bool on);
  void refresh();
  void refreshSaveButton();
  void setSaving(bool saving);
  void finishSaved(const std::optional<QString>& attachmentError);

  LogLoanPaymentArgs args_;
  QDateTime paymentDate_;
  std::optional<QDateTime> lastPaymentDate_;
  QDateTime nextPaymentDate_;
  PendingDateRule pending_{false};
  bool saving_ = false;
  bool showBreakdown_ = false;
  bool noAccountConfirmed_ = false;
  bool loaded_ = false;
  std::vector<BankAccountWithSnapshot> accounts_;
  std::optional<QString> accountId_;
  PendingAttachmentList attachments_;

  QLineEdit* amount_ = nullptr;
  QLabel* amountError_ = nullptr;
  QLineEdit* interest_ = nullptr;
  QLineEdit* principal_ = nullptr;
  QLineEdit* newBalance_ = nullptr;
  QWidget* breakdownFields_ = nullptr;
  QList<QLabel*> statementNotes_;
  QPlainTextEdit* notes_ = nullptr;
  QCheckBox* pendingSwitch_ = nullptr;
  QCheckBox* breakdownSwitch_ = nullptr;
  QuickDateRow* dateRow_ = nullptr;
  QToolButton* timeButton_ = nullptr;
  LoanAccountField* accountField_ = nullptr;
  InterestPeriodCard* card_ = nullptr;
  QPushButton* save_ = nullptr;
  BusySpinner* spinner_ = nullptr;
};

// The "Interest Period" card: the period since the last payment, the daily
// interest and the split of the typed amount.
class InterestPeriodCard : public CardFrame {
  Q_OBJECT
 public:
  InterestPeriodCard(double apr, std::function<void()> onPickNextDate, QWidget* parent = nullptr);
  void setValues(const std::optional<QDateTime>& lastPayment, const QDateTime& nextPayment,
                 const QDateTime& paymentDate, const LoanInterestEstimate& estimate);

  QLabel* valueLabel(const QString& name) const;
  QWidget* secondPaymentNote() const { return note_; }
  QLabel* secondPaymentText() const { return noteText_; }
  QWidget* nextPaymentRow() const { return nextRow_; }

 private:
  QWidget* nextRow_ = nullptr;
  QWidget* note_ = nullptr;
  QLabel* noteText_ = nullptr;
};

}  // namespace cw
