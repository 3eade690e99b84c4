/*
 * Pins down how amounts, counts and fixed-decimal numbers become text. Rounding works on the exact
 * binary value of the double and sends exact halves away from zero; sign, dollar sign, commas and
 * short units are laid around the rounded digits. Tables fix the chosen edge cases, and a
 * randomised test compares the rounding with printf, allowing for the one point where the two
 * differ. The final test checks that text for amount fields follows the same rounding and grouping
 * without a dollar sign.
 */
#include <gtest/gtest.h>

#include "qt_print.h"

#include <cmath>
#include <cstdio>
#include <random>

#include "core/utils/currency_formatter.h"
#include "shared/utils/thousands_input_formatter.h"

using namespace cw;

namespace {

struct MoneyCase {
  double value;
  const char* expected;
};

// GoogleTest finds this through the namespace of MoneyCase, so it has to stay beside the struct.
// Without it a failing parameter would be listed as raw bytes.
void PrintTo(const MoneyCase& c, std::ostream* os) { *os << c.value << " -> " << c.expected; }

}  // namespace

class FormatCurrencyTest : public testing::TestWithParam<MoneyCase> {};
TEST_P(FormatCurrencyTest, WritesFullMoneyForm) {
  EXPECT_EQ(formatCurrency(GetParam().value), QString::fromUtf8(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, FormatCurrencyTest,
                         testing::Values(MoneyCase{0, "$0.00"}, MoneyCase{-0.0, "$0.00"}, MoneyCase{-0.004, "-$0.00"},
                                         MoneyCase{1234.5, "$1,234.50"}, MoneyCase{-1234567.891, "-$1,234,567.89"},
                                         MoneyCase{100, "$100.00"}, MoneyCase{0.125, "$0.13"},
                                         MoneyCase{0.005, "$0.01"}, MoneyCase{1.005, "$1.00"},
                                         MoneyCase{2.675, "$2.67"}, MoneyCase{999.995, "$1,000.00"},
                                         MoneyCase{-0.125, "-$0.13"}, MoneyCase{123456.0, "$123,456.00"},
                                         MoneyCase{1e15, "$1,000,000,000,000,000.00"}));

class FormatCurrencyCompactTest : public testing::TestWithParam<MoneyCase> {};
TEST_P(FormatCurrencyCompactTest, WritesShortMoneyForm) {
  EXPECT_EQ(formatCurrencyCompact(GetParam().value), QString::fromUtf8(GetParam().expected));
}
// The form is chosen from the unrounded value. 9999.996 is below 10,000, so it stays in full form
// and shows $10,000.00; 999,950 is below a million, so it shows $1000.0k and not $1.0M.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatCurrencyCompactTest,
    testing::Values(MoneyCase{0, "$0"}, MoneyCase{-0.0, "$0"}, MoneyCase{9999.99, "$9,999.99"},
                    MoneyCase{9999.996, "$10,000.00"}, MoneyCase{10000, "$10.0k"}, MoneyCase{-12500, "-$12.5k"},
                    MoneyCase{999950, "$1000.0k"}, MoneyCase{999999, "$1000.0k"}, MoneyCase{1000000, "$1.0M"},
                    MoneyCase{12345678, "$12.3M"}, MoneyCase{-2500000, "-$2.5M"}, MoneyCase{0.5, "$0.50"},
                    MoneyCase{-0.004, "-$0.00"},
                    // An exact half of the one-decimal unit goes up: 10,250 / 1,000 = 10.25 exactly.
                    MoneyCase{10250, "$10.3k"}, MoneyCase{10050, "$10.1k"}));

TEST(FormatCount, GroupsThousands) {
  // The minus must not count as a digit when grouping, or -123 would come out as "-,123".
  const std::pair<qint64, const char*> cases[] = {
      {0, "0"},          {999, "999"},  {1000, "1,000"}, {1234567, "1,234,567"}, {100000, "100,000"},
      {-1234, "-1,234"}, {-123, "-123"}};
  for (const auto& [n, expected] : cases) EXPECT_EQ(formatCount(n), QString::fromLatin1(expected)) << n;
}

TEST(FormatWithCommas, GroupsOnlyTheIntegerPart) {
  // The work is done on the characters, not on a parsed number, so leading zeros survive and are
  // grouped, and text with a second point passes through.
  const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                       {"1", "1"},
                                                       {"123", "123"},
                                                       {"1234", "1,234"},
                                                       {"1234.5678", "1,234.5678"},
                                                       {".5", ".5"},
                                                       {"0001234", "0,001,234"},
                                                       {"12.3.4", "12.3.4"}};
  for (const auto& [in, expected] : cases) EXPECT_EQ(formatWithCommas(QString::fromLatin1(in)), expected) << in;
}

// Serves both the magnitude table, whose expected text has no sign, and the amount field table,
// whose text has one.
struct FixedCase {
  double value;
  int decimals;
  const char* expected;
};

TEST(FormatFixedMagnitude, RoundsTheExactValueWithHalvesAwayFromZero) {
  // The sign is dropped, so -2.5 gives "3". 1e20 is too large for a 64-bit integer and 5e-324 is
  // the smallest positive double, so neither may be lost on the way. At four decimals 1.00005 is
  // stored above the half and 2.00005 below it, hence the different last digits.
  const FixedCase cases[] = {{0.125, 2, "0.13"},     {0.005, 2, "0.01"},      {1.005, 2, "1.00"},
                             {2.675, 2, "2.67"},     {999.995, 2, "1000.00"}, {9.995, 2, "9.99"},
                             {0.5, 0, "1"},          {1.5, 0, "2"},           {2.5, 0, "3"},
                             {1234.5, 0, "1235"},    {0.25, 1, "0.3"},        {0.15, 1, "0.1"},
                             {0.05, 1, "0.1"},       {-2.5, 0, "3"},          {0, 2, "0.00"},
                             {5e-324, 2, "0.00"},    {99.5, 0, "100"},        {1e20, 2, "100000000000000000000.00"},
                             {0.045, 2, "0.04"},     {1.0, 4, "1.0000"},      {1.00005, 4, "1.0001"},
                             {2.00005, 4, "2.0000"}, {0.3, -1, "0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(formatFixedMagnitude(c.value, c.decimals), QString::fromLatin1(c.expected))
        << c.value << " with " << c.decimals;
  }
  EXPECT_EQ(formatFixedMagnitude(std::nan(""), 2), "NaN");
  EXPECT_EQ(formatFixedMagnitude(INFINITY, 2), "Infinity");
}

// printf rounds the exact binary value too, but sends exact halves to the even
// neighbour. The doubles lying exactly on a half of the last kept place are the
// odd multiples of 1/2, 1/4 and 1/8 for 0, 1 and 2 decimals: those must go up,
// every other value must agree with printf.
TEST(FormatFixedMagnitude, AgreesWithPrintfExceptThatExactHalvesGoUp) {
  // The fixed seed makes a failure repeatable with the same standard library; the distributions
  // may give other values with another one.
  std::mt19937_64 rng(20250105);
  std::uniform_real_distribution<double> wide(0, 2'000'000);
  std::uniform_int_distribution<long long> eighths(0, 80'000'000);
  for (int decimals = 0; decimals <= 2; ++decimals) {
    // Multiplying by a power of two is exact, so the test for halves has no rounding error of its
    // own. With two decimals, 0.125 x 8 = 1 is odd and therefore a half, while 0.25 x 8 = 2 is
    // even and is not.
    const double halfUnitScale = std::ldexp(1.0, decimals + 1);  // 2, 4, 8
    for (int i = 0; i < 20000; ++i) {
      // Half the samples are multiples of 1/8, where every exact half lies.
      const double v = i % 2 == 0 ? wide(rng) : static_cast<double>(eighths(rng)) / 8;
      const double scaled = v * halfUnitScale;
      const bool exactHalf = std::floor(scaled) == scaled && std::fmod(scaled, 2) == 1;
      char buf[64];
      if (exactHalf) {
        // Exact: v = k + 0.5 units; the next unit up.
        const double up = v + 0.5 * std::pow(10, -decimals);
        // The sum may miss the next unit by a few last bits, which printing at this precision
        // removes: 0.125 + 0.005 prints as 0.13.
        std::snprintf(buf, sizeof buf, "%.*f", decimals, up);
      } else {
        std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
      }
      // Stops at the first mismatch, since a broken rule could otherwise report up to 60,000
      // samples.
      ASSERT_EQ(formatFixedMagnitude(v, decimals), QString::fromLatin1(buf))
          << "value " << v << " decimals " << decimals << (exactHalf ? " (exact half)" : "");
    }
  }
}

TEST(ThousandsInputFormatterFormat, FillsAmountFields) {
  // Grouping has to follow rounding: 999.995 has three whole digits, but its rounded form 1000.00
  // needs a comma.
  const FixedCase cases[] = {
      {1234.5, 2, "1,234.50"}, {1234.5, 0, "1,235"}, {-123.45, 2, "-123.45"},  {-1234.5, 2, "-1,234.50"},
      {0, 2, "0.00"},          {-0.0, 2, "0.00"},    {999.995, 2, "1,000.00"}, {1000000, 0, "1,000,000"},
      {2.675, 2, "2.67"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ThousandsInputFormatter::format(c.value, c.decimals), QString::fromLatin1(c.expected)) << c.value;
  }
  EXPECT_EQ(ThousandsInputFormatter::format(12), "12.00");  // two decimals by default
}
