// The card comparison: its three views over live queries.
#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "features/credit_cards/ui/components/add_edit_rate_sheet.h"
#include "features/credit_cards/ui/rewards_by_category_screen.h"
#include "rewards_ui_fixture.h"

namespace cw {
namespace {

// Gives each comparison test a fixed set of cards and rates, opens the screen on it and turns its
// rows into strings, so one list comparison checks order, card, badge and best mark together. The
// card ids are filled in by seed(), so it has to run before a test builds its expected lists.
class RewardsByCategory : public test::RewardsUiTest {
 protected:
  QString gold, blue, old;
  void seed() {
    gold = addCard(QStringLiteral("Gold"), QStringLiteral("#C9A227"));
    // A colour string that names no colour: the Blue rows still have to appear in every view.
    blue = addCard(QStringLiteral("Blue"), QStringLiteral("not a colour"));
    old = addCard(QStringLiteral("Old"));
    const QString travel = addCategory(QStringLiteral("Travel"));
    addRate(gold, 3, travel, std::nullopt, QStringLiteral("points"));
    addRate(blue, 5, travel, std::nullopt, QStringLiteral("percent"), QStringLiteral("portal only"));
    addRate(blue, 2, std::nullopt, QStringLiteral("gas"));
    addRate(gold, 3, std::nullopt, QStringLiteral("Wholesale Clubs"));
    addRate(gold, 1, std::nullopt);
    // At 50 this beats every other rate, so if archived cards were let through, Old would head the
    // percentage view. It is archived only after its rate is stored.
    addRate(old, 50, travel);
    cards().archiveCard(old);
  }
  RewardsByCategoryScreen* open(int width = 420) {
    shownWindow(width);
    return pushScreen(new RewardsByCategoryScreen);
  }
  // Flattens each row to "label|cardId|badge" from its properties and appends "|best" only where
  // that flag is set, as in "Travel|<blue id>|5%|best". Views without best marks therefore compare
  // without any suffix.
  static QStringList shown(RewardsByCategoryScreen* s) {
    QStringList out;
    for (RewardCompareRow* r : s->rows()) {
      QString line = r->property("label").toString() + QLatin1Char('|') + r->property("cardId").toString() +
                     QLatin1Char('|') + r->property("badge").toString();
      if (r->property("best").toBool()) line += QStringLiteral("|best");
      out << line;
    }
    return out;
  }
};

TEST_F(RewardsByCategory, ThreeViewsOfVisibleCards) {
  seed();
  auto* s = open();
  EXPECT_EQ(s->mode(), RewardsByCategoryScreen::SortMode::byPercentage);
  // Values compare as plain numbers; equal values keep the grouped (label) order.
  EXPECT_EQ(shown(s), (QStringList{"Travel|" + blue + "|5%", "Travel|" + gold + "|3x pts",
                                   "Wholesale Clubs|" + gold + "|3%", "gas|" + blue + "|2%",
                                   "Everything Else|" + gold + "|1%"}))
      << shown(s).join(", ").toStdString();

  // Within a label the highest number wins the best mark even across units: Blue's 5% beats Gold's
  // 3x points under Travel. A label with a single rate marks that one.
  s->setMode(RewardsByCategoryScreen::SortMode::byCategory);
  pumpEvents();
  // Labels in character-code order: upper-case initials before lower-case ones.
  // The base rate reads as in the card view below.
  EXPECT_EQ(shown(s), (QStringList{"Everything Else|" + gold + "|1%|best", "Travel|" + blue + "|5%|best",
                                   "Travel|" + gold + "|3x pts", "Wholesale Clubs|" + gold + "|3%|best",
                                   "gas|" + blue + "|2%|best"}))
      << shown(s).join(", ").toStdString();

  // Blue's rows come before Gold's although Gold was added first, and no row is marked best.
  // Everything Else, which opened the category view, now closes Gold's rows.
  s->setMode(RewardsByCategoryScreen::SortMode::byCard);
  pumpEvents();
  EXPECT_EQ(shown(s), (QStringList{"Travel|" + blue + "|5%", "gas|" + blue + "|2%", "Travel|" + gold + "|3x pts",
                                   "Wholesale Clubs|" + gold + "|3%", "Everything Else|" + gold + "|1%"}))
      << shown(s).join(", ").toStdString();
  const QList<QAction*> items = s->sortButton()->menu()->actions();
  // An assertion that stops the test, because the lines below index into the list.
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[2]->text(), "Group by card");
  EXPECT_TRUE(items[2]->isChecked());
  // Triggering the action goes the way a menu click does. No events are pumped before the check,
  // so the mode has to change within the call.
  items[0]->trigger();
  EXPECT_EQ(s->mode(), RewardsByCategoryScreen::SortMode::byPercentage);
  EXPECT_EQ(s->sortButton()->toolTip(), "Sort / Group");
}

TEST_F(RewardsByCategory, EmptyInEveryModeWhenOnlyArchivedCardsHaveRates) {
  // The card does have a rate, so the empty state must come from leaving out archived cards and
  // not from an empty table.
  const QString gone = addCard(QStringLiteral("Gone"));
  addRate(gone, 4, addCategory(QStringLiteral("Dining")));
  cards().archiveCard(gone);
  auto* s = open();
  for (auto mode : {RewardsByCategoryScreen::SortMode::byPercentage, RewardsByCategoryScreen::SortMode::byCategory,
                    RewardsByCategoryScreen::SortMode::byCard}) {
    s->setMode(mode);
    pumpEvents();
    EXPECT_TRUE(s->rows().isEmpty());
    EXPECT_NE(test::visibleChild(s, "rewardsEmpty"), nullptr);
  }
}

TEST_F(RewardsByCategory, ARateAddedFromARowShowsAtOnce) {
  seed();
  auto* s = open(1200);
  s->setMode(RewardsByCategoryScreen::SortMode::byCard);
  pumpEvents();
  ASSERT_FALSE(s->rows().isEmpty());
  // Grouping by card puts Blue's Travel row first, which is why the dialog title below names Blue.
  s->rows().front()->open();  // a Blue row
  pumpEvents();
  // Searched from the window, since the dialog is not part of the comparison screen.
  auto* rates = test::visibleChild<ManageRewardRatesScreen>(window.get(), "ManageRewardRatesScreen");
  ASSERT_NE(rates, nullptr);
  EXPECT_TRUE(rates->asDialog());
  EXPECT_EQ(rates->headerTitle(), "Blue - Rewards");
  rates->startAdd();
  pumpEvents();
  rates->embeddedForm()->selectTemplate(0);
  rates->embeddedForm()->setSliderValue(6);
  rates->embeddedForm()->save();
  pumpEvents();
  // Checked while the dialog is still open: the list behind it has to follow the insert by itself,
  // without waiting for the close.
  EXPECT_TRUE(shown(s).contains(QString("Groceries|" + blue + "|6%"))) << shown(s).join(", ").toStdString();
  test::topOverlay(window.get())->finish();
  pumpEvents();
  EXPECT_TRUE(shown(s).contains(QString("Groceries|" + blue + "|6%")));
}

// Runs on hand-built groups with no fixture or database. Flattened, the values are 2, 1, 2, 4;
// sorted downwards, c4 leads, then c1 and c3 tie at 2 and keep group order A before B, and c2 ends
// the list. Units play no part.
TEST(RewardsSort, StableByValueOverTheGroupedOrder) {
  const std::vector<CcRewardCategory> groups{
      {"A", {{"c1", "One", std::nullopt, 2, "percent"}, {"c2", "Two", std::nullopt, 1, "percent"}}},
      {"B", {{"c3", "Three", std::nullopt, 2, "miles"}}},
      {"C", {{"c4", "Four", std::nullopt, 4, "points"}}}};
  const auto flat = sortRewardsByValue(groups);
  QStringList order;
  for (const auto& f : flat) order << f.label + f.rate.cardId;
  EXPECT_EQ(order, (QStringList{"Cc4", "Ac1", "Bc3", "Ac2"}));
}

}  // namespace
}  // namespace cw
