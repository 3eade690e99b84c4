/*
 * Turns one filled-in charge form into database rows. The charge is inserted first because the
 * subscription link and the bill payment both store the id that insert returns. Stored bill and
 * subscription amounts follow only when the new charge differs from them.
 */
#include "features/credit_cards/cc_charge_entry_logic.h"

#include <cmath>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "features/expenses/expense_save_handler.h"

namespace cw {

bool sameCalendarMonth(const QDateTime& a, const QDateTime& b) {
  return a.date().year() == b.date().year() && a.date().month() == b.date().month();
}

QString saveCcChargeEntry(AppDatabase& db, const CcChargeEntry& e) {
  return db.transaction([&] {
    NewCcCharge c;
    c.amount = e.amount;
    c.cardId = e.cardId;
    c.chargeDate = e.chargeDate;
    c.merchant = e.merchant;
    c.categoryId = e.categoryId;
    c.notes = e.notes;
    c.status = e.pending ? QStringLiteral("pending") : QStringLiteral("billed");
    const QString id = creditCardsDao(db).insertCharge(c);
    if (e.subscriptionId) subscriptionsDao(db).linkCcCharge(id, *e.subscriptionId);
    if (e.billId) {
      BillPaymentInput p;
      p.billId = *e.billId;
      p.billingMonth = billingMonthOf(QDateTime::fromMSecsSinceEpoch(e.chargeDate));
      p.datePaid = e.chargeDate;
      p.amountPaid = e.amount;
      p.paidFromAccountId = e.cardId;
      p.paidFromAccountType = QStringLiteral("credit_card");
      p.paidFromLabel = e.cardName;
      // The field takes the card charge's id, which ties the payment to the charge just inserted.
      p.linkedExpenseId = id;
      // One pending flag gives two vocabularies: a settled charge is "billed", its bill payment
      // "posted".
      p.status = e.pending ? QStringLiteral("pending") : QStringLiteral("posted");
      recurringBillsDao(db).markAsPaid(p);
      // With no billAmount the bill stays as it is. A bill of 50.00 charged at 50.01 differs by
      // 0.01 and is updated.
      if (e.billAmount && std::abs(*e.billAmount - e.amount) > kLinkedAmountTolerance)
        recurringBillsDao(db).updateBillAmount(*e.billId, e.amount);
    }
    if (e.subscriptionId && e.subscriptionAmount && std::abs(*e.subscriptionAmount - e.amount) > kLinkedAmountTolerance)
      subscriptionsDao(db).updateSubscriptionAmount(*e.subscriptionId, e.amount);
    return id;
  });
}

}  // namespace cw
