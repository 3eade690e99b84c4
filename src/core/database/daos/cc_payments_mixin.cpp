// Card payments: payment batches with the allocation plan, recorded payments
// with their bank side, and the card payments made from one bank account.

#include <algorithm>
#include <cmath>

#include <QSet>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/balance_rule.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/sql_fragments.h"
#include "core/database/tables/all_tables.h"

namespace cw {

namespace {

// Matched against charge_apr_type twice: as a sort key in allocatePayment and for the
// interest/principal split in confirmPayment. Both have to use the same text, or a charge paid
// first as deferred interest would be booked as principal.
constexpr char kDeferredInterest[] = "deferred_interest";
// Slack for sums of doubles. It lies well below half a cent, so a charge with a real cent still
// open does not pass as fully paid.
constexpr double kFullyPaidTolerance = 0.001;

// Money is placed in whole cents: a leftover below half a cent is none.
double cents(double amount) { return std::round(amount * 100.0) / 100.0; }

// Absent text and text of blanks alone both come back as null, so a column filled through this
// holds either null or visible text.
std::optional<QString> trimmedOrNull(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString t = text->trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

}  // namespace

// Works out a plan and writes nothing. Open credits enter first with negative amounts, then
// purchases until the money runs out. Payment 100, credit -20, purchases 90 and 50: 120 can be
// placed, so the plan reads -20, 90 (covered), 30 (not covered), and its sum is the payment again.
// The purchase query compares rounded cents, so a charge paid up to a rounding error is not opened
// again.
std::vector<ChargeAllocation> CreditCardsDao::allocatePayment(const QString& cardId, double paymentAmount) {
  std::vector<ChargeAllocation> plan;
  // Without money to place there is no plan, even when the card has open credits.
  if (paymentAmount <= 0) return plan;
  double creditTotal = 0.0;
  for (const QueryRow& r : db_.customSelect(
           "SELECT id, amount - COALESCE(paid_amount, 0.0) AS amount FROM cc_charges WHERE card_id = ? "
           "AND is_hidden = 0 AND status = 'billed' AND amount < 0 AND amount - COALESCE(paid_amount, 0.0) < 0 "
           "ORDER BY rowid",
           {cardId})) {
    // A credit's paid_amount runs negative as it is spent: -50 with -20 spent leaves -30 here. The
    // query drops credits with nothing left.
    const double amount = r.real("amount");
    creditTotal += std::abs(amount);
    plan.push_back({r.text("id"), amount, true});
  }
  // Deferred-interest charges first (most left open first), then oldest first.
  const QueryRows purchases = db_.customSelect(
      "SELECT id, amount, COALESCE(paid_amount, 0.0) AS paid_so_far, charge_apr_type, charge_apr, charge_date "
      "FROM cc_charges WHERE card_id = ?1 AND is_hidden = 0 AND status = 'billed' AND amount > 0 "
      "AND (paid_amount IS NULL OR ROUND(paid_amount, 2) < ROUND(amount, 2)) "
      "ORDER BY CASE WHEN charge_apr_type = ?2 THEN 0 ELSE 1 END, "
      "CASE WHEN charge_apr_type = ?2 THEN amount - COALESCE(paid_amount, 0.0) END DESC, charge_date ASC",
      {cardId, QString::fromLatin1(kDeferredInterest)});
  // Credits widen what the purchases below can take. Each credit is already in the plan in full,
  // whether or not the purchases use it up.
  double remaining = paymentAmount + creditTotal;
  for (const QueryRow& r : purchases) {
    if (remaining <= 0) break;
    const double open = r.real("amount") - r.real("paid_so_far");
    if (open <= 0) continue;
    const double applied = std::min(remaining, open);
    // The flag says whether this line closes the charge: 50 open and 50 applied gives true, 50
    // open and 30 applied gives false.
    plan.push_back({r.text("id"), applied, std::abs(open - applied) < kFullyPaidTolerance});
    remaining -= applied;
  }
  return plan;
}

// Credit that the purchases did not need is counted too. Payment 10, credit -100 and one purchase
// of 30 give a plan sum of -70, so the result is 10 + 70 = 80.
double CreditCardsDao::allocationLeftover(const std::vector<ChargeAllocation>& plan, double paymentAmount) {
  // Credits enter the plan with their negative amounts and add to what the
  // payment can place: what is left is the payment less the plan's sum.
  double placed = 0.0;
  for (const ChargeAllocation& line : plan) placed += line.amount;
  // Rounding drops what the double sums leave behind, and the floor keeps a plan larger than the
  // payment from giving a negative leftover.
  return std::max(0.0, cents(paymentAmount - placed));
}

// Turns the plan into stored rows: the batch, the placements and the charges' links go into one
// transaction, so a failure leaves none of them. Own money the plan does not use becomes a payment
// credit inside place. Returns the new batch's id.
QString CreditCardsDao::confirmPayment(const QString& cardId, bool pending, qint64 paymentDateMs,
                                       double paymentAmount) {
  const std::vector<ChargeAllocation> plan = allocatePayment(cardId, paymentAmount);
  const QString id = dao::newId();
  const qint64 now = nowMs();
  double interest = 0.0;
  double principal = 0.0;
  Placing placing;
  for (const ChargeAllocation& line : plan) {
    // The plan carries no APR type, so each charge is looked up again for the split between
    // interest and principal.
    const QueryRows rows = db_.customSelect("SELECT charge_apr_type FROM cc_charges WHERE id = ? LIMIT 1",
                                            {line.chargeId});
    const bool deferred =
        !rows.empty() && rows.front().textOrNull("charge_apr_type") == QString::fromLatin1(kDeferredInterest);
    (deferred ? interest : principal) += line.amount;
    // A line whose charge has no row still counts in the split above but gets no placement.
    if (rows.empty()) continue;
    // place expects positive amounts on both sides, so a credit of -20 is handed over as a source
    // of 20.
    if (line.amount < 0)
      placing.sources.emplace_back(line.chargeId, -line.amount);
    else
      placing.targets.emplace_back(line.chargeId, line.amount);
  }
  db_.transaction([&] {
    CcPaymentBatchesCompanion batch =
        CcPaymentBatchesCompanion::insert(id, cardId, paymentAmount, paymentDateMs, principal, interest, now);
    batch.isPending = qint64(pending ? 1 : 0);
    db_.insert(batch);
    QStringList lines;
    for (const ChargeAllocation& line : plan) lines << line.chargeId;
    // Has to run before place. place ends by working out paid amounts from placement rows alone,
    // so a charge with 40 stored as paid but no row for it would lose the 40 once new money is
    // added.
    carryOver(lines, now);
    CcChargesCompanion link;
    link.paymentBatchId = std::optional<QString>(id);
    link.lastModified = now;
    // The link goes on every charge place touched, which includes credits it spent. A credit made
    // for the leftover is not in that list: it names its origin in payment_id instead.
    for (const QString& chargeId : place({id, true}, cardId, placing, std::max(paymentAmount, 0.0), paymentDateMs, now))
      db_.update(link, "id = ?", {chargeId});
  });
  return id;
}

// The counterpart of confirmPayment for a payment already recorded. It makes no plan for display
// and no interest split; charges are taken in the order getUnlinkedChargesForCard returns them.
// With 100 paid and charge 80, credit -30, charge 60, the targets are 80 and 50 and the source is
// 30; place then uses 30 of credit and 100 of own money.
void CreditCardsDao::linkPaymentToCharges(const QString& paymentId, const QString& cardId, double amount,
                                          qint64 paymentDateMs) {
  const qint64 now = nowMs();
  db_.transaction([&] {
    const std::vector<UnlinkedCharge> open = getUnlinkedChargesForCard(cardId, paymentDateMs);
    QStringList seen;
    // All open charges are carried over, not just those the payment reaches, because which ones it
    // reaches is known only after the loop below.
    for (const UnlinkedCharge& c : open) seen << c.id;
    carryOver(seen, now);
    // Credits (an earlier payment's, a refund) add to what the payment can
    // place; charges are covered oldest first, the first it cannot cover
    // keeping the rest.
    double remaining = amount;
    Placing placing;
    // Remembers which sources are payment credits, since their link goes into another column at
    // the end.
    QSet<QString> paymentCredits;
    for (const UnlinkedCharge& c : open) {
      // A credit that comes after the point where the money ran out is not used. An amount of zero
      // or less stops here at once, with nothing placed.
      if (remaining <= kFullyPaidTolerance) break;
      // Signed: above zero a charge still owes, below zero a credit still has money to spend.
      const double rest = c.amount - c.paidAmount;
      if (c.paymentCredit || rest < 0) {
        // A payment credit already spent in full must not fall through to the code below, which
        // would treat it as a charge to pay.
        if (rest >= 0) continue;
        placing.sources.emplace_back(c.id, -rest);
        if (c.paymentCredit) paymentCredits.insert(c.id);
        // rest is negative here, so subtracting it raises what can be placed: 20 - (-30) = 50.
        remaining -= rest;
        continue;
      }
      // A charge within the tolerance is taken whole, so no sliver stays open on it. Otherwise the
      // charge gets what is left in whole cents.
      const double applied = rest <= remaining + kFullyPaidTolerance ? rest : cents(remaining);
      if (applied > 0) placing.targets.emplace_back(c.id, applied);
      remaining -= applied;
    }
    // The link companion is made anew for each charge because the column differs. A payment
    // credit's payment_id already names the payment that left it, and overwriting it would cut the
    // credit off from its origin when that payment is undone.
    for (const QString& chargeId :
         place({paymentId, false}, cardId, placing, std::max(amount, 0.0), paymentDateMs, now)) {
      // A payment credit names the payment that spent of it as a batch does.
      CcChargesCompanion link;
      (paymentCredits.contains(chargeId) ? link.paymentBatchId : link.paymentId) = std::optional<QString>(paymentId);
      link.lastModified = now;
      db_.update(link, "id = ?", {chargeId});
    }
  });
}

// Gives the bank account of the newest visible batch that has a visible expense with an account.
// Recorded payments in cc_payments are not consulted.
std::optional<QString> CreditCardsDao::getLastUsedAccountIdForCard(const QString& cardId) {
  const QString sql = QStringLiteral(
      // CROSS JOIN keeps the few batches outside: without statistics the planner
      // otherwise walks every expense through the is_hidden index.
      "SELECT e.bank_account_id AS account_id FROM cc_payment_batches b "
      "CROSS JOIN expenses e ON e.cc_payment_batch_id = b.id AND e.is_hidden = 0 AND e.bank_account_id IS NOT NULL "
      "WHERE b.is_hidden = 0 %1 ORDER BY b.payment_date_ms DESC LIMIT 1");
  QueryRows rows = db_.customSelect(sql.arg(QStringLiteral("AND b.card_id = ?")), {cardId});
  // With no match for this card the card filter is dropped, and the newest batch of any card
  // decides.
  if (rows.empty()) rows = db_.customSelect(sql.arg(QString()));
  if (rows.empty()) return std::nullopt;
  return rows.front().text("account_id");
}

std::vector<CcPaymentBatche> CreditCardsDao::paymentBatchesForCard(const QString& cardId) {
  return db_.select<CcPaymentBatche>("WHERE card_id = ? AND is_hidden = 0 ORDER BY payment_date_ms DESC", {cardId});
}

Subscription CreditCardsDao::watchPaymentBatchesForCard(const QString& cardId,
                                                        dao::OnData<std::vector<CcPaymentBatche>> onData,
                                                        ErrorHandler onError) {
  // The reader holds its own copy of the DAO, so it does not rely on this object still existing
  // when a change to the table runs it again.
  return db_.watch<std::vector<CcPaymentBatche>>(
      {"cc_payment_batches"}, [*this, cardId]() mutable { return paymentBatchesForCard(cardId); }, std::move(onData),
      std::move(onError));
}

// Gives batches and recorded payments one shape for a shared list. A recorded payment is copied
// into a batch record and marked true, so its id must be looked up in cc_payments and not in
// cc_payment_batches.
std::vector<CardPaymentLine> CreditCardsDao::paymentLines(const std::vector<CcPaymentBatche>& batches,
                                                          const std::vector<CcPayment>& recorded) {
  std::vector<CardPaymentLine> out;
  out.reserve(batches.size() + recorded.size());
  for (const CcPaymentBatche& b : batches) out.push_back({b, false});
  for (const CcPayment& p : recorded) {
    CcPaymentBatche b;
    b.id = p.id;
    b.cardId = p.cardId;
    b.paymentAmount = p.amount;
    b.paymentDateMs = p.paymentDate;
    // A recorded payment has no interest split, so its whole amount counts as principal.
    b.principalPaid = p.amount;
    b.currency = p.currency;
    b.isPending = p.bankPaymentStatus == QLatin1String("pending") ? 1 : 0;
    b.lastModified = p.lastModified;
    out.push_back({b, true});
  }
  // Newest first. The sort is stable, so on equal dates batches stay ahead of recorded payments
  // and each group keeps its incoming order.
  std::stable_sort(out.begin(), out.end(), [](const CardPaymentLine& a, const CardPaymentLine& b) {
    return a.payment.paymentDateMs > b.payment.paymentDateMs;
  });
  return out;
}

std::vector<CardPaymentLine> CreditCardsDao::paymentLinesForCard(const QString& cardId) {
  return paymentLines(paymentBatchesForCard(cardId), paymentsForCard(cardId));
}

Subscription CreditCardsDao::watchPaymentLinesForCard(const QString& cardId,
                                                      dao::OnData<std::vector<CardPaymentLine>> onData,
                                                      ErrorHandler onError) {
  // Both tables are watched because a change in either alters the merged list.
  return db_.watch<std::vector<CardPaymentLine>>(
      {"cc_payment_batches", "cc_payments"}, [*this, cardId]() mutable { return paymentLinesForCard(cardId); },
      std::move(onData), std::move(onError));
}

// Looks up by id alone, so a hidden batch is found as well.
std::optional<CcPaymentBatche> CreditCardsDao::getPaymentBatchById(const QString& batchId) {
  return db_.selectOne<CcPaymentBatche>("WHERE id = ?", {batchId});
}

// Reverted payments need their own test: revertBankPayment changes the status but leaves the row
// visible.
std::vector<CcPayment> CreditCardsDao::paymentsForCard(const QString& cardId) {
  return db_.select<CcPayment>(
      "WHERE card_id = ? AND is_hidden = 0 AND bank_payment_status <> 'reverted' ORDER BY payment_date DESC", {cardId});
}

// Unlike paymentsForCard, this also returns hidden and reverted payments.
std::optional<CcPayment> CreditCardsDao::getPaymentById(const QString& paymentId) {
  return db_.selectOne<CcPayment>("WHERE id = ?", {paymentId});
}

namespace {

// The charges a payment or batch put its own money on.
QString chargesPlacedBy(const char* payerColumn) {
  // An extra condition for chargeRows, with the payer's id as ?1. The column name is spliced into
  // the SQL text, so it has to be a fixed name from the code, not input.
  return QStringLiteral("AND ch.id IN (SELECT charge_id FROM cc_payment_placements WHERE ") +
         QLatin1String(payerColumn) + QStringLiteral(" = ?1 AND ") + sql::paymentOwnMoneyRowSql() +
         QStringLiteral(" AND is_hidden = 0)");
}

// Sums by charge, since one payer can have several rows on the same charge. The filter matches
// chargesPlacedBy, so the keys here are the charges that condition selects.
QHash<QString, double> amountsPlacedBy(AppDatabase& db, const char* payerColumn, const QString& payerId) {
  QHash<QString, double> out;
  for (const QueryRow& r :
       db.customSelect(QStringLiteral("SELECT charge_id AS id, amount FROM cc_payment_placements WHERE ") +
                           QLatin1String(payerColumn) + QStringLiteral(" = ?1 AND ") + sql::paymentOwnMoneyRowSql() +
                           QStringLiteral(" AND is_hidden = 0"),
                       {payerId}))
    out[r.text("id")] += r.real("amount");
  return out;
}

}  // namespace

QHash<QString, double> CreditCardsDao::amountsPlacedByBatch(const QString& batchId) {
  return amountsPlacedBy(db_, "payment_batch_id", batchId);
}

QHash<QString, double> CreditCardsDao::amountsPlacedByPayment(const QString& paymentId) {
  return amountsPlacedBy(db_, "payment_id", paymentId);
}

std::vector<CcChargeRow> CreditCardsDao::getChargesForBatch(const QString& batchId) {
  return chargeRows(chargesPlacedBy("payment_batch_id"), {batchId}, "ch.charge_date ASC", true, false);
}

std::vector<CcChargeRow> CreditCardsDao::getChargesForPayment(const QString& paymentId) {
  return chargeRows(chargesPlacedBy("payment_id"), {paymentId}, "ch.charge_date ASC", true, false);
}

// Stores the payment row alone. No charge is paid by this: linkPaymentToCharges does that with the
// id returned.
QString CreditCardsDao::insertPayment(const NewCcPayment& in) {
  const QString id = dao::newId();
  CcPaymentsCompanion c = CcPaymentsCompanion::insert(id, in.cardId, in.amount, in.paymentDate, nowMs());
  c.allCleared = qint64(in.allCleared ? 1 : 0);
  c.bankPaymentStatus = in.bankPaymentStatus;
  c.currency = in.currency;
  // A blank name is stored as empty text here, while updatePaymentDetails turns it into null.
  c.name = in.name ? std::optional<QString>(in.name->trimmed()) : std::nullopt;
  c.reconciliationMethod = in.reconciliationMethod;
  c.sourceBankAccountId = in.sourceAccountId;
  db_.insert(c);
  return id;
}

// Name, notes and category are all written on each call, so a caller changing one must pass the
// current values of the others. Blank text clears the column.
void CreditCardsDao::updatePaymentDetails(const QString& paymentId, const std::optional<QString>& categoryId,
                                          const std::optional<QString>& name, const std::optional<QString>& notes) {
  CcPaymentsCompanion c;
  c.name = trimmedOrNull(name);
  c.notes = trimmedOrNull(notes);
  c.categoryId = categoryId;
  c.lastModified = nowMs();
  db_.update(c, "id = ?", {paymentId});
}

// Moves the batch's date only. setPaymentBatchPending is the method that moves the linked
// expenses' date along with it.
void CreditCardsDao::updateBatchPaymentDate(const QString& batchId, qint64 paymentDateMs) {
  CcPaymentBatchesCompanion c;
  c.paymentDateMs = paymentDateMs;
  c.lastModified = nowMs();
  db_.update(c, "id = ?", {batchId});
}

// Keeps the batch and its bank-side expenses in step within one transaction. Without a posted date
// both keep the dates they have.
void CreditCardsDao::setPaymentBatchPending(const QString& batchId, bool pending, std::optional<qint64> postedDateMs) {
  const qint64 now = nowMs();
  db_.transaction([&] {
    CcPaymentBatchesCompanion b;
    b.isPending = qint64(pending ? 1 : 0);
    if (postedDateMs) b.paymentDateMs = *postedDateMs;
    b.lastModified = now;
    db_.update(b, "id = ?", {batchId});
    ExpensesCompanion e;
    // An expense that is no longer pending has a null status rather than a word for posted.
    e.bankStatus = pending ? std::optional<QString>(QStringLiteral("pending")) : std::nullopt;
    if (postedDateMs) e.date = *postedDateMs;
    e.lastModified = now;
    db_.update(e, "cc_payment_batch_id = ? AND is_hidden = 0", {batchId});
  });
}

// Undoes the batch as well as hiding it: its placements go, the charges' paid amounts are worked
// out again, and the linked expenses are hidden, all or nothing.
void CreditCardsDao::softDeletePaymentBatch(const QString& batchId) {
  const qint64 now = nowMs();
  db_.transaction([&] {
    removePlacementsOf({batchId, true}, now);
    // Conditions given to hideRows number their own values from ?3.
    dao::hideRows(db_, "expenses", now, "cc_payment_batch_id = ?3 AND is_hidden = 0", {batchId});
    dao::hideRows(db_, "cc_payment_batches", now, "id = ?3", {batchId});
  });
}

void CreditCardsDao::softDeletePayment(const QString& paymentId) {
  const qint64 now = nowMs();
  db_.transaction([&] {
    dao::hideRows(db_, "expenses", now, "cc_payment_id = ?3 AND is_hidden = 0", {paymentId});
    removePlacementsOf({paymentId, false}, now);
    dao::hideRows(db_, "cc_payments", now, "id = ?3 AND is_hidden = 0", {paymentId});
  });
}

// Sets the payment and its expenses to the same date. Placements stay as they are, since what was
// placed does not depend on the day the bank confirms.
void CreditCardsDao::confirmBankPayment(const QString& paymentId, qint64 paymentDateMs) {
  const qint64 now = nowMs();
  db_.transaction([&] {
    CcPaymentsCompanion p;
    p.bankPaymentStatus = QStringLiteral("confirmed");
    p.paymentDate = paymentDateMs;
    p.lastModified = now;
    db_.update(p, "id = ?", {paymentId});
    ExpensesCompanion e;
    e.date = paymentDateMs;
    e.lastModified = now;
    db_.update(e, "cc_payment_id = ? AND is_hidden = 0", {paymentId});
  });
}

// Undoes the payment like softDeletePayment, but the row stays visible with the status reverted.
// The charges it paid are open again by that amount.
void CreditCardsDao::revertBankPayment(const QString& paymentId) {
  const qint64 now = nowMs();
  db_.transaction([&] {
    dao::hideRows(db_, "expenses", now, "cc_payment_id = ?3 AND is_hidden = 0", {paymentId});
    removePlacementsOf({paymentId, false}, now);
    CcPaymentsCompanion p;
    p.bankPaymentStatus = QStringLiteral("reverted");
    p.lastModified = now;
    db_.update(p, "id = ?", {paymentId});
  });
}

// As a balance over [from, to] takes them; the card's include-in-TAB flag
// is not tested.
double CreditCardsDao::getCcPaymentsForAccount(const QString& accountId, qint64 fromMs, qint64 toMs) {
  // The sum covers cc_payments only, not batches. The join drops payments whose card is hidden,
  // and the two dates are bound for the window that accountBalanceWindow supplies.
  return dao::selectTotal(
      db_,
      QStringLiteral("SELECT ") +
          sql::balanceSumSql(sql::BalanceRow::cardPayment,
                             QStringLiteral("cc_payments p JOIN credit_cards c ON c.id = p.card_id AND c.is_hidden = 0"),
                             QStringLiteral("p."), QStringLiteral("p.amount"),
                             QStringLiteral("p.is_hidden = 0 AND p.source_bank_account_id = ?1"),
                             sql::accountBalanceWindow()) +
          QStringLiteral(" AS total"),
      {accountId, fromMs, toMs});
}

}  // namespace cw
