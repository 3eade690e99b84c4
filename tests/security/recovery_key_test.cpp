/*
 * Checks the recovery key from creation to confirmation: the shape and alphabet of generated keys,
 * the formatting applied while one is typed, and the comparison of what was typed back with the
 * real key.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "core/security/recovery_key.h"

using namespace cw;

TEST(RecoveryKeyTest, GeneratedKeysUseTheAlphabetInFourGroups) {
  const QRegularExpression form("^[A-HJ-NP-Z2-9]{4}-[A-HJ-NP-Z2-9]{4}-[A-HJ-NP-Z2-9]{4}-[A-HJ-NP-Z2-9]{4}$");
  QSet<QChar> seen;
  QSet<QString> keys;
  // 400 keys of 16 characters give 6400 draws, about 200 for each character, so with even draws a
  // missing one is practically impossible.
  for (int i = 0; i < 400; ++i) {
    const QString key = generateRecoveryKey();
    ASSERT_EQ(key.size(), 19);
    ASSERT_TRUE(form.match(key).hasMatch()) << key.toStdString();
    for (QChar c : key)
      if (c != '-') seen.insert(c);
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), 400);
  EXPECT_EQ(seen.size(), 32);  // every character of the alphabet turns up, none other
}

TEST(RecoveryKeyTest, FormatterTable) {
  // The last literal is split because a hex escape swallows all hex digits that follow it, and the
  // letters b, c and d are hex digits.
  const std::pair<const char*, const char*> table[] = {
      {"", ""},
      {"--- ..!", ""},
      {"abcd", "ABCD"},
      {"abcde", "ABCD-E"},
      {"abcd efgh-jklm npqr", "ABCD-EFGH-JKLM-NPQR"},
      {"ABCD-EFGH-JKLM-NPQR", "ABCD-EFGH-JKLM-NPQR"},
      {"ABCDEFGHJKLMNPQRSTUV", "ABCD-EFGH-JKLM-NPQR"},  // 20 letters keep 16
      {"ABCD-EFGH-JKLM-", "ABCD-EFGH-JKLM"},            // no trailing hyphen
      {"io01-xyz", "IO01-XYZ"},                          // no validation
      {"\xc3\xa4" "bc\xc3\xa9" "d", "BCD"},              // non-ASCII letters dropped
  };
  RecoveryKeyFormatter formatter;
  for (auto [typed, shown] : table) {
    // The old text and both old selections differ from the expected result, so the output must
    // come from the new text alone, with the cursor at its end.
    const TextEditValue out = formatter.formatEditUpdate({"ABCD", 1, 3}, {QString::fromUtf8(typed), 0, 0});
    EXPECT_EQ(out.text, QString::fromUtf8(shown)) << typed;
    EXPECT_EQ(out.selectionBase, out.text.size());
    EXPECT_EQ(out.selectionExtent, out.text.size());
  }
}

TEST(RecoveryKeyTypedBack, MatchesTheWholeKeyOrItsLastFour) {
  const QString key = QStringLiteral("ABCD-EFGH-JKLM-NP23");
  struct Case {
    const char* typed;
    bool fullKey;
    bool match;
  };
  // fullKey picks the rule: "NP23" matches only when the last four are asked for. Case, hyphens
  // and outer spaces do not count, and empty input fails under both rules.
  for (const Case& c : {Case{"ABCD-EFGH-JKLM-NP23", true, true}, Case{"abcdefghjklmnp23", true, true},
                        Case{" ABCD-EFGH-JKLM-NP23 ", true, true}, Case{"ABCD-EFGH-JKLM-NP2", true, false},
                        Case{"NP23", true, false}, Case{"NP23", false, true}, Case{"np23", false, true},
                        Case{"P23", false, false}, Case{"", false, false}, Case{"", true, false}}) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(recoveryKeyTypedBack(QString::fromLatin1(c.typed), key, c.fullKey), c.match);
  }
}
