// The interest calculator and the small card components.
#include "../loans/payoff_oracle.h"
#include "card_forms_fixture.h"
#include "core/utils/currency_formatter.h"
#include "features/credit_cards/ui/cc_education_screen.h"
#include "features/credit_cards/ui/components/card_components.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/theme.h"

namespace cw {
namespace {

class InterestScreen : public test::CardFormsTest {};

// The result card depends on all three fields being readable. The months start at 12, so the
// balance and the rate are what is missing at first.
TEST_F(InterestScreen, PrefillsAndShowsAResultOnlyForThreeNumbers) {
  shownWindow(500);
  auto* plain = pushScreen(new CcEducationScreen());
  EXPECT_TRUE(plain->aprEdit()->text().isEmpty());
  EXPECT_EQ(plain->monthsEdit()->text(), QStringLiteral("12"));
  EXPECT_TRUE(plain->resultCard()->isHidden());

  // The rate comes in as a fraction and is shown as a percentage, 0.2499 as 24.99. With the
  // balance still empty there are only two numbers, so no result yet.
  auto* s = pushScreen(new CcEducationScreen(0.2499));
  EXPECT_EQ(s->aprEdit()->text(), QStringLiteral("24.99"));
  EXPECT_TRUE(s->resultCard()->isHidden());
  EXPECT_EQ(s->interest(), std::nullopt);

  const ColorScheme& c = appColors();
  typeInto(s->balanceEdit(), QStringLiteral("1,000"));
  // The field already holds 24.99, so its text has to be replaced rather than added to.
  retype(s->aprEdit(), QStringLiteral("24"));
  EXPECT_FALSE(s->resultCard()->isHidden());
  // 1.02 a month for twelve months: 1,000 × 1.02^12 = 1,268.24.
  EXPECT_EQ(s->interestLabel()->text(), QStringLiteral("$268.24"));
  EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("totalAmount"))->text(), QStringLiteral("$1,268.24"));
  // The card's colour follows the interest: the error colour when the debt costs something, a
  // neutral one at exactly zero, as the 0 % step below shows.
  EXPECT_EQ(s->resultCard()->fill(), c.errorContainer);

  retype(s->aprEdit(), QStringLiteral("0"));
  EXPECT_EQ(s->interestLabel()->text(), QStringLiteral("$0.00"));
  EXPECT_EQ(s->resultCard()->fill(), c.surfaceContainerLow);

  // Part of a month isn't rounded to a whole one; 1.5 hides the result just as an empty field
  // does.
  for (const QString& months : {QStringLiteral("1.5"), QString()}) {
    retype(s->monthsEdit(), months);
    EXPECT_TRUE(s->resultCard()->isHidden()) << months.toStdString();
  }
  // Closing goes back one screen, to the first one pushed, which has been waiting underneath.
  click(buttonWithText(s, QStringLiteral("Got it")));
  flush();
  EXPECT_EQ(nav->currentWidget(), plain);
}

// The screen from its route, its figures read off the labels: the calculator
// against the month-by-month interest, and the example against the payoff
// worked out in closed form.
TEST_F(InterestScreen, TheRoutedScreensFiguresCompoundMonthly) {
  shownWindow(500);
  nav->pushNamed(QStringLiteral("/settings/credit-cards/education"));
  flush();
  auto* s = qobject_cast<CcEducationScreen*>(nav->currentWidget());
  // The route may put the screen inside another widget, so it is looked for both as the current
  // widget and among that widget's children.
  if (!s && nav->currentWidget()) s = nav->currentWidget()->findChild<CcEducationScreen*>();
  ASSERT_NE(s, nullptr);
  struct Case {
    const char* balance;
    const char* apr;
    const char* months;
  } cases[] = {{"1,000", "24", "12"}, {"1000", "0", "12"},  {"1000", "24", "1"},   {"250000", "6.5", "360"},
               {"250000", "6.5", "600"}, {"2,500", "24.99", "12"}, {"5000", "18", "60"}};
  for (const Case& c : cases) {
    retype(s->balanceEdit(), QString::fromLatin1(c.balance));
    retype(s->aprEdit(), QString::fromLatin1(c.apr));
    retype(s->monthsEdit(), QString::fromLatin1(c.months));
    const double balance = QString::fromLatin1(c.balance).remove(u',').toDouble();
    const double r = QString::fromLatin1(c.apr).toDouble() / 100 / 12;
    double owed = balance;
    // Adds one month's interest at a time. At 24 % r is 0.02, so 1,000 becomes 1,020 after one
    // month and 1,040.40 after two; at 0 % it stays as it is. A closed formula in the screen is
    // thus checked against plain repetition.
    for (int i = 0; i < QString::fromLatin1(c.months).toInt(); ++i) owed += owed * r;
    // Both sides go through formatCurrency, so the comparison is of the cents a user reads and not
    // of the last bits of a double.
    EXPECT_EQ(s->interestLabel()->text(), formatCurrency(owed - balance)) << c.balance << " " << c.apr << " " << c.months;
    EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("totalAmount"))->text(), formatCurrency(owed));
  }
  // $1,000 at 24 %: 82 payments of 25 (the last one smaller), or 12 of 100.
  const auto minimum = test::payoffOracle(1000, 0.24, 25);
  const auto larger = test::payoffOracle(1000, 0.24, 100);
  ASSERT_TRUE(minimum && larger);
  // The reference itself is pinned to fixed numbers before the expected text is built from it.
  EXPECT_EQ(minimum->payments, 82);
  EXPECT_NEAR(minimum->interest, 1031.90, 0.005);
  // Rounds to the nearest ten for the "about" figures: 1,031.90 / 10 is 103.19, which rounds to
  // 103 and gives "~$1,030".
  const auto tens = [](double v) -> QString { return QString("~$") + formatCount(std::llround(v / 10) * 10); };
  // The minimum plan is told in years and the larger one in months: 82 / 12 is 6.83, rounded to 7
  // years, while 12 payments stay 12 months.
  const QString expected =
      QString("Example: $1,000 balance at 24% APR. Minimum payment = $25.\n\n"
              "- Paying only the minimum: takes about %1 years to pay off, costs %2 in interest.\n"
              "- Paying $100/month: paid off in about %3 months, costs %4 in interest.\n\n"
              "Larger payments dramatically reduce total cost.")
          .arg(std::lround(minimum->payments / 12.0))
          .arg(tens(minimum->interest))
          .arg(larger->payments)
          .arg(tens(larger->interest));
  EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("minimumPaymentTrap"))->text(), expected);
  // The text above is computed, so its key phrases are also compared with written-out figures.
  EXPECT_TRUE(expected.contains("about 7 years to pay off, costs ~$1,030")) << expected.toStdString();
  EXPECT_TRUE(expected.contains("paid off in about 12 months, costs ~$130")) << expected.toStdString();
  test::saveGalleryShot(window.get(), QStringLiteral("cc_education_routed"));
}

// The label takes the category first, then the site, then "Everything Else"; in the Travel case
// both are set and the site is ignored. Points and miles read as percent too, and whole values
// lose their decimals: 2 gives "2%", 1.5 keeps its half.
TEST(CardComponents, RewardChipsSayPercentWhateverTheUnit) {
  test::ensureTheme();
  struct Case {
    double value;
    std::optional<QString> category;
    std::optional<QString> site;
    QString unit;
    const char* label;
  };
  for (const Case& c : {Case{1.5, QStringLiteral("Dining"), std::nullopt, "percent", "1.5% Dining"},
                        Case{2, std::nullopt, QStringLiteral("Amazon"), "percent", "2% Amazon"},
                        Case{3, QStringLiteral("Travel"), QStringLiteral("Portal"), "points", "3% Travel"},
                        Case{1, std::nullopt, std::nullopt, "miles", "1% Everything Else"}}) {
    CcRewardRateRow rate;
    rate.rewardPercent = c.value;
    rate.categoryName = c.category;
    rate.siteName = c.site;
    rate.rewardUnit = c.unit;
    rate.notes = QStringLiteral("note");
    RewardChip chip(rate, {});
    EXPECT_EQ(chip.text(), QString::fromLatin1(c.label));
    EXPECT_EQ(chip.toolTip(), QStringLiteral("note"));
  }
}

// The breakdown is put together from principal and interest, not from the payment amount: with no
// interest yet it reads $500.00 although the payment is 512.50. A zero interest part is left out
// altogether.
TEST(CardComponents, BatchRowsHeaderCountsAndBreakdownTotals) {
  test::ensureTheme();
  CcPaymentBatche batch;
  batch.paymentAmount = 512.5;
  batch.principalPaid = 500;
  batch.interestPaid = 0;
  batch.paymentDateMs = test::nyMs(2025, 3, 1);
  EXPECT_EQ(PaymentBatchRow::breakdownText(batch), QStringLiteral("$500.00 principal"));
  batch.interestPaid = 12.5;
  EXPECT_EQ(PaymentBatchRow::breakdownText(batch), QStringLiteral("$500.00 principal + $12.50 interest"));
  int taps = 0;
  batch.isPending = 1;
  PaymentBatchRow pending(batch, [&] { ++taps; });
  EXPECT_TRUE(pending.findChild<QLabel*>(QStringLiteral("pendingChip")));
  batch.isPending = 0;
  // The temporary row lives until the end of this statement, long enough to look inside it; the
  // pointer found is only tested and not kept.
  EXPECT_FALSE(PaymentBatchRow(batch, {}).findChild<QLabel*>(QStringLiteral("pendingChip")));
  // The row is never shown, so it gets a size by hand; mouseClick aims at the widget's centre.
  pending.resize(300, 50);
  QTest::mouseClick(&pending, Qt::LeftButton);
  EXPECT_EQ(taps, 1);

  for (auto [n, text] : {std::pair{0, "0 charges"}, std::pair{1, "1 charge"}, std::pair{2, "2 charges"}})
    EXPECT_EQ(CcSectionMiniHeader::countText(n), QString::fromLatin1(text));

  // A card that owes nothing gets no row, so three cards give two, in the order they came in. The
  // total is 120.25 + 1,000, shown as a negative amount.
  std::vector<CreditCardWithStats> cards(3);
  cards[0].name = QStringLiteral("Owes");
  cards[0].pendingBilledTotal = 120.25;
  cards[1].name = QStringLiteral("Paid off");
  cards[1].pendingBilledTotal = 0;
  cards[2].name = QStringLiteral("Owes more");
  cards[2].pendingBilledTotal = 1000;
  TabBreakdownSheet sheet(cards);
  ASSERT_EQ(sheet.rows().size(), 2u);
  EXPECT_EQ(sheet.rows()[0], (std::pair{QStringLiteral("Owes"), QStringLiteral("-$120.25")}));
  EXPECT_EQ(sheet.rows()[1].first, QStringLiteral("Owes more"));
  EXPECT_EQ(sheet.totalText(), QStringLiteral("-$1,120.25"));
  cards[0].pendingBilledTotal = 5000;  // the sheet keeps what it was given
  EXPECT_EQ(sheet.totalText(), QStringLiteral("-$1,120.25"));
  EXPECT_EQ(TabBreakdownSheet({}).totalText(), QStringLiteral("-$0.00"));
}

class KnownRewards : public test::CardFormsTest {};

TEST_F(KnownRewards, FollowsTheCardsRatesLive) {
  shownWindow(500);
  const QString id = addCard(QStringLiteral("Live"));
  // Only the id is filled in, which is enough because the section looks up the rates itself.
  CreditCardWithStats card;
  card.id = id;
  int edits = 0;
  // The window is the parent and deletes the section with itself, so the test must not delete it.
  auto* section = new KnownRewardsSection(card, [&] { ++edits; }, window.get());
  section->show();
  flush();
  EXPECT_TRUE(section->findChild<QFrame*>(QStringLiteral("noRewardsBox")));
  // The rate is written behind the section's back. Nothing tells the section to reload, so the
  // chip can appear only if it follows the table.
  creditCardsDao(db()).insertRewardRate({id, "category", 2, std::nullopt, QStringLiteral("Gas"), std::nullopt,
                                         std::nullopt, "percent"});
  flush();
  ASSERT_EQ(section->rates().size(), 1u);
  QList<RewardChip*> chips = section->findChildren<RewardChip*>();
  ASSERT_EQ(chips.size(), 1);
  // A chip and the edit button share one callback, so one click on each makes two.
  click(chips.first());
  click(buttonWithText(section, QStringLiteral("Edit Rewards")));
  EXPECT_EQ(edits, 2);
}

}  // namespace
}  // namespace cw
