/*
 * Supplies in-memory rows to tests that compute over an account's money. Rows that belong to an
 * account carry the id "inv", so output from different builders can be passed together to one
 * computation. Dates go in as epoch milliseconds and are stored unchanged.
 */
#pragma once

#include "daos_accounts/dao_fixture.h"
#include "features/investments/investment_page_logic.h"
#include "support/new_york_time.h"

// Row records of one investment account, built in memory.
namespace cw::test {

// The bank id outranks the note when the performance totals sort a row: with one it counts as a
// bank transfer, whatever the note says. With neither a bank id nor one of the two known notes it
// is counted nowhere.
inline Expense contribution(const QString& id, double amount, qint64 date, std::optional<QString> notes = {},
                            std::optional<QString> bank = {}, std::optional<QString> bankStatus = {},
                            const QString& merchant = QStringLiteral("Acme 401k")) {
  Expense e{};
  e.id = id;
  e.merchant = merchant;
  e.amount = amount;
  e.date = date;
  e.notes = std::move(notes);
  e.bankAccountId = std::move(bank);
  e.bankStatus = std::move(bankStatus);
  e.investmentAccountId = QStringLiteral("inv");
  return e;
}

inline Expense myPart(const QString& id, double amount, qint64 date, const QString& merchant = "Acme 401k") {
  return contribution(id, amount, date, kMyContributionNote, {}, {}, merchant);
}
inline Expense matchPart(const QString& id, double amount, qint64 date, const QString& merchant = "Acme 401k") {
  return contribution(id, amount, date, kEmployerMatchNote, {}, {}, merchant);
}

// Two check-ins bound one period, so 1000 then 1100 with no flows between them is a 10 % return.
inline InvestmentSnapshot checkin(const QString& id, double balance, qint64 date) {
  InvestmentSnapshot s{};
  s.id = id;
  s.accountId = QStringLiteral("inv");
  s.balance = balance;
  s.snapshotDate = date;
  return s;
}

inline MoneyReceivedWithTransfer withdrawal(const QString& id, double amount, qint64 date,
                                            const QString& status = QStringLiteral("posted")) {
  MoneyReceivedWithTransfer w;
  w.received.id = id;
  w.received.source = QStringLiteral("Investment Withdrawal");
  w.received.amount = amount;
  w.received.receivedDate = date;
  w.received.status = status;
  w.received.investmentAccountId = QStringLiteral("inv");
  return w;
}

inline FourOhOneKContribution row401k(double own, double match, qint64 start, qint64 end) {
  FourOhOneKContribution r{};
  r.accountId = QStringLiteral("inv");
  r.employeeContribution = own;
  r.employerMatch = match;
  r.periodStart = start;
  r.periodEnd = end;
  return r;
}

// No time zone is passed, so Qt reads the value as local time; without an hour it is midnight.
inline QDateTime localAt(int y, int m, int d, int h = 0, int min = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min));
}

// The ids of a ledger list, in order.
inline QStringList idsOf(const std::vector<InvLedgerEntry>& list) {
  QStringList ids;
  for (const InvLedgerEntry& e : list) ids << e.id;
  return ids;
}

}  // namespace cw::test
