/*
 * Gives seed data tests a temporary encrypted database, a pinned clock and short SQL helpers for
 * checking what was written. A test usually takes tableCounts() before and after an action and
 * compares the two with delta(), which leaves just the tables that changed. Expected dates come
 * from the same pinned clock through daysAgo(), so they can be compared exactly.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <map>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "features/settings/seed_data_service.h"
#include "features/settings/seed_foundation.h"
#include "support/new_york_time.h"
#include "support/temp_dir.h"

namespace cw::test {

// The LL matters: 25 days are already 2,160,000,000 ms, more than a 32-bit int holds.
inline constexpr qint64 kSeedDay = 24LL * 60 * 60 * 1000;

// A fresh database (schema, system categories, default tags, quests) and a
// pinned clock at midday New York time.
class SeedTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so the database closes before its folder is removed,
  // and the clock is pinned before the database opens.
  TempDir dir;
  ScopedClockOverride clock{QDateTime(QDate(2026, 3, 18), QTime(12, 0)).toMSecsSinceEpoch()};
  AppDatabase db{openEncryptedDatabaseAtPath(testKey(), dir.file("seed.db"))};

  // No row reads as 0, so a 0 alone doesn't show that a row exists.
  qint64 scalar(const QString& sql, const SqlParams& params = {}) {
    const QueryRows rows = db.customSelect(sql, params);
    return rows.empty() ? 0 : rows.front().at(0).toInteger();
  }
  // The query must return a row; aggregates without GROUP BY always do.
  double real(const QString& sql, const SqlParams& params = {}) {
    return db.customSelect(sql, params).front().at(0).toReal();
  }
  qint64 rows(const QString& table, const QString& where = QStringLiteral("1")) {
    return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + where);
  }
  // Steps of exactly 24 hours, not calendar days: 13 days before noon on 18 March 2026 is 11:00 on
  // the 5th in New York, as daylight saving began in between.
  qint64 daysAgo(int n) const { return clock.now() - n * kSeedDay; }

  // Row counts of the tables the generators write.
  std::map<QString, qint64> tableCounts() {
    // A table outside this list is invisible to delta(); recurring_bill_payments, for one, has to
    // be checked with rows().
    std::map<QString, qint64> out;
    for (const char* t : {"bank_snapshots",
                          "cc_reward_rates",
                          "income_periods",
                          "money_received",
                          "expenses",
                          "bank_transfers",
                          "transaction_tags",
                          "loans",
                          "loan_payments",
                          "loans_given",
                          "investment_accounts",
                          "investment_snapshots",
                          "four_oh_one_k_contributions",
                          "finance_goals",
                          "goal_allocations",
                          "savings_entries",
                          "cc_charges",
                          "cc_payments",
                          "recurring_bills",
                          "subscriptions",
                          "bank_accounts",
                          "credit_cards",
                          "categories",
                          "tags"})
      out[QString::fromLatin1(t)] = rows(QString::fromLatin1(t));
    return out;
  }
  // What changed between two counts, without the unchanged tables.
  static std::map<QString, qint64> delta(const std::map<QString, qint64>& before,
                                         const std::map<QString, qint64>& after) {
    // Both maps must have the same keys, as two tableCounts() results do; at() throws for a table
    // missing in `before`. Deleted rows show as a negative number.
    std::map<QString, qint64> out;
    for (const auto& [t, n] : after)
      if (n != before.at(t)) out[t] = n - before.at(t);
    return out;
  }
};

}  // namespace cw::test
