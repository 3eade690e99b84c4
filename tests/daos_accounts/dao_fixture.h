#pragma once

#include <gtest/gtest.h>

#include <QDateTime>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "support/local_time.h"
#include "support/temp_dir.h"

namespace cw::test {

// A fresh database with the full schema and a settable clock.
class DaoTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedClockOverride clock{localMs(2024, 6, 1, 12)};
  AppDatabase db{openEncryptedDatabaseAtPath(testKey(), dir.file("x.db"))};

  // A minimal expense row written straight to the table.
  QString addExpense(const QString& id, double amount, qint64 date, const std::optional<QString>& account = {}) {
    auto e = ExpensesCompanion::insert(id, "Shop", amount, date, clock.now());
    e.bankAccountId = account;
    db.insert(e);
    return id;
  }
  QString addReceived(const QString& id, double amount, qint64 date, const std::optional<QString>& account = {}) {
    auto r = MoneyReceivedCompanion::insert(id, "Payer", amount, date, clock.now());
    r.bankAccountId = account;
    db.insert(r);
    return id;
  }
  qint64 scalar(const QString& sql, const SqlParams& params = {}) {
    return db.customSelect(sql, params).front().at(0).toInteger();
  }
  double real(const QString& sql, const SqlParams& params = {}) {
    return db.customSelect(sql, params).front().at(0).toReal();
  }
};

// Records every delivery of a live query.
template <class T>
struct Deliveries {
  std::vector<T> values;
  std::function<void(const T&)> sink() {
    return [this](const T& v) { values.push_back(v); };
  }
};

}  // namespace cw::test
