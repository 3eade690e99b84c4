/*
 * Builds database files as older schema versions left them, opens them through the migration code
 * and checks that schema and data come out as expected. The fixture writes each old file over a
 * raw connection, stamps its user_version and then opens it as an AppDatabase whose upgrade
 * callback notes the version it started from. Structure is compared with a newly created database,
 * while backfilled data is checked with SQL that folds a few rows into one string. Other tests
 * rerun the steps on current data, start from later versions, or start above the current one. The
 * old file must be complete and stamped before the AppDatabase opens it, since the stamp decides
 * which steps run.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/clock.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/migrations.h"
#include "schema_support.h"
#include "support/temp_dir.h"

using namespace cw;
using namespace cw::test;

namespace {

// What version 1 lacked: the tables and columns that later steps add.
const QStringList kTablesAddedSince1 = {"smart_notifications",        "subscription_charges", "document_blobs",
                                        "transaction_document_links", "schedule_skips",       "goal_allocations",
                                        "cc_payment_placements", "imported_rows"};
// Entries are "table.column" names handed to oldSchemaSql together with the table list above. When
// a migration step adds a column to a version-1 table, add it here too; otherwise the simulated
// old file would already have it and the step would not be exercised.
const QStringList kColumnsAddedSince1 = {
    "income_periods.created_ts",
    "money_received.created_ts",
    "loan_payments.created_ts",
    "recurring_bill_payments.cc_payment_batch_id",
    "credit_cards.fee_month",
    "credit_cards.fee_day",
    "credit_cards.sort_order",
    "cc_payment_batches.is_pending",
    "subscriptions.category_id",
    "cc_charges.cashback_type",
    "loans.bank_account_id",
    "expenses.status",
    "bank_transfers.source_recurring_bill_id",
    "recurring_bill_payments.category_id",
    "document_files.storage_location",
    "document_files.byte_size",
    "document_files.encryption_iv",
    "document_files.encryption_tag",
    "credit_cards.monthly_budget",
    "credit_cards.statement_day",
    "loan_payments.expense_id",
    "loan_given_payments.money_received_id",
    "finance_goals.goal_account_kind",
    "bank_snapshots.replaced_by",
};

// The indexes a version-23 file already had (all but the goal allocation ones).
const char* const kVersion23Indexes = R"sql(
CREATE INDEX idx_expenses_is_hidden ON expenses(is_hidden);
CREATE INDEX idx_expenses_last_modified ON expenses(last_modified);
CREATE INDEX idx_expenses_date ON expenses(date);
CREATE INDEX idx_expenses_bank_account_id ON expenses(bank_account_id);
CREATE INDEX idx_expenses_category_id ON expenses(category_id);
CREATE INDEX idx_cc_charges_is_hidden ON cc_charges(is_hidden);
CREATE INDEX idx_cc_charges_charge_date ON cc_charges(charge_date);
CREATE INDEX idx_cc_charges_card_id ON cc_charges(card_id);
CREATE INDEX idx_income_periods_bank_account_id ON income_periods(bank_account_id);
CREATE INDEX idx_money_received_bank_account_id ON money_received(bank_account_id);
CREATE INDEX idx_loan_payments_loan_id ON loan_payments(loan_id);
CREATE INDEX idx_loan_payments_expense ON loan_payments(expense_id);
CREATE INDEX idx_loan_given_payments_mr ON loan_given_payments(money_received_id);
CREATE INDEX idx_subscriptions_linked_card_id ON subscriptions(linked_card_id);
CREATE INDEX idx_tdl_entity ON transaction_document_links(entity_type, entity_id);
CREATE INDEX idx_tdl_document ON transaction_document_links(document_id);
CREATE INDEX idx_schedule_skips_source ON schedule_skips(source_id, occurrence_date);
CREATE UNIQUE INDEX idx_subscription_charges_sub_month ON subscription_charges (subscription_id, billing_month) WHERE is_hidden = 0;
)sql";

// Rows of a version-1 file, in that version's columns.
const char* const kVersion1Rows = R"sql(
CREATE TABLE sync_state (id TEXT NOT NULL, folder TEXT, PRIMARY KEY (id));
INSERT INTO sync_state VALUES ('s', '/old');
INSERT INTO bank_accounts (id, name, last_modified) VALUES ('acc-1', 'Checking', 1);
INSERT INTO bank_accounts (id, name, last_modified, is_goal_account) VALUES ('acc-goal', 'Goals', 1, 1);
INSERT INTO categories (id, name, last_modified, is_system, budget_group) VALUES
  ('loan-payments', 'Loan Payments', 1, 1, 'needs'),
  ('u-gift', 'Gift', 1, 0, 'income'),
  ('u-tips', 'Tips', 1, 0, 'income'),
  ('u-cash', 'Cashback', 1, 0, NULL);
INSERT INTO tags (id, name, last_modified) VALUES ('tag-sys-food', 'Food', 1), ('tag-sys-vacation', 'Trips', 1);
INSERT INTO bank_transfers (id, from_account_id, to_account_id, expense_id, money_received_id, transfer_date, amount,
  last_modified) VALUES ('tr-goal', 'acc-1', 'acc-goal', 'e-goal', 'm-goal', 1, 10, 1);
INSERT INTO expenses (id, merchant, amount, date, last_modified, category_id, is_split, transfer_id, cc_payment_id,
  bank_account_id) VALUES
  ('e-ccpay', 'Card', 300, 1, 1, NULL, 0, NULL, 'p1', 'acc-1'),
  ('e-split', 'Shop', 30, 1, 1, 'grocery-food', 1, NULL, NULL, 'acc-1'),
  ('e-goal', 'To goals', 10, 1, 1, 'bills-fixed', 0, 'tr-goal', NULL, 'acc-1'),
  ('e-match', 'Bank debit', 200, 1710052200000, 1, 'loan-payments', 0, NULL, NULL, 'acc-1'),
  ('e-amb-1', 'Bank debit', 150, 1710244800000, 1, 'loan-payments', 0, NULL, NULL, 'acc-1'),
  ('e-amb-2', 'Bank debit', 150, 1710262800000, 1, 'loan-payments', 0, NULL, NULL, 'acc-1');
INSERT INTO money_received (id, source, amount, received_date, last_modified, source_type, category_id, transfer_id)
  VALUES ('m-goal', 'x', 10, 1, 1, 'other', NULL, 'tr-goal'),
         ('m-cash', 'Card', 4, 1, 1, 'cashback', NULL, NULL),
         ('m-own', 'Me', 4, 1, 1, 'transfer', 'bills-fixed', NULL);
INSERT INTO cc_charges (id, card_id, merchant, amount, charge_date, last_modified, category_id, status) VALUES
  ('ch-credit', 'card', 'Store', -10, 1, 1, 'bills-fixed', 'billed'),
  ('ch-buy', 'card', 'Store', 20, 1, 1, 'bills-fixed', 'billed');
INSERT INTO loans (id, name, principal, current_balance, last_modified) VALUES ('loan-car', 'Car loan', 9000, 5000, 1);
INSERT INTO loan_payments (id, loan_id, amount, payment_date, last_modified, bank_account_id, is_hidden, hidden_at)
  VALUES ('lp-unique', 'loan-car', 200, 1710127800000, 1, 'acc-1', 0, NULL),
         ('lp-amb', 'loan-car', 150, 1710259200000, 1, 'acc-1', 0, NULL),
         ('lp-hidden', 'loan-car', 200, 1710127800000, 1, 'acc-1', 1, 777);
INSERT INTO loans_given (id, borrower_name, principal_lent, outstanding_balance, lent_date, created_at, last_modified)
  VALUES ('g-sam', 'Sam', 100, 60, 1, 1, 1);
INSERT INTO loan_given_payments (id, loan_given_id, amount, received_date, last_modified) VALUES
  ('lgp-sam', 'g-sam', 40, 1709650800000, 1);
INSERT INTO finance_goals (id, name, target_amount, last_modified) VALUES ('goal-1', 'Trip', 500, 1);
INSERT INTO credit_cards (id, name, last_modified) VALUES ('card', 'Visa', 1);
)sql";

// Holds everything compared about a column except its position. An upgraded table has its added
// columns at the end, where a new database may declare them elsewhere, so position must not count
// as a difference.
struct NamedColumn {
  QString type;
  int notNull;
  QString defaultValue;
  int pk;
  bool operator==(const NamedColumn&) const = default;
};

// Keying by name makes the comparison independent of column order; columnOrder is the counterpart
// for checks where order matters.
std::map<QString, NamedColumn> columnsByName(AppDatabase& db, const QString& table) {
  std::map<QString, NamedColumn> out;
  for (const ColumnSpec& c : actualColumns(db, table)) out[c.name] = {c.type, c.notNull, c.defaultValue, c.pk};
  return out;
}

// Keeps the order that actualColumns reports, so a test can check that migration steps appended
// their columns in step order.
QStringList columnOrder(AppDatabase& db, const QString& table) {
  QStringList out;
  for (const ColumnSpec& c : actualColumns(db, table)) out << c.name;
  return out;
}

// Each test gets its own temporary folder and a fixed clock, so no old file or time stamp carries
// over from one test to the next.
class Upgrade : public ::testing::Test {
 protected:
  void writeOldFile(int version, const QString& script) {
    auto raw = rawConnection(path);
    raw->executeScript(script);
    raw->execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
  }

  // Uses the real createSchema and upgradeSchema, with a wrapper only around the upgrade. The
  // callback captures this, so the returned database must not outlive the fixture. Callers query
  // the database before they read upgradedFrom.
  std::unique_ptr<AppDatabase> openRecordingFrom() {
    return std::make_unique<AppDatabase>(openEncryptedDatabaseAtPath(testKey(), path),
                                         MigrationStrategy{createSchema, [this](AppDatabase& d, int from, int to) {
                                                             // Recorded before the steps run, so the starting
                                                             // version is known even when a step throws.
                                                             upgradedFrom = from;
                                                             upgradeSchema(d, from, to);
                                                           }});
  }

  // The reference database is created by the current code in the same folder under another file
  // name, so the expected structure need not be written out here. Rows are not compared.
  void expectSameColumnsAsANewDatabase(AppDatabase& db) {
    auto fresh = openDatabase(dir.file(QStringLiteral("reference.db")));
    QStringList tables = userTables(db);
    QStringList expected = userTables(*fresh);
    tables.sort();
    expected.sort();
    // Sorting first removes the effect of creation order: steps create tables later than a new
    // database would. The assertion ends this helper early on a mismatch, because comparing
    // columns of a table that one side lacks would only add noise; the calling test still goes on.
    ASSERT_EQ(tables, expected);
    for (const QString& t : expected) EXPECT_EQ(columnsByName(db, t), columnsByName(*fresh, t)) << t.toStdString();
    EXPECT_EQ(namedIndexesOf(db), expectedNamedIndexes());
  }

  QString text(AppDatabase& db, const QString& sql) {
    const QueryRows rows = db.customSelect(sql);
    return rows.empty() ? QStringLiteral("<none>") : rows.front().at(0).displayText();
  }

  // Must stay the first member: path is initialised from it, and members are initialised in
  // declaration order and destroyed in reverse.
  TempDir dir;
  QString path = dir.file(QStringLiteral("old.db"));
  // Code that asks for the current time during an upgrade gets this fixed moment, until a test
  // moves it with set().
  ScopedClockOverride clock{localMs(2024, 4, 2, 9)};
  // Stays -1 when the upgrade callback was not called, a value that no stored version in these
  // tests has.
  int upgradedFrom = -1;
};

}  // namespace

TEST_F(Upgrade, FromVersionOneReachesTheCurrentSchemaAndBackfills) {
  // The rows follow the schema in one script because they insert into its tables. They also create
  // sync_state, a table that the current schema no longer has.
  writeOldFile(1, oldSchemaSql(kTablesAddedSince1, kColumnsAddedSince1) + QLatin1String(kVersion1Rows));
  auto db = openRecordingFrom();
  // 27 is the current schema version; a new migration step means changing this number in the tests
  // that check it.
  EXPECT_EQ(scalar(*db, QStringLiteral("PRAGMA user_version")), 27);
  EXPECT_EQ(upgradedFrom, 1);
  expectSameColumnsAsANewDatabase(*db);
  EXPECT_FALSE(userTables(*db).contains(QStringLiteral("sync_state")));
  // Added columns come last.
  EXPECT_EQ(columnOrder(*db, QStringLiteral("loan_payments")).mid(15), (QStringList{"created_ts", "expense_id"}));
  // The version-1 table had 23 columns, at positions 0 to 22, so mid(23) gives all that the steps
  // appended. Comparing the whole tail also catches an extra column or a different order of steps.
  EXPECT_EQ(columnOrder(*db, QStringLiteral("credit_cards")).mid(23),
            (QStringList{"fee_month", "fee_day", "sort_order", "monthly_budget", "statement_day"}));

  // Steps 4, 10, 13 and 19 together: the credit categories end visible system rows in "income".
  EXPECT_EQ(text(*db, QStringLiteral("SELECT group_concat(id || ':' || is_system || budget_group || is_hidden || "
                                     "sort_order, ' ') FROM (SELECT * FROM categories WHERE id IN ('cashback', "
                                     "'refund', 'return', 'statement-credit') ORDER BY id)")),
            QStringLiteral("cashback:1income0100 refund:1income0100 return:1income0100 statement-credit:1income0100"));
  // u-gift and u-tips start out alike apart from id and name: both are user categories in the
  // "income" group. Gift keeps the group and Tips, checked next, loses it.
  EXPECT_EQ(text(*db, QStringLiteral("SELECT budget_group FROM categories WHERE id = 'u-gift'")),
            QStringLiteral("income"));
  EXPECT_EQ(text(*db, QStringLiteral("SELECT budget_group FROM categories WHERE id = 'u-tips'")),
            QStringLiteral("null"));
  // The user's own "Cashback" category ends hidden, leaving the system row with id 'cashback',
  // checked above, as the visible one.
  EXPECT_EQ(text(*db, QStringLiteral("SELECT is_hidden FROM categories WHERE id = 'u-cash'")), QStringLiteral("1"));
  // The script inserts no 'loan-repayments' category, so this row comes from the upgrade. The
  // repayment received from Sam is filed under it further down.
  EXPECT_EQ(text(*db, QStringLiteral("SELECT budget_group FROM categories WHERE id = 'loan-repayments'")),
            QStringLiteral("income"));

  EXPECT_EQ(text(*db, QStringLiteral("SELECT is_hidden FROM tags WHERE id = 'tag-sys-food'")), QStringLiteral("1"));
  // A system tag that the user has renamed keeps its name; the upgrade must not write the default
  // name over it.
  EXPECT_EQ(text(*db, QStringLiteral("SELECT name FROM tags WHERE id = 'tag-sys-vacation'")), QStringLiteral("Trips"));
  // The script holds only two such tags and tag-sys-food has just been shown to be hidden, so
  // reaching 7 visible ones proves that the upgrade added the others.
  EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM tags WHERE id LIKE 'tag-sys-%' AND is_hidden = 0")), 7);

  // The category follows from what the row is: a card payment by its cc_payment_id, a split by
  // is_split even though it had 'grocery-food', and a transfer into the goal account even though
  // it had 'bills-fixed'. The inner ORDER BY fixes the order of the text. A NULL in a
  // concatenation makes the whole operand NULL and group_concat drops it, so an unfilled column
  // would show as a missing entry.
  EXPECT_EQ(text(*db, QStringLiteral("SELECT group_concat(id || '=' || category_id || '/' || status, ' ') FROM "
                                     "(SELECT * FROM expenses WHERE id IN ('e-ccpay', 'e-split', 'e-goal') ORDER BY "
                                     "id)")),
            QStringLiteral("e-ccpay=cc-payments/posted e-goal=savings-transfers/posted e-split=split/posted"));
  // A charge of -10 is money back on the card, so its old 'bills-fixed' category is replaced and
  // its type is filled in.
  EXPECT_EQ(text(*db, QStringLiteral("SELECT category_id || ' ' || cashback_type FROM cc_charges WHERE id = "
                                     "'ch-credit'")),
            QStringLiteral("statement-credit statement_credit"));
  // The purchase of 20 differs from the credit in sign and must stay as it was. COALESCE is needed
  // because joining text with a NULL type would turn the whole result into NULL.
  EXPECT_EQ(text(*db, QStringLiteral("SELECT category_id || ' ' || COALESCE(cashback_type, '-') FROM cc_charges WHERE "
                                     "id = 'ch-buy'")),
            QStringLiteral("bills-fixed -"));
  // m-cash and m-own get their category from source_type, m-goal from its transfer into the goal
  // account. The pattern limits the result to the script's rows, as the upgrade adds one more row
  // for Sam's repayment.
  EXPECT_EQ(text(*db, QStringLiteral("SELECT group_concat(id || '=' || category_id, ' ') FROM (SELECT * FROM "
                                     "money_received WHERE id LIKE 'm-%' ORDER BY id)")),
            QStringLiteral("m-cash=cashback m-goal=savings-transfers m-own=internal-transfer"));

  // Loan links: the unique match, a new expense for the ambiguous one, a hidden one for the hidden payment.
  EXPECT_EQ(text(*db, QStringLiteral("SELECT expense_id FROM loan_payments WHERE id = 'lp-unique'")),
            QStringLiteral("e-match"));
  // Two expenses of 150 lie near this payment, one 4 hours before it and one 1 hour after, so
  // neither is chosen. The new expense takes the loan's name as merchant, where a link to either
  // candidate would have read "Bank debit". By contrast lp-unique had a single candidate of 200,
  // 21 hours earlier.
  EXPECT_EQ(text(*db, QStringLiteral("SELECT e.merchant || ' ' || e.amount FROM loan_payments p JOIN expenses e ON "
                                     "e.id = p.expense_id WHERE p.id = 'lp-amb'")),
            QStringLiteral("Car loan 150.0"));
  // lp-hidden has the same amount and date as lp-unique but is hidden. Its expense must take over
  // both the flag and the hidden_at value 777, or a deleted payment would reappear as a visible
  // expense.
  EXPECT_EQ(text(*db, QStringLiteral("SELECT e.is_hidden || ' ' || e.hidden_at FROM loan_payments p JOIN expenses e "
                                     "ON e.id = p.expense_id WHERE p.id = 'lp-hidden'")),
            QStringLiteral("1 777"));
  EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM loan_payments WHERE expense_id IS NULL")), 0);
  EXPECT_EQ(text(*db, QStringLiteral("SELECT m.source || ' ' || m.category_id || ' ' || m.source_type FROM "
                                     "loan_given_payments p JOIN money_received m ON m.id = p.money_received_id")),
            QStringLiteral("Sam loan-repayments person"));
  EXPECT_EQ(text(*db, QStringLiteral("SELECT goal_account_kind FROM finance_goals WHERE id = 'goal-1'")),
            QStringLiteral("bank"));
  EXPECT_EQ(text(*db, QStringLiteral("SELECT sort_order FROM credit_cards WHERE id = 'card'")), QStringLiteral("0"));
}

// Each step has to tolerate its own result: columns and tables that already exist, rows already
// seeded and links already made.
TEST_F(Upgrade, RunningTheStepsAgainChangesNothing) {
  writeOldFile(1, oldSchemaSql(kTablesAddedSince1, kColumnsAddedSince1) + QLatin1String(kVersion1Rows));
  // This open performs the first upgrade from version 1, so the snapshot below already shows
  // current data.
  auto db = openDatabase(path);
  std::map<QString, QStringList> before;
  for (const QString& t : userTables(*db)) before[t] = dumpTable(*db, t);
  const QStringList schemaBefore = namedIndexesOf(*db);

  // Called directly because the stored version is now current and opening the file again would not
  // run the steps. Starting from 1 makes all of them run over upgraded data.
  upgradeSchema(*db, 1, 27);

  // Whole rows are compared, so a second expense for a loan payment or a duplicate system tag
  // would show up here.
  for (const QString& t : userTables(*db)) EXPECT_EQ(dumpTable(*db, t), before[t]) << t.toStdString();
  EXPECT_EQ(namedIndexesOf(*db), schemaBefore);
}

// The rows are picked so that earlier steps would visibly change them, as they do in the version-1
// test. Finding them untouched shows that those steps were left out.
TEST_F(Upgrade, FromVersion23RunsOnlyTheLaterSteps) {
  // The indexes are part of the script because the steps that create them are not run from version
  // 23; without them the index comparison would fail.
  writeOldFile(23,
               oldSchemaSql({"goal_allocations", "cc_payment_placements", "imported_rows"},
                            {"finance_goals.goal_account_kind", "bank_snapshots.replaced_by"}) +
                       QLatin1String(kVersion23Indexes) + QStringLiteral(R"sql(
INSERT INTO finance_goals (id, name, target_amount, last_modified) VALUES ('goal-1', 'Trip', 500, 1);
INSERT INTO cc_charges (id, card_id, merchant, amount, charge_date, last_modified) VALUES ('ch', 'card', 'x', -3, 1, 1);
INSERT INTO tags (id, name, last_modified) VALUES ('tag-sys-food', 'Food', 1);
INSERT INTO expenses (id, merchant, amount, date, last_modified, cc_payment_id) VALUES ('e', 'Card', 9, 1, 1, 'p');
INSERT INTO loan_payments (id, loan_id, amount, payment_date, last_modified) VALUES ('lp', 'l', 5, 1, 1);
)sql"));
  auto db = openRecordingFrom();
  EXPECT_EQ(scalar(*db, QStringLiteral("PRAGMA user_version")), 27);
  EXPECT_EQ(upgradedFrom, 23);
  expectSameColumnsAsANewDatabase(*db);
  EXPECT_EQ(columnOrder(*db, QStringLiteral("finance_goals")).last(), QStringLiteral("goal_account_kind"));
  EXPECT_EQ(text(*db, QStringLiteral("SELECT goal_account_kind FROM finance_goals")), QStringLiteral("bank"));
  // Nothing of the earlier steps ran again.
  EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM categories")), 0);
  // The seeding of system tags would have raised this count above the single row inserted.
  EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM tags")), 1);
  // The amount is -3, and the version-1 test shows that a negative charge gets a type when the
  // earlier steps run.
  EXPECT_EQ(text(*db, QStringLiteral("SELECT COALESCE(cashback_type, '-') FROM cc_charges")), QStringLiteral("-"));
  // The expense has a cc_payment_id and no category, which from version 1 would have become
  // 'cc-payments'.
  EXPECT_EQ(text(*db, QStringLiteral("SELECT category_id FROM expenses")), QStringLiteral("null"));
  // From version 1 every loan payment ends up with an expense; this one must keep its NULL link.
  EXPECT_EQ(text(*db, QStringLiteral("SELECT expense_id FROM loan_payments")), QStringLiteral("null"));
}

// A file of the build that told a kept figure's snapshot by its stamp opens
// with each kept figure naming that snapshot, so a correction made after the
// upgrade keeps it checked against the figure it replaced (not the day
// before's 800). A deleted snapshot, hidden as it was last written, is no
// kept figure.
TEST_F(Upgrade, FromVersion25EachKeptFigureNamesTheSnapshotThatReplacedIt) {
  // kept was hidden at 1715011200000, the very stamp of today, which marks today as its
  // replacement. other-today has the same stamp but belongs to another account, so the match has
  // to stay within one account. deleted was hidden at its own last_modified, so it was removed
  // rather than replaced.
  writeOldFile(25, oldSchemaSql({"imported_rows"}, {"bank_snapshots.replaced_by"}) + QStringLiteral(R"sql(
INSERT INTO bank_accounts (id, name, last_modified) VALUES ('acc', 'Checking', 1), ('other', 'Savings', 1);
INSERT INTO bank_snapshots (id, account_id, balance, snapshot_date, last_modified, is_hidden, hidden_at) VALUES
  ('yesterday', 'acc', 800, 1714906800000, 1714906800000, 0, NULL),
  ('today', 'acc', 1200, 1715011200000, 1715011200000, 0, NULL),
  ('kept', 'acc', 1000, 1715000400000, 1715000400000, 1, 1715011200000),
  ('other-today', 'other', 60, 1715011200000, 1715011200000, 0, NULL),
  ('deleted', 'other', 50, 1714906800000, 1714906800000, 1, 1714906800000);
)sql"));
  auto db = openRecordingFrom();
  EXPECT_EQ(scalar(*db, QStringLiteral("PRAGMA user_version")), 27);
  EXPECT_EQ(upgradedFrom, 25);
  EXPECT_EQ(columnOrder(*db, QStringLiteral("bank_snapshots")).last(), QStringLiteral("replaced_by"));
  // COALESCE keeps snapshots without a link in the text as "-"; a NULL would drop them from
  // group_concat unnoticed.
  EXPECT_EQ(text(*db, QStringLiteral("SELECT group_concat(id || '>' || COALESCE(replaced_by, '-'), ' ') FROM (SELECT * "
                                     "FROM bank_snapshots ORDER BY id)")),
            QStringLiteral("deleted>- kept>today other-today>- today>- yesterday>-"));
  BankAccountsDao accounts(*db);
  // The prior balance is the replaced 1000, not yesterday's 800. value_or(-1) turns a missing
  // value into an ordinary test failure.
  EXPECT_EQ(accounts.getAccountById(QStringLiteral("acc"))->priorBalance.value_or(-1), 1000);
  // One hour after today's snapshot, so a correction stamped now no longer matches the hidden_at
  // of kept. From here only replaced_by can connect the two.
  clock.set(1715014800000);
  accounts.updateBankSnapshot(QStringLiteral("today"), 1715011200000, 1250);
  EXPECT_EQ(accounts.getAccountById(QStringLiteral("acc"))->priorBalance.value_or(-1), 1000);
  // This account has one visible snapshot and a deleted one, and the deleted one must not serve as
  // a prior balance.
  EXPECT_EQ(accounts.getAccountById(QStringLiteral("other"))->priorBalance, std::nullopt);
}

// The upgrade callback is called here as well, with 30 as its starting version, so upgradeSchema
// itself has to skip each step for a number above them all.
TEST_F(Upgrade, AVersionAboveCurrentSkipsEveryStepAndIsStoredAsCurrent) {
  {
    // The block closes this connection before the file is opened again below.
    auto db = openDatabase(path);
    // A negative charge without a type, and the hidden category set up next, are data that a
    // wrongly run backfill could alter.
    db->customStatement(
        QStringLiteral("INSERT INTO cc_charges (id, card_id, merchant, amount, charge_date, "
                       "last_modified) VALUES ('ch', 'card', 'x', -3, 1, 1)"));
    db->customStatement(QStringLiteral("UPDATE categories SET is_hidden = 1 WHERE id = 'cashback'"));
    db->connection().execute(QStringLiteral("PRAGMA user_version = 30"));
  }
  {
    // Confirms that 30 really reached the file; otherwise the checks below could pass without
    // testing a higher version.
    auto raw = rawConnection(path);
    ASSERT_EQ(raw->query(QStringLiteral("PRAGMA user_version")).front().at(0).toInteger(), 30);
  }
  auto db = openRecordingFrom();
  EXPECT_EQ(scalar(*db, QStringLiteral("PRAGMA user_version")), 27);
  EXPECT_EQ(upgradedFrom, 30);
  EXPECT_EQ(text(*db, QStringLiteral("SELECT COALESCE(cashback_type, '-') FROM cc_charges")), QStringLiteral("-"));
  EXPECT_EQ(text(*db, QStringLiteral("SELECT is_hidden FROM categories WHERE id = 'cashback'")), QStringLiteral("1"));
}

// Unlike the hand-written version-25 file above, this one starts from the current schema and so
// already has bank_snapshots.replaced_by. The upgrade has to accept a column that is there before
// its step runs.
TEST_F(Upgrade, FromVersion25AddsTheImportedRowsAndKeepsEverythingElse) {
  // A file of the build before: everything of today's but the imported rows.
  openDatabase(path)->customSelect(QStringLiteral("SELECT 1"));
  {
    // The temporary database above is gone at the end of its statement, so the raw connection has
    // the file to itself. Dropping a table also drops its indexes, which is why the indexes are
    // compared after the upgrade.
    auto raw = rawConnection(path);
    raw->execute(QStringLiteral("DROP TABLE imported_rows"));
    raw->execute(QStringLiteral("INSERT INTO expenses (id, merchant, amount, date, last_modified) "
                                "VALUES ('e', 'Grocer', 80, 1, 1)"));
    // Without the lower stamp the file would count as current and the dropped table would not be
    // put back.
    raw->execute(QStringLiteral("PRAGMA user_version = 25"));
  }
  auto db = openRecordingFrom();
  EXPECT_EQ(scalar(*db, QStringLiteral("PRAGMA user_version")), 27);
  EXPECT_EQ(upgradedFrom, 25);
  auto fresh = openDatabase(dir.file(QStringLiteral("reference.db")));
  EXPECT_EQ(userTables(*db), userTables(*fresh));
  const QString added = QStringLiteral("imported_rows");
  EXPECT_EQ(columnsByName(*db, added), columnsByName(*fresh, added));
  EXPECT_EQ(namedIndexesOf(*db), namedIndexesOf(*fresh));
  EXPECT_EQ(text(*db, QStringLiteral("SELECT merchant || ' ' || amount FROM expenses")), QStringLiteral("Grocer 80.0"));
  EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM imported_rows")), 0);
}
