/*
 * Checks the shared investment style helpers with two tables of inputs: the name and colour given
 * for an account type, and the text of a signed percentage.
 */
#include <gtest/gtest.h>

#include "shared/widgets/investment_style.h"

namespace cw::test {
namespace {

TEST(InvestmentStyle, TypeNamesAndColours) {
  struct Case {
    // An absent type is named "Investment", while an unknown one such as "margin" comes back as
    // its own text; both take the colour of "other".
    std::optional<QString> type;
    QString name;
    QRgb color;
  } cases[] = {
      {QString("401k"), "401(k)", 0xFF13715A},
      {QString("roth_ira"), "Roth IRA", 0xFF7B3FB5},
      {QString("traditional_ira"), "Traditional IRA", 0xFF3949AB},
      {QString("brokerage"), "Brokerage", 0xFF1D6FD1},
      {QString("hsa"), "HSA", 0xFF00897B},
      {QString("crypto"), "Crypto", 0xFFEF8A00},
      {QString("other"), "Other", 0xFF5F6673},
      {std::nullopt, "Investment", 0xFF5F6673},
      {QString("margin"), "margin", 0xFF5F6673},
      {QString(""), "", 0xFF5F6673},
  };
  for (const Case& c : cases) {
    const QString label = c.type.value_or("(none)");
    EXPECT_EQ(investmentTypeName(c.type), c.name) << label.toStdString();
    EXPECT_EQ(investmentTypeColor(c.type).rgba(), c.color) << label.toStdString();
  }
}

// The sign follows the value before rounding, so -0.04 reads "-0.0%", yet negative zero itself
// reads "+0.0%".
TEST(InvestmentStyle, SignedPercent) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {5, "+5.0%"},   {-12.34, "-12.3%"}, {0, "+0.0%"},     {-0.0, "+0.0%"},
      {-0.04, "-0.0%"}, {0.05, "+0.1%"},  {123.456, "+123.5%"},
  };
  for (const Case& c : cases) EXPECT_EQ(signedPct(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace cw::test
