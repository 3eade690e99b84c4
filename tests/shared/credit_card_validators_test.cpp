/*
 * Runs the credit card form's text checks and display helpers over tables of inputs and expected
 * results. A validator takes the raw field text and returns either nothing, meaning the text is
 * acceptable, or the message to show. Validators of one field go through a shared table helper by
 * function pointer, while the spending alert, which needs the limit as well, has its own loop. The
 * last test covers the badge colours, where the order in which the bands are tried decides the
 * result.
 */
#include <gtest/gtest.h>

#include "qt_print.h"

#include "shared/utils/credit_card_validators.h"
#include "shared/utils/credit_util_colors.h"

using namespace cw;

namespace {

struct ValidatorCase {
  QString text;
  std::optional<QString> message;
};

using Validator = std::optional<QString> (*)(const QString&);

// EXPECT_EQ does not stop the loop, so one run reports each failing row. The text is printed in
// quotes because several rows differ only in blanks.
void expectMessages(Validator validate, const char* name, std::initializer_list<ValidatorCase> cases) {
  for (const auto& c : cases) EXPECT_EQ(validate(c.text), c.message) << name << " \"" << c.text.toStdString() << '"';
}

const std::optional<QString> ok = std::nullopt;

}  // namespace

// The name is required, while the other three fields may stay blank. Its length counts after
// trimming: 128 characters with two spaces on each side are 132 in all and still pass.
TEST(CreditCardValidators, Messages) {
  const QString nameMsg = QStringLiteral("Enter a card name");
  const QString longMsg = QStringLiteral("Name too long (max 128 characters)");
  expectMessages(validateCardName, "name",
                 {{QString(), nameMsg},
                  {"   ", nameMsg},
                  {"Sapphire", ok},
                  {QString(128, u'x'), ok},
                  {"  " + QString(128, u'x') + "  ", ok},
                  {QString(129, u'x'), longMsg}});

  // Both ends of the range, 0 and 200, are valid. A percent sign is refused, not stripped.
  const QString aprMsg = QStringLiteral("Enter a valid APR (e.g. 24.99)");
  expectMessages(validateApr, "apr",
                 {{"", ok},
                  {" ", ok},
                  {"24.99", ok},
                  {"0", ok},
                  {"200", ok},
                  {"200.01", aprMsg},
                  {"-1", aprMsg},
                  {"abc", aprMsg},
                  {"24.99%", aprMsg}});

  const QString feeMsg = QStringLiteral("Enter a valid amount");
  expectMessages(validateFee, "fee", {{"", ok}, {"0", ok}, {"1,295", ok}, {"-0.01", feeMsg}, {"$95", feeMsg}});

  // A comma is not dropped here as it is for the fee: "1,4" must not turn into 14, which would be
  // in range.
  const QString daysMsg = QStringLiteral("Enter a number 1-14");
  expectMessages(validateReminderDays, "reminder",
                 {{"", ok},
                  {"1", ok},
                  {"14", ok},
                  {" 7 ", ok},
                  {"15", daysMsg},
                  {"0", daysMsg},
                  {"3.5", daysMsg},
                  {"x", daysMsg},
                  {"-3", daysMsg},
                  {"1,4", daysMsg}});
}

TEST(CreditCardValidators, SpendingAlertAgainstTheLimit) {
  const QString amountMsg = QStringLiteral("Enter a valid amount greater than $0");
  const QString limitMsg = QStringLiteral("Must be less than your credit limit");
  // The two texts are compared as numbers and the alert must be strictly lower: 4,999.99 passes
  // against 5,000 but 5,000 does not. A blank or unreadable limit switches off the comparison, yet
  // the alert itself must still be above zero, as -5 with no limit shows.
  const std::tuple<const char*, const char*, std::optional<QString>> cases[] = {
      {"", "5,000", ok},         {"5,000", "5,000", limitMsg}, {"5,001", "5000", limitMsg}, {"4,999.99", "5,000", ok},
      {"5000", "", ok},          {"5000", "none", ok},         {"0", "5000", amountMsg},    {"-5", "", amountMsg},
      {"abc", "5000", amountMsg}};
  for (const auto& [alert, limit, message] : cases) {
    EXPECT_EQ(validateSpendingAlert(QString::fromLatin1(alert), QString::fromLatin1(limit)), message)
        << alert << " / " << limit;
  }
}

TEST(CreditCardValidators, FeeHelperAndNetworkLabels) {
  EXPECT_EQ(feeHelperText("4.5", "monthly"), "= $54.00/yr");
  EXPECT_EQ(feeHelperText("1,000", "monthly"), "= $12000.00/yr");  // no grouping
  // Rounding comes after the multiplication: 0.125 x 12 = 1.50, whereas a fee rounded to 0.13
  // first would give 1.56.
  EXPECT_EQ(feeHelperText("0.125", "monthly"), "= $1.50/yr");
  EXPECT_EQ(feeHelperText("4.5", "annual"), std::nullopt);
  EXPECT_EQ(feeHelperText("0", "monthly"), std::nullopt);
  EXPECT_EQ(feeHelperText("abc", "monthly"), std::nullopt);
  EXPECT_EQ(feeHelperText("-3", "monthly"), std::nullopt);

  // Keys match by exact case, so "Visa" is as unknown as "jcb", and an unknown key gives an empty
  // label.
  const std::pair<const char*, const char*> labels[] = {{"visa", "Visa"},   {"mastercard", "Mastercard"},
                                                        {"amex", "Amex"},   {"discover", "Discover"},
                                                        {"other", "Other"}, {"Visa", ""},
                                                        {"jcb", ""},        {"", ""}};
  for (const auto& [network, label] : labels) EXPECT_EQ(networkLabel(network), label) << network;
}

TEST(UtilBadgeColors, FirstMatchingBand) {
  const UtilBadgeTheme containers{0xFFB00020, 0xFFFFFFFF, 0xFFFFDAD6, 0xFF410002};
  // Without the optional pair the error band falls back on the theme's first two colours.
  const UtilBadgeTheme plain{0xFFB00020, 0xFFFFFFFF, std::nullopt, std::nullopt};
  const BadgeColors errorPair{0xFFFFDAD6, 0xFF410002};
  const BadgeColors plainError{0xFFB00020, 0xFFFFFFFF};
  const BadgeColors amber{0xFFFFF8E1, 0xFF6D4C00};
  const BadgeColors neutral{0xDE000000, 0xFFFFFFFF};

  // Utilisation is tested before the warn flag. From 0.70 up the error pair wins even with warn
  // set, 0.30 up to 0.70 is amber, and below that or with no utilisation the flag chooses between
  // amber and neutral.
  const std::tuple<std::optional<double>, bool, BadgeColors> cases[] = {
      {0.70, false, errorPair},       {1.0, false, errorPair}, {0.70, true, errorPair},     {0.30, false, amber},
      {0.6999, false, amber},         {0.2999, true, amber},   {std::nullopt, true, amber}, {0.2999, false, neutral},
      {std::nullopt, false, neutral}, {0.0, false, neutral}};
  for (const auto& [util, warn, expected] : cases) {
    const BadgeColors got = utilBadgeColors(containers, util, warn);
    // The -1 in the failure text marks a missing utilisation, which a 0 would confuse with the
    // real 0.0 row.
    EXPECT_EQ(got.background, expected.background) << util.value_or(-1) << " warn " << warn;
    EXPECT_EQ(got.foreground, expected.foreground) << util.value_or(-1) << " warn " << warn;
  }
  EXPECT_EQ(utilBadgeColors(plain, 0.9, false), plainError);
}
