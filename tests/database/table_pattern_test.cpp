#include <gtest/gtest.h>

#include <QSet>
#include <iterator>
#include <limits>
#include <optional>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/cursor_labels.h"
#include "support/temp_dir.h"

using namespace cw;

namespace {

class TablePatternTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  AppDatabase db{openEncryptedDatabaseAtPath(test::testKey(), dir.file("pattern.db"))};
};

}  // namespace

TEST_F(TablePatternTest, InsertFormStoresDefaultsAndNullsElsewhere) {
  db.insert(BankAccountsCompanion::insert("a1", "Checking", 5));
  auto row = db.selectOne<BankAccount>("WHERE id = ?", {"a1"});
  ASSERT_TRUE(row);
  EXPECT_EQ(row->currency, "USD");
  EXPECT_EQ(row->includeInTab, 1);
  EXPECT_EQ(row->isGoalAccount, 0);
  EXPECT_EQ(row->goalDistributionMode, "sequential");
  EXPECT_EQ(row->sortOrder, 0);
  EXPECT_EQ(row->isPrimary, 0);
  EXPECT_EQ(row->thresholdEnabled, 0);
  EXPECT_EQ(row->isHidden, 0);
  EXPECT_FALSE(row->institution || row->institutionId || row->accountType || row->apy || row->apySource ||
               row->apyLastConfirmedAt || row->apyEstimated || row->accountTier || row->notes ||
               row->targetMinBalance || row->safetyBuffer || row->lastFour || row->statementDay || row->hiddenAt);
}

TEST_F(TablePatternTest, MissingRequiredFailsOnInsertOnlyAndWritesNothing) {
  BankAccountsCompanion noName;
  noName.id = QString("a1");
  noName.lastModified = qint64(1);
  try {
    db.insert(noName);
    FAIL() << "insert without name must be refused";
  } catch (const InvalidDataError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Sorry, ") + noName.toString() +
                               QStringLiteral(" cannot be used for that because: \n"
                                              "• name: This value was required, but isn't present\n"));
  }
  EXPECT_EQ(db.customSelect("SELECT count(*) FROM bank_accounts").front().at(0).toInteger(), 0);

  // Two missing values give two lines in column order.
  BankAccountsCompanion onlyId;
  onlyId.id = QString("a2");
  try {
    db.insert(onlyId);
    FAIL();
  } catch (const InvalidDataError& e) {
    EXPECT_TRUE(e.message().endsWith("• name: This value was required, but isn't present\n"
                                     "• lastModified: This value was required, but isn't present\n"));
  }

  // The same companion passes as an update.
  db.insert(BankAccountsCompanion::insert("a1", "Old", 1));
  EXPECT_EQ(db.update(noName, "id = ?", {"a1"}), 1);
}

TEST_F(TablePatternTest, PresentNullInNotNullColumnFailsInsertAndUpdate) {
  db.insert(BankAccountsCompanion::insert("a1", "Checking", 1));
  // A typed companion cannot hold null for a NOT NULL column; raw value maps can.
  const ColumnInfo* name = BankAccount::tableInfo().columnBySqlName("name");
  ValueMap values{{name, SqlValue()}};
  auto report = schema::validateIntegrity(BankAccount::tableInfo(), values, false);
  ASSERT_EQ(report.size(), 1u);
  EXPECT_EQ(report[0].field, "name");
  EXPECT_EQ(report[0].message, QString::fromLatin1(schema::kNotNullableMessage));
  report = schema::validateIntegrity(BankAccount::tableInfo(), values, true);
  ASSERT_GE(report.size(), 1u);
  EXPECT_EQ(report[0].field, "id");  // column order: id missing first, then name null
  EXPECT_EQ(report[1].field, "name");
  EXPECT_EQ(report[1].message, QString::fromLatin1(schema::kNotNullableMessage));
}

TEST_F(TablePatternTest, PresentNullWritesNullAbsentKeepsValue) {
  auto c = BankAccountsCompanion::insert("a1", "Checking", 1);
  c.notes = QString("memo");
  c.apy = 4.2;
  db.insert(c);

  BankAccountsCompanion change;
  change.apy = 3.5;
  change.lastModified = qint64(2);
  EXPECT_EQ(db.update(change, "id = ?", {"a1"}), 1);
  auto row = db.selectOne<BankAccount>("WHERE id = ?", {"a1"});
  EXPECT_EQ(row->apy, 3.5);
  EXPECT_EQ(row->notes, QString("memo"));  // absent: untouched
  EXPECT_EQ(row->lastModified, 2);

  BankAccountsCompanion clear;
  clear.notes = std::optional<QString>();
  db.update(clear, "id = ?", {"a1"});
  EXPECT_FALSE(db.selectOne<BankAccount>("WHERE id = ?", {"a1"})->notes.has_value());

  // A row record's value map leaves null fields out.
  auto map = row->toColumns();
  for (const auto& cv : map) EXPECT_STRNE(cv.column->sqlName, "hidden_at");
}

TEST_F(TablePatternTest, UpdateWithNothingPresentRunsNoStatement) {
  db.insert(BankAccountsCompanion::insert("a1", "Checking", 1));
  const int before = db.statementCount();
  EXPECT_EQ(db.update(BankAccountsCompanion{}, "id = ?", {"a1"}), 0);
  EXPECT_EQ(db.statementCount(), before);
}

TEST_F(TablePatternTest, PrefixedReadAndNullInNotNullColumn) {
  db.insert(BankAccountsCompanion::insert("a1", "Checking", 7));
  auto rows = db.customSelect("SELECT 'decoy' AS id, " + db.bankAccounts().createAlias("t").selectColumnsSql() +
                              " FROM bank_accounts t");
  ASSERT_EQ(rows.size(), 1u);
  auto row = schema::readRow<BankAccount>(rows.front(), "t");
  EXPECT_EQ(row.id, "a1");
  EXPECT_EQ(row.lastModified, 7);

  auto broken = db.customSelect("SELECT id, name, last_modified, NULL AS is_hidden, 1 AS include_in_tab, 0 AS "
                                "is_goal_account, 'sequential' AS goal_distribution_mode, 0 AS threshold_enabled, "
                                "0 AS sort_order, 0 AS is_primary, 'USD' AS currency FROM bank_accounts");
  EXPECT_THROW(schema::readRow<BankAccount>(broken.front()), ConversionError);
  // A missing label is NULL too.
  auto partial = db.customSelect("SELECT id, name FROM bank_accounts");
  EXPECT_THROW(schema::readRow<BankAccount>(partial.front()), ConversionError);
}

TEST_F(TablePatternTest, ValueConversionOnRead) {
  db.insert(BankAccountsCompanion::insert("a1", "Checking", 1));
  auto rows = db.customSelect(
      "SELECT 42 AS id, 'N' AS name, '12' AS last_modified, 2.9 AS sort_order, 1 AS apy, "
      "0 AS is_hidden, 1 AS include_in_tab, 0 AS is_goal_account, 's' AS goal_distribution_mode, "
      "0 AS threshold_enabled, 0 AS is_primary, 'USD' AS currency");
  auto row = schema::readRow<BankAccount>(rows.front());
  EXPECT_EQ(row.id, "42");          // integer read as text
  EXPECT_EQ(row.lastModified, 12);  // integer text parsed
  EXPECT_EQ(row.sortOrder, 2);      // real truncated toward zero
  EXPECT_EQ(row.apy, 1.0);          // integer read as real
  auto bad = db.customSelect("SELECT 'x' AS id, 'N' AS name, 'soon' AS last_modified, 0 AS is_hidden");
  EXPECT_THROW(schema::readRow<BankAccount>(bad.front()), ConversionError);
}

TEST_F(TablePatternTest, TextForms) {
  BankAccountsCompanion empty;
  QString text = empty.toString();
  EXPECT_TRUE(text.startsWith("BankAccountsCompanion(id: Value.absent(), name: Value.absent(), "));
  EXPECT_TRUE(text.endsWith("hiddenAt: Value.absent(), rowid: Value.absent())"));
  EXPECT_EQ(text.count("Value.absent()"), 26);

  auto c = BankAccountsCompanion::insert("a1", "Main", 5);
  c.apy = 2000.0;
  c.notes = std::optional<QString>();
  EXPECT_TRUE(c.toString().contains("apy: Value(2000.0)"));
  EXPECT_TRUE(c.toString().contains("notes: Value(null)"));

  db.insert(c);
  auto row = *db.selectOne<BankAccount>();
  EXPECT_EQ(row.toString(),
            "BankAccount(id: a1, name: Main, institution: null, institutionId: null, accountType: null, "
            "apy: 2000.0, apySource: null, apyLastConfirmedAt: null, apyEstimated: null, accountTier: null, "
            "notes: null, includeInTab: 1, isGoalAccount: 0, goalDistributionMode: sequential, "
            "targetMinBalance: null, safetyBuffer: null, thresholdEnabled: 0, lastFour: null, statementDay: null, "
            "sortOrder: 0, isPrimary: 0, currency: USD, lastModified: 5, isHidden: 0, hiddenAt: null)");
  EXPECT_TRUE(schema::jsonEntriesText(schema::rowJsonEntries(row))
                  .startsWith("{\"id\":\"a1\",\"name\":\"Main\",\"institution\":null,"));
}

TEST_F(TablePatternTest, CreateStatementForm) {
  const QString sql = BankAccount::tableInfo().createStatement();
  EXPECT_TRUE(sql.startsWith("CREATE TABLE IF NOT EXISTS \"bank_accounts\" (\"id\" TEXT NOT NULL, \"name\" TEXT NOT NULL, "
                             "\"institution\" TEXT NULL, "));
  EXPECT_TRUE(sql.contains("\"include_in_tab\" INTEGER NOT NULL DEFAULT 1, "));
  EXPECT_TRUE(sql.contains("\"currency\" TEXT NOT NULL DEFAULT 'USD', "));
  EXPECT_TRUE(sql.endsWith("\"hidden_at\" INTEGER NULL, PRIMARY KEY (\"id\"));"));
}

TEST_F(TablePatternTest, EqualityAndHash) {
  db.insert(BankAccountsCompanion::insert("a1", "Main", 5));
  auto a = *db.selectOne<BankAccount>();
  auto b = *db.selectOne<BankAccount>();
  EXPECT_EQ(a, b);
  EXPECT_EQ(qHash(a), qHash(b));
  b.hiddenAt = qint64(9);
  EXPECT_NE(a, b);
  // A row holding NaN still equals itself, so rows work in hash containers.
  a.apy = std::nan("");
  EXPECT_TRUE(a == a);
  QSet<BankAccount> set{a};
  EXPECT_TRUE(set.contains(a));

  auto c1 = BankAccountsCompanion::insert("x", "y", 1);
  auto c2 = BankAccountsCompanion::insert("x", "y", 1);
  EXPECT_EQ(c1, c2);
  EXPECT_EQ(qHash(c1), qHash(c2));
  c2.notes = std::optional<QString>();
  EXPECT_FALSE(c1 == c2);  // present null differs from absent
}

TEST_F(TablePatternTest, TableObjectsAndAliases) {
  auto& t = db.bankAccounts();
  EXPECT_EQ(&t, &db.bankAccounts());
  EXPECT_EQ(t.aliasedName(), "bank_accounts");
  EXPECT_EQ(t.columns().size(), 25u);
  EXPECT_EQ(t.primaryKey().front().sqlName(), "id");
  auto from = t.createAlias("from_acct");
  EXPECT_EQ(from.aliasedName(), "from_acct");
  EXPECT_EQ(from.sqlName(), "bank_accounts");
  EXPECT_FALSE(from == t);
  EXPECT_TRUE(t.createAlias("excluded") == t.createAlias("excluded"));
  EXPECT_EQ(qHash(t.createAlias("excluded")), qHash(t.createAlias("excluded")));
  EXPECT_EQ(from.institutionId().qualified(), "\"from_acct\".\"institution_id\"");
}

TEST_F(TablePatternTest, InsertModesAndUpsertKeepTheRow) {
  db.insert(BankAccountsCompanion::insert("a1", "First", 1));
  EXPECT_THROW(db.insert(BankAccountsCompanion::insert("a1", "Dup", 2)), DatabaseError);
  db.insert(BankAccountsCompanion::insert("a1", "Ignored", 2), InsertMode::InsertOrIgnore);
  EXPECT_EQ(db.selectOne<BankAccount>()->name, "First");

  const qint64 rowid = db.customSelect("SELECT rowid FROM bank_accounts").front().at(0).toInteger();
  db.insertOnConflictUpdate(BankAccountsCompanion::insert("a1", "Updated", 3));
  EXPECT_EQ(db.selectOne<BankAccount>()->name, "Updated");
  EXPECT_EQ(db.customSelect("SELECT rowid FROM bank_accounts").front().at(0).toInteger(), rowid);

  // Conflict on a column other than the key: the stored id stays.
  db.insertOnConflictUpdate(BankAccountsCompanion::insert("new-id", "Updated", 4), QStringList{"name"});
  auto rows = db.select<BankAccount>();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].id, "a1");
  EXPECT_EQ(rows[0].lastModified, 4);

  // A different update part, checked as an update.
  BankAccountsCompanion upd;
  upd.notes = QString("merged");
  db.insertOnConflictUpdate(BankAccountsCompanion::insert("a1", "Ignored", 9), upd, {});
  EXPECT_EQ(db.selectOne<BankAccount>()->notes, QString("merged"));
  EXPECT_EQ(db.selectOne<BankAccount>()->name, "Updated");
  // No conflict: inserted.
  db.insertOnConflictUpdate(BankAccountsCompanion::insert("a2", "Second", 1), upd, {});
  EXPECT_EQ(db.select<BankAccount>().size(), 2u);
}

TEST_F(TablePatternTest, SoftDeleteAndTransactions) {
  ScopedClockOverride clock(1'000);
  db.insert(BankAccountsCompanion::insert("a1", "First", 1));
  EXPECT_EQ(db.softDelete(BankAccount::tableInfo(), "id = ?", {"a1"}), 1);
  auto row = *db.selectOne<BankAccount>();
  EXPECT_EQ(row.isHidden, 1);
  EXPECT_EQ(row.hiddenAt, 1'000);
  EXPECT_EQ(row.lastModified, 1'000);

  EXPECT_THROW(db.transaction([&] {
    db.insert(BankAccountsCompanion::insert("a2", "Second", 1));
    db.transaction([&] { db.insert(BankAccountsCompanion::insert("a3", "Third", 1)); });
    throw StateError("stop");
  }),
               StateError);
  EXPECT_EQ(db.select<BankAccount>().size(), 1u);

  // A failing inner savepoint rolls back only itself.
  db.transaction([&] {
    db.insert(BankAccountsCompanion::insert("a2", "Second", 1));
    try {
      db.transaction([&] {
        db.insert(BankAccountsCompanion::insert("a3", "Third", 1));
        db.insert(BankAccountsCompanion::insert("a3", "Dup", 1));
      });
    } catch (const DatabaseError&) {
    }
  });
  EXPECT_EQ(db.select<BankAccount>().size(), 2u);
  EXPECT_EQ(db.transaction([&] { return 7; }), 7);
}

// Inserts of one table alternate between the columns they give and their
// modes: each row holds exactly what its own insert gave, as read back by
// plain SQL, and each mode keeps its meaning.
TEST_F(TablePatternTest, InsertsOfDifferentColumnsAndModesEachWriteTheirOwn) {
  for (int i = 0; i < 6; ++i) {
    auto c = BankAccountsCompanion::insert(QStringLiteral("a%1").arg(i), QStringLiteral("Account %1").arg(i), i);
    if (i % 2) c.notes = QStringLiteral("note %1").arg(i);
    if (i % 3 == 0) c.institution = QStringLiteral("Bank %1").arg(i);
    db.insert(c, i == 4 ? InsertMode::InsertOrReplace : InsertMode::Insert);
  }
  // A duplicate under each mode: refused, ignored, replaced.
  EXPECT_THROW(db.insert(BankAccountsCompanion::insert("a1", "Dup", 7)), DatabaseError);
  db.insert(BankAccountsCompanion::insert("a2", "Ignored", 7), InsertMode::InsertOrIgnore);
  auto replaced = BankAccountsCompanion::insert("a3", "Replaced", 8);
  replaced.institution = QStringLiteral("Other");
  db.insert(replaced, InsertMode::InsertOrReplace);

  QStringList rows;
  for (const QueryRow& r : db.customSelect(QStringLiteral(
           "SELECT id || '|' || name || '|' || COALESCE(notes, '-') || '|' || COALESCE(institution, '-') || '|' || "
           "last_modified FROM bank_accounts ORDER BY id")))
    rows << r.at(0).toText();
  EXPECT_EQ(rows, (QStringList{"a0|Account 0|-|Bank 0|0", "a1|Account 1|note 1|-|1", "a2|Account 2|-|-|2",
                               "a3|Replaced|-|Other|8", "a4|Account 4|-|-|4", "a5|Account 5|note 5|-|5"}));
}

namespace {

// Upper-case hex of the UTF-8 bytes, as SQLite's hex() prints them.
QString utf8Hex(const QString& text) { return QString::fromLatin1(text.toUtf8().toHex().toUpper()); }

// A text of `n` copies of `unit`.
QString repeated(QChar unit, int n) { return QString(n, unit); }

}  // namespace

// Every kind of text a row can hold, several to a row and rows of one shape
// after another in one transaction, is stored as its exact UTF-8 bytes (read
// back by plain SQL); a present null stays NULL, an empty text stays text.
TEST_F(TablePatternTest, InsertedTextsAreStoredAsTheirExactBytes) {
  const QChar nul(u'\0');
  struct Case {
    QString name, institution, accountType;
    std::optional<QString> notes;
  };
  const QString lone = QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral(" surrogate");
  const std::vector<Case> cases = {
      {"plain", "Bank", "checking", QString("memo")},
      {"", "", "", QString()},
      {QStringLiteral("Café — ümlaut"), QStringLiteral("日本語のメモ"), "ascii after", QStringLiteral("emoji 😀 pair")},
      {QStringLiteral("ascii then é"), "short", QStringLiteral("€"), std::nullopt},
      {QString("a") + nul + QString("b"), QString(nul), "x", QString("nul") + nul},
      {repeated(u'x', 2047), repeated(u'y', 2048), repeated(u'z', 2049), repeated(u'w', 5000)},
      {repeated(u'é', 3000), "after a long one", repeated(u'q', 10), QString(repeated(u'a', 2047) + u'ß')},
      {lone, "tail", "x", QString(QChar(0xDC00))},
  };
  db.transaction([&] {
    for (size_t i = 0; i < cases.size(); ++i) {
      auto c = BankAccountsCompanion::insert(QStringLiteral("id-%1").arg(i), cases[i].name, qint64(i));
      c.institution = cases[i].institution;
      c.accountType = cases[i].accountType;
      c.notes = cases[i].notes;
      db.insert(c);
    }
  });
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const auto rows = db.customSelect(
        "SELECT typeof(name), hex(name), typeof(institution), hex(institution), typeof(account_type), "
        "hex(account_type), typeof(notes), hex(notes) FROM bank_accounts WHERE id = 'id-" + QString::number(i) + "'");
    ASSERT_EQ(rows.size(), 1u);
    const QueryRow& r = rows.front();
    EXPECT_EQ(r.at(0).toText(), "text");
    EXPECT_EQ(r.at(1).toText(), utf8Hex(cases[i].name));
    EXPECT_EQ(r.at(2).toText(), "text");
    EXPECT_EQ(r.at(3).toText(), utf8Hex(cases[i].institution));
    EXPECT_EQ(r.at(4).toText(), "text");
    EXPECT_EQ(r.at(5).toText(), utf8Hex(cases[i].accountType));
    EXPECT_EQ(r.at(6).toText(), cases[i].notes ? "text" : "null");
    EXPECT_EQ(r.at(7).toText(), cases[i].notes ? utf8Hex(*cases[i].notes) : QString());
  }
  // A text parameter of a read finds its row by the same bytes.
  auto found = db.select<BankAccount>("WHERE institution = ? AND notes = ?",
                                      {QStringLiteral("日本語のメモ"), QStringLiteral("emoji 😀 pair")});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].id, "id-2");
}

// Integers at the ends of their range, reals and bytes of every length are
// stored as given, with their own storage class.
TEST_F(TablePatternTest, InsertedNumbersAndBytesAreStoredAsGiven) {
  const std::vector<qint64> integers = {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), 0, -1,
                                        (qint64(1) << 53) + 1};
  const std::vector<double> reals = {4.25, 0.1, -1e300, 123456789.125, 5e-324};
  db.transaction([&] {
    for (size_t i = 0; i < integers.size(); ++i) {
      auto c = BankAccountsCompanion::insert(QStringLiteral("n%1").arg(i), "N", integers[i]);
      c.sortOrder = integers[i];
      c.apy = reals[i];
      c.statementDay = i % 2 ? std::optional<qint64>() : std::optional<qint64>(integers[i]);
      db.insert(c);
    }
  });
  for (size_t i = 0; i < integers.size(); ++i) {
    SCOPED_TRACE(i);
    const auto r = db.customSelect("SELECT typeof(sort_order), CAST(sort_order AS TEXT), CAST(last_modified AS TEXT), "
                                   "typeof(apy), apy, typeof(statement_day), CAST(statement_day AS TEXT) "
                                   "FROM bank_accounts WHERE id = 'n" + QString::number(i) + "'")
                       .front();
    EXPECT_EQ(r.at(0).toText(), "integer");
    EXPECT_EQ(r.at(1).toText(), QString::number(integers[i]));
    EXPECT_EQ(r.at(2).toText(), QString::number(integers[i]));
    EXPECT_EQ(r.at(3).toText(), "real");
    EXPECT_EQ(r.at(4).real(), reals[i]);
    EXPECT_EQ(r.at(5).toText(), i % 2 ? "null" : "integer");
    if (i % 2 == 0) EXPECT_EQ(r.at(6).toText(), QString::number(integers[i]));
  }

  QByteArray ramp;
  for (int b = 0; b < 256; ++b) ramp.append(char(b));
  QByteArray big;
  for (int b = 0; b < 200'000; ++b) big.append(char((b * 7919) & 0xFF));
  const std::vector<QByteArray> blobs = {QByteArray(), QByteArray("\0\0", 2), ramp, big, QByteArray("\xFF")};
  db.transaction([&] {
    for (size_t i = 0; i < blobs.size(); ++i)
      db.insert(DocumentBlobsCompanion::insert(QStringLiteral("d%1").arg(i), blobs[i], 1));
  });
  for (size_t i = 0; i < blobs.size(); ++i) {
    SCOPED_TRACE(i);
    const auto r = db.customSelect("SELECT typeof(bytes), hex(bytes), length(bytes) FROM document_blobs WHERE "
                                   "document_id = 'd" + QString::number(i) + "'")
                       .front();
    EXPECT_EQ(r.at(0).toText(), "blob");
    EXPECT_EQ(r.at(1).toText(), QString::fromLatin1(blobs[i].toHex().toUpper()));
    EXPECT_EQ(r.at(2).toInteger(), blobs[i].size());
  }
}

// An insert keeps writing its own row when the connection's statements were
// dropped under it: pushed out of the cache by others, reset by tracking, or
// gone with a reconnection.
TEST_F(TablePatternTest, InsertsOfOneShapeSurviveTheirStatementBeingDropped) {
  auto insert = [&](int i) {
    auto c = BankAccountsCompanion::insert(QStringLiteral("s%1").arg(i), QStringLiteral("Name %1").arg(i), i);
    c.notes = QStringLiteral("note %1").arg(i);
    db.insert(c);
  };
  insert(0);
  for (int i = 0; i < 300; ++i) db.customSelect(QStringLiteral("SELECT %1").arg(i));
  insert(1);
  db.executor().trackRowChanges({"bank_accounts"});
  insert(2);
  db.executor().disconnect();
  insert(3);
  insert(4);
  QStringList rows;
  for (const QueryRow& r : db.customSelect(
           QStringLiteral("SELECT id || '|' || name || '|' || notes || '|' || last_modified FROM bank_accounts ORDER BY id")))
    rows << r.at(0).toText();
  EXPECT_EQ(rows, (QStringList{"s0|Name 0|note 0|0", "s1|Name 1|note 1|1", "s2|Name 2|note 2|2", "s3|Name 3|note 3|3",
                               "s4|Name 4|note 4|4"}));
}

// A refused insert is refused with the same message every time its shape
// comes again, and a later complete insert of another shape still lands.
TEST_F(TablePatternTest, ARefusedInsertIsRefusedEachTime) {
  BankAccountsCompanion noName;
  noName.id = QString("a1");
  noName.lastModified = qint64(1);
  const QString expected = QStringLiteral("Sorry, ") + noName.toString() +
                           QStringLiteral(" cannot be used for that because: \n"
                                          "• name: This value was required, but isn't present\n");
  for (int attempt = 0; attempt < 3; ++attempt) {
    SCOPED_TRACE(attempt);
    try {
      db.insert(noName);
      FAIL() << "insert without name must be refused";
    } catch (const InvalidDataError& e) {
      EXPECT_EQ(e.message(), expected);
    }
    db.insert(BankAccountsCompanion::insert(QStringLiteral("ok%1").arg(attempt), "Fine", 1));
  }
  EXPECT_EQ(db.customSelect("SELECT count(*) FROM bank_accounts WHERE id LIKE 'ok%'").front().at(0).toInteger(), 3);
  EXPECT_EQ(db.customSelect("SELECT count(*) FROM bank_accounts WHERE id = 'a1'").front().at(0).toInteger(), 0);
}

namespace {

// A read by label from the running statement gives what the same read of a
// copied row gives, for each stored type and a missing label: the value, or
// ConversionError from both.
TEST_F(TablePatternTest, CursorReadsByLabelMatchCopiedRowReads) {
  const QString sql = QStringLiteral(
      "SELECT 7 AS i, 2.5 AS r, 'text' AS t, '  42 ' AS n, x'616263' AS b, NULL AS z, 'dup' AS d, 'second' AS d, "
      "1e300 * 1e300 AS inf, 'é' AS u");
  const QueryRows copied = db.customSelect(sql);
  ASSERT_EQ(copied.size(), 1u);
  const QueryRow& row = copied.front();
  const char* const labels[] = {"i", "r", "t", "n", "b", "z", "d", "inf", "u", "missing"};
  int rows = 0;
  const int before = db.statementCount();
  db.customSelectEach(sql, {}, [&](const RowCursor& c) {
    ++rows;
    const CursorLabels cols(c, {"i", "r", "t", "n", "b", "z", "d", "inf", "u", "missing"});
    for (int k = 0; k < int(std::size(labels)); ++k) {
      const QString label = QString::fromLatin1(labels[k]);
      SCOPED_TRACE(labels[k]);
      EXPECT_EQ(cols.has(k), row.has(label));
      EXPECT_EQ(cols.isNull(c, k), row.value(label).isNull());
      const auto same = [](auto mine, auto theirs) {
        std::optional<decltype(mine())> a, b;
        bool aThrew = false, bThrew = false;
        try {
          a = mine();
        } catch (const ConversionError&) {
          aThrew = true;
        }
        try {
          b = theirs();
        } catch (const ConversionError&) {
          bThrew = true;
        }
        EXPECT_EQ(aThrew, bThrew);
        EXPECT_EQ(a, b);
      };
      same([&] { return cols.text(c, k); }, [&] { return row.text(label); });
      same([&] { return cols.textOrNull(c, k); }, [&] { return row.textOrNull(label); });
      same([&] { return cols.integer(c, k); }, [&] { return row.integer(label); });
      same([&] { return cols.integerOrNull(c, k); }, [&] { return row.integerOrNull(label); });
      same([&] { return cols.real(c, k); }, [&] { return row.real(label); });
      same([&] { return cols.realOrNull(c, k); }, [&] { return row.realOrNull(label); });
    }
  });
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(db.statementCount(), before + 1);
}

}  // namespace

namespace {

// A text repeating row after row is shared, not made again: every row still
// reads its own text (repeats, a NULL between, a longer or shorter text with
// the same start, the empty text, non-ASCII), through the typed select and
// the reads by label alike.
TEST_F(TablePatternTest, RepeatedTextsReadAsEachRowsOwn) {
  const std::vector<std::optional<QString>> notes = {
      QStringLiteral("x"),  QStringLiteral("x"), std::nullopt,        QStringLiteral("x"),
      QStringLiteral("xy"), QStringLiteral("x"), QString(),           QString(),
      QStringLiteral("é"),  QStringLiteral("é"), QStringLiteral("e"), QStringLiteral("x")};
  for (std::size_t i = 0; i < notes.size(); ++i) {
    auto c = BankAccountsCompanion::insert(QStringLiteral("r%1").arg(i, 2, 10, QLatin1Char('0')),
                                           QStringLiteral("Same"), qint64(i));
    c.notes = notes[i];
    db.insert(c);
  }
  std::vector<std::optional<QString>> stored;
  for (const QueryRow& r : db.customSelect(QStringLiteral("SELECT notes FROM bank_accounts ORDER BY id")))
    stored.push_back(r.textOrNull(QStringLiteral("notes")));
  ASSERT_EQ(stored, notes);
  std::vector<std::optional<QString>> typed;
  for (const BankAccount& a : db.select<BankAccount>(QStringLiteral("ORDER BY id"))) {
    typed.push_back(a.notes);
    EXPECT_EQ(a.name, QStringLiteral("Same"));
  }
  EXPECT_EQ(typed, stored);
  std::vector<std::optional<QString>> labelled;
  std::optional<CursorLabels> cols;
  db.customSelectEach(QStringLiteral("SELECT notes FROM bank_accounts ORDER BY id"), {}, [&](const RowCursor& c) {
    if (!cols) cols.emplace(c, std::initializer_list<const char*>{"notes"});
    labelled.push_back(cols->textOrNull(c, 0));
  });
  EXPECT_EQ(labelled, stored);
}

}  // namespace
