// Where requests to open an account page or an accounts section go: into
// the workspace around the caller, to the Accounts tab of wide windows, or
// onto the root navigator; and the workspace's add button around actions.
#include "accounts_ui_fixture.h"
#include "features/accounts/ui/account_page/account_page.h"
#include "features/accounts/ui/accounts_nav.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "features/shell/ui/app_shell.h"

namespace cw {
namespace {

using test::settle;

class AccountsNavTest : public test::AccountsUiTest {
 protected:
  QWidget* dashboard = nullptr;

  // Both requests live in objects shared by the whole process, so one left behind by a test would
  // be waiting for the next one. They are emptied before the fixture takes the window and the
  // session down.
  void TearDown() override {
    accountsNavRequests().set(std::nullopt);
    ShellTabRequests::instance().set(std::nullopt);
    AccountsUiTest::TearDown();
  }
  // The main shell's entry (first route, no name) in a window of that width.
  void onDashboard(int width) {
    shownWindow(width, 700);
    dashboard = new QWidget;
    pushScreen(dashboard);
  }
  // A page pushed over the main shell.
  QWidget* pushedPage(const QString& name = QStringLiteral("/expenses")) {
    // Named, unlike the dashboard under it, so it counts as a page over the shell; after
    // onDashboard the root navigator is then 2 deep.
    auto* page = new QWidget;
    nav->push(page, {name, {}});
    pumpEvents(3);
    return page;
  }
};

// Which widget is handed over as the caller: one inside a workspace, a page pushed over the
// dashboard, or the dashboard itself.
enum class Where { shell, page, dashboard };
struct NavCase {
  const char* name;
  int width;
  Where from;
  bool leaveOverlay;
  AccountPageKind kind;
  // Expected: handed to the Accounts tab (with this section), else pushed.
  std::optional<AccountSection> posted;
};

class AccountsNavTable : public AccountsNavTest, public ::testing::WithParamInterface<NavCase> {};

TEST_P(AccountsNavTable, OpenAccountPageDecides) {
  const NavCase& c = GetParam();
  onDashboard(c.width);
  int pushedIntoShell = 0;
  std::function<void()> closeShellPage;
  QWidget* context = dashboard;
  if (c.from == Where::page) context = pushedPage();
  if (c.from == Where::shell) {
    auto* inner = new QWidget;
    // This scope takes the page where a full workspace would: it counts and deletes the page and
    // keeps the closing callback, so the test can decide when the page counts as closed.
    auto* scope = new AccountsShellScope(
        inner, {.select = {}, .push = [&](QWidget* page, std::function<void()> onClosed) {
                  ++pushedIntoShell;
                  EXPECT_TRUE(qobject_cast<AccountPage*>(page));
                  delete page;
                  closeShellPage = std::move(onClosed);
                }});
    auto* v = new QVBoxLayout(dashboard);
    v->addWidget(scope);
    context = inner;
  }
  // Read after the caller's own page is up: 1 from the dashboard, 2 from a pushed page. A page
  // opened on the root navigator must add one to that.
  const int depth = nav->depth();
  int closed = 0;
  openAccountPage(context, "acct-1", c.kind, {.leaveOverlay = c.leaveOverlay, .year = 2025, .month = 2},
                  [&] { ++closed; });
  settle();

  // Has to come before the check of posted, because the workspace case has no posted section
  // either and would otherwise be tested as a push on the root navigator.
  if (c.from == Where::shell) {
    EXPECT_EQ(pushedIntoShell, 1);
    EXPECT_FALSE(accountsNavRequests().value());
    EXPECT_EQ(closed, 0);  // waits for the workspace's page
    ASSERT_TRUE(closeShellPage);
    closeShellPage();
    EXPECT_EQ(closed, 1);
    return;
  }
  // A posted request has no page of its own to wait for, which is why closed is already 1 here,
  // while a pushed page counts it after its pop. With leaveOverlay the navigator goes from 2 back
  // to 1.
  if (c.posted) {
    ASSERT_TRUE(accountsNavRequests().value());
    const AccountsNavRequest& r = *accountsNavRequests().value();
    EXPECT_EQ(r.section, *c.posted);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.accountId, QString("acct-1"));
    EXPECT_FALSE(r.openAdd);
    EXPECT_EQ(r.year, 2025);
    EXPECT_EQ(r.month, 2);
    EXPECT_EQ(ShellTabRequests::instance().value(), kAccountsTab);
    EXPECT_EQ(nav->depth(), 1);  // back on the shell
    EXPECT_EQ(closed, 1);        // completes at once
    return;
  }
  EXPECT_FALSE(accountsNavRequests().value());
  ASSERT_EQ(nav->depth(), depth + 1);
  auto* page = qobject_cast<AccountPage*>(nav->topPage());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->args().accountId, "acct-1");
  EXPECT_EQ(page->args().month, 2);
  EXPECT_EQ(closed, 0);
  nav->pop();
  settle();
  EXPECT_EQ(closed, 1);
}

// The cases at 900 and 899 pin the limit: 900 posts to the tab, 899 pushes a page even with
// leaveOverlay set. The names become part of the test names, so they must be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccountsNavTable,
    ::testing::Values(
        NavCase{"insideAShell", 1200, Where::shell, false, AccountPageKind::bank, std::nullopt},
        NavCase{"cardFromTheDashboardWide", 1200, Where::dashboard, false, AccountPageKind::card,
                AccountSection::creditCards},
        NavCase{"bankFromTheDashboardAtNineHundred", 900, Where::dashboard, false, AccountPageKind::bank,
                AccountSection::bankAccounts},
        NavCase{"pushedPageWideStaysAPage", 1200, Where::page, false, AccountPageKind::bank, std::nullopt},
        NavCase{"pushedPageLeavingTheOverlay", 1200, Where::page, true, AccountPageKind::bank,
                AccountSection::bankAccounts},
        NavCase{"narrowDashboardPushes", 899, Where::dashboard, true, AccountPageKind::card, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// There is one slot, not a queue: the second request overwrites the first, and take empties the
// slot, so a second take returns nothing.
TEST_F(AccountsNavTest, TheLastPostedRequestWinsAndIsTakenOnce) {
  onDashboard(1200);
  QWidget* page = pushedPage();
  openAccountPage(page, "first", AccountPageKind::bank, {.leaveOverlay = true});
  openAccountPage(dashboard, "second", AccountPageKind::card);
  std::optional<AccountsNavRequest> r = accountsNavRequests().take();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->accountId, QString("second"));
  EXPECT_EQ(r->section, AccountSection::creditCards);
  EXPECT_FALSE(accountsNavRequests().take());

  // A workspace page: the given section and the builder.
  int built = 0;
  openAccountsWorkspacePage(
      dashboard, false,
      [&] {
        ++built;
        return new QWidget;
      },
      AccountSection::loans);
  r = accountsNavRequests().take();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->section, AccountSection::loans);
  ASSERT_TRUE(r->pageBuilder);
  EXPECT_EQ(built, 0);  // the Accounts tab builds it
  // The builder hands over a widget without a parent, so whoever calls it has to place it or
  // delete it.
  delete r->pageBuilder();
  EXPECT_EQ(built, 1);
}

TEST_F(AccountsNavTest, OpenAccountsSectionByWidthOrWorkspace) {
  QVariantMap seen;
  // This builder records the arguments it is given. It holds a reference to the local seen, so it
  // has to be unregistered before the test ends.
  AppRouter::registerScreen(QStringLiteral("BankAccountsScreen"), [&seen](const RouteArgs& args) -> QWidget* {
    seen = args.values;
    return new QWidget;
  });
  onDashboard(899);
  openAccountsSection(dashboard, AccountSection::bankAccounts, true);
  settle();
  AppRouter::unregisterScreen(QStringLiteral("BankAccountsScreen"));
  EXPECT_EQ(nav->depth(), 2);
  EXPECT_EQ(seen.value("openAdd"), QVariant(true));
  EXPECT_FALSE(accountsNavRequests().value());

  // Wide: posted from any route, here a pushed page.
  window->resize(1000, 700);
  openAccountsSection(pushedPage(), AccountSection::creditCards, true);
  ASSERT_TRUE(accountsNavRequests().value());
  EXPECT_EQ(accountsNavRequests().value()->section, AccountSection::creditCards);
  EXPECT_TRUE(accountsNavRequests().value()->openAdd);
  EXPECT_EQ(ShellTabRequests::instance().value(), kAccountsTab);

  // In a workspace: its select.
  accountsNavRequests().set(std::nullopt);
  std::optional<std::pair<AccountSection, bool>> selected;
  auto* inner = new QWidget;
  AccountsShellScope scope(inner, {.select = [&](AccountSection s, bool add) { selected = {s, add}; }, .push = {}});
  // The third argument is left out, which must arrive as false in select. The slot was emptied
  // above, so finding it empty afterwards shows that nothing was posted as well.
  openAccountsSection(inner, AccountSection::savingsGoals);
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->first, AccountSection::savingsGoals);
  EXPECT_FALSE(selected->second);
  EXPECT_FALSE(accountsNavRequests().value());
}

// Outside a scope the lookups give null or false and not an error, so callers can ask without
// knowing where they stand.
TEST_F(AccountsNavTest, ShellScopeIsFoundByItsDescendantsOnly) {
  auto* inner = new QWidget;
  auto* deeper = new QWidget(inner);
  AccountsShellScope scope(inner);
  QWidget outside;
  EXPECT_EQ(AccountsShellScope::maybeOf(deeper), &scope);
  EXPECT_TRUE(AccountsShellScope::isActive(deeper));
  EXPECT_EQ(AccountsShellScope::fabNotifierOf(deeper), scope.fabVisible());
  EXPECT_EQ(AccountsShellScope::focusedCardNotifier(deeper), scope.focusedCard());
  EXPECT_FALSE(AccountsShellScope::isActive(&outside));
  EXPECT_FALSE(AccountsShellScope::maybeOf(&outside));
  EXPECT_FALSE(AccountsShellScope::fabNotifierOf(&outside));
  EXPECT_FALSE(AccountsShellScope::focusedCardNotifier(&outside));
}

TEST_F(AccountsNavTest, FabHiddenForTheActionAndRestoredEvenWhenItThrows) {
  auto* inner = new QWidget;
  AccountsShellScope scope(inner);
  BoolNotifier* fab = scope.fabVisible();
  // Starts as true so that the false below proves two things: the action ran, and the button was
  // already hidden while it ran.
  bool during = true;
  EXPECT_EQ(withShellFabHidden(inner, [&] {
              during = fab->value();
              return 7;
            }),
            7);
  EXPECT_FALSE(during);
  EXPECT_TRUE(fab->value());

  // Hidden before: stays hidden; a throw reaches the caller unchanged.
  fab->set(false);
  // The state from before is put back, not simply true: false stays false here, true comes back
  // below. The action returns an int here and nothing below, which covers both forms of the
  // helper.
  EXPECT_THROW(withShellFabHidden(inner, []() -> int { throw std::runtime_error("boom"); }), std::runtime_error);
  EXPECT_FALSE(fab->value());
  fab->set(true);
  try {
    withShellFabHidden(inner, [] { throw std::runtime_error("boom"); });
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "boom");
  }
  EXPECT_TRUE(fab->value());

  // Outside a workspace it only runs the action.
  QWidget outside;
  int runs = 0;
  withShellFabHidden(&outside, [&] { ++runs; });
  EXPECT_EQ(runs, 1);

  // Work that finishes later keeps it hidden until done.
  std::function<void()> done;
  // The callback is kept and called later, as a dialog would do on closing. If the starter throws,
  // nobody will call it, so the helper has to put the button back itself.
  withShellFabHiddenAsync(inner, [&](std::function<void()> d) { done = std::move(d); });
  EXPECT_FALSE(fab->value());
  done();
  EXPECT_TRUE(fab->value());
  EXPECT_THROW(withShellFabHiddenAsync(inner, [](std::function<void()>) { throw std::runtime_error("x"); }),
               std::runtime_error);
  EXPECT_TRUE(fab->value());
}

TEST_F(AccountsNavTest, APageInAWorkspaceNamesItselfAfterTheFirstFrame) {
  shownWindow(1200, 800);
  auto* host = new QWidget;
  auto* v = new QVBoxLayout(host);
  auto* page = new AccountPage({AccountPageKind::bank, QStringLiteral("acct-9")});
  AccountsShellScope* scope = new AccountsShellScope(page);
  v->addWidget(scope);
  // Building the page is not enough to name it: the id appears once the page has been shown and
  // the loop has turned. No account acct-9 was stored, so the id comes from the page's arguments
  // and not from the database.
  EXPECT_FALSE(scope->openAccountId()->value());
  pushScreen(host);
  settle();
  EXPECT_EQ(scope->openAccountId()->value(), QString("acct-9"));
}

}  // namespace
}  // namespace cw
