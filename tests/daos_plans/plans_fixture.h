/*
 * Writes rows straight into the planning tables, so a test can set up a state without going
 * through the DAO it examines, and reads single values back. Helpers that take an id return it,
 * which lets a call sit inside another expression. Creation times come from the fixture clock,
 * while a row's own date is passed in. The helpers insert no parent rows.
 */
#pragma once

#include "core/database/app_database_daos.h"
#include "daos_accounts/dao_fixture.h"

namespace cw::test {

// Accounts, schedules, bills, charges and expenses written straight to
// their tables.
class PlansTest : public DaoTest {
 protected:
  QString addAccount(const QString& id, const QString& name, bool goal = false) {
    auto a = BankAccountsCompanion::insert(id, name, clock.now());
    a.isGoalAccount = qint64(goal ? 1 : 0);
    db.insert(a);
    return id;
  }
  // Checking "A", savings "B" and goal account "G".
  void addThreeAccounts() {
    addAccount("A", "Checking");
    addAccount("B", "Savings");
    addAccount("G", "Goal", true);
  }
  // A scheduled transfer (recurring_bills of type 'transfer').
  QString addSchedule(const QString& id, const QString& frequency, int dueDay, std::optional<int> weekday = {},
                      std::optional<QString> from = QString("A"), std::optional<QString> to = QString("B")) {
    auto b = RecurringBillsCompanion::insert(id, "Save", 50.0, dueDay, "transfer", clock.now(), clock.now());
    b.type = QString("transfer");
    b.frequency = frequency;
    if (weekday) b.dayOfWeek = std::optional<qint64>(*weekday);
    b.fromAccountId = from;
    b.toAccountId = to;
    db.insert(b);
    return id;
  }
  // A transfer row with the given expense id ("" makes a placeholder).
  QString addTransferRow(const QString& id, qint64 date, const std::optional<QString>& scheduleId,
                         const QString& expenseId = "e", bool hidden = false) {
    // An empty expenseId drives three columns at once: both linked ids become "" and is_pending
    // becomes 1. The default gives "e", "m" and 0, without inserting rows under those ids.
    auto t = BankTransfersCompanion::insert(id, "A", "B", expenseId, expenseId.isEmpty() ? "" : "m", date, 50.0,
                                            clock.now());
    t.sourceRecurringBillId = scheduleId;
    t.isHidden = qint64(hidden ? 1 : 0);
    t.isPending = qint64(expenseId.isEmpty() ? 1 : 0);
    db.insert(t);
    return id;
  }
  // The table name is concatenated because SQL cannot bind an identifier; only the id is a
  // parameter.
  bool hidden(const QString& table, const QString& id) {
    return scalar("SELECT is_hidden FROM " + table + " WHERE id = ?", {id}) == 1;
  }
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
  // An account named after its id, of the given type.
  QString addBankAccount(const QString& id, const QString& type = QStringLiteral("checking"), bool goalAccount = false) {
    addAccount(id, id, goalAccount);
    // addAccount takes no account type, so the column is overwritten after the insert.
    db.customStatement("UPDATE bank_accounts SET account_type = ? WHERE id = ?", {type, id});
    return id;
  }
  // Reads the first column of the first row, so the query must return at least one row.
  QString text(const QString& sql, const SqlParams& params = {}) {
    return db.customSelect(sql, params).front().at(0).toText();
  }
};

}  // namespace cw::test
