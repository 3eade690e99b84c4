/*
 * Builds the list of payers for "Mark as Paid" and writes the confirmed payment to the database.
 * The label functions turn accounts and cards into PaidFromOption entries, preselectedPayerId()
 * finds one of them by id, and the chosen entry comes back inside a BillPaymentRequest.
 * recordBillPayment() writes the spending first, as a card charge or an expense, and then the
 * payment row that links to it. togglePaymentStatus() later follows that link to the record that
 * holds the status. Nothing is kept between calls except in the database passed in.
 */
#include "features/recurring_bills/bill_payment_writer.h"

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/amount_parser.h"

#include <QDateTime>
#include <QStringList>

namespace cw::bills {

QString cardPayerLabel(const CreditCardWithStats& card) {
  if (card.lastFour && !card.lastFour->isEmpty()) return card.name + QStringLiteral(" ....") + *card.lastFour;
  return card.name;
}

std::vector<PaidFromOption> checklistPayerOptions(const std::vector<BankAccountWithSnapshot>& accounts,
                                                  const std::vector<CreditCardWithStats>& cards) {
  std::vector<PaidFromOption> out;
  for (const BankAccountWithSnapshot& a : accounts)
    out.push_back({a.id, a.name, QString::fromLatin1(kBankAccountPayer), a.institutionPrimaryColor});
  for (const CreditCardWithStats& c : cards)
    out.push_back({c.id, cardPayerLabel(c), QString::fromLatin1(kCreditCardPayer), c.cardColor});
  return out;
}

QString bankPayerLabel(const AccountEstimatedBalance& e) {
  const BankAccountWithSnapshot& a = e.account;
  QStringList parts{a.name};
  const std::optional<QString> institution = a.institutionName ? a.institutionName : a.institution;
  if (institution && !institution->trimmed().isEmpty()) parts << *institution;
  // The snapshot only decides whether a figure appears; the figure shown is the estimate, not
  // lastBalance.
  if (a.lastBalance) parts << formatCurrency(e.estimatedBalance);
  return parts.join(QStringLiteral(" - "));
}

std::vector<PaidFromOption> billActionsPayerOptions(const std::vector<AccountEstimatedBalance>& accounts,
                                                    const std::vector<CreditCardWithStats>& cards) {
  std::vector<BankAccountWithSnapshot> banks;
  for (const AccountEstimatedBalance& e : accounts) banks.push_back(e.account);
  std::vector<PaidFromOption> out = checklistPayerOptions(banks, cards);
  // checklistPayerOptions() puts the accounts first and in order, so out[i] belongs to
  // accounts[i]. With 2 accounts and 3 cards, entries 0 and 1 get the longer label and 2 to 4 keep
  // the card label. Another order there would put bank labels on the wrong payers.
  for (size_t i = 0; i < accounts.size(); ++i) out[i].label = bankPayerLabel(accounts[i]);
  return out;
}

// A linked card wins over the paying account without a second try: when that card is not among the
// options the result is none, even if fromAccountId would match.
std::optional<QString> preselectedPayerId(const RecurringBill& bill, const std::vector<PaidFromOption>& options) {
  const std::optional<QString> wanted =
      bill.linkedCardId && !bill.linkedCardId->isEmpty() ? bill.linkedCardId : bill.fromAccountId;
  if (!wanted) return std::nullopt;
  for (const PaidFromOption& o : options)
    if (o.id == *wanted) return o.id;
  return std::nullopt;
}

QDate earliestPickableDay(qint64 billingMonth, const QDate& today) {
  const QDate month = QDateTime::fromMSecsSinceEpoch(billingMonth).date();
  const QDate first(month.year(), month.month(), 1);
  // Both dates are day 1, so only months are compared. For a March billing month, 10 February
  // gives 1 February and 10 May gives 1 March.
  const QDate current(today.year(), today.month(), 1);
  return first > current ? current : first;
}

bool togglePaymentStatus(AppDatabase& db, const RecurringBillPayment& payment) {
  const bool pending = payment.status == QLatin1String("pending");
  if (!payment.linkedExpenseId) {
    recurringBillsDao(db).updatePaymentStatus(payment.id, pending ? QStringLiteral("posted") : QStringLiteral("pending"));
    return true;
  }
  const QString& linked = *payment.linkedExpenseId;
  if (payment.paidFromAccountType == std::optional<QString>(QString::fromLatin1(kCreditCardPayer))) {
    // A hidden charge counts as missing, so the toggle returns false and changes nothing.
    const auto charge = db.selectOne<CcCharge>("WHERE id = ? AND is_hidden = 0", {linked});
    if (!charge) return false;
    if (charge->status == QLatin1String("pending")) creditCardsDao(db).markAsBilled(linked);
    else if (charge->status == QLatin1String("billed")) creditCardsDao(db).markChargePending(linked);
    else return false;
    return true;
  }
  const auto expense = expensesDao(db).getExpenseById(linked);
  if (!expense) return false;
  // An expense has no "posted" word: posted is an empty bank status. The flip therefore goes from
  // "pending" to null, and from anything else to "pending".
  const bool expensePending = expense->expense.bankStatus == std::optional<QString>(QStringLiteral("pending"));
  expensesDao(db).updateExpenseBankStatus(linked, expensePending ? std::nullopt
                                                                 : std::optional<QString>(QStringLiteral("pending")));
  return true;
}

BillPaymentOutcome recordBillPayment(AppDatabase& db, const BillPaymentRequest& request) {
  if (!request.payer) return BillPaymentOutcome::NoPayer;
  const PaidFromOption& payer = *request.payer;
  const bool pending = request.status == QLatin1String("pending");
  const double amount = tryParseAmount(request.amountText).value_or(0);
  const QString trimmed = request.notesText.trimmed();
  const std::optional<QString> notes = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);

  return db.transaction([&] {
    RecurringBillsDao& bills = recurringBillsDao(db);
    // The row the start wrote for a bill that came due takes no place of
    // the payment the user records.
    bills.retireStartsPayment(request.billId, request.billingMonth);
    // This runs before any spending is written, so a month that is already paid gets no second
    // charge or expense.
    if (bills.hasPaymentForBillMonth(request.billId, request.billingMonth)) return BillPaymentOutcome::AlreadyPaid;
    QString linkedId;
    if (payer.type == QLatin1String(kCreditCardPayer)) {
      NewCcCharge charge;
      charge.amount = amount;
      charge.cardId = payer.id;
      charge.chargeDate = request.datePaid;
      charge.merchant = request.billName;
      charge.categoryId = request.categoryId;
      charge.notes = notes;
      // Each record has its own word for a settled payment: the charge says "billed", the expense
      // leaves its bank status empty and the payment row says "posted". togglePaymentStatus()
      // relies on the same words.
      charge.status = pending ? QStringLiteral("pending") : QStringLiteral("billed");
      linkedId = creditCardsDao(db).insertCharge(charge);
    } else {
      NewExpenseOptions options;
      options.notes = notes;
      if (pending) options.bankStatus = QStringLiteral("pending");
      linkedId = expensesDao(db).insertExpense(amount, payer.id, request.categoryId, request.datePaid,
                                               request.billName, options);
    }
    BillPaymentInput row;
    row.billId = request.billId;
    row.billingMonth = request.billingMonth;
    row.datePaid = request.datePaid;
    row.amountPaid = amount;
    row.notes = notes;
    row.paidFromAccountId = payer.id;
    row.paidFromAccountType = payer.type;
    row.paidFromLabel = payer.label;
    row.linkedExpenseId = linkedId;
    row.categoryId = request.categoryId;
    row.status = pending ? QStringLiteral("pending") : QStringLiteral("posted");
    bills.markAsPaid(row);
    return BillPaymentOutcome::Recorded;
  });
}

}  // namespace cw::bills
