// The portal browser over the fake web view: the scheme check, the bands,
// reload, capture and what its end leaves behind.
#include "features/transactions/ui/components/ai_receipt_panel.h"
#include "features/transactions/ui/components/right_panel_with_tabs.h"
#include "transaction_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class PortalPanelTest : public TransactionTest {
 protected:
  // Fakes add themselves to made when built and erase themselves when destroyed, so this is the
  // newest view still alive. After a panel is deleted and another built, the same call returns the
  // new panel's view. It is null when no view exists.
  FakePortalView* view() { return FakePortalView::made.empty() ? nullptr : FakePortalView::made.back(); }
};

TEST(PortalNavigation, OnlyWebPages) {
  // The uppercase address passes because QUrl lowercases the scheme while parsing. The blob entry
  // is refused although it contains https, since only the part before the first colon is its
  // scheme. The empty string has no scheme at all.
  const std::pair<const char*, bool> cases[] = {
      {"https://bank.example/login", true}, {"http://bank.example/", true},  {"HTTPS://BANK.EXAMPLE", true},
      {"file:///etc/passwd", false},        {"javascript:alert(1)", false}, {"data:text/html,hi", false},
      {"blob:https://x/1", false},          {"ftp://x/", false},            {"mailto:a@b.c", false},
      {"intent://x", false},                {"", false},
  };
  for (const auto& [url, ok] : cases) EXPECT_EQ(portalNavigationAllowed(QUrl(QString::fromLatin1(url))), ok) << url;
}

TEST_F(PortalPanelTest, RefusedSchemesAreNeverLoadedNotEvenFirst) {
  makeShownWindow(800, 600);
  auto* panel = new PortalBrowserPanel("file:///home/user/statement.pdf", "Bank", {}, window.get());
  ASSERT_NE(view(), nullptr);
  // The fake view is built even for a refused address, but nothing may reach its loads list.
  EXPECT_TRUE(view()->loads.empty());
  delete panel;
  panel = new PortalBrowserPanel("https://bank.example", "Bank", {}, window.get());
  ASSERT_EQ(view()->loads.size(), 1u);
  EXPECT_FALSE(view()->navigate(QUrl("javascript:alert(1)")));
  EXPECT_FALSE(view()->navigate(QUrl("file:///etc/passwd")));
  EXPECT_TRUE(view()->navigate(QUrl("https://bank.example/accounts")));
  // One entry comes from the panel's first address and one from the allowed navigation. The two
  // refused calls return before the fake records anything, so the total is 2 and not 4.
  EXPECT_EQ(view()->loads.size(), 2u);
  delete panel;
}

TEST_F(PortalPanelTest, HttpBandFollowsEachLoadStart) {
  makeShownWindow(800, 600);
  auto* panel = new PortalBrowserPanel("http://bank.example", "Bank", {}, window.get());
  panel->show();
  pumpEvents();
  EXPECT_TRUE(panel->isHttp());
  EXPECT_NE(visibleChild(panel, "httpBand"), nullptr);
  // The fake reports loadStarted inside load() but never finishes on its own, so the panel stays
  // in the loading state until finish() is called below.
  EXPECT_TRUE(panel->isLoading());
  view()->navigate(QUrl("https://bank.example/secure"));
  pumpEvents();
  // The page has started but not finished here, so the band must change at the start of a load and
  // not wait for its end.
  EXPECT_FALSE(panel->isHttp());
  EXPECT_EQ(visibleChild(panel, "httpBand"), nullptr);
  view()->finish();
  EXPECT_FALSE(panel->isLoading());
  delete panel;
}

TEST_F(PortalPanelTest, PrivacyNoticeUntilGotItForTheRun) {
  makeShownWindow(800, 600);
  auto* panel = new PortalBrowserPanel("https://bank.example", "Bank", {}, window.get());
  panel->show();
  pumpEvents();
  // This global flag follows the panel's lifetime: true while it exists, false once it has been
  // deleted below.
  EXPECT_TRUE(portalBrowserOpen);
  ASSERT_NE(visibleChild<QPushButton>(panel, "privacyGotIt"), nullptr);
  click(visibleChild<QPushButton>(panel, "privacyGotIt"));
  pumpEvents();
  EXPECT_FALSE(panel->showsPrivacyBanner());
  delete panel;
  EXPECT_FALSE(portalBrowserOpen);
  panel = new PortalBrowserPanel("https://bank.example", "Bank", {}, window.get());
  // The dismissal is held in a static of the panel class, so a second panel starts without the
  // notice. SetUp sets that static back to false, which keeps the tests independent of their
  // order.
  EXPECT_FALSE(panel->showsPrivacyBanner());
  delete panel;
}

TEST_F(PortalPanelTest, ReloadWaitsForTheViewAndDisposeClears) {
  makeShownWindow(800, 600);
  auto* panel = new PortalBrowserPanel("https://bank.example", "Bank", {}, window.get());
  // The created callback has not been sent yet, so this reload must not reach the view. The same
  // call after create() counts as 1.
  panel->reload();
  EXPECT_EQ(view()->reloads, 0);
  view()->create();
  panel->reload();
  EXPECT_EQ(view()->reloads, 1);
  // Reloading leaves the cache and cookies alone. They are cleared once, when the panel ends.
  EXPECT_EQ(FakePortalView::cleared, 0);
  delete panel;
  EXPECT_EQ(FakePortalView::cleared, 1);
}

TEST_F(PortalPanelTest, NoBrowserShowsANoteAndDoesNothing) {
  // This replaces the factory that SetUp installed with one returning no view, and must run before
  // the panel is built. No fake exists in this test, so view() would return null.
  portalViewFactory() = [](PortalView::Callbacks) { return std::unique_ptr<PortalView>(); };
  makeShownWindow(800, 600);
  int captured = 0;
  auto* panel = new PortalBrowserPanel("https://bank.example", "Bank", [&](QByteArray) { ++captured; }, window.get());
  panel->show();
  pumpEvents();
  EXPECT_FALSE(panel->hasBrowser());
  EXPECT_NE(visibleChild(panel, "noBrowserNote"), nullptr);
  EXPECT_NE(visibleChild(panel, "portalTitle"), nullptr);
  panel->reload();
  panel->captureForAi();
  EXPECT_EQ(captured, 0);
  delete panel;
}

TEST_F(PortalPanelTest, CaptureSwitchesToTheAiTabAndReadsThePicture) {
  enableAi();
  makeShownWindow(1000, 700);
  RightPanelWithTabs::Args args;
  args.portalUrl = "https://bank.example";
  args.portalName = "Bank";
  auto* tabs = new RightPanelWithTabs(args, window.get());
  tabs->resize(500, 700);
  tabs->show();
  pumpEvents();
  ASSERT_NE(tabs->portalPanel(), nullptr);
  EXPECT_EQ(tabs->aiPanel(), nullptr);  // pages are not kept alive
  view()->create();
  // The fake hands these bytes over during the capture call itself, so they have to be set before
  // the click. The script below must also be ready by then, because an empty script is answered
  // with an error.
  view()->captureBytes = "page-shot";
  ScriptedAiClient::script = {{QStringLiteral(R"({"document_type":"receipt","records":[]})"), QString()}};
  click(visibleChild<QToolButton>(tabs, "portalCapture"));
  // The hand-over delay is 0 in the fixture, but the model still answers from a timer, so the
  // chain needs several turns of the event loop.
  pumpEvents(6);
  EXPECT_EQ(tabs->currentTab(), 1);
  EXPECT_EQ(tabs->portalPanel(), nullptr);
  // Leaving the portal tab ends its page, and that end clears the cache and cookies just as
  // deleting a lone panel does.
  EXPECT_EQ(FakePortalView::cleared, 1);
  ASSERT_EQ(ScriptedAiClient::images.size(), 1u);
  EXPECT_EQ(ScriptedAiClient::images[0], "page-shot");
  // Back to the portal: a fresh page at the first address.
  tabs->showTab(0);
  pumpEvents();
  ASSERT_NE(tabs->portalPanel(), nullptr);
  // The first fake has left made, so view() is the one built for the new page. A single entry
  // shows that it started afresh.
  EXPECT_EQ(view()->loads, (std::vector<QUrl>{QUrl("https://bank.example")}));
  delete tabs;
}

}  // namespace
