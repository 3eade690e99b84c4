/*
 * Checks what a newly created database holds (tables, columns, indexes, seeded rows) and that
 * creation can run twice or be cut short without harm. Most tests share a fixture that opens a new
 * file under a fixed clock, so a stamped time can be compared exactly with clock.now(). Expected
 * tables, columns and index names come from the schema support helpers, while the seeds are
 * spelled out here. The index tests count commits around a call, and the last two tests pass their
 * own creation step to AppDatabase.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "core/clock.h"
#include "core/database/migrations.h"
#include "schema_support.h"
#include "support/temp_dir.h"

using namespace cw;
using namespace cw::test;

// The clock override is a member, so it is in force before SetUp opens the file and the seeds get
// its time. Members are destroyed in reverse order: the database closes first, then the clock is
// released, and the directory goes last.
class NewDatabase : public ::testing::Test {
 protected:
  void SetUp() override { db = openDatabase(dir.file(QStringLiteral("new.db"))); }
  TempDir dir;
  ScopedClockOverride clock{localMs(2024, 3, 9, 12)};
  std::unique_ptr<AppDatabase> db;
};

TEST_F(NewDatabase, EveryTableHasTheTranscribedColumns) {
  EXPECT_EQ(scalar(*db, QStringLiteral("PRAGMA user_version")), 27);
  const QStringList tables = expectedTables();
  // These sizes are checked before the loops because an empty or shortened expected list would let
  // the comparisons below pass while testing little.
  ASSERT_EQ(tables.size(), 53);
  ASSERT_EQ(expectedColumns().size(), 686u);
  EXPECT_EQ(userTables(*db), tables) << "tables are created in allSchemaEntities order";

  QStringList declared;
  // The entity list in the code is a third source: it must agree with the expected list, which in
  // turn has been compared with the file. List equality includes order, so a table declared in
  // another place fails too.
  for (const TableInfo* info : AppDatabase::allSchemaEntities()) declared << info->sqlNameStr();
  EXPECT_EQ(declared, tables);

  for (const QString& table : tables) {
    const auto expected = expectedColumnsOf(table);
    const auto actual = actualColumns(*db, table);
    // This has to stop the test, since the loop below indexes actual by the size of expected and
    // would read past the end of a shorter list.
    ASSERT_EQ(actual.size(), expected.size()) << table.toStdString();
    for (size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(actual[i].text(), expected[i].text()) << "column " << i << " of " << table.toStdString();
  }
}

TEST_F(NewDatabase, OnlyAppConfigAndOnboardingCarryUniqueKeys) {
  std::map<QString, QString> uniqueColumns;
  for (const QString& table : expectedTables()) {
    for (const QueryRow& r : db->customSelect(QStringLiteral("PRAGMA index_list(%1)").arg(table))) {
      // SQLite reports origin "u" for an index that backs a UNIQUE constraint, "pk" for a primary
      // key and "c" for one made by CREATE INDEX. Unique indexes created separately are therefore
      // outside this test.
      if (r.text(QStringLiteral("origin")) != QLatin1String("u")) continue;
      const QString name = r.text(QStringLiteral("name"));
      // Column names are appended without a separator, so a key over two columns, or a second
      // unique key on the same table, gives a joined name that matches nothing in the expected
      // map.
      for (const QueryRow& c : db->customSelect(QStringLiteral("PRAGMA index_info(%1)").arg(name)))
        uniqueColumns[table] += c.text(QStringLiteral("name"));
    }
  }
  const std::map<QString, QString> expected{{QStringLiteral("app_config"), QStringLiteral("key")},
                                            {QStringLiteral("onboarding_state"), QStringLiteral("step_key")}};
  EXPECT_EQ(uniqueColumns, expected);
}

TEST_F(NewDatabase, HasTheTwentyFiveNamedIndexes) {
  // The helper's list is that of an opened database, so it covers the indexes added while opening
  // as well as those of the creation step.
  EXPECT_EQ(namedIndexesOf(*db), expectedIndexesOfAnOpenedDatabase());
}

TEST_F(NewDatabase, RefusesASecondVisibleChargeForTheSameSubscriptionMonth) {
  // All four rows differ only in id and visibility. c1 goes in, c2 throws, c3 is skipped without
  // an error because of InsertOrIgnore, and c4 is accepted because it is hidden. That leaves c1
  // and c4, hence the count of 2.
  db->insert(SubscriptionChargesCompanion::insert(QStringLiteral("c1"), QStringLiteral("s1"), 100, 1));
  EXPECT_THROW(db->insert(SubscriptionChargesCompanion::insert(QStringLiteral("c2"), QStringLiteral("s1"), 100, 1)),
               DatabaseError);
  db->insert(SubscriptionChargesCompanion::insert(QStringLiteral("c3"), QStringLiteral("s1"), 100, 1),
             InsertMode::InsertOrIgnore);
  auto hidden = SubscriptionChargesCompanion::insert(QStringLiteral("c4"), QStringLiteral("s1"), 100, 1);
  hidden.isHidden = 1;
  db->insert(hidden);
  EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM subscription_charges")), 2);
}

TEST_F(NewDatabase, SeedsSystemCategoriesWithFixedIds) {
  // Five income categories share sort_order 100, so rowid settles their order and the expected
  // list also fixes the order in which they were inserted.
  const QueryRows rows = db->customSelect(QStringLiteral(
      "SELECT id, name, color, budget_group, sort_order, is_system, user_hidden, last_modified, is_hidden "
      "FROM categories ORDER BY sort_order, rowid"));
  const QStringList expected = {
      "bills-fixed|Bills & Fixed|#4A90D9|needs|0|0",
      "gas-transport|Gas & Transport|#E8A838|needs|1|0",
      "grocery-food|Grocery & Food|#5CB85C|needs|2|0",
      "healthcare|Healthcare|#D9534F|needs|3|0",
      "entertainment|Entertainment|#9B59B6|discretionary|4|0",
      "cc-payments|Credit Card Payments|#E67E22|needs|5|0",
      "loan-payments|Loan Payments|#C0392B|needs|6|0",
      "savings-transfers|Savings Transfers|#27AE60|savings|7|0",
      "bank-fees|Bank Fees|#E74C3C|needs|8|0",
      "internal-transfer|Internal Transfer|#95A5A6|null|9|1",
      "split|Split|#3498DB|null|10|0",
      "investments|Investments|#2196F3|null|11|0",
      "cashback|Cashback|#4CAF50|income|100|0",
      "refund|Refund|#2196F3|income|100|0",
      "return|Return|#FF9800|income|100|0",
      "statement-credit|Statement Credit|#00BCD4|income|100|0",
      "loan-repayments|Loan Repayments|#8E44AD|income|100|0",
  };
  QStringList actual;
  for (const QueryRow& r : rows) {
    // Values that are the same for every category are checked row by row here, and only the
    // differing columns go into the joined text. The clock does not move during the test, so
    // last_modified must equal now exactly.
    EXPECT_EQ(r.integer(QStringLiteral("is_system")), 1);
    EXPECT_EQ(r.integer(QStringLiteral("is_hidden")), 0);
    EXPECT_EQ(r.integer(QStringLiteral("last_modified")), clock.now());
    // A missing budget_group is shown as the word null, as in "split|Split|#3498DB|null|10|0",
    // which keeps it distinct from an empty string.
    actual << QStringList{r.text(QStringLiteral("id")),
                          r.text(QStringLiteral("name")),
                          r.text(QStringLiteral("color")),
                          r.value(QStringLiteral("budget_group")).displayText(),
                          QString::number(r.integer(QStringLiteral("sort_order"))),
                          QString::number(r.integer(QStringLiteral("user_hidden")))}
                  .join(u'|');
  }
  EXPECT_EQ(actual, expected);
}

TEST_F(NewDatabase, SeedsBanksBrokersAndTags) {
  EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM financial_institutions WHERE institution_type = 'bank' "
                                       "AND is_preset = 1")),
            17);
  EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM financial_institutions WHERE institution_type = "
                                       "'broker' AND is_preset = 1")),
            20);
  // 17 banks and 20 brokers make 37, so this total also rules out rows of another type and rows
  // that are not presets.
  EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM financial_institutions")), 37);
  // Every preset has both colours; only the listed ones lack an address or app link.
  const QueryRows missing = db->customSelect(QStringLiteral(
      "SELECT id, portal_url IS NULL AS no_portal, mobile_url IS NULL AS no_app FROM financial_institutions "
      "WHERE portal_url IS NULL OR mobile_url IS NULL ORDER BY id"));
  // Each entry reads id, no portal, no app: "broker-public 0 1" has a portal address but no app
  // link, while "inst-local-bank 1 1" has neither.
  QStringList gaps;
  for (const QueryRow& r : missing)
    gaps << QStringLiteral("%1 %2 %3")
                .arg(r.text(QStringLiteral("id")))
                .arg(r.integer(QStringLiteral("no_portal")))
                .arg(r.integer(QStringLiteral("no_app")));
  EXPECT_EQ(gaps,
            (QStringList{"broker-public 0 1", "broker-strike 0 1", "inst-credit-union 1 1", "inst-local-bank 1 1"}));
  // In SQL, NULL NOT LIKE gives NULL, so a missing link is not counted by itself. A row with one
  // missing link and one wrong one still counts, because NULL OR true is true.
  EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM financial_institutions WHERE portal_url NOT LIKE "
                                       "'https://%' OR mobile_url NOT LIKE 'https://%'")),
            0);
  const auto chase = db->selectOne<FinancialInstitution>(QStringLiteral("WHERE id = 'inst-chase'"));
  // The optional is dereferenced below, so a missing row must end the test here.
  ASSERT_TRUE(chase);
  EXPECT_TRUE(chase->toString().startsWith(QStringLiteral("FinancialInstitution(id: inst-chase, name: Chase, ")));
  EXPECT_EQ(chase->primaryColor, QStringLiteral("#117ACA"));
  EXPECT_EQ(chase->secondaryColor, QStringLiteral("#003087"));

  QStringList tags;
  for (const Tag& t : db->select<Tag>(QStringLiteral("ORDER BY rowid"))) {
    EXPECT_EQ(t.tagScope, QStringLiteral("all"));
    // A tag without a colour would end in a bare space and fail the comparison, instead of
    // throwing on an empty optional.
    tags << t.id + u' ' + t.name + u' ' + t.color.value_or(QString());
  }
  EXPECT_EQ(tags, (QStringList{"tag-sys-vacation Vacation #009688", "tag-sys-holiday Holiday #F44336",
                               "tag-sys-home-improvement Home Improvement #FF5722", "tag-sys-medical Medical #2196F3",
                               "tag-sys-wedding Wedding #E91E63", "tag-sys-moving Moving #9C27B0",
                               "tag-sys-work-trip Work Trip #3F51B5"}));
}

TEST_F(NewDatabase, SeedsFortyQuestsAndEightGoalCategories) {
  // COUNT(quest_track) skips NULLs, so the last number tells how many quests belong to a track.
  // "track 25 25 0 25" means 25 quests, all visible, none repeatable, all with a track; the four
  // groups add up to 4 + 8 + 25 + 3 = 40.
  const QueryRows byType = db->customSelect(
      QStringLiteral("SELECT quest_type, COUNT(*) AS n, SUM(is_visible) AS visible, SUM(is_repeatable) AS repeatable, "
                     "COUNT(quest_track) AS tracked FROM quest_state GROUP BY quest_type ORDER BY quest_type"));
  QStringList summary;
  for (const QueryRow& r : byType)
    summary << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(r.text(QStringLiteral("quest_type")))
                   .arg(r.integer(QStringLiteral("n")))
                   .arg(r.integer(QStringLiteral("visible")))
                   .arg(r.integer(QStringLiteral("repeatable")))
                   .arg(r.integer(QStringLiteral("tracked")));
  EXPECT_EQ(summary, (QStringList{"base 4 4 0 0", "conditional 8 0 0 0", "track 25 25 0 25", "weekly 3 0 3 0"}));
  const auto fire = db->selectOne<QuestStateData>(QStringLiteral("WHERE quest_id = 'track_fire_fi'"));
  ASSERT_TRUE(fire);
  EXPECT_EQ(fire->questTrack, QStringLiteral("fire"));
  EXPECT_EQ(fire->trackOrder, 5);
  EXPECT_EQ(fire->isTrackVisible, 1);
  EXPECT_EQ(fire->completed, 0);
  EXPECT_EQ(fire->lastModified, clock.now());
  EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM quest_state WHERE quest_type = 'track' AND quest_id "
                                       "NOT LIKE 'track_%'")),
            0);

  QStringList goals;
  // Ordering by rowid makes the expected list fix the insertion order of the goal categories as
  // well as their contents.
  for (const SavingsGoalCategory& c : db->select<SavingsGoalCategory>(QStringLiteral("ORDER BY rowid"))) {
    EXPECT_EQ(c.isMandatory, 1);
    goals << c.id + u' ' + c.slug + u' ' + c.name + u' ' + c.colorHex;
  }
  EXPECT_EQ(goals,
            (QStringList{"cat-emergency-fund emergency_fund Emergency Fund #E53935", "cat-car car Car #1976D2",
                         "cat-house house House / Home #795548", "cat-education education Education #7B1FA2",
                         "cat-vacation vacation Vacation #00897B", "cat-retirement retirement Retirement #4527A0",
                         "cat-business business Business #1565C0", "cat-other other Other #607D8B"}));
}

TEST_F(NewDatabase, RunningCreationAgainChangesNothing) {
  // Rows the user changed since: seeds must leave them alone.
  db->customStatement(
      QStringLiteral("UPDATE financial_institutions SET name = 'My Chase', is_hidden = 1 WHERE id = "
                     "'inst-chase'"));
  db->customStatement(QStringLiteral("UPDATE tags SET name = 'Trips' WHERE id = 'tag-sys-vacation'"));
  db->customStatement(QStringLiteral("UPDATE quest_state SET completed = 1 WHERE quest_id = 'base_add_bank'"));
  db->customStatement(QStringLiteral("UPDATE categories SET color = '#000000' WHERE id = 'healthcare'"));
  db->customStatement(QStringLiteral(
      "UPDATE savings_goal_categories SET color_hex = '#111111', is_hidden = 1, hidden_at = 5 WHERE id = 'cat-car'"));
  // The snapshot is taken after the edits, so the comparison below proves both that the edits
  // survive and that the other rows are untouched.
  std::map<QString, QStringList> before;
  for (const QString& t : expectedTables()) before[t] = dumpTable(*db, t);

  // Time moves on by a minute before the second run, so a seed that rewrote a row with a fresh
  // last_modified would differ from the snapshot even if its other values were the same.
  clock.advance(60'000);
  db->transaction([&] { createSchema(*db); });

  for (const QString& t : expectedTables()) {
    // This table does change on a second run, so it is left out of the plain comparison and
    // checked by column afterwards.
    if (t == QLatin1String("savings_goal_categories")) continue;
    EXPECT_EQ(dumpTable(*db, t), before[t]) << t.toStdString();
  }
  // The goal categories are upserted: colour back, hidden pair kept.
  const auto car = db->selectOne<SavingsGoalCategory>(QStringLiteral("WHERE id = 'cat-car'"));
  ASSERT_TRUE(car);
  EXPECT_EQ(car->colorHex, QStringLiteral("#1976D2"));
  EXPECT_EQ(car->isHidden, 1);
  EXPECT_EQ(car->hiddenAt, 5);
  // The upsert stamps the row with the later time, which shows that the seed really wrote to it
  // and did not skip it.
  EXPECT_EQ(car->lastModified, clock.now());
  // An upsert must update the row it finds; a count above eight would mean that it had added
  // another.
  EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM savings_goal_categories")), 8);
  EXPECT_EQ(namedIndexesOf(*db), expectedIndexesOfAnOpenedDatabase());
}

// The statistics of every is_hidden index are measured in one commit (one
// sync on the window's thread, not one per index).
TEST_F(NewDatabase, IndexStatisticsAreRefreshedInOneCommit) {
  // A table without rows yields no statistics, so one expense is needed for anything to be
  // measured.
  db->customStatement(QStringLiteral("INSERT INTO expenses (id, merchant, amount, date, last_modified, category_id) "
                                     "VALUES ('e-1', 'Shop', 30, 1, 1, 'grocery-food')"));
  refreshIndexStatistics(*db);  // makes sqlite_stat1
  // Emptying the table puts every index back to unmeasured while sqlite_stat1 itself stays, so the
  // counted call below does only the measuring.
  db->customStatement(QStringLiteral("DELETE FROM sqlite_stat1"));
  // The stamp is read after the DELETE, which keeps that statement's own commit out of the
  // difference.
  const quint64 before = db->connection().writeStamp().ended;
  refreshIndexStatistics(*db);
  EXPECT_EQ(db->connection().writeStamp().ended, before + 1);
  // Every measured index of a table with rows has its statistics (an empty
  // table gives none).
  int measured = 0;
  // An underscore in LIKE matches any character. The ESCAPE clause makes these underscores
  // literal, so only names of the form idx_..._is_hidden are picked.
  for (const QueryRow& r : db->customSelect(QStringLiteral(
           "SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' "
           "AND name LIKE 'idx\\_%\\_is\\_hidden' ESCAPE '\\'"))) {
    const QString table = r.text(QStringLiteral("tbl_name"));
    if (db->customSelect(QStringLiteral("SELECT 1 FROM \"%1\" LIMIT 1").arg(table)).empty()) continue;
    ++measured;
    EXPECT_FALSE(db->customSelect(QStringLiteral("SELECT 1 FROM sqlite_stat1 WHERE idx = ?1"),
                                  {r.text(QStringLiteral("name"))})
                     .empty())
        << r.text(QStringLiteral("name")).toStdString();
  }
  // Without this the loop could skip every index as empty and the test would pass having checked
  // nothing.
  EXPECT_GT(measured, 0);
}

// An open measures only the indexes of tables with rows that have no
// statistics yet: the index of an empty table has none to give, so an open
// of such a file (expenses but no card charges) writes nothing beyond the
// indexes' own transaction.
TEST_F(NewDatabase, AnOpenMeasuresNoIndexOfAnEmptyTable) {
  db->customStatement(QStringLiteral("INSERT INTO expenses (id, merchant, amount, date, last_modified, category_id) "
                                     "VALUES ('e-1', 'Shop', 30, 1, 1, 'grocery-food')"));
  // The test depends on cc_charges being empty, so a seed that filled it should stop the test here
  // and not show up as a confusing count later.
  ASSERT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM cc_charges")), 0);
  // Calls the index step on the database that is already open and returns how many commits it
  // made. Nothing else may write between the two readings.
  const auto commitsOfAnOpen = [&] {
    const quint64 before = db->connection().writeStamp().ended;
    ensureQueryIndexes(*db);
    return db->connection().writeStamp().ended - before;
  };
  // The expenses' index has no statistics yet: this open measures it, in one commit of its own.
  const quint64 measuring = commitsOfAnOpen();
  EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM sqlite_stat1 WHERE idx = 'idx_expenses_is_hidden'")), 1);
  EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM sqlite_stat1 WHERE idx = 'idx_cc_charges_is_hidden'")), 0);
  EXPECT_GT(measuring, 0u);
  // The card charge index still has no statistics at this point. If that alone counted as work to
  // do, each open would try again and this would not be 0.
  EXPECT_EQ(commitsOfAnOpen(), 0u) << "the next open writes nothing";
}

// A file of a build that made the former covering indexes: at its next open
// they give way to the indexes that replace them, in one commit, and the
// next open writes nothing.
TEST_F(NewDatabase, FormerCoveringIndexesGiveWayAtOpenInOneCommit) {
  // Each entry is the text that follows CREATE INDEX: the name, the table and the columns in
  // order.
  const char* former[] = {
      "idx_expenses_account_visible_date ON expenses(bank_account_id, is_hidden, date, cc_payment_id, amount)",
      "idx_expenses_account_visible_transfer ON expenses(bank_account_id, is_hidden, date, transfer_id, amount)",
      "idx_expenses_account_visible ON expenses(bank_account_id, is_hidden, date, cc_payment_id, amount, transfer_id)",
      "idx_expenses_category_spend ON expenses(category_id, date, amount, is_hidden, transfer_id, cc_payment_id, "
      "cc_payment_batch_id)",
      "idx_expenses_investment_visible_date ON expenses(investment_account_id, is_hidden, date, amount)",
      "idx_money_received_investment_visible_date ON money_received(investment_account_id, is_hidden, "
      "received_date, amount)",
      "idx_expenses_spend_by_date ON expenses(date, amount, category_id, is_hidden, transfer_id, cc_payment_id, "
      "cc_payment_batch_id)",
      "idx_cc_charges_spend_by_date ON cc_charges(charge_date, amount, category_id, is_hidden, status)",
      "idx_expenses_date_merchant ON expenses(date, is_hidden, merchant, amount)",
      "idx_cc_charges_date_merchant ON cc_charges(charge_date, is_hidden, merchant, amount)",
  };
  // These five are dropped below so that the file lacks them, as one holding only the former
  // indexes would. They must come back when the former ones go.
  const char* replacing[] = {"idx_expenses_account_posted", "idx_expenses_investment_linked",
                             "idx_money_received_investment_linked", "idx_expenses_date_cover",
                             "idx_cc_charges_date_cover"};
  // This row gives the indexes something to hold. Its date of 1 satisfies date >= 0 in the last
  // query, where INDEXED BY makes SQLite fail the statement if the named index is absent or cannot
  // be used.
  db->customStatement(QStringLiteral("INSERT INTO expenses (id, merchant, amount, date, last_modified, category_id) "
                                     "VALUES ('e-1', 'Shop', 30, 1, 1, 'grocery-food')"));
  const auto commitsOfAnOpen = [&] {
    const quint64 before = db->connection().writeStamp().ended;
    ensureQueryIndexes(*db);
    return db->connection().writeStamp().ended - before;
  };
  (void)commitsOfAnOpen();  // the first open with an expense measures its index
  // This second call is the baseline: what an open commits when there is nothing left to change.
  // The later expectations are relative to it.
  const quint64 unchanged = commitsOfAnOpen();
  // The drops and creates run outside the counting lambda, so their own commits do not enter the
  // result.
  for (const char* name : replacing) db->customStatement(QStringLiteral("DROP INDEX ") + QLatin1String(name));
  for (const char* index : former) db->customStatement(QStringLiteral("CREATE INDEX ") + QLatin1String(index));
  // Ten indexes go and five are built, yet only one commit is added. Separate commits would raise
  // the count and could leave a file with neither set complete if the work stopped midway.
  EXPECT_EQ(commitsOfAnOpen(), unchanged + 1);
  // The comparison covers the full list of names, so a former index left behind fails it just as a
  // missing replacement does.
  EXPECT_EQ(namedIndexesOf(*db), expectedIndexesOfAnOpenedDatabase());
  EXPECT_EQ(commitsOfAnOpen(), unchanged);
  // The replacements serve the rows the former ones held.
  EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM expenses INDEXED BY idx_expenses_date_cover "
                                       "WHERE date >= 0")),
            1);
}

TEST(Creation, AnInterruptedFirstRunLeavesNothingAndCompletesOnTheNextOpen) {
  TempDir dir;
  const QString path = dir.file(QStringLiteral("first.db"));
  {
    // The creation step builds the whole schema and then throws, the latest point at which that
    // step can fail. The inner scope closes this connection before the file is examined.
    AppDatabase db(openEncryptedDatabaseAtPath(testKey(), path),
                   MigrationStrategy{[](AppDatabase& d) {
                                       createSchema(d);
                                       throw std::runtime_error("interrupted");
                                     },
                                     upgradeSchema});
    // Creation runs with the first statement, not in the constructor, so the exception surfaces
    // here and keeps its own type.
    EXPECT_THROW(db.customSelect(QStringLiteral("SELECT 1")), std::runtime_error);
  }
  {
    // A raw connection is used because opening through AppDatabase would run creation and hide
    // what the failed attempt left. Version 0 and an empty sqlite_master show that tables, seeds
    // and version were rolled back together.
    auto raw = rawConnection(path);
    EXPECT_EQ(raw->query(QStringLiteral("PRAGMA user_version")).front().at(0).toInteger(), 0);
    EXPECT_EQ(raw->query(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).front().at(0).toInteger(), 0);
  }
  // The ordinary open meets a file with no schema and runs the whole creation, seeds included.
  auto db = openDatabase(path);
  EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM categories")), 17);
  EXPECT_EQ(scalar(*db, QStringLiteral("PRAGMA user_version")), 27);
}

TEST(Creation, ASecondPassOverAlreadySeededRowsKeepsEachRowOnce) {
  // As if an earlier run had got as far as the seeds before stopping.
  TempDir dir;
  AppDatabase db(openEncryptedDatabaseAtPath(testKey(), dir.file(QStringLiteral("twice.db"))),
                 MigrationStrategy{[](AppDatabase& d) {
                                     // Both passes run inside the same creation step, so the
                                     // second one meets the tables and seeds of the first before
                                     // the file has been opened normally even once.
                                     createSchema(d);
                                     createSchema(d);
                                   },
                                   upgradeSchema});
  // The counts equal those of a single pass. A seed inserted without regard to existing rows would
  // either double its count, 34 categories for 17, or fail on a repeated id.
  EXPECT_EQ(scalar(db, QStringLiteral("SELECT COUNT(*) FROM categories")), 17);
  EXPECT_EQ(scalar(db, QStringLiteral("SELECT COUNT(*) FROM financial_institutions")), 37);
  EXPECT_EQ(scalar(db, QStringLiteral("SELECT COUNT(*) FROM tags")), 7);
  EXPECT_EQ(scalar(db, QStringLiteral("SELECT COUNT(*) FROM quest_state")), 40);
  EXPECT_EQ(scalar(db, QStringLiteral("SELECT COUNT(*) FROM savings_goal_categories")), 8);
}
