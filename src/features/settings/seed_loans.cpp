/*
 * Creates three loans owed, each with six past payments, and one loan given to someone else. Every
 * payment is first matched against the expenses already in the database: a match is attached to
 * the loan, otherwise the payment is logged as a new one. That makes the order of the generators
 * matter, because an expense added after this has run is not matched here. Merchants come from the
 * shared sample names, since the match compares the exact text. The count is four loans plus 18
 * payments, 22 in total.
 */
#include "features/settings/seed_loans.h"

#include <QDateTime>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "features/settings/seed_data_service.h"
#include "features/settings/seed_sample_names.h"

namespace cw {

namespace {

// One row of a payment plan, with day counted back from today. In the plans below principal and
// interest add up to the payment amount, and balanceAfter is the previous balance less the
// principal. Nothing checks this, so a changed figure means recalculating the rows after it.
struct SeedLoanPayment {
  int day;
  double principal;
  double interest;
  double balanceAfter;
};

// A visible expense of this payment: same merchant, same local calendar day
// (seed dates carry the time of the call that made them, so two generators'
// rows for one day never share the exact instant). Expenses that already
// back a loan payment are left for the loan they belong to.
std::optional<QString> existingExpense(AppDatabase& db, const QString& merchant, qint64 date) {
  // The window is half open, from local midnight up to the next local midnight. Taking the start
  // of the next day instead of adding 24 hours keeps it right on days when the clocks change.
  const QDate day = QDateTime::fromMSecsSinceEpoch(date).date();
  const qint64 from = day.startOfDay().toMSecsSinceEpoch();
  const qint64 to = day.addDays(1).startOfDay().toMSecsSinceEpoch();
  // Sorting by date and then id makes the choice repeatable when several expenses qualify.
  const QueryRows rows = db.customSelect(
      QStringLiteral("SELECT id FROM expenses WHERE merchant = ? AND date >= ? AND date < ? AND is_hidden = 0 "
                     "AND NOT EXISTS (SELECT 1 FROM loan_payments lp WHERE lp.expense_id = expenses.id "
                     "AND lp.is_hidden = 0) ORDER BY date, id LIMIT 1"),
      {merchant, from, to});
  if (rows.empty()) return std::nullopt;
  return rows.front().text(QStringLiteral("id"));
}

// Four of the parameters are plain doubles in an unusual order, so swapped arguments would still
// compile. The amount is used only when a new payment is logged.
void pay(AppDatabase& db, const QString& loanId, qint64 date, double interest, const QString& merchant,
         double balanceAfter, double amount, double principal) {
  if (auto expenseId = existingExpense(db, merchant, date)) {
    // Attaching instead of logging keeps one payment from appearing twice, once as the existing
    // expense and once more as a loan payment.
    loansDao(db).attachExpenseToLoan(*expenseId, loanId, balanceAfter, interest, principal);
    return;
  }
  LoanPaymentInput p;
  p.amount = amount;
  p.paymentDate = date;
  p.principalPortion = principal;
  p.interestPortion = interest;
  p.explicitNewBalance = balanceAfter;
  loansDao(db).logPayment(loanId, p);
}

// Returns the length of the list, whether a payment was attached to an expense or newly logged, so
// the total does not depend on what was in the database before.
int payments(AppDatabase& db, const QString& loanId, const QString& merchant, double amount,
             const std::vector<SeedLoanPayment>& list) {
  for (const SeedLoanPayment& p : list)
    pay(db, loanId, SeedDataService::ms(p.day), p.interest, merchant, p.balanceAfter, amount, p.principal);
  return static_cast<int>(list.size());
}

}  // namespace

int seedLoans(AppDatabase& db) {
  LoansDao& loans = loansDao(db);
  const QString friendName = QString::fromUtf8(seed_names::kFriend);
  int count = 0;

  LoanInput car;
  car.name = QString::fromLatin1(seed_names::kCarLoanName);
  car.institution = QStringLiteral("Toyota Financial Services");
  car.loanType = QStringLiteral("auto");
  car.apr = 0.069;
  car.minPayment = 385;
  car.currentBalance = 19834.10;
  car.principal = 25000;
  car.paymentDueDay = 5;
  const QString carId = loans.insertLoan(car);
  ++count;
  // The first row continues from the balance set above: 19834.10 - 271.04 = 19563.06, and 271.04 +
  // 113.96 = 385.
  count += payments(db, carId, QString::fromLatin1(seed_names::kCarLoanMerchant), 385,
                    {{155, 271.04, 113.96, 19563.06},
                     {125, 272.52, 112.48, 19290.54},
                     {95, 274.07, 110.93, 19016.47},
                     {65, 275.65, 109.35, 18740.82},
                     {35, 277.26, 107.74, 18463.56},
                     {5, 278.83, 106.17, 18184.73}});

  LoanInput student;
  student.name = QString::fromLatin1(seed_names::kStudentLoanName);
  student.institution = QStringLiteral("MOHELA");
  student.loanType = QStringLiteral("student");
  student.apr = 0.055;
  student.minPayment = 287;
  student.currentBalance = 23705.04;
  student.principal = 32000;
  student.paymentDueDay = 15;
  const QString studentId = loans.insertLoan(student);
  ++count;
  // The same rule holds here: 23705.04 - 178.36 = 23526.68, and 178.36 + 108.64 = 287.
  count += payments(db, studentId, QString::fromLatin1(seed_names::kStudentLoanMerchant), 287,
                    {{165, 178.36, 108.64, 23526.68},
                     {135, 179.18, 107.82, 23347.50},
                     {105, 181.67, 105.33, 23165.83},
                     {75, 183.33, 103.67, 22982.50},
                     {45, 182.50, 104.50, 22800.00},
                     {15, 184.18, 102.82, 22615.82}});

  loans.insertLoanGiven(QStringLiteral("Sam Whitfield"), 2000, SeedDataService::ms(90), 200.0,
                        QStringLiteral("Personal loan -- car repair"));
  ++count;

  LoanInput personal;
  personal.name = QString::fromLatin1(seed_names::kPersonalLoanName);
  personal.institution = QStringLiteral("Friend - ") + friendName;
  personal.loanType = QStringLiteral("personal");
  personal.apr = 0.0;
  personal.minPayment = 150;
  personal.currentBalance = 1500;
  personal.principal = 1500;
  personal.paymentDueDay = 1;
  personal.countAgainstNetWorth = true;
  personal.notes = QStringLiteral("PC upgrade parts -- paying back ") + friendName;
  const QString personalId = loans.insertLoan(personal);
  ++count;
  // Without interest the plan can be computed: payments on days 151, 121, 91, 61, 31 and 1 take
  // the balance from 1500 to 1350 and on down to 600.
  std::vector<SeedLoanPayment> repaid;
  double left = 1500;
  for (int day = 151; day >= 1; day -= 30) {
    left -= 150;
    repaid.push_back({day, 150, 0, left});
  }
  count += payments(db, personalId, seed_names::personalLoanMerchant(), 150, repaid);
  return count;
}

}  // namespace cw
