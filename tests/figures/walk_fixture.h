#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <memory>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/overdue_auto_pending_mixin.h"
#include "core/database/migrations.h"
#include "core/security/crypto.h"
#include "features/accounts/bank_account_form_logic.h"
#include "support/new_york_time.h"
#include "support/temp_dir.h"

namespace cw::test {

inline qint64 walkMs(int y, int m, int d, int h = 0, int min = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch();
}

// The new user's first session, entry by entry as the forms write them: a
// checking account of $2,500 and a card owing $300 ($5,000 limit, due on
// the 15th) from onboarding, a $15.99 subscription on the card billed
// today, a pending $42.50 expense, a $60 card charge, a posted $1,800
// paycheck, a second account, a $500 transfer to it, a bill, a goal and a
// $100 card payment from checking. Run on Wednesday 2026-12-09 at 10:00.
struct Walk {
  static constexpr double kChecking = 2500, kOwed = 300, kSub = 15.99, kExpense = 42.50, kCharge = 60,
                          kPaycheck = 1800, kTransfer = 500, kCardPayment = 100;
  static qint64 startMs() { return walkMs(2026, 12, 9, 10); }
  static qint64 today() { return walkMs(2026, 12, 9); }

  QString checking, savings, card, subscription, bill;

  // An account with its first snapshot at `at`, as a finance builder's
  // account applied that moment.
  static QString appliedAccount(AppDatabase& db, const QString& name, double balance, qint64 at) {
    NewBankAccount b;
    b.name = name;
    const QString id = bankAccountsDao(db).insertAccount(b);
    bankAccountsDao(db).insertSnapshot(id, balance, at);
    return id;
  }
  // An expense not yet posted at the bank, as the form saves one.
  static void pendingExpense(AppDatabase& db, double amount, const QString& account, qint64 date,
                             const QString& merchant, const QString& category = QStringLiteral("grocery-food")) {
    NewExpenseOptions pending;
    pending.bankStatus = QStringLiteral("pending");
    expensesDao(db).insertExpense(amount, account, category, date, merchant, pending);
  }

  // Onboarding: the account with its snapshot at today's midnight, the card
  // with its "Opening Balance" charge, the subscription.
  void onboarding(AppDatabase& db) {
    NewBankAccount a;
    a.name = QStringLiteral("Everyday Checking");
    a.accountType = QStringLiteral("checking");
    checking = bankAccountsDao(db).insertAccount(a);
    bankAccountsDao(db).insertSnapshot(checking, kChecking, today());

    NewCreditCard c;
    c.name = QStringLiteral("Blue Card");
    c.dueDay = 15;
    c.creditLimit = 5000;
    card = creditCardsDao(db).insertCard(c);
    NewCcCharge opening;
    opening.amount = kOwed;
    opening.cardId = card;
    opening.chargeDate = nowMs();
    opening.merchant = QStringLiteral("Opening Balance");
    opening.status = QStringLiteral("billed");
    creditCardsDao(db).insertCharge(opening);

    SubscriptionInput s;
    s.name = QStringLiteral("StreamBox");
    s.amount = kSub;
    s.billingDay = 9;  // today
    s.linkedCardId = card;
    subscription = subscriptionsDao(db).insertSubscription(s);
    // The home screen's first frame makes the pending rows of what came due.
    OverdueAutoPending(db).createPendingForOverdueItems(nowMs());
  }

  void entries(AppDatabase& db) {
    pendingExpense(db, kExpense, checking, today(), QStringLiteral("Corner Grocer"));

    NewCcCharge charge;
    charge.amount = kCharge;
    charge.cardId = card;
    charge.chargeDate = today();
    charge.merchant = QStringLiteral("Fuel Stop");
    charge.categoryId = QStringLiteral("gas-transport");
    creditCardsDao(db).insertCharge(charge);

    IncomePeriodInput pay;
    pay.bankAccountId = checking;
    pay.incomeSource = QStringLiteral("Acme");
    pay.incomeType = QStringLiteral("salary");
    pay.gross = 2400;
    pay.net = kPaycheck;
    pay.payDate = today();
    incomeDao(db).insertIncomePeriod(pay);

    NewBankAccount second;
    second.name = QStringLiteral("Rainy Day");
    second.accountType = QStringLiteral("savings");
    savings = addBankAccountWithSnapshot(db, second, 0, startingSnapshotTime(nowMs()));

    transfersDao(db).logTransfer(kTransfer, checking, savings, today(), {});

    BillInput b;
    b.name = QStringLiteral("Electric");
    b.expectedAmount = 85;
    b.dueDayOfMonth = 20;
    b.fromAccountId = checking;
    bill = recurringBillsDao(db).insertBill(b);

    GoalInput g;
    g.name = QStringLiteral("Trip");
    g.targetAmount = 1200;
    g.goalAccountId = savings;
    savingsDao(db).insertGoal(g);

    NewCcPayment p;
    p.amount = kCardPayment;
    p.cardId = card;
    p.paymentDate = today();
    p.sourceAccountId = checking;
    creditCardsDao(db).insertPayment(p);
  }
};

// The walk on an unlocked session of a fresh database, the clock pinned.
class WalkTest : public ::testing::Test, public Walk {
 protected:
  TempDir dir;
  ScopedClockOverride clock{startMs()};
  std::shared_ptr<AppDatabase> dbPtr;

  void SetUp() override {
    KeyBytes master = crypto::randomKey();
    dbPtr = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("walk.db")),
                                          defaultMigration());
    AppSession::initialize(dbPtr, std::make_shared<SecureBytes>(master->toByteArray()));
  }
  void TearDown() override { AppSession::clear(); }

  AppDatabase& db() { return *dbPtr; }
  void onboarding() { Walk::onboarding(db()); }
  void entries() { Walk::entries(db()); }
  void walk() {
    onboarding();
    entries();
  }
};

}  // namespace cw::test
