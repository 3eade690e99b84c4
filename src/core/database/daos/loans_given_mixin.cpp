// The loans-given part of LoansDao: a repayment and its mirrored money
// received move together, and the outstanding balance stays within
// [0, principal lent].
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/loans_dao.h"
#include "core/database/system_categories.h"

namespace cw {

// The lookup for callers to whom an archived loan counts as missing. moveOutstanding reads the row
// without this filter.
std::optional<LoansGivenData> LoansDao::visibleLoanGiven(const QString& id) {
  return db_.selectOne<LoansGivenData>("WHERE id = ? AND is_hidden = 0", {id});
}

// Membership depends on the is_active flag, not on the balance, so a fully repaid loan stays in
// this list until settleLoanGiven is called.
std::vector<LoansGivenData> LoansDao::activeLoansGiven() {
  return db_.select<LoansGivenData>("WHERE is_active = 1 AND is_hidden = 0 ORDER BY outstanding_balance DESC");
}

Subscription LoansDao::watchActiveLoansGiven(dao::OnData<std::vector<LoansGivenData>> onData,
                                             std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<LoansGivenData>>(
      {"loans_given"}, [*this]() mutable { return activeLoansGiven(); }, std::move(onData), std::move(onError));
}

Subscription LoansDao::watchSettledLoansGiven(dao::OnData<std::vector<LoansGivenData>> onData,
                                              std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<LoansGivenData>>(
      {"loans_given"},
      [*this]() mutable {
        // Ordered by the last write, so a later edit or a hidden repayment moves a settled loan
        // back to the top.
        return db_.select<LoansGivenData>("WHERE is_active = 0 AND is_hidden = 0 ORDER BY last_modified DESC");
      },
      std::move(onData), std::move(onError));
}

Subscription LoansDao::watchLoanGiven(const QString& id, dao::OnData<std::optional<LoansGivenData>> onData,
                                      std::function<void(const std::exception&)> onError) {
  // Delivers an empty optional once the loan is archived, so the receiver has to handle a loan
  // that disappears.
  return db_.watch<std::optional<LoansGivenData>>(
      {"loans_given"}, [*this, id]() mutable { return visibleLoanGiven(id); }, std::move(onData), std::move(onError));
}

std::optional<LoansGivenData> LoansDao::getLoanGivenById(const QString& id) { return visibleLoanGiven(id); }

Subscription LoansDao::watchPaymentsForLoanGiven(const QString& loanGivenId,
                                                 dao::OnData<std::vector<LoanGivenPayment>> onData,
                                                 std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<LoanGivenPayment>>(
      {"loan_given_payments"},
      [*this, loanGivenId]() mutable {
        return db_.select<LoanGivenPayment>("WHERE loan_given_id = ? AND is_hidden = 0 ORDER BY received_date DESC",
                                            {loanGivenId});
      },
      std::move(onData), std::move(onError));
}

// Finds the repayment through its mirror row. A hidden repayment doesn't match, so the sync and
// hide methods below do nothing for it.
std::optional<LoanGivenPayment> LoansDao::givenPaymentForIncome(const QString& moneyReceivedId) {
  return dao::selectSingle<LoanGivenPayment>(db_, "WHERE money_received_id = ? AND is_hidden = 0", {moneyReceivedId});
}

std::optional<LoanGivenLink> LoansDao::loanLinkForIncome(const QString& moneyReceivedId) {
  auto payment = givenPaymentForIncome(moneyReceivedId);
  if (!payment) return std::nullopt;
  // Reads archived loans too, so income linked to one still shows the borrower's name.
  const auto loan = db_.selectOne<LoansGivenData>("WHERE id = ?", {payment->loanGivenId});
  return LoanGivenLink{loan ? loan->borrowerName : QStringLiteral("Loan"), std::move(*payment)};
}

QString LoansDao::insertLoanGiven(const QString& borrowerName, double principal, qint64 lentDate,
                                  std::optional<double> expectedMonthlyPayment, const std::optional<QString>& notes) {
  const QString id = dao::newId();
  const qint64 now = nowMs();
  // The principal is passed twice because the outstanding balance starts out equal to the amount
  // lent.
  auto c = LoansGivenCompanion::insert(id, borrowerName, principal, principal, lentDate, now, now);
  c.expectedMonthlyPayment = expectedMonthlyPayment;
  c.notes = notes;
  c.currency = QStringLiteral("USD");
  db_.insert(c);
  return id;
}

// The amount lent, the lent date and the outstanding balance are left alone. Empty notes or an
// empty monthly payment replace what is stored.
int LoansDao::updateLoanGiven(const QString& id, const QString& borrowerName,
                              std::optional<double> expectedMonthlyPayment, const std::optional<QString>& notes) {
  LoansGivenCompanion c;
  c.borrowerName = borrowerName;
  c.expectedMonthlyPayment = expectedMonthlyPayment;
  c.notes = notes;
  c.lastModified = nowMs();
  return db_.update(c, "id = ?", {id});
}

// Changes the flag but not the outstanding balance, so a loan settled early keeps its unpaid
// remainder on record.
int LoansDao::settleLoanGiven(const QString& id) {
  LoansGivenCompanion c;
  c.isActive = qint64(0);
  c.lastModified = nowMs();
  return db_.update(c, "id = ?", {id});
}

int LoansDao::archiveLoanGiven(const QString& id) {
  return dao::hideRows(db_, "loans_given", nowMs(), "id = ?", {id});
}

// Stores the money received, the repayment and the lower balance in one transaction. The result
// only reports that nothing is owed: the loan isn't settled here, so a caller that wants it closed
// must call settleLoanGiven.
bool LoansDao::logLoanGivenPayment(const QString& loanGivenId, const LoanGivenRepaymentInput& in) {
  const auto loan = visibleLoanGiven(loanGivenId);
  if (!loan) throw StateError(QStringLiteral("Loan given %1 not found").arg(loanGivenId));
  // Repaying 120 when 100 is outstanding gives 0, not -20, and the method returns true. Both new
  // rows still record the full 120.
  const double outstanding = dao::atLeastZero(loan->outstandingBalance - in.amount);
  const bool fullyRepaid = !(outstanding > 0);
  const QString paymentId = dao::newId();
  const qint64 now = nowMs();
  db_.transaction([&] {
    // The caller's moneyReceivedId becomes the key of this row and is stored again on the
    // repayment below. That shared id is how either side is later found from the other.
    auto r = MoneyReceivedCompanion::insert(in.moneyReceivedId, loan->borrowerName, in.amount, in.receivedDate, now);
    r.categoryId = std::optional<QString>(QString::fromLatin1(category_id::kLoanRepayments));
    r.sourceType = QStringLiteral("person");
    r.notes = in.notes ? std::optional<QString>(in.notes->trimmed()) : std::nullopt;
    r.bankAccountId = in.bankAccountId;
    r.status = in.pending ? QStringLiteral("pending") : QStringLiteral("posted");
    r.currency = QStringLiteral("USD");
    r.createdTs = std::optional<qint64>(now);
    db_.insert(r);

    auto p = LoanGivenPaymentsCompanion::insert(paymentId, loanGivenId, in.amount, in.receivedDate, now);
    p.bankAccountId = in.bankAccountId;
    p.moneyReceivedId = std::optional<QString>(in.moneyReceivedId);
    p.currency = QStringLiteral("USD");
    db_.insert(p);

    LoansGivenCompanion l;
    l.outstandingBalance = outstanding;
    l.lastModified = now;
    db_.update(l, "id = ?", {loanGivenId});
  });
  return fullyRepaid;
}

// A positive change means more is owed, a negative one less. The result stays within the bounds:
// with 1000 lent and 950 outstanding, a change of 100 gives 1000, not 1050. It reads the balance
// at the time of the call and runs inside the caller's transaction, so the balance moves together
// with the repayment row.
void LoansDao::moveOutstanding(const QString& loanGivenId, qint64 now, double change) {
  const auto loan = db_.selectOne<LoansGivenData>("WHERE id = ?", {loanGivenId});
  if (!loan) return;
  LoansGivenCompanion l;
  l.outstandingBalance = dao::clampTo(loan->outstandingBalance + change, 0, loan->principalLent);
  l.lastModified = now;
  db_.update(l, "id = ?", {loanGivenId});
}

// Call it after the money-received row has been saved, since the new amount, date and account are
// read from there. Income that isn't linked to a visible repayment is ignored.
void LoansDao::syncGivenPaymentFromIncome(const QString& moneyReceivedId) {
  const auto payment = givenPaymentForIncome(moneyReceivedId);
  if (!payment) return;
  const auto received = db_.selectOne<MoneyReceivedData>("WHERE id = ?", {moneyReceivedId});
  if (!received) return;
  const qint64 now = nowMs();
  db_.transaction([&] {
    LoanGivenPaymentsCompanion p;
    p.amount = received->amount;
    p.receivedDate = received->receivedDate;
    p.bankAccountId = received->bankAccountId;
    p.lastModified = now;
    db_.update(p, "id = ?", {payment->id});
    // Old minus new, because a smaller repayment leaves more owed: 200 corrected to 150 gives +50.
    // The payment was read before the update above, so it still holds the old amount.
    const double change = payment->amount - received->amount;
    if (dao::amountsDiffer(payment->amount, received->amount)) moveOutstanding(payment->loanGivenId, now, change);
  });
}

// A repayment has no interest part, so its whole amount is owed again. It must run once per
// repayment, as a second run would add the amount again; both callers start from a visible row.
void LoansDao::hideGivenSide(const LoanGivenPayment& payment, qint64 now) {
  dao::hideRows(db_, "loan_given_payments", now, "id = ?", {payment.id});
  moveOutstanding(payment.loanGivenId, now, payment.amount);
}

// Hides the repayment together with its mirrored income. A repayment without a mirror only has its
// loan side undone.
void LoansDao::hideLoanGivenPayment(const QString& paymentId) {
  const auto payment = db_.selectOne<LoanGivenPayment>("WHERE id = ? AND is_hidden = 0", {paymentId});
  if (!payment) return;
  const qint64 now = nowMs();
  db_.transaction([&] {
    hideGivenSide(*payment, now);
    if (payment->moneyReceivedId) dao::hideRows(db_, "money_received", now, "id = ?", {*payment->moneyReceivedId});
  });
}

// For income that is being removed or unlinked: only the repayment and the balance change here,
// and the money-received row is left to the caller.
void LoansDao::hideGivenPaymentForIncome(const QString& moneyReceivedId) {
  const auto payment = givenPaymentForIncome(moneyReceivedId);
  if (!payment) return;
  const qint64 now = nowMs();
  db_.transaction([&] { hideGivenSide(*payment, now); });
}

}  // namespace cw
