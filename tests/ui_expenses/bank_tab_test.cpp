// The bank accounts tab of the Transactions screen: its states, grouping,
// rows and the reorder sheet.
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include "all_transactions_fixture.h"
#include "features/expenses/bank_tab_logic.h"
#include "features/expenses/ui/bank_transactions_tab.h"
#include "features/expenses/ui/expenses_screen.h"
#include "shared/navigation/ui/screen_registry.h"
#include "features/accounts/ui/add_bank_snapshot_screen.h"
#include "features/expenses/ui/components/batch_charge_row.h"
#include "features/transfers/ui/log_transfer_screen.h"
#include "shared/widgets/overview_rows.h"

using namespace cw;
using namespace cw::test;

namespace {

// Drives the bank accounts tab against the test database: each fixture test stores institutions
// and accounts through the DAOs, opens the tab in a shown window, flushes so that pending work
// runs, and then reads back titles, chips, rows or stored sort orders. The order matters, because
// a write made after opening reaches the widgets only once flush has run. The grouping logic and
// the chips are also checked directly, without a tab. The row menu tests build on this fixture and
// record what the router is asked to open.
class BankTabTest : public AllTxTest {
 protected:
  // Set by openTab and read by rowNamed, so a test must open a tab before it looks up a row. The
  // window's layout parents the widget, and this pointer does not own it.
  BankTransactionsTab* tab = nullptr;
  // The margins are zeroed so that the tab spans the whole window and a test's width is the width
  // the tab gets.
  BankTransactionsTab* openTab(bool grouped, int width = 800) {
    makeShownWindow(width, 900);
    auto* v = new QVBoxLayout(window.get());
    v->setContentsMargins(0, 0, 0, 0);
    tab = new BankTransactionsTab(grouped);
    v->addWidget(tab);
    flush();
    flush();
    return tab;
  }
  QString addInstitution(const QString& name, const QString& type = "bank") {
    return institutionsDao(db()).insertInstitutionIfAbsent(name, "#123456", type);
  }
  // An empty typedName leaves the institution text unset instead of storing an empty string.
  // Passing both an id and a typed name gives the account a fallback label for when its
  // institution is hidden.
  QString addLinked(const QString& name, const QString& institutionId, const QString& typedName = {}) {
    NewBankAccount a;
    a.name = name;
    a.institutionId = institutionId;
    if (!typedName.isEmpty()) a.institution = typedName;
    return bankAccountsDao(db()).insertAccount(a);
  }
  // Matches by prefix and returns the first hit in row order, so names in one test should not
  // begin alike. Gives null when no row matches, which callers check before use.
  BankTxRow* rowNamed(const QString& name) {
    for (BankTxRow* r : tab->rows())
      if (r->name().startsWith(name)) return r;
    return nullptr;
  }
  qint64 sortOrder(const QString& table, const QString& id) {
    // A table name cannot be a bound SQL parameter, so it is pasted into the text, while the id is
    // bound.
    return scalar(QString("SELECT sort_order FROM %1 WHERE id = ?").arg(table), {id});
  }
};

TEST_F(BankTabTest, NoAccountsShowsTheEmptyStateAlone) {
  // The fixture starts with these two accounts, and archiving both leaves the tab with none to
  // list.
  bankAccountsDao(db()).archiveAccount(checking);
  bankAccountsDao(db()).archiveAccount(savings);
  openTab(true);
  EXPECT_TRUE(tab->findChild<BankEmptyState*>());
  EXPECT_FALSE(tab->findChild<TxColumnHeader*>());
  EXPECT_FALSE(tab->findChild<QWidget*>("manageBankAccounts"));
}

TEST_F(BankTabTest, HeaderCountsTheAccounts) {
  // One of the two starting accounts is archived to reach the singular "1 account". The two added
  // below then make 1 + 2 = 3 and the plural form.
  bankAccountsDao(db()).archiveAccount(savings);
  openTab(false);
  ASSERT_TRUE(tab->findChild<TxColumnHeader*>());
  EXPECT_EQ(tab->findChild<TxColumnHeader*>()->chipText(), "1 account");
  addAccount("Third");
  addAccount("Fourth");
  flush();
  EXPECT_EQ(tab->findChild<TxColumnHeader*>()->chipText(), "3 accounts");
  EXPECT_TRUE(tab->findChild<QWidget*>("manageBankAccounts"));
  EXPECT_EQ(tab->findChild<QToolButton*>("reorderButton")->toolTip(), "Reorder accounts");
  // An ungrouped tab has no headings at all, so the list of titles is empty rather than holding
  // one blank title.
  EXPECT_TRUE(tab->groupTitles().isEmpty());
}

TEST_F(BankTabTest, ManageLinkLinesUpWithTheRowsClearOfTheColumnsEdges) {
  openTab(false, 900);
  auto* manage = tab->findChild<QWidget*>("manageBankAccounts");
  ASSERT_TRUE(manage);
  ASSERT_FALSE(tab->rows().empty());
  // Both rectangles are mapped into the tab's coordinates, since the link and the row may have
  // different parents and their own positions would not compare.
  const QRect link(manage->mapTo(tab, QPoint(0, 0)), manage->size());
  const QRect row(tab->rows().front()->mapTo(tab, QPoint(0, 0)), tab->rows().front()->size());
  EXPECT_EQ(link.left(), row.left());
  EXPECT_EQ(link.right(), row.right());
  EXPECT_GE(link.left(), 16);
  // QRect::right() is left + width - 1, so a 16 pixel gap on the right means at most width - 17.
  // In a tab 900 wide the last pixel may be 883, leaving 884 to 899 free.
  EXPECT_LE(link.right(), tab->width() - 17);
}

TEST_F(BankTabTest, HiddenInstitutionGoesUnderOtherAccounts) {
  const QString shown = addInstitution("Harbor Bank");
  const QString hidden = addInstitution("Old Bank");
  addInstitution("Empty Bank");
  addLinked("Harbor Checking", shown);
  // This account has both the institution's id and a typed name. Once the institution is soft
  // deleted, the typed name is what its row can still show.
  addLinked("Legacy Savings", hidden, "Old Bank Typed");
  // Deleted after the account is linked and before the tab opens, so the tab loads an account
  // whose institution id no longer leads to a listed institution.
  institutionsDao(db()).softDeleteInstitution(hidden);
  openTab(true);
  const QStringList titles = tab->groupTitles();
  EXPECT_TRUE(titles.contains("Harbor Bank"));
  EXPECT_FALSE(titles.contains("Empty Bank"));
  EXPECT_EQ(titles.last(), "Other accounts");
  BankTxRow* legacy = rowNamed("Legacy Savings");
  ASSERT_TRUE(legacy);
  EXPECT_EQ(legacy->subtitle(), "Old Bank Typed");
  // Under its own bank's heading a row leaves the subtitle empty, because the heading already
  // names the bank.
  EXPECT_TRUE(rowNamed("Harbor Checking")->subtitle().isEmpty());
}

// The Transactions tab left before its accounts arrive (the shell shows
// another tab): the bank rows are made when it shows again, not while hidden.
TEST_F(BankTabTest, ATabLeftBeforeItsAccountsArriveMakesItsRowsWhenShownAgain) {
  registerExpensesScreen();
  makeShownWindow(1280, 900);
  auto* v = new QVBoxLayout(window.get());
  v->setContentsMargins(0, 0, 0, 0);
  auto* stack = new QStackedWidget;
  v->addWidget(stack);
  QWidget* screen = ScreenRegistry::buildScreen("ExpensesScreen", {});
  ASSERT_TRUE(screen);
  stack->addWidget(screen);
  stack->addWidget(new QWidget);
  // One round of events lets the screen start up before it is hidden. The accounts must not have
  // arrived by then, or the test would not cover a load that ends while the tab is out of sight.
  QCoreApplication::processEvents();
  stack->setCurrentIndex(1);
  flush();
  flush();
  auto* bank = screen->findChild<BankTransactionsTab*>();
  ASSERT_TRUE(bank);
  // Even after two flushes the hidden tab reports itself as not loaded and has made no rows.
  EXPECT_FALSE(bank->loaded());
  EXPECT_TRUE(bank->rows().isEmpty());
  // No flush follows this call, so the expectations below require the rows to be built during the
  // switch itself, not in a later turn of the event loop.
  stack->setCurrentIndex(0);
  EXPECT_TRUE(bank->loaded());
  EXPECT_EQ(bank->accounts().size(), 2u);
  EXPECT_EQ(bank->rows().size(), 2);
  // Shown, a change rebuilds within its turn again.
  addAccount("Third");
  flush();
  EXPECT_TRUE(bank->loaded());
  EXPECT_EQ(bank->rows().size(), 3);
}

TEST(BankTabLogic, GroupsAndTotals) {
  // The id doubles as the name. The optional balances are the last balance and the anchor balance,
  // and leaving one out keeps it unset, which differs from zero.
  auto acct = [](const char* id, std::optional<QString> inst, std::optional<double> last = {},
                 std::optional<double> first = {}) {
    BankAccountWithSnapshot a;
    a.id = id;
    a.name = id;
    a.institutionId = inst;
    a.lastBalance = last;
    a.anchorBalance = first;
    return a;
  };
  auto inst = [](const char* id) {
    FinancialInstitution i;
    i.id = id;
    i.name = QString(id).toUpper();
    return i;
  };
  // a1 and a5 belong to x, a4 to y, a2 has no institution, and a3 points to "gone", which is not
  // in the institution list. The last two therefore share the closing group.
  const std::vector<BankAccountWithSnapshot> accounts{acct("a1", "x"), acct("a2", std::nullopt, 5),
                                                      acct("a3", "gone", std::nullopt, 7), acct("a4", "y"),
                                                      acct("a5", "x", 2)};
  const std::vector<FinancialInstitution> institutions{inst("y"), inst("unused"), inst("x")};
  // Groups follow the institution list, not the accounts: y comes before x although a1 is the
  // first account. "unused" has no accounts and gets no group.
  const auto groups = groupBankAccounts(accounts, institutions);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].title, "Y");
  EXPECT_EQ(groups[1].title, "X");
  // A group holds indices into the accounts vector rather than copies, so 0 and 4 are a1 and a5.
  // The indices are meaningful only with that same vector in the same order.
  EXPECT_EQ(groups[1].accounts, (std::vector<size_t>{0, 4}));
  EXPECT_EQ(groups[2].title, "Other accounts");
  EXPECT_TRUE(groups[2].showInstitution);
  EXPECT_EQ(groups[2].accounts, (std::vector<size_t>{1, 2}));  // no institution first
  QHash<QString, AccountEstimatedBalance> estimates;
  estimates["a2"].estimatedBalance = 100;
  // An estimate wins over the stored balances, so a2 counts as 100 and not 5. a3 has neither an
  // estimate nor a last balance and falls back to its anchor balance of 7, giving 107.
  EXPECT_DOUBLE_EQ(bankGroupTotal(accounts, groups[2].accounts, estimates), 107);
  // The institutions that count are x and y. "unused" has no account, and "gone" is not in the
  // list.
  EXPECT_EQ(institutionsWithAccounts(accounts, institutions).size(), 2u);
}

TEST_F(BankTabTest, RowChipsAndAmounts) {
  BankAccountWithSnapshot a;
  a.id = "a";
  a.name = "Everyday";
  a.lastFour = "1234";
  a.accountType = "money_market";
  a.includeInTab = false;
  // With neither a snapshot date nor an estimate, the row says so in words instead of showing a
  // zero amount, and the excluded account gets a third chip.
  BankTxRow none(a, std::nullopt, true, {}, {});
  EXPECT_EQ(none.chipTexts(), QStringList({"Money Market", "No snapshot", "Not in TAB"}));
  EXPECT_EQ(none.amountText(), "No balance yet");
  a.lastSnapshotDate = localMs(2024, 6, 5);
  a.includeInTab = true;
  AccountEstimatedBalance e;
  e.estimatedBalance = -12.5;
  // The mismatch flag changes the wording of the snapshot chip from "Snapshot" to "Unverified" and
  // keeps the date. The amount still comes from the estimate.
  e.hasMismatch = true;
  BankTxRow drifting(a, e, false, {}, {});
  EXPECT_EQ(drifting.chipTexts(), QStringList({"Money Market", QString::fromUtf8("Unverified \u00B7 6/5")}));
  EXPECT_EQ(drifting.amountText(), "-$12.50");
  e.hasMismatch = false;
  // Index 1 is the chip after the account type. It reads the same for an estimate without a
  // mismatch as for no estimate at all, since the date comes from the account.
  EXPECT_EQ(BankTxRow(a, e, false, {}, {}).chipTexts().at(1), "Snapshot 6/5");
  EXPECT_EQ(BankTxRow(a, std::nullopt, false, {}, {}).chipTexts().at(1), "Snapshot 6/5");
  EXPECT_EQ(drifting.addMenu()->labels(), QStringList());
}

TEST_F(BankTabTest, ReorderWritesOnlyOnDone) {
  const QString harbor = addInstitution("Harbor Bank");
  const QString river = addInstitution("River Bank");
  const QString idle = addInstitution("Idle Bank");
  addLinked("H1", harbor);
  addLinked("R1", river);
  // Idle Bank has no accounts, so the sheet must not offer it and saving must leave its stored
  // position alone.
  const qint64 idleBefore = sortOrder("financial_institutions", idle);
  openTab(true);
  tab->openReorderSheet();
  flush();
  // The sheet is looked up from the window and not from the tab, because it opens in an overlay on
  // the window.
  auto* sheet = window->findChild<BankReorderSheet*>();
  ASSERT_TRUE(sheet);
  const QStringList offered = sheet->orderedIds();
  ASSERT_EQ(offered.size(), 2);
  EXPECT_FALSE(offered.contains(idle));
  // Read before the move, so that the values after dismissal can be compared with what was really
  // stored.
  const qint64 firstBefore = sortOrder("financial_institutions", offered[0]);
  const qint64 secondBefore = sortOrder("financial_institutions", offered[1]);
  sheet->moveItem(1, 0);
  // Dismissing writes nothing.
  topOverlay(window.get())->finish();
  flush();
  EXPECT_EQ(sortOrder("financial_institutions", offered[0]), firstBefore);
  EXPECT_EQ(sortOrder("financial_institutions", offered[1]), secondBefore);
  tab->openReorderSheet();
  flush();
  // Looked up again because the dismissed sheet is gone and the old pointer must not be used.
  sheet = window->findChild<BankReorderSheet*>();
  sheet->moveItem(1, 0);
  const QStringList order = sheet->orderedIds();
  click(sheet->doneButton());
  flush();
  EXPECT_FALSE(window->findChild<BankReorderSheet*>());
  // Saved institution positions count from 1 in the order the sheet showed, unlike accounts, whose
  // positions count from 0.
  EXPECT_EQ(sortOrder("financial_institutions", order[0]), 1);
  EXPECT_EQ(sortOrder("financial_institutions", order[1]), 2);
  EXPECT_EQ(sortOrder("financial_institutions", idle), idleBefore);
}

TEST_F(BankTabTest, AccountOrderAndAFailingWrite) {
  const QString third = addAccount("Third");
  openTab(false);
  tab->openReorderSheet();
  flush();
  auto* sheet = window->findChild<BankReorderSheet*>();
  ASSERT_TRUE(sheet);
  ASSERT_EQ(sheet->orderedIds().size(), 3);
  // Moves the last of the three accounts to the top, which makes the saved order differ from the
  // one the tab loaded.
  sheet->moveItem(2, 0);
  const QStringList order = sheet->orderedIds();
  EXPECT_EQ(order[0], third);
  // The failure is switched on only after the sheet is open, so that it hits the save started by
  // Done.
  failWritesTo("bank_accounts");
  click(sheet->doneButton());
  flush();
  // Caught: the sheet stays with the user's order, ready to try again.
  ASSERT_TRUE(window->findChild<BankReorderSheet*>());
  // Saving must be switched off and the button enabled again after a failure, or the second click
  // on Done below could not save.
  EXPECT_FALSE(sheet->saving());
  EXPECT_TRUE(sheet->doneButton()->isEnabled());
  EXPECT_EQ(sheet->orderedIds(), order);
  EXPECT_TRUE(snackText(window.get()).startsWith("Error saving order: "));
  EXPECT_GE(loggedErrors(), 1);
  allowWritesTo("bank_accounts");
  click(sheet->doneButton());
  flush();
  EXPECT_FALSE(window->findChild<BankReorderSheet*>());
  // Account positions are saved from 0, so each one equals its index in the sheet's order.
  for (int i = 0; i < order.size(); ++i) EXPECT_EQ(sortOrder("bank_accounts", order[i]), i);
}

// The row's add menu: income through its choice, a snapshot as a dialog or
// the narrow route, a transfer from the account.
class BankRowActionsTest : public BankTabTest {
 protected:
  // Name of the screen whose builder ran last. Tests clear it before triggering an action, so a
  // value left by an earlier one cannot pass for a new opening.
  QString openedScreen;
  QVariantMap openedValues;
  // Replaces both income forms with builders that note the route's values and return a blank
  // widget. The base setup runs first, before anything of this class is added.
  void SetUp() override {
    BankTabTest::SetUp();
    for (const char* name : {"AddEditIncomePeriodScreen", "AddEditMoneyReceivedScreen"}) {
      const QString screen = QString::fromLatin1(name);
      AppRouter::registerScreen(screen, [this, screen](const RouteArgs& a) -> QWidget* {
        openedScreen = screen;
        openedValues = a.values;
        return new QWidget;
      });
    }
  }
  // The builders capture this fixture, so they are removed from the router before it is destroyed.
  // A later opening would otherwise call into a dead object.
  void TearDown() override {
    AppRouter::unregisterScreen("AddEditIncomePeriodScreen");
    AppRouter::unregisterScreen("AddEditMoneyReceivedScreen");
    BankTabTest::TearDown();
  }
  TxAddMenu* menuOf(const QString& name) {
    BankTxRow* r = rowNamed(name);
    return r ? r->addMenu() : nullptr;
  }
  void closeOverlays() {
    // Finishes each open overlay and then flushes, so that the next step finds the window without
    // them.
    for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    flush();
  }
};

TEST_F(BankRowActionsTest, IncomeAsksWhichKindThenOpensItForTheAccount) {
  openTab(false);
  ASSERT_TRUE(menuOf("Everyday Checking"));
  EXPECT_EQ(menuOf("Everyday Checking")->labels(), (QStringList{"Expense", "Income", "Snapshot", "Transfer"}));
  struct Case {
    const char* choice;
    const char* screen;
  } cases[] = {{"income_paycheck", "AddEditIncomePeriodScreen"}, {"income_received", "AddEditMoneyReceivedScreen"}};
  // Each choice runs the whole path again: menu entry, choice overlay, then the form, which must
  // receive the id of the account whose row was used.
  for (const Case& c : cases) {
    openedScreen.clear();
    menuOf("Everyday Checking")->trigger("Income");
    flush();
    ModalOverlay* choice = topOverlay(window.get());
    ASSERT_TRUE(choice && choice->findChild<QWidget*>("addIncomeChoice")) << c.choice;
    QStringList texts;
    for (QLabel* l : choice->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("Add Income"));
    EXPECT_TRUE(texts.contains("Log Paycheck"));
    EXPECT_TRUE(texts.contains("Log Money Received"));
    click(choice->findChild<QWidget*>(c.choice));
    flush();
    EXPECT_EQ(openedScreen, c.screen);
    EXPECT_EQ(openedValues.value("accountId").toString(), checking);
    closeOverlays();
  }
  // Dismissing the choice opens nothing.
  openedScreen.clear();
  menuOf("Everyday Checking")->trigger("Income");
  flush();
  topOverlay(window.get())->finish();
  flush();
  EXPECT_TRUE(openedScreen.isEmpty());
}

TEST_F(BankRowActionsTest, SnapshotIsADialogFromSevenHundredElseTheRoute) {
  // At 800 wide the form opens over the tab in the same window. The second half uses 600 and
  // expects a pushed route instead.
  openTab(false, 800);
  menuOf("Savings")->trigger("Snapshot");
  flush();
  auto* form = window->findChild<AddBankSnapshotScreen*>();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->selectedAccountId(), savings);
  closeOverlays();

  QVariant routeArgs;
  QString routeName;
  makeShownWindow(600, 900);
  auto* v = new QVBoxLayout(window.get());
  // The narrow path pushes a route, so the tab is placed inside a navigator here instead of
  // directly in the window as openTab does.
  auto* navigator = new AppNavigator;
  v->addWidget(navigator);
  // The fixture's tab is pointed at the new one, because menuOf searches through it.
  tab = new BankTransactionsTab(false);
  navigator->push(tab);
  flush();
  flush();
  // The builder captures local variables by reference, so it has to be unregistered before this
  // test returns.
  AppRouter::registerScreen("AddBankSnapshotScreen", [&](const RouteArgs& a) -> QWidget* {
    routeName = a.routeName;
    routeArgs = a.values;
    return new QWidget;
  });
  menuOf("Savings")->trigger("Snapshot");
  flush();
  EXPECT_FALSE(window->findChild<AddBankSnapshotScreen*>());
  EXPECT_EQ(routeName, "/bank-snapshot/add");
  EXPECT_EQ(routeArgs.toMap().value("accountId").toString(), savings);
  EXPECT_EQ(routeArgs.toMap().value("accountName").toString(), "Savings");
  AppRouter::unregisterScreen("AddBankSnapshotScreen");
}

TEST_F(BankRowActionsTest, TransferStartsFromTheAccount) {
  openTab(false, 800);
  menuOf("Savings")->trigger("Transfer");
  flush();
  auto* form = window->findChild<LogTransferScreen*>();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->fromAccountId(), savings);
}

TEST_F(BankTabTest, ReorderSheetDragsItsHeightWithinBounds) {
  openTab(false, 800);
  tab->openReorderSheet();
  flush();
  auto* sheet = window->findChild<BankReorderSheet*>();
  ASSERT_TRUE(sheet);
  const int h = window->height();
  // The sheet starts at 0.55 of the window, which is 495 pixels when the window is 900 high.
  EXPECT_DOUBLE_EQ(sheet->heightFraction(), BankReorderSheet::kStartHeight);
  EXPECT_NEAR(sheet->height(), 0.55 * h, 1);
  // The surface holding it follows, standing on the window's bottom edge.
  QWidget* surface = ModalOverlay::enclosing(sheet)->surface();
  EXPECT_NEAR(surface->height(), 0.55 * h, 2);
  // QRect::bottom() is top + height - 1, so a surface touching the lower edge of a 900 pixel
  // window ends at 899.
  EXPECT_EQ(surface->geometry().bottom(), h - 1);
  // Up by a tenth of the window: taller; far down or up: held at the bounds.
  QWidget* handle = sheet->handle();
  const QPoint at = handle->rect().center();
  struct Drag {
    // Pixels the pointer moves, with negative values going up. The drags run in sequence, each
    // from the height the last one left: 90 pixels up on 900 adds 0.1 to 0.55, and the other two
    // run past a bound.
    int dy;
    double fraction;
  } drags[] = {{-h / 10, 0.65}, {h, BankReorderSheet::kMinHeight}, {-2 * h, BankReorderSheet::kMaxHeight}};
  for (const Drag& d : drags) {
    QTest::mousePress(handle, Qt::LeftButton, {}, at);
    // The event is built by hand so that it carries the held left button and a global position
    // matching the drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(at.x(), at.y() + d.dy), handle->mapToGlobal(QPointF(at.x(), at.y() + d.dy)),
                     Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(at.x(), at.y() + d.dy));
    flush();
    EXPECT_NEAR(sheet->heightFraction(), d.fraction, 0.01) << d.dy;
    EXPECT_NEAR(sheet->height(), d.fraction * h, 2) << d.dy;
    EXPECT_NEAR(surface->height(), d.fraction * h, 3) << d.dy;
  }
  // A move without a press changes nothing.
  QMouseEvent stray(QEvent::MouseMove, QPointF(at), handle->mapToGlobal(QPointF(at.x(), at.y() + 200)), Qt::NoButton,
                    Qt::NoButton, {});
  QCoreApplication::sendEvent(handle, &stray);
  EXPECT_DOUBLE_EQ(sheet->heightFraction(), BankReorderSheet::kMaxHeight);
}

// A flag without wording of its own, such as "weekly" or an empty one, falls back to the monthly
// text.
TEST_F(BankTabTest, SubscriptionChipNamesTheFrequency) {
  struct Case {
    const char* flag;
    const char* text;
  } cases[] = {{"annual", "Annual subscription"},
               {"quarterly", "Quarterly subscription"},
               {"monthly", "Monthly subscription"},
               {"weekly", "Monthly subscription"},
               {"", "Monthly subscription"}};
  for (const Case& c : cases) EXPECT_EQ(SubscriptionChip(QString::fromLatin1(c.flag)).text(), c.text) << c.flag;
}

}  // namespace
