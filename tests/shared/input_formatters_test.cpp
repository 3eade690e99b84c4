/*
 * Plays single edits through the text field formatters for amounts, percentages, capitals and
 * control characters. A formatter receives the field's value before and after the edit, each being
 * text plus selection, and returns what the field shall hold: the new value, a rewritten one or
 * the old text. The formatters differ mainly in whether bad input is dropped or refused and in
 * where the caret ends up, so the comparisons include the selection. A shared helper drives them
 * through their common base class.
 */
#include <gtest/gtest.h>

#include "qt_print.h"

#include "shared/utils/input_formatters.h"
#include "shared/utils/thousands_input_formatter.h"

using namespace cw;

namespace cw {
// GoogleTest looks for this in the namespace of TextEditingValue, so it cannot move into the
// unnamed one below. The selection is printed because a failure may lie in the caret alone.
void PrintTo(const TextEditingValue& v, std::ostream* os) {
  *os << '"' << v.text.toStdString() << "\" [" << v.selectionStart << ',' << v.selectionEnd << ']';
}
}  // namespace cw

namespace {

// A value with a caret; -1 puts the caret at the end.
TextEditingValue caret(const char* text, int at = -1) {
  // Positions count QString's UTF-16 units, not bytes: "Café #5" has 7 units but 8 bytes in UTF-8,
  // so the length must be taken after the conversion.
  const QString t = QString::fromUtf8(text);
  const int c = at < 0 ? static_cast<int>(t.size()) : at;
  return {t, c, c};
}

struct EditCase {
  const char* name;
  TextEditingValue oldValue;
  TextEditingValue newValue;
  TextEditingValue expected;
};

// Each row brings its own old value, so rows do not build on one another and can be reordered.
void expectEdits(const TextInputFormatter& f, std::initializer_list<EditCase> cases) {
  for (const auto& c : cases) EXPECT_EQ(f.formatEditUpdate(c.oldValue, c.newValue), c.expected) << c.name;
}

}  // namespace

TEST(ThousandsInputFormatter, PositiveAmounts) {
  const ThousandsInputFormatter f;
  // Commas, minus signs and surplus decimals are removed and the rest is regrouped with the caret
  // at the end, even after an edit in the middle. Letters and a second point refuse the edit and
  // bring back the old value with its own selection, so a caret at 1 stays at 1.
  expectEdits(f, {
                     {"groups as typed", caret("123,456"), caret("1234567"), caret("1,234,567")},
                     {"re-groups a typed digit", caret("1,234"), caret("1,2345"), caret("12,345")},
                     {"drops a third decimal", caret("12.34"), caret("12.345"), caret("12.34")},
                     {"a minus disappears", caret(""), caret("-"), caret("")},
                     {"minus anywhere disappears", caret("12"), caret("12-"), caret("12")},
                     {"pasted commas anywhere", caret(""), caret("1,2,3"), caret("123")},
                     {"letters keep the old value", caret("12", 1), caret("12a", 3), caret("12", 1)},
                     {"a second point keeps the old value", caret("1.2"), caret("1.2."), caret("1.2")},
                     {"removing the point", caret("1,234.56"), caret("1,23456", 5), caret("123,456")},
                     {"a lone point", caret(""), caret("."), caret(".")},
                     {"leading point", caret(""), caret(".5"), caret(".5")},
                     {"emptied field", caret("5"), caret(""), caret("")},
                     {"caret goes to the end", caret("1234"), caret("10234", 2), caret("10,234")},
                 });
}

TEST(ThousandsInputFormatter, NegativeAmountsWhereAllowed) {
  const ThousandsInputFormatter f(true);
  EXPECT_TRUE(f.allowNegative());
  // One minus is dropped unless it stands first, but two make the edit invalid. Decimals are cut
  // and not rounded: .567 becomes .56, where rounding would change a digit already typed.
  expectEdits(f, {
                     {"a lone minus stays", caret(""), caret("-"), caret("-")},
                     {"negative grouped", caret(""), caret("-1234"), caret("-1,234")},
                     {"a minus not first is dropped", caret("55"), caret("5-5"), caret("55")},
                     {"trailing minus dropped", caret("12"), caret("12-"), caret("12")},
                     {"two minus signs keep the old value", caret("-1"), caret("--1"), caret("-1")},
                     {"negative decimals cut", caret(""), caret("-1234.567"), caret("-1,234.56")},
                 });
}

TEST(CurrencyAmountFormatter, KeepsTheCaretBehindTheSameDigit) {
  const CurrencyAmountFormatter f;
  // The caret is placed by the characters before it, leaving out commas. In 9919 with the caret at
  // 3 there are three digits before it, and in 9,919 the third digit ends at 4. A refused edit
  // returns the old text with the caret at its end, unlike in ThousandsInputFormatter, and a third
  // decimal is refused here instead of cut.
  expectEdits(f, {
                     {"third decimal refused", caret("12.34", 5), caret("12.345", 6), caret("12.34")},
                     {"refusal puts caret at end of old", caret("1,234.5", 2), caret("1,2x34.5", 4), caret("1,234.5")},
                     {"delete digit before comma", caret("1,234", 1), caret(",234", 0), caret("234", 0)},
                     {"digit typed in front", caret("1,234", 0), caret("51,234", 1), caret("51,234", 1)},
                     {"digit typed in the middle", caret("999", 2), caret("9919", 3), caret("9,919", 4)},
                     {"comma vanishes", caret("1,000", 5), caret("1,00", 4), caret("100", 3)},
                     {"leading zeros are grouped", caret(""), caret("0001234"), caret("0,001,234")},
                     {"three digits not grouped", caret(""), caret("123"), caret("123")},
                     {"emptied", caret("5", 1), caret("", 0), caret("", 0)},
                     {"only commas left", caret("1", 1), caret(",", 1), caret("", 0)},
                     {"decimals stay", caret("1234", 4), caret("1234.5", 6), caret("1,234.5", 7)},
                     {"caret past the end is clamped", caret("12", 2), TextEditingValue{"1234", 9, 9}, caret("1,234")},
                     {"minus refused", caret("12", 2), caret("-12", 1), caret("12")},
                 });
}

TEST(PercentInputFormatter, LimitsDigitsAndMaximum) {
  // The arguments are the whole digits, the decimals and the inclusive maximum. A leading zero is
  // fine alone or before a point, but not before another digit, so 0.5 passes and 05 does not.
  const PercentInputFormatter f(2, 4, 25);
  const TextEditingValue old = caret("2", 0);
  const TextEditingValue refused = caret("2");  // old text, caret at its end
  // The old caret is at 0 and the typed one at 1, so an accepted edit must bring back the new
  // selection as it came. A refusal is told apart from simply returning the old value by its caret
  // at the end.
  auto accepts = [&](const char* t) { return EditCase{t, old, caret(t, 1), caret(t, 1)}; };
  auto refuses = [&](const char* t) { return EditCase{t, old, caret(t), refused}; };
  expectEdits(f, {accepts("25"), accepts("0.1234"), accepts("."), accepts("0"), accepts("0.5"), accepts("5."),
                  accepts(""), accepts("24.9999"), refuses("25.0001"), refuses("26"), refuses("123"), refuses("05"),
                  refuses("00.5"), refuses("0.12345"), refuses("1.2.3"), refuses("1a"), refuses("-1"), refuses("1,5")});

  // With the slider's 200 maximum, two whole digits still cap typing at 99.9999.
  const PercentInputFormatter wide(2, 4, 200);
  EXPECT_EQ(wide.formatEditUpdate(old, caret("99.9999")), caret("99.9999"));
  EXPECT_EQ(wide.formatEditUpdate(old, caret("100")), refused);
}

TEST(UpperCaseFormatter, CapitalisesWithCaretAtEnd) {
  const UpperCaseFormatter f;
  // The incoming selection is discarded: a caret at 0 and a selection from 0 to 2 both end as a
  // caret behind the last letter.
  expectEdits(f, {{"pasted group", caret(""), caret("ab3z", 0), caret("AB3Z")},
                  {"already upper", caret("A"), caret("AB"), caret("AB")},
                  {"selection collapses to end", caret(""), TextEditingValue{"xy", 0, 2}, caret("XY")}});
}

TEST(ControlCharFilters, DropControlCharactersKeepingTheSelection) {
  // Each end of the selection moves left by the number of removed characters before it: with a
  // leading tab gone, 1 to 3 becomes 0 to 2. In the delete row the letter after \x7f must not be a
  // hexadecimal digit, or the compiler would read it as part of the escape.
  expectEdits(kDenyControlChars, {{"tab", caret(""), caret("a\tb"), caret("ab")},
                                  {"carriage return and line feed", caret(""), caret("a\r\nb", 2), caret("ab", 1)},
                                  {"delete and NUL", caret(""), caret("x\x7fy"), caret("xy")},
                                  {"selection after removed char", caret(""), TextEditingValue{"\tabc", 1, 3},
                                   TextEditingValue{"abc", 0, 2}},
                                  {"printable untouched", caret(""), caret("Café #5", 3), caret("Café #5", 3)}});
  // Keeping the line feed while dropping the carriage return turns a pasted \r\n into a plain \n.
  expectEdits(kDenyControlCharsMultiline, {{"line feed kept", caret(""), caret("a\nb"), caret("a\nb")},
                                           {"carriage return dropped", caret(""), caret("a\r\nb"), caret("a\nb")},
                                           {"tab dropped", caret(""), caret("a\tb"), caret("ab")}});
  // NUL inside a QString.
  const TextEditingValue withNul{QStringLiteral("a") + QChar(0) + QStringLiteral("b"), 3, 3};
  // The caret helper takes a C string, which would end at the NUL, so the input is joined from
  // pieces. Its caret at 3 has one removed character before it and lands at 2, the end of "ab".
  EXPECT_EQ(kDenyControlChars.formatEditUpdate({}, withNul), caret("ab"));
}
