#pragma once

#include <QObject>

#include "daos_plans/plans_fixture.h"
#include "support/temp_dir.h"

namespace cw::test {

// Jobs held back until the test runs them, to make loads finish late or
// out of order.
struct DeferredJobs {
  std::vector<std::function<void()>> jobs;
  std::function<void(std::function<void()>)> runner() {
    return [this](std::function<void()> job) { jobs.push_back(std::move(job)); };
  }
  void run(size_t i) { jobs.at(i)(); }
};

// Counts a view-model's change notifications.
struct ChangeCount {
  int count = 0;
  template <class P>
  void watch(P& provider) {
    QObject::connect(&provider, &P::changed, [this] { ++count; });
  }
};

class GoalsTest : public PlansTest {
 protected:
  QString addGoal(const QString& name, double target, std::optional<QString> account = {},
                  const QString& kind = QStringLiteral("bank"), std::optional<qint64> date = {}) {
    GoalInput in;
    in.name = name;
    in.targetAmount = target;
    in.goalAccountId = std::move(account);
    in.goalAccountKind = kind;
    in.targetDate = date;
    return savingsDao(db).insertGoal(in);
  }
  void addSnapshot(const QString& id, const QString& account, double balance, qint64 date) {
    db.insert(BankSnapshotsCompanion::insert(id, account, balance, date, clock.now()));
  }
  void addInvestmentAccount(const QString& id, const QString& name) {
    db.insert(InvestmentAccountsCompanion::insert(id, name, clock.now()));
  }
  void addCheckIn(const QString& id, const QString& account, double balance, qint64 date) {
    db.insert(InvestmentSnapshotsCompanion::insert(id, account, balance, date, clock.now()));
  }
  QString addContribution(const QString& id, const QString& account, double amount, qint64 date) {
    auto e = ExpensesCompanion::insert(id, "Broker deposit", amount, date, clock.now());
    e.investmentAccountId = account;
    db.insert(e);
    return id;
  }
  QString addPaycheck(const QString& id, const QString& account, double net, qint64 date) {
    auto p = IncomePeriodsCompanion::insert(id, net, net, "salary", date, clock.now());
    p.bankAccountId = account;
    db.insert(p);
    return id;
  }
  // A scheduled transfer into `to`.
  QString addTransfer(const QString& id, const QString& to, double amount, const QString& frequency = "monthly",
                      bool active = true, const QString& from = "A") {
    auto b = RecurringBillsCompanion::insert(id, "Save", amount, 5, "transfer", clock.now(), clock.now());
    b.type = QString("transfer");
    b.frequency = frequency;
    b.fromAccountId = from;
    b.toAccountId = to;
    b.isActive = qint64(active ? 1 : 0);
    db.insert(b);
    return id;
  }
  QString addEntry(const QString& goalId, const QString& account, double amount, qint64 date,
                   const QString& direction = QStringLiteral("in")) {
    SavingsEntryInput in;
    in.accountId = account;
    in.direction = direction;
    in.entryDate = date;
    in.goalId = goalId;
    in.amount = amount;
    return savingsDao(db).insertEntry(in);
  }
};

}  // namespace cw::test
