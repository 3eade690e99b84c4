/*
 * Gives the expense tests a fixed time and short ways to fill and query the session's database.
 * The add helpers insert through the data access objects and return the new id, which tests pass
 * on as a link or an account. Counts are read straight from SQL, apart from what a screen shows.
 */
#pragma once

#include <QCheckBox>

#include "../daos_accounts/dao_fixture.h"
#include "../ui_controls2/controls2_fixture.h"
#include "features/expenses/expense_save_handler.h"

namespace cw::test {

// The controls' session and doubles, the clock at noon on 15 June 2024, and
// the rows the expense tests start from.
class ExpenseTest : public Controls2Test {
 protected:
  // As a member it covers the whole test, TearDown included.
  ScopedClockOverride clock{localMs(2024, 6, 15, 12)};

  std::shared_ptr<AppDatabase> dbPtr() { return AppSession::current()->databasePtr(); }
  qint64 scalar(const QString& sql, const SqlParams& params = {}) {
    // The query must return at least one row, as COUNT(*) does even for an empty table.
    return db().customSelect(sql, params).front().at(0).toInteger();
  }
  qint64 expenseCount() { return scalar("SELECT COUNT(*) FROM expenses WHERE is_hidden = 0"); }

  QString addAccount(const QString& name, const QString& tier = QStringLiteral("secondary"), bool inTab = true,
                     const std::optional<QString>& institutionId = std::nullopt) {
    NewBankAccount a;
    a.name = name;
    a.accountTier = tier;
    a.includeInTab = inTab;
    a.institutionId = institutionId;
    return bankAccountsDao(db()).insertAccount(a);
  }
  QString addLoan(const QString& name) {
    LoanInput l;
    l.name = name;
    l.principal = 1000;
    l.currentBalance = 1000;
    return loansDao(db()).insertLoan(l);
  }
  QString addSubscription(const QString& name, double amount, qint64 nextBilling) {
    SubscriptionInput s;
    s.name = name;
    s.amount = amount;
    s.nextBillingDate = nextBilling;
    s.categoryId = QStringLiteral("entertainment");
    return subscriptionsDao(db()).insertSubscription(s);
  }
};

}  // namespace cw::test
