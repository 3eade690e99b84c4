// The card form's storage rules and the interest estimate, without a window.
#include <cmath>

#include "card_forms_fixture.h"
#include "core/utils/currency_formatter.h"
#include "features/credit_cards/card_form_logic.h"
#include "shared/utils/amount_parser.h"
#include "shared/utils/credit_card_validators.h"

namespace cw {
namespace {

using test::CardFormsTest;

// One row of the table below: what the form holds, then what must be stored, where none stands for
// an empty column. The name becomes part of the test's name, so it has to be unique and made of
// letters, digits or underscores.
struct MappingCase {
  const char* name;
  QString feeType;
  QString feeText;
  std::optional<int> feeMonth;
  std::optional<int> feeDay;
  QString autoPayType;
  QString autoPayText;
  // Expected stored values.
  std::optional<double> annualFee;
  std::optional<QString> storedFeeType;
  std::optional<qint64> storedFeeMonth;
  std::optional<qint64> storedFeeDay;
  std::optional<QString> storedAutoPay;
  std::optional<double> storedAutoPayAmount;
};

class CardSaveMapping : public ::testing::TestWithParam<MappingCase> {};

// The form can still hold text for a type that is no longer chosen, so the type, and not the text,
// decides what is stored.
TEST_P(CardSaveMapping, StoresOnlyWhatTheTypesCarry) {
  const MappingCase& c = GetParam();
  CardFormInput in;
  // Padded on purpose: each case also checks that the name is trimmed.
  in.name = QStringLiteral("  Travel Card  ");
  in.feeType = c.feeType;
  in.feeText = c.feeText;
  in.feeMonth = c.feeMonth;
  in.feeDay = c.feeDay;
  in.autoPayType = c.autoPayType;
  in.fixedAutoPayText = c.autoPayText;
  const NewCreditCard card = newCardFrom(in);
  EXPECT_EQ(card.name, QStringLiteral("Travel Card"));
  EXPECT_EQ(card.annualFee, c.annualFee);
  EXPECT_EQ(card.feeType, c.storedFeeType);
  EXPECT_EQ(card.feeMonth, c.storedFeeMonth);
  EXPECT_EQ(card.feeDay, c.storedFeeDay);
  EXPECT_EQ(card.autoPayType, c.storedAutoPay);
  EXPECT_EQ(card.autoPayAmount, c.storedAutoPayAmount);
}

// The monthly case gives month 6 and day 20 but keeps only the day, and drops the 40 because
// "minimum" needs no amount. The last two cases show that type and amount are stored separately:
// an annual fee with no amount keeps its type, and "fixed" with "abc" keeps its mode with no
// amount. Refusing such input is left to the checks tested further down.
INSTANTIATE_TEST_SUITE_P(
    Types, CardSaveMapping,
    ::testing::Values(
        MappingCase{"noFeeIgnoresTypedFee", "none", "95.00", 6, 15, "none", "", std::nullopt, std::nullopt,
                    std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        MappingCase{"monthlyFeeKeepsDayNotMonth", "monthly", "12.5", 6, 20, "minimum", "40", 12.5,
                    QStringLiteral("monthly"), std::nullopt, 20, QStringLiteral("minimum"), std::nullopt},
        MappingCase{"annualFeeKeepsMonthAndDay", "annual", "1,095.00", 3, 1, "full", "", 1095.0,
                    QStringLiteral("annual"), 3, 1, QStringLiteral("full"), std::nullopt},
        MappingCase{"emptyFeeAmountIsNone", "annual", "", std::nullopt, std::nullopt, "fixed", "250.00",
                    std::nullopt, QStringLiteral("annual"), std::nullopt, std::nullopt, QStringLiteral("fixed"),
                    250.0},
        MappingCase{"fixedWithUnreadableAmount", "none", "", std::nullopt, std::nullopt, "fixed", "abc",
                    std::nullopt, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("fixed"),
                    std::nullopt}),
    [](const auto& param) { return std::string(param.param.name); });

// Text that is blank, empty or unreadable ends up as no value, never as 0: " " for the last four
// digits, nothing for the alert, "nope" for the budget. The rate is divided by 100 on its way to
// storage.
TEST(CardSaveMappingValues, AprAsFractionAndEmptyAmountsAsNone) {
  CardFormInput in;
  in.name = QStringLiteral("Card");
  in.aprPercent = 24.99;
  in.lastFour = QStringLiteral(" ");
  in.creditLimitText = QStringLiteral("5,000.00");
  in.alertText = QString();
  in.budgetText = QStringLiteral("nope");
  in.statementDay = 25;
  const NewCreditCard card = newCardFrom(in);
  ASSERT_TRUE(card.apr);
  EXPECT_DOUBLE_EQ(*card.apr, 0.2499);
  EXPECT_EQ(card.creditLimit, 5000.0);
  EXPECT_EQ(card.spendingAlertLimit, std::nullopt);
  EXPECT_EQ(card.monthlyBudget, std::nullopt);
  EXPECT_EQ(card.lastFour, std::nullopt);
  EXPECT_EQ(card.statementDay, 25);
  // Not set above, so this is the default of three days.
  EXPECT_EQ(card.reminderDaysBefore, 3);

  // An edit always writes budget and statement day, also when empty, and
  // leaves the issuer text as stored.
  in.budgetText.clear();
  // Clearing the same input leaves an update with two different kinds of nothing: a present field
  // whose value is none empties its column, while a field that isn't present leaves the column
  // alone.
  in.statementDay.reset();
  const CreditCardUpdate update = cardUpdateFrom(QStringLiteral("id-1"), in);
  EXPECT_TRUE(update.monthlyBudget.present());
  EXPECT_EQ(update.monthlyBudget.value(), std::nullopt);
  EXPECT_TRUE(update.statementDay.present());
  EXPECT_EQ(update.statementDay.value(), std::nullopt);
  EXPECT_FALSE(update.issuer.present());
}

// The stored "none" counts as no auto-pay, and a reminder of 3 days counts as untouched because
// that is the default. Any one difference is enough: 5 days opens the section with no fee and no
// auto-pay.
TEST(CardFormOpening, AdvancedOptionsOpenOnlyForACardWithSomethingInThem) {
  struct Case {
    std::optional<double> fee;
    std::optional<QString> autoPay;
    qint64 reminder;
    bool open;
  };
  for (const Case& c : {Case{std::nullopt, std::nullopt, 3, false}, Case{std::nullopt, QStringLiteral("none"), 3, false},
                        Case{95.0, std::nullopt, 3, true}, Case{std::nullopt, QStringLiteral("full"), 3, true},
                        Case{std::nullopt, std::nullopt, 5, true}}) {
    CreditCardWithStats card;
    card.annualFee = c.fee;
    card.autoPayType = c.autoPay;
    card.autoPayDaysBefore = c.reminder;
    EXPECT_EQ(advancedStartsOpen(card), c.open) << c.reminder;
  }
}

// Without the fallback to "annual" the fee would be opened as type "none", and saving would then
// drop it, as the mapping test above shows for a typed fee with no fee type.
TEST(CardFormOpening, ASavedFeeWithoutTypeOpensAsAnnual) {
  CreditCardWithStats card;
  card.name = QStringLiteral("Old");
  card.annualFee = 95;
  card.apr = 0.2499;
  card.creditLimit = 12000;
  const CardFormInput in = cardFormInputFrom(card);
  EXPECT_EQ(in.feeType, QStringLiteral("annual"));
  EXPECT_EQ(in.feeText, QStringLiteral("95.00"));
  EXPECT_EQ(in.creditLimitText, QStringLiteral("12,000.00"));
  ASSERT_TRUE(in.aprPercent);
  // Going from a fraction to a percentage may leave a rounding error in the double, so an exact
  // match isn't asked for.
  EXPECT_NEAR(*in.aprPercent, 24.99, 1e-9);
  EXPECT_EQ(in.autoPayType, QStringLiteral("none"));

  // The other way round: a type with no amount behind it opens as no fee.
  card.annualFee.reset();
  card.feeType = QStringLiteral("monthly");
  EXPECT_EQ(cardFormInputFrom(card).feeType, QStringLiteral("none"));
}

// The month's rate on whatever is still owed, month after month: worked out
// here by applying it month by month.
double owedAfter(double balance, double aprPercent, int months) {
  // Negative months take the interest back out: 1,000 at 12 % over -2 months is 1,000 / 1.01 /
  // 1.01, about 980.30, an interest of about -19.70. Zero months return the balance unchanged.
  const double r = aprPercent / 100 / 12;
  double b = balance;
  for (int i = 0; i < std::abs(months); ++i) b = months > 0 ? b * (1 + r) : b / (1 + r);
  return b;
}

// A missing result and an interest of zero are different answers: 0 % gives 0.0, while a part
// month, an empty field or a rate typed with its percent sign gives none.
TEST(InterestEstimate, MonthlyCompoundingOrNothing) {
  struct Case {
    const char* balance;
    const char* apr;
    const char* months;
    std::optional<double> interest;
  } cases[] = {
      {"1,000", "24", "12", owedAfter(1000, 24, 12) - 1000},    // the ordinary case
      {"1000", "0", "12", 0.0},                                  // 0 %
      {"1000", "24", "1", 20.0},                                 // one month
      {"1000", "24", "360", owedAfter(1000, 24, 360) - 1000},   // 30 years
      {"1000", "24", "600", owedAfter(1000, 24, 600) - 1000},   // 50 years
      {"2,500", "24.99", "12", owedAfter(2500, 24.99, 12) - 2500},
      {"5000", "18", "60", owedAfter(5000, 18, 60) - 5000},
      {"-500", "12", "2", owedAfter(-500, 12, 2) + 500},         // a negative balance, a negative interest
      {"1000", "12", "-2", owedAfter(1000, 12, -2) - 1000},      // negative months, likewise
      {"1000", "24", "1.5", std::nullopt},
      {"1000", "24", "", std::nullopt},
      {"", "24", "12", std::nullopt},
      {"1000", "24%", "12", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto e = estimateInterest(QString::fromLatin1(c.balance), QString::fromLatin1(c.apr),
                                    QString::fromLatin1(c.months));
    // Stops the test on a mismatch, because the lines below read both optionals without asking
    // again.
    ASSERT_EQ(e.has_value(), c.interest.has_value()) << c.balance << " " << c.apr << " " << c.months;
    if (!e) continue;
    // The tolerance grows with the figure. Over 600 months at 24 % the interest on 1,000 passes
    // 100 million, where a fixed 1e-6 is finer than a double can be trusted to; the floor of 1.0
    // keeps the 0 % case from asking for an exact match.
    EXPECT_NEAR(e->interest, *c.interest, 1e-6 * std::max(1.0, std::fabs(*c.interest)))
        << c.balance << " " << c.apr << " " << c.months;
    // The total is checked against the returned interest, so the two figures on the screen always
    // add up.
    EXPECT_NEAR(e->total, tryParseAmount(QString::fromLatin1(c.balance)).value() + e->interest, 1e-9);
  }
  // The figures: simple interest made these 240.00 and 4,500.00.
  EXPECT_EQ(formatCurrency(estimateInterest("1000", "24", "12")->interest), "$268.24");
  // 5,000 × 1.015^60 is 12,216.10, of which 5,000 is the balance.
  EXPECT_EQ(formatCurrency(estimateInterest("5000", "18", "60")->interest), "$7,216.10");
  EXPECT_EQ(aprPercentText(0.2499), QStringLiteral("24.99"));
  EXPECT_EQ(aprPercentText(0.2), QStringLiteral("20.00"));
}

// The last four digits may be left out, but once begun they must be complete. A fixed auto-pay
// amount may not be left out and must be above zero.
TEST(CardValidators, LastFourAndFixedAutoPay) {
  for (auto [text, refused] : {std::pair{"", false}, std::pair{"1", true}, std::pair{"123", true},
                               std::pair{"1234", false}})
    EXPECT_EQ(validateCardLastFour(QString::fromLatin1(text)).has_value(), refused) << text;
  CardFormInput in;
  in.autoPayType = QStringLiteral("fixed");
  for (auto [text, refused] : {std::pair{"", true}, std::pair{"0", true}, std::pair{"-5", true},
                               std::pair{"25", false}}) {
    in.fixedAutoPayText = QString::fromLatin1(text);
    EXPECT_EQ(fixedAutoPayRefusal(in).has_value(), refused) << text;
  }
  // In any other mode the amount isn't used, so an empty one is no reason to refuse.
  in.autoPayType = QStringLiteral("full");
  in.fixedAutoPayText.clear();
  EXPECT_FALSE(fixedAutoPayRefusal(in));
}

class CardWrites : public CardFormsTest {};

// A typed issuer name is compared without regard to case, so "first national bank" links to the
// institution that exists instead of adding a second one. With no name typed the card stays with
// the local bank entry.
TEST_F(CardWrites, LocalBankWithTypedNameMatchesOrAddsAnInstitution) {
  const QString existing =
      institutionsDao(db()).insertInstitutionIfAbsent(QStringLiteral("First National Bank"), QStringLiteral("#123456"));
  struct Case {
    QString typed;
    std::optional<QString> expected;  // none: a new institution
  };
  for (const Case& c : {Case{QStringLiteral("first national bank"), existing}, Case{QString(), QStringLiteral("inst-local-bank")},
                        Case{QStringLiteral("Bilt"), std::nullopt}}) {
    CardFormInput in;
    in.name = QStringLiteral("Card ") + c.typed;
    in.institutionId = QStringLiteral("inst-local-bank");
    in.customIssuer = c.typed;
    const QString id = insertCardWithRates(db(), in, {});
    const QString linked = row(QStringLiteral("SELECT institution_id FROM credit_cards WHERE id = ?"), {id})
                               .at(0)
                               .toText();
    // The id of a new institution can't be known beforehand, so that case follows the card's link
    // and checks the name and the default colour found there.
    if (c.expected) {
      EXPECT_EQ(linked, *c.expected) << c.typed.toStdString();
    } else {
      const QueryRow inst = row(QStringLiteral("SELECT name, primary_color FROM financial_institutions WHERE id = ?"), {linked});
      EXPECT_EQ(inst.at(0).toText(), QStringLiteral("Bilt"));
      EXPECT_EQ(inst.at(1).toText(), QStringLiteral("#607D8B"));
    }
  }
}

// Institution, card and rates must be stored together or not at all. The bank name is new, so a
// failed attempt that wasn't undone would leave a trace in either of the two tables counted below.
TEST_F(CardWrites, PendingRatesFollowTheCardAndAFailureLeavesNothing) {
  CardFormInput in;
  in.name = QStringLiteral("Rewards Card");
  in.institutionId = QStringLiteral("inst-local-bank");
  in.customIssuer = QStringLiteral("Brand New Bank");
  const std::vector<PendingRewardRate> rates{{"category", 3, "Dining", "percent", QStringLiteral("Restaurants only")},
                                             {"site", 5, "Amazon", "points", std::nullopt}};
  failWritesOf(QStringLiteral("cc_reward_rates"));
  EXPECT_ANY_THROW(insertCardWithRates(db(), in, rates));
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM credit_cards")), 0);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM financial_institutions WHERE name = 'Brand New Bank'")), 0);

  healWritesOf(QStringLiteral("cc_reward_rates"));
  // The same input works unchanged once the table accepts writes, and leaves one card, not two.
  const QString id = insertCardWithRates(db(), in, rates);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM credit_cards")), 1);
  // Sorted by percentage so that the order is certain: Dining at 3 comes first, Amazon at 5
  // second.
  const auto stored = db().customSelect(
      QStringLiteral("SELECT reward_type, site_name, category_id, reward_unit, notes, reward_percent FROM cc_reward_rates "
                     "WHERE card_id = ? ORDER BY reward_percent"),
      {id});
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].at(0).toText(), QStringLiteral("category"));
  // A category rate keeps its label in site_name as well, with category_id empty; only reward_type
  // tells it from a site rate.
  EXPECT_EQ(stored[0].at(1).toText(), QStringLiteral("Dining"));
  EXPECT_TRUE(stored[0].at(2).isNull());
  EXPECT_EQ(stored[0].at(4).toText(), QStringLiteral("Restaurants only"));
  EXPECT_EQ(stored[1].at(0).toText(), QStringLiteral("site"));
  EXPECT_EQ(stored[1].at(1).toText(), QStringLiteral("Amazon"));
  EXPECT_EQ(stored[1].at(3).toText(), QStringLiteral("points"));
}

}  // namespace
}  // namespace cw
