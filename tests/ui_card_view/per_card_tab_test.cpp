// The per-card tab on a real database: the two layouts, its search, the
// live charges, confirm-all, the rewards dialog and what the header says.
#include <QAction>

#include "card_view_fixture.h"
#include "shared/widgets/tx_search_bar.h"

using namespace cw;
using namespace cw::test;

namespace {

// Fixture with a fixed set of charges and two readers that give a marker text when the widget
// asked for is absent. Changes to the database or the tab reach the widgets through queued
// reloads, so a test has to call settle before it reads what is shown.
class PerCardTabTest : public CardViewTest {
 protected:
  // Writes two pending charges, 92.50 together, and one billed charge of 420.00, so 512.50 in all;
  // expected totals further down rest on these sums. The word kitchen stands only in a note and
  // grocer only in a category, so a search hit or miss tells which field was looked at.
  void addMix() {
    addCharge(QStringLiteral("Corner Cafe"), 12.50, localMs(2024, 3, 18, 9), "pending", "grocery-food");
    addCharge(QStringLiteral("Hardware Store"), 80.00, localMs(2024, 3, 17, 9), "pending", std::nullopt,
              QStringLiteral("paint for the kitchen"));
    // On the statement closing 15 February: due 15 March.
    addCharge(QStringLiteral("Airline Tickets"), 420.00, localMs(2024, 2, 2, 9), "billed", "entertainment");
  }
  QStringList shown(ChargesColumn* column) { return column ? merchants(column->input().charges) : QStringList{"<none>"}; }
  QString text(QWidget* root, const char* name) {
    auto* l = root->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<none>");
  }
};

// 720 is still wide and 719 is already narrow, which pins the limit as inclusive. The accessors of
// the other layout return null, so a column pointer taken before a resize must not be used after
// it.
TEST_F(PerCardTabTest, LayoutSwitchesAtSevenHundredTwentyOfItsOwnWidth) {
  addMix();
  PerCardTab* tab = openTab(720);
  EXPECT_TRUE(tab->isWide());
  EXPECT_TRUE(tab->pendingColumn());
  EXPECT_FALSE(tab->summaryStrip());
  window->resize(719, 800);
  stack->resize(719, 800);
  settle();
  EXPECT_FALSE(tab->isWide());
  EXPECT_FALSE(tab->pendingColumn());
  ASSERT_TRUE(tab->summaryStrip());
  ASSERT_TRUE(tab->sectionTiles());
}

TEST_F(PerCardTabTest, WideColumnsSplitByStatusAndLeavePaidOut) {
  addMix();
  // A paid charge belongs to neither column; the exact lists below would fail if it turned up in
  // one of them.
  const QString paid = addCharge(QStringLiteral("Old Dinner"), 30, localMs(2024, 2, 1, 9), "paid");
  (void)paid;
  PerCardTab* tab = openTab();
  EXPECT_EQ(shown(tab->pendingColumn()), (QStringList{"Corner Cafe", "Hardware Store"}));
  EXPECT_EQ(shown(tab->billedColumn()), QStringList{"Airline Tickets"});
  EXPECT_TRUE(tab->pendingColumn()->confirmAllButton());
  EXPECT_FALSE(tab->pendingColumn()->reconcileButton());
  EXPECT_TRUE(tab->billedColumn()->reconcileButton());
  // 12.50 + 80.00 from the pending charges alone; the billed 420.00 has no part in this total.
  EXPECT_EQ(tab->pendingColumn()->totalLabel()->text(), QStringLiteral("$92.50"));
}

TEST_F(PerCardTabTest, SearchFindsNotesNotCategoryNamesAndWaitsForTheDebounce) {
  addMix();
  PerCardTab* tab = openTab();
  tab->toggleSearch();
  settle();
  EXPECT_TRUE(tab->searchBar()->isVisibleTo(tab));
  EXPECT_EQ(tab->searchToggle()->toolTip(), QStringLiteral("Hide search"));

  // Setting the text only starts the timer. The query stays as it was until the timer fires, so
  // the field and the query may differ for up to 300 ms.
  tab->searchField()->setText(QStringLiteral("kit"));
  EXPECT_TRUE(tab->debounce()->isActive());
  EXPECT_EQ(tab->debounce()->interval(), 300);
  EXPECT_EQ(tab->query(), QString());  // nothing taken over yet
  // With a minute to wait, the timer cannot fire between these lines by itself. A restart that put
  // its own 300 ms back would leave far less than the 30 seconds checked below.
  tab->debounce()->setInterval(60000);
  tab->searchField()->setText(QStringLiteral("kitchen"));  // a change restarts the wait
  EXPECT_GT(tab->debounce()->remainingTime(), 30000);
  // A zero interval fires on the next pass of the event loop, so settle takes the query over
  // without a real wait.
  tab->debounce()->start(0);
  settle();
  EXPECT_EQ(tab->query(), QStringLiteral("kitchen"));
  EXPECT_EQ(shown(tab->pendingColumn()), QStringList{"Hardware Store"});  // a notes hit

  search(tab, QStringLiteral("grocer"));  // only a category name holds it
  EXPECT_EQ(shown(tab->pendingColumn()), QStringList{});
  EXPECT_EQ(tab->pendingColumn()->emptyLabel()->text(), QStringLiteral("No pending charges"));
}

TEST_F(PerCardTabTest, ChipsFollowTheSearchAndHidingTheBarResetsIt) {
  addMix();
  // Gives the airline charge a category id that has no category behind it. With the cafe's
  // category and the hardware store's missing one, that makes the three choices counted below.
  db().customStatement("UPDATE cc_charges SET category_id = 'gone-category' WHERE merchant = 'Airline Tickets'", {},
                       {"cc_charges"});
  PerCardTab* tab = openTab();
  tab->toggleSearch();
  settle();
  QStringList labels;
  for (const auto& c : tab->categoryChoices()) labels << c.label;
  ASSERT_EQ(labels.size(), 3);
  EXPECT_EQ(labels.last(), QStringLiteral("Not specified"));
  EXPECT_TRUE(labels.contains(QStringLiteral("gone-category")));  // no name: the id

  // A name holding "&" reads as typed on its chip, not as a shortcut mark.
  search(tab, QStringLiteral("cafe"));
  QStringList chipTexts;
  // Reads the buttons themselves, since the escaping is done for the button text. Qt shows a
  // doubled "&" as a single one and takes a lone one as the mark of a shortcut key.
  for (QPushButton* chip : tab->searchBar()->findChildren<QPushButton*>(QStringLiteral("categoryChip")))
    chipTexts << chip->text();
  EXPECT_EQ(chipTexts, QStringList{"Grocery && Food"});

  // Only "Airline Tickets" holds "air", so the choices shrink to its category. The chosen category
  // then works together with the search, and the pending column ends up empty.
  search(tab, QStringLiteral("air"));
  ASSERT_EQ(tab->categoryChoices().size(), 1u);
  tab->chooseCategory(QStringLiteral("gone-category"));
  settle();
  EXPECT_EQ(shown(tab->billedColumn()), QStringList{"Airline Tickets"});
  EXPECT_EQ(shown(tab->pendingColumn()), QStringList{});

  // Hiding the bar has to clear the text, the query and the chosen category together; a filter
  // left behind would go on narrowing the columns with nothing on screen to show it.
  tab->toggleSearch();
  settle();
  EXPECT_FALSE(tab->searchBar()->isVisibleTo(tab));
  EXPECT_EQ(tab->searchField()->text(), QString());
  EXPECT_EQ(tab->query(), QString());
  EXPECT_EQ(tab->chosenCategory(), std::nullopt);
  tab->toggleSearch();
  settle();
  EXPECT_EQ(tab->searchField()->text(), QString());
  EXPECT_EQ(shown(tab->pendingColumn()), (QStringList{"Corner Cafe", "Hardware Store"}));
}

// The button works on the card's pending charges, not on the ones listed: the search shows one,
// yet both are moved. Code that passed the visible list on to the update would leave "Hardware
// Store" pending.
TEST_F(PerCardTabTest, ConfirmAllWithASearchActiveMovesEveryPendingCharge) {
  addMix();
  PerCardTab* tab = openTab();
  tab->toggleSearch();
  search(tab, QStringLiteral("corner"));
  ASSERT_EQ(shown(tab->pendingColumn()), QStringList{"Corner Cafe"});
  click(tab->pendingColumn()->confirmAllButton());
  pumpEvents();
  ModalOverlay* o = topOverlay(window.get());
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->findChild<QPushButton*>(QStringLiteral("cancelConfirmAll")));
  click(o->findChild<QPushButton*>(QStringLiteral("doConfirmAll")));
  settle();
  EXPECT_EQ(count("SELECT COUNT(*) FROM cc_charges WHERE status = 'pending'"), 0);
  EXPECT_EQ(shown(tab->pendingColumn()), QStringList{});
  EXPECT_EQ(shown(tab->billedColumn()), QStringList{"Corner Cafe"});  // still searched
  // Clearing the search brings out the charge that was moved while hidden. The billed column runs
  // from newest to oldest: 18 March, 17 March, 2 February.
  search(tab, QString());
  EXPECT_EQ(shown(tab->billedColumn()), (QStringList{"Corner Cafe", "Hardware Store", "Airline Tickets"}));
}

TEST_F(PerCardTabTest, ConfirmAllCancelledOrFailingWritesNothingAndSaysSo) {
  addMix();
  PerCardTab* tab = openTab();
  tab->pendingColumn()->confirmAllWithDialog();
  click(topOverlay(window.get())->findChild<QPushButton*>(QStringLiteral("cancelConfirmAll")));
  settle();
  EXPECT_EQ(count("SELECT COUNT(*) FROM cc_charges WHERE status = 'pending'"), 2);

  // From here on writes to the charges table fail, so confirming gets past the dialog and breaks
  // at the database. Both charges must still be pending afterwards, with no half-done update.
  failWritesTo(QStringLiteral("cc_charges"));
  tab->pendingColumn()->confirmAllWithDialog();
  click(topOverlay(window.get())->findChild<QPushButton*>(QStringLiteral("doConfirmAll")));
  settle();
  // Only the start of the message is fixed, as the rest comes from the error itself.
  EXPECT_TRUE(snackText(window.get()).startsWith(QStringLiteral("Error confirming charges: "))) << snackText(window.get()).toStdString();
  EXPECT_EQ(count("SELECT COUNT(*) FROM cc_charges WHERE status = 'pending'"), 2);
}

TEST_F(PerCardTabTest, AChargeInsertedElsewhereAppearsLive) {
  addMix();
  PerCardTab* tab = openTab();
  // Neither setCard nor a new tab follows the insert: the open tab has to notice the write by
  // itself. Dated the 19th, the new charge goes to the top.
  addCharge(QStringLiteral("Book Shop"), 25, localMs(2024, 3, 19, 9));
  settle();
  EXPECT_EQ(shown(tab->pendingColumn()), (QStringList{"Book Shop", "Corner Cafe", "Hardware Store"}));
  // Other cards' charges stay out.
  NewCreditCard other;
  // A second card with a pending charge of its own writes to the same table and may wake the same
  // reload, but the count has to stay at three.
  other.name = QStringLiteral("Other Card");
  const QString otherId = cards().insertCard(other);
  NewCcCharge c;
  c.cardId = otherId;
  c.merchant = QStringLiteral("Elsewhere");
  c.amount = 5;
  c.chargeDate = localMs(2024, 3, 19, 10);
  c.status = QStringLiteral("pending");
  cards().insertCharge(c);
  settle();
  EXPECT_EQ(shown(tab->pendingColumn()).size(), 3);
}

// The strip says what the card's standing says is late, whatever a search
// shows: a search narrows the columns, never what is due.
TEST_F(PerCardTabTest, WideAlertStripShowsTheCardsStandingWhateverTheSearch) {
  addMix();
  // 420.00 + 580.00 makes the 1,000.00 that is overdue, as both billed charges lie on the
  // statement due 15 March.
  addCharge(QStringLiteral("Hotel"), 580.00, localMs(2024, 2, 3, 9), "billed");
  PerCardTab* tab = openTab();  // the 20th, due the 15th: 1,000 late with an APR
  std::vector<AlertTileTexts> tiles = tab->alertTiles();
  ASSERT_EQ(tiles.size(), 3u);
  EXPECT_EQ(tiles[0].label, QStringLiteral("OVERDUE"));
  EXPECT_EQ(tiles[0].value, QStringLiteral("$1,000.00"));
  tab->toggleSearch();
  // "hotel" leaves one of the two overdue charges in view and "cafe" leaves none. A strip summed
  // from the visible charges would say $580.00 and then nothing.
  for (const QString& query : {QStringLiteral("hotel"), QStringLiteral("cafe")}) {
    search(tab, query);
    tiles = tab->alertTiles();
    ASSERT_EQ(tiles.size(), 3u) << query.toStdString();
    EXPECT_EQ(tiles[0].value, QStringLiteral("$1,000.00")) << query.toStdString();
  }
  EXPECT_EQ(shown(tab->billedColumn()), QStringList{});  // "cafe" is a pending charge
}

TEST_F(PerCardTabTest, HeaderCaptionWarningAndRewardsButton) {
  PerCardTab* tab = openTab();
  EXPECT_EQ(text(tab, "balanceCaption"), QStringLiteral("Current Balance"));
  EXPECT_EQ(text(tab, "headerNetwork"), QStringLiteral("Visa  ·  ...4242"));
  EXPECT_EQ(text(tab, "headerDueDay"), QStringLiteral("15th"));
  EXPECT_FALSE(tab->findChild<QPushButton*>(QStringLiteral("actionRewards")));
  EXPECT_EQ(text(tab, "headerAutoPay"), QStringLiteral("<none>"));

  setColumn(QStringLiteral("rewards_note"), QStringLiteral("2% on travel"));
  setColumn(QStringLiteral("auto_pay_type"), QStringLiteral("statement"));
  addCharge(QStringLiteral("Big Purchase"), 3600, localMs(2024, 3, 19, 9));
  // The header is read again after the card's fresh figures are handed over through setCard, which
  // takes in the two changed columns as well as the new charge.
  tab->setCard(stats());
  settle();
  EXPECT_EQ(text(tab, "balanceCaption"), QStringLiteral("Bill"));
  // 3,600 of the 5,000 limit is 72%.
  EXPECT_EQ(text(tab, "headerUsed"), QStringLiteral("$3,600.00 of $5,000.00  ·  72% used"));
  EXPECT_TRUE(text(tab, "headerOwed") == QStringLiteral("$3,600.00"));
  EXPECT_TRUE(tab->findChild<QLabel*>(QStringLiteral("headerOwed"))->styleSheet().contains(cssColor(appColors().error)));
  EXPECT_TRUE(tab->findChild<QPushButton*>(QStringLiteral("actionRewards")));
  EXPECT_EQ(text(tab, "headerAutoPay"), QStringLiteral("Auto-pay on"));
}

TEST_F(PerCardTabTest, RewardsDialogListsRatesOrSaysThereAreNone) {
  PerCardTab* tab = openTab(600);
  ASSERT_FALSE(tab->isWide());
  ModalOverlay* o = tab->openRewardsDialog();  // the narrow actions always offer it
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->findChild<QLabel*>(QStringLiteral("noRewardRates")));
  // The first dialog is finished before the second one opens, so the later lookups concern the new
  // dialog alone.
  o->finish();
  settle();

  // A rate of type "category" that names no category is the general one and is listed as
  // "Everything Else". Its 1.5 is shown with two decimals.
  NewRewardRate rate;
  rate.cardId = cardId;
  rate.rewardType = QStringLiteral("category");
  rate.rewardPercent = 1.5;
  cards().insertRewardRate(rate);
  o = tab->openRewardsDialog();
  ASSERT_TRUE(o);
  EXPECT_FALSE(o->findChild<QLabel*>(QStringLiteral("noRewardRates")));
  EXPECT_EQ(o->findChild<QLabel*>(QStringLiteral("rateLabel"))->text(), QStringLiteral("Everything Else"));
  EXPECT_EQ(o->findChild<QLabel*>(QStringLiteral("rateValue"))->text(), QStringLiteral("1.50%"));
  EXPECT_TRUE(o->findChild<QPushButton*>(QStringLiteral("closeRewards")));
}

TEST_F(PerCardTabTest, RebuildsKeepTheRewardPeriodsOfTheFirstInsightsCard) {
  PerCardTab* tab = openTab(600);
  ASSERT_TRUE(tab->insightsCard());
  EXPECT_EQ(tab->insightsCard()->monthStart(), localMs(2024, 3, 1));
  // The clock moves before the charge is written, so the rebuild that the charge sets off runs in
  // April. Periods worked out anew at that point would start on 1 April.
  clock.set(localMs(2024, 4, 2, 9));  // a new month while the tab stays open
  addCharge(QStringLiteral("Book Shop"), 25, localMs(2024, 4, 2, 8));
  settle();
  // The card is asked for again because a rebuild may have replaced the one seen earlier.
  ASSERT_TRUE(tab->insightsCard());
  EXPECT_EQ(tab->insightsCard()->monthStart(), localMs(2024, 3, 1));
  EXPECT_EQ(tab->insightsCard()->yearStart(), localMs(2024, 1, 1));
}

TEST_F(PerCardTabTest, NarrowLayoutShowsBannersNudgeAndIgnoresTheSearch) {
  // The limit is set before the tab opens, so the card is read with it. The balance of 512.50 is
  // above 400.00, which brings up the spending alert.
  setColumn(QStringLiteral("spending_alert_limit"), 400.0);
  addMix();
  PerCardTab* tab = openTab(600);
  auto* banner = tab->findChild<BillingStateBanner*>();
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->title(), QStringLiteral("Payment Overdue"));
  EXPECT_EQ(banner->text(), QStringLiteral("Interest is accruing daily on $420.00"));
  auto* alert = tab->findChild<SpendingAlertBanner*>();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->text(), QStringLiteral("Balance exceeds your $400.00 limit -- consider paying this down"));
  auto* nudge = tab->findChild<EarlyPayoffNudge*>();
  ASSERT_TRUE(nudge);
  // The nudge counts the whole balance, 12.50 + 80.00 + 420.00, while the overdue banner above
  // names only the billed 420.00.
  EXPECT_EQ(nudge->text(), QStringLiteral("Carrying $512.50 may cost ~$10.67 in interest. "));
  ASSERT_TRUE(tab->summaryStrip()->chip());
  EXPECT_EQ(tab->summaryStrip()->chip()->text(), QStringLiteral("Past Due"));
  tab->searchField()->setText(QStringLiteral("corner"));
  tab->debounce()->start(0);
  settle();
  ASSERT_TRUE(tab->sectionTiles());
  const QList<QLabel*> badges = tab->sectionTiles()->findChildren<QLabel*>(QStringLiteral("tileBadge"));
  // Taking the front of an empty list is undefined, so the test has to stop here if there are no
  // badges.
  ASSERT_FALSE(badges.isEmpty());
  EXPECT_EQ(badges.front()->text(), QStringLiteral("2"));  // both pending charges, whatever the field holds
}

}  // namespace
