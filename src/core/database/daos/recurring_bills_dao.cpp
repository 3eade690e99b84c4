/*
 * Stores recurring bills and planned transfers, which share the recurring_bills table and differ
 * by type, along with the payments recorded against them by month. Recording a payment or a skip
 * first retires the pending row that stood for that month, then writes a new one. Payment reads
 * join the linked expense or card charge and take the status from it, so the payment watches
 * listen to those tables too. Removing hides rows instead of deleting them, and a removed payment
 * takes its linked transaction with it. A transaction can also be traced back to the schedule
 * behind it.
 */
#include "core/database/daos/recurring_bills_dao.h"

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/overdue_auto_pending_mixin.h"

namespace cw {

namespace {

// A missing or blank name falls back to one built from the frequency, so "weekly" gives "Weekly
// Transfer". A frequency not matched below reads as monthly.
QString transferName(const std::optional<QString>& name, const QString& frequency) {
  if (name && !name->trimmed().isEmpty()) return name->trimmed();
  QString label = QStringLiteral("Monthly");
  if (frequency == u"daily") label = QStringLiteral("Daily");
  else if (frequency == u"weekly") label = QStringLiteral("Weekly");
  else if (frequency == u"yearly") label = QStringLiteral("Yearly");
  return label + QStringLiteral(" Transfer");
}

std::optional<qint64> optInt(const std::optional<int>& v) {
  if (!v) return std::nullopt;
  return qint64(*v);
}

// A linked transaction decides the status: pending while its expense is
// bank-pending or its card charge is pending, otherwise posted (a missing
// row reads posted).
const char* const kPaymentsSql = R"(
SELECT p.*,
  CASE WHEN p.linked_expense_id IS NULL THEN p.status
       WHEN p.paid_from_account_type = 'credit_card'
       THEN (CASE WHEN c.status = 'pending' THEN 'pending' ELSE 'posted' END)
       ELSE (CASE WHEN e.bank_status = 'pending' THEN 'pending' ELSE 'posted' END) END AS derived_status
FROM recurring_bill_payments p
LEFT JOIN expenses e ON e.id = p.linked_expense_id AND e.is_hidden = 0
LEFT JOIN cc_charges c ON c.id = p.linked_expense_id AND c.is_hidden = 0
WHERE p.is_hidden = 0 AND )";

// This and the following source queries return the same columns k, id and n and take the
// transaction id as ?1, so scheduleSourcesFor can run them alike. The inner joins give no row when
// the source is hidden.
const char* const kSubscriptionOfChargeSql = R"(
SELECT 'subscription' AS k, s.id AS id, s.name AS n FROM cc_charges c
JOIN subscriptions s ON s.id = c.subscription_id AND s.is_hidden = 0 WHERE c.id = ?1)";
const char* const kSubscriptionOfExpenseSql = R"(
SELECT 'subscription' AS k, s.id AS id, s.name AS n FROM expenses x
JOIN subscriptions s ON s.id = x.subscription_id AND s.is_hidden = 0 WHERE x.id = ?1)";
// linked_expense_id can hold the id of an expense or of a card charge, so this one query serves
// both kinds.
const char* const kBillsOfTransactionSql = R"(
SELECT 'bill' AS k, b.id AS id, b.name AS n FROM recurring_bill_payments p
JOIN recurring_bills b ON b.id = p.bill_id AND b.is_hidden = 0
WHERE p.linked_expense_id = ?1 AND p.is_hidden = 0)";
// Goes from the expense to its bank transfer and from there to the plan that produced it. A
// transfer without a source plan gives no row.
const char* const kPlannedTransferOfExpenseSql = R"(
SELECT 'transfer' AS k, rb.id AS id, rb.name AS n FROM expenses x
JOIN bank_transfers t ON t.id = x.transfer_id AND t.is_hidden = 0
JOIN recurring_bills rb ON rb.id = t.source_recurring_bill_id AND rb.is_hidden = 0
WHERE x.id = ?1)";
const char* const kPlannedTransferOfReceivedSql = R"(
SELECT 'transfer' AS k, rb.id AS id, rb.name AS n FROM money_received m
JOIN bank_transfers t ON t.id = m.transfer_id AND t.is_hidden = 0
JOIN recurring_bills rb ON rb.id = t.source_recurring_bill_id AND rb.is_hidden = 0
WHERE m.id = ?1)";
const char* const kPresetOfIncomeSql = R"(
SELECT 'paycheck' AS k, pp.id AS id, pp.name AS n FROM income_periods ip
JOIN paycheck_presets pp ON pp.id = ip.preset_id AND pp.is_hidden = 0 WHERE ip.id = ?1)";

}  // namespace

// The derived status depends on expenses and card charges, so a watch on the payments table alone
// would miss a transaction that posts.
const QStringList& RecurringBillsDao::paymentReadTables() {
  static const QStringList t{QStringLiteral("recurring_bill_payments"), QStringLiteral("expenses"),
                             QStringLiteral("cc_charges")};
  return t;
}

// Returns the new id. The text fields are trimmed, and both time arguments share one clock
// reading.
QString RecurringBillsDao::insertBill(const BillInput& bill) {
  const qint64 now = nowMs();
  const QString id = dao::newId();
  auto row = RecurringBillsCompanion::insert(id, bill.name.trimmed(), bill.expectedAmount, bill.dueDayOfMonth,
                                             bill.paymentMethod, now, now);
  row.notes = dao::trimmedText(bill.notes);
  row.managementUrl = dao::trimmedText(bill.managementUrl);
  row.categoryId = bill.categoryId;
  row.fromAccountId = bill.fromAccountId;
  row.linkedCardId = bill.linkedCardId;
  db_.insert(row);
  return id;
}

QString RecurringBillsDao::insertTransfer(const PlannedTransferInput& t) {
  const qint64 now = nowMs();
  const QString id = dao::newId();
  auto row = RecurringBillsCompanion::insert(id, transferName(t.name, t.frequency), t.amount, t.dueDayOfMonth,
                                             QStringLiteral("transfer"), now, now);
  // The type is what transfers() selects by; the 'transfer' passed above fills the payment method
  // and would not be enough.
  row.type = QStringLiteral("transfer");
  row.fromAccountId = t.fromAccountId;
  row.toAccountId = t.toAccountId;
  row.frequency = t.frequency;
  row.dayOfWeek = optInt(t.dayOfWeek);
  row.monthOfYear = optInt(t.monthOfYear);
  row.notes = dao::trimmedText(t.notes);
  db_.insert(row);
  return id;
}

// Writes only the columns set on the companion, so each caller leaves the others as stored. It
// matches by id alone, hidden rows included.
void RecurringBillsDao::setColumnsById(const RecurringBillsCompanion& values, const QString& id) {
  db_.update(values, QStringLiteral("id = ?"), {id});
}

// The input stands for the whole bill, so pass every field and not just the changed ones.
// updateBillAmount is there for changing the amount alone.
void RecurringBillsDao::updateBill(const QString& id, const BillInput& bill) {
  RecurringBillsCompanion c;
  c.name = bill.name.trimmed();
  c.expectedAmount = bill.expectedAmount;
  c.dueDayOfMonth = qint64(bill.dueDayOfMonth);
  c.paymentMethod = bill.paymentMethod;
  c.categoryId = bill.categoryId;
  c.notes = dao::trimmedText(bill.notes);
  c.managementUrl = dao::trimmedText(bill.managementUrl);
  c.fromAccountId = bill.fromAccountId;
  c.linkedCardId = bill.linkedCardId;
  c.lastModified = nowMs();
  setColumnsById(c, id);
}

void RecurringBillsDao::updateTransfer(const QString& id, const PlannedTransferInput& t, Destination destination) {
  RecurringBillsCompanion c;
  c.name = transferName(t.name, t.frequency);
  c.expectedAmount = t.amount;
  c.dueDayOfMonth = qint64(t.dueDayOfMonth);
  c.fromAccountId = t.fromAccountId;
  // Without Destination::Write the stored destination account is kept, even if the input carries a
  // different one.
  if (destination == Destination::Write) c.toAccountId = t.toAccountId;
  c.frequency = t.frequency;
  c.dayOfWeek = optInt(t.dayOfWeek);
  c.monthOfYear = optInt(t.monthOfYear);
  c.notes = dao::trimmedText(t.notes);
  c.lastModified = nowMs();
  setColumnsById(c, id);
}

void RecurringBillsDao::updateBillAmount(const QString& id, double amount) {
  RecurringBillsCompanion c;
  c.expectedAmount = amount;
  c.lastModified = nowMs();
  setColumnsById(c, id);
}

void RecurringBillsDao::setActive(const QString& id, bool active) {
  RecurringBillsCompanion c;
  c.isActive = qint64(active ? 1 : 0);
  c.lastModified = nowMs();
  setColumnsById(c, id);
}

// Only the bill's own row is hidden; its payments are not touched. The condition starts at ?3, as
// in the other calls to hideRows.
void RecurringBillsDao::archiveBill(const QString& id) {
  dao::hideRows(db_, QStringLiteral("recurring_bills"), nowMs(), QStringLiteral("id = ?3"), {id});
}

// The type takes ?1, so placeholders in extraWhere start at ?2. The text is appended directly and
// must begin with " AND", as transfersForAccount does.
std::vector<RecurringBill> RecurringBillsDao::visibleOfType(const QString& type, const QString& extraWhere,
                                                           const SqlParams& params) {
  SqlParams all{type};
  all.insert(all.end(), params.begin(), params.end());
  return db_.select<RecurringBill>(
      QStringLiteral("WHERE is_hidden = 0 AND type = ?1") + extraWhere + QStringLiteral(" ORDER BY due_day_of_month ASC"),
      all);
}

std::vector<RecurringBill> RecurringBillsDao::bills() { return visibleOfType(QStringLiteral("bill")); }
std::vector<RecurringBill> RecurringBillsDao::transfers() { return visibleOfType(QStringLiteral("transfer")); }
std::vector<RecurringBill> RecurringBillsDao::transfersForAccount(const QString& toAccountId) {
  return visibleOfType(QStringLiteral("transfer"), QStringLiteral(" AND to_account_id = ?2"), {toAccountId});
}

Subscription RecurringBillsDao::watchBills(dao::OnData<std::vector<RecurringBill>> onData,
                                           std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<RecurringBill>>(
      {QStringLiteral("recurring_bills")}, [*this]() mutable { return bills(); }, std::move(onData),
      std::move(onError));
}

Subscription RecurringBillsDao::watchTransfers(dao::OnData<std::vector<RecurringBill>> onData,
                                               std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<RecurringBill>>(
      {QStringLiteral("recurring_bills")}, [*this]() mutable { return transfers(); }, std::move(onData),
      std::move(onError));
}

Subscription RecurringBillsDao::watchTransfersForAccount(const QString& toAccountId,
                                                         dao::OnData<std::vector<RecurringBill>> onData,
                                                         std::function<void(const std::exception&)> onError) {
  // The account id is captured by value because the query runs again long after the caller's
  // string may be gone.
  return db_.watch<std::vector<RecurringBill>>(
      {QStringLiteral("recurring_bills")}, [*this, toAccountId]() mutable { return transfersForAccount(toAccountId); },
      std::move(onData), std::move(onError));
}

// Any visible payment row for the month settles a bill, whether pending, posted or skipped. This
// is wider than hasPaymentForBillMonth, which does not count skips.
std::vector<RecurringBill> RecurringBillsDao::getUnpaidBillsForMonth(qint64 billingMonth) {
  const auto active = visibleOfType(QStringLiteral("bill"), QStringLiteral(" AND is_active = 1"));
  // Collecting the settled ids first takes one query for the month instead of one for each bill.
  QSet<QString> settled;
  for (const QueryRow& r : db_.customSelect(
           QStringLiteral("SELECT bill_id FROM recurring_bill_payments WHERE billing_month = ? AND is_hidden = 0"),
           {billingMonth}))
    settled.insert(r.text("bill_id"));
  std::vector<RecurringBill> out;
  for (const RecurringBill& b : active)
    if (!settled.contains(b.id)) out.push_back(b);
  return out;
}

// The base SQL ends in "AND ", so the condition must not be empty, and the order text must bring
// its own leading space.
std::vector<RecurringBillPayment> RecurringBillsDao::paymentsWhere(const QString& where, const QString& order,
                                                                   const SqlParams& params) {
  std::vector<RecurringBillPayment> out;
  for (const QueryRow& r : db_.customSelect(QString::fromLatin1(kPaymentsSql) + where + order, params)) {
    auto p = schema::readRow<RecurringBillPayment>(r);
    // Replaces the stored status, which may lag behind the transaction. A row stored as pending
    // reads posted once its linked expense is no longer bank-pending; a row without a link keeps
    // its own status.
    p.status = r.text("derived_status");
    out.push_back(std::move(p));
  }
  return out;
}

std::vector<RecurringBillPayment> RecurringBillsDao::paymentsForMonth(qint64 billingMonth) {
  // Oldest write first, so "the latest row of a bill" is well defined.
  return paymentsWhere(QStringLiteral("p.billing_month = ?"), QStringLiteral(" ORDER BY p.last_modified, p.id"),
                       {billingMonth});
}

std::vector<RecurringBillPayment> RecurringBillsDao::paymentsForBill(const QString& billId) {
  return paymentsWhere(QStringLiteral("p.bill_id = ?"), QStringLiteral(" ORDER BY p.date_paid DESC"), {billId});
}

Subscription RecurringBillsDao::watchPaymentsForMonth(qint64 billingMonth,
                                                      dao::OnData<std::vector<RecurringBillPayment>> onData,
                                                      std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<RecurringBillPayment>>(
      paymentReadTables(), [*this, billingMonth]() mutable { return paymentsForMonth(billingMonth); },
      std::move(onData), std::move(onError));
}

Subscription RecurringBillsDao::watchPaymentsForBill(const QString& billId,
                                                     dao::OnData<std::vector<RecurringBillPayment>> onData,
                                                     std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<RecurringBillPayment>>(
      paymentReadTables(), [*this, billId]() mutable { return paymentsForBill(billId); }, std::move(onData),
      std::move(onError));
}

// Clears the way for a payment or skip the user records. Returns the number of payment rows
// hidden, not counting expenses or charges; 0 means no such row was waiting.
int RecurringBillsDao::retireStartsPayment(const QString& billId, qint64 billingMonth) {
  const qint64 now = nowMs();
  return db_.transaction([&] {
    // The start's row of the month: pending as written, no batch, and either
    // no money, the expense the start wrote for an auto debit, or the card
    // charge it wrote for one, on the payer card and dated the payment's
    // day, while that charge is still pending and untouched by a card
    // payment. The start writes no payer label; a payment the user records
    // by card always names the card.
    const QString starts = QStringLiteral(
        "bill_id = ?3 AND billing_month = ?4 AND is_hidden = 0 AND status = 'pending' AND cc_payment_batch_id IS NULL "
        "AND (linked_expense_id IS NULL OR (COALESCE(paid_from_account_type, '') <> 'credit_card' AND EXISTS ("
        "SELECT 1 FROM expenses e WHERE e.id = recurring_bill_payments.linked_expense_id AND e.status = ?5)) "
        "OR (paid_from_account_type = 'credit_card' AND paid_from_label IS NULL AND EXISTS ("
        "SELECT 1 FROM cc_charges c WHERE c.id = recurring_bill_payments.linked_expense_id AND c.status = 'pending' "
        "AND c.card_id = recurring_bill_payments.paid_from_account_id AND c.charge_date = "
        "recurring_bill_payments.date_paid AND c.payment_batch_id IS NULL AND c.paid_amount IS NULL)))");
    // All three updates below bind this same list: bill as ?3, month as ?4 and expense status as
    // ?5.
    const SqlParams params{billId, billingMonth, QString::fromLatin1(kStartsExpenseStatus)};
    // Finds the money rows through the payments that point at them. The payer test picks which
    // payments belong to the given table, since the linked id alone does not tell.
    const auto hideMoney = [&](const QString& table, const char* payer) {
      dao::hideRows(db_, table, now,
                    QStringLiteral("is_hidden = 0 AND id IN (SELECT linked_expense_id FROM recurring_bill_payments "
                                   "WHERE COALESCE(paid_from_account_type, '') ") +
                        QLatin1String(payer) + QStringLiteral(" AND ") + starts + u')',
                    params);
    };
    // The money must be hidden before the payment. The subquery only sees visible payments, so in
    // the other order it would find nothing and leave the expense or charge behind. The payment
    // still matches afterwards, because its condition does not check whether the money row is
    // hidden.
    hideMoney(QStringLiteral("expenses"), "<> 'credit_card'");
    hideMoney(QStringLiteral("cc_charges"), "= 'credit_card'");
    return dao::hideRows(db_, QStringLiteral("recurring_bill_payments"), now, starts, params);
  });
}

QString RecurringBillsDao::markAsPaid(const BillPaymentInput& p) {
  const qint64 now = nowMs();
  // Must run before the insert: a new pending payment without a linked transaction would match the
  // same condition and be hidden at once. A payment already posted is not matched, so a second one
  // for the month is added beside it.
  retireStartsPayment(p.billId, p.billingMonth);
  const QString id = dao::newId();
  auto row = RecurringBillPaymentsCompanion::insert(id, p.billId, p.amountPaid, p.datePaid, p.billingMonth, now);
  row.notes = dao::trimmedText(p.notes);
  row.paidFromAccountId = p.paidFromAccountId;
  row.paidFromAccountType = p.paidFromAccountType;
  row.paidFromLabel = p.paidFromLabel;
  row.linkedExpenseId = p.linkedExpenseId;
  // Recorded outside any card payment batch; retireStartsPayment looks for rows with no batch.
  row.ccPaymentBatchId = std::optional<QString>();
  row.categoryId = p.categoryId;
  row.status = p.status;
  db_.insert(row);
  return id;
}

// A skip is a payment row of amount 0 with its own status. Going through markAsPaid also retires
// the month's pending row, and the new row takes the bill off the unpaid list.
QString RecurringBillsDao::skipBillForMonth(const QString& billId, qint64 billingMonth) {
  BillPaymentInput skip;
  skip.billId = billId;
  skip.billingMonth = billingMonth;
  skip.datePaid = nowMs();
  skip.amountPaid = 0;
  skip.status = QStringLiteral("skipped");
  return markAsPaid(skip);
}

// Hides the skip row, which makes the bill unpaid again if no other payment row remains for the
// month. A pending row retired by the skip is not brought back.
int RecurringBillsDao::unskipBillForMonth(const QString& billId, qint64 billingMonth) {
  return dao::hideRows(db_, QStringLiteral("recurring_bill_payments"), nowMs(),
                       QStringLiteral("bill_id = ?3 AND billing_month = ?4 AND status = 'skipped' AND is_hidden = 0"),
                       {billId, billingMonth});
}

// A month with only a skip gives false, while a pending payment gives true. COUNT returns one row
// even when nothing matches, so front() is valid.
bool RecurringBillsDao::hasPaymentForBillMonth(const QString& billId, qint64 billingMonth) {
  const QueryRows rows = db_.customSelect(
      QStringLiteral("SELECT COUNT(*) AS cnt FROM recurring_bill_payments WHERE bill_id = ? AND billing_month = ? "
                     "AND is_hidden = 0 AND status != 'skipped'"),
      {billId, billingMonth});
  return rows.front().integer("cnt") > 0;
}

// Changes the stored status only. For a payment with a linked transaction, paymentsForMonth and
// paymentsForBill still report the status derived from that transaction.
void RecurringBillsDao::updatePaymentStatus(const QString& paymentId, const QString& status) {
  RecurringBillPaymentsCompanion c;
  c.status = status;
  c.lastModified = nowMs();
  db_.update(c, QStringLiteral("id = ?"), {paymentId});
}

// Updates every visible payment linked to the transaction, and none if it pays no bill. The id may
// be that of a card charge as well as an expense.
void RecurringBillsDao::syncBillPaymentStatusForExpense(const QString& transactionId, const QString& status) {
  RecurringBillPaymentsCompanion c;
  c.status = status;
  c.lastModified = nowMs();
  db_.update(c, QStringLiteral("linked_expense_id = ? AND is_hidden = 0"), {transactionId});
}

void RecurringBillsDao::removePayment(const QString& paymentId) {
  const qint64 now = nowMs();
  // One transaction, and every hidden table is announced, so the bill and
  // transaction lists never show the payment gone but its transaction kept.
  db_.transaction([&] {
    const auto payment = db_.selectOne<RecurringBillPayment>(QStringLiteral("WHERE id = ?"), {paymentId});
    dao::hideRows(db_, QStringLiteral("recurring_bill_payments"), now, QStringLiteral("id = ?3"), {paymentId});
    // An unknown payment or one without a linked transaction has nothing more to hide. The return
    // leaves only the lambda, after the payment itself was hidden.
    if (!payment || !payment->linkedExpenseId) return;
    // The payer type decides which table the linked id refers to, the same split the payment query
    // uses for its status.
    const QString table = payment->paidFromAccountType == QStringLiteral("credit_card") ? QStringLiteral("cc_charges")
                                                                                         : QStringLiteral("expenses");
    // A transaction that is already hidden is left alone, so its modification time does not move.
    dao::hideRows(db_, table, now, QStringLiteral("id = ?3 AND is_hidden = 0"), {*payment->linkedExpenseId});
  });
}

// Lists the schedules behind a transaction, subscriptions first, then bills, then planned
// transfers. A kind not named below runs no query and gives an empty list, as does a transaction
// entered without a schedule.
std::vector<ScheduleSource> RecurringBillsDao::scheduleSourcesFor(const QString& kind, const QString& transactionId) {
  std::vector<const char*> queries;
  if (kind == u"cc_charge") queries = {kSubscriptionOfChargeSql, kBillsOfTransactionSql};
  else if (kind == u"expense")
    queries = {kSubscriptionOfExpenseSql, kBillsOfTransactionSql, kPlannedTransferOfExpenseSql};
  else if (kind == u"money_received") queries = {kPlannedTransferOfReceivedSql};
  else if (kind == u"income") queries = {kPresetOfIncomeSql};
  std::vector<ScheduleSource> out;
  for (const char* sql : queries)
    for (const QueryRow& r : db_.customSelect(QString::fromLatin1(sql), {transactionId}))
      out.push_back({r.text("k"), r.text("id"), r.text("n")});
  return out;
}

}  // namespace cw
