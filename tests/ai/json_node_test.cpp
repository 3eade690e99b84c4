// The JSON reader that keeps key order and integer-vs-real, and its writer.
#include <gtest/gtest.h>

#include "shared/utils/json_node.h"

namespace cw::test {
namespace {

TEST(JsonNode, KeepsKeyOrderAndTheFormOfNumbers) {
  // The form of a number decides its type: 15 and -0 are integers, while a fraction or an exponent
  // makes 15.0 and 1e2 reals even though their values are whole. The digits in "e" exceed the
  // 64-bit maximum of 9223372036854775807, so that number falls back to a real.
  const JsonNode v = JsonNode::parse(R"( {"b":15,"a":15.0,"c":1e2,"d":-0,"e":99999999999999999999,"b":16} )");
  QStringList keys;
  for (const JsonNode::Member& m : v.members()) keys << m.first;
  // "b" stays first although its winning value, 16, comes from the end of the text.
  EXPECT_EQ(keys, QStringList({"b", "a", "c", "d", "e"}));
  EXPECT_TRUE(v.value("b").isInteger());
  EXPECT_EQ(v.value("b").toInteger(), 16);  // a repeated key: the last wins
  EXPECT_EQ(v.value("a").type(), JsonNode::Type::Real);
  EXPECT_EQ(v.value("c").type(), JsonNode::Type::Real);
  EXPECT_EQ(v.value("c").toDouble(), 100.0);
  EXPECT_TRUE(v.value("d").isInteger());
  EXPECT_EQ(v.value("e").type(), JsonNode::Type::Real);
  // A missing key reads as null, just like a key that holds null, so only contains() can tell the
  // two apart.
  EXPECT_TRUE(v.value("missing").isNull());
  EXPECT_FALSE(v.contains("missing"));
}

// Small objects scan, big ones use an index: a repeated key behaves the same
// in both (first place kept, last value wins), in parse, object() and set().
TEST(JsonNode, RepeatedKeysBehaveTheSameInSmallAndBigObjects) {
  for (const int keys : {3, 16, 17, 2000}) {
    SCOPED_TRACE(keys);
    QString text = QStringLiteral("{");
    for (int i = 0; i < keys; ++i) text += QStringLiteral("\"k%1\":%1,").arg(i);
    // Repeats the first and the last key with new values, then adds one new key. With 3 keys the
    // text holds k0, k1, k2, k0, k2, new, which must fold into 4 members, hence keys + 1 below.
    text += QStringLiteral("\"k0\":\"last\",\"k%1\":true,\"new\":1}").arg(keys - 1);
    const JsonNode v = JsonNode::parse(text);
    ASSERT_EQ(v.members().size(), size_t(keys + 1));
    EXPECT_EQ(v.members().front().first, "k0");
    EXPECT_EQ(v.members().front().second.toString(), "last");
    EXPECT_EQ(v.members()[size_t(keys - 1)].first, QStringLiteral("k%1").arg(keys - 1));
    EXPECT_TRUE(v.value(QStringLiteral("k%1").arg(keys - 1)).toBool());
    EXPECT_EQ(v.members().back().first, "new");
    if (keys > 1) {
      EXPECT_EQ(v.value("k1").toInteger(), 1);
    }

    std::vector<JsonNode::Member> members;
    for (const JsonNode::Member& m : v.members()) members.push_back(m);
    // Adds a second k0 at the end of an otherwise unique list, so object() has to fold it into the
    // first place. Setting k0 on a copy of the parsed object must give an equal result.
    members.emplace_back(QStringLiteral("k0"), JsonNode::integer(7));
    const JsonNode built = JsonNode::object(members);
    EXPECT_EQ(built.members().size(), v.members().size());
    EXPECT_EQ(built.members().front().second.toInteger(), 7);
    JsonNode edited = v;
    edited.set("k0", JsonNode::integer(7));
    EXPECT_EQ(edited, built);
  }
}

TEST(JsonNode, StringsAndLiterals) {
  const JsonNode v = JsonNode::parse(R"(["a\"b\\c\/\n\t", "\u00e9\ud83d\ude00", true, false, null, {}, []])");
  ASSERT_EQ(v.elements().size(), 7u);
  EXPECT_EQ(v.elements()[0].toString(), "a\"b\\c/\n\t");
  EXPECT_EQ(v.elements()[1].toString(), QString::fromUtf8("é😀"));
  EXPECT_TRUE(v.elements()[2].toBool());
  EXPECT_TRUE(v.elements()[4].isNull());
  EXPECT_TRUE(v.elements()[5].isObject());
  EXPECT_TRUE(v.elements()[6].isArray());
  // The writer is compact and escapes only what it must: the slash comes back bare, and the
  // accented letter and the emoji are written as themselves.
  EXPECT_EQ(v.text(), QString::fromUtf8(R"(["a\"b\\c/\n\t","é😀",true,false,null,{},[]])"));
}

TEST(JsonNode, SyntaxErrorsAreFormatErrors) {
  // The tab in "\"\t\"" is a real tab character, because C++ resolves the escape first; JSON does
  // not allow raw control characters inside strings. "{} {}" checks that text after a complete
  // value is refused.
  const char* cases[] = {"",          "{",   "{\"a\":}", "{'a':1}",   "[1,]",  "[1 2]",   "01",
                         "1.",        "-",   "1e",       "tru",       "\"abc", "\"\\x\"", "{} {}",
                         "{\"a\" 1}", "NaN", "\"\t\"",   "\"\\u12\"", "[1,2",  "+1"};
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    EXPECT_THROW(JsonNode::parse(QString::fromUtf8(c)), FormatError);
  }
  // Hostile nesting is refused, not followed down the stack.
  EXPECT_THROW(JsonNode::parse(QString(100000, u'[')), FormatError);
  // The depth limit must leave room for ordinary documents: 100 closed levels still parse.
  EXPECT_NO_THROW(JsonNode::parse(QString(100, u'[') + QString(100, u']')));
}

// A whole real keeps its ".0" so that it reads back as a real and not as an integer. 1e+21 needs
// no fraction because the exponent already marks it as one.
TEST(JsonNode, RealsAreWrittenWithAFractionAndReadBackTheSame) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{100, "100.0"},           {0, "0.0"},      {12.5, "12.5"}, {0.1, "0.1"}, {-3, "-3.0"},
               {1234567.0, "1234567.0"}, {1e21, "1e+21"}, {0.65, "0.65"}};
  for (const Case& c : cases) {
    EXPECT_EQ(realJsonText(c.value), c.text);
    EXPECT_EQ(JsonNode::parse(realJsonText(c.value)).toDouble(), c.value);
  }
  // Two thirds has no finite binary or decimal form, so this passes only if enough digits are
  // written to recover the very same double.
  const double awkward = 2.0 / 3.0;
  EXPECT_EQ(JsonNode::parse(realJsonText(awkward)).toDouble(), awkward);
  EXPECT_EQ(JsonNode::object({{"n", JsonNode::integer(15)}, {"r", JsonNode::real(15)}}).text(), R"({"n":15,"r":15.0})");
}

}  // namespace
}  // namespace cw::test
