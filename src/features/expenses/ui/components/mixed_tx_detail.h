#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "shared/navigation/ui/linked_pages.h"
#include "shared/widgets/confirm_dialog.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/daos/dashboard_account_tx_mixin.h"
#include "core/database/daos/expenses_dao.h"
#include "core/database/daos/income_dao.h"
#include "core/database/daos/savings_dao.h"
#include "core/database/daos/transfers_dao.h"
#include "shared/widgets/material_icons.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cw {

class AppDatabase;
class ModalOverlay;

// Builds the ledger page of another account at a month (account id, name
// or none, year, month).
using AccountPageBuilder =
    std::function<QWidget*(const QString& accountId, const std::optional<QString>& accountName, int year, int month)>;
// The all-transactions screen of that account and month, through the router.
AccountPageBuilder allTransactionsPageBuilder();

// A label in a 60-wide muted column and its value beside it, 12 below.
QWidget* makeTxDetailRow(const QString& label, const QString& value);
// The signed amount line: "-$12.50" in the error colour, else "+$0.00" in green.
QLabel* makeTxAmountLine(double amount);
// The rounded box of a lock or schedule note under the actions.
QWidget* makeTxInfoBox(MaterialIcon icon, const QString& text, const QColor& ink);

// The card payment and, when visible, its card.
struct CcPaymentWithCard {
  CcPayment payment;
  std::optional<CreditCardWithStats> card;
};
std::optional<CcPaymentWithCard> loadCcPaymentWithCard(AppDatabase& db, const QString& paymentId);

void confirmArchiveIncome(QWidget* context, const QString& periodId, std::function<void()> onArchived);
void confirmArchiveMoneyReceived(QWidget* context, const QString& receivedId, std::function<void()> onArchived);
// A full-width outlined button in the error colour.
QPushButton* makeDangerOutlinedButton(const QString& text);

// What the two ledger details share: the title with its close button, the
// signed amount, a scrolling body, reads that run after construction each
// on its own turn (a closed detail drops the rest), and a links part and
// an actions part rebuilt whenever a read or a busy flag changes.
class TxDetailView : public QWidget {
  Q_OBJECT
 public:
  // Whether every start-up read has come back.
  bool loaded() const { return pendingLoads_ == 0; }
  // The texts of the shown link rows, in order.
  QStringList linkTexts() const;
  // The texts of the shown action buttons, in order.
  QStringList actionTexts() const;
  QPushButton* actionButton(const QString& text) const;
  // The records read at start (each none until read, or when not found).
  const std::optional<ExpenseWithCategory>& expense() const { return expense_; }
  const std::optional<IncomePeriod>& incomePeriod() const { return incomePeriod_; }
  const std::optional<MoneyReceivedData>& moneyReceived() const { return moneyReceived_; }
  const std::optional<CcPayment>& ccPayment() const { return ccPayment_; }
  const std::optional<CcPaymentBatche>& batch() const { return batch_; }
  const std::optional<FinanceGoal>& goal() const { return goal_; }
  // The logged transfer the row is a side of, with its accounts: read with
  // the row (none until then, or when it is gone).
  const std::optional<TransferWithAccounts>& transfer() const { return transfer_; }
  // Opens the form of the record read (expense, paycheck or money received).
  void edit();
  // The one transfer, alike from both its sides: its form, and its removal
  // from both accounts after a question that names them.
  void editTransfer();
  void deleteTransfer();

 protected:
  TxDetailView(const QString& title, double amount, std::function<void()> onClose, QWidget* parent);

  QVBoxLayout* body() const { return body_; }
  // Where the links and actions go in the body (call once each, in order).
  void placeLinks();
  void placeActions();
  // Runs `read` on a later turn; a failure is logged and leaves its part empty.
  void schedule(std::function<void(AppDatabase&)> read);
  void rebuild();
  virtual QWidget* buildLinks() = 0;
  virtual QWidget* buildActions() = 0;
  // A links part (null when it holds none) and an actions column.
  static QWidget* linksHost(QVBoxLayout** column);
  static QWidget* actionsHost(QVBoxLayout** column);
  static void addLink(QVBoxLayout* column, MaterialIcon icon, const QString& text, std::function<void()> onTap,
                      bool loading);
  static void addAction(QVBoxLayout* column, QPushButton* button, std::function<void()> run);
  // A tonal edit button, enabled once its record is read, over "Archive" in
  // the error colour.
  void addEditAndArchive(QVBoxLayout* column, const QString& editText, std::function<void()> archive);
  // A transfer side's actions: "Post Transfer" while `post` is given (busy
  // while `posting`), "Edit Transfer" and "Delete Transfer", both enabled
  // once the transfer is read.
  void addTransferActions(QVBoxLayout* column, std::function<void()> post, bool posting);
  // Reads the transfer of a side once the side itself is read.
  void readTransferOf(AppDatabase& db, const std::optional<QString>& transferId);
  void dismiss();
  // Sets *busy and rebuilds, then runs `open` with a callback that clears
  // it again (when the opened page closes, or at once when opening failed).
  void openWhileBusy(bool* busy, const std::function<void(std::function<void()> done)>& open);
  // Pushes a page on the navigator above (over the window when none).
  virtual void pushPage(const std::function<QWidget*()>& build, std::function<void()> onClosed = {});
  void loadCcPayment(const QString& paymentId);
  void loadBatch(const QString& batchId);
  // The card payment's page once its card is known; the batch's page.
  void goCcBatch();
  void goCcBatchDetail();
  void goSavingsGoal();

  std::optional<ExpenseWithCategory> expense_;
  std::optional<IncomePeriod> incomePeriod_;
  std::optional<MoneyReceivedData> moneyReceived_;
  std::optional<CcPayment> ccPayment_;
  std::optional<CreditCardWithStats> ccCard_;
  bool openingCcPayment_ = false;
  std::optional<CcPaymentBatche> batch_;
  bool openingBatch_ = false;
  std::optional<FinanceGoal> goal_;
  bool openingGoal_ = false;
  std::optional<TransferWithAccounts> transfer_;

 private:
  std::function<void()> onClose_;
  QVBoxLayout* body_ = nullptr;
  QVBoxLayout* linksSlot_ = nullptr;
  QVBoxLayout* actionsSlot_ = nullptr;
  QPointer<QWidget> links_;
  QPointer<QWidget> actions_;
  int pendingLoads_ = 0;
};

// One row of a bank account's mixed ledger beside the list (inPanel) or in
// a bottom sheet: amount, date, category, links, schedule links,
// attachments and the actions of its kind. A write that succeeds closes
// it, one that fails is said in a snack bar and keeps it open.
class MixedTxDetail : public TxDetailView {
  Q_OBJECT
 public:
  MixedTxDetail(AccountTransaction transaction, std::function<void()> onClose, AccountPageBuilder accountPageBuilder,
                bool inPanel, QWidget* parent = nullptr);

  const AccountTransaction& transaction() const { return tx_; }
  bool inPanel() const { return inPanel_; }
  bool isPosting() const { return posting_; }
  bool isConfirming() const { return confirming_; }
  QSize sizeHint() const override;

  // The actions, as their buttons run them.
  void postBankExpense();
  void postMoneyReceived();
  void confirmBankPayment();
  void archiveExpense();
  void archiveIncome();
  void archiveMoneyReceived();
  void deleteBatch();

 protected:
  QWidget* buildLinks() override;
  QWidget* buildActions() override;
  // In the sheet the sheet closes first.
  void pushPage(const std::function<QWidget*()>& build, std::function<void()> onClosed = {}) override;

 private:
  void startLoads();
  void goLoan();
  void goInvestment();
  void goTransferAccount();
  void post(bool moneyReceived);

  AccountTransaction tx_;
  AccountPageBuilder accountPageBuilder_;
  bool inPanel_;
  bool confirming_ = false;
  bool posting_ = false;
  bool goalLoaded_ = false;
};

}  // namespace cw
