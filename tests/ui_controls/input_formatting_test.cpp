/*
 * Drives a real QLineEdit through its attached formatters and checks the text and, in several
 * tests, the caret left behind. A Field attaches a chain, records what textChanged reports and
 * takes focus. The tests then send single keys with QTest, or hand over a whole string with
 * insert(), as a paste would. Refused input has to leave the old text standing, while accepted
 * input may come out regrouped.
 */
#include <QLineEdit>
#include <gtest/gtest.h>

#include "shared/widgets/line_edit_formatting.h"
#include "shared/utils/input_formatters.h"
#include "shared/utils/thousands_input_formatter.h"
#include "ui_test_helpers.h"

namespace cw {
namespace {

struct Field {
  QLineEdit edit;
  std::vector<QString> changes;
  explicit Field(std::vector<EditFormatter> chain) {
    attachInputFormatters(&edit, std::move(chain));
    // The lambda keeps `this`, so a Field has to stay where it was built; its QLineEdit member
    // already rules out copies.
    QObject::connect(&edit, &QLineEdit::textChanged, [this](const QString& t) { changes.push_back(t); });
    edit.show();
    edit.setFocus();
  }
};

TEST(LineEditFormatting, ThousandsWhileTyping) {
  struct Case {
    bool allowNegative;
    const char* keys;
    const char* shown;
  };
  // Keys arrive one at a time, so a refusal costs one key: the 5 ending 12.345 is dropped and
  // 12.34 stays. With negatives allowed a lone - is kept, but one typed after a digit vanishes, so
  // 5-5 gives 55.
  const std::vector<Case> cases{
      {false, "1234567", "1,234,567"}, {false, "12.345", "12.34"}, {false, "-", ""},
      {true, "-", "-"},                {true, "-1234", "-1,234"},  {true, "5-5", "55"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Field f({useFormatter(ThousandsInputFormatter(c.allowNegative))});
    QTest::keyClicks(&f.edit, QString::fromLatin1(c.keys));
    EXPECT_EQ(f.edit.text(), QString::fromLatin1(c.shown));
    // Seven keys for 1234567 must leave the caret at 9, since the two added commas take up
    // positions.
    EXPECT_EQ(f.edit.cursorPosition(), f.edit.text().size());
  }
}

TEST(LineEditFormatting, PastesAndRejections) {
  Field f({useFormatter(ThousandsInputFormatter(false))});
  f.edit.insert(QStringLiteral("1,2,3"));
  EXPECT_EQ(f.edit.text(), QStringLiteral("123"));
  f.changes.clear();
  f.edit.insert(QStringLiteral("12a"));  // not a number: the old text stays
  EXPECT_EQ(f.edit.text(), QStringLiteral("123"));
  EXPECT_TRUE(f.changes.empty());

  // Removing the point of 1,234.56 regroups the digits.
  f.edit.clear();
  // The fourth key makes a raw 1234, which the loop at the end looks for in `changes`.
  QTest::keyClicks(&f.edit, QStringLiteral("1234.56"));
  EXPECT_EQ(f.edit.text(), QStringLiteral("1,234.56"));
  // Position 6 is just behind the point, so Backspace makes 1,23456, which then has to be
  // regrouped.
  f.edit.setCursorPosition(6);
  QTest::keyClick(&f.edit, Qt::Key_Backspace);
  EXPECT_EQ(f.edit.text(), QStringLiteral("123,456"));
  // Listeners only ever saw formatted text.
  for (const QString& t : f.changes) EXPECT_FALSE(t.contains(QStringLiteral("1234")));
}

TEST(LineEditFormatting, PercentRejectionPutsTheCaretAtTheEnd) {
  Field f({useFormatter(PercentInputFormatter(2, 4, 25))});
  QTest::keyClicks(&f.edit, QStringLiteral("12"));
  // With the caret at the start, a refusal that merely left it alone could not give the 2 expected
  // below.
  f.edit.setCursorPosition(0);
  QTest::keyClick(&f.edit, '9');  // 912 has three whole digits
  EXPECT_EQ(f.edit.text(), QStringLiteral("12"));
  EXPECT_EQ(f.edit.cursorPosition(), 2);
}

TEST(LineEditFormatting, CurrencyKeepsTheCaretBehindTheSameDigit) {
  Field f({useFormatter(CurrencyAmountFormatter())});
  QTest::keyClicks(&f.edit, QStringLiteral("1234"));
  EXPECT_EQ(f.edit.text(), QStringLiteral("1,234"));
  f.edit.setCursorPosition(0);
  QTest::keyClick(&f.edit, '5');
  EXPECT_EQ(f.edit.text(), QStringLiteral("51,234"));
  EXPECT_EQ(f.edit.cursorPosition(), 1);

  f.edit.setText(QStringLiteral("1,234"));
  // Backspace takes the 1 and leaves ,234; the leading comma must go as well, which puts the caret
  // at 0.
  f.edit.setCursorPosition(1);
  QTest::keyClick(&f.edit, Qt::Key_Backspace);
  EXPECT_EQ(f.edit.text(), QStringLiteral("234"));
  EXPECT_EQ(f.edit.cursorPosition(), 0);

  // A third decimal is refused and the caret goes to the end.
  f.edit.setText(QStringLiteral("12.34"));
  f.edit.setCursorPosition(4);
  QTest::keyClick(&f.edit, '9');
  EXPECT_EQ(f.edit.text(), QStringLiteral("12.34"));
  EXPECT_EQ(f.edit.cursorPosition(), 5);
}

TEST(LineEditFormatting, UpperCaseAndControlCharacters) {
  Field upper({useFormatter(UpperCaseFormatter())});
  upper.edit.insert(QStringLiteral("ab3z"));
  EXPECT_EQ(upper.edit.text(), QStringLiteral("AB3Z"));
  EXPECT_EQ(upper.edit.cursorPosition(), 4);

  Field plain({useFormatter(kDenyControlChars)});
  plain.edit.insert(QStringLiteral("Coffee\tShop\r"));
  EXPECT_EQ(plain.edit.text(), QStringLiteral("CoffeeShop"));
}

TEST(LineEditFormatting, ChainRunsInOrder) {
  Field f({useFormatter(kDenyControlChars), useFormatter(UpperCaseFormatter())});
  f.edit.insert(QStringLiteral("ab\tc"));
  EXPECT_EQ(f.edit.text(), QStringLiteral("ABC"));
}

}  // namespace
}  // namespace cw
