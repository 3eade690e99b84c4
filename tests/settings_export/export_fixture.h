/*
 * Gives each test an encrypted database in its own directory and short helpers that insert rows
 * with plain SQL, so the loader under test is not fed through the app's own write paths. Helpers
 * that make a row others refer to return its id; the rest return nothing. Ids come from one shared
 * counter, and the static helpers at the end pick modules and cells out of a load result.
 */
#pragma once

#include <QDateTime>
#include <gtest/gtest.h>

#include "core/database/app_database.h"
#include "core/database/migrations.h"
#include "core/security/crypto.h"
#include "features/settings/export/export_data_loader.h"
#include "support/new_york_time.h"
#include "support/temp_dir.h"

namespace cw::test {

// A fresh database with rows written straight into the export's tables.
class ExportTest : public ::testing::Test {
 public:
  // Declared before db so that it is destroyed after it: the database lets go of its file while
  // the directory still exists.
  TempDir dir;
  std::unique_ptr<AppDatabase> db;
  // Shared by the helpers of one test and not reset when rows are deleted, so ids stay unique
  // within the database.
  int next = 0;

  ExportTest() {
    // A new random key for each fixture object, so the file can be opened just by the test that
    // made it.
    KeyBytes key = crypto::randomKey();
    db = std::make_unique<AppDatabase>(openEncryptedDatabaseAtPath(key->toByteArray(), dir.file("e.db")),
                                       defaultMigration());
  }

  // Local time in milliseconds. The default of noon keeps ordinary rows well away from day
  // boundaries; tests about the boundaries pass the hour and minute.
  static qint64 at(int y, int m, int d, int h = 12, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch();
  }
  // The counter runs on across prefixes: two categories and then an expense get categories1,
  // categories2 and e3.
  QString id(const char* prefix) { return QString::fromLatin1(prefix) + QString::number(++next); }
  void run(const QString& sql, const SqlParams& params) { db->customStatement(sql, params, {}); }

  // Inserts into a table that needs little more than a name. The table goes in as text because SQL
  // can't bind identifiers. Loans also need a principal and a balance, so two columns and two
  // values are added; both lists must grow together or the statement is malformed.
  QString named(const char* table, const QString& name, bool hidden = false) {
    const QString rowId = id(table);
    const QString extra = QLatin1String(table) == QLatin1String("loans") ? QStringLiteral(", principal, current_balance")
                                                                          : QString();
    const QString extraValues = extra.isEmpty() ? QString() : QStringLiteral(", 1000, 500");
    run(QStringLiteral("INSERT INTO %1 (id, name, last_modified, is_hidden%2) VALUES (?, ?, 0, ?%3)")
            .arg(QLatin1String(table), extra, extraValues),
        {rowId, name, hidden ? 1 : 0});
    return rowId;
  }
  // Optional arguments left empty are stored as NULL. The category and account ids are not checked
  // here, so a test can pass one that matches no row. The returned id lets a loan payment point at
  // this expense.
  QString expense(const QString& merchant, double amount, qint64 date, std::optional<QString> category = {},
                  std::optional<QString> account = {}, std::optional<QString> notes = {}, bool hidden = false) {
    const QString rowId = id("e");
    run(QStringLiteral("INSERT INTO expenses (id, merchant, amount, date, category_id, bank_account_id, notes, "
                       "last_modified, is_hidden) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)"),
        {rowId, merchant, amount, date, category, account, notes, hidden ? 1 : 0});
    return rowId;
  }
  // Billed unless told otherwise: the state in which a charge counts as spending.
  void charge(const QString& card, const QString& merchant, double amount, qint64 date,
              std::optional<QString> category = {}, bool hidden = false, const QString& status = QStringLiteral("billed")) {
    run(QStringLiteral("INSERT INTO cc_charges (id, card_id, merchant, amount, charge_date, category_id, "
                       "last_modified, is_hidden, status) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?)"),
        {id("c"), card, merchant, amount, date, category, hidden ? 1 : 0, status});
  }
  // There is no hidden argument and the insert leaves is_hidden out, so the column's default
  // applies.
  void received(const QString& source, double amount, qint64 date, const QString& sourceType = QStringLiteral("other"),
                std::optional<QString> category = {}, std::optional<QString> account = {}) {
    run(QStringLiteral("INSERT INTO money_received (id, source, amount, received_date, source_type, category_id, "
                       "bank_account_id, last_modified) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
        {id("r"), source, amount, date, sourceType, category, account});
  }
  void income(const QString& type, double gross, double net, qint64 date, bool hidden = false) {
    run(QStringLiteral("INSERT INTO income_periods (id, gross, net, income_type, pay_date, last_modified, is_hidden) "
                       "VALUES (?, ?, ?, ?, ?, 0, ?)"),
        {id("i"), gross, net, type, date, hidden ? 1 : 0});
  }
  // A balance, note or expense id that is not given is stored as NULL, which is how tests reach
  // the loader's fallbacks. The expense id may name an expense that doesn't exist.
  void loanPayment(const QString& loan, double amount, qint64 date, std::optional<double> newBalance,
                   std::optional<QString> notes, std::optional<QString> expenseId = {}) {
    run(QStringLiteral("INSERT INTO loan_payments (id, loan_id, amount, payment_date, new_balance, notes, expense_id, "
                       "last_modified) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
        {id("p"), loan, amount, date, newBalance, notes, expenseId});
  }
  void goal(const QString& name, double target, double current, bool completed = false, bool hidden = false) {
    run(QStringLiteral("INSERT INTO finance_goals (id, name, target_amount, current_amount, is_completed, "
                       "last_modified, is_hidden) VALUES (?, ?, ?, ?, ?, 0, ?)"),
        {id("g"), name, target, current, completed ? 1 : 0, hidden ? 1 : 0});
  }

  void savings(const QString& account, double amount, const QString& direction, qint64 date) {
    run(QStringLiteral("INSERT INTO savings_entries (id, amount, direction, account_id, entry_date, last_modified) "
                       "VALUES (?, ?, ?, ?, ?, 0)"),
        {id("s"), amount, direction, account, date});
  }

  // Returns a pointer into the result, valid while that result lives, or null when the module has
  // no entry. A module that was selected but has no rows still gives a non-null pointer.
  static const ExportModuleRows* module(const ExportLoadResult& r, const char* name) {
    for (const ExportModuleRows& m : r.data)
      if (m.module == QLatin1String(name)) return &m;
    return nullptr;
  }
  // Searches the columns by name. A missing column records a failure and lets the test go on with
  // an empty string, which would otherwise look the same as a blank cell.
  static ExportValue cell(const ExportRecord& record, const char* key) {
    for (const auto& [k, v] : record)
      if (k == QLatin1String(key)) return v;
    ADD_FAILURE() << "no column " << key;
    return QString();
  }
};

}  // namespace cw::test
