// The values the payment screens show: titles, amounts, the category
// summary, the chevron rule and the reward texts.
#include "../daos_accounts/dao_fixture.h"
#include "features/ai/data/auto_categorize_service.h"
#include "features/expenses/payment_batch_logic.h"
#include "support/new_york_time.h"

using namespace cw;
using namespace cw::test;

namespace {

// The id doubles as the merchant name, so a row stays recognisable by one letter. Without a
// category argument categoryName stays empty, and the summary test relies on that to get charges
// that count as uncategorized.
CcChargeRow charge(const QString& id, double amount, std::optional<QString> category = std::nullopt) {
  CcChargeRow c;
  c.id = id;
  c.merchant = id;
  c.amount = amount;
  c.categoryName = std::move(category);
  return c;
}

// The name is tried in the three forms that count as blank: untouched, a null string and spaces.
// Each has to fall back to the same date and amount, so a stored name of spaces cannot leave a
// screen with an invisible title.
TEST(PaymentTitles, NameWhenNotBlankElseDateAndAmount) {
  CcPayment p;
  p.amount = 1234.56;
  p.paymentDate = localMs(2025, 3, 4, 9);
  const QString byDate = QStringLiteral("Mar 4, 2025 \u00B7 $1,234.56");
  EXPECT_EQ(paymentTitle(p), byDate);
  p.name = QString();
  EXPECT_EQ(paymentTitle(p), byDate);
  p.name = QStringLiteral("   ");
  EXPECT_EQ(paymentTitle(p), byDate);
  p.name = QStringLiteral("Disney Trip Payoff");
  EXPECT_EQ(paymentTitle(p), QStringLiteral("Disney Trip Payoff"));
  // batchTitle takes a time and an amount but no name, so it gives the fallback form directly. The
  // amount keeps two decimals even when whole: 400 becomes $400.00.
  EXPECT_EQ(batchTitle(localMs(2024, 6, 12, 9), 400), QStringLiteral("Jun 12, 2024 \u00B7 $400.00"));
}

TEST(PaymentAmounts, CreditIsPlusAbsoluteInGreen) {
  // A credit is stored as a negative charge. The text drops the minus and puts a plus in front, so
  // -12.0 reads +$12.00, and the credit flag is set along with it. Zero is the boundary: it is no
  // credit and gets no plus.
  EXPECT_EQ(chargeAmountText(-12.0).text, QStringLiteral("+$12.00"));
  EXPECT_TRUE(chargeAmountText(-12.0).credit);
  EXPECT_EQ(chargeAmountText(0.0).text, QStringLiteral("$0.00"));
  EXPECT_FALSE(chargeAmountText(0.0).credit);
  EXPECT_EQ(chargeAmountText(8.5).text, QStringLiteral("$8.50"));
}

TEST(PaymentSummary, GroupsByNameLargestFirstWithUncategorizedAmongThem) {
  // Two of these rows have no category, and one of them is a credit of 5, so the summary must both
  // gather nameless charges under one heading and let a negative amount lower that heading's sum.
  const std::vector<CcChargeRow> charges = {
      charge("a", 10, QStringLiteral("Food")), charge("b", 30),  charge("c", 25, QStringLiteral("Travel")),
      charge("d", 15, QStringLiteral("Food")), charge("e", -5),  charge("f", 1, QStringLiteral("Fees")),
  };
  // Three groups tie at 25: Food is 10 + 15, Uncategorized is 30 - 5 and Travel is a single 25.
  // They stay in the order of charges a, b and c, so a sort that does not preserve the order of
  // equal sums would break this list. Fees with 1 comes last.
  const std::vector<BatchCategoryTotal> expected = {
      {QStringLiteral("Food"), 25}, {QStringLiteral("Uncategorized"), 25}, {QStringLiteral("Travel"), 25},
      {QStringLiteral("Fees"), 1}};
  const std::vector<BatchCategoryTotal> got = spendingByCategory(charges);
  ASSERT_EQ(got.size(), 4u);
  // Equal sums keep first-seen order; the rest sort by sum.
  EXPECT_EQ(got, expected);
  // The credit is subtracted here too: 10 + 30 + 25 + 15 - 5 + 1 = 76.
  EXPECT_DOUBLE_EQ(chargesTotal(charges), 76);
  EXPECT_TRUE(spendingByCategory({}).empty());
}

TEST(PaymentRows, ChevronOnlyWithSomethingMoreToShow) {
  struct Case {
    const char* what;
    std::function<void(CcChargeRow&)> set;
    bool chevron;
  };
  // Each case sets at most one field, so a failure points at the field that the rule misjudged.
  // Empty notes count as nothing to show, but an own percent of 0.0 does count: the rule has to
  // ask whether a percent is present, not whether it differs from zero.
  const std::vector<Case> cases = {
      {"nothing", [](CcChargeRow&) {}, false},
      {"empty notes", [](CcChargeRow& c) { c.notes = QString(); }, false},
      {"notes", [](CcChargeRow& c) { c.notes = QStringLiteral("gift"); }, true},
      {"subscription", [](CcChargeRow& c) { c.subscriptionFlag = QStringLiteral("monthly"); }, true},
      {"category", [](CcChargeRow& c) { c.categoryName = QStringLiteral("Food"); }, true},
      {"card rate only", [](CcChargeRow& c) { c.rewardPercent = 1.5; }, true},
      {"own percent only", [](CcChargeRow& c) { c.manualRewardPercent = 0.0; }, true},
  };
  // A fresh charge is built for each case, so a field set by one case cannot open the chevron in
  // the next.
  for (const Case& k : cases) {
    CcChargeRow c = charge("x", 20);
    k.set(c);
    EXPECT_EQ(chargeHasMore(c), k.chevron) << k.what;
  }
}

TEST(PaymentRewards, LineFieldAndParsing) {
  // The reward is the amount times the percent: 1.5% of 100 is $1.50. The third argument decides
  // whether the trailing asterisk appears. A rate of zero still gives a full line, and a credit
  // gives a negative reward with the minus ahead of the dollar sign: 2% of -60 is -$1.20.
  EXPECT_EQ(rewardLine(100, 1.5, true), QStringLiteral("$1.50 (1.5%) *"));
  EXPECT_EQ(rewardLine(42.10, 0, true), QStringLiteral("$0.00 (0.0%) *"));
  EXPECT_EQ(rewardLine(-60, 2, false), QStringLiteral("-$1.20 (2.0%)"));
  // The edit field keeps no percent and a percent of zero apart: the first is blank, the second is
  // "0". Whole numbers lose their decimals, others get two, so 1.5 is shown as 1.50.
  EXPECT_EQ(rewardFieldText(std::nullopt), QString());
  EXPECT_EQ(rewardFieldText(2.0), QStringLiteral("2"));
  EXPECT_EQ(rewardFieldText(0.0), QStringLiteral("0"));
  EXPECT_EQ(rewardFieldText(1.5), QStringLiteral("1.50"));
  struct Typed {
    const char* text;
    std::optional<double> value;
  };
  // Spaces around the number are accepted and 250 passes, so there is no cap at 100. Negative
  // values, a percent sign and plain words give no value. The last two rows matter because Qt's
  // own number parsing accepts "nan" and "inf", so a successful conversion alone is not enough to
  // accept the text.
  for (const Typed& t : std::vector<Typed>{{"1.5", 1.5},
                                           {" 0 ", 0.0},
                                           {"250", 250.0},
                                           {"abc", std::nullopt},
                                           {"", std::nullopt},
                                           {"-0.5", std::nullopt},
                                           {"1.5%", std::nullopt},
                                           {"nan", std::nullopt},
                                           {"inf", std::nullopt}})
    EXPECT_EQ(parseRewardPercent(QString::fromLatin1(t.text)), t.value) << t.text;
  EXPECT_EQ(rewardRuleText(std::nullopt),
            QStringLiteral("No card rule found. Enter the reward percent for this charge."));
  EXPECT_EQ(rewardRuleText(3.0), QStringLiteral("Card rule: 3.0%. Enter a value to override for this charge only."));
}

TEST(PaymentTimes, TimeChangeKeepsTheDayAndZeroesSeconds) {
  const QDateTime current(QDate(2024, 3, 10), QTime(9, 15, 42, 345));
  // The new time brings 30 seconds and the old one 42 seconds and 345 milliseconds. Neither
  // survives: the result is 18:05:00.000 on the day of the old value.
  const QDateTime next = withTimeOfDay(current, QTime(18, 5, 30));
  EXPECT_EQ(next.date(), QDate(2024, 3, 10));
  EXPECT_EQ(next.time(), QTime(18, 5, 0, 0));
}

TEST(AutoCategorizePrompt, ListsCategoriesAndReadsOnlyAnExactId) {
  std::vector<Category> categories(2);
  categories[0].id = QStringLiteral("groceries");
  categories[0].name = QStringLiteral("Groceries");
  categories[1].id = QStringLiteral("fuel");
  categories[1].name = QStringLiteral("Fuel");
  // The merchant contains quotes of its own. The expected prompt holds them unchanged inside the
  // surrounding pair, so the text sent is the merchant name exactly as stored.
  const QString prompt = AutoCategorizeService::buildPrompt(categories, QStringLiteral("Joe's \"Best\" Deli"));
  EXPECT_TRUE(prompt.startsWith(QStringLiteral("Categorize this credit card charge for personal finance tracking.\n"
                                               "Merchant: \"Joe's \"Best\" Deli\"\n\n")));
  // Each category takes one line of id, colon and name, in list order, and no newline follows the
  // last. The id comes first because it is the part that readReply matches.
  EXPECT_TRUE(prompt.endsWith(QStringLiteral("reply with: none\n\ngroceries: Groceries\nfuel: Fuel")));
  // Whitespace around the reply is dropped, then the rest has to equal an id from the list. A
  // trailing full stop already makes it no match, and "none" gives no category in either spelling.
  EXPECT_EQ(AutoCategorizeService::readReply(QStringLiteral("  groceries\n"), categories),
            std::optional<QString>(QStringLiteral("groceries")));
  EXPECT_EQ(AutoCategorizeService::readReply(QStringLiteral("groceries."), categories), std::nullopt);
  EXPECT_EQ(AutoCategorizeService::readReply(QStringLiteral("none"), categories), std::nullopt);
  EXPECT_EQ(AutoCategorizeService::readReply(QStringLiteral("None"), categories), std::nullopt);

  // Without a model the service is unavailable; an empty list asks nothing.
  bool available = true;
  // The flag starts as true, so reading false afterwards proves that the callback ran. This needs
  // a process in which no earlier test left a backend set.
  AutoCategorizeService::isAvailable([&](bool a) { available = a; });
  EXPECT_FALSE(available);
  int requests = 0;
  // The backend is a pair of functions, one answering the availability question and one answering
  // a prompt. This one replies "fuel" before it returns, so the results below can be read without
  // running an event loop.
  AutoCategorizeService::setBackend({[](auto cb) { cb(true); },
                                     [&](const QString&, auto onReply, auto) {
                                       ++requests;
                                       onReply(QStringLiteral("fuel"));
                                     }});
  // The marker value tells a callback that delivered no category from one that did not run: only a
  // call can replace "unset" with an empty result.
  std::optional<QString> got = QStringLiteral("unset");
  AutoCategorizeService::suggestCategoryId({}, QStringLiteral("Shell"), [&](std::optional<QString> id) { got = id; },
                                           [](const QString&) {});
  EXPECT_EQ(got, std::nullopt);
  EXPECT_EQ(requests, 0);
  AutoCategorizeService::suggestCategoryId(categories, QStringLiteral("Shell"),
                                           [&](std::optional<QString> id) { got = id; }, [](const QString&) {});
  EXPECT_EQ(got, std::optional<QString>(QStringLiteral("fuel")));
  EXPECT_EQ(requests, 1);
  // The request function holds a reference to the local counter, and the backend is set through
  // static calls that outlast this test, so it has to be removed before the counter goes out of
  // scope.
  AutoCategorizeService::clearBackend();
}

}  // namespace
