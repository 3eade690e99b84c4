#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "core/database/daos/income_dao.h"
#include "core/database/daos/investments_dao.h"
#include "core/database/tables/expenses_table.h"

// What the investment screens show that is not a chart, as pure functions of
// one account's rows (or of the list of accounts). Nothing is cached: callers
// rebuild whenever their rows change. Dates are epoch milliseconds read as
// local calendar days, months and years.
namespace cw {

enum class InvEntryKind { contribution, payroll, withdrawal, checkin };

struct InvLedgerEntry {
  QString id;  // row id; "payroll-" + the first part's id for a payroll entry
  InvEntryKind kind = InvEntryKind::contribution;
  qint64 dateMs = 0;
  double amount = 0;  // contributions +, withdrawals -, a check-in its balance
  bool isPending = false;
  std::optional<Expense> expense;                       // contribution
  std::optional<MoneyReceivedWithTransfer> withdrawalRow;  // withdrawal
  std::optional<InvestmentSnapshot> snapshot;           // check-in
  std::vector<Expense> parts;                           // payroll: "My contribution" parts first
  std::optional<double> gainSinceLast;                  // check-ins after the first
};

struct InvLedger {
  std::vector<InvLedgerEntry> pending;  // newest first
  std::vector<InvLedgerEntry> posted;   // newest first

  bool isEmpty() const { return pending.empty() && posted.empty(); }
  // Pending first, then posted. A payroll part's id gives a fresh
  // contribution entry for that part alone.
  std::optional<InvLedgerEntry> find(const QString& id) const;
};

struct InvestmentFlow {
  double amount = 0;  // + contribution, - withdrawal
  qint64 dateMs = 0;
  bool operator==(const InvestmentFlow&) const = default;
};

// A paycheck's half of an investment contribution: no bank account and notes
// exactly "My contribution" or "Employer match".
bool isPayrollPart(const Expense& e);

// Payroll parts of one paycheck (same merchant and date) become one entry;
// each check-in after the first carries its market gain since the previous
// one, computed over all years before `year` filters.
InvLedger buildInvestmentLedger(const std::vector<Expense>& contributions,
                                const std::vector<InvestmentSnapshot>& snapshots,
                                const std::vector<MoneyReceivedWithTransfer>& withdrawals,
                                std::optional<int> year = std::nullopt);

// Contributions in input order, then withdrawals (negated); check-ins are
// not flows.
std::vector<InvestmentFlow> investmentFlows(const std::vector<Expense>& contributions,
                                            const std::vector<MoneyReceivedWithTransfer>& withdrawals);

// The distinct local years of every row, ascending.
std::vector<int> investmentYears(const std::vector<Expense>& contributions,
                                 const std::vector<InvestmentSnapshot>& snapshots,
                                 const std::vector<MoneyReceivedWithTransfer>& withdrawals);

// Due unless the latest check-in falls in the local year and month of `now`.
bool checkinDue(std::optional<qint64> latestSnapshotDate, const QDateTime& now);
// Local midnight of the same day of the next month, clamped to its last day.
std::optional<QDateTime> nextCheckinDue(std::optional<qint64> latestSnapshotDate);

// This year's (employer match, own) 401(k) totals. A paycheck writes both a
// 401(k) row for its pay date and payroll parts; it counts once, by its parts.
std::pair<double, double> ytd401kFor(const std::vector<FourOhOneKContribution>& rows,
                                     const std::vector<Expense>& contributions, const QDateTime& now);

struct InvestmentListSummary {
  double totalValue = 0;
  double netInvested = 0;
  std::vector<std::pair<QString, double>> allocation;  // type, value; above 0, largest first
  int checkinsDue = 0;

  std::optional<double> gainPct() const;
  static InvestmentListSummary of(const std::vector<InvestmentAccountWithSnapshot>& accounts, const QDateTime& now);
};

// One account's balance arithmetic.
struct InvestmentTotals {
  std::optional<double> firstSnapshotBalance;
  double contributed = 0;  // after the first check-in (all without one)
  double withdrawn = 0;    // likewise, a positive sum
  std::optional<double> currentValue;

  double investedBase() const { return firstSnapshotBalance.value_or(0.0) + contributed - withdrawn; }
  std::optional<double> gain() const;
  // None when the base is not above 0, though the gain may exist.
  std::optional<double> returnPct() const;
  static InvestmentTotals of(const InvestmentAccountWithSnapshot& account);
};

}  // namespace cw
