/*
 * Carries a card payment from loading to confirmation. loadReconcile gathers the statement's
 * charges, the bank accounts and their estimated balances; ReconcileGate works on such data
 * together with the user's input and decides whether confirming is allowed.
 * confirmReconcilePayment then writes extra charges, the payment batch and the bank expense in one
 * transaction, and its owedAfter suits reconcileDoneText.
 */
#include "features/credit_cards/reconcile_logic.h"

#include <algorithm>
#include <cmath>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/schedule_source_reads.h"
#include "core/utils/currency_formatter.h"
#include "features/credit_cards/per_card_logic.h"
#include "shared/utils/amount_parser.h"

namespace cw {

namespace {

const QString kCcPaymentsCategory = QStringLiteral("cc-payments");

}  // namespace

QString reconcileDoneText(const QString& cardName, double owedAfter) {
  // Half a cent either way counts as zero, so a leftover of 0.004 reads as cleared.
  if (owedAfter > 0.005)
    return QStringLiteral("Payment recorded. ") + cardName + QStringLiteral(" still owes ") +
           formatCurrency(owedAfter) + QStringLiteral(".");
  // Paid beyond what was owed: what remains is a credit, no cleared balance.
  if (owedAfter < -0.005)
    return QStringLiteral("Payment recorded. ") + cardName + QStringLiteral(" has a credit of ") +
           formatCurrency(-owedAfter) + QStringLiteral(".");
  return QStringLiteral("Payment reconciled. ") + cardName + QStringLiteral(" balance cleared.");
}

ReconcileLoad loadReconcile(AppDatabase& db, const QString& cardId, const QDate& today) {
  ReconcileLoad load;
  CreditCardsDao& cards = creditCardsDao(db);
  std::vector<CcChargeRow> billed = cards.getBilledChargesForCard(cardId);
  const std::optional<CreditCardWithStats> card = cards.getCardWithStatsById(cardId);
  if (card) {
    const schedule::CardStanding standing = cardStandingOf(*card, today);
    load.statementAmount = standing.statementAmount();
    // Billed charges outside the current statement are left out here, and only matter for
    // nextStatementBilled.
    for (const CcChargeRow& c : billed)
      if (cardChargeOnStatement(*card, c, today)) load.charges.push_back(c);
    // A charge on it, not only credits.
    const bool statementBilled = std::any_of(load.charges.begin(), load.charges.end(),
                                             [](const CcChargeRow& c) { return c.openAmount() > 0; });
    // A statement holding only credits or fully paid charges has nothing to pay, so it is emptied.
    // As none of its charges is open above zero, nextStatementBilled is true only when a billed
    // charge outside it is.
    if (!statementBilled) {
      load.charges.clear();
      load.statementAmount = 0;
      load.nextStatementBilled =
          std::any_of(billed.begin(), billed.end(), [](const CcChargeRow& c) { return c.openAmount() > 0; });
    }
  } else {
    // Without the card's row there is no standing to ask, so all billed charges are taken. Their
    // sum is floored at 0 when credits outweigh them.
    load.charges = std::move(billed);
    load.statementAmount = std::max(openSum(load.charges), 0.0);
  }
  const std::vector<BankAccountWithSnapshot> all = bankAccountsDao(db).accountsWithSnapshots();
  // Estimates cover all accounts, while the list offered below keeps only those included in the
  // tab.
  for (const AccountEstimatedBalance& e : balanceDao(db).computeEstimatedBalances(all))
    load.estimates[e.account.id] = e.estimatedBalance;
  load.lastUsedAccountId = cards.getLastUsedAccountIdForCard(cardId);
  for (const BankAccountWithSnapshot& a : all)
    if (a.includeInTab) load.accounts.push_back(a);
  return load;
}

std::optional<QString> chooseReconcileAccount(const std::vector<BankAccountWithSnapshot>& accounts,
                                              const std::optional<QString>& lastUsed,
                                              const std::optional<QString>& previous) {
  // The last used account counts only while it is still listed; otherwise a sole account is
  // picked, and failing that the earlier choice stays, which may be none.
  if (lastUsed)
    for (const BankAccountWithSnapshot& a : accounts)
      if (a.id == *lastUsed) return a.id;
  if (accounts.size() == 1) return accounts.front().id;
  return previous;
}

std::optional<double> reconcileBalance(const BankAccountWithSnapshot& account,
                                       const std::map<QString, double>& estimates) {
  // An account without a recorded balance yields none even if an estimate exists. With one, the
  // estimate takes precedence over the recorded figure.
  if (!account.lastBalance) return std::nullopt;
  const auto it = estimates.find(account.id);
  return it != estimates.end() ? it->second : *account.lastBalance;
}

double ReconcileGate::chargesSum() const { return openSum(charges) + adjustment.value_or(0.0); }

// The pointer refers into accounts, so it must not be kept across a change to that vector.
const BankAccountWithSnapshot* ReconcileGate::selectedAccount() const {
  if (!selectedAccountId) return nullptr;
  for (const BankAccountWithSnapshot& a : accounts)
    if (a.id == *selectedAccountId) return &a;
  return nullptr;
}

std::optional<double> ReconcileGate::selectedBalance() const {
  const BankAccountWithSnapshot* a = selectedAccount();
  return a ? reconcileBalance(*a, estimates) : std::nullopt;
}

// selectedBalance is empty both without a selection and without a recorded balance; this singles
// out the second case.
bool ReconcileGate::noSnapshot() const { return selectedAccount() && !selectedBalance(); }

bool ReconcileGate::willOverdraft() const {
  const std::optional<double> balance = selectedBalance();
  // Strict: paying 500 from a balance of 500 is no overdraft. An unknown balance gives false here
  // and is caught by noSnapshot.
  return balance && chargesSum() > *balance;
}

std::optional<double> ReconcileGate::statementAmount() const { return tryParseAmount(statementText); }

std::optional<double> ReconcileGate::difference() const {
  const std::optional<double> statement = statementAmount();
  if (!statement) return std::nullopt;
  // Positive when the statement exceeds the charges: 120 against 100 gives 20.
  return *statement - chargesSum();
}

bool ReconcileGate::canConfirm() const {
  // The statement text must parse to an amount, but a difference from the charges does not block.
  // An expected overdraft needs the user's acknowledgement.
  return statementAmount() && !saving && !noSnapshot() && !needsAccount() &&
         (!willOverdraft() || overdraftAcknowledged);
}

// Tolerates less than a cent in either direction: 0.005 matches, 0.02 does not.
bool reconcileAmountsMatch(double difference) { return std::abs(difference) < 0.01; }

ReconcileResult confirmReconcilePayment(AppDatabase& db, const ReconcilePayment& p,
                                        const std::function<void(const QString& batchId)>& saveAttachments) {
  CreditCardsDao& cards = creditCardsDao(db);
  return db.transaction([&] {
    const auto addCharge = [&](double amount, const QString& merchant, const QString& notes) {
      NewCcCharge c;
      c.amount = amount;
      c.cardId = p.cardId;
      c.chargeDate = p.paymentDateMs;
      c.merchant = merchant;
      c.notes = notes;
      cards.insertCharge(c);
    };
    // Both extra charges go in before the billed charges are summed and the payment confirmed, so
    // those steps work on a card that already has them. Zero and negative values add nothing.
    if (p.adjustment && *p.adjustment > 0)
      addCharge(*p.adjustment, QStringLiteral("Statement adjustment"), QStringLiteral("Added during reconciliation"));
    if (p.interest && *p.interest > 0)
      addCharge(*p.interest, QStringLiteral("Interest charge"), QStringLiteral("Logged during reconciliation"));
    ReconcileResult result;
    const double interest = p.interest && *p.interest > 0 ? *p.interest : 0.0;
    // Interest is added on top of a given amount: 200 with 5 interest pays 205. The adjustment is
    // not added to it. Without an amount, the open sum of the billed charges is paid.
    result.paymentAmount = p.amount ? *p.amount + interest : openSum(cards.getBilledChargesForCard(p.cardId));
    result.batchId = cards.confirmPayment(p.cardId, p.pending, p.paymentDateMs, result.paymentAmount);
    // With no bank account the payment batch is still recorded, but no expense is written.
    if (p.bankAccountId) {
      NewExpenseOptions o;
      const QString notes = p.notes.trimmed();
      o.notes = notes.isEmpty() ? QStringLiteral("Credit card payment") : notes;
      // The batch id ties the expense to the payment, so confirmPayment has to run before this.
      o.ccPaymentBatchId = result.batchId;
      if (p.pending) o.bankStatus = QStringLiteral("pending");
      expensesDao(db).insertExpense(result.paymentAmount, p.bankAccountId, kCcPaymentsCategory, p.paymentDateMs,
                                    QStringLiteral("CC Payment - ") + p.cardName, o);
    }
    // Runs inside the transaction, once the batch id exists.
    if (saveAttachments) saveAttachments(result.batchId);
    // Read last so that the total reflects the new charges and the payment. If the card is not
    // found, owedAfter keeps its default.
    if (const auto card = cards.getCardWithStatsById(p.cardId)) result.owedAfter = card->pendingBilledTotal;
    return result;
  });
}

}  // namespace cw
