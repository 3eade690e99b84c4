/*
 * Gives each test its own database file in a temporary directory, under a clock that starts at
 * noon on 20 January 2026. The insert helpers stamp rows with that clock and hand back the id they
 * were given; count and row read the stored data through plain SQL.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDateTime>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/tables/all_tables.h"
#include "support/new_york_time.h"
#include "support/temp_dir.h"

namespace cw::test {

// The QDateTime names no zone, so it is read as local time; the result is New York time only while
// that is the process's zone.
inline qint64 nyMs(int y, int m, int d, int h = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, 0)).toMSecsSinceEpoch();
}

// A fresh database with the full schema, a settable clock and helpers that
// write the stored rows hints resolve to.
class ActionPlanDbTest : public ::testing::Test {
 protected:
  // The order of these members matters: db opens a file inside dir, and reverse destruction ends
  // db before dir.
  TempDir dir;
  ScopedClockOverride clock{nyMs(2026, 1, 20, 12)};
  AppDatabase db{openEncryptedDatabaseAtPath(testKey(), dir.file("plan.db"))};

  QString bankAccount(const QString& id, const QString& name, int sortOrder = 0) {
    auto a = BankAccountsCompanion::insert(id, name, clock.now());
    a.sortOrder = sortOrder;
    db.insert(a);
    return id;
  }
  QString card(const QString& id, const QString& name, const std::optional<QString>& lastFour = {}) {
    auto c = CreditCardsCompanion::insert(id, name, clock.now());
    c.lastFour = lastFour;
    db.insert(c);
    return id;
  }
  QString loan(const QString& id, const QString& name) {
    db.insert(LoansCompanion::insert(id, name, 1000.0, 1000.0, clock.now()));
    return id;
  }
  QString investmentAccount(const QString& id, const QString& name) {
    db.insert(InvestmentAccountsCompanion::insert(id, name, clock.now()));
    return id;
  }
  qint64 count(const QString& table, const QString& where = QStringLiteral("1")) {
    return db.customSelect("SELECT COUNT(*) AS n FROM " + table + " WHERE " + where).front().integer("n");
  }
  // The query must yield at least one row, since front() has nothing to return from an empty
  // result.
  QueryRow row(const QString& sql, const SqlParams& params = {}) { return db.customSelect(sql, params).front(); }
};

}  // namespace cw::test
