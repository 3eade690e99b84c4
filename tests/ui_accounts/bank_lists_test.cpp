/*
 * Exercises the bank account lists through real widgets: rows and cards, the table, tile and
 * grouped views, the panel that holds them, the sidebar and the institution frame. Widgets low in
 * the tree get hand-built account values, while the panel and sidebar tests write to the fixture's
 * database and let settle() carry the change to the screen. Checks then find child widgets by
 * object name and compare their text, so those names are part of what is tested. Views replace
 * their children when data or style changes, which is why flushDeletes() usually stands between an
 * action and the next lookup. Hosted widgets share one window and clock per test.
 */
#include <QListWidget>
#include <QToolButton>

#include "bank_lists_fixture.h"
#include "features/accounts/accounts_hub_provider.h"
#include "features/accounts/ui/components/account_list_header.h"
#include "features/accounts/ui/components/account_list_parts.h"
#include "features/accounts/ui/components/account_row.h"
#include "features/accounts/ui/components/accounts_sidebar.h"
#include "features/accounts/ui/components/bank_account_widgets.h"
#include "features/accounts/ui/components/bank_accounts_panel.h"
#include "features/accounts/ui/components/bank_list_views.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "features/credit_cards/ui/credit_cards_screen.h"
#include "platform/preferences.h"
#include "shared/services/account_list_style_pref.h"
#include "shared/widgets/segmented_button.h"

namespace cw {
namespace {

using test::named;
using test::nyMs;
using test::settle;
using test::textOf;

// A widget released with deleteLater() stays in its parent's child list until its DeferredDelete
// event is delivered, and findChildren() would still return it. Pumping first lets pending updates
// replace their widgets; the explicit send then removes the replaced ones. The null receiver means
// the events of every object are delivered.
void flushDeletes() {
  pumpEvents(3);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Sets no balance, estimate or institution, so tests that use it unchanged cover the "nothing
// known yet" display. The id also forms the name: "a" becomes "Acct a".
BankAccountWithSnapshot plainAccount(const QString& id, const QString& type = QStringLiteral("checking")) {
  BankAccountWithSnapshot a;
  a.id = id;
  a.name = QStringLiteral("Acct ") + id;
  a.accountType = type;
  return a;
}

// A mismatch is flagged whenever a recorded balance is passed, even one equal to the estimate. The
// predicted balance stays at its default, so a test about drift has to set it itself.
AccountEstimatedBalance estimateOf(const BankAccountWithSnapshot& a, double est, std::optional<double> recorded = {}) {
  AccountEstimatedBalance e;
  e.account = a;
  e.estimatedBalance = est;
  e.recordedBalance = recorded;
  e.hasMismatch = recorded.has_value();
  return e;
}

// Adds helpers for hosting a widget at an exact size and for seeding and reading accounts. Tests
// that pass hand-built values to a widget need none of the database helpers.
class BankListsTest : public test::BankListsUiTest {
 protected:
  // A widget shown at that size inside the window.
  template <class W>
  W* host(W* w, int width, int height = 600) {
    // The first hosted widget sizes the window, with 40 pixels to spare both ways; later ones
    // reuse it and are stacked at the same origin. The window becomes the parent and so owns the
    // widget, which lets tests create widgets with a bare new.
    if (!window) shownWindow(width + 40, height + 40);
    w->setParent(window.get());
    w->setGeometry(0, 0, width, height);
    w->show();
    settle();
    return w;
  }
  // The snapshot carries a fixed time, 1 March 2025 at 23 hours, so expenses that tests date later
  // in March come after it.
  QString addSnapAccount(const QString& name, double balance, const QString& type = QStringLiteral("checking")) {
    const QString id = addAccount(name, type);
    bankAccountsDao(db()).insertSnapshot(id, balance, nyMs(2025, 3, 1, 23));
    return id;
  }
  // Reads the order from the database rather than from a widget, so it shows what was really
  // saved. Names break ties, which keeps the result stable when accounts share a sort position.
  QStringList storedOrder() {
    QStringList names;
    for (const QueryRow& r : db().customSelect(QStringLiteral("SELECT name FROM bank_accounts ORDER BY sort_order, name"), {}))
      names << r.at(0).toText();
    return names;
  }
};

// Frames ----------------------------------------------------------------------

TEST_F(BankListsTest, HeaderSelectsOneStyleReportsTheChosenOneAndWrapsWhenNarrow) {
  // Starts empty so that the later comparison with grouped can succeed only if the click reached
  // the callback.
  std::optional<AccountListStyle> chosen;
  auto* header = host(new AccountListHeader(QStringLiteral("Bank accounts"), QStringLiteral("2 accounts"),
                                            AccountListStyle::tiles, [&](AccountListStyle s) { chosen = s; }),
                      900, 60);
  // Adds up the checked states of the three buttons, so two checked buttons or none would fail
  // even if "tiles" were right.
  int checked = 0;
  for (const char* v : {"table", "tiles", "grouped"}) checked += header->styleSwitch()->button(v)->isChecked();
  EXPECT_EQ(checked, 1);
  EXPECT_TRUE(header->styleSwitch()->button("tiles")->isChecked());
  QTest::mouseClick(header->styleSwitch()->button("grouped"), Qt::LeftButton);
  EXPECT_EQ(chosen, AccountListStyle::grouped);
  EXPECT_FALSE(header->wrapped());
  header->resize(260, 120);
  settle();
  EXPECT_TRUE(header->wrapped());
  // heightForWidth() answers for a width without resizing, so both layouts can be compared at
  // once: the wrapped one at 260 has to ask for more height than the single line at 900.
  EXPECT_GT(header->heightForWidth(260), header->heightForWidth(900));
}

TEST_F(BankListsTest, SavedNoteWithAndWithoutExtra) {
  EXPECT_EQ(ListStyleSavedNote(AccountListStyle::tiles).text(), "Opens as Tiles next time");
  EXPECT_EQ(ListStyleSavedNote(AccountListStyle::grouped, QStringLiteral("filter All cards")).text(),
            "Opens as Grouped next time · filter All cards");
}

// Row and card ----------------------------------------------------------------

TEST_F(BankListsTest, RowWithoutEstimateShowsNoSnapshotAndNoDrift) {
  // A missing estimate and an estimate of zero are different things: the first prints "No
  // snapshot", the second, below, prints "$0.00".
  auto* row = host(new AccountRow(plainAccount("a"), std::nullopt, {}), 500, 120);
  EXPECT_EQ(textOf(row, "rowNoSnapshot"), "No snapshot");
  EXPECT_FALSE(named(row, "driftWarning"));
  auto* zero = host(new AccountRow(plainAccount("b"), estimateOf(plainAccount("b"), 0), {}), 500, 120);
  EXPECT_EQ(textOf(zero, "rowBalance"), "$0.00");
}

TEST_F(BankListsTest, RowDriftShowsTheStripOnlyInTheTab) {
  // The same drift is shown for an account inside the tab and one left out of it. Both get the
  // warning mark, but the strip with the amount appears just for the one in the tab.
  for (const bool inTab : {true, false}) {
    BankAccountWithSnapshot a = plainAccount(inTab ? "in" : "out");
    a.includeInTab = inTab;
    a.anchorBalance = 90;
    a.priorBalance = 90;
    a.lastBalance = 100;
    // The bank said 100 where the transactions since the snapshot before said 112.34.
    AccountEstimatedBalance e = estimateOf(a, 105, 100.0);
    // The strip's figure is the predicted balance less the recorded one: 112.34 - 100.00 = 12.34,
    // with a plus sign. The estimate of 105 plays no part in it.
    e.predictedBalance = 112.34;
    auto* row = host(new AccountRow(a, e, {}), 600, 160);
    // The streamed flag tells which of the two rounds failed, since both run the same lines.
    EXPECT_TRUE(named(row, "driftWarning")) << inTab;
    EXPECT_EQ(textOf(row, "rowLastSnap"), "last snap $100.00");
    EXPECT_EQ(textOf(row, "rowTab"), inTab ? "TAB" : "Excluded");
    if (inTab) {
      EXPECT_EQ(textOf(row, "driftText"), "+$12.34 difference to check");
    } else {
      EXPECT_FALSE(named(row, "driftStrip"));
    }
  }
}

TEST_F(BankListsTest, RowApyAndIllustrationByType) {
  BankAccountWithSnapshot mm = plainAccount("m", QStringLiteral("money_market"));
  // Zero is a known rate, so the row prints "0.00% APY" instead of leaving the label out.
  mm.apy = 0;
  auto* row = host(new AccountRow(mm, std::nullopt, {}), 600, 140);
  EXPECT_EQ(textOf(row, "rowApy"), "0.00% APY");
  EXPECT_EQ(textOf(row, "typeBadge"), "Money Market");
  EXPECT_TRUE(named(row, "savingsIllustration"));
  // The last argument marks the row as embedded, which drops both the illustration and the row's
  // own card frame.
  auto* embedded = host(new AccountRow(plainAccount("c"), std::nullopt, {}, true), 600, 140);
  EXPECT_FALSE(named(embedded, "walletIllustration"));
  EXPECT_FALSE(named(embedded, "rowCard"));
  // The card keeps the raw text and matches only "money market" with a blank.
  auto* card = host(new ExpandableAccountCard(mm, std::nullopt, false, true, {}), 600, 100);
  EXPECT_EQ(textOf(card, "accountTypeBadge"), "money_market");
  // The glyph is exposed as a widget property, so the icon can be compared as a number without
  // looking at pixels. The underscore in "money_market" misses the match and the tile falls back
  // to the wallet.
  EXPECT_EQ(named(card, "typeIconTile")->property("glyph").toInt(), int(MaterialIcon::AccountBalanceWallet));
  EXPECT_EQ(accountTypeIcon(QStringLiteral("Money Market")), MaterialIcon::TrendingUp);
}

TEST_F(BankListsTest, GoalBarsClampAndShowOneCaption) {
  auto* goals = host(new SagGoalProgress(QStringLiteral("acc")), 400, 200);
  auto goal = [](const QString& name, const QString& account, double current, double target) {
    GoalWithProgress g;
    g.goal.id = name;
    g.goal.name = name;
    g.goal.goalAccountId = account;
    g.goal.targetAmount = target;
    g.currentAmount = current;
    return g;
  };
  // A target of 0 gives 0% instead of a division by zero, and 150 of 100 is held at 100%. The
  // third goal belongs to another account and gets no bar, so two percentages are expected from
  // three goals.
  goals->apply({goal("Zero", "acc", 50, 0), goal("Over", "acc", 150, 100), goal("Else", "other", 1, 2)});
  flushDeletes();
  QStringList pct;
  for (QLabel* l : goals->findChildren<QLabel*>("goalPercent")) pct << l->text();
  EXPECT_EQ(pct, (QStringList{"0%", "100%"}));
  // Two bars, one caption: it belongs to the block, not to each goal.
  EXPECT_EQ(goals->findChildren<QLabel*>("goalCaption").size(), 1);
  EXPECT_TRUE(goals->isVisible());
  // With no goal left for this account the whole block hides, so it takes no room as an empty
  // frame.
  goals->apply({goal("Else", "other", 1, 2)});
  flushDeletes();
  EXPECT_FALSE(goals->isVisible());
  EXPECT_DOUBLE_EQ(SagGoalProgress::fraction(3, 4), 0.75);
}

TEST_F(BankListsTest, MaskedCardHidesHeaderAndStripButNotRecentExpenses) {
  const QString id = addSnapAccount("Everyday", 500);
  // Dated 5 March, after the snapshot of 1 March, so the card has an expense to list as well as a
  // balance to mask.
  addExpense(id, 12, nyMs(2025, 3, 5, 12));
  BankAccountWithSnapshot a = account(id);
  // The third argument opens the card and the fourth reveals its amounts, so this card is open but
  // masked. The one built further down is open and revealed.
  auto* card = host(new ExpandableAccountCard(a, std::nullopt, true, false, {}), 700, 400);
  settle();
  EXPECT_TRUE(textOf(card, "cardAmount").startsWith("****"));
  EXPECT_EQ(textOf(card, "snapshotBalance"), "****");
  for (QWidget* f : card->findChildren<QWidget*>(QStringLiteral("statIncome")))
    EXPECT_EQ(f->findChild<QLabel*>("value")->text(), "****");
  // Masking covers balances and the income figure but not the list of recent expenses, so the
  // amount stays readable here.
  EXPECT_EQ(textOf(card, "recentAmount"), "-$12.00");

  // Without a snapshot the strip stays away; expenses still show.
  const QString bare = addAccount("Bare");
  // This account has an expense and no snapshot. The card is revealed, so a missing stats box can
  // come only from the missing snapshot and not from masking.
  addExpense(bare, 7, nyMs(2025, 3, 6, 12));
  auto* plain = host(new ExpandableAccountCard(account(bare), std::nullopt, true, true, {}), 700, 400);
  settle();
  EXPECT_FALSE(named(plain, "statsBox"));
  EXPECT_EQ(textOf(plain, "recentAmount"), "-$7.00");
}

// Views -----------------------------------------------------------------------

BankListInput viewInput(std::vector<BankAccountWithSnapshot> accounts, QSet<QString> masked = {}) {
  BankListInput in;
  in.accounts = std::move(accounts);
  // The lambda holds its own copy of the set, because the view calls it long after this function
  // has returned.
  in.isMasked = [masked](const QString& id) { return masked.contains(id); };
  return in;
}

TEST_F(BankListsTest, TableIsWideFrom760OfItsOwnWidth) {
  // The window made for this table is 799 wide, already past the limit of 760, so a table that
  // measured the window would come out wide here. At 759 it has to stay narrow, and one more pixel
  // switches it.
  auto* table = host(new BankTableList(viewInput({plainAccount("a")})), 759, 400);
  EXPECT_FALSE(table->wide());
  EXPECT_FALSE(named(table, "rowLastUpdate"));
  table->resize(760, 400);
  // The switch follows the resize event and relayout, so the queue has to run before the wide-only
  // columns are looked up.
  settle();
  EXPECT_TRUE(table->wide());
  EXPECT_EQ(textOf(table, "rowLastUpdate"), "No snapshot");
  EXPECT_EQ(textOf(table, "rowDetail"), "****");
}

// A long account name keeps its whole text while the fixed columns have room
// to give, and every row's columns stay under their headings.
TEST_F(BankListsTest, TableColumnsGiveRoomToALongNameAndStayAligned) {
  const QString longName = QStringLiteral("Discover High Yield Savings");
  const QString id = addSnapAccount(longName, 8541.90, QStringLiteral("savings"));
  // Just one of the two accounts has a rate. Both rows still have an APY cell, as the count of 2
  // below requires, since a row without the cell would shift its other columns.
  bankAccountsDao(db()).updateApy(id, 5.0);
  addSnapAccount(QStringLiteral("Everyday Checking"), 276.53);
  // 780 lies just above the width where the table turns wide, so the fixed columns have to give
  // way there; 1100 leaves room for their full widths.
  for (int width : {780, 900, 1100}) {
    SCOPED_TRACE(width);
    // The window keeps the size of the first round, 820 wide, so the later panels reach past its
    // edge. That does no harm, because the table lays itself out by its own width.
    auto* panel = host(new BankAccountsPanel, width, 600);
    settle();
    auto* table = panel->findChild<BankTableList*>();
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->wide());
    EXPECT_EQ(test::elidedTextFaults(table), QStringList{});
    // The heading has no object name to search by, so it is found by its text.
    QLabel* apyHeading = nullptr;
    for (QLabel* l : table->findChildren<QLabel*>())
      if (l->text() == QLatin1String("APY")) apyHeading = l;
    ASSERT_TRUE(apyHeading);
    // Heading and cells have different parents, so both positions are mapped to the table before
    // they are compared.
    const int headingX = apyHeading->mapTo(table, QPoint(0, 0)).x();
    const QList<QWidget*> cells = table->findChildren<QWidget*>(QStringLiteral("apyCell"));
    ASSERT_EQ(cells.size(), 2);
    for (QWidget* cell : cells) {
      // The heading strip leaves 24 pixels above the rows' 20-pixel chevrons.
      EXPECT_EQ(cell->mapTo(table, QPoint(0, 0)).x(), headingX + 4);
      EXPECT_EQ(cell->width(), apyHeading->width());
    }
    // With room to spare the columns keep their full widths.
    if (width == 1100) EXPECT_EQ(apyHeading->width(), 90);
    // Removed before the next width so that panels from earlier rounds don't stay in the shared
    // window, listening to the same database.
    delete panel;
    flushDeletes();
  }
}

TEST_F(BankListsTest, MaskingHidesOnlyItsGroupsTotal) {
  // Two checking accounts and one savings account, with c1 masked where a mask is used. By type
  // that gives a checking group with a hidden total and a savings group of $5.00.
  BankAccountWithSnapshot c1 = plainAccount("c1"), c2 = plainAccount("c2"), s1 = plainAccount("s1", "savings");
  c1.lastBalance = 10;
  c2.lastBalance = 20;
  s1.lastBalance = 5;
  for (bool grouped : {false, true}) {
    // The two branches create different classes, so one is cast to the shared base to give the
    // conditional a common type.
    BankListView* view = grouped ? static_cast<BankListView*>(new BankGroupedList(viewInput({c1, c2, s1}, {"c1"}), {}))
                                 : new BankTableList(viewInput({c1, c2, s1}, {"c1"}));
    host(view, 900, 600);
    QStringList totals;
    for (QLabel* l : view->findChildren<QLabel*>("groupTotal")) totals << l->text();
    // Grouped: all three sit under "Other" (no institution), so that group is masked.
    EXPECT_EQ(totals, grouped ? QStringList{} : QStringList{"$5.00"}) << grouped;
    QStringList balances;
    for (QLabel* l : view->findChildren<QLabel*>("rowBalance")) balances << l->text();
    if (!grouped) {
      // Hiding the group total doesn't hide its other rows: c2 still shows $20.00 beside the
      // masked c1. Without the total, c1 can't be worked out by subtraction.
      EXPECT_EQ(balances, (QStringList{"****", "$20.00", "$5.00"}));
    }
  }
  auto* table = host(new BankTableList(viewInput({c1, c2, s1})), 900, 600);
  QStringList labels;
  for (QLabel* l : table->findChildren<QLabel*>("groupText")) labels << l->text();
  // The heading counts the accounts in its group, and types come out in upper case with checking
  // before savings.
  EXPECT_EQ(labels, (QStringList{"CHECKING · 2", "SAVINGS · 1"}));
}

TEST_F(BankListsTest, TileGridColumnsFollowItsWidth) {
  std::vector<BankAccountWithSnapshot> five;
  for (int i = 0; i < 5; ++i) five.push_back(plainAccount(QString::number(i)));
  auto* grid = host(new BankTileGrid(viewInput(five)), 1232, 900);
  // Four tiles of 289 take 1156 of the 1232 pixels, leaving 76 for gaps and margins. At 700 the
  // grid drops to two tiles of 327, which take 654 and leave 46.
  EXPECT_EQ(grid->columns(), 4);
  EXPECT_EQ(grid->tiles().front()->width(), 289);
  grid->resize(700, 900);
  settle();
  EXPECT_EQ(grid->columns(), 2);
  EXPECT_EQ(grid->tiles().front()->width(), 327);
  EXPECT_EQ(textOf(grid, "snapChip"), "No snapshot");
}

TEST_F(BankListsTest, GroupedExpansionSurvivesNewDataAndIsIndependentOfMasking) {
  BankAccountWithSnapshot a = plainAccount("a");
  auto* grouped = host(new BankGroupedList(viewInput({a}), {}), 700, 500);
  QTest::mouseClick(named<QToolButton>(grouped, "toggleExpanded"), Qt::LeftButton);
  flushDeletes();
  EXPECT_TRUE(grouped->expandedIds().contains("a"));
  // New data for the same account id, now masked. The open state is kept by id in the view, not in
  // the card, so it outlives the cards that the new input replaces.
  grouped->setInput(viewInput({a}, {"a"}));
  flushDeletes();
  // The body is still there although the amount is masked: being open and being revealed are
  // separate states.
  EXPECT_TRUE(named(grouped, "cardBody"));
  EXPECT_TRUE(textOf(grouped, "cardAmount").startsWith("****"));
}

// Panel -----------------------------------------------------------------------

TEST_F(BankListsTest, PanelSummaryTotalAndEmptyState) {
  auto* empty = host(new BankAccountsPanel, 900, 600);
  settle();
  // With no accounts the summary leaves out the total, and the reveal button and the saved-style
  // note are missing too.
  EXPECT_EQ(textOf(empty, "listSummary"), "0 accounts");
  EXPECT_FALSE(named(empty, "toggleRevealAll"));
  EXPECT_FALSE(named(empty, "listStyleSavedNote"));
  EXPECT_TRUE(named(empty, "BankAccountsEmptyState"));
  // Deleted at once, so the accounts added next are shown by one panel and not also by this one.
  delete empty;
  addSnapAccount("A", 100.0);
  addSnapAccount("B", 250.50);
  auto* panel = host(new BankAccountsPanel, 900, 600);
  settle();
  // The total is the sum of both snapshots, 100.00 + 250.50, and appears while nothing is masked.
  EXPECT_EQ(textOf(panel, "listSummary"), "2 accounts · $350.50 total");
  EXPECT_EQ(textOf(panel, "savedNoteText"), "Opens as Table next time");
}

TEST_F(BankListsTest, HideAllMasksOnlyAccountsWithAnEstimate) {
  addSnapAccount("A", 100.0);
  addSnapAccount("B", 50.0);
  // Built by hand instead of through host(), because host() runs the event queue and the estimates
  // would arrive before the first toggle.
  shownWindow(940, 640);
  auto* panel = new BankAccountsPanel(window.get());
  // Before the estimates' first list nothing can be masked.
  panel->toggleRevealAll();
  EXPECT_TRUE(panel->allRevealed());
  panel->setGeometry(0, 0, 900, 600);
  panel->show();
  settle();
  // The button offers "Hide all" only now that settle() has delivered the estimates; the assert
  // guards the click below against a null target.
  ASSERT_TRUE(test::buttonWithText(panel, "Hide all"));
  QTest::mouseClick(test::buttonWithText(panel, "Hide all"), Qt::LeftButton);
  flushDeletes();
  EXPECT_FALSE(panel->allRevealed());
  // Once an account is masked the summary drops its total, which would otherwise give away the
  // hidden balances.
  EXPECT_EQ(textOf(panel, "listSummary"), "2 accounts");
  EXPECT_TRUE(test::buttonWithText(panel, "Show all"));
  QStringList balances;
  for (QLabel* l : panel->findChildren<QLabel*>("rowBalance"))
    if (l->isVisibleTo(panel)) balances << l->text();
  EXPECT_EQ(balances, (QStringList{"****", "****"}));
  // The same toggle reveals everything again, and the total of 100 + 50 returns.
  panel->toggleRevealAll();
  flushDeletes();
  EXPECT_EQ(textOf(panel, "listSummary"), "2 accounts · $150.00 total");
}

TEST_F(BankListsTest, LoneAccountOpensItsPageOnceForThePanelsLife) {
  addSnapAccount("Only", 10);
  shownWindow(1000, 700);
  int pushed = 0;
  auto* panel = new BankAccountsPanel;
  // The scope stands in for the shell, so opening a page ends in this callback instead of real
  // navigation. The callback is handed the page and owns it, so it deletes it after counting.
  auto* scope = new AccountsShellScope(panel, {.select = {}, .push = [&](QWidget* page, std::function<void()>) {
                                                 ++pushed;
                                                 delete page;
                                               }});
  scope->setParent(window.get());
  scope->setGeometry(0, 0, 1000, 700);
  scope->show();
  settle();
  EXPECT_EQ(pushed, 1);
  // Adding a second account and archiving it brings the list back to a single one. That must not
  // open the page again, or a user who went back would be thrown forward each time the count
  // returned to one.
  const QString second = addAccount("Second");
  settle();
  bankAccountsDao(db()).archiveAccount(second);
  settle();
  EXPECT_EQ(pushed, 1);
}

TEST_F(BankListsTest, ReorderWritesEveryPositionAndADropInPlaceWritesNothing) {
  addSnapAccount("A", 1);
  addSnapAccount("B", 2);
  addSnapAccount("C", 3);
  auto* panel = host(new BankAccountsPanel, 900, 600);
  QTest::mouseClick(named<QToolButton>(panel, "toggleReorder"), Qt::LeftButton);
  flushDeletes();
  ASSERT_TRUE(panel->reorderList());
  // The newest change stamp serves as the baseline. The clock is moved on before the drops, so any
  // write would carry a later stamp and show up in this figure.
  const qint64 before = count("SELECT MAX(last_modified) FROM bank_accounts");
  clock.advance(1000);
  // Dropping a row on its own position leaves the order as it was and must not touch the table.
  panel->reorderList()->drop(1, 1);
  EXPECT_EQ(count("SELECT MAX(last_modified) FROM bank_accounts"), before);
  // Moves the row at index 2 to index 0, so A, B, C becomes C, A, B.
  panel->reorderList()->drop(2, 0);
  settle();
  EXPECT_EQ(storedOrder(), (QStringList{"C", "A", "B"}));
  // Three different values between 0 and 2 can only be 0, 1 and 2, so each account has a position
  // of its own and none share a default.
  EXPECT_EQ(count("SELECT COUNT(DISTINCT sort_order) FROM bank_accounts WHERE sort_order BETWEEN 0 AND 2"), 3);
  EXPECT_EQ(panel->reorderList()->list()->item(0)->text(), "C");
  // A drop doesn't end reorder mode: the button still offers to finish it.
  EXPECT_EQ(named<QToolButton>(panel, "toggleReorder")->toolTip(), "Done reordering");
}

TEST_F(BankListsTest, AFailedReorderKeepsTheStoredOrderAndShowsTheDrop) {
  addSnapAccount("A", 1);
  addSnapAccount("B", 2);
  addSnapAccount("C", 3);
  auto* panel = host(new BankAccountsPanel, 900, 600);
  panel->setReordering(true);
  flushDeletes();
  // Makes updates of the table fail from here on. It has to follow the seeding and the panel's
  // setup, so that the drop is what meets the error.
  failUpdatesOf(QStringLiteral("bank_accounts"));
  panel->reorderList()->drop(2, 0);
  settle();
  EXPECT_EQ(storedOrder(), (QStringList{"A", "B", "C"}));
  EXPECT_TRUE(snack().startsWith("Error reordering accounts: ")) << snack().toStdString();
  // Screen and database now differ on purpose: the list keeps C on top as dropped, while the
  // stored order is still A, B, C and the snack bar reports the error.
  EXPECT_EQ(panel->reorderList()->list()->item(0)->text(), "C");
}

TEST_F(BankListsTest, StyleChoiceIsStoredAndShown) {
  addSnapAccount("A", 1);
  auto* panel = host(new BankAccountsPanel, 900, 600);
  QTest::mouseClick(named<SegmentedButton>(panel, "listStyleSwitch")->button("tiles"), Qt::LeftButton);
  flushDeletes();
  EXPECT_EQ(store.getString("accounts_bank_list_style"), QString("tiles"));
  // The cast gives null for another view class, so this proves that the panel swapped the view and
  // didn't merely save the choice.
  EXPECT_TRUE(qobject_cast<BankTileGrid*>(panel->view()));
  EXPECT_EQ(textOf(panel, "savedNoteText"), "Opens as Tiles next time");
}

// Sidebar ---------------------------------------------------------------------

TEST_F(BankListsTest, SidebarHighlightsTheOpenPageNotItsSection) {
  const QString id = addSnapAccount("Everyday", 12500);
  // The provider reads the accounts through the database, so it needs a settle() before a sidebar
  // is built on it.
  AccountsHubProvider hub(db());
  settle();
  // The fourth argument is the id of the open page. With it set, the account's own entry is
  // highlighted and its section is not, although the section is passed as well.
  auto* withPage = host(new AccountsSidebar(&hub, AccountSection::bankAccounts, false, id, {}, {}), 230, 700);
  settle();
  ASSERT_TRUE(withPage->item("Bank accounts"));
  EXPECT_FALSE(withPage->item("Bank accounts")->selected());
  ASSERT_TRUE(withPage->item("Everyday"));
  EXPECT_TRUE(withPage->item("Everyday")->selected());
  // A balance of 12500 is shortened to "$12.5k" to fit the narrow sidebar, and the section's entry
  // shows the number of accounts instead of a sum.
  EXPECT_EQ(withPage->item("Everyday")->detail(), QString("$12.5k"));
  EXPECT_EQ(withPage->item("Bank accounts")->detail(), QString("1 ›"));
  EXPECT_FALSE(withPage->item("Rewards · best card"));
  EXPECT_TRUE(withPage->item("Home"));
  // Passing true as the third argument gives the section's own sidebar: a back button takes the
  // place of the Home entry. No page is open, so the section itself is selected.
  auto* section = host(new AccountsSidebar(&hub, AccountSection::bankAccounts, true, std::nullopt, {}, {}), 230, 700);
  settle();
  EXPECT_TRUE(section->item("Bank accounts")->selected());
  EXPECT_FALSE(section->item("Home"));
  EXPECT_TRUE(named(section, "sidebarBack"));
}

TEST_F(BankListsTest, SidebarLoansAmountRulesAndRewardsWithCards) {
  loansDao(db()).insertLoanGiven(QStringLiteral("Bob"), 300, nyMs(2025, 1, 1), std::nullopt, std::nullopt);
  AccountsHubProvider hub(db());
  settle();
  auto* bar = host(new AccountsSidebar(&hub, AccountSection::overview, false, std::nullopt, {}, {}), 230, 800);
  settle();
  ASSERT_TRUE(bar->item("Loans"));
  // Money owed to the user gets an entry of its own but no amount on the Loans heading, so the
  // detail is empty here.
  EXPECT_FALSE(bar->item("Loans")->detail());
  ASSERT_TRUE(bar->item("Bob (owes me)"));
  EXPECT_EQ(bar->item("Bob (owes me)")->detail(), QString("$300.00"));
  LoanInput l;
  l.name = QStringLiteral("Car");
  // Both amounts are set to 4000. The heading then reads -$4,000.00: the 300 owed to the user
  // isn't set off against the debt.
  l.principal = l.currentBalance = 4000;
  loansDao(db()).insertLoan(l);
  NewCreditCard c;
  c.name = QStringLiteral("Visa");
  creditCardsDao(db()).insertCard(c);
  settle();
  flushDeletes();
  // The sidebar built earlier is checked again without being recreated, so the new loan and card
  // have to reach it through the provider. The Rewards entry comes with the first card.
  EXPECT_EQ(bar->item("Loans")->detail(), QString("-$4,000.00"));
  EXPECT_TRUE(bar->item("Rewards · best card"));
  EXPECT_TRUE(bar->item("All accounts")->selected());
}

// Institution frame -----------------------------------------------------------

FinancialInstitution institution(std::optional<QString> portal, std::optional<QString> mobile) {
  // Fixed apart from its two links, which decide whether the frame is clickable and whether it
  // opens a link directly or offers a choice.
  FinancialInstitution i;
  i.id = QStringLiteral("inst");
  i.name = QStringLiteral("Harbor Bank");
  i.primaryColor = QStringLiteral("#1F5FBF");
  i.secondaryColor = QStringLiteral("#0B2E6B");
  i.portalUrl = std::move(portal);
  i.mobileUrl = std::move(mobile);
  return i;
}

TEST_F(BankListsTest, InstitutionFrameCaptionsAndTotal) {
  std::vector<BankAccountWithSnapshot> accounts;
  for (int i = 0; i < 4; ++i) {
    BankAccountWithSnapshot a = plainAccount(QString::number(i));
    // Index 2, with a balance of 30, is the one account left out of the tab.
    a.includeInTab = i != 2;
    a.lastBalance = 10.0 * (i + 1);
    accounts.push_back(a);
  }
  accounts.push_back(plainAccount("none"));  // no estimate, no snapshot: 0
  accounts.back().includeInTab = true;
  auto* frame = host(new InstitutionContainer(institution(std::nullopt, std::nullopt), accounts, {}, {}), 600, 700);
  // 10 + 20 + 30 + 40 + 0 = 100: the excluded account counts towards the total, and one without
  // any balance adds zero. The captions count four in the tab and one excluded.
  EXPECT_DOUBLE_EQ(frame->total(), 100.0);
  EXPECT_EQ(textOf(frame, "institutionTotal"), "$100.00");
  EXPECT_EQ(textOf(frame, "inTabCaption"), "IN TAB (4)");
  EXPECT_EQ(textOf(frame, "excludedCaption"), "EXCLUDED (1)");
  EXPECT_EQ(textOf(frame, "institutionName"), "HARBOR BANK");
  EXPECT_FALSE(frame->hasLink());
  EXPECT_FALSE(named(frame, "openInNew"));
  // Takes out the excluded account. With nothing to tell apart, both captions disappear.
  accounts.erase(accounts.begin() + 2);
  auto* allIn = host(new InstitutionContainer(institution(std::nullopt, std::nullopt), accounts, {}, {}), 600, 700);
  EXPECT_FALSE(named(allIn, "inTabCaption"));
  EXPECT_FALSE(named(allIn, "excludedCaption"));
}

TEST_F(BankListsTest, InstitutionLinksOpenOnlyThroughTheSafeLauncher) {
  const std::vector<BankAccountWithSnapshot> one{plainAccount("a")};
  auto* web = host(new InstitutionContainer(institution("https://harbor.example", std::nullopt), one, {}, {}), 600, 300);
  // With a single link the header opens it straight away, without a sheet to choose from.
  QTest::mouseClick(named(web, "institutionHeader"), Qt::LeftButton);
  ASSERT_EQ(launcher.openedLinks().size(), 1u);
  EXPECT_EQ(launcher.openedLinks()[0], QUrl("https://harbor.example"));

  // A stored link of another scheme does nothing.
  auto* odd = host(new InstitutionContainer(institution("javascript:alert(1)", std::nullopt), one, {}, {}), 600, 300);
  odd->showLinkSheet();
  auto* plain = host(new InstitutionContainer(institution("http://harbor.example", std::nullopt), one, {}, {}), 600, 300);
  plain->showLinkSheet();
  // The count is still 1, so neither the script link nor the plain http one was opened.
  EXPECT_EQ(launcher.openedLinks().size(), 1u);

  // Both links: the sheet; the store page opens as https after the refused market link.
  const QString storePage = QStringLiteral("https://play.google.com/store/apps/details?id=com.harbor");
  auto* both = host(new InstitutionContainer(institution("https://harbor.example", storePage), one, {}, {}), 600, 300);
  both->showLinkSheet();
  settle();
  ASSERT_TRUE(both->linkSheet());
  // The sheet is looked up from the window because it isn't a child of the frame that opened it.
  EXPECT_EQ(textOf(window.get(), "linkSheetTitle"), "Open Harbor Bank");
  QTest::mouseClick(named(window.get(), "openMobileApp"), Qt::LeftButton);
  settle();
  // Choosing an entry closes the sheet, and the frame must then report no sheet instead of keeping
  // a pointer to the old one.
  EXPECT_FALSE(both->linkSheet());
  ASSERT_EQ(launcher.openedLinks().size(), 2u);
  EXPECT_EQ(launcher.openedLinks()[1], QUrl(storePage));
}

}  // namespace
}  // namespace cw
