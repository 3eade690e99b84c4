// Renders the per-card view, its focused pages and the rewards dialog to
// PNG files under test-output/gallery, narrow and wide.
#include "card_view_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

// Fills the card with enough data to bring out alerts, rewards, refunds, notes and a subscription,
// then saves pictures of the window for a person to look at. Each test opens its views at a narrow
// and a wide size. The state shown depends on the clock: the card is due on the 15th, so the
// fixture's 20 March is overdue and 10 March is not.
class CardViewGalleryTest : public CardViewTest {
 protected:
  void SetUp() override {
    CardViewTest::SetUp();
    setColumn(QStringLiteral("spending_alert_limit"), 600.0);
    setColumn(QStringLiteral("rewards_note"), QStringLiteral("3% dining, 1.5% everything else"));
    setColumn(QStringLiteral("auto_pay_type"), QStringLiteral("statement"));
    setColumn(QStringLiteral("issuer"), QStringLiteral("Harbor Bank"));
    // Two rates, 3 % for one category and 1.5 % without a category.
    NewRewardRate dining;
    dining.cardId = cardId;
    dining.rewardType = QStringLiteral("category");
    dining.categoryId = QStringLiteral("grocery-food");
    dining.rewardPercent = 3;
    cards().insertRewardRate(dining);
    NewRewardRate base;
    base.cardId = cardId;
    base.rewardType = QStringLiteral("category");
    base.rewardPercent = 1.5;
    cards().insertRewardRate(base);
    cards().confirmPayment(cardId, false, localMs(2024, 3, 4, 9), 250);  // before any charge: pays none
    // The two billed charges make 420 + 310 = 730, above the alert limit of 600. FocusedPages
    // passes the same 730 by hand, so change them together.
    addCharge(QStringLiteral("Airline Tickets"), 420.00, localMs(2024, 3, 2, 9), "billed", "entertainment");
    addCharge(QStringLiteral("Hotel Harbourside"), 310.00, localMs(2024, 3, 3, 9), "billed");
    addCharge(QStringLiteral("Corner Cafe"), 12.50, localMs(2024, 3, 18, 9), "pending", "grocery-food");
    addCharge(QStringLiteral("Hardware Store"), 80.00, localMs(2024, 3, 17, 9), "pending", std::nullopt,
              QStringLiteral("Paint for the kitchen"));
    addCharge(QStringLiteral("Shoe Refund"), -45.00, localMs(2024, 3, 16, 9), "pending");
    // addCharge() has no parameter for the subscription flag, so it is set on the stored row.
    db().customStatement("UPDATE cc_charges SET subscription_flag = 'monthly' WHERE merchant = 'Corner Cafe'", {},
                         {"cc_charges"});
  }
};

TEST_F(CardViewGalleryTest, TabWideAndNarrowWithAlertsAndOverdue) {
  PerCardTab* wide = openTab(1200, 760);
  saveGalleryShot(window.get(), QStringLiteral("per_card_wide_overdue"));
  // Opens the search field first, so that the picture shows it with the typed text.
  wide->toggleSearch();
  search(wide, QStringLiteral("a"));
  saveGalleryShot(window.get(), QStringLiteral("per_card_wide_search"));
  PerCardTab* narrow = openTab(420, 1400);
  // Stops the test if the tab chose the wide layout, as the picture would then carry the wrong
  // name.
  ASSERT_FALSE(narrow->isWide());
  saveGalleryShot(window.get(), QStringLiteral("per_card_narrow_overdue"));
}

TEST_F(CardViewGalleryTest, TabNotOverdue) {
  // Must come before openTab(), so that the tab is built five days ahead of the due day.
  clock.set(localMs(2024, 3, 10, 12));
  openTab(1200, 760);
  saveGalleryShot(window.get(), QStringLiteral("per_card_wide_statement_due"));
  openTab(420, 1200);
  saveGalleryShot(window.get(), QStringLiteral("per_card_narrow_statement_due"));
}

TEST_F(CardViewGalleryTest, FocusedPages) {
  const std::vector<CcChargeRow> all = cards().charges(cardId);
  std::vector<CcChargeRow> pending, billed;
  // The conditional picks the vector to append to. Whatever isn't pending lands in billed, which
  // fits because SetUp() adds only these two statuses.
  for (const auto& c : all) (c.status == QLatin1String("pending") ? pending : billed).push_back(c);
  for (int width : {420, 1000}) {
    // One window per width. The three pages pile up on its stack, and each picture is taken while
    // the newest is on top.
    host(width, 800);
    stack->pushPage(new PendingFocusedScreen({stats(), pending, openSum(pending), {}}));
    saveGalleryShot(window.get(), QStringLiteral("per_card_focused_pending_%1").arg(width));
    stack->pushPage(new BilledFocusedScreen({stats(), billed, 730}));
    saveGalleryShot(window.get(), QStringLiteral("per_card_focused_billed_%1").arg(width));
    stack->pushPage(new PaymentsFocusedScreen({stats(), cards().paymentLinesForCard(cardId)}));
    saveGalleryShot(window.get(), QStringLiteral("per_card_focused_payments_%1").arg(width));
  }
}

TEST_F(CardViewGalleryTest, RewardsDialog) {
  for (int width : {420, 1100}) {
    PerCardTab* tab = openTab(width, 800);
    // The picture is worth taking only if the dialog did open, so a null result ends the test
    // here.
    ASSERT_TRUE(tab->openRewardsDialog());
    saveGalleryShot(window.get(), QStringLiteral("per_card_rewards_dialog_%1").arg(width));
  }
}

}  // namespace
