// The program at a 1.5 scale on a 1400 by 1000 screen (933 by 667 logical
// pixels): the window opens inside the screen, and every registered screen
// lays out at the window's least width without pushing it wider; a card's
// page keeps its charges' merchants readable there.
#include <QGuiApplication>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>

#include "app/coinwren_app.h"
#include "features/accounts/ui/account_page/account_page.h"
#include "features/accounts/ui/account_page/components/card_activity_view.h"
#include "features/accounts/ui/components/accounts_sidebar.h"
#include "features/settings/seed_data_service.h"
#include "features/shell/shell_tabs.h"
#include "features/shell/ui/app_shell.h"
#include "shared/widgets/drawn_texts.h"
#include "ui_wiring/wiring_fixture.h"

namespace cw::test {
namespace {

// Before the application is made: the scale and the screen of this program.
const bool kScaled = [] {
  qputenv("QT_SCALE_FACTOR", "1.5");
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" COINWREN_TEST_DATA_DIR "/screens/offscreen_1400x1000.json");
  return true;
}();

bool startsOver(const QString& screen) {
  for (const char* prefix : {"Step", "Pin", "Demo", "GuidedPractice", "RestoreFromBackup", "MobileHandoff",
                             "SecurityUpgrade", "Onboarding"})
    if (screen.startsWith(QLatin1String(prefix))) return true;
  return false;
}

class ScaledWindow : public WiredAppTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kScaled);
    WiredAppTest::SetUp();
    ASSERT_EQ(SeedDataService::seedFullDemo(db(), [] { return true; }), std::nullopt);
  }
  QString firstId(const char* table) {
    const QueryRows rows =
        db().customSelect(QStringLiteral("SELECT id FROM %1 ORDER BY rowid LIMIT 1").arg(QLatin1String(table)));
    return rows.empty() ? QStringLiteral("no-such-id") : rows.front().text("id");
  }
};

TEST_F(ScaledWindow, TheScreenIsTheOneAScaledLaptopShows) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_NEAR(screen->devicePixelRatio(), 1.5, 0.01);
  EXPECT_EQ(screen->geometry().size(), QSize(933, 667));
}

// The main window as main shows it: never larger than the screen's area.
TEST_F(ScaledWindow, TheWindowOpensInsideTheAvailableScreen) {
  CoinwrenApp window({provider(), wiring->bootstrap(), [] {}});
  window.showOnScreen();
  pumpEvents(3);
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(available.contains(window.frameGeometry()))
      << "window " << window.frameGeometry().width() << "x" << window.frameGeometry().height() << " on "
      << available.width() << "x" << available.height();
  EXPECT_LE(window.minimumSizeHint().width(), available.width());
  EXPECT_EQ(window.minimumSize(), CoinwrenApp::kMinimumSize);
}

// Every registered screen in a navigator from the window's least width to
// the whole screen: at each width the layout it picks fits that width, so
// the window is never pushed past it (the wide card page used to ask for
// 994 pixels from 860 on).
TEST_F(ScaledWindow, EveryScreenLaysOutAtEveryWidthFromTheLeastToTheScreen) {
  const int least = CoinwrenApp::kMinimumSize.width();
  const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
  const std::vector<int> widths{least, 800, 860, 900, screenWidth};
  showNavigator(QStringLiteral("/dashboard"), least, CoinwrenApp::kMinimumSize.height());
  for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
  QStringList tooWide;
  QStringList names = AppRouter::registeredScreens();
  std::stable_partition(names.begin(), names.end(), [](const QString& n) { return !startsOver(n); });
  for (const QString& name : names) {
    if (!AppSession::isUnlocked()) {
      waitCheckpoint();
      (void)provider().unlockWithKey(provider().keys().loadRawMasterKey());
    }
    QVariantMap values{{QStringLiteral("id"), QStringLiteral("no-such-id")}};
    if (name == QLatin1String("AccountPage"))
      values = {{QStringLiteral("accountId"), firstId("credit_cards")}, {QStringLiteral("kind"), QStringLiteral("card")}};
    if (name == QLatin1String("LoanPage")) values[QStringLiteral("id")] = firstId("loans");
    if (name == QLatin1String("GoalDetailScreen")) values[QStringLiteral("id")] = firstId("finance_goals");
    if (name == QLatin1String("InvestmentAccountPage")) values[QStringLiteral("id")] = firstId("investment_accounts");
    QWidget* page = nullptr;
    try {
      page = AppRouter::buildScreen(name, values);
    } catch (const std::exception&) {
      continue;  // a control that needs a record of its own
    }
    if (!page) continue;
    QPointer<QWidget> shown(page);
    nav->push(page);
    pumpEvents(3);
    for (int width : widths) {
      if (!shown) break;
      // Twice: a window dragged past a breakpoint is narrowed on as it goes.
      for (int settle = 0; settle < 2; ++settle) {
        nav->resize(width, CoinwrenApp::kMinimumSize.height());
        pumpEvents(2);
      }
      if (!shown) break;
      const int wants = std::max(nav->minimumSizeHint().width(), shown->minimumWidth());
      if (wants > width)
        tooWide << name + QStringLiteral(" at ") + QString::number(width) + QStringLiteral(": ") + QString::number(wants);
    }
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    if (shown) nav->removePage(shown);
    pumpEvents();
  }
  EXPECT_TRUE(tooWide.isEmpty()) << "asks for more than its width: " << tooWide.join(", ").toStdString();
}

// A card's page opened as a person opens it, from the Accounts tab's
// sidebar, in a window as wide as the scaled screen: it fits there and keeps
// room for its merchants' names beside its pane.
TEST_F(ScaledWindow, ACardsPageInTheAccountsTabFitsTheScreenAndShowsItsMerchants) {
  const int width = QGuiApplication::primaryScreen()->availableGeometry().width();
  showNavigator(QStringLiteral("/dashboard"), width, CoinwrenApp::kMinimumSize.height());
  for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
  auto* shell = nav->findChild<AppShell*>();
  ASSERT_NE(shell, nullptr);
  shell->selectTab(kTabAccounts);
  const QString cardName =
      db().customSelect(QStringLiteral("SELECT name FROM credit_cards WHERE is_hidden = 0 ORDER BY rowid")).front().text("name");
  SidebarItem* entry = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (SidebarItem* i : nav->findChildren<SidebarItem*>())
      if (i->isVisible() && i->label() == cardName) entry = i;
    return entry != nullptr;
  }));
  entry->tap();
  AccountPage* page = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (AccountPage* p : nav->findChildren<AccountPage*>())
      if (p->isVisible() && p->body() != DetailPageShell::Body::loading) page = p;
    return page != nullptr;
  }));
  pumpEvents(3);
  EXPECT_LE(nav->minimumSizeHint().width(), width) << "the page asks for no more than the screen";
  // The newest charge's merchant, from its row, drawn whole on the page.
  const QueryRows newest = db().customSelect(
      QStringLiteral("SELECT ch.merchant FROM cc_charges ch JOIN credit_cards c ON c.id = ch.card_id WHERE c.name = ? "
                     "AND ch.is_hidden = 0 ORDER BY ch.charge_date DESC LIMIT 1"),
      {cardName});
  ASSERT_FALSE(newest.empty());
  // The window is as short as it may be made: the page scrolls its charges
  // into view, up to the switch above them, as a person scrolls to read them.
  QWidget* sections = page->findChild<QWidget*>(QStringLiteral("accountSectionSwitch"));
  ASSERT_NE(sections, nullptr);
  for (QWidget* w = sections->parentWidget(); w && w != page; w = w->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(w)) {
      area->verticalScrollBar()->setValue(sections->mapTo(area->widget(), QPoint()).y());
      break;
    }
  pumpEvents(3);
  QString drawn;
  for (QWidget* w : page->findChildren<QWidget*>())
    if (w->isVisible() && w->visibleRegion().boundingRect().isValid())
      for (const DrawnText& t : drawnTexts(w)) drawn += t.text + QLatin1Char('\n');
  for (const QueryRow& r : newest) EXPECT_TRUE(drawn.contains(r.text("merchant"))) << r.text("merchant").toStdString();
}

}  // namespace
}  // namespace cw::test
