// Card payments: payment batches with the allocation plan, recorded payments
// with their bank side, and the card payments made from one bank account.

#include <algorithm>
#include <cmath>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/balance_rule.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/sql_fragments.h"
#include "core/database/tables/all_tables.h"

namespace cw {

namespace {

constexpr char kDeferredInterest[] = "deferred_interest";
constexpr double kFullyPaidTolerance = 0.001;

// Money is placed in whole cents: a leftover below half a cent is none.
double cents(double amount) { return std::round(amount * 100.0) / 100.0; }

// The credit a payment leaves on its card, tied to the batch or payment it
// came from (undoing that one takes it away again).
void insertPaymentCredit(AppDatabase& db, const QString& cardId, double leftover, qint64 dateMs, qint64 now,
                         const QString& originId) {
  CcChargesCompanion c = CcChargesCompanion::insert(dao::newId(), cardId, QString::fromLatin1(kPaymentCreditMerchant),
                                                    -leftover, dateMs, now);
  c.status = QStringLiteral("billed");
  c.chargeType = std::optional<QString>(QString::fromLatin1(kPaymentCreditType));
  c.paymentId = std::optional<QString>(originId);
  c.currency = QStringLiteral("USD");
  db.insert(c);
}

// Payment credits of the card that came from (`payment_id`) or were taken
// by (`payment_batch_id`) the given payment or batch.
QString creditsWhere(const char* column) {
  return QLatin1String(column) + QStringLiteral(" = ?3 AND charge_type = '") + QLatin1String(kPaymentCreditType) +
         u'\'';
}

std::optional<QString> trimmedOrNull(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString t = text->trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

}  // namespace

std::vector<ChargeAllocation> CreditCardsDao::allocatePayment(const QString& cardId, double paymentAmount) {
  std::vector<ChargeAllocation> plan;
  if (paymentAmount <= 0) return plan;
  double creditTotal = 0.0;
  for (const QueryRow& r : db_.customSelect(
           "SELECT id, amount FROM cc_charges WHERE card_id = ? AND is_hidden = 0 AND status = 'billed' "
           "AND amount < 0 ORDER BY rowid",
           {cardId})) {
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
  double remaining = paymentAmount + creditTotal;
  for (const QueryRow& r : purchases) {
    if (remaining <= 0) break;
    const double open = r.real("amount") - r.real("paid_so_far");
    if (open <= 0) continue;
    const double applied = std::min(remaining, open);
    plan.push_back({r.text("id"), applied, std::abs(open - applied) < kFullyPaidTolerance});
    remaining -= applied;
  }
  return plan;
}

double CreditCardsDao::allocationLeftover(const std::vector<ChargeAllocation>& plan, double paymentAmount) {
  // Credits enter the plan with their negative amounts and add to what the
  // payment can place: what is left is the payment less the plan's sum.
  double placed = 0.0;
  for (const ChargeAllocation& line : plan) placed += line.amount;
  return std::max(0.0, cents(paymentAmount - placed));
}

QString CreditCardsDao::confirmPayment(const QString& cardId, bool pending, qint64 paymentDateMs,
                                       double paymentAmount) {
  const std::vector<ChargeAllocation> plan = allocatePayment(cardId, paymentAmount);
  const double leftover = allocationLeftover(plan, paymentAmount);
  const QString id = dao::newId();
  const qint64 now = nowMs();
  double interest = 0.0;
  double principal = 0.0;
  for (const ChargeAllocation& line : plan) {
    const QueryRows rows = db_.customSelect("SELECT charge_apr_type FROM cc_charges WHERE id = ? LIMIT 1",
                                            {line.chargeId});
    const bool deferred =
        !rows.empty() && rows.front().textOrNull("charge_apr_type") == QString::fromLatin1(kDeferredInterest);
    (deferred ? interest : principal) += line.amount;
  }
  db_.transaction([&] {
    CcPaymentBatchesCompanion batch =
        CcPaymentBatchesCompanion::insert(id, cardId, paymentAmount, paymentDateMs, principal, interest, now);
    batch.isPending = qint64(pending ? 1 : 0);
    db_.insert(batch);
    for (const ChargeAllocation& line : plan) {
      const auto charge = db_.selectOne<CcCharge>("WHERE id = ?", {line.chargeId});
      if (!charge) continue;
      CcChargesCompanion c;
      c.paidAmount = std::optional<double>(charge->paidAmount.value_or(0.0) + line.amount);
      c.paymentBatchId = std::optional<QString>(id);
      if (line.fullyPaid) c.status = QStringLiteral("paid");
      c.lastModified = now;
      db_.update(c, "id = ?", {line.chargeId});
    }
    if (leftover > 0) insertPaymentCredit(db_, cardId, leftover, paymentDateMs, now, id);
  });
  return id;
}

void CreditCardsDao::linkPaymentToCharges(const QString& paymentId, const QString& cardId, double amount,
                                          qint64 paymentDateMs) {
  const qint64 now = nowMs();
  db_.transaction([&] {
    double remaining = amount;
    QStringList covered;
    for (const UnlinkedCharge& c : getUnlinkedChargesForCard(cardId, paymentDateMs)) {
      if (remaining <= kFullyPaidTolerance) break;
      const double open = c.amount - c.paidAmount;
      if (c.paymentCredit) {
        // Taken whole; it keeps the id of the payment it came from.
        CcChargesCompanion taken;
        taken.status = QStringLiteral("paid");
        taken.paymentBatchId = std::optional<QString>(paymentId);
        taken.lastModified = now;
        db_.update(taken, "id = ?", {c.id});
        remaining -= open;
        continue;
      }
      if (open <= remaining + kFullyPaidTolerance) {
        // Covered in full; a refund (open below zero) adds to what remains.
        covered << c.id;
        remaining -= open;
        continue;
      }
      CcChargesCompanion partly;
      partly.paidAmount = std::optional<double>(cents(c.paidAmount + remaining));
      partly.paymentId = std::optional<QString>(paymentId);
      partly.lastModified = now;
      db_.update(partly, "id = ?", {c.id});
      remaining = 0;
    }
    if (!covered.isEmpty()) markChargesPaid(covered, paymentId);
    const double leftover = cents(remaining);
    if (leftover > 0) insertPaymentCredit(db_, cardId, leftover, paymentDateMs, now, paymentId);
  });
}

std::optional<QString> CreditCardsDao::getLastUsedAccountIdForCard(const QString& cardId) {
  const QString sql = QStringLiteral(
      // CROSS JOIN keeps the few batches outside: without statistics the planner
      // otherwise walks every expense through the is_hidden index.
      "SELECT e.bank_account_id AS account_id FROM cc_payment_batches b "
      "CROSS JOIN expenses e ON e.cc_payment_batch_id = b.id AND e.is_hidden = 0 AND e.bank_account_id IS NOT NULL "
      "WHERE b.is_hidden = 0 %1 ORDER BY b.payment_date_ms DESC LIMIT 1");
  QueryRows rows = db_.customSelect(sql.arg(QStringLiteral("AND b.card_id = ?")), {cardId});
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
  return db_.watch<std::vector<CcPaymentBatche>>(
      {"cc_payment_batches"}, [*this, cardId]() mutable { return paymentBatchesForCard(cardId); }, std::move(onData),
      std::move(onError));
}

std::optional<CcPaymentBatche> CreditCardsDao::getPaymentBatchById(const QString& batchId) {
  return db_.selectOne<CcPaymentBatche>("WHERE id = ?", {batchId});
}

std::optional<CcPayment> CreditCardsDao::getPaymentById(const QString& paymentId) {
  return db_.selectOne<CcPayment>("WHERE id = ?", {paymentId});
}

std::vector<CcChargeRow> CreditCardsDao::getChargesForBatch(const QString& batchId) {
  return chargeRows("AND ch.payment_batch_id = ?", {batchId}, "ch.charge_date ASC", true, false);
}

std::vector<CcChargeRow> CreditCardsDao::getChargesForPayment(const QString& paymentId) {
  return chargeRows("AND ch.payment_id = ?", {paymentId}, "ch.charge_date ASC", true, false);
}

QString CreditCardsDao::insertPayment(const NewCcPayment& in) {
  const QString id = dao::newId();
  CcPaymentsCompanion c = CcPaymentsCompanion::insert(id, in.cardId, in.amount, in.paymentDate, nowMs());
  c.allCleared = qint64(in.allCleared ? 1 : 0);
  c.bankPaymentStatus = in.bankPaymentStatus;
  c.currency = in.currency;
  c.name = in.name ? std::optional<QString>(in.name->trimmed()) : std::nullopt;
  c.reconciliationMethod = in.reconciliationMethod;
  c.sourceBankAccountId = in.sourceAccountId;
  db_.insert(c);
  return id;
}

void CreditCardsDao::updatePaymentDetails(const QString& paymentId, const std::optional<QString>& categoryId,
                                          const std::optional<QString>& name, const std::optional<QString>& notes) {
  CcPaymentsCompanion c;
  c.name = trimmedOrNull(name);
  c.notes = trimmedOrNull(notes);
  c.categoryId = categoryId;
  c.lastModified = nowMs();
  db_.update(c, "id = ?", {paymentId});
}

void CreditCardsDao::updateBatchPaymentDate(const QString& batchId, qint64 paymentDateMs) {
  CcPaymentBatchesCompanion c;
  c.paymentDateMs = paymentDateMs;
  c.lastModified = nowMs();
  db_.update(c, "id = ?", {batchId});
}

void CreditCardsDao::setPaymentBatchPending(const QString& batchId, bool pending, std::optional<qint64> postedDateMs) {
  const qint64 now = nowMs();
  db_.transaction([&] {
    CcPaymentBatchesCompanion b;
    b.isPending = qint64(pending ? 1 : 0);
    if (postedDateMs) b.paymentDateMs = *postedDateMs;
    b.lastModified = now;
    db_.update(b, "id = ?", {batchId});
    ExpensesCompanion e;
    e.bankStatus = pending ? std::optional<QString>(QStringLiteral("pending")) : std::nullopt;
    if (postedDateMs) e.date = *postedDateMs;
    e.lastModified = now;
    db_.update(e, "cc_payment_batch_id = ? AND is_hidden = 0", {batchId});
  });
}

// The credit a batch or payment left goes with it; a credit it took comes
// back, as every charge it paid does.
void CreditCardsDao::softDeletePaymentBatch(const QString& batchId) {
  const qint64 now = nowMs();
  db_.transaction([&] {
    dao::hideRows(db_, "cc_charges", now, creditsWhere("payment_id") + QStringLiteral(" AND is_hidden = 0"), {batchId});
    CcChargesCompanion c;
    c.status = QStringLiteral("billed");
    c.paymentBatchId = std::optional<QString>();
    c.paidAmount = std::optional<double>();
    c.lastModified = now;
    db_.update(c, "payment_batch_id = ?", {batchId});
    dao::hideRows(db_, "expenses", now, "cc_payment_batch_id = ?3 AND is_hidden = 0", {batchId});
    dao::hideRows(db_, "cc_payment_batches", now, "id = ?3", {batchId});
  });
}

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

void CreditCardsDao::revertBankPayment(const QString& paymentId) {
  const qint64 now = nowMs();
  const QString notCredit =
      QStringLiteral(" AND COALESCE(charge_type, '') <> '") + QLatin1String(kPaymentCreditType) + u'\'';
  db_.transaction([&] {
    // What the payment placed on the charge it covered in part: its amount
    // less what the charges it paid whole were still open for, plus the
    // credits it took, less what it left over.
    std::optional<double> partPlaced;
    if (const std::optional<CcPayment> payment = getPaymentById(paymentId)) {
      const auto sum = [&](const QString& what, const QString& where) {
        return dao::selectTotal(db_,
                                QStringLiteral("SELECT COALESCE(SUM(") + what +
                                    QStringLiteral("), 0.0) AS total FROM cc_charges WHERE ") + where,
                                {paymentId});
      };
      const double covered =
          sum(sql::chargeOpenAmountSql(), QStringLiteral("payment_id = ?1 AND status = 'paid'") + notCredit);
      const double taken = sum(QStringLiteral("-amount"), creditsWhere("payment_batch_id").replace("?3", "?1"));
      const double left = sum(QStringLiteral("-amount"), creditsWhere("payment_id").replace("?3", "?1"));
      partPlaced = payment->amount - covered + taken - left;
    }
    dao::hideRows(db_, "expenses", now, "cc_payment_id = ?3 AND is_hidden = 0", {paymentId});
    dao::hideRows(db_, "cc_charges", now, creditsWhere("payment_id") + QStringLiteral(" AND is_hidden = 0"),
                  {paymentId});
    CcChargesCompanion back;
    back.status = QStringLiteral("billed");
    back.paymentBatchId = std::optional<QString>();
    back.lastModified = now;
    db_.update(back, creditsWhere("payment_batch_id").replace(QStringLiteral("?3"), QStringLiteral("?")), {paymentId});
    if (partPlaced)
      for (const CcCharge& part :
           db_.select<CcCharge>(QStringLiteral("WHERE payment_id = ? AND status <> 'paid'") + notCredit, {paymentId})) {
        const double rest = cents(part.paidAmount.value_or(0.0) - *partPlaced);
        CcChargesCompanion c;
        c.paidAmount = rest > 0 ? std::optional<double>(rest) : std::nullopt;
        c.lastModified = now;
        db_.update(c, "id = ?", {part.id});
      }
    CcChargesCompanion c;
    c.status = QStringLiteral("billed");
    c.paymentId = std::optional<QString>();
    c.lastModified = now;
    db_.update(c, QStringLiteral("payment_id = ?") + notCredit, {paymentId});
    CcPaymentsCompanion p;
    p.bankPaymentStatus = QStringLiteral("reverted");
    p.lastModified = now;
    db_.update(p, "id = ?", {paymentId});
  });
}

// As a balance over [from, to] takes them; the card's include-in-TAB flag
// is not tested.
double CreditCardsDao::getCcPaymentsForAccount(const QString& accountId, qint64 fromMs, qint64 toMs) {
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
