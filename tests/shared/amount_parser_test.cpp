/*
 * Pins down which texts count as an amount, through one table of accepted inputs and one of
 * refused ones. tryParseAmount answers with an empty optional on refusal, while parseAmount throws
 * FormatError.
 */
#include <gtest/gtest.h>

#include "qt_print.h"

#include <cmath>

#include "base/errors.h"
#include "shared/utils/amount_parser.h"

using namespace cw;

TEST(TryParseAmount, ReadsDecimalNumbers) {
  // Commas are dropped wherever they stand, without checking groups of three: "1,2,3" reads as 123
  // and ",,5," as 5. Outer whitespace is ignored, and a value too small for a double becomes 0.
  const std::pair<const char*, double> cases[] = {{"1,234.50", 1234.5},
                                                  {"  12  ", 12},
                                                  {".5", 0.5},
                                                  {"5.", 5},
                                                  {"-5", -5},
                                                  {"1e3", 1000},
                                                  {"+7", 7},
                                                  {"1,2,3", 123},
                                                  {"\t3.25\n", 3.25},
                                                  {"-.5", -0.5},
                                                  {"2E-2", 0.02},
                                                  {"1.5e+2", 150},
                                                  {"0", 0},
                                                  {"007", 7},
                                                  {",,5,", 5},
                                                  {"1e-400", 0},
                                                  {"123456789012345678901234567890", 1.2345678901234568e29}};
  for (const auto& [text, expected] : cases) {
    const auto v = tryParseAmount(QString::fromLatin1(text));
    // ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(v.has_value()) << text;
    EXPECT_DOUBLE_EQ(*v, expected) << text;
  }
  // Negative zero compares equal to zero, so only the sign bit shows that the minus was kept.
  EXPECT_TRUE(std::signbit(*tryParseAmount(u"-1e-400")));
}

TEST(TryParseAmount, RefusesEverythingElse) {
  // Overflow is refused although underflow is accepted. Inner spaces, hex, named values and digits
  // outside ASCII fail too, and a lone comma leaves nothing to read.
  const char* cases[] = {".",        "",     "   ",  "$12",   "1 234",  "12a",   "inf", "-inf", "nan", "NaN",
                         "Infinity", "0x1A", "0x10", "1e",    "1e+",    "e5",    "--5", "+-5",  "5-",  "1.2.3",
                         "1_000",    "١٢",   "½",    "1e400", "-1e400", "12 .5", "- 5", ",",    "+",   "."};
  for (const char* text : cases) {
    EXPECT_FALSE(tryParseAmount(QString::fromUtf8(text)).has_value()) << text;
  }
}

TEST(ParseAmount, ThrowsFormatErrorForTextThatIsNotANumber) {
  EXPECT_DOUBLE_EQ(parseAmount(u"1,000.25"), 1000.25);
  // Caught by hand since EXPECT_THROW checks the type but not kind().
  try {
    (void)parseAmount(u"$12");
    FAIL() << "no error";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.kind(), "FormatException");
  }
  EXPECT_THROW((void)parseAmount(u""), FormatError);
  EXPECT_THROW((void)parseAmount(u"nan"), FormatError);
}
