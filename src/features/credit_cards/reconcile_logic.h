#pragma once

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/cc_models.h"
#include "core/database/daos/credit_cards_dao.h"

namespace cw {

class AppDatabase;

// What reconcile-and-pay reads for one card: the billed charges of its
// latest closed statement (oldest first; the credits with them), what that
// statement still asks for (the card's standing), the bank accounts counted
// in the available balance, their estimated balances and the account that
// paid the card last. With nothing left to pay on that statement, no
// charges: what is billed since it closed is the next statement's.
struct ReconcileLoad {
  std::vector<CcChargeRow> charges;
  double statementAmount = 0;
  // Nothing is left to pay on the latest statement, and charges billed
  // since it closed wait for the next one.
  bool nextStatementBilled = false;
  std::vector<BankAccountWithSnapshot> accounts;
  std::map<QString, double> estimates;
  std::optional<QString> lastUsedAccountId;
};
ReconcileLoad loadReconcile(AppDatabase& db, const QString& cardId, const QDate& today);

// The last-used account when listed, else the only one, else `previous`.
std::optional<QString> chooseReconcileAccount(const std::vector<BankAccountWithSnapshot>& accounts,
                                              const std::optional<QString>& lastUsed,
                                              const std::optional<QString>& previous);

// An account's balance as the payment check sees it: none without a recorded
// snapshot, else its estimate, else the snapshot balance.
std::optional<double> reconcileBalance(const BankAccountWithSnapshot& account,
                                       const std::map<QString, double>& estimates);

// The values the screen derives from its inputs.
struct ReconcileGate {
  std::vector<CcChargeRow> charges;
  std::vector<BankAccountWithSnapshot> accounts;
  std::map<QString, double> estimates;
  std::optional<QString> selectedAccountId;
  std::optional<double> adjustment;
  QString statementText;
  bool saving = false;
  bool overdraftAcknowledged = false;

  // Billed charges plus the adjustment.
  double chargesSum() const;
  const BankAccountWithSnapshot* selectedAccount() const;
  std::optional<double> selectedBalance() const;
  bool noSnapshot() const;
  bool willOverdraft() const;
  std::optional<double> statementAmount() const;
  std::optional<double> difference() const;
  bool needsAccount() const { return !accounts.empty() && !selectedAccount(); }
  bool canConfirm() const;
};

// Below a cent either way the statement matches the logged charges.
bool reconcileAmountsMatch(double difference);

struct ReconcilePayment {
  QString cardId;
  QString cardName;
  std::optional<double> adjustment;
  // What the user confirmed paying (the statement amount on the screen); the
  // billed charges' open sum when not given. Interest charged now is paid on top.
  std::optional<double> amount;
  std::optional<double> interest;
  bool pending = false;
  qint64 paymentDateMs = 0;
  std::optional<QString> bankAccountId;
  QString notes;
};

struct ReconcileResult {
  QString batchId;
  double paymentAmount = 0.0;
  double owedAfter = 0.0;  // what the card owes once paid (below zero: its credit)
};

// The snack bar after confirming: the balance cleared, what the card still
// owes, or the credit it holds after paying more than it owed.
QString reconcileDoneText(const QString& cardName, double owedAfter);

// Writes the adjustment and interest charges, the payment batch of the
// confirmed amount (placed on the billed charges as the preview shows), the bank-side expense and (through
// `saveAttachments`, last) the receipts, in one transaction: a failure leaves nothing behind, so confirming again
// writes everything once.
ReconcileResult confirmReconcilePayment(AppDatabase& db, const ReconcilePayment& payment,
                                        const std::function<void(const QString& batchId)>& saveAttachments = {});

}  // namespace cw
