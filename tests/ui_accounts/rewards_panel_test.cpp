/*
 * The rewards panel ranks credit cards by their reward rate for a chosen category, and these cases
 * check its ranking, its matrix of rates and its fallbacks. Cards, categories and rates go in
 * through the helpers, then showPanel() builds the hub provider on the database and pushes a panel
 * that reads from it. Labels are collected by object name and compared as lists, so their order
 * matters as well as their text. A gallery at two widths ends the file.
 */
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "accounts_ui_fixture.h"
#include "features/accounts/accounts_hub_provider.h"
#include "features/accounts/ui/components/rewards_panel.h"
#include "shared/widgets/chip_button.h"

namespace cw {
namespace {

using test::named;
using test::settle;

class RewardsPanelTest : public test::AccountsUiTest {
 protected:
  // The fixture owns the provider, and the panel gets just a raw pointer to it.
  std::unique_ptr<AccountsHubProvider> hub;
  void TearDown() override {
    // A test may end without showPanel() having run, hence the check. dispose() comes before the
    // provider is destroyed, and both come before the base teardown.
    if (hub) hub->dispose();
    hub.reset();
    AccountsUiTest::TearDown();
  }
  void addCategory(const QString& id, const QString& name) {
    db().insert(CategoriesCompanion::insert(id, name, clock.now()));
  }
  QString addCard(const QString& name, const QString& color) {
    NewCreditCard c;
    c.name = name;
    c.cardColor = color;
    return creditCardsDao(db()).insertCard(c);
  }
  // Without a category the rate is the card's general one, used for categories in which the card
  // has no rate of its own.
  QString addRate(const QString& cardId, double pct, std::optional<QString> categoryId = {},
                  const QString& unit = QStringLiteral("percent")) {
    NewRewardRate r;
    r.cardId = cardId;
    r.rewardType = QStringLiteral("category");
    r.rewardPercent = pct;
    r.categoryId = std::move(categoryId);
    r.rewardUnit = unit;
    return creditCardsDao(db()).insertRewardRate(r);
  }
  RewardsPanel* showPanel(int width) {
    // A window made earlier by the test is kept, and width then has no effect.
    if (!window) shownWindow(width, 900);
    hub = std::make_unique<AccountsHubProvider>(db());
    auto* panel = pushScreen(new RewardsPanel(hub.get()));
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return panel;
  }
  static QStringList texts(const QWidget* w, const char* name) {
    QStringList out;
    // Hidden labels are skipped; the rest keep the order in which findChildren meets them.
    for (QLabel* l : w->findChildren<QLabel*>(QString::fromLatin1(name)))
      if (l->isVisibleTo(l->window())) out << l->text();
    return out;
  }
  // Settles, destroys the widgets waiting for deletion and settles again, so that labels from
  // before a rebuild are not counted with the new ones.
  void drain() {
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
  }
};

TEST_F(RewardsPanelTest, WithoutRatesOnlyTheHintShows) {
  addCard(QStringLiteral("Plain"), QStringLiteral("#336699"));
  RewardsPanel* panel = showPanel(800);
  // A card alone is not enough: with no rate at all there is nothing to rank.
  EXPECT_TRUE(named(panel, "rewardsHint"));
  EXPECT_FALSE(named(panel, "bestCard"));
}

TEST_F(RewardsPanelTest, ChoosingAColumnRanksAndAVanishedChoiceFallsBack) {
  addCategory(QStringLiteral("dining"), QStringLiteral("Dining"));
  addCategory(QStringLiteral("travel"), QStringLiteral("Travel"));
  const QString a = addCard(QStringLiteral("A Card"), QStringLiteral("#6A1B9A"));
  const QString b = addCard(QStringLiteral("B Card"), QStringLiteral("#00838F"));
  const QString c = addCard(QStringLiteral("C Card"), QStringLiteral("#C62828"));
  addRate(a, 3, QStringLiteral("dining"));
  addRate(a, 1);
  addRate(b, 2);
  const QString travel = addRate(c, 5, QStringLiteral("travel"));
  RewardsPanel* panel = showPanel(800);
  EXPECT_EQ(panel->shownCategoryId(), "dining");  // the first column
  EXPECT_EQ(texts(panel, "bestFor"), QStringList{"Best for Dining"});
  // For Dining, A has its own 3 %, B falls back to its general 2 %, and C, with a travel rate
  // alone, gets 0 %.
  EXPECT_EQ(texts(panel, "rankRate"), (QStringList{"3%", "2%", "0%"}));
  QStringList marked = texts(panel, "markedCell");
  // A wins Dining with 3 %, B wins the general column with 2 % against 1 %, and C wins Travel with
  // 5 %.
  EXPECT_EQ(marked, (QStringList{"3%", "2%", "5%"}));  // one best per column, rows in card order
  ChipButton* travelChip = nullptr;
  for (ChipButton* chip : panel->findChildren<ChipButton*>("rewardChip"))
    if (chip->text() == "Travel") travelChip = chip;
  ASSERT_TRUE(travelChip);
  travelChip->click();
  drain();
  EXPECT_EQ(panel->shownCategoryId(), "travel");
  EXPECT_EQ(texts(panel, "bestName"), QStringList{"C Card"});
  // Now C leads with its own 5 %, while B and A fall back to their general 2 % and 1 %.
  EXPECT_EQ(texts(panel, "rankRate"), (QStringList{"5%", "2%", "1%"}));
  // This was the one travel rate, so the chosen column disappears while it is selected. The panel
  // has to notice the change and return to the first column instead of keeping an id with no data.
  creditCardsDao(db()).softDeleteRewardRate(travel);
  drain();
  EXPECT_EQ(panel->shownCategoryId(), "dining");
}

TEST_F(RewardsPanelTest, PointsOutrankCashAndTheBarShowsTheShare) {
  const QString cash = addCard(QStringLiteral("Cash"), QStringLiteral("#336699"));
  const QString points = addCard(QStringLiteral("Points"), QStringLiteral("#996633"));
  addRate(cash, 2.5);
  addRate(points, 3, std::nullopt, QStringLiteral("points"));
  RewardsPanel* panel = showPanel(800);
  EXPECT_EQ(texts(panel, "bestRate"), QStringList{"3x"});
  const auto bars = panel->findChildren<QProgressBar*>("rankBar");
  ASSERT_EQ(bars.size(), 2);
  // The bar counts in thousandths of the leading rate: 2.5 / 3 = 0.8333 gives 833. Index 1 is the
  // second rank, the cash card.
  EXPECT_EQ(bars[1]->value(), 833);  // 2.5 / 3
}

// Inherits the data helpers and adds the window width as its parameter.
class RewardsPanelGallery : public RewardsPanelTest, public ::testing::WithParamInterface<int> {};

TEST_P(RewardsPanelGallery, Matrix) {
  const int w = GetParam();
  addCategory(QStringLiteral("dining"), QStringLiteral("Dining"));
  addCategory(QStringLiteral("groceries"), QStringLiteral("Groceries"));
  addCategory(QStringLiteral("travel"), QStringLiteral("Travel"));
  const QString a = addCard(QStringLiteral("Everyday Visa"), QStringLiteral("#6A1B9A"));
  const QString b = addCard(QStringLiteral("Travel Rewards"), QStringLiteral("#00838F"));
  const QString c = addCard(QStringLiteral("Store Card"), QStringLiteral("#C62828"));
  addRate(a, 3, QStringLiteral("dining"));
  addRate(a, 1.5);
  addRate(b, 5, QStringLiteral("travel"), QStringLiteral("points"));
  addRate(b, 1);
  // This card has no general rate, so the matrix also shows a row with a rate in one category
  // alone.
  addRate(c, 4, QStringLiteral("groceries"));
  shownWindow(w, 900);
  showPanel(w);
  shoot(QStringLiteral("gallery_rewards_panel") + (w < 700 ? "_narrow" : "_wide"));
}

// 420 lies below the 700 that picks the file name and 1100 above it, so each run writes its own
// picture.
INSTANTIATE_TEST_SUITE_P(Widths, RewardsPanelGallery, ::testing::Values(420, 1100));

}  // namespace
}  // namespace cw
