// Auto-linking a card's rates to categories with a scripted model.
#include <QToolButton>

#include "rewards_ui_fixture.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {
namespace {

// Runs the rates screen's auto-link against a scripted model and checks the questions asked, the
// message shown and the category ids stored. A test adds rates, opens the screen and lists the
// replies in the order the screen will ask, which follows the order of the rates and not the order
// of adding. Linking goes on after autoLink() returns, so results are read only once events have
// been pumped. Holding the model's reply freezes a run halfway, which lets the busy state and a
// closed screen be tested.
class AutoLink : public test::RewardsUiTest {
 protected:
  QString card;
  QString groceries;
  QString travel;
  void SetUp() override {
    RewardsUiTest::SetUp();
    card = addCard(QStringLiteral("Everyday"));
    groceries = addCategory(QStringLiteral("Groceries"));
    travel = addCategory(QStringLiteral("Travel"));
  }
  // The screen shares the fixture's model, so replies and availability changed after opening still
  // count for the next run.
  ManageRewardRatesScreen* open() {
    shownWindow(1200);
    return pushScreen(new ManageRewardRatesScreen(card, QStringLiteral("Everyday"), false, model));
  }
  void runLink(ManageRewardRatesScreen* s) {
    s->autoLink();
    pumpEvents(10);
  }
  // Reads the stored row and not the screen's list. An unlinked rate gives nullopt.
  std::optional<QString> categoryOf(const QString& rateId) { return rateRow(rateId).textOrNull("category_id"); }
};

TEST_F(AutoLink, NotConfiguredOrNothingUnlinkedCallsNoModel) {
  // This rate has a note to ask about, but its category is already set, so there is nothing to
  // link.
  addRate(card, 3, groceries, std::nullopt, "percent", QStringLiteral("supermarkets"));
  auto* s = open();
  model->available = false;
  runLink(s);
  EXPECT_EQ(snack(), "AI assistant not configured. Add an API key in Settings.");
  model->available = true;
  runLink(s);
  EXPECT_EQ(snack(), "All rates already have categories linked.");
  // Covers both runs above: neither refusal may reach the model.
  EXPECT_TRUE(model->descriptions.empty());
  EXPECT_FALSE(s->isLinking());

  // The stand-in service never calls out either.
  auto* plain = pushScreen(new ManageRewardRatesScreen(card, QStringLiteral("Everyday"), false,
                                                       std::make_shared<NotConfiguredCategorySuggester>()));
  // An unlinked rate with a site name is present, so having nothing to link cannot be what stops
  // this run.
  addRate(card, 1, std::nullopt, QStringLiteral("Costco"));
  pumpEvents();
  plain->autoLink();
  pumpEvents(10);
  EXPECT_EQ(snack(), "AI assistant not configured. Add an API key in Settings.");
}

TEST_F(AutoLink, AsksOncePerDescribedRateAndLinksOnlyExactListedIds) {
  const QString bare = addRate(card, 1);  // neither note nor site: never asked
  const QString site = addRate(card, 5, std::nullopt, QStringLiteral("Costco"), "percent",
                               QStringLiteral("  warehouse  "), QStringLiteral("site"));
  const QString noted = addRate(card, 2, std::nullopt, std::nullopt, "points", QStringLiteral("flights"));
  auto* s = open();
  ASSERT_TRUE(s->autoLinkButton()->isEnabled());
  // Stream order: category type first, then by value descending.
  model->replies = {travel, QStringLiteral("Groceries")};  // the second names the category, not its id
  runLink(s);
  // "flights" is asked first although 2 is less than 5, because its rate is of the category type.
  // The second text is "  warehouse  ", a space and "Costco", trimmed only at the outer ends,
  // hence three spaces inside.
  EXPECT_EQ(model->descriptions, (std::vector<QString>{"flights", "warehouse   Costco"}));
  // The model is offered the visible categories only; hidden ones are left out of the count.
  EXPECT_EQ(model->categoryCounts.front(), size_t(count("SELECT COUNT(*) FROM categories WHERE is_hidden = 0")));
  // The total of 3 includes the bare rate, which was never asked about.
  EXPECT_EQ(snack(), "Linked 1 of 3 rates to categories.");
  EXPECT_EQ(categoryOf(noted), travel);
  EXPECT_EQ(categoryOf(site), std::nullopt);
  EXPECT_EQ(categoryOf(bare), std::nullopt);
  EXPECT_EQ(rateRow(site).textOrNull("site_name"), "Costco");
  EXPECT_EQ(rewardsNote(card), "2x pts Travel | 1% Everything Else | 5% Costco");

  // Answers that are not exactly a listed id link nothing.
  for (const QString& reply : {QStringLiteral("none"), travel.toUpper(), QString(travel + QStringLiteral(".")),
                               QString(QStringLiteral("id: ") + travel), QStringLiteral("missing-id")}) {
    SCOPED_TRACE(reply.toStdString());
    // Only the site rate is still unlinked and described, so one reply is used and the next round
    // overwrites the other.
    model->replies = {reply, reply};
    runLink(s);
    EXPECT_EQ(snack(), "AI could not find matching categories.");
    EXPECT_EQ(categoryOf(site), std::nullopt);
  }
}

TEST_F(AutoLink, LinksMadeBeforeAFailureStay) {
  // The values 9, 8 and 7 fix the order of asking, which pairs each rate with its scripted reply.
  const QString first = addRate(card, 9, std::nullopt, std::nullopt, "percent", QStringLiteral("groceries"));
  const QString second = addRate(card, 8, std::nullopt, std::nullopt, "percent", QStringLiteral("trips"));
  const QString third = addRate(card, 7, std::nullopt, std::nullopt, "percent", QStringLiteral("more"));
  auto* s = open();
  model->replies = {groceries, test::ScriptedSuggester::Failure{"timed out"}, travel};
  model->hold = true;
  s->autoLink();
  s->autoLink();  // before the availability answer: still one run
  pumpEvents(5);
  EXPECT_TRUE(s->isLinking());
  EXPECT_FALSE(s->autoLinkButton()->isVisibleTo(s));
  EXPECT_NE(test::visibleChild(s, "autoLinkProgress"), nullptr);
  EXPECT_TRUE(s->addButton()->isEnabled()) << "adding stays possible while linking";
  s->autoLink();  // a second start while busy does nothing
  pumpEvents(5);
  // Three calls to autoLink() have led to a single question, so only one run is active.
  EXPECT_EQ(model->descriptions.size(), 1u);
  // Cleared before the release, so the second question is answered without another release.
  model->hold = false;
  model->release();
  pumpEvents(10);
  EXPECT_EQ(snack(), "AI error: timed out");
  EXPECT_FALSE(s->isLinking());
  EXPECT_TRUE(s->autoLinkButton()->isVisibleTo(s));
  EXPECT_EQ(categoryOf(first), groceries);
  EXPECT_EQ(categoryOf(second), std::nullopt);
  EXPECT_EQ(categoryOf(third), std::nullopt);
  EXPECT_EQ(model->descriptions.size(), 2u) << "the loop stops at the failure";
}

TEST_F(AutoLink, ClosingTheScreenWhileLinkingEndsQuietly) {
  const QString rate = addRate(card, 9, std::nullopt, std::nullopt, "percent", QStringLiteral("groceries"));
  auto* s = open();
  model->replies = {groceries};
  model->hold = true;
  s->autoLink();
  pumpEvents(5);
  // Proves that a question is waiting for its answer when the screen is closed.
  ASSERT_EQ(model->held.size(), 1u);
  // Turns null when the screen is destroyed, which tells real deletion from mere removal out of
  // the navigator.
  QPointer<ManageRewardRatesScreen> gone(s);
  nav->removePage(s);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(gone, nullptr);
  pumpEvents(5);
  // The reply is a valid category id, so only the missing screen can keep the rate from being
  // linked.
  model->release();
  pumpEvents(10);
  EXPECT_EQ(snack(), "");
  EXPECT_EQ(categoryOf(rate), std::nullopt) << "a closed screen links nothing more";
}

}  // namespace
}  // namespace cw
