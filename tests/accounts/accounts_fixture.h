/*
 * Gives each test a fresh database in a temporary folder and a clock set to a fixed local time,
 * with short helpers that write rows and read them back. Dates are given as local wall-clock parts
 * and stored as epoch milliseconds. The helpers stamp new rows from the overridden clock, not the
 * real one.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDateTime>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/migrations.h"
#include "support/temp_dir.h"
#include "support/new_york_time.h"

namespace cw::test {

inline QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min, s, ms));
}
inline qint64 atMs(int y, int m, int d, int h = 0, int min = 0) { return at(y, m, d, h, min).toMSecsSinceEpoch(); }

// A fresh database with the schema and a settable clock.
class AccountsDbTest : public ::testing::Test {
 protected:
  // Declaration order matters: the database file lies in this folder, so the folder must be built
  // before the database and destroyed after it.
  TempDir dir;
  ScopedClockOverride clock{atMs(2025, 3, 12, 10)};
  AppDatabase db{openEncryptedDatabaseAtPath(testKey(), dir.file("a.db")), defaultMigration()};

  QString addAccount(const QString& name) {
    NewBankAccount a;
    a.name = name;
    a.accountType = QStringLiteral("checking");
    return bankAccountsDao(db).insertAccount(a);
  }
  void addExpense(const QString& account, double amount, qint64 date) {
    auto e = ExpensesCompanion::insert(dao::newId(), "Shop", amount, date, clock.now());
    e.bankAccountId = account;
    db.insert(e);
  }
  void addReceived(const QString& account, double amount, qint64 date) {
    auto r = MoneyReceivedCompanion::insert(dao::newId(), "Payer", amount, date, clock.now());
    r.bankAccountId = account;
    db.insert(r);
  }
  BankAccountWithSnapshot account(const QString& id) { return *bankAccountsDao(db).getAccountById(id); }
  qint64 count(const QString& sql) { return db.customSelect(sql, {}).front().at(0).toInteger(); }
};

}  // namespace cw::test
