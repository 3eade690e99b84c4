#include <QLineEdit>
#include <gtest/gtest.h>

#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/logic_standins.h"
#include "ui_test_helpers.h"

namespace cw {
namespace {

struct Field {
  QLineEdit edit;
  std::vector<QString> changes;
  explicit Field(std::vector<EditFormatter> chain) {
    attachInputFormatters(&edit, std::move(chain));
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
  const std::vector<Case> cases{
      {false, "1234567", "1,234,567"}, {false, "12.345", "12.34"}, {false, "-", ""},
      {true, "-", "-"},                {true, "-1234", "-1,234"},  {true, "5-5", "55"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Field f({standin::thousandsInputFormatter(c.allowNegative)});
    QTest::keyClicks(&f.edit, QString::fromLatin1(c.keys));
    EXPECT_EQ(f.edit.text(), QString::fromLatin1(c.shown));
    EXPECT_EQ(f.edit.cursorPosition(), f.edit.text().size());
  }
}

TEST(LineEditFormatting, PastesAndRejections) {
  Field f({standin::thousandsInputFormatter(false)});
  f.edit.insert(QStringLiteral("1,2,3"));
  EXPECT_EQ(f.edit.text(), QStringLiteral("123"));
  f.changes.clear();
  f.edit.insert(QStringLiteral("12a"));  // not a number: the old text stays
  EXPECT_EQ(f.edit.text(), QStringLiteral("123"));
  EXPECT_TRUE(f.changes.empty());

  // Removing the point of 1,234.56 regroups the digits.
  f.edit.clear();
  QTest::keyClicks(&f.edit, QStringLiteral("1234.56"));
  EXPECT_EQ(f.edit.text(), QStringLiteral("1,234.56"));
  f.edit.setCursorPosition(6);
  QTest::keyClick(&f.edit, Qt::Key_Backspace);
  EXPECT_EQ(f.edit.text(), QStringLiteral("123,456"));
  // Listeners only ever saw formatted text.
  for (const QString& t : f.changes) EXPECT_FALSE(t.contains(QStringLiteral("1234")));
}

TEST(LineEditFormatting, PercentRejectionPutsTheCaretAtTheEnd) {
  Field f({standin::percentInputFormatter(2, 4, 25)});
  QTest::keyClicks(&f.edit, QStringLiteral("12"));
  f.edit.setCursorPosition(0);
  QTest::keyClick(&f.edit, '9');  // 912 has three whole digits
  EXPECT_EQ(f.edit.text(), QStringLiteral("12"));
  EXPECT_EQ(f.edit.cursorPosition(), 2);
}

TEST(LineEditFormatting, UpperCaseAndControlCharacters) {
  Field upper({standin::upperCaseFormatter()});
  upper.edit.insert(QStringLiteral("ab3z"));
  EXPECT_EQ(upper.edit.text(), QStringLiteral("AB3Z"));
  EXPECT_EQ(upper.edit.cursorPosition(), 4);

  Field plain({standin::denyControlChars()});
  plain.edit.insert(QStringLiteral("Coffee\tShop\r"));
  EXPECT_EQ(plain.edit.text(), QStringLiteral("CoffeeShop"));
}

TEST(LineEditFormatting, ChainRunsInOrder) {
  Field f({standin::denyControlChars(), standin::upperCaseFormatter()});
  f.edit.insert(QStringLiteral("ab\tc"));
  EXPECT_EQ(f.edit.text(), QStringLiteral("ABC"));
}

}  // namespace
}  // namespace cw
