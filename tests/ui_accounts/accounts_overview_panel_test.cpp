/*
 * Shows the accounts overview panel over a real hub and database and reads back what it displays.
 * A test seeds rows through the DAOs, then showPanel builds the hub and the panel and drains the
 * event loop so that the hub's reads arrive; after that the helpers collect visible labels,
 * buttons and painted rows. The hub belongs to the fixture and the panel gets a plain pointer to
 * it, and TearDown disposes of the hub while the session is still there. The last part saves
 * pictures at two widths.
 */
#include <QLabel>

#include "accounts_ui_fixture.h"
#include "features/accounts/accounts_hub_provider.h"
#include "features/accounts/ui/components/accounts_overview_panel.h"
#include "features/accounts/ui/add_edit_bank_account_screen.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/overview_rows.h"

namespace cw {
namespace {

using test::named;
using test::nyMs;
using test::settle;

class OverviewPanelTest : public test::AccountsUiTest {
 protected:
  std::unique_ptr<AccountsHubProvider> hub;
  void TearDown() override {
    if (hub) hub->dispose();
    hub.reset();
    AccountsUiTest::TearDown();
  }
  // Plain event processing may leave deferred deletions waiting, so they are sent explicitly; the
  // second settle handles what those deletions set off.
  void drain() {
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
  }
  AccountsOverviewPanel* showPanel(int width) {
    // Keeps a window that is already up, so width counts for nothing then. A test that wants
    // another width has to reset window first.
    if (!window) shownWindow(width, 900);
    hub = std::make_unique<AccountsHubProvider>(db());
    auto* panel = pushScreen(new AccountsOverviewPanel(hub.get()));
    drain();
    return panel;
  }
  // Visibility is asked relative to the window, so a hidden label is left out even though the
  // object still exists.
  static QStringList texts(const QWidget* w, const char* name) {
    QStringList out;
    for (QLabel* l : w->findChildren<QLabel*>(QString::fromLatin1(name)))
      if (l->isVisibleTo(l->window())) out << l->text();
    return out;
  }
  static bool hasText(const QWidget* w, const QString& text) {
    for (QLabel* l : w->findChildren<QLabel*>())
      if (l->isVisibleTo(l->window()) && l->text().contains(text)) return true;
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (b->isVisibleTo(b->window()) && b->text().contains(text)) return true;
    // The account rows paint their texts.
    for (OverviewAccountRow* r : w->findChildren<OverviewAccountRow*>()) {
      if (!r->isVisibleTo(r->window())) continue;
      const QStringList shown = QStringList{r->name(), r->subtitle(), r->amountText(), r->amountCaption()} + r->chipTexts();
      for (const QString& s : shown)
        if (s.contains(text)) return true;
    }
    return false;
  }
};

TEST_F(OverviewPanelTest, OnlyAProgressSignUntilTheHubHasLoaded) {
  shownWindow(800, 900);
  hub = std::make_unique<AccountsHubProvider>(db());
  AccountsOverviewPanel panel(hub.get());
  // The hub may have its data already at this point, and then there is no loading state to look
  // at; the checks after drain hold in both cases.
  if (!hub->loaded()) {
    EXPECT_TRUE(panel.findChild<QWidget*>("overviewLoading"));
    EXPECT_FALSE(panel.findChild<QWidget*>("overviewHeader"));
  }
  drain();
  ASSERT_TRUE(hub->loaded());
  EXPECT_TRUE(panel.findChild<QWidget*>("overviewHeader"));
  // A panel without a hub is a valid state and shows the loading sign.
  AccountsOverviewPanel noHub(nullptr);
  EXPECT_TRUE(noHub.findChild<QWidget*>("overviewLoading"));
}

TEST_F(OverviewPanelTest, NoAccountsShowOneCashTileAndTheEmptyBankRow) {
  for (int width : {600, 900}) {
    // Without this showPanel would keep the 600 window for the 900 pass.
    window.reset();
    AccountsOverviewPanel* panel = showPanel(width);
    auto* totals = panel->findChild<OverviewTotals*>();
    ASSERT_TRUE(totals);
    ASSERT_GE(totals->tiles().size(), 1u);
    EXPECT_EQ(texts(totals->tiles().front(), "tileLabel"), QStringList{"Cash in bank"});
    EXPECT_EQ(texts(totals->tiles().front(), "tileValue"), QStringList{"$0.00"});
    EXPECT_FALSE(hasText(panel, "Owed on cards"));
    EXPECT_FALSE(hasText(panel, "Investments"));
    const int w = totals->width();
    // For example, totals 600 wide give two columns with a gap of 10, so the tile has (600 - 10) /
    // 2 = 295; at 640 it has the full 640. One pixel is allowed for rounding.
    if (totals->tiles().size() == 1) {
      // Below 640 two columns; at 640 and more the one tile spans the row.
      EXPECT_NEAR(totals->tiles().front()->width(), w >= 640 ? w : (w - 10) / 2.0, 1.0) << width;
    }
    EXPECT_TRUE(panel->findChild<OverviewEmptyRow*>());
    hub->dispose();
    hub.reset();
  }
}

TEST_F(OverviewPanelTest, SixBanksListFourAndAlwaysTheViewAllLink) {
  for (int i = 0; i < 6; ++i) addAccount(QStringLiteral("Bank %1").arg(i));
  AccountsOverviewPanel* panel = showPanel(900);
  EXPECT_EQ(panel->findChildren<OverviewAccountRow*>().size(), 4);
  EXPECT_TRUE(hasText(panel, "View all 6 bank accounts"));
  EXPECT_TRUE(hasText(panel, "No snapshot"));
  EXPECT_TRUE(hasText(panel, "available · no activity yet"));
}

// The bare card has no due day and a limit of 0, which leaves no share to compute, so it adds no
// chip. The full one has no charges: 0 of 1000 gives 0% used. Hence one chip of each kind for two
// cards.
TEST_F(OverviewPanelTest, CardChipsOnlyWithDueDayAndLimit) {
  NewCreditCard bare;
  bare.name = QStringLiteral("Bare");
  bare.creditLimit = 0;
  creditCardsDao(db()).insertCard(bare);
  NewCreditCard full;
  full.name = QStringLiteral("Full");
  full.dueDay = 7;
  full.creditLimit = 1000;
  creditCardsDao(db()).insertCard(full);
  AccountsOverviewPanel* panel = showPanel(900);
  QStringList chips;
  for (OverviewAccountRow* r : panel->findChildren<OverviewAccountRow*>()) chips << r->chipTexts();
  EXPECT_TRUE(chips.contains("Due day 7"));
  EXPECT_TRUE(chips.contains("0% used"));
  EXPECT_EQ(chips.filter("Due day").size(), 1);
  EXPECT_EQ(chips.filter("% used").size(), 1);
  EXPECT_TRUE(hasText(panel, "View all 2 credit cards"));
  EXPECT_TRUE(hasText(panel, "Owed on cards"));
}

TEST_F(OverviewPanelTest, AddAccountOpensTheChosenFormAndDismissalNothing) {
  AccountsOverviewPanel* panel = showPanel(900);
  panel->openAdd();
  drain();
  auto overlays = ModalOverlay::openOverlays(window.get());
  ASSERT_EQ(overlays.size(), 1);
  overlays.front()->finish();  // dismissed
  drain();
  EXPECT_TRUE(ModalOverlay::openOverlays(window.get()).isEmpty());
  panel->openAdd();
  drain();
  QTest::mouseClick(ModalOverlay::openOverlays(window.get()).front()->findChild<QWidget*>("addOption_bank"),
                    Qt::LeftButton);
  drain();
  // One overlay and not two: the chooser has closed and the form's dialog has taken its place.
  overlays = ModalOverlay::openOverlays(window.get());
  ASSERT_EQ(overlays.size(), 1);
  EXPECT_TRUE(overlays.front()->findChild<AddEditBankAccountScreen*>());
}

class OverviewGallery : public OverviewPanelTest, public ::testing::WithParamInterface<int> {};

TEST_P(OverviewGallery, AllAccounts) {
  const int w = GetParam();
  const QString a = addAccount(QStringLiteral("Everyday Checking"));
  addAccount(QStringLiteral("Rainy Day Savings"), QStringLiteral("savings"));
  bankAccountsDao(db()).insertSnapshot(a, 2450, nyMs(2025, 3, 10, 23));
  addExpense(a, 45.2, nyMs(2025, 3, 11, 12));
  NewCreditCard card;
  card.name = QStringLiteral("Everyday Visa");
  card.dueDay = 20;
  card.creditLimit = 5000;
  card.cardColor = QStringLiteral("#6A1B9A");
  creditCardsDao(db()).insertCard(card);
  shownWindow(w, 900);
  showPanel(w);
  shoot(QStringLiteral("gallery_accounts_overview") + (w < 700 ? "_narrow" : "_wide"));
}

INSTANTIATE_TEST_SUITE_P(Widths, OverviewGallery, ::testing::Values(420, 1100));

}  // namespace
}  // namespace cw
