/*
 * Gathers the loans owed and the loans given into list rows and totals. Three watches each fill a
 * cache of their own, replacing it whole and emitting changed(); summary(), owedToMeTotals() and
 * items() compute afresh from those caches on each call. Archiving and settling go straight to the
 * data access and leave the caches to the watches. Only the watch of loans owed sets loaded_, so
 * that flag says nothing about the loans given.
 */
#include "features/loans/loans_list_provider.h"

#include <algorithm>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/schedule/schedule_dates.h"
#include "features/loans/loans_logic.h"
#include "shared/models/option_labels.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"

namespace cw {

// The debt-free date is that of the slowest loan, and exists only if at least one loan is open and
// each open one has a payoff month count. Loans taking 10 and 24 months give a date 24 months
// ahead; a third without a minimum payment leaves none.
LoansSummary LoansSummary::of(const std::vector<Loan>& loans, const QDate& today) {
  LoansSummary s;
  int longest = 0;
  bool open = false;
  bool allPayOff = true;
  for (const Loan& l : loans) {
    // A loan at or below the paid-off balance adds nothing, not even its minimum, and cannot hold
    // back the date.
    if (!(l.currentBalance > kLoanPaidOffBalance)) continue;
    open = true;
    s.totalOwed += l.currentBalance;
    s.monthlyMinimums += l.minPayment.value_or(0);
    // The APR is a yearly fraction: 6000 at 0.05 adds 25 a month.
    s.monthlyInterest += l.currentBalance * l.apr.value_or(0) / 12;
    const std::optional<int> months =
        l.minPayment ? monthsToPayoff(l.currentBalance, l.apr, *l.minPayment) : std::nullopt;
    if (!months) allPayOff = false;
    else longest = std::max(longest, *months);
  }
  if (open && allPayOff) s.debtFreeDate = calendarMonthsAhead(today, longest);
  return s;
}

LoanListItem oweLoanItem(const LoanWithPayments& entry) {
  const Loan& l = entry.loan;
  LoanListItem item;
  item.id = l.id;
  item.kind = LoanPageKind::owe;
  item.title = l.name;
  const QString type = l.loanType ? kLoanTypeLabel(*l.loanType) : QStringLiteral("Other");
  QStringList parts;
  // The name can be present but empty; leaving it out avoids a subtitle that starts with the
  // separator.
  if (l.institution && !l.institution->isEmpty()) parts << *l.institution;
  parts << QString::number(entry.paymentCount) +
               (entry.paymentCount == 1 ? QStringLiteral(" payment") : QStringLiteral(" payments"));
  item.subtitle = parts.join(QStringLiteral(" · "));
  item.amount = l.currentBalance;
  item.fraction = loanPaidFraction(l);
  // A missing APR shows dashes, which keeps it apart from a real 0.00%; 0.0525 shows as 5.25%.
  item.cols = {type, l.apr ? QString::number(*l.apr * 100, 'f', 2) + QStringLiteral("%") : QStringLiteral("--"),
               l.minPayment ? formatCurrency(*l.minPayment) : QStringLiteral("--")};
  item.group = type;
  // The same cut-off as in LoansSummary::of(), so a row marked done is one the summary leaves out.
  item.done = !(l.currentBalance > kLoanPaidOffBalance);
  return item;
}

LoanListItem givenLoanItem(const LoansGivenData& loan) {
  const LoanGivenTotals t = LoanGivenTotals::of(loan);
  // The stored flag alone decides the subtitle, group and done mark; the outstanding amount plays
  // no part.
  const bool settled = loan.isActive == 0;
  LoanListItem item;
  item.id = loan.id;
  item.kind = LoanPageKind::given;
  item.title = loan.borrowerName;
  item.subtitle = settled ? QStringLiteral("Settled") : QStringLiteral("Lent ") + formatDate(loan.lentDate);
  item.amount = t.outstanding;
  item.fraction = t.fraction;
  item.cols = {formatDate(loan.lentDate), formatCurrency(t.lent), formatCurrency(t.received)};
  item.group = settled ? QStringLiteral("Settled") : QStringLiteral("Open");
  item.done = settled;
  return item;
}

LoansListProvider::LoansListProvider(AppDatabase& db, QObject* parent) : QObject(parent), db_(db) {
  LoansDao& dao = loansDao(db_);
  loansWatch_ = dao.watchLoansWithPayments([this](const std::vector<LoanWithPayments>& rows) {
    loans_ = rows;
    loaded_ = true;
    Q_EMIT changed();
  });
  activeWatch_ = dao.watchActiveLoansGiven([this](const std::vector<LoansGivenData>& rows) {
    activeGiven_ = rows;
    Q_EMIT changed();
  });
  settledWatch_ = dao.watchSettledLoansGiven([this](const std::vector<LoansGivenData>& rows) {
    settledGiven_ = rows;
    Q_EMIT changed();
  });
}

// The callbacks capture this, so the watches are let go before the object is taken apart.
LoansListProvider::~LoansListProvider() {
  loansWatch_ = Subscription();
  activeWatch_ = Subscription();
  settledWatch_ = Subscription();
}

LoansSummary LoansListProvider::summary(const QDate& today) const {
  std::vector<Loan> rows;
  rows.reserve(loans_.size());
  // LoansSummary::of() takes bare loans, so the payment counts are dropped here.
  for (const LoanWithPayments& l : loans_) rows.push_back(l.loan);
  return LoansSummary::of(rows, today);
}

// Both sums cover open loans only. Settled ones are just counted, so what was received on them is
// not in receivedSoFar.
OwedToMeTotals LoansListProvider::owedToMeTotals() const {
  OwedToMeTotals t;
  for (const LoansGivenData& g : activeGiven_) {
    t.owedToYou += g.outstandingBalance;
    t.receivedSoFar += LoanGivenTotals::of(g).received;
  }
  t.openLoans = int(activeGiven_.size());
  t.settled = int(settledGiven_.size());
  return t;
}

std::vector<LoanListItem> LoansListProvider::items(LoansSide side) const {
  std::vector<LoanListItem> out;
  if (side == LoansSide::owe) {
    for (const LoanWithPayments& l : loans_) out.push_back(oweLoanItem(l));
    return out;
  }
  // Open loans come before settled ones, each group in the order its watch delivered.
  for (const LoansGivenData& g : activeGiven_) out.push_back(givenLoanItem(g));
  for (const LoansGivenData& g : settledGiven_) out.push_back(givenLoanItem(g));
  return out;
}

// The flag must fit the id, as it alone chooses between the two kinds of loan.
void LoansListProvider::archive(const QString& id, bool given) {
  if (given) loansDao(db_).archiveLoanGiven(id);
  else loansDao(db_).archiveLoan(id);
}

// Takes the id of a loan given; loans owed have no such step here.
void LoansListProvider::settle(const QString& id) { loansDao(db_).settleLoanGiven(id); }

}  // namespace cw
