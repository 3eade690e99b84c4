// Vision replies: the acceptance rules and the reading (pure tables), then the
// category prefill and the save on a temporary database.
#include <gtest/gtest.h>

#include "daos_accounts/dao_fixture.h"
#include "core/database/daos/merchant_category_dao.h"
#include "core/database/tables/credit_cards_table.h"
#include "features/ai/data/vision_prompt.h"
#include "features/ai/data/vision_save_handler.h"
#include "shared/utils/json_node.h"
#include "core/utils/merchant_normalizer.h"
#include "support/new_york_time.h"

namespace cw::test {
namespace {

// A reply with one record whose `key` holds `value` (JSON text); an empty
// value leaves the key out.
QString visionReplyWith(const QString& key, const QString& value, const QString& docType = "\"receipt\"") {
  // Values are pasted in as JSON text, so strings must bring their own quotes: "3" gives a number
  // and "\"3\"" a string.
  QStringList members;
  const std::vector<std::pair<QString, QString>> base = {{"type", "\"expense\""}, {"merchant", "\"Cafe\""},
                                                         {"amount", "4.5"},       {"date", "\"2024-03-05\""},
                                                         {"currency", "\"USD\""}, {"confidence", "0.9"}};
  // A key in the base record is replaced in its place. Any other key, such as "notes", is never
  // seen by the loop and is appended after it. Without the flag, a replaced key would be written
  // twice.
  bool seen = false;
  for (const auto& [k, v] : base) {
    if (k == key) {
      seen = true;
      if (!value.isEmpty()) members << "\"" + k + "\":" + value;
    } else {
      members << "\"" + k + "\":" + v;
    }
  }
  if (!seen && !value.isEmpty()) members << "\"" + key + "\":" + value;
  return "{\"document_type\":" + docType + ",\"records\":[{" + members.join(',') + "}],\"summary\":\"s\"}";
}

// Flattens the parse result to one string so that tables can compare it: the error text when the
// first half of the pair is set, otherwise "ok".
QString visionOutcome(const QString& reply) {
  const VisionParse p = parseAndValidateVision(reply);
  return p.first ? *p.first : QStringLiteral("ok");
}

TEST(VisionRules, EntryValuesAreAcceptedOrRefused) {
  const QString refused = "JSON schema validation failed.";
  const std::vector<std::tuple<QString, QString, QString>> cases = {
      {"amount", "0", "ok"},
      {"amount", "-0.01", refused},
      {"amount", "10000000000", "ok"},
      {"amount", "10000000000.5", refused},
      {"amount", "\"12.50\"", refused},
      {"amount", "1e400", refused},
      {"confidence", "1", "ok"},
      {"confidence", "1.01", refused},
      {"confidence", "-0.1", refused},
      {"date", "\"2024-02-29\"", "ok"},
      {"date", "\"2023-02-29\"", refused},
      {"date", "\"2024-04-31\"", refused},
      {"date", "\"2024-13-01\"", refused},
      {"date", "\"2024-3-5\"", refused},
      {"date", "\"2024-03-05T10:00:00\"", refused},
      {"date", "\"\u0662\u0660\u0662\u0664-03-05\"", refused},
      {"currency", "\"usd\"", "ok"},
      {"currency", "\"US$\"", refused},
      {"currency", "null", "ok"},
      {"currency", "", refused},
      {"merchant", "null", "ok"},
      {"merchant", "", refused},
      {"merchant", "\"" + QString(500, 'm') + "\"", "ok"},
      {"merchant", "\"" + QString(501, 'm') + "\"", refused},
      {"notes", "\"" + QString(500, 'n') + "\"", "ok"},
      {"notes", "\"" + QString(501, 'n') + "\"", refused},
      {"notes", "3", refused},
      {"type", "\"loan_payment\"", "ok"},
      {"type", "\"Expense\"", refused},
  };
  for (const auto& [key, value, expected] : cases) {
    // Cuts the value to 40 characters so that the 500-character rows do not flood the failure
    // output.
    SCOPED_TRACE(QString(key + "=" + value.left(40)).toStdString());
    EXPECT_EQ(visionOutcome(visionReplyWith(key, value)), expected);
  }
}

TEST(VisionRules, TopLevelShapeFencesAndReading) {
  const QString refused = "JSON schema validation failed.";
  EXPECT_EQ(visionOutcome(visionReplyWith("type", "\"expense\"", "\"investment_statement\"")), "ok");
  EXPECT_EQ(visionOutcome(visionReplyWith("type", "\"expense\"", "\"loan_statement\"")), "ok");
  EXPECT_EQ(visionOutcome(visionReplyWith("type", "\"expense\"", "\"bank\"")), refused);
  EXPECT_EQ(visionOutcome(R"({"document_type":"receipt","records":[]})"), refused);  // no "summary"
  // Builds a valid reply with n equal records. The null currency and null summary also exercise
  // the defaults applied when reading.
  const auto many = [](int n) -> QString {
    QStringList entries;
    for (int i = 0; i < n; ++i)
      entries << R"({"type":"expense","merchant":"m","amount":1,"date":"2024-01-01","currency":null,"confidence":1})";
    return R"({"document_type":"receipt","summary":null,"records":[)" + entries.join(',') + "]}";
  };
  // The record limit is inclusive: 500 pass, and one more refuses the whole reply instead of
  // cutting it short.
  EXPECT_EQ(visionOutcome(many(500)), "ok");
  EXPECT_EQ(visionOutcome(many(501)), refused);
  // No records is a valid reply, and a null summary reads as an empty string.
  const VisionParse empty = parseAndValidateVision(many(0));
  ASSERT_TRUE(empty.second);
  EXPECT_TRUE(empty.second->records.empty());
  EXPECT_EQ(empty.second->summary, "");

  const QString bare = visionReplyWith("currency", "null");
  // A fence is removed even with a language tag and blank space around it, and a null currency
  // then reads as USD.
  const VisionParse fenced = parseAndValidateVision("\n  ```json\n" + bare + "\n```\n\n");
  ASSERT_TRUE(fenced.second);
  EXPECT_EQ(fenced.second->records.at(0).currency, "USD");
  // Without line breaks the backticks are not taken as a fence, so they reach the JSON reader and
  // fail as syntax. A list at the top level is good JSON of the wrong type, hence the different
  // prefix in the next check.
  EXPECT_TRUE(visionOutcome("```" + bare + "```").startsWith("FormatException: "));
  EXPECT_TRUE(visionOutcome("[" + bare + "]").startsWith("TypeError: "));
  EXPECT_TRUE(visionOutcome("Here are your records: " + bare).startsWith("FormatException: "));

  // Keys the rules leave alone are still type-checked when read.
  QString withApr = visionReplyWith("type", "\"expense\"");
  // Position 1 is just after the opening brace, and the inserted text ends with a comma, so the
  // reply stays valid JSON.
  withApr.insert(1, R"("detected_apr":"4%",)");
  EXPECT_TRUE(visionOutcome(withApr).startsWith("TypeError: "));
  QString withApy = visionReplyWith("currency", "\"usd\"");
  // The string in "account_info" does no harm here, unlike the string in "detected_apr" above, so
  // the type check does not reach every extra key.
  withApy.insert(1, R"("detected_apy":4,"statement_period":{"from":"2024-01-01","to":null},"account_info":"x",)");
  const VisionParse apy = parseAndValidateVision(withApy);
  // If the parse fails, the message shows why. The error half is read only then, because the
  // streamed part of an assertion runs only on failure.
  ASSERT_TRUE(apy.second) << apy.first->toStdString();
  // A whole number in the JSON is accepted for a field held as a double.
  EXPECT_EQ(apy.second->detectedApy, std::optional<double>(4.0));
  const VisionRecord& r = apy.second->records.at(0);
  // The currency keeps the case it came in; only null is replaced by a default.
  EXPECT_EQ(r.currency, "usd");
  EXPECT_EQ(r.merchant, "Cafe");
  // Parsing never picks a category. That is left to the prefill step, so a fresh record has none
  // and is not marked as suggested.
  EXPECT_EQ(r.categoryId, std::nullopt);
  EXPECT_FALSE(r.aiSuggested);
  EXPECT_EQ(parseAndValidateVision(visionReplyWith("type", "\"income\"")).second->detectedApy, std::nullopt);
}

TEST(VisionRules, ThePromptIsTheFixedText) {
  const QString& p = visionRecordPrompt();
  // The length and the line count catch accidental edits between the pieces checked below. A
  // deliberate change to the prompt must update both numbers.
  EXPECT_EQ(p.size(), 848);
  EXPECT_EQ(p.count(u'\n'), 27);
  EXPECT_TRUE(p.startsWith("You are a financial document parser. Analyze the image and extract all financial\n"));
  EXPECT_TRUE(p.contains("\n      \"type\": \"expense|cc_charge|income|investment_snapshot\",\n"));
  EXPECT_TRUE(p.endsWith("- Return an empty records array if nothing is found\n"));
}

// Runs the prefill and the save against the database and the settable clock inherited from
// DaoTest. The DAO member can be built from db because base classes are constructed before
// members.
class VisionSaveTest : public DaoTest {
 protected:
  MerchantCategoryMapDao maps{db};

  // The date is fixed at 2024-03-05, which is why the saved expense is later expected at local
  // midnight of that day.
  VisionRecord record(const QString& type, const QString& merchant, double amount,
                      const std::optional<QString>& category = {}, bool suggested = false) {
    VisionRecord r;
    r.type = type;
    r.merchant = merchant;
    r.amount = amount;
    r.date = "2024-03-05";
    r.confidence = 0.9;
    r.categoryId = category;
    r.aiSuggested = suggested;
    return r;
  }
  void addCard(const QString& id, const QString& name, bool hidden = false) {
    auto c = CreditCardsCompanion::insert(id, name, clock.now());
    if (hidden) c.isHidden = qint64(1);
    db.insert(c);
  }
  // Gives three answers: nothing when no visible mapping exists, 0 for a mapping that was only
  // guessed, and 1 for one the user confirmed.
  std::optional<qint64> confirmed(const QString& key) {
    const QueryRows rows =
        db.customSelect("SELECT user_confirmed FROM merchant_category_map WHERE merchant_normalized = ? AND is_hidden = 0", {key});
    if (rows.empty()) return std::nullopt;
    return rows.front().at(0).toInteger();
  }
  // Takes the first row without a check, so call it only for a merchant that is known to have a
  // mapping.
  QString categoryOf(const QString& key) {
    return db.customSelect("SELECT category_id FROM merchant_category_map WHERE merchant_normalized = ?", {key})
        .front()
        .at(0)
        .toText();
  }
};

TEST_F(VisionSaveTest, PrefillTakesExactThenSimilarMappings) {
  // The last argument is the confirmed flag. Keys go through normalizeMerchant because the lookup
  // works on normalized names; a raw name here might never match.
  maps.upsert("groceries", normalizeMerchant("Fresh Market"), true);
  maps.upsert("dining", normalizeMerchant("Corner Bistro"), false);
  maps.upsert("fuel", normalizeMerchant("Shell Station"), true);
  VisionParseResult result;
  result.records = {record("expense", "Fresh Market", 10), record("expense", "Corner Bistro", 20),
                    record("expense", "Shell Stations", 30), record("expense", "Nothing Alike Here", 5)};
  // Only an exact match on a confirmed mapping fills the category without marking it as suggested.
  // Corner Bistro matches exactly but is unconfirmed, and "Shell Stations" is merely similar to
  // the confirmed "Shell Station", so both are marked. The last merchant resembles nothing and
  // stays without a category.
  prefillRecordCategories(result, db);
  EXPECT_EQ(result.records[0].categoryId, std::optional<QString>("groceries"));
  EXPECT_FALSE(result.records[0].aiSuggested);
  EXPECT_EQ(result.records[1].categoryId, std::optional<QString>("dining"));
  EXPECT_TRUE(result.records[1].aiSuggested);
  EXPECT_EQ(result.records[2].categoryId, std::optional<QString>("fuel"));
  EXPECT_TRUE(result.records[2].aiSuggested);
  EXPECT_EQ(result.records[3].categoryId, std::nullopt);
  EXPECT_FALSE(result.records[3].aiSuggested);
}

TEST_F(VisionSaveTest, SaveWritesTickedRowsByTypeAndTeachesExpenseMappings) {
  // The hidden card is added first, so a save that simply took the first card would pick it; the
  // charges below must land on card-1 instead.
  addCard("hidden", "Old", true);
  addCard("card-1", "Visa");
  maps.upsert("groceries", normalizeMerchant("Fresh Market"), true);
  const std::vector<VisionRecord> records = {
      record("expense", "New Place", 12, "dining", false),
      record("expense", "Guess Place", 8, "coffee", true),
      record("expense", "Unticked", 3, "misc", false),
      record("expense", "Fresh Market", 40, "household", true),  // a suggestion never moves a confirmed mapping
      record("cc_charge", "Refund Co", -25, "shopping"),
      record("cc_charge", "Book Shop", 25, "books"),
      record("income", "Employer", 1000, "salary"),
      record("investment_snapshot", "Broker", 5000),
      record("bank_snapshot", "Bank", 100),
      record("loan_payment", "Lender", 300),
  };
  // The ticks run parallel to the records by position, so index 2 is the "Unticked" expense.
  std::vector<bool> ticked(records.size(), true);
  ticked[2] = false;
  // Moves the clock to a moment unlike any record date, so the checks can tell the time of saving
  // from the date of the transaction.
  clock.set(localMs(2024, 6, 2, 9, 30));
  // Of 10 records one is unticked, and the investment, bank and loan rows are not written, which
  // leaves 3 expenses, 2 charges and 1 income.
  EXPECT_EQ(saveVisionRecords(records, ticked, db), 6);

  // A category the user chose is stored as confirmed, while an AI suggestion that was merely
  // accepted is stored as unconfirmed.
  EXPECT_EQ(confirmed(normalizeMerchant("New Place")), std::optional<qint64>(1));
  EXPECT_EQ(confirmed(normalizeMerchant("Guess Place")), std::optional<qint64>(0));
  EXPECT_EQ(confirmed(normalizeMerchant("Unticked")), std::nullopt);
  EXPECT_EQ(categoryOf(normalizeMerchant("Fresh Market")), "groceries");
  EXPECT_EQ(confirmed(normalizeMerchant("Refund Co")), std::nullopt);  // charges teach nothing
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses"), 3);
  EXPECT_EQ(scalar("SELECT date FROM expenses WHERE merchant = 'New Place'"), localMs(2024, 3, 5, 0));

  // A negative charge is a credit: its own category, "shopping", gives way to the fixed
  // statement-credit category, and it starts out as pending. The positive charge below keeps
  // "books" and has no cashback type.
  const QueryRow credit = db.customSelect("SELECT card_id, category_id, cashback_type, status FROM cc_charges WHERE amount < 0").front();
  EXPECT_EQ(credit.at(0).toText(), "card-1");
  EXPECT_EQ(credit.at(1).toText(), "statement-credit");
  EXPECT_EQ(credit.at(2).toText(), "statement_credit");
  EXPECT_EQ(credit.at(3).toText(), "pending");
  const QueryRow charge = db.customSelect("SELECT category_id, cashback_type FROM cc_charges WHERE amount > 0").front();
  EXPECT_EQ(charge.at(0).toText(), "books");
  EXPECT_TRUE(charge.at(1).isNull());
  // The record carried "salary", but income is saved without a category.
  EXPECT_TRUE(db.customSelect("SELECT category_id FROM money_received").front().at(0).isNull());
  // One save, one time.
  EXPECT_EQ(scalar("SELECT COUNT(DISTINCT last_modified) FROM (SELECT last_modified FROM expenses UNION ALL "
                   "SELECT last_modified FROM cc_charges UNION ALL SELECT last_modified FROM money_received)"),
            1);
  // Together with the single distinct value above, this shows that all three tables carry the time
  // of the save.
  EXPECT_EQ(scalar("SELECT last_modified FROM money_received"), localMs(2024, 6, 2, 9, 30));
}

TEST_F(VisionSaveTest, ChargesWithoutACardAreSkippedAndAFailureWritesNothing) {
  const std::vector<VisionRecord> records = {record("expense", "A", 1), record("cc_charge", "B", 2), record("income", "C", 3)};
  // No card was added in this test, so the charge is left out of both the table and the returned
  // count, while its neighbours are still saved.
  EXPECT_EQ(saveVisionRecords(records, {true, true, true}, db), 2);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges"), 0);

  // Makes every later insert of income fail inside SQLite, which stands for a failure halfway
  // through a save.
  db.customStatement("CREATE TRIGGER fail_income BEFORE INSERT ON money_received BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                     {}, {});
  // The expense comes before the income in the list, so its insert has to be undone when the
  // income fails. Without one transaction around the whole save, the count below would be 2.
  EXPECT_ANY_THROW(saveVisionRecords(records, {true, false, true}, db));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses"), 1);  // only the first save's
}

TEST_F(VisionSaveTest, DatesAndTheApyWrite) {
  // A plain date means local midnight, and a date with a time keeps its time. Text that cannot be
  // read falls back to the current clock time instead of failing.
  EXPECT_EQ(parseVisionDate("2024-03-05").toMSecsSinceEpoch(), localMs(2024, 3, 5, 0));
  EXPECT_EQ(parseVisionDate("2024-03-05T14:20:00").toMSecsSinceEpoch(), localMs(2024, 3, 5, 14, 20));
  EXPECT_EQ(parseVisionDate("March 5th").toMSecsSinceEpoch(), clock.now());

  // The account starts hidden and with last_modified 0, so the checks show that a hidden account
  // is updated too and that the timestamp really moves.
  db.customStatement("INSERT INTO bank_accounts (id, name, apy, is_hidden, last_modified) VALUES ('b', 'Savings', 1.0, 1, 0)",
                     {}, {});
  // The new rate also records its source and the time of confirmation; unrelated columns such as
  // the name stay as they were.
  updateAccountApy("b", db, 4.25);
  const QueryRow row = db.customSelect("SELECT apy, apy_source, apy_last_confirmed_at, last_modified, name FROM bank_accounts").front();
  EXPECT_DOUBLE_EQ(row.at(0).toReal(), 4.25);
  EXPECT_EQ(row.at(1).toText(), "ai_statement");
  EXPECT_EQ(row.at(2).toInteger(), clock.now());
  EXPECT_EQ(row.at(3).toInteger(), clock.now());
  EXPECT_EQ(row.at(4).toText(), "Savings");
  // An unknown id is not an error.
  EXPECT_NO_THROW(updateAccountApy("missing", db, 2.0));
}

}  // namespace
}  // namespace cw::test
