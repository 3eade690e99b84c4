#pragma once

#include <QFrame>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/cc_models.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace cw {

// One line of the overdraft warning: the label at the left, the amount at
// the right (in the error colour when below zero).
class ReconcileOverdraftRow : public QWidget {
  Q_OBJECT
 public:
  ReconcileOverdraftRow(const QString& label, double amount, bool bold, QWidget* parent = nullptr);
  QString amountText() const;
  QColor amountColor() const;

 private:
  QLabel* amount_;
  QColor amountColor_;
};

// Shown by the card reconcile form when the payment would take the paying
// account below zero: the balances before and after, and a button with
// which the user accepts the overdraft.
class ReconcileOverdraftWarning : public QFrame {
  Q_OBJECT
 public:
  ReconcileOverdraftWarning(double currentBalance, double paymentAmount, bool acknowledged,
                            std::function<void()> onAcknowledge, QWidget* parent = nullptr);
  double projectedBalance() const { return projected_; }
  // Null once acknowledged.
  QPushButton* acknowledgeButton() const { return button_; }

 private:
  double projected_;
  QPushButton* button_ = nullptr;
};

class BusySpinner;

// How a statement payment will be spread over the billed charges.
class FifoPreview : public QWidget {
  Q_OBJECT
 public:
  explicit FifoPreview(const std::vector<ChargeAllocation>& allocations, QWidget* parent = nullptr);
};

// Everything the reconcile form shows; the screen derives it all.
struct ReconcileFormProps {
  double loggedTotal = 0.0;
  bool interestYes = false;
  bool saving = false;
  bool canConfirm = false;
  std::vector<BankAccountWithSnapshot> accounts;
  std::map<QString, double> estimates;
  std::optional<QString> selectedAccountId;
  bool overdraftAcknowledged = false;
  bool noSnapshot = false;
  bool willOverdraft = false;
  std::optional<BankAccountWithSnapshot> selectedAccount;
  std::optional<double> selectedBalance;
  std::vector<ChargeAllocation> preview;
  bool pending = false;
};

// What the form's controls ask of the screen.
struct ReconcileFormCallbacks {
  std::function<void(const QString&)> onStatementChanged;
  std::function<void()> onInterestYes;
  std::function<void()> onInterestNo;
  std::function<void(const QString&)> onAccountSelected;
  std::function<void()> onAddAdjustment;
  std::function<void()> onIgnoreDifference;
  std::function<void()> onAcknowledgeOverdraft;
  std::function<void()> onBalanceRecorded;
  std::function<void(bool)> onPendingChanged;
  std::function<void()> onConfirm;
};

// The statement side of reconcile-and-pay: the statement amount and how it
// compares, the allocation preview, interest, the paying account, notes and
// attachments (a section the screen builds), pending, and the confirmation.
// The two amount fields belong to the screen; the form lays them out.
class ReconcileFormPanel : public QWidget {
  Q_OBJECT
 public:
  ReconcileFormPanel(QLineEdit* statement, QLineEdit* interest, ReconcileFormProps props,
                     ReconcileFormCallbacks callbacks, QWidget* notesSection, QWidget* parent = nullptr);
  void setProps(const ReconcileFormProps& props);
  const ReconcileFormProps& props() const { return props_; }

  // "name - institution - balance", leaving out what is missing.
  static QString accountLabel(const BankAccountWithSnapshot& account, const std::optional<double>& balance);

  QComboBox* accountBox() const { return accounts_; }
  QPushButton* confirmButton() const { return confirm_; }
  QPushButton* interestYesButton() const { return yes_; }
  QPushButton* interestNoButton() const { return no_; }
  QPushButton* scanButton() const { return scan_; }
  QCheckBox* pendingSwitch() const { return pendingSwitch_; }
  // The hints below the button that show now, in order.
  QStringList shownHints() const;

 private:
  void refreshComparison();
  void refreshPreview();
  void refreshAccounts();
  void refreshState();

  QLineEdit* statement_;
  QLineEdit* interest_;
  ReconcileFormProps props_;
  ReconcileFormCallbacks callbacks_;
  QVBoxLayout* comparisonSlot_;
  QVBoxLayout* previewSlot_;
  QWidget* interestBox_;
  QPushButton* yes_;
  QPushButton* no_;
  QPushButton* scan_;
  QWidget* accountSection_;
  QComboBox* accounts_;
  QVBoxLayout* warningSlot_;
  QCheckBox* pendingSwitch_;
  QPushButton* confirm_;
  BusySpinner* spinner_;
  QLabel* hintAccount_;
  QLabel* hintSnapshot_;
  QLabel* hintOverdraft_;
  std::vector<BankAccountWithSnapshot> shownAccounts_;
  std::map<QString, double> shownEstimates_;
  bool accountsShown_ = false;
  std::optional<std::pair<QString, double>> comparisonKey_;
};

}  // namespace cw
