#pragma once

#include "daos_accounts/dao_fixture.h"

namespace cw::test {

// Rows the bills, subscription and goal tests build on, written straight
// to their tables.
class PlansTest : public DaoTest {
 protected:
  QString addCharge(const QString& id, double amount, qint64 date, const std::optional<QString>& subscriptionId = {},
                    const QString& merchant = QStringLiteral("Shop")) {
    auto c = CcChargesCompanion::insert(id, "card-1", merchant, amount, date, clock.now());
    c.subscriptionId = subscriptionId;
    db.insert(c);
    return id;
  }
  QString addLinkedExpense(const QString& id, double amount, qint64 date, const std::optional<QString>& subscriptionId,
                           const QString& merchant = QStringLiteral("Shop")) {
    auto e = ExpensesCompanion::insert(id, merchant, amount, date, clock.now());
    e.subscriptionId = subscriptionId;
    db.insert(e);
    return id;
  }
  QString addBankAccount(const QString& id, const QString& type = QStringLiteral("checking"), bool goalAccount = false) {
    auto a = BankAccountsCompanion::insert(id, id, clock.now());
    a.accountType = std::optional<QString>(type);
    a.isGoalAccount = goalAccount ? 1 : 0;
    db.insert(a);
    return id;
  }
  QString text(const QString& sql, const SqlParams& params = {}) {
    return db.customSelect(sql, params).front().at(0).toText();
  }
};

}  // namespace cw::test
