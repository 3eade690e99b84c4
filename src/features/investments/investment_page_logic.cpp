/*
 * Turns stored contributions, check-ins and withdrawals into a dated ledger, money flows, due
 * dates, 401(k) sums and gains. It works only on its arguments, without reading the database or
 * keeping state between calls. Dates are epoch milliseconds read in local time, and year ranges
 * leave out their end. Contributions count as positive money and withdrawals as negative, so plain
 * sums give the net amount moved. The ledger and the 401(k) sums both rely on isPayrollPart to
 * tell paycheck parts from ordinary contributions.
 */
#include "features/investments/investment_page_logic.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "core/database/daos/investment_figures.h"

namespace cw {

namespace {

const QString kInvestmentPendingStatus = QStringLiteral("pending");

// [start, end) of a local calendar year in epoch milliseconds.
std::pair<qint64, qint64> yearBounds(int year) {
  return {QDateTime(QDate(year, 1, 1), QTime(0, 0)).toMSecsSinceEpoch(),
          QDateTime(QDate(year + 1, 1, 1), QTime(0, 0)).toMSecsSinceEpoch()};
}

int localYear(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms).date().year(); }

InvLedgerEntry contributionEntry(const Expense& e, bool pending) {
  InvLedgerEntry entry;
  entry.id = e.id;
  entry.kind = InvEntryKind::contribution;
  entry.dateMs = e.date;
  entry.amount = e.amount;
  entry.isPending = pending;
  entry.expense = e;
  return entry;
}

// Needs at least one part. The employee's own parts move to the front, otherwise in their given
// order, so the first of them supplies the id. The prefix keeps the entry's id apart from that
// part's own, which InvLedger::find can also look up. Parts of 200 and 100 give an amount of 300.
InvLedgerEntry payrollEntry(std::vector<Expense> parts) {
  std::stable_partition(parts.begin(), parts.end(), [](const Expense& e) { return e.notes == kMyContributionNote; });
  InvLedgerEntry entry;
  entry.id = QStringLiteral("payroll-") + parts.front().id;
  entry.kind = InvEntryKind::payroll;
  entry.dateMs = parts.front().date;
  entry.amount = 0.0;
  for (const Expense& p : parts) entry.amount += p.amount;
  entry.parts = std::move(parts);
  return entry;
}

// Money dated in (after, upTo], from flows sorted by date.
template <class Dated>
double sumInPeriod(const std::vector<Dated>& sorted, qint64 after, qint64 upTo) {
  // Two check-ins with the same date have an empty period between them.
  if (upTo <= after) return 0.0;
  const auto byDate = [](qint64 d, const Dated& f) { return d < f.dateMs; };
  // Searching with upper_bound at both ends leaves out a flow dated exactly `after` and takes in
  // one dated exactly `upTo`. For the period from 10 to 20, flows at 15 and 20 count and one at 10
  // does not. Neighbouring periods therefore never count a flow twice.
  auto it = std::upper_bound(sorted.begin(), sorted.end(), after, byDate);
  const auto end = std::upper_bound(it, sorted.end(), upTo, byDate);
  double sum = 0.0;
  for (; it != end; ++it) sum += it->amount;
  return sum;
}

}  // namespace

// Both conditions are needed: a contribution paid from a bank account is not a part, even if its
// note has the same text.
bool isPayrollPart(const Expense& e) {
  return !e.bankAccountId && (e.notes == kMyContributionNote || e.notes == kEmployerMatchNote);
}

std::optional<InvLedgerEntry> InvLedger::find(const QString& id) const {
  for (const auto* list : {&pending, &posted})
    for (const InvLedgerEntry& entry : *list) {
      // A part inside a payroll entry comes back as a contribution of its own, so it can be opened
      // singly. It is never pending, because parts have no bank account. Rows dropped by the
      // ledger's year filter are not found.
      if (entry.id == id) return entry;
      for (const Expense& part : entry.parts)
        if (part.id == id) return contributionEntry(part, false);
    }
  return std::nullopt;
}

InvLedger buildInvestmentLedger(const std::vector<Expense>& contributions,
                                const std::vector<InvestmentSnapshot>& snapshots,
                                const std::vector<MoneyReceivedWithTransfer>& withdrawals, std::optional<int> year) {
  std::vector<InvLedgerEntry> entries;
  entries.reserve(contributions.size() + withdrawals.size() + snapshots.size());

  // Payroll parts group by (merchant, date) in the order their keys appear.
  std::vector<std::vector<Expense>> groups;
  // Holds positions in `groups` rather than pointers, which would dangle when the vector grows.
  QHash<QPair<QString, qint64>, size_t> groupOf;
  for (const Expense& e : contributions) {
    if (!isPayrollPart(e)) {
      entries.push_back(contributionEntry(e, e.bankAccountId && e.bankStatus == kInvestmentPendingStatus));
      continue;
    }
    const auto key = qMakePair(e.merchant, e.date);
    const auto it = groupOf.constFind(key);
    if (it == groupOf.cend()) {
      groupOf.insert(key, groups.size());
      groups.push_back({e});
    } else {
      groups[*it].push_back(e);
    }
  }
  // A part without a partner is listed as a plain contribution, under its own id.
  for (std::vector<Expense>& g : groups)
    entries.push_back(g.size() == 1 ? contributionEntry(g.front(), false) : payrollEntry(std::move(g)));

  for (const MoneyReceivedWithTransfer& w : withdrawals) {
    InvLedgerEntry entry;
    entry.id = w.received.id;
    entry.kind = InvEntryKind::withdrawal;
    entry.dateMs = w.received.receivedDate;
    entry.amount = -w.received.amount;
    entry.isPending = w.received.status == kInvestmentPendingStatus;
    entry.withdrawalRow = w;
    entries.push_back(std::move(entry));
  }

  // Each check-in's gain is its balance change less the money that moved in
  // its period, pending rows included.
  std::vector<InvestmentFlow> moves;
  moves.reserve(entries.size());
  // Has to run before the check-ins join `entries`, or their balances would count as money moved.
  for (const InvLedgerEntry& e : entries) moves.push_back({e.amount, e.dateMs});
  std::stable_sort(moves.begin(), moves.end(),
                   [](const InvestmentFlow& a, const InvestmentFlow& b) { return a.dateMs < b.dateMs; });
  std::vector<InvestmentSnapshot> sorted = snapshots;
  std::stable_sort(sorted.begin(), sorted.end(), [](const InvestmentSnapshot& a, const InvestmentSnapshot& b) {
    return a.snapshotDate < b.snapshotDate;
  });
  for (size_t i = 0; i < sorted.size(); ++i) {
    const InvestmentSnapshot& s = sorted[i];
    InvLedgerEntry entry;
    entry.id = s.id;
    entry.kind = InvEntryKind::checkin;
    entry.dateMs = s.snapshotDate;
    entry.amount = s.balance;
    entry.snapshot = s;
    // The first check-in has nothing to compare with and gets no gain. For later ones, balances of
    // 1000 and then 1250, with 200 paid in and 50 taken out between them, give 1250 - 1000 - 150 =
    // 100.
    if (i > 0) {
      const InvestmentSnapshot& prev = sorted[i - 1];
      entry.gainSinceLast = s.balance - prev.balance - sumInPeriod(moves, prev.snapshotDate, s.snapshotDate);
    }
    entries.push_back(std::move(entry));
  }

  // Newest first. At the same instant a check-in stands above the money rows, which fits
  // sumInPeriod: its balance is taken to include them.
  std::stable_sort(entries.begin(), entries.end(), [](const InvLedgerEntry& a, const InvLedgerEntry& b) {
    if (a.dateMs != b.dateMs) return a.dateMs > b.dateMs;
    return a.kind == InvEntryKind::checkin && b.kind != InvEntryKind::checkin;
  });

  InvLedger ledger;
  // The year is applied only after the gains are worked out, so a year's first check-in is still
  // measured against the last one of an earlier year.
  const auto bounds = year ? std::optional(yearBounds(*year)) : std::nullopt;
  for (InvLedgerEntry& e : entries) {
    if (bounds && (e.dateMs < bounds->first || e.dateMs >= bounds->second)) continue;
    (e.isPending ? ledger.pending : ledger.posted).push_back(std::move(e));
  }
  return ledger;
}

// The result is not sorted by date: contributions come first, then withdrawals. Pending rows are
// included and payroll parts stay separate.
std::vector<InvestmentFlow> investmentFlows(const std::vector<Expense>& contributions,
                                            const std::vector<MoneyReceivedWithTransfer>& withdrawals) {
  std::vector<InvestmentFlow> flows;
  flows.reserve(contributions.size() + withdrawals.size());
  for (const Expense& e : contributions) flows.push_back({e.amount, e.date});
  for (const MoneyReceivedWithTransfer& w : withdrawals) flows.push_back({-w.received.amount, w.received.receivedDate});
  return flows;
}

std::vector<int> investmentYears(const std::vector<Expense>& contributions,
                                 const std::vector<InvestmentSnapshot>& snapshots,
                                 const std::vector<MoneyReceivedWithTransfer>& withdrawals) {
  std::vector<int> years;
  auto add = [&](qint64 ms) { years.push_back(localYear(ms)); };
  for (const InvestmentSnapshot& s : snapshots) add(s.snapshotDate);
  for (const Expense& e : contributions) add(e.date);
  for (const MoneyReceivedWithTransfer& w : withdrawals) add(w.received.receivedDate);
  // Sorting comes first because std::unique drops only neighbouring repeats. The years come out
  // ascending, and no rows give an empty list.
  std::sort(years.begin(), years.end());
  years.erase(std::unique(years.begin(), years.end()), years.end());
  return years;
}

// Compares calendar months and not elapsed days: after a check-in on 31 January, one is due again
// on 1 February.
bool checkinDue(std::optional<qint64> latestSnapshotDate, const QDateTime& now) {
  if (!latestSnapshotDate) return true;
  const QDate last = QDateTime::fromMSecsSinceEpoch(*latestSnapshotDate).date();
  const QDate today = now.date();
  return last.year() != today.year() || last.month() != today.month();
}

// Keeps the day of the month, cut to the length of the next month: 31 January 2025 gives 28
// February, and 15 March gives 15 April.
std::optional<QDateTime> nextCheckinDue(std::optional<qint64> latestSnapshotDate) {
  if (!latestSnapshotDate) return std::nullopt;
  const QDate last = QDateTime::fromMSecsSinceEpoch(*latestSnapshotDate).date();
  const QDate firstOfNext = QDate(last.year(), last.month(), 1).addMonths(1);
  const QDate due(firstOfNext.year(), firstOfNext.month(), std::min(last.day(), firstOfNext.daysInMonth()));
  return QDateTime(due, QTime(0, 0));
}

// Returns the employer's sum first and the employee's own second. A paycheck can appear both as
// parts and as a contribution row; the parts are summed first so that such a row can be left out.
// Parts of 200 and 100 with a row for the same pay date count once, as 100 and 200.
std::pair<double, double> ytd401kFor(const std::vector<FourOhOneKContribution>& rows,
                                     const std::vector<Expense>& contributions, const QDateTime& now) {
  const auto bounds = yearBounds(now.date().year());
  const auto inYear = [&bounds](qint64 ms) { return ms >= bounds.first && ms < bounds.second; };
  double employer = 0.0, own = 0.0;
  QSet<qint64> paycheckDays;  // days whose paycheck also wrote its parts
  for (const Expense& e : contributions) {
    if (!isPayrollPart(e)) continue;
    if (e.notes == kMyContributionNote) paycheckDays.insert(e.date);
    if (!inYear(e.date)) continue;
    (e.notes == kMyContributionNote ? own : employer) += e.amount;
  }
  for (const FourOhOneKContribution& r : rows) {
    // A row belongs wholly to the year its period starts in, so a statement for December counts in
    // the old year although it ends on 1 January.
    if (!inYear(r.periodStart)) continue;
    // A paycheck's row spans its pay date alone; its parts have counted it.
    if (r.periodStart == r.periodEnd && paycheckDays.contains(r.periodStart)) continue;
    employer += r.employerMatch;
    own += r.employeeContribution;
  }
  return {employer, own};
}

// A value of 11000 on 10000 invested gives 10. With nothing invested on balance there is no
// percentage, which also avoids dividing by zero.
std::optional<double> InvestmentListSummary::gainPct() const {
  if (netInvested > 0) return (totalValue - netInvested) / netInvested * 100;
  return std::nullopt;
}

InvestmentListSummary InvestmentListSummary::of(const std::vector<InvestmentAccountWithSnapshot>& accounts,
                                                const QDateTime& now) {
  InvestmentListSummary s;
  std::vector<std::pair<QString, double>> byType;  // first-appearance order
  for (const InvestmentAccountWithSnapshot& a : accounts) {
    const double value = estimatedInvestmentValue(a).value_or(0.0);
    s.totalValue += value;
    s.netInvested += investedBase(a);
    const QString type = a.account.accountType.value_or(QStringLiteral("other"));
    auto it = std::find_if(byType.begin(), byType.end(), [&](const auto& p) { return p.first == type; });
    if (it == byType.end()) byType.emplace_back(type, value);
    else it->second += value;
    if (checkinDue(a.latestSnapshotDate, now)) ++s.checkinsDue;
  }
  // Types worth 0 or less are left out of the allocation, though their accounts are already in the
  // totals above.
  for (auto& p : byType)
    if (p.second > 0) s.allocation.push_back(std::move(p));
  // Largest share first; types of equal value stay in order of first appearance.
  std::stable_sort(s.allocation.begin(), s.allocation.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return s;
}

std::optional<double> InvestmentTotals::gain() const {
  // Without a check-in nothing says what the market did.
  if (!currentValue || !firstSnapshotBalance) return std::nullopt;
  return *currentValue - investedBase();
}

// Passes on a missing gain, and gives nothing for a base of 0 or less, where the division would
// fail or flip the sign. A gain of 200 on a base of 1000 gives 20.
std::optional<double> InvestmentTotals::returnPct() const {
  const auto g = gain();
  const double base = investedBase();
  if (!g || base <= 0) return std::nullopt;
  return *g / base * 100;
}

// The values are matched by position, so their order has to follow that of the struct.
InvestmentTotals InvestmentTotals::of(const InvestmentAccountWithSnapshot& a) {
  return {a.firstSnapshotBalance, a.contributionSum, a.withdrawalSum, estimatedInvestmentValue(a)};
}

}  // namespace cw
