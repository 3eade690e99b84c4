/*
 * Reads loans owed and their payments, pairs payments with the transactions that mirror them, and
 * creates, edits and archives the loan rows. Each watch method hands the database a list of tables
 * and a callback that runs the matching plain read, so subscribers and direct callers get the same
 * rows. Loan writes start from one of two column sets, a basic one and a full one built on top of
 * it, and updateLoan then withdraws the columns an edit must not touch. Archiving only hides the
 * row, which is why the loan and payment reads filter on is_hidden.
 */
#include "core/database/daos/loans_dao.h"

#include "core/clock.h"
#include "core/database/app_database.h"

namespace cw {

std::optional<Loan> LoansDao::getLoanById(const QString& id) {
  return db_.selectOne<Loan>("WHERE id = ? AND is_hidden = 0", {id});
}

Subscription LoansDao::watchLoan(const QString& id, dao::OnData<std::optional<Loan>> onData,
                                 std::function<void(const std::exception&)> onError) {
  // The callback captures a copy of the DAO, not a pointer to it, so it still works after this
  // object is gone. The copy refers to the same AppDatabase, which must outlive the subscription.
  return db_.watch<std::optional<Loan>>(
      {"loans"}, [*this, id]() mutable { return getLoanById(id); }, std::move(onData), std::move(onError));
}

std::vector<LoanWithPayments> LoansDao::loansWithPayments() {
  // Counting in a subquery keeps one row per loan and shows a loan without visible payments with a
  // count of 0.
  const QueryRows rows = db_.customSelect(
      "SELECT l.*, (SELECT COUNT(*) FROM loan_payments p WHERE p.loan_id = l.id AND p.is_hidden = 0) "
      "AS payment_count FROM loans l WHERE l.is_hidden = 0 ORDER BY l.current_balance DESC");
  std::vector<LoanWithPayments> out;
  const std::vector<Loan> loans = schema::readRows<Loan>(rows);
  // Pairs loan and count by index, which relies on readRows giving one loan per row in the same
  // order.
  for (size_t i = 0; i < rows.size(); ++i)
    out.push_back({loans[i], static_cast<int>(rows[i].integer("payment_count"))});
  return out;
}

Subscription LoansDao::watchLoansWithPayments(dao::OnData<std::vector<LoanWithPayments>> onData,
                                              std::function<void(const std::exception&)> onError) {
  // The payment count depends on loan_payments, so that table has to be listed as well as loans.
  return db_.watch<std::vector<LoanWithPayments>>(
      {"loans", "loan_payments"}, [*this]() mutable { return loansWithPayments(); }, std::move(onData),
      std::move(onError));
}

Subscription LoansDao::watchPaymentsForLoan(const QString& loanId, dao::OnData<std::vector<LoanPayment>> onData,
                                            std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<LoanPayment>>(
      {"loan_payments"}, [*this, loanId]() mutable { return paymentsForLoan(loanId); }, std::move(onData),
      std::move(onError));
}

std::vector<LoanPayment> LoansDao::paymentsForLoan(const QString& loanId) {
  return db_.select<LoanPayment>("WHERE loan_id = ? AND is_hidden = 0 ORDER BY payment_date DESC", {loanId});
}

std::optional<LoanPayment> LoansDao::getPaymentById(const QString& paymentId) {
  return db_.selectOne<LoanPayment>("WHERE id = ? AND is_hidden = 0", {paymentId});
}

std::optional<LoanLink> LoansDao::loanLinkForExpense(const QString& expenseId) {
  std::optional<LoanPayment> payment = paymentForExpense(expenseId);
  if (!payment) return std::nullopt;
  // No is_hidden filter here: a payment on an archived loan still shows that loan's name. The
  // fixed text is used only when the row is not found.
  const auto loan = db_.selectOne<Loan>("WHERE id = ?", {payment->loanId});
  return LoanLink{loan ? loan->name : QStringLiteral("Loan"), std::move(*payment)};
}

// The inner joins leave out payments that have no mirror row, so callers must expect a payment id
// to be missing from the result.
QHash<QString, LoanPaymentTx> LoansDao::paymentTx(const QString& loanId, bool given) {
  const QueryRows rows =
      given ? db_.customSelect("SELECT p.id AS payment_id, r.id AS tx_id, r.status = ?1 AS pending, r.notes AS notes "
                               "FROM loan_given_payments p JOIN money_received r ON r.id = p.money_received_id "
                               "WHERE p.loan_given_id = ?2 AND p.is_hidden = 0",
                               {"pending", loanId})
            : db_.customSelect(
                  "SELECT p.id AS payment_id, e.id AS tx_id, COALESCE(e.bank_status = ?1, 0) AS pending, "
                  "e.notes AS notes FROM loan_payments p JOIN expenses e ON e.id = p.expense_id "
                  "WHERE p.loan_id = ?2 AND p.is_hidden = 0",
                  {"pending", loanId});
  QHash<QString, LoanPaymentTx> out;
  // A null pending value is read as not pending.
  for (const QueryRow& r : rows)
    out.insert(r.text("payment_id"),
               {r.text("tx_id"), r.integerOrNull("pending").value_or(0) == 1, r.textOrNull("notes")});
  return out;
}

Subscription LoansDao::watchPaymentTx(const QString& loanId, bool given,
                                      dao::OnData<QHash<QString, LoanPaymentTx>> onData,
                                      std::function<void(const std::exception&)> onError) {
  // Notes and status live in the mirror table, so an edit made there must also trigger a new read.
  const QStringList tables = given ? QStringList{"loan_given_payments", "money_received"}
                                   : QStringList{"loan_payments", "expenses"};
  return db_.watch<QHash<QString, LoanPaymentTx>>(
      tables, [*this, loanId, given]() mutable { return paymentTx(loanId, given); }, std::move(onData),
      std::move(onError));
}

namespace {

// The columns a loan's basic details fill.
LoansCompanion basicLoanValues(const LoanInput& in, qint64 now) {
  // updateLoanBasics writes exactly this set, so a column added here would also be overwritten by
  // that narrower edit.
  LoansCompanion c;
  c.name = in.name;
  c.principal = in.principal;
  c.currentBalance = in.currentBalance;
  c.apr = in.apr;
  c.institution = in.institution;
  c.loanType = in.loanType;
  c.minPayment = in.minPayment;
  c.institutionId = in.institutionId;
  c.portalUrl = in.portalUrl;
  c.lastModified = now;
  return c;
}

LoansCompanion loanValues(const LoanInput& in, qint64 now) {
  LoansCompanion c = basicLoanValues(in, now);
  c.paymentDueDay = in.paymentDueDay;
  c.notes = in.notes;
  c.bankAccountId = in.bankAccountId;
  c.countAgainstNetWorth = qint64(in.countAgainstNetWorth ? 1 : 0);
  c.currency = QStringLiteral("USD");
  // An empty optional is a value to write, namely null, and differs from absent(), which leaves
  // the column out. That is why updateLoan has to reset this field.
  c.originationDate = std::optional<qint64>();
  return c;
}

}  // namespace

QString LoansDao::insertLoan(const LoanInput& in) {
  const QString id = dao::newId();
  LoansCompanion c = loanValues(in, nowMs());
  c.id = id;
  db_.insert(c);
  return id;
}

int LoansDao::updateLoan(const QString& id, const LoanInput& in) {
  // The form shows neither the origination date, the currency nor the free-text
  // lender: an edit keeps what is stored, unless the edit links an institution
  // (the free text then moves into it).
  LoansCompanion c = loanValues(in, nowMs());
  c.originationDate = decltype(c.originationDate)::absent();
  c.currency = decltype(c.currency)::absent();
  // Linking an institution by id without any text keeps the null from loanValues, which clears the
  // old free-text lender.
  if (!in.institution && !in.institutionId) c.institution = decltype(c.institution)::absent();
  return db_.update(c, "id = ?", {id});
}

int LoansDao::updateLoanBasics(const QString& id, const LoanInput& in) {
  return db_.update(basicLoanValues(in, nowMs()), "id = ?", {id});
}

// Only the loan row is hidden. Its payments and their expenses stay visible.
int LoansDao::archiveLoan(const QString& id) { return dao::hideRows(db_, "loans", nowMs(), "id = ?", {id}); }

}  // namespace cw
