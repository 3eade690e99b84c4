#include "features/recurring_bills/bill_payment_writer.h"

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "shared/utils/amount_parser.h"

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

BillPaymentOutcome recordBillPayment(AppDatabase& db, const BillPaymentRequest& request) {
  if (!request.payer) return BillPaymentOutcome::NoPayer;
  const PaidFromOption& payer = *request.payer;
  const bool pending = request.status == QLatin1String("pending");
  const double amount = tryParseAmount(request.amountText).value_or(0);
  const QString trimmed = request.notesText.trimmed();
  const std::optional<QString> notes = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);

  return db.transaction([&] {
    RecurringBillsDao& bills = recurringBillsDao(db);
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
