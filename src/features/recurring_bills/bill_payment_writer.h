#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/balance_dao.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/cc_models.h"
#include "core/database/tables/recurring_bill_payments_table.h"
#include "core/database/tables/recurring_bills_table.h"

namespace cw {

class AppDatabase;

namespace bills {

inline constexpr char kBankAccountPayer[] = "bank_account";
inline constexpr char kCreditCardPayer[] = "credit_card";

// One entry of "Paid from": an account or a card. The label and type are
// also written to the payment row.
struct PaidFromOption {
  QString id;
  QString label;
  QString type;  // kBankAccountPayer or kCreditCardPayer
  std::optional<QString> color;
  bool operator==(const PaidFromOption&) const = default;
};

// "Visa ....1234", or the name alone without stored digits.
QString cardPayerLabel(const CreditCardWithStats& card);
// Accounts (by name) first, then cards, each in the order given.
std::vector<PaidFromOption> checklistPayerOptions(const std::vector<BankAccountWithSnapshot>& accounts,
                                                  const std::vector<CreditCardWithStats>& cards);

// The Bills schedule's labels: name, institution (the linked one's name,
// else the account's own text) and the account's current figure (the one
// its page shows, once it has a snapshot), each only when present, joined
// by " - ".
QString bankPayerLabel(const AccountEstimatedBalance& account);
std::vector<PaidFromOption> billActionsPayerOptions(const std::vector<AccountEstimatedBalance>& accounts,
                                                    const std::vector<CreditCardWithStats>& cards);
// The bill's linked card, or its paying account when it has no card; none
// when no option has that id.
std::optional<QString> preselectedPayerId(const RecurringBill& bill, const std::vector<PaidFromOption>& options);
// Day 1 of the billing month, or of the current month when the billing
// month lies after it.
QDate earliestPickableDay(qint64 billingMonth, const QDate& today);

// What one confirmed "Mark as Paid" writes.
struct BillPaymentRequest {
  QString billId;
  QString billName;
  qint64 billingMonth = 0;
  std::optional<PaidFromOption> payer;
  QString amountText;  // as typed; what does not read as a number is 0
  QString notesText;   // trimmed; blank is none
  qint64 datePaid = 0;
  std::optional<QString> categoryId;
  QString status = QStringLiteral("posted");  // or "pending"
};

enum class BillPaymentOutcome { Recorded, NoPayer, AlreadyPaid };

// The check for an existing payment of the month, the expense (account) or
// card charge, and the payment row that links it, in one transaction: a
// failure leaves nothing behind, so a retry cannot count the spending twice.
// Database errors are thrown.
BillPaymentOutcome recordBillPayment(AppDatabase& db, const BillPaymentRequest& request);

// Flips a payment between pending and posted where its status lives: the
// row itself without a link (a skip counts as not pending), the linked
// expense's bank status, or the linked card charge ("pending" and "billed";
// a charge already paid by a card payment is left alone). False when
// nothing could be changed.
bool togglePaymentStatus(AppDatabase& db, const RecurringBillPayment& payment);

}  // namespace bills
}  // namespace cw
