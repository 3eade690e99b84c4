/*
 * Supplies expense, paycheck and money received records to the ledger tests. One helper builds an
 * expense purely in memory, while the methods of `LedgerTest` insert rows through the data access
 * objects on the test database and return the new id, which tests use to tag, open or compare a
 * row. Dates are milliseconds chosen by the caller.
 */
#pragma once

#include "expense_fixture.h"
#include "shared/widgets/tx_row_data.h"
#include "support/new_york_time.h"

namespace cw::test {

// An expense record as the ledgers receive it, without a database.
inline ExpenseWithCategory ledgerExpense(const QString& id, double amount, qint64 date,
                                         const std::optional<QString>& categoryId = std::nullopt,
                                         const std::optional<QString>& categoryName = std::nullopt,
                                         const QString& merchant = QStringLiteral("Shop")) {
  ExpenseWithCategory e;
  e.expense.id = id;
  e.expense.merchant = merchant;
  e.expense.amount = amount;
  e.expense.date = date;
  e.expense.categoryId = categoryId;
  e.expense.lastModified = 1;
  e.categoryName = categoryName;
  return e;
}

// Row order is kept, so comparisons also check sorting.
inline QStringList rowIds(const std::vector<TxRowData>& rows) {
  QStringList ids;
  for (const TxRowData& r : rows) ids << r.id;
  return ids;
}

// Rows written through the data access, in a month of the ledger tests.
class LedgerTest : public ExpenseTest {
 protected:
  QString addExpenseRow(const QString& merchant, double amount, qint64 date,
                        const std::optional<QString>& account = std::nullopt,
                        const std::optional<QString>& category = std::nullopt, NewExpenseOptions options = {}) {
    // The argument order differs from this helper's. Account and category share a type, so
    // swapping them would still compile.
    return expensesDao(db()).insertExpense(amount, account, category, date, merchant, options);
  }
  QString addPaycheck(double net, qint64 date, const std::optional<QString>& account = std::nullopt,
                      const std::optional<QString>& source = std::nullopt) {
    IncomePeriodInput p;
    p.net = net;
    // Gross equals net, so these paychecks carry no deductions.
    p.gross = net;
    p.payDate = date;
    p.bankAccountId = account;
    p.incomeSource = source;
    p.incomeType = QStringLiteral("salary");
    return incomeDao(db()).insertIncomePeriod(p);
  }
  // The type precedes the account, so a caller that sets an account must also give the type.
  QString addReceived(const QString& source, double amount, qint64 date, const QString& type = QStringLiteral("person"),
                      const std::optional<QString>& account = std::nullopt) {
    MoneyReceivedInput m;
    m.source = source;
    m.amount = amount;
    m.receivedDate = date;
    m.sourceType = type;
    m.bankAccountId = account;
    return incomeDao(db()).insertMoneyReceived(m);
  }
};

}  // namespace cw::test
