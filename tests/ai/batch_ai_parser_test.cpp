// The batch entry's model texts: prompts, reply cleaning, the chat reply's
// items, the checks of a pasted answer, the correction request, the date
// rule of new rows and which model entries are offered.
#include <gtest/gtest.h>

#include "features/ai/data/vision_prompt.h"
#include "features/expenses/batch_ai_parser.h"
#include "shared/utils/json_node.h"

using namespace cw;

namespace {

QString lines(std::initializer_list<const char*> list, bool trailingNewline) {
  QStringList out;
  for (const char* l : list) out << QString::fromUtf8(l);
  return out.join(u'\n') + (trailingNewline ? QStringLiteral("\n") : QString());
}

TEST(BatchAiPrompts, ChatPromptFillsTodayAndAppendsTheTrimmedInput) {
  const QString expected =
      lines({"You are a batch expense entry assistant for a personal finance app.",
             "The user will describe their recent expenses and income in natural language.",
             "Extract every financial transaction and return a JSON array.",
             "Each item MUST have exactly these fields:",
             "  \"merchant\"  -- string: who they paid (expense) or received from (income)",
             "  \"amount\"    -- positive number: dollar amount, no symbols",
             "  \"date\"      -- \"YYYY-MM-DD\": use 2024-06-05 if the user does not specify",
             "  \"isIncome\"  -- boolean: true if they received money, false if they spent it",
             "  \"isPending\" -- boolean: true if the transaction has not cleared yet (e.g. user says \"pending\", "
             "\"not posted\", \"waiting to clear\")",
             "  \"notes\"     -- string or null: any extra detail they mentioned",
             "",
             "Return ONLY a valid JSON array. No markdown, no explanation, no code blocks.",
             "Example:",
             "[{\"merchant\":\"Walmart\",\"amount\":45.23,\"date\":\"2024-06-05\",\"isIncome\":false,"
             "\"isPending\":false,\"notes\":\"groceries\"},",
             " {\"merchant\":\"Paycheck\",\"amount\":1200.00,\"date\":\"2024-06-05\",\"isIncome\":true,"
             "\"isPending\":false,\"notes\":null},",
             " {\"merchant\":\"Gas Station\",\"amount\":60.00,\"date\":\"2024-06-05\",\"isIncome\":false,"
             "\"isPending\":true,\"notes\":\"pending charge\"}]"},
            true) +
      QStringLiteral("\n\nUser input:\nSpent $45 at Walmart");
  EXPECT_EQ(buildBatchChatPrompt(QStringLiteral("2024-06-05"), QStringLiteral("  Spent $45 at Walmart \n")), expected);
}

TEST(BatchAiPrompts, ExternalAndReceiptPromptsEndWithALineFeed) {
  const QString external = lines(
      {"You are a batch expense entry assistant for Coinwren personal finance app.",
       "Analyze the image(s) or text provided and extract ALL expense and income transactions.",
       "Return ONLY a valid JSON array -- no markdown, no explanation, no code blocks.",
       "",
       "Each item in the array must have exactly these fields:",
       "  \"merchant\"  -- string: store/payee name or income source",
       "  \"amount\"    -- positive number: dollar amount (no symbols or commas)",
       "  \"date\"      -- \"YYYY-MM-DD\": exact transaction date",
       "  \"isIncome\"  -- boolean: true if money was received, false if spent",
       "  \"isPending\" -- boolean: true if the transaction status is pending/uncleared, false if posted",
       "  \"notes\"     -- string or null: memo, category hint, or other detail",
       "  \"category\"  -- string or null: suggested category name if obvious",
       "",
       "Example output:",
       "[",
       "  {\"merchant\":\"Walmart\",\"amount\":45.23,\"date\":\"2026-09-15\",\"isIncome\":false,\"isPending\":false,"
       "\"notes\":\"groceries\",\"category\":\"Grocery & Food\"},",
       "  {\"merchant\":\"Direct Deposit\",\"amount\":2100.00,\"date\":\"2026-09-15\",\"isIncome\":true,"
       "\"isPending\":false,\"notes\":\"Paycheck\",\"category\":null},",
       "  {\"merchant\":\"Gas Station\",\"amount\":60.00,\"date\":\"2026-09-15\",\"isIncome\":false,"
       "\"isPending\":true,\"notes\":\"pending charge\",\"category\":null}",
       "]"},
      true);
  EXPECT_EQ(batchExternalSystemPrompt(), external);
  EXPECT_TRUE(visionRecordPrompt().startsWith(
      "You are a financial document parser. Analyze the image and extract all financial\n"));
  EXPECT_TRUE(visionRecordPrompt().endsWith("- Return an empty records array if nothing is found\n"));
}

TEST(BatchAiPrompts, CorrectionRequestFramesTheIssuesAndThePreviousAnswer) {
  const QString previous = QStringLiteral("  [{\"merchant\":\"Walmart\",\"amount\":0}]\n");
  const QString text = buildBatchCorrectionPrompt(previous, {QStringLiteral("Item 1 (\"Walmart\"): bad")});
  EXPECT_EQ(text, QStringLiteral("--- BATCH CORRECTION REQUEST ---\n"
                                 "Your previous response had the following issues:\n"
                                 "\n"
                                 "  - Item 1 (\"Walmart\"): bad\n"
                                 "\n"
                                 "Please fix only the items listed above and return the complete corrected JSON "
                                 "array following the original schema.\n"
                                 "Do not modify rows that were not listed.\n"
                                 "\n"
                                 "Your previous response:\n") +
                      previous + QStringLiteral("\n--- END CORRECTION REQUEST ---"));
}

TEST(BatchAiCleaning, BothCleanersOnFencesAndProse) {
  const QString array = QStringLiteral("[{\"merchant\":\"Cafe\",\"amount\":4.5,\"date\":\"2024-06-01\",\"isIncome\":false}]");
  struct Case {
    const char* name;
    QString reply;
    bool chatParses;
    QString pasteIssue;  // empty: one entry and no issue
  };
  const std::vector<Case> cases = {
      {"bare array", array, true, {}},
      {"fenced block", QStringLiteral("```json\n") + array + QStringLiteral("\n```"), true, {}},
      {"fence on the same line", QStringLiteral("  ```json") + array + QStringLiteral("```  "), true, {}},
      {"capitalised fence word", QStringLiteral("```JSON\n") + array + QStringLiteral("\n```"), false,
       QStringLiteral("Invalid JSON: ")},
      {"prose before the array", QStringLiteral("Here you go:\n") + array, false, QStringLiteral("Invalid JSON: ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool parsed = true;
    try {
      EXPECT_EQ(parseBatchChatReply(c.reply).size(), 1u);
    } catch (const std::exception&) {
      parsed = false;
    }
    EXPECT_EQ(parsed, c.chatParses);
    const BatchParseResult r = parseBatchJson(c.reply);
    if (c.pasteIssue.isEmpty()) {
      EXPECT_EQ(r.entries.size(), 1u);
      EXPECT_FALSE(r.hasIssues());
    } else {
      ASSERT_EQ(r.issues.size(), 1);
      EXPECT_TRUE(r.issues.front().startsWith(c.pasteIssue)) << r.issues.front().toStdString();
      EXPECT_FALSE(r.issues.front().contains(u'\n'));
      EXPECT_TRUE(r.entries.empty());
    }
  }
  EXPECT_EQ(cleanBatchChatReply(QStringLiteral("```json\n[]\n```")), "[]");
}

TEST(BatchParseEntryFromJson, KeysDefaultsAndWrongKinds) {
  struct Case {
    const char* json;
    std::optional<BatchParseEntry> expected;  // none: throws
  };
  const std::vector<Case> cases = {
      {R"({"merchant":" Cafe ","amount":4,"date":"2024-6-1","isIncome":true,"isPending":true,"notes":"n","x":1})",
       BatchParseEntry{" Cafe ", 4.0, "2024-6-1", true, true, QStringLiteral("n")}},
      {R"({"amount":-2.5})", BatchParseEntry{"", -2.5, "", false, false, std::nullopt}},
      {R"({"merchant":null,"amount":1,"date":null,"isIncome":null,"isPending":null,"notes":null})",
       BatchParseEntry{"", 1.0, "", false, false, std::nullopt}},
      {R"({"merchant":"Cafe","amount":"12.50"})", std::nullopt},
      {R"({"merchant":"Cafe"})", std::nullopt},
      {R"({"merchant":7,"amount":1})", std::nullopt},
      {R"({"amount":1,"isIncome":"yes"})", std::nullopt},
      {R"({"amount":1,"isPending":1})", std::nullopt},
      {R"({"amount":1,"notes":false})", std::nullopt},
      {R"({"amount":1,"date":20240601})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const JsonNode node = JsonNode::parse(QString::fromUtf8(c.json));
    if (c.expected) {
      EXPECT_EQ(BatchParseEntry::fromJson(node), *c.expected);
    } else {
      EXPECT_THROW((void)BatchParseEntry::fromJson(node), std::exception);
    }
  }
}

TEST(BatchAiCleaning, OneBadChatElementRejectsTheWholeReply) {
  EXPECT_THROW((void)parseBatchChatReply(R"([{"amount":1},{"amount":"12.50"}])"), std::exception);
  EXPECT_THROW((void)parseBatchChatReply(R"([{"amount":1}, 3])"), std::exception);
  EXPECT_THROW((void)parseBatchChatReply(R"({"amount":1})"), std::exception);
  EXPECT_TRUE(parseBatchChatReply("[]").empty());
}

TEST(ParseBatchJson, IssueTextsPerRule) {
  struct Case {
    const char* item;
    QString issue;  // empty: the item is an entry
  };
  const std::vector<Case> cases = {
      {R"("text")", R"(Item 1: not an object.)"},
      {R"({"amount":5,"date":"2024-01-05","isIncome":false})", R"(Item 1: missing or empty "merchant".)"},
      {R"({"merchant":"   ","amount":5,"date":"2024-01-05","isIncome":false})",
       R"(Item 1: missing or empty "merchant".)"},
      {R"({"merchant":" Walmart ","amount":"12.50","date":"2024-01-05","isIncome":false})",
       R"(Item 1 (" Walmart "): "amount" must be a positive number.)"},
      {R"({"merchant":"Walmart","amount":0,"date":"2024-01-05","isIncome":false})",
       R"(Item 1 ("Walmart"): "amount" must be a positive number.)"},
      {R"({"merchant":42,"amount":3,"date":"2024-1-5","isIncome":false})",
       R"(Item 1 ("42"): "date" must be YYYY-MM-DD (got "2024-1-5").)"},
      {R"({"merchant":"Cafe","amount":3,"isIncome":false})", R"(Item 1 ("Cafe"): "date" must be YYYY-MM-DD (got "").)"},
      {R"({"merchant":"Cafe","amount":3,"date":20240105,"isIncome":false})",
       R"(Item 1 ("Cafe"): "date" must be YYYY-MM-DD (got "20240105").)"},
      {R"({"merchant":"Cafe","amount":3,"date":"2024-01-05"})", R"(Item 1 ("Cafe"): "isIncome" must be true or false.)"},
      {R"({"merchant":"Cafe","amount":3,"date":"2024-01-05","isIncome":false,"isPending":"no"})",
       R"(Item 1 ("Cafe"): "isPending" must be true or false.)"},
      {R"({"merchant":"Cafe","amount":3,"date":"2024-01-05","isIncome":false,"notes":5})",
       R"(Item 1 ("Cafe"): "notes" must be text or null.)"},
      {R"({"merchant":"Cafe","amount":3,"date":"2024-02-30","isIncome":true,"category":7})", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    const BatchParseResult r = parseBatchJson(QStringLiteral("[") + QString::fromUtf8(c.item) + QStringLiteral("]"));
    if (c.issue.isEmpty()) {
      EXPECT_FALSE(r.hasIssues()) << r.issues.join(u'|').toStdString();
      EXPECT_EQ(r.entries.size(), 1u);
    } else {
      EXPECT_EQ(r.issues, QStringList{c.issue});
      EXPECT_TRUE(r.entries.empty());
    }
  }
}

TEST(ParseBatchJson, MixedArrayKeepsOrderAndWholeAnswerIssues) {
  const BatchParseResult r = parseBatchJson(QStringLiteral(
      R"([{"merchant":" Shop ","amount":10,"date":"2024-01-05","isIncome":false,"isPending":true,"notes":"n"},
          {"merchant":"Walmart","amount":"12.50","date":"2024-01-05","isIncome":false},
          {"merchant":"Pay","amount":2100.5,"date":"2024-01-06","isIncome":true}])"));
  ASSERT_EQ(r.entries.size(), 2u);
  EXPECT_EQ(r.entries[0], (BatchParseEntry{"Shop", 10.0, "2024-01-05", false, true, QStringLiteral("n")}));
  EXPECT_EQ(r.entries[1], (BatchParseEntry{"Pay", 2100.5, "2024-01-06", true, false, std::nullopt}));
  EXPECT_EQ(r.issues, QStringList{R"(Item 2 ("Walmart"): "amount" must be a positive number.)"});

  EXPECT_EQ(parseBatchJson(R"({"merchant":"x"})").issues, QStringList{"Response is not a JSON array."});
  EXPECT_EQ(parseBatchJson("42").issues, QStringList{"Response is not a JSON array."});
  EXPECT_EQ(parseBatchJson("\"text\"").issues, QStringList{"Response is not a JSON array."});
}

TEST(BatchEntryDate, ThreeWholePartsAtLocalMidnightWithCarry) {
  struct Case {
    const char* text;
    std::optional<QDate> day;
  };
  const std::vector<Case> cases = {
      {"2024-03-07", QDate(2024, 3, 7)},   {"2024-3-7", QDate(2024, 3, 7)},
      {"2024-02-30", QDate(2024, 3, 1)},   {"2024-13-01", QDate(2025, 1, 1)},
      {"2024-03-00", QDate(2024, 2, 29)},  {"2024-03-07-extra", QDate(2024, 3, 7)},
      {"2024-03-07T10:00", std::nullopt},  {"", std::nullopt},
      {"2024-03", std::nullopt},           {"2024-x-07", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<QDateTime> d = batchEntryDate(QString::fromLatin1(c.text));
    ASSERT_EQ(d.has_value(), c.day.has_value());
    if (!d) continue;
    EXPECT_EQ(d->date(), *c.day);
    EXPECT_EQ(d->time(), QTime(0, 0));
  }
}

TEST(BatchAiAvailabilityRule, VisionAndChatAreDecidedApart) {
  using O = std::optional<QString>;
  struct Case {
    O provider, enabled;
    bool assistant;
    O tier;
    BatchAiAvailability expected;
  };
  const std::vector<Case> cases = {
      {O("openai"), O("1"), true, O("2"), {true, true}},
      {std::nullopt, O("1"), true, O("1"), {false, true}},
      {O("none"), O("1"), false, O("1"), {false, false}},
      {O("openai"), O("true"), true, std::nullopt, {false, false}},
      {O("openai"), std::nullopt, true, O("0"), {false, false}},
      {O("gemini"), O("1"), true, O("abc"), {true, false}},
      {O("gemini"), O("1"), false, O("3"), {true, false}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    EXPECT_EQ(decideBatchAiAvailability(c.provider, c.enabled, c.assistant, c.tier), c.expected);
  }
}

}  // namespace
