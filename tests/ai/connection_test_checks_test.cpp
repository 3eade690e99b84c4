// The connection tests' graders: what passes and the exact failure texts.
#include <gtest/gtest.h>

#include "features/ai/data/connection_test_checks.h"

namespace cw::test {
namespace {

// An empty expected means the reply must pass. Any other value is compared as a whole string, so a
// change to one character of a failure text breaks the case. The name only labels a failed
// comparison.
struct Graded {
  const char* name;
  QString reply;
  std::optional<QString> expected;
};

TEST(ConnectionTestChecks, ChatReplies) {
  // The JSON type counts as well as the value: 12.0 passes because it is a number equal to twelve,
  // while the string "12" fails even though its message reads "got 12, expected 12". An absent
  // item is reported as null inside quotes, an absent qty as a bare null.
  const std::vector<Graded> cases{
      {"bare object", R"({"item":"apple","qty":12})", std::nullopt},
      {"prose around the object", "Sure! Here it is: {\"item\": \"apple\", \"qty\": 12} Hope that helps.", std::nullopt},
      {"code fence", "```json\n{\"item\":\"apple\",\"qty\":12}\n```", std::nullopt},
      {"twelve as a fraction", R"({"item":"apple","qty":12.0})", std::nullopt},
      {"twelve as text", R"({"item":"apple","qty":"12"})", "Chat check: qty field wrong (got 12, expected 12)"},
      {"qty not multiplied", R"({"item":"apple","qty":3})", "Chat check: qty field wrong (got 3, expected 12)"},
      {"qty missing", R"({"item":"apple"})", "Chat check: qty field wrong (got null, expected 12)"},
      {"item unchanged", R"({"item":"banana","qty":12})",
       "Chat check: item field wrong (got \"banana\", expected \"apple\")"},
      {"item missing", R"({"qty":12})", "Chat check: item field wrong (got \"null\", expected \"apple\")"},
      {"no object", "apple, 12", "Chat check: response is not valid JSON"},
      {"braces the wrong way round", "} apple {", "Chat check: response is not valid JSON"},
      {"broken object", R"({"item":"apple",})", "Chat check: response is not valid JSON"},
      {"empty", "", "Chat check: response is not valid JSON"},
  };
  for (const Graded& c : cases) EXPECT_EQ(validateChatTestResponse(c.reply), c.expected) << c.name;
}

// The extra text is pasted in as raw JSON members between document_type and actions, so it must be
// valid there and carry no comma at either end. Both placeholders are filled by one arg call, so a
// percent sign inside extra is not expanded again.
QString planJson(int actions, const QString& extra = R"("account_hint":"Quillmere Bank checking ending 1234")") {
  QStringList list;
  for (int i = 0; i < actions; ++i) list << R"({"type":"add_expense","amount":15.99})";
  return QStringLiteral(R"({"document_type":"bank_statement",%1,"actions":[%2]})").arg(extra, list.join(u','));
}

TEST(ConnectionTestChecks, VisionReplies) {
  const QString good = planJson(13);
  // Prose around the object is refused here unless the object sits in a code fence, which is
  // stricter than the chat grader. Cases about the count keep the bank name and 1234 in the reply,
  // and the name and digits cases have three actions, so one rule fails at a time.
  const std::vector<Graded> cases{
      {"bare object", good, std::nullopt},
      {"prose without a fence", "Here is the parsed statement:\n" + good, "Vision check: response is not valid JSON"},
      {"prose with a fence", "Here is the parsed statement:\n```json\n" + good + "\n```", std::nullopt},
      {"no actions", R"({"document_type":"bank_statement","summary":"Quillmere 1234"})",
       "Vision check: 0 transactions parsed (expected 3+)"},
      {"actions not a list", R"({"actions":{"a":1},"summary":"Quillmere 1234"})",
       "Vision check: 0 transactions parsed (expected 3+)"},
      {"one action", planJson(1), "Vision check: 1 transaction parsed (expected 3+)"},
      {"two actions", planJson(2), "Vision check: 2 transactions parsed (expected 3+)"},
      {"three actions", planJson(3), std::nullopt},
      {"bank only in the summary, any case", planJson(3, R"("summary":"QUILLMERE BANK statement, acct 1234")"),
       std::nullopt},
      {"no bank name", planJson(3, R"("account_hint":"Checking ending 1234")"),
       "Vision check: bank name not recognized"},
      {"no last four", planJson(3, R"("account_hint":"Quillmere Bank checking")"),
       "Vision check: account last 4 not found"},
      {"not an object", "[1,2,3]", "Vision check: response is not valid JSON"},
  };
  for (const Graded& c : cases) EXPECT_EQ(validateVisionTestResponse(c.reply), c.expected) << c.name;
}

}  // namespace
}  // namespace cw::test
