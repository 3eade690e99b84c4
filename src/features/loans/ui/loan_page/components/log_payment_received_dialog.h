#pragma once

#include <QDateTime>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/tables/loans_given_table.h"
#include "shared/utils/pending_date_rule.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/pending_attachments.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace cw {

class BusyButton;
class DecoratedField;
class LoanAccountField;
class ModalOverlay;
class QuickDateRow;

// Opens the repayment form for money lent, as a dialog from a window width
// of 700, else as a page. `lastAccountId` is the account of the newest
// repayment. onClosed gets true when nothing is owed any more, false when
// something is, an invalid value when the form was dismissed.
FormRoute* openLogPaymentReceived(QWidget* context, LoansGivenData loanGiven,
                                  std::vector<BankAccountWithSnapshot> accounts, std::optional<QString> lastAccountId,
                                  RouteResultCallback onClosed = {});

// Records one repayment: money received plus the loan-given payment, and
// the lower outstanding balance, in one transaction.
class LogPaymentReceivedForm : public QWidget {
  Q_OBJECT
 public:
  LogPaymentReceivedForm(LoansGivenData loanGiven, std::vector<BankAccountWithSnapshot> accounts,
                         std::optional<QString> lastAccountId, bool asDialog, QWidget* parent = nullptr);

  QString title() const;
  void save();
  void setDay(const QDateTime& day);
  ModalOverlay* pickDate();
  void setPendingAttachments(PendingAttachmentList attachments);

  bool isSaving() const { return saving_; }
  QDateTime date() const { return date_; }
  bool pending() const { return pending_.pending(); }
  std::optional<QString> accountId() const { return accountId_; }
  bool noAccountConfirmed() const { return noAccountConfirmed_; }
  QString amountError() const;

  QLineEdit* amountEdit() const { return amount_; }
  QuickDateRow* dateRow() const { return dateRow_; }
  QCheckBox* pendingSwitch() const { return pendingSwitch_; }
  LoanAccountField* accountField() const { return accountField_; }
  QPlainTextEdit* notesEdit() const { return notes_; }
  QPushButton* saveButton() const;

 private:
  QWidget* buildBody();
  void refresh();
  void setSaving(bool saving);
  void finish(bool repaid, const std::optional<QString>& attachmentError);

  LoansGivenData loanGiven_;
  std::vector<BankAccountWithSnapshot> accounts_;
  bool asDialog_;
  QDateTime date_;
  PendingDateRule pending_;
  std::optional<QString> accountId_;
  bool noAccountConfirmed_ = false;
  PendingAttachmentList attachments_;
  bool saving_ = false;

  QLineEdit* amount_ = nullptr;
  DecoratedField* amountBox_ = nullptr;
  QuickDateRow* dateRow_ = nullptr;
  QCheckBox* pendingSwitch_ = nullptr;
  LoanAccountField* accountField_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  DecoratedField* notesBox_ = nullptr;
  BusyButton* save_ = nullptr;
};

}  // namespace cw
