#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/bank_account_fees_dao.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/dashboard_account_tx_mixin.h"
#include "core/database/tables/bank_account_fees_table.h"
#include "core/database/tables/money_received_table.h"

class QVBoxLayout;

namespace cw {

class ModalOverlay;

// On an account's Transactions view: checks that the interest its APY
// predicts was credited after the statement day, and lists the active fees
// with their next due date. Shows nothing when there is nothing to check.
class InterestFeeMonitorBanner : public QWidget {
  Q_OBJECT
 public:
  explicit InterestFeeMonitorBanner(QString accountId, QWidget* parent = nullptr);

  bool showsContent() const { return showing_; }
  bool checkDone() const { return checkDone_; }
  QString interestText() const;
  QStringList feeTexts() const;
  const std::optional<MoneyReceivedData>& foundPayment() const { return found_; }
  // The APY dialog for the payment found (null when none).
  ModalOverlay* openApyDialog();
  void openAccountForm();

 private:
  void rebuild();
  void runInterestCheck(double balance);
  QWidget* buildInterestRow(const BankAccountWithSnapshot& account, double balance);
  QWidget* buildFeeTile(const BankAccountFee& fee, double balance);

  QString accountId_;
  std::optional<BankAccountWithSnapshot> account_;
  std::optional<AccountSnapshotSummary> summary_;
  std::vector<BankAccountFee> activeFees_;
  Subscription accountsWatch_;
  Subscription summaryWatch_;
  // The live query reads through it: it lives as long as the subscription.
  std::unique_ptr<BankAccountFeesDao> feesDao_;
  Subscription feesWatch_;

  // The content's state: reset whenever the content goes away.
  bool showing_ = false;
  bool checkDone_ = false;
  std::optional<MoneyReceivedData> found_;
  std::optional<qint64> checkedStatementDay_;
  std::optional<double> checkedBalance_;
  bool checkedOnce_ = false;
  double balance_ = 0;

  QVBoxLayout* column_ = nullptr;
};

}  // namespace cw
