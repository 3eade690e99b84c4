// The accounts workspace (sidebar, stacked pages, add button), the Accounts
// tab that picks it or the narrow page by width, and the bank accounts list.
#include <QAbstractScrollArea>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>

#include "accounts_ui_fixture.h"
#include "shared/navigation/ui/navigator_lookup.h"
#include "core/database/daos/investments_dao.h"
#include "core/database/live_query_turn_budget.h"
#include "core/database/daos/loans_dao.h"
#include "core/database/daos/savings_dao.h"
#include "features/accounts/account_lists_logic.h"
#include "features/accounts/accounts_hub_provider.h"
#include "features/accounts/ui/account_page/account_page.h"
#include "features/accounts/ui/accounts_nav.h"
#include "features/accounts/ui/accounts_overview_screen.h"
#include "features/accounts/ui/add_edit_bank_account_screen.h"
#include "features/accounts/ui/bank_accounts_screen.h"
#include <QImage>
#include "features/accounts/ui/components/accounts_sidebar.h"
#include "features/accounts/ui/components/bank_accounts_panel.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "features/credit_cards/ui/credit_cards_screen.h"
#include "features/shell/ui/app_shell.h"
#include "features/investments/ui/add_edit_investment_account_screen.h"
#include "features/investments/ui/investments_screen.h"
#include "features/loans/ui/add_edit_loan_given_screen.h"
#include "features/loans/ui/add_edit_loan_screen.h"
#include "shared/services/account_list_style_pref.h"

namespace cw {
namespace {

using test::settle;

// Extends the fixture with what the workspace needs: the openers for loans and investments, and an
// empty request slot after the test. Many tests get their shell from shellIn, act on it through
// scope, onSelect or doAdd, call settle, and then read pageDepth, selected and fabShown.
class WorkspaceTest : public test::AccountsUiTest {
 protected:
  void SetUp() override {
    AccountsUiTest::SetUp();
    // The loans and investments sections' add actions are theirs, opened by name.
    registerLoanOpeners();
    registerInvestmentOpeners();
  }
  // The openers and the request slot outlive a test, so they are cleared here. A request left over
  // could be taken by the next shell that is not standalone.
  void TearDown() override {
    accountsNavRequests().set(std::nullopt);
    ScreenRegistry::unregisterOpener(QStringLiteral("AddLoanChooser"));
    ScreenRegistry::unregisterOpener(QStringLiteral("AddInvestmentAccount"));
    AccountsUiTest::TearDown();
  }
  // The settle at the end gives the hub's first reads time to arrive, so tests seed their rows
  // before the call. With standalone false the shell also takes a waiting request.
  DesktopAccountsShell* shellIn(int width, AccountSection section, bool standalone = false) {
    shownWindow(width, 760);
    auto* s = new DesktopAccountsShell(section, standalone);
    pushScreen(s);
    settle();
    return s;
  }
  QString addCard(const QString& name = QStringLiteral("Visa")) {
    NewCreditCard c;
    c.name = name;
    return creditCardsDao(db()).insertCard(c);
  }
  QWidget* workspaceTop(DesktopAccountsShell* s) { return s->workspace()->topPage(); }
  // Searches the whole window, so it finds a form in a dialog as well as one on a page, and
  // returns null when none is open.
  template <class T>
  T* openForm() {
    return window->findChild<T*>();
  }
  static int visibleCount(const QList<ModalOverlay*>& l) { return static_cast<int>(l.size()); }
};

// ---- the workspace ---------------------------------------------------------

struct FabCase {
  const char* name;
  AccountSection section;
  bool seeded;  // one item of the section exists
  bool shown;
};

class ShellFabTable : public WorkspaceTest, public ::testing::WithParamInterface<FabCase> {};

TEST_P(ShellFabTable, AddButtonOnlyForSectionsWithItems) {
  const FabCase& c = GetParam();
  // Rows go in before the shell is built, so its first reads already see them; unseeded cases
  // leave the section empty and expect no button.
  if (c.seeded) {
    switch (c.section) {
      case AccountSection::bankAccounts:
      // Overview and rewards get accounts and cards too, so that the missing button comes from the
      // section itself and not from a lack of items.
      case AccountSection::overview:
      case AccountSection::rewards:
        // Two of each: a lone account or card opens its own page.
        addAccount(QStringLiteral("Checking"));
        addAccount(QStringLiteral("Savings"));
        addCard();
        addCard(QStringLiteral("Amex"));
        break;
      case AccountSection::creditCards:
        addCard();
        addCard(QStringLiteral("Amex"));
        break;
      case AccountSection::investments: {
        InvestmentAccountInput in;
        in.name = QStringLiteral("Brokerage");
        investmentsDao(db()).insertAccount(in);
        break;
      }
      case AccountSection::loans:
        // A loan given to somebody is enough for the loans section to count as filled; no loan
        // taken exists here.
        loansDao(db()).insertLoanGiven(QStringLiteral("Bob"), 300, nowMs(), std::nullopt, std::nullopt);
        break;
      case AccountSection::savingsGoals:
        savingsDao(db()).insertGoal({.name = QStringLiteral("Trip"), .targetAmount = 2000});
        break;
    }
  }
  DesktopAccountsShell* s = shellIn(1100, c.section);
  // A short list stands at its end and hides the button; the section rule is what is looked at here.
  s->scope()->fabVisible()->set(true);
  // One rule seen in three places: the shell's own answer, the widget's visibility and, when
  // shown, the label. The text is trimmed, so spaces around the label do not matter.
  EXPECT_EQ(s->fabShown(), c.shown);
  EXPECT_EQ(s->fab()->isVisibleTo(s), c.shown);
  if (c.shown) EXPECT_EQ(s->fab()->text().trimmed(), DesktopAccountsShell::addLabel(c.section));
}

INSTANTIATE_TEST_SUITE_P(
    Sections, ShellFabTable,
    ::testing::Values(FabCase{"overviewNever", AccountSection::overview, true, false},
                      FabCase{"rewardsNever", AccountSection::rewards, true, false},
                      FabCase{"noBank", AccountSection::bankAccounts, false, false},
                      FabCase{"bank", AccountSection::bankAccounts, true, true},
                      FabCase{"noCard", AccountSection::creditCards, false, false},
                      FabCase{"card", AccountSection::creditCards, true, true},
                      FabCase{"noInvestment", AccountSection::investments, false, false},
                      FabCase{"investment", AccountSection::investments, true, true},
                      FabCase{"noLoan", AccountSection::loans, false, false},
                      FabCase{"loanGivenOnly", AccountSection::loans, true, true},
                      FabCase{"noGoal", AccountSection::savingsGoals, false, false},
                      FabCase{"goal", AccountSection::savingsGoals, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkspaceTest, PageHidesAddButtonAndTheRootShowsItAgainAndClearsTheHighlight) {
  const QString id = loansDao(db()).insertLoanGiven(QStringLiteral("Bob"), 300, nowMs(), std::nullopt, std::nullopt);
  DesktopAccountsShell* s = shellIn(1100, AccountSection::loans);
  ASSERT_TRUE(s->fabShown());
  EXPECT_EQ(s->pageDepth(), 0);

  // A bare widget does not announce an account the way an account page does, so the id is set by
  // hand below; what matters is that the shell clears it.
  auto* page = new QWidget;
  s->scope()->push(page);
  s->scope()->openAccountId()->set(id);
  settle();
  EXPECT_EQ(s->pageDepth(), 1);
  EXPECT_FALSE(s->fabShown());
  EXPECT_EQ(workspaceTop(s), page);
  // The sidebar stays beside the page.
  EXPECT_TRUE(s->sidebar()->isVisibleTo(s));

  // Removes the page from the navigator directly, so the shell has to notice the return to the
  // root by itself, bring back the button and drop the highlight.
  s->workspace()->removePage(page);
  settle();
  EXPECT_EQ(s->pageDepth(), 0);
  EXPECT_TRUE(s->fabShown());
  EXPECT_FALSE(s->scope()->openAccountId()->value());
}

// Depth counts pages above the root: 0, still 0 after a pop with nothing to pop, 1 after the push,
// 1 after the replacement, 0 after the last pop. Were a replacement counted as a push, the end
// would be 1.
TEST_F(WorkspaceTest, DepthIgnoresTheRootAndReplacementsAndNeverGoesBelowZero) {
  DesktopAccountsShell* s = shellIn(1100, AccountSection::overview);
  s->workspace()->pop();  // nothing above the root
  settle();
  EXPECT_EQ(s->pageDepth(), 0);
  s->workspace()->pushNamed(QStringLiteral("/loans"));
  settle();
  EXPECT_EQ(s->pageDepth(), 1);
  s->workspace()->replaceNamed(QStringLiteral("/savings/goals"));
  settle();
  EXPECT_EQ(s->pageDepth(), 1);
  s->workspace()->pop();
  settle();
  EXPECT_EQ(s->pageDepth(), 0);
}

// Two accounts are needed, because with a single one the section would open that account's page
// and the depth would not return to 0.
TEST_F(WorkspaceTest, SelectingASectionClosesThePageAndShowsItsPanel) {
  addAccount(QStringLiteral("Checking"));
  addAccount(QStringLiteral("Savings"));
  DesktopAccountsShell* s = shellIn(1100, AccountSection::overview);
  bool closed = false;
  s->scope()->push(new QWidget, [&] { closed = true; });
  settle();
  ASSERT_EQ(s->pageDepth(), 1);
  s->onSelect(AccountSection::bankAccounts);
  settle();
  EXPECT_TRUE(closed);
  EXPECT_EQ(s->pageDepth(), 0);
  EXPECT_EQ(s->selected(), AccountSection::bankAccounts);
  EXPECT_TRUE(qobject_cast<BankAccountsPanel*>(s->sectionPanel()));
}

TEST_F(WorkspaceTest, ASecondPageReplacesTheFirst) {
  DesktopAccountsShell* s = shellIn(1100, AccountSection::overview);
  int firstClosed = 0;
  // A QPointer turns null when its widget is destroyed, which is how the test sees that the first
  // page was deleted and not just covered.
  QPointer<QWidget> first = new QWidget;
  s->scope()->push(first, [&] { ++firstClosed; });
  settle();
  auto* second = new QWidget;
  s->scope()->push(second);
  settle();
  // Pages pushed through the scope do not pile up: the first page's callback runs once, and the
  // depth stays 1 instead of growing to 2.
  EXPECT_EQ(firstClosed, 1);
  EXPECT_FALSE(first);
  EXPECT_EQ(s->pageDepth(), 1);
  EXPECT_EQ(workspaceTop(s), second);
}

TEST_F(WorkspaceTest, AccountPageOpenedFromAPanelOpensInsideTheWorkspace) {
  const QString id = addAccount(QStringLiteral("Checking"));
  DesktopAccountsShell* s = shellIn(1100, AccountSection::overview);
  // The panel lies inside the shell's scope, and that is what routes the call into the workspace
  // although the window is wide enough for the Accounts tab.
  openAccountPage(s->sectionPanel(), id, AccountPageKind::bank);
  settle();
  EXPECT_EQ(s->pageDepth(), 1);
  EXPECT_TRUE(qobject_cast<AccountPage*>(workspaceTop(s)));
  EXPECT_EQ(nav->depth(), 1);  // nothing went to the root navigator
}

TEST_F(WorkspaceTest, NamedRoutePushedFromAPanelOpensInsideTheWorkspace) {
  DesktopAccountsShell* s = shellIn(1100, AccountSection::overview);
  // The caller's place decides: sectionPanel lies within the workspace, while the shell widget s
  // is outside it, which is why the same call with s further down reaches nav and makes it 2 deep.
  pushNamedFrom(s->sectionPanel(), QStringLiteral("/loans"));
  settle();
  EXPECT_EQ(s->pageDepth(), 1);
  EXPECT_EQ(s->workspace()->entries().back().settings.name.isEmpty() ||
                s->workspace()->entries().back().settings.name == QLatin1String("/loans"),
            true);
  EXPECT_EQ(nav->depth(), 1);
  // Outside a workspace the same call reaches the root navigator.
  pushNamedFrom(s, QStringLiteral("/loans"));
  settle();
  EXPECT_EQ(nav->depth(), 2);
}

TEST_F(WorkspaceTest, RequestPostedBeforeTheTabExistedIsConsumedOnce) {
  const QString id = addAccount(QStringLiteral("Checking"));
  AccountsNavRequest r;
  r.section = AccountSection::bankAccounts;
  r.kind = AccountPageKind::bank;
  r.accountId = id;
  accountsNavRequests().set(r);
  // The shell is asked for the overview, yet the waiting request wins: it selects the bank
  // accounts and opens the page.
  DesktopAccountsShell* s = shellIn(1100, AccountSection::overview);
  settle();
  EXPECT_FALSE(accountsNavRequests().value());
  EXPECT_EQ(s->selected(), AccountSection::bankAccounts);
  EXPECT_EQ(s->pageDepth(), 1);
  EXPECT_TRUE(qobject_cast<AccountPage*>(workspaceTop(s)));
  // Consumed: a later section change does not bring the page back.
  s->onSelect(AccountSection::overview);
  settle();
  EXPECT_EQ(s->pageDepth(), 0);
}

TEST_F(WorkspaceTest, StandaloneShellLeavesRequestsToTheTab) {
  AccountsNavRequest r;
  r.section = AccountSection::creditCards;
  accountsNavRequests().set(r);
  shownWindow(1100, 760);
  // An empty page goes below, so that the back row has something to return to: 2 deep with the
  // shell, 1 after the click.
  pushScreen(new QWidget);
  auto* s = pushScreen(new DesktopAccountsShell(AccountSection::bankAccounts, true));
  settle();
  // A standalone shell must not take the request, which stays for the shell in the Accounts tab;
  // the section given to the constructor remains selected.
  EXPECT_TRUE(accountsNavRequests().value());
  EXPECT_EQ(s->selected(), AccountSection::bankAccounts);
  // Its sidebar's back row closes the page holding it.
  QWidget* back = test::named(s, "sidebarBack");
  ASSERT_TRUE(back);
  test::click(back);
  settle();
  EXPECT_EQ(nav->depth(), 1);
}

// The sidebar's entries keep their colours: the selected entry's label in
// the primary colour, the others in the text colour, and each account's
// square in its colour (the fallbacks here).
// The hub's first reads spread over many turns when each turn's budget is
// spent: the sidebar's entries wait for all of them and are built once, with
// the full counts, never on part of the data.
TEST_F(WorkspaceTest, SidebarEntriesWaitForAllTheHubsFirstReads) {
  addAccount(QStringLiteral("Checking"));
  addCard();
  addCard(QStringLiteral("Amex"));
  const qint64 budgetBefore = liveQueryTurnBudgetMs();
  liveQueryTurnBudgetMs() = 0;  // one read a turn
  // The budget is one value for the whole process; the guard puts it back on an early return as
  // well.
  const auto restore = qScopeGuard([budgetBefore] { liveQueryTurnBudgetMs() = budgetBefore; });
  // Not done through shellIn, whose settle would run past the turns that this test wants to look
  // at one by one.
  shownWindow(1100, 760);
  auto* s = new DesktopAccountsShell(AccountSection::creditCards, true);
  pushScreen(s);
  // Collects the address of the entry seen in each turn. One address at the end means one build;
  // entries built first on part of the data and then again would normally leave two.
  QSet<const SidebarItem*> builds;
  for (int turn = 0; turn < 60; ++turn) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SidebarItem* cards = s->sidebar()->item(QStringLiteral("Credit cards"));
    // No entry yet is fine. From the first turn that has one, the hub must be complete and the
    // count already 2, with the card and account entries in place.
    if (!cards) continue;
    builds.insert(cards);
    EXPECT_TRUE(s->hub()->complete()) << turn;
    EXPECT_EQ(cards->detail(), QStringLiteral("2 ›")) << turn;
    EXPECT_TRUE(s->sidebar()->item(QStringLiteral("Amex"))) << turn;
    EXPECT_TRUE(s->sidebar()->item(QStringLiteral("Checking"))) << turn;
  }
  EXPECT_EQ(builds.size(), 1u);
}

TEST_F(WorkspaceTest, SidebarEntriesKeepTheirColoursAndWeights) {
  addAccount(QStringLiteral("Checking"));
  addCard();
  addCard(QStringLiteral("Amex"));  // a lone card would open its page
  loansDao(db()).insertLoanGiven(QStringLiteral("Bob"), 300, nowMs(), std::nullopt, std::nullopt);
  DesktopAccountsShell* s = shellIn(1100, AccountSection::creditCards);
  struct Entry {
    QString label;
    bool selected;
    std::optional<QColor> square;
  };
  // The rows cover both kinds: section entries without a square, one of them selected, and
  // account, card and loan entries with the colour used when none was set.
  const Entry entries[] = {{"All accounts", false, std::nullopt},
                           {"Credit cards", true, std::nullopt},
                           {"Checking", false, QColor::fromRgba(0xFF1F5FBF)},
                           {"Visa", false, QColor::fromRgba(0xFFD32F2F)},
                           {"Bob (owes me)", false, QColor::fromRgba(0xFF7B1FA2)}};
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.label.toStdString());
    SidebarItem* item = s->sidebar()->item(e.label);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->selected(), e.selected);
    // The entry paints its label: bolder and in the primary colour when selected.
    EXPECT_EQ(item->labelColor(), e.selected ? appColors().primary : appColors().onSurface);
    EXPECT_EQ(item->labelFont().weight(), e.selected ? QFont::DemiBold : QFont::Normal);
    // The square is painted by the item: its middle pixel is its colour.
    ASSERT_EQ(item->squareColor().has_value(), e.square.has_value());
    const QRect square = item->squareRect();
    ASSERT_EQ(!square.isEmpty(), e.square.has_value());
    // grab paints the item into an image. The rectangle is in widget coordinates, which match the
    // image's pixels at a device pixel ratio of 1.
    if (e.square) EXPECT_EQ(item->grab().toImage().pixelColor(square.center()), *e.square);
  }
}

TEST_F(WorkspaceTest, SelectWithOpenAddRunsTheSectionsAddAfterTheNextTurn) {
  addAccount(QStringLiteral("Checking"));
  addAccount(QStringLiteral("Savings"));
  DesktopAccountsShell* s = shellIn(1100, AccountSection::overview);
  s->scope()->select(AccountSection::bankAccounts, true);
  // Nothing may be open yet: the form follows in a later turn of the loop.
  EXPECT_FALSE(openForm<AddEditBankAccountScreen>());
  settle();
  EXPECT_EQ(s->selected(), AccountSection::bankAccounts);
  ASSERT_TRUE(openForm<AddEditBankAccountScreen>());
  EXPECT_EQ(visibleCount(ModalOverlay::openOverlays(window.get())), 1);
}

TEST_F(WorkspaceTest, DismissedLoanChoiceOpensNothingAndEachAnswerItsForm) {
  loansDao(db()).insertLoanGiven(QStringLiteral("Bob"), 300, nowMs(), std::nullopt, std::nullopt);
  DesktopAccountsShell* s = shellIn(1100, AccountSection::loans);
  s->doAdd(s->fab());
  settle();
  ModalOverlay* chooser = test::topOverlay(window.get());
  ASSERT_TRUE(chooser);
  ASSERT_TRUE(chooser->findChild<QWidget*>(QStringLiteral("addLoanChooser")));
  // Finishing without a value is how a dismissal arrives; with the value gave, further down, the
  // same chooser leads to the form for a loan given.
  chooser->finish();
  settle();
  EXPECT_TRUE(ModalOverlay::openOverlays(window.get()).isEmpty());
  EXPECT_FALSE(openForm<AddEditLoanScreen>());
  EXPECT_FALSE(openForm<AddEditLoanGivenScreen>());

  s->doAdd(s->fab());
  settle();
  test::topOverlay(window.get())->finish(QStringLiteral("gave"));
  settle();
  EXPECT_TRUE(openForm<AddEditLoanGivenScreen>());
  EXPECT_FALSE(openForm<AddEditLoanScreen>());
}

TEST_F(WorkspaceTest, InvestmentAddWritesTheIntroFlagBeforeTheForm) {
  DesktopAccountsShell* s = shellIn(1100, AccountSection::investments);
  // Called directly, since without an investment the button is hidden; the workspace widget is
  // passed in place of the button.
  s->doAdd(s->workspace());
  settle();
  EXPECT_EQ(appConfigDao(db()).getValue(QStringLiteral("has_seen_investments_intro")), QStringLiteral("1"));
  EXPECT_TRUE(openForm<AddEditInvestmentAccountScreen>());
}

TEST_F(WorkspaceTest, FailedIntroFlagWriteIsReportedAndOpensNoForm) {
  // Both triggers are set, so the write fails whether it inserts the setting or updates one that
  // exists.
  failInsertsInto(QStringLiteral("app_config"));
  failUpdatesOf(QStringLiteral("app_config"));
  DesktopAccountsShell* s = shellIn(1100, AccountSection::investments);
  s->doAdd(s->workspace());
  settle();
  EXPECT_FALSE(openForm<AddEditInvestmentAccountScreen>());
  // Compares just the start, since the rest of the message depends on the database error.
  EXPECT_TRUE(snack().startsWith(QStringLiteral("Error saving setting: "))) << snack().toStdString();
}

TEST_F(WorkspaceTest, NoSessionShowsNothing) {
  // Taking the session away before the shell is built leaves it no database, and it must then
  // create neither navigator nor button nor any other child widget.
  AppSession::clear();
  shownWindow(1100, 700);
  auto* s = new DesktopAccountsShell(AccountSection::overview, false);
  pushScreen(s);
  EXPECT_FALSE(s->workspace());
  EXPECT_FALSE(s->fab());
  EXPECT_TRUE(s->findChildren<QWidget*>().isEmpty());
}

TEST_F(WorkspaceTest, ListStandingAtItsEndHidesTheAddButton) {
  for (int i = 0; i < 12; ++i) addAccount(QStringLiteral("Account %1").arg(i));
  DesktopAccountsShell* s = shellIn(1100, AccountSection::bankAccounts);
  settle();
  ASSERT_TRUE(s->fabShown());
  // A long list whose viewport shows its end: hidden; a short viewport is ignored.
  QList<QAbstractScrollArea*> areas = s->sectionPanel()->findChildren<QAbstractScrollArea*>();
  ASSERT_FALSE(areas.isEmpty());
  // Window and navigator are resized together because the navigator gets its size by hand. At 3000
  // pixels twelve accounts fit and the end is in view, while at 760 the button was still shown.
  window->resize(1100, 3000);
  nav->resize(1100, 3000);
  settle();
  EXPECT_FALSE(s->scope()->fabVisible()->value());
  EXPECT_FALSE(s->fabShown());
  window->resize(1100, 760);
  nav->resize(1100, 760);
  settle();
}

TEST_F(WorkspaceTest, AListBuiltAgainWithoutAHubChangeIsWatchedToo) {
  for (int i = 0; i < 12; ++i) addAccount(QStringLiteral("Account %1").arg(i));
  DesktopAccountsShell* s = shellIn(1100, AccountSection::bankAccounts);
  settle();
  // A style change builds a new list on the panel's own: the hub sends nothing.
  for (AccountListStyle style : {AccountListStyle::table, AccountListStyle::tiles, AccountListStyle::grouped}) {
    SCOPED_TRACE(int(style));
    AccountListStylePref::instance().setBankStyle(style);
    settle();
    ASSERT_TRUE(s->fabShown());
    window->resize(1100, 3000);
    nav->resize(1100, 3000);
    settle();
    EXPECT_FALSE(s->fabShown());
    // Back to the small height, because the next pass asserts at its start that the button is
    // shown with the new list.
    window->resize(1100, 760);
    nav->resize(1100, 760);
    settle();
  }
  // The style is kept in a process-wide object and would otherwise carry over into later tests.
  AccountListStylePref::instance().resetForTesting();
}

// ---- the Accounts tab ------------------------------------------------------

TEST_F(WorkspaceTest, TabShowsTheWorkspaceFrom700PixelsOfItsOwnWidth) {
  shownWindow(1200, 760);
  auto* tab = new AccountsOverviewScreen;
  pushScreen(tab);
  // Crosses the limit in both directions, one pixel apart. Going back to 699 checks that the shell
  // has been destroyed and not merely hidden: no shell object may be left below the tab.
  for (int w : {699, 700, 699}) {
    window->resize(w, 760);
    nav->resize(w, 760);
    settle();
    if (w >= 700) {
      ASSERT_TRUE(tab->shell()) << w;
      EXPECT_FALSE(tab->narrow());
      EXPECT_FALSE(tab->shell()->standalone());
      EXPECT_EQ(tab->shell()->selected(), AccountSection::overview);
    } else {
      ASSERT_TRUE(tab->narrow()) << w;
      EXPECT_FALSE(tab->shell());
      EXPECT_EQ(tab->findChildren<DesktopAccountsShell*>().size(), 0);
    }
  }
}

// The Accounts tab as the shell makes it: the turn that fills the overview
// and the sidebar from the hub's reads also shows what it laid out, so the
// window paints them together once; shown a turn later one by one, the
// header and the totals pushed the groups down and all was painted again.
TEST_F(WorkspaceTest, TabShowsTheOverviewAndSidebarInTheTurnThatBuildsThem) {
  addAccount(QStringLiteral("Checking"));
  addAccount(QStringLiteral("Savings"));
  addCard();
  addCard(QStringLiteral("Amex"));
  registerAccountsWorkspaceScreens();
  ASSERT_TRUE(shellServices().tabScreen);
  // 1100 gives the workspace with its sidebar, 600 the narrow page without one.
  for (int width : {1100, 600}) {
    SCOPED_TRACE(width);
    shownWindow(width, 760);
    QWidget* tab = shellServices().tabScreen(kAccountsTab);
    ASSERT_TRUE(tab);
    nav->push(tab);  // turned below one at a time
    // Lists widgets that sit in the layout of a visible parent but are not shown yet. Qt shows
    // such newly added children through a queued call, so one found here would appear later than
    // the rest.
    const auto hiddenLaidOut = [&](const QWidget* root) {
      QStringList hidden;
      for (const QWidget* w : root->findChildren<QWidget*>()) {
        // Requiring a visible parent reports the top of a hidden branch and not everything below
        // it.
        if (!w->parentWidget() || !w->parentWidget()->isVisible() || w->isVisible()) continue;
        if (w->testAttribute(Qt::WA_WState_ExplicitShowHide)) continue;  // hidden on purpose
        const QLayout* l = w->parentWidget()->layout();
        if (l && l->indexOf(const_cast<QWidget*>(w)) >= 0)
          hidden << QString::fromLatin1(w->metaObject()->className()) + u'#' + w->objectName();
      }
      return hidden;
    };
    bool built = false;
    for (int turn = 0; turn < 40 && !built; ++turn) {
      QCoreApplication::processEvents();
      auto* panel = tab->findChild<QWidget*>(QStringLiteral("AccountsOverviewPanel"));
      // Turns before the totals exist are skipped, and the loop ends with the first turn that has
      // them; a later turn might no longer show a part that came late.
      if (!panel || !panel->findChild<QWidget*>(QStringLiteral("overviewTotals"))) continue;
      built = true;
      EXPECT_EQ(hiddenLaidOut(panel), QStringList()) << "turn " << turn;
      if (auto* sidebar = tab->findChild<AccountsSidebar*>()) {
        EXPECT_EQ(hiddenLaidOut(sidebar), QStringList()) << "turn " << turn;
        EXPECT_TRUE(sidebar->item(QStringLiteral("Checking")) && sidebar->item(QStringLiteral("Checking"))->isVisible());
      }
    }
    EXPECT_TRUE(built);
    settle();
  }
}

TEST_F(WorkspaceTest, NarrowTabRewardsRowAppearsWithACardAndRowsOpenTheirRoutes) {
  shownWindow(600, 760);
  auto* tab = new AccountsOverviewScreen;
  pushScreen(tab);
  settle();
  ASSERT_TRUE(tab->narrow());
  EXPECT_FALSE(test::named(tab, "accountsRewardsRow"));
  ASSERT_TRUE(test::named(tab, "accountsLoansRow"));
  // The card is added while the tab is open and must bring the row in, so the row follows the
  // database and not just the first read.
  addCard();
  settle();
  ASSERT_TRUE(test::named(tab, "accountsRewardsRow"));
  tab->narrow()->openRewards();
  settle();
  EXPECT_EQ(nav->depth(), 2);
  ASSERT_TRUE(nav->topPage()->findChild<QWidget*>(QStringLiteral("RewardsPanel")));
  nav->pop();
  settle();
  // The savings row is really clicked, while rewards went through the method; both must push one
  // page on the root navigator, from 1 to 2.
  test::click(test::named<QWidget>(tab, "accountsSavingsRow"));
  settle();
  EXPECT_EQ(nav->depth(), 2);
}

// ---- the bank accounts screen ----------------------------------------------

TEST(BankGroupingLogic, KnownGroupsInFirstAppearanceOrderThenUnassigned) {
  auto acct = [](const char* name, std::optional<QString> inst) {
    BankAccountWithSnapshot a;
    a.id = QString::fromLatin1(name);
    a.name = a.id;
    a.institutionId = std::move(inst);
    return a;
  };
  FinancialInstitution harbor;
  harbor.id = QStringLiteral("harbor");
  FinancialInstitution river;
  river.id = QStringLiteral("river");
  // "hidden" and "broker" are not in the list the DAO gives (hidden, not a bank).
  const std::vector<BankAccountWithSnapshot> accounts = {
      acct("a", QStringLiteral("hidden")), acct("b", QStringLiteral("river")), acct("c", std::nullopt),
      acct("d", QStringLiteral("harbor")), acct("e", QStringLiteral("broker")), acct("f", QStringLiteral("river")),
      acct("g", std::nullopt),             acct("h", QStringLiteral("hidden"))};
  // Groups follow the accounts, not the list passed in: b comes before d, so river is first with b
  // and f, then harbor with d.
  const BankKnownInstitutionGrouping g = groupBanksByKnownInstitution(accounts, {harbor, river});
  ASSERT_EQ(g.known.size(), 2u);
  EXPECT_EQ(g.known[0].institution.id, QStringLiteral("river"));
  EXPECT_EQ(g.known[0].accounts.size(), 2u);
  EXPECT_EQ(g.known[1].institution.id, QStringLiteral("harbor"));
  QStringList unassigned;
  for (const auto& a : g.unassigned) unassigned << a.id;
  // Accounts with no institution come first, c and g; the others follow by unknown institution in
  // order of appearance: a and h for hidden, then e for broker.
  EXPECT_EQ(unassigned, QStringList({"c", "g", "a", "h", "e"}));
  // Without institutions everything is unassigned, in the given order.
  EXPECT_TRUE(groupBanksByKnownInstitution(accounts, {}).known.empty());
  EXPECT_EQ(groupBanksByKnownInstitution(accounts, {}).unassigned.size(), accounts.size());
}

class BankScreenTest : public WorkspaceTest {
 protected:
  QString institution(const QString& name, const QString& type = QStringLiteral("bank"), bool hidden = false) {
    NewInstitution ni;
    ni.name = name;
    ni.primaryColor = QStringLiteral("#1565C0");
    ni.secondaryColor = QStringLiteral("#0D47A1");
    ni.institutionType = type;
    const QString id = institutionsDao(db()).insertInstitution(ni);
    // The hidden mark is set on the row after the insert, in plain SQL, with the written table
    // named in the last argument.
    if (hidden)
      db().customStatement(QStringLiteral("UPDATE financial_institutions SET is_hidden = 1 WHERE id = ?"), {id},
                           {QStringLiteral("financial_institutions")});
    return id;
  }
  QString accountAt(const QString& name, const std::optional<QString>& inst, qint64 order) {
    NewBankAccount a;
    a.name = name;
    a.accountType = QStringLiteral("checking");
    a.institutionId = inst;
    // An explicit order lets a test fix the sequence of the rows, whatever their names.
    a.sortOrder = order;
    return bankAccountsDao(db()).insertAccount(a);
  }
  // Opens the screen by its route name, so registerAccountsWorkspaceScreens has to run first. The
  // empty page below gives the screen something to lie on. Returns null when the top page is
  // another one, as when the add form has been pushed over the screen.
  BankAccountsScreen* screenAt(int width, const QVariant& args = {}) {
    shownWindow(width, 760);
    nav->push(new QWidget);
    nav->pushNamed(QStringLiteral("/settings/bank-accounts"), args);
    settle();
    return qobject_cast<BankAccountsScreen*>(nav->topPage());
  }
};

// The field forms is the number of add forms that must be open afterwards; args is a QVariant so
// that wrong types can be passed as well.
struct OpenAddCase {
  const char* name;
  QVariant args;
  int forms;
};

class BankScreenOpenAdd : public BankScreenTest,
                          public ::testing::WithParamInterface<std::tuple<OpenAddCase, int>> {};

TEST_P(BankScreenOpenAdd, OpensTheAddFormOnlyForBooleanTrue) {
  const auto& [c, width] = GetParam();
  registerAccountsWorkspaceScreens();
  screenAt(width, c.args);
  settle();
  // Looked up in the window, because in the narrow case the form can lie on top, and then screenAt
  // returns null.
  auto* screen = window->findChild<BankAccountsScreen*>();
  ASSERT_TRUE(screen);
  EXPECT_EQ(window->findChildren<AddEditBankAccountScreen*>().size(), c.forms);
  // Wide: the workspace as a page, the form in a dialog over it; narrow: the form as a page.
  EXPECT_EQ(screen->shell() != nullptr, width >= 700);
  if (c.forms) EXPECT_EQ(ModalOverlay::openOverlays(window.get()).size(), width >= 700 ? 1 : 0);
}

// Five arguments times two widths give ten tests, with names such as boolTrue_600.
INSTANTIATE_TEST_SUITE_P(
    Args, BankScreenOpenAdd,
    ::testing::Combine(::testing::Values(OpenAddCase{"boolTrue", QVariantMap{{"openAdd", true}}, 1},
                                         OpenAddCase{"textTrue", QVariantMap{{"openAdd", QStringLiteral("true")}}, 0},
                                         OpenAddCase{"boolFalse", QVariantMap{{"openAdd", false}}, 0},
                                         OpenAddCase{"otherArgument", QVariant(QStringLiteral("openAdd")), 0},
                                         OpenAddCase{"none", QVariant(), 0}),
                       ::testing::Values(600, 1100)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param));
    });

TEST_F(BankScreenTest, GroupsByVisibleBankInstitutionsWithHiddenAndOthersUnassigned) {
  registerAccountsWorkspaceScreens();
  const QString harbor = institution(QStringLiteral("Harbor Bank"));
  const QString hidden = institution(QStringLiteral("Old Bank"), QStringLiteral("bank"), true);
  const QString broker = institution(QStringLiteral("Broker"), QStringLiteral("broker"));
  accountAt(QStringLiteral("In hidden"), hidden, 0);
  accountAt(QStringLiteral("Harbor checking"), harbor, 1);
  accountAt(QStringLiteral("Loose"), std::nullopt, 2);
  accountAt(QStringLiteral("At broker"), broker, 3);
  BankAccountsScreen* screen = screenAt(600);
  ASSERT_TRUE(screen);
  settle();
  auto* list = screen->findChild<BankGroupedAccountList*>();
  ASSERT_TRUE(list);
  // Harbor Bank alone is both visible and a bank, so there is one container; the accounts at the
  // hidden bank and the broker join the one without an institution.
  EXPECT_EQ(list->findChildren<InstitutionContainer*>().size(), 1);
  EXPECT_TRUE(test::named<QLabel>(list, "noInstitutionCaption"));
  QStringList rows;
  for (QWidget* w : list->findChildren<QWidget*>())
    if (w->property("cwAccountId").isValid() && w->isVisibleTo(list)) rows << w->property("cwAccountId").toString();
  // The sort orders were In hidden 0, Loose 2 and At broker 3, yet Loose leads: accounts without
  // an institution come before those whose institution is not listed.
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(account(rows[0]).name, QStringLiteral("Loose"));
  EXPECT_EQ(account(rows[1]).name, QStringLiteral("In hidden"));
  EXPECT_EQ(account(rows[2]).name, QStringLiteral("At broker"));
}

TEST_F(BankScreenTest, FailingInstitutionsListEveryAccountUnassignedWithoutCaption) {
  registerAccountsWorkspaceScreens();
  accountAt(QStringLiteral("Harbor checking"), institution(QStringLiteral("Harbor Bank")), 0);
  accountAt(QStringLiteral("Loose"), std::nullopt, 1);
  BankAccountsScreen* screen = screenAt(600);
  ASSERT_TRUE(screen);
  auto* list = screen->findChild<BankGroupedAccountList*>();
  ASSERT_TRUE(list);
  // Renaming the table makes the next read really fail. The screen is already up, so
  // loadInstitutions is run again by hand. The list must fall back to plain rows, without a
  // caption, as there are no groups to set them apart from.
  db().customStatement(QStringLiteral("ALTER TABLE financial_institutions RENAME TO fi_gone"), {}, {});
  list->loadInstitutions();
  settle();
  EXPECT_TRUE(list->institutions().empty());
  EXPECT_TRUE(list->findChildren<InstitutionContainer*>().isEmpty());
  EXPECT_FALSE(test::named<QLabel>(list, "noInstitutionCaption"));
  db().customStatement(QStringLiteral("ALTER TABLE fi_gone RENAME TO financial_institutions"), {}, {});
}

TEST_F(BankScreenTest, StarMovesThePrimaryFlagWhileRowsKeepTheirOrder) {
  registerAccountsWorkspaceScreens();
  const QString a = accountAt(QStringLiteral("First"), std::nullopt, 0);
  const QString b = accountAt(QStringLiteral("Second"), std::nullopt, 1);
  bankAccountsDao(db()).setPrimaryAccount(a);
  BankAccountsScreen* screen = screenAt(600);
  ASSERT_TRUE(screen);
  // In this mode the add button is gone, and which row is primary can be read from the rows'
  // tooltips.
  screen->setReordering(true);
  settle();
  EXPECT_FALSE(test::named(screen, "bankAccountsFab"));
  auto* list = screen->findChild<PanelReorderableList*>();
  ASSERT_TRUE(list);
  QListWidget* lw = list->list();
  ASSERT_EQ(lw->count(), 2);
  EXPECT_EQ(lw->item(0)->toolTip(), QStringLiteral("Primary account"));
  EXPECT_EQ(lw->item(1)->toolTip(), QStringLiteral("Set as primary"));
  // Press the second row's star.
  const QRect r = lw->visualItemRect(lw->item(1));
  // The click is aimed by position, 23 pixels in from the row's right edge at half height, so a
  // change in where rows put their star has to be repeated here.
  QTest::mouseClick(lw->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 12 - 11, r.center().y()));
  settle();
  EXPECT_TRUE(account(b).isPrimary);
  EXPECT_FALSE(account(a).isPrimary);
  // The list is looked up again, since the change may have built a new one and the earlier
  // pointers would then belong to the old.
  list = screen->findChild<PanelReorderableList*>();
  ASSERT_EQ(list->list()->count(), 2);
  EXPECT_EQ(list->list()->item(0)->text(), QStringLiteral("First"));
  EXPECT_EQ(list->list()->item(0)->toolTip(), QStringLiteral("Set as primary"));
  EXPECT_EQ(list->list()->item(1)->toolTip(), QStringLiteral("Primary account"));
}

TEST_F(BankScreenTest, FailedPrimaryWriteIsReported) {
  registerAccountsWorkspaceScreens();
  const QString a = accountAt(QStringLiteral("First"), std::nullopt, 0);
  accountAt(QStringLiteral("Second"), std::nullopt, 1);
  bankAccountsDao(db()).setPrimaryAccount(a);
  BankAccountsScreen* screen = screenAt(600);
  screen->setReordering(true);
  settle();
  // The trigger is set after First became primary, because it would block that write too.
  failUpdatesOf(QStringLiteral("bank_accounts"));
  QListWidget* lw = screen->findChild<PanelReorderableList*>()->list();
  const QRect r = lw->visualItemRect(lw->item(1));
  QTest::mouseClick(lw->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 12 - 11, r.center().y()));
  settle();
  // The failed write must leave the flag where it was, not clear it from First without giving it
  // to Second.
  EXPECT_TRUE(account(a).isPrimary);
  EXPECT_TRUE(snack().startsWith(QStringLiteral("Error setting the primary account: "))) << snack().toStdString();
}

TEST_F(BankScreenTest, DropWritesTheNewOrderAndADropInPlaceNothing) {
  registerAccountsWorkspaceScreens();
  const QString a = accountAt(QStringLiteral("A"), std::nullopt, 0);
  const QString b = accountAt(QStringLiteral("B"), std::nullopt, 1);
  const QString c = accountAt(QStringLiteral("C"), std::nullopt, 2);
  BankAccountsScreen* screen = screenAt(600);
  screen->setReordering(true);
  settle();
  auto* list = screen->findChild<PanelReorderableList*>();
  const qint64 before = count(QStringLiteral("SELECT MAX(last_modified) FROM bank_accounts"));
  list->drop(1, 1);
  settle();
  EXPECT_EQ(count(QStringLiteral("SELECT MAX(last_modified) FROM bank_accounts")), before);
  // Moves C from index 2 to 0, so A, B, C becomes C, A, B, and the rows that shifted get new
  // numbers too: C 0, A 1, B 2.
  list->drop(2, 0);
  settle();
  auto order = [this](const QString& id) {
    return db().customSelect(QStringLiteral("SELECT sort_order FROM bank_accounts WHERE id = ?"), {id})
        .front()
        .at(0)
        .toInteger();
  };
  EXPECT_EQ(order(c), 0);
  EXPECT_EQ(order(a), 1);
  EXPECT_EQ(order(b), 2);
}

TEST_F(BankScreenTest, EmptyListKeepsTheToggleAndShowsTheEmptyStateAlsoWhileReordering) {
  registerAccountsWorkspaceScreens();
  BankAccountsScreen* screen = screenAt(600);
  ASSERT_TRUE(screen);
  settle();
  EXPECT_TRUE(test::named(screen, "BankAccountsEmptyState"));
  EXPECT_TRUE(test::named(screen, "bankAccountsFab"));
  // The toggle has to stay, or an empty list in reorder mode would have no switch to end it; the
  // add button is what goes.
  screen->setReordering(true);
  settle();
  EXPECT_TRUE(test::named(screen, "BankAccountsEmptyState"));
  EXPECT_FALSE(test::named(screen, "bankAccountsFab"));
  EXPECT_TRUE(test::named(screen, "toggleReorder"));
}

// ---- gallery ---------------------------------------------------------------

class WorkspaceGallery : public BankScreenTest, public ::testing::WithParamInterface<int> {
 protected:
  // Two accounts share an institution and one has none, so the pictures can show a group as well
  // as the unassigned part. The single card and the loan fill their sections.
  void seed() {
    const QString harbor = institution(QStringLiteral("Harbor Bank"));
    accountAt(QStringLiteral("Everyday Checking"), harbor, 0);
    accountAt(QStringLiteral("Rainy Day Savings"), harbor, 1);
    accountAt(QStringLiteral("Cash Envelope"), std::nullopt, 2);
    addCard(QStringLiteral("Sapphire Travel"));
    loansDao(db()).insertLoanGiven(QStringLiteral("Bob"), 300, nowMs(), std::nullopt, std::nullopt);
  }
};

TEST_P(WorkspaceGallery, ShellSectionsOrNarrowTab) {
  const int width = GetParam();
  registerAccountsWorkspaceScreens();
  seed();
  if (width >= 700) {
    DesktopAccountsShell* s = shellIn(width, AccountSection::overview);
    const std::pair<AccountSection, const char*> sections[] = {
        {AccountSection::overview, "overview"},        {AccountSection::rewards, "rewards"},
        {AccountSection::bankAccounts, "banks"},       {AccountSection::creditCards, "cards"},
        {AccountSection::investments, "investments"}, {AccountSection::loans, "loans"},
        {AccountSection::savingsGoals, "goals"}};
    // One shell goes through the seven sections, with a picture for each, such as
    // accounts_shell_overview_1180.
    for (const auto& [section, name] : sections) {
      s->onSelect(section);
      settle();
      shoot(QStringLiteral("accounts_shell_%1_%2").arg(QLatin1String(name)).arg(width));
    }
    return;
  }
  shownWindow(width, 760);
  pushScreen(new AccountsOverviewScreen);
  settle();
  shoot(QStringLiteral("accounts_tab_narrow_%1").arg(width));
}

TEST_P(WorkspaceGallery, BankAccountsScreen) {
  const int width = GetParam();
  registerAccountsWorkspaceScreens();
  seed();
  screenAt(width);
  settle();
  auto* screen = window->findChild<BankAccountsScreen*>();
  ASSERT_TRUE(screen);
  shoot(QStringLiteral("bank_accounts_screen_%1").arg(width));
  // Reorder mode is pictured at the narrow width, where the screen holds the list itself and not a
  // workspace.
  if (width < 700) {
    screen->setReordering(true);
    settle();
    shoot(QStringLiteral("bank_accounts_screen_reorder_%1").arg(width));
  }
}

// One width on either side of 700, so both branches of the tests above run.
INSTANTIATE_TEST_SUITE_P(Widths, WorkspaceGallery, ::testing::Values(420, 1180));

}  // namespace
}  // namespace cw
